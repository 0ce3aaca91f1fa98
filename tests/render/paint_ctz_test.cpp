#include "render/paint_ctz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "model/common.h"
#include "model/element.h"
#include "platform/canvas.h"
#include "render/myagg.h"

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr double kPi = std::numbers::pi;
constexpr int kSize = 200;
// Zoom 0.01: one pixel is 100 length units. Board (x, y) lands on picture
// pixel (x / 100, -y / 100) on both paths, so the picture's centre is the
// board point (10000, -10000).
constexpr double kZoom = 0.01;
constexpr double kCx = 10000, kCy = -10000;

enum class Path { Plain, Antialiased };

std::string Name(Path p) { return p == Path::Plain ? "plain" : "anti-aliased"; }

// Draws on a black picture through the plain canvas with the board mapping,
// or through the anti-aliased frame (export target, no offset); the canvas
// carries white as the element colour.
QImage Render(Path path, const std::function<void(GdiCanvas&)>& draw, int size = kSize)
{
    ResetAggState();
    ResetCommonState();
    Zoom = kZoom;
    DrawTarget = DrawTargetExport;
    CurrentColorScheme[SlotBackground] = 0;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    GdiCanvas canvas(&image);
    canvas.pen.color = canvas.brush.color = kWhite;
    if (path == Path::Plain) {
        Antialias = 0;
        canvas.setMapMode(MapMode::Isotropic);
        canvas.setWindowExt(100000, -100000);
        canvas.setViewportExt(1000, 1000);
        draw(canvas);
        return image;
    }
    Antialias = 1;
    AggTargetSize = [size](std::uint8_t) { return QSize(size, size); };
    AggBeginFrame();
    AggSelectBlender(AggBlenderNormal);
    draw(canvas);
    QImage frame = FrameBitmap.copy();
    AggEndFrame();
    ResetAggState();
    return frame;
}

bool Lit(const QImage& img, double x, double y)
{
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    if (!img.rect().contains(ix, iy))
        return false;
    return qRed(img.pixel(ix, iy)) > 100;
}

// The picture pixel of a board point.
double Px(double x) { return x * kZoom; }
double Py(double y) { return -y * kZoom; }

void MakeCircle(TObjekt& c, double x, double y, double outer, double inner, int start, int stop)
{
    c.InitCircle(FloatPoint(x, y), static_cast<std::int32_t>(outer), static_cast<std::int32_t>(inner), LayerC1);
    c.StartAngle() = start;
    c.StopAngle() = stop;
}

class CtzPaint : public ::testing::TestWithParam<Path> {
protected:
    void TearDown() override
    {
        ResetAggState();
        ResetCommonState();
    }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, CtzPaint, ::testing::Values(Path::Plain, Path::Antialiased),
                         [](const auto& info) { return info.param == Path::Plain ? "Plain" : "Antialiased"; });

// A ring (equal angles) is covered all the way round on its middle radius,
// and nothing is drawn inside or outside it.
TEST_P(CtzPaint, FullRingIsClosedAllRound)
{
    for (int start : {0, 123000, 359999}) {
        TObjekt c;
        MakeCircle(c, kCx, kCy, 6000, 4000, start, start);
        const QImage img = Render(GetParam(), [&](GdiCanvas& cv) { PaintCircle(c, cv); });
        for (double deg = -1; deg < 360; deg += 0.5) {
            const double a = deg * kPi / 180;
            auto at = [&](double r) { return Lit(img, Px(kCx + r * std::cos(a)), Py(kCy + r * std::sin(a))); };
            EXPECT_TRUE(at(5000)) << Name(GetParam()) << " start " << start << " at " << deg;
            EXPECT_FALSE(at(3000)) << Name(GetParam()) << " inside at " << deg;
            EXPECT_FALSE(at(7200)) << Name(GetParam()) << " outside at " << deg;
        }
    }
}

// A thin ring of large radius: a seam near 0 degrees would show as a gap of
// several pixels in the column where the ring is nearly vertical.
TEST_P(CtzPaint, ThinLargeRingHasNoGapAtZeroDegrees)
{
    const int size = 100;
    TObjekt c;
    // Middle radius 950 px, one pixel wide, crossing pixel column 50 at 0 degrees.
    MakeCircle(c, -89950, -5050, 95050, 94950, 0, 0);
    const QImage img = Render(GetParam(), [&](GdiCanvas& cv) { PaintCircle(c, cv); }, size);
    for (int y = 35; y < 65; ++y) {
        const bool lit = Lit(img, 49, y) || Lit(img, 50, y) || Lit(img, 51, y);
        EXPECT_TRUE(lit) << Name(GetParam()) << " row " << y;
    }
}

// Arcs run counter-clockwise on the board from the start to the stop angle.
TEST_P(CtzPaint, ArcCoversItsAnglesOnly)
{
    const struct {
        int start, stop;
        bool filled, mirrored;  // mirrored: bottom photo view (anti-aliased only)
        double from, to;        // covered span in degrees, ends excluded by 12 degrees
        const char* what;
    } cases[] = {
        {0, 90000, false, false, 0, 90, "quarter from +x to +y"},
        {270000, 90000, false, false, 270, 450, "right half across 0"},
        {90000, 0, false, false, 90, 360, "three quarters"},
        {0, 180000, true, false, 0, 180, "filled half disc"},
        // Mirrored for the bottom view, an arc from 0 to 90 has its angles
        // 180 - a exchanged twice: 180 to 90, drawn clockwise on the screen.
        {180000, 90000, false, true, 90, 180, "mirrored quarter"},
    };
    for (const auto& k : cases) {
        if (k.mirrored && GetParam() == Path::Plain)
            continue;
        TObjekt c;
        MakeCircle(c, kCx, kCy, 6000, 4000, k.start, k.stop);
        c.Filled() = k.filled;
        const QImage img = Render(GetParam(), [&](GdiCanvas& cv) {
            RealView = MirrorView = k.mirrored;
            PaintCircle(c, cv);
            RealView = MirrorView = 0;
        });
        for (int deg = 0; deg < 360; deg += 3) {
            const double a = deg * kPi / 180;
            const bool lit = Lit(img, Px(kCx + 5000 * std::cos(a)), Py(kCy + 5000 * std::sin(a)));
            // Distance from the start, counter-clockwise; the round caps
            // reach about 11 degrees past either end.
            const double d = std::fmod(deg - k.from + 720, 360), span = k.to - k.from;
            if (d >= 12 && d <= span - 12) {
                EXPECT_TRUE(lit) << Name(GetParam()) << " " << k.what << " at " << deg;
            } else if (d >= span + 12 && d <= 360 - 12) {
                EXPECT_FALSE(lit) << Name(GetParam()) << " " << k.what << " at " << deg;
            }
        }
        // Inside the ring: the filled disc covers the half above the chord.
        EXPECT_EQ(Lit(img, Px(kCx), Py(kCy + 2000)), k.filled) << Name(GetParam()) << " " << k.what;
        EXPECT_FALSE(Lit(img, Px(kCx), Py(kCy - 2000))) << Name(GetParam()) << " " << k.what;
    }
}

// Square ends reach half the (grown) width beyond the end vertex, corners
// included; round ends leave the corners empty.
TEST_P(CtzPaint, TrackEndsSquareOrRound)
{
    const struct {
        std::uint8_t flags;
        int points;   // 2 or 3 vertices
        double grow;  // per side
    } cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {3, 3, 0}, {1, 3, 0}, {2, 3, 500}, {3, 2, 500}};
    for (const auto& k : cases) {
        TObjekt t;
        t.InitTrack(2000, LayerC1);
        t.EndFlags() = k.flags;
        t.AddPoint(FloatPoint(kCx - 4000, kCy));
        if (k.points == 3)
            t.AddPoint(FloatPoint(kCx, kCy));
        t.AddPoint(FloatPoint(kCx + 4000, kCy));
        const QImage img = Render(GetParam(), [&](GdiCanvas& cv) { DrawTrack(t, cv, kWhite, false, k.grow); });
        const double h = 1000 + k.grow;  // half the drawn width
        const std::string what = Name(GetParam()) + " flags " + std::to_string(k.flags) + " points " +
                                 std::to_string(k.points) + " grow " + std::to_string(k.grow);
        for (int end = 0; end < 2; ++end) {
            const double dir = end == 0 ? -1 : 1;  // outwards along x
            const double vx = kCx + dir * 4000;
            const bool square = (k.flags >> end) & 1;
            // Corner of the square cap, just inside it, and a point beyond it.
            EXPECT_EQ(Lit(img, Px(vx + dir * (h - 150)), Py(kCy + h - 150)), square) << what << " end " << end;
            EXPECT_EQ(Lit(img, Px(vx + dir * (h - 150)), Py(kCy - h + 150)), square) << what << " end " << end;
            EXPECT_FALSE(Lit(img, Px(vx + dir * (h + 150)), Py(kCy))) << what << " end " << end;
            // Along the axis both kinds reach the same distance.
            EXPECT_TRUE(Lit(img, Px(vx + dir * (h - 150)), Py(kCy))) << what << " end " << end;
        }
        EXPECT_TRUE(Lit(img, Px(kCx), Py(kCy + h - 150))) << what;
        EXPECT_FALSE(Lit(img, Px(kCx), Py(kCy + h + 150))) << what;
    }
}

// A track whose vertices all coincide is a round dot of its width.
TEST_P(CtzPaint, OnePointTrackDrawsDot)
{
    TObjekt t;
    t.InitTrack(2000, LayerC1);
    t.EndFlags() = 3;  // no end segment is long enough to be square
    t.AddPoint(FloatPoint(kCx, kCy));
    t.AddPoint(FloatPoint(kCx, kCy));
    t.AddPoint(FloatPoint(kCx + 0.2f, kCy));
    const QImage img = Render(GetParam(), [&](GdiCanvas& cv) { PaintTrack(t, cv); });
    for (int deg = 0; deg < 360; deg += 15) {
        const double a = deg * kPi / 180;
        EXPECT_TRUE(Lit(img, Px(kCx + 700 * std::cos(a)), Py(kCy + 700 * std::sin(a)))) << Name(GetParam()) << deg;
        EXPECT_FALSE(Lit(img, Px(kCx + 1250 * std::cos(a)), Py(kCy + 1250 * std::sin(a))))
            << Name(GetParam()) << deg;
    }
    EXPECT_TRUE(Lit(img, Px(kCx), Py(kCy))) << Name(GetParam());
}

// Which painter draws a track how wide: cut-outs only while selected, the
// clearance pass grown by the clearance or, for a cut-out, at its own width.
TEST_P(CtzPaint, TrackPaintersSkipAndGrow)
{
    const struct {
        bool clearancePass, cutout, selected;
        double half;  // expected half width, 0 for nothing drawn
    } cases[] = {
        {false, false, false, 1000}, {false, true, false, 0},     {false, true, true, 1000},
        {true, false, false, 2500},  {true, true, false, 1000},   {true, true, true, 0},
    };
    for (const auto& k : cases) {
        TObjekt t;
        t.InitTrack(2000, LayerC1);
        t.Clearance = 1500;
        t.Cutout = k.cutout;
        t.Selected = k.selected;
        t.AddPoint(FloatPoint(kCx - 5000, kCy));
        t.AddPoint(FloatPoint(kCx + 5000, kCy));
        const QImage img = Render(GetParam(), [&](GdiCanvas& cv) {
            k.clearancePass ? PaintTrackClearance(t, cv) : PaintTrack(t, cv);
        });
        const std::string what = Name(GetParam()) + (k.clearancePass ? " clearance" : " normal") +
                                 (k.cutout ? " cutout" : "") + (k.selected ? " selected" : "");
        EXPECT_EQ(Lit(img, Px(kCx), Py(kCy)), k.half > 0) << what;
        if (k.half > 0) {
            EXPECT_TRUE(Lit(img, Px(kCx), Py(kCy + k.half - 150))) << what;
            EXPECT_FALSE(Lit(img, Px(kCx), Py(kCy + k.half + 150))) << what;
        }
    }
}

// Solid zones are filled in their colour, hatched zones show the background
// between the hatch lines, zones still being drawn only their outline.
TEST_P(CtzPaint, ZoneFillHatchAndOutline)
{
    const struct {
        bool hatch, closed;
        bool centreLit, lineLit;  // the centre lies between hatch lines; x = 10000 is a hatch line
    } cases[] = {{false, true, true, true}, {true, true, false, true}, {false, false, false, false}};
    for (const auto& k : cases) {
        TObjekt z;
        z.InitZone(400, LayerC1);
        z.Hatch() = k.hatch;
        z.HatchAuto = 0;
        z.HatchWidth() = 5000;
        z.Closed = k.closed;
        for (auto [x, y] : {std::pair{2000, -2000}, {18000, -2000}, {18000, -18000}, {2000, -18000}})
            z.AddPoint(FloatPoint(x, y));
        const QImage img = Render(GetParam(), [&](GdiCanvas& cv) { PaintZone(z, cv); });
        const std::string what = Name(GetParam()) + (k.hatch ? " hatched" : "") + (k.closed ? "" : " open");
        EXPECT_EQ(Lit(img, Px(12500), Py(-12500)), k.centreLit) << what;
        EXPECT_EQ(Lit(img, Px(10000), Py(-12500)), k.lineLit) << what;
        EXPECT_EQ(Lit(img, Px(12500), Py(-10000)), k.lineLit) << what;
        // The outline, except the closing edge of an open zone.
        EXPECT_TRUE(Lit(img, Px(12500), Py(-2000))) << what;
        EXPECT_EQ(Lit(img, Px(2000), Py(-12500)), k.closed) << what;
    }
}

// Between its hatch lines a hatched zone, and a cut-out in the clearance
// pass, shows the colour of the board under it as the view modes make it.
TEST_P(CtzPaint, HatchedAndCutOutZonesShowTheBoardColour)
{
    const TColor bg = 0x404040, board = 0x167516, forced = 0x00FF00;
    const struct {
        const char* what;
        std::function<void(TObjekt&)> setup;
        TColor plain, antialiased;
        bool cutout = false;
    } cases[] = {
        {"background", [](TObjekt&) {}, bg, bg},
        {"photo view", [](TObjekt&) { RealView = 1; }, board, bg},
        {"printed", [](TObjekt& z) { z.Forced = 1; }, kWhite, kWhite},
        {"forced colour", [](TObjekt& z) { z.Forced = 1; ForceColor = 1; }, forced, forced},
        {"monochrome mask", [](TObjekt&) { ForceColor = 1; MonochromeMask = 1; }, 0, 0},
        {"cut-out printed", [](TObjekt& z) { z.Forced = 1; }, kWhite, kWhite, true},
    };
    for (const auto& k : cases) {
        TObjekt z;
        z.InitZone(400, LayerC1);
        z.Closed = 1;
        z.Hatch() = !k.cutout;
        z.Cutout = k.cutout;
        z.HatchAuto = 0;
        z.HatchWidth() = 5000;
        for (auto [x, y] : {std::pair{2000, -2000}, {18000, -2000}, {18000, -18000}, {2000, -18000}})
            z.AddPoint(FloatPoint(x, y));
        const QImage img = Render(GetParam(), [&](GdiCanvas& cv) {
            CurrentColorScheme[SlotBackground] = bg;
            RealBoardColor = board;
            ForcedColor = forced;
            k.setup(z);
            cv.pen.color = cv.brush.color = 0x0000FF;
            if (k.cutout)
                PaintZoneClearance(z, cv);
            else
                PaintZone(z, cv);
        });
        const QRgb p = img.pixel(static_cast<int>(Px(12500)), static_cast<int>(Py(-12500)));
        const TColor got = TColor(qRed(p)) | TColor(qGreen(p)) << 8 | TColor(qBlue(p)) << 16;
        EXPECT_EQ(got, GetParam() == Path::Plain ? k.plain : k.antialiased) << Name(GetParam()) << ": " << k.what;
    }
}

// The plain fill takes every vertex of a zone, however many it has: a
// square whose last corners come after 6000 vertices along its first edge.
TEST_P(CtzPaint, ZoneWithManyVerticesIsFilledWhole)
{
    TObjekt z;
    z.InitZone(0, LayerC1);
    for (int i = 0; i < 6000; ++i)
        z.AddPoint(FloatPoint(2000 + i * (16000.0 / 6000), -2000));
    z.AddPoint(FloatPoint(18000, -2000));
    z.AddPoint(FloatPoint(18000, -18000));
    z.AddPoint(FloatPoint(2000, -18000));
    const QImage img = Render(GetParam(), [&](GdiCanvas& cv) { PaintZone(z, cv); });
    EXPECT_TRUE(Lit(img, Px(10000), Py(-10000))) << Name(GetParam());
    EXPECT_TRUE(Lit(img, Px(16000), Py(-16000))) << Name(GetParam());
}

// ---------------------------------------------------------------------------
// Hatch geometry (no drawing)

TEST(ZoneHatch, PitchChoiceAndLowerBound)
{
    const struct {
        bool automatic, forced;
        std::int32_t hatchWidth, penWidth;
        double printFactor;
        std::int32_t pitch;
    } cases[] = {
        {false, false, 2000, 400, 0, 5000},  // raised to 0.5 mm
        {false, false, 7000, 400, 0, 7000},
        {true, false, 9000, 2000, 0, 5000},  // twice the pen, 4000, raised
        {true, false, 9000, 4000, 0, 8000},
        {false, true, 200, 400, 0.1, 500},   // printing: 0.5 mm in print units
        {false, true, 800, 400, 0.1, 800},
    };
    for (const auto& k : cases) {
        ResetCommonState();
        PrintUnitFactor = k.printFactor;
        TObjekt z;
        z.InitZone(k.penWidth, LayerC1);
        z.HatchAuto = k.automatic;
        z.HatchWidth() = k.hatchWidth;
        z.Forced = k.forced;
        EXPECT_EQ(ZoneHatchPitch(z, k.penWidth), k.pitch)
            << k.automatic << " " << k.forced << " " << k.hatchWidth << " " << k.penWidth;
    }
    ResetCommonState();
}

TEST(ZoneHatch, SegmentsOnThePitchGrid)
{
    using Pts = std::vector<TPoint>;
    const struct {
        Pts vertices;
        std::int32_t pitch;
        Pts hatch;
        const char* what;
    } cases[] = {
        {{{1000, 1000}, {21000, 1000}, {21000, 21000}, {1000, 21000}},
         5000,
         {{5000, 1000}, {5000, 21000}, {10000, 1000}, {10000, 21000}, {15000, 1000}, {15000, 21000},
          {20000, 1000}, {20000, 21000},
          {1000, 5000}, {21000, 5000}, {1000, 10000}, {21000, 10000}, {1000, 15000}, {21000, 15000},
          {1000, 20000}, {21000, 20000}},
         "square: lines on multiples of the pitch, not of its corner"},
        {{{10000, 1000}, {19000, 1000}, {10000, 10000}},
         5000,
         // Vertices on a hatch line count as two units further: the edge
         // along x = 10000 gets no line, and the crossings move a little.
         {{15000, 1000}, {15000, 5001},
          {10000, 5000}, {15001, 5000}, {10000, 10000}, {10002, 10000}},
         "vertices on hatch lines nudged"},
        {{{1000, 1000}, {9000, 1000}, {9000, 9000}, {5000, 3000}, {1000, 9000}},
         4000,
         // A notch from above: horizontal lines above its tip are cut in two.
         {{4000, 1000}, {4000, 4500}, {8000, 1000}, {8000, 7500},
          {1000, 4000}, {4333, 4000}, {5667, 4000}, {9000, 4000},
          {1000, 8000}, {1667, 8000}, {8333, 8000}, {9000, 8000}},
         "concave zone"},
    };
    for (const auto& k : cases) {
        TObjekt z;
        z.InitZone(0, LayerC1);
        for (TPoint p : k.vertices)
            z.AddPoint(PointToFloat(p));
        EXPECT_EQ(BuildZoneHatch(z, k.pitch), k.hatch) << k.what;
    }
    TObjekt track;
    track.InitTrack(0, LayerC1);
    track.AddPoint(FloatPoint(0, 0));
    track.AddPoint(FloatPoint(20000, 20000));
    EXPECT_TRUE(BuildZoneHatch(track, 5000).empty());
}

}  // namespace
