#include "render/handles.h"

#include <cmath>

#include "model/geometry.h"
#include "paint_fixture.h"

namespace {

using painttest::PaintFixture;

constexpr double kPi = 3.14159265358979323846;

class Handles : public PaintFixture {
protected:
    // A track or zone through pixel points.
    TObjekt& Poly(std::uint8_t kind, std::int32_t width, std::initializer_list<QPointF> pixels)
    {
        if (kind == KindZone)
            e.InitZone(width, LayerC1);
        else
            e.InitTrack(width, LayerC1);
        for (const QPointF& p : pixels)
            e.AddPoint(At(p.x(), p.y()));
        e.Closed = 1;
        return e;
    }

    // Distance of the farthest lit pixel within 15 pixels right of a handle
    // centred on pixel (x, y).
    int ExtentRight(int x, int y) const
    {
        int extent = 0;
        for (int k = 1; k <= 15; ++k)
            if (Lit(x + k, y, 20))
                extent = k;
        return extent;
    }

    static bool Bluish(TColor c) { return ((c >> 16) & 0xFF) > 150 && (c & 0xFF) < 100; }
    static bool Whitish(TColor c) { return (c & 0xFF) > 150 && ((c >> 8) & 0xFF) > 150; }

    struct Census {
        int filled = 0, blueRings = 0, whiteRings = 0;
    };
    // Filled handles have a blue middle; rings a background middle and a blue
    // or white rim.
    Census Count() const
    {
        Census c;
        for (const auto& blob : Blobs()) {
            double sx = 0, sy = 0;
            for (const QPoint& p : blob) {
                sx += p.x();
                sy += p.y();
            }
            const int cx = int(std::lround(sx / blob.size())), cy = int(std::lround(sy / blob.size()));
            if (Lit(cx, cy)) {
                ++c.filled;
                continue;
            }
            int blue = 0, white = 0;
            for (const QPoint& p : blob) {
                blue += Bluish(Px(p.x(), p.y()));
                white += Whitish(Px(p.x(), p.y()));
            }
            (white > blue ? c.whiteRings : c.blueRings)++;
        }
        return c;
    }

    TObjekt e;
};

TEST_F(Handles, RadiiFollowTheTrackWidthWithPixelMinimums)
{
    const struct {
        std::int32_t width;
        int vertexPx, ringPx;
    } cases[] = {
        {2000, 3, 1},    // 952 units is below 3 pixels, the ring's 667 below 1
        {21000, 10, 7},  // 10000 and 7000 units
    };
    for (const auto& c : cases) {
        Begin(true);
        // Vertices at pixels (20, 50) and (80, 50); the edge ring at (50, 50).
        Poly(KindTrack, c.width, {{20, 50}, {80, 50}});
        DrawNodeHandles(e, canvas);
        EXPECT_EQ(ExtentRight(20, 50), c.vertexPx) << c.width;
        EXPECT_EQ(ExtentRight(80, 50), c.vertexPx) << c.width;
        EXPECT_EQ(ExtentRight(50, 50), c.ringPx) << c.width;
    }
}

TEST_F(Handles, OneHandlePerVertexAndOneRingPerEdgeOnBothPaths)
{
    const struct {
        const char* name;
        std::uint8_t kind;
        int filled, rings;
    } cases[] = {
        {"track", KindTrack, 3, 2},
        {"zone", KindZone, 3, 3},  // the closing edge has its ring too
    };
    for (const bool aa : {true, false})
        for (const auto& c : cases) {
            Begin(aa);
            Poly(c.kind, 10000, {{15, 15}, {75, 15}, {75, 75}});
            DrawNodeHandles(e, canvas);
            const Census n = Count();
            EXPECT_EQ(n.filled, c.filled) << c.name << " aa " << aa;
            EXPECT_EQ(n.blueRings, c.rings) << c.name << " aa " << aa;
            EXPECT_EQ(n.whiteRings, 0) << c.name << " aa " << aa;
            EXPECT_EQ(canvas.pen.color, 0u);
            EXPECT_EQ(canvas.brush.color, 0u);
        }
}

TEST_F(Handles, DraggedVertexShowsAsWhiteRing)
{
    Begin(true);
    Poly(KindTrack, 10000, {{15, 15}, {75, 15}, {75, 75}});
    DragGhost = 1;
    NodeEditing = 1;
    NodeObject = &e.Points[1];
    DrawNodeHandles(e, canvas);
    Census n = Count();
    EXPECT_EQ(n.filled, 2);
    EXPECT_EQ(n.whiteRings, 1);
    EXPECT_FALSE(Lit(75, 15));

    // While the whole selection moves every vertex is a ring.
    Begin(true);
    MovingSelection = 1;
    DrawNodeHandles(e, canvas);
    n = Count();
    EXPECT_EQ(n.filled, 0);
    EXPECT_EQ(n.whiteRings, 3);
}

TEST_F(Handles, CircleHasHandlesOnBothEndsOfItsMiddleRadius)
{
    const struct {
        std::int32_t start, stop;
        int blobs;
    } cases[] = {
        {0, 90000, 2},
        {0, 0, 1},  // a full circle shows both handles on one point
    };
    for (const bool aa : {true, false})
        for (const auto& c : cases) {
            Begin(aa);
            e.InitCircle(At(50, 50), 30000, 20000, LayerC1);
            e.StartAngle() = c.start;
            e.StopAngle() = c.stop;
            DrawNodeHandles(e, canvas);
            EXPECT_EQ(int(Blobs().size()), c.blobs) << c.stop << " aa " << aa;
            // The start handle sits at 25000 units right of the centre.
            EXPECT_TRUE(Lit(75, 50)) << aa;
            EXPECT_FALSE(Lit(50, 50)) << aa;
        }
}

TEST_F(Handles, NothingInTestToolMasksOrForHiddenElements)
{
    const std::function<void(TObjekt&)> modes[] = {
        [](TObjekt&) { Tool = 8; },
        [](TObjekt&) { MonochromeMask = 1; },
        [](TObjekt&) { SolderMaskView = 1; },
        [](TObjekt& t) { t.Shown = 0; },
    };
    for (const bool aa : {true, false})
        for (std::size_t i = 0; i < std::size(modes); ++i) {
            ResetCommonState();
            Zoom = 0.001;
            DrawTarget = DrawTargetExport;
            Begin(aa);
            Poly(KindTrack, 10000, {{15, 15}, {75, 15}});
            modes[i](e);
            DrawNodeHandles(e, canvas);
            EXPECT_EQ(LitCount(), 0) << i << " aa " << aa;
        }
}

// Guides of an L: the first segment runs right from (20, 70) to (50, 70),
// the second leaves (50, 70) at the given angle (counter-clockwise on the
// board); the middle vertex is dragged.
class Guides : public Handles {
protected:
    enum Colour { None, Green, Red };

    Colour ColourNear(double fx, double fy) const
    {
        int g = 0, r = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const TColor c = Px(int(std::floor(fx)) + dx, int(std::floor(fy)) + dy);
                g = std::max(g, int((c >> 8) & 0xFF));
                r = std::max(r, int(c & 0xFF));
            }
        if (g > 100 && r < 60)
            return Green;
        if (r > 100 && g < 60)
            return Red;
        return None;
    }

    // Colour of the ring at vertex v, looked at in direction dir (board degrees).
    Colour Ring(int v, double dirDegrees) const
    {
        const TFloatPoint c = e.Points[std::size_t(v)];
        const double rad = 0.6 * e.Width * Zoom, a = dirDegrees * kPi / 180;
        return ColourNear(BoardToScreenX(c.X) + rad * std::cos(a), BoardToScreenY(c.Y) - rad * std::sin(a));
    }
};

TEST_F(Guides, GreenAtMultiplesOf45DegreesRedOtherwise)
{
    const struct {
        double first, second;  // directions of the two segments, degrees
        Colour prev, middle, next;
    } cases[] = {
        {0, 90, Green, Green, Green},
        {0, -44.95, Green, Green, Green},  // 44.95 degrees clockwise: round(224.75) = 225
        {0, -44.8, Green, Green, Red},
        {0, 120, Green, Green, Red},
        {30, -44.8, Red, Red, Red},
    };
    for (const auto& c : cases) {
        Begin(true);
        e.InitTrack(10000, LayerC1);
        const double a1 = c.first * kPi / 180, a2 = c.second * kPi / 180;
        const TFloatPoint mid = At(50, 60);
        e.AddPoint(FloatPoint(mid.X - 30000 * std::cos(a1), mid.Y - 30000 * std::sin(a1)));
        e.AddPoint(mid);
        e.AddPoint(FloatPoint(mid.X + 30000 * std::cos(a2), mid.Y + 30000 * std::sin(a2)));
        NodeEditing = 1;
        NodeHandle = 1;
        DrawNodeAngleGuides(e);
        // Look at each ring away from the guide lines: beyond the ends of the
        // L, and outside the corner.
        const double outside =
            std::atan2(std::sin(a1) - std::sin(a2), std::cos(a1) - std::cos(a2)) * 180 / kPi;
        EXPECT_EQ(Ring(0, c.first + 180), c.prev) << c.second;
        EXPECT_EQ(Ring(2, c.second), c.next) << c.second;
        EXPECT_EQ(Ring(1, outside), c.middle) << c.second;
        // The guide line beside the second segment, halfway along.
        const double half = 15000 * Zoom, side = 6000 * Zoom;
        EXPECT_EQ(ColourNear(BoardToScreenX(mid.X) + half * std::cos(a2) - side * std::sin(a2),
                             BoardToScreenY(mid.Y) - half * std::sin(a2) - side * std::cos(a2)),
                  c.next)
            << c.second;
    }
}

TEST_F(Guides, EndVerticesWrapOnlyForZones)
{
    const struct {
        std::uint8_t kind;
        int handle;
        bool lastRing;
    } cases[] = {
        {KindTrack, 0, false},
        {KindZone, 0, true},  // the closing edge from the last vertex counts
    };
    for (const auto& c : cases) {
        Begin(true);
        Poly(c.kind, 10000, {{20, 80}, {50, 80}, {50, 20}});
        NodeEditing = 1;
        NodeHandle = c.handle;
        DrawNodeAngleGuides(e);
        EXPECT_NE(Ring(1, 0), None);
        EXPECT_EQ(Ring(2, 90) != None, c.lastRing) << int(c.kind);
    }
}

TEST_F(Guides, DraggedEdgeMidpointHasNoGuides)
{
    Begin(true);
    Poly(KindTrack, 10000, {{20, 80}, {50, 80}, {50, 20}});
    NodeEditing = 1;
    NodeHandle = 10001;
    DrawNodeAngleGuides(e);
    EXPECT_EQ(LitCount(), 0);
}

}  // namespace
