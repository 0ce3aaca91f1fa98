/*
 * Tests element outlines used for picking and checking: the polygons GetOutline builds for labels,
 * zones, pads and thermal spokes, and the zoom-dependent tolerance of ContainsPoint. It also tests
 * the 18-point SegmentOutline of a track segment and the predicates that compare polygons with
 * rectangles, segments and each other. The fixture resets shared globals around each test and
 * clears the OutlineFixedBounds hook, because cases set ActiveLayer, AutoGroundPlane, PadGrowth,
 * Zoom and more. The last two tests check OutlineRectBounds, which bounds the outline rectangle
 * without building the outline, against GetOutlineRect over many generated elements.
 */
#include "model/outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/element.h"
#include "model/stroketext.h"
#include "tests/support/varied_elements.h"

namespace {

class OutlineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCommonState(); }
    // OutlineFixedBounds is also cleared here, because the last test replaces it with a lambda
    // that would otherwise remain in effect for later tests.
    void TearDown() override
    {
        ResetCommonState();
        OutlineFixedBounds = nullptr;
    }
};

// Millimetres in polygon units at scale 1.
TFixed Mm(double mm)
{
    // There are 65536 polygon units per millimetre, rounded to the nearest unit. Mm(2) is 131072.
    // At scale 1, 10000 element units make one millimetre, so a zone corner at 20000 appears as
    // Mm(2).
    return static_cast<TFixed>(std::lround(mm * 65536));
}

TPolygon32 Polygon(std::initializer_list<std::vector<TFloatPoint>> contours)
{
    // Each contour's points are converted from millimetres, and NewContour ends that contour
    // before the next one begins.
    TPolygon32 p;
    for (const auto& contour : contours) {
        for (const TFloatPoint& q : contour)
            p.Add({Mm(q.X), Mm(q.Y)});
        p.NewContour();
    }
    return p;
}

// The four corners are listed in turn around the rectangle, starting at (x1,y1).
std::vector<TFloatPoint> Square(float x1, float y1, float x2, float y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

std::unique_ptr<TObjekt> Track(std::int32_t width, std::vector<TFloatPoint> pts)
{
    // The points are set after InitTrack, replacing whatever points it left.
    auto t = std::make_unique<TObjekt>();
    t->InitTrack(width, LayerC1);
    t->Points = std::move(pts);
    return t;
}

// A pad with thermals switched on for the plane of its layer.
std::unique_ptr<TObjekt> ThermalPad(std::uint8_t layer, std::uint32_t spokes)
{
    // As side effects, the pad sets ActiveLayer to its layer and switches on AutoGroundPlane for
    // it, which the thermal outline needs. Callers reset the shared state afterwards.
    auto p = std::make_unique<TObjekt>();
    p->InitPad({0, 0}, layer, 5000, 2000, FormSquare);
    p->Clearance = 4000;
    p->Thermal = 1;
    p->SpokesIndividual = 1;
    p->Spokes = static_cast<std::int32_t>(spokes);
    ActiveLayer = layer;
    AutoGroundPlane[layer] = 1;
    return p;
}

TEST_F(OutlineTest, ContoursOfTheOutline)
{
    // A hidden component label has nothing to pick or touch.
    auto label = std::make_unique<TObjekt>();
    label->InitText({0, 0}, "R1", 0, 10000, 1, 1, LayerS1, 0, 0);
    label->Strokes.Add(Track(1000, {{0, 0}, {0, 10000}}));
    // Marked as a label and still visible, the text gives the single contour of its one stroke.
    label->LabelBits() = 1;
    EXPECT_EQ(label->GetOutline(1)->Contours().size(), 1u);
    label->LabelVisible() = 0;
    const auto hidden = label->GetOutline(1);
    EXPECT_TRUE(hidden->Empty());
    EXPECT_FALSE(label->ContainsPoint({0, 5000}, false));
    EXPECT_FALSE(PolygonsTouch(*hidden, *label->Strokes[0]->GetOutline(1)));
    EXPECT_TRUE(PolygonCrossings(*hidden, *label->Strokes[0]->GetOutline(1)).empty());
    EXPECT_FALSE(PolygonTouchesRect({-1, -1, 1, 1}, *hidden));

    // A zone's area comes first, converted to millimetres, then its edges.
    auto zone = std::make_unique<TObjekt>();
    zone->InitZone(500, LayerC1);
    zone->Points = {{0, 0}, {20000, 0}, {20000, 10000}};
    const auto zoneOutline = zone->GetOutline(1);
    // Four contours: the area, then one per edge of the three-point zone, the closing edge
    // included.
    ASSERT_EQ(zoneOutline->Contours().size(), 4u);
    EXPECT_EQ(zoneOutline->Contours()[0], (TFixedContour{{0, 0}, {Mm(2), 0}, {Mm(2), Mm(1)}}));
    EXPECT_TRUE(zone->ContainsPoint({15000, 2000}, false));  // inside the area, away from the edges

    // A square pad at scale 2: its corners in millimetres times 2.
    auto pad = std::make_unique<TObjekt>();
    pad->InitPad({0, 0}, LayerC1, 5000, 2000, FormSquare);
    const auto scaled = pad->GetOutline(2);
    // The pad reaches 5000 units each side, which is 0.5 mm at scale 1 and so 1 mm at scale 2.
    EXPECT_EQ(scaled->BoundsFixed(), (TFixedRect{-Mm(1), -Mm(1), Mm(1), Mm(1)}));
    // The outline rectangle comes from the outline itself.
    EXPECT_EQ(pad->GetOutlineRect(), (TIntRect{-5000, -5000, 5000, 5000}));
}

TEST_F(OutlineTest, ThermalSpokesInTheOutline)
{
    // The spokes come from the C1 byte whatever the pad's layer: on C2 with
    // C1 = up only and C2 = right only, the outline has the one spoke up.
    struct Case {
        std::string name;
        std::uint8_t layer;
        bool suppress;
        bool growSpokes;
        std::size_t contours;
        TFixed top;  // of the whole outline
    } cases[] = {
        {"C2 pad uses the C1 byte", LayerC2, false, false, 2, Mm(0.95)},  // 5000 + 4000 + 500
        {"C1 pad", LayerC1, false, false, 2, Mm(0.95)},
        {"thermals suppressed", LayerC2, true, false, 1, Mm(0.5)},
        {"spokes of the grown pad", LayerC2, false, true, 2, Mm(1.05)},
    };
    for (const Case& c : cases) {
        // Every case starts from reset globals, because ThermalPad and the switches below change
        // state the next case must not inherit.
        ResetCommonState();
        const auto pad = ThermalPad(c.layer, 0x00000401);
        SuppressThermals = c.suppress ? 1 : 0;
        DrcGrowSpokes = c.growSpokes ? 1 : 0;
        // Only the grown-spokes case shows PadGrowth. It lengthens the spoke by 1000, taking the
        // top from 0.95 mm to 1.05 mm. With thermals suppressed, the top is the pad edge at 0.5 mm
        // and only one contour remains.
        PadGrowth = 1000;
        const auto outline = pad->GetOutline(1);
        EXPECT_EQ(outline->Contours().size(), c.contours) << c.name;
        // A tolerance of 2 polygon units allows for rounding at the spoke's end.
        EXPECT_NEAR(outline->BoundsFixed().Bottom, c.top, 2) << c.name;
        EXPECT_EQ(outline->BoundsFixed().Right, Mm(0.5)) << c.name;  // no spoke to the right
        EXPECT_EQ(pad->Width, 0) << c.name;  // the element keeps its slots
    }

    // An SMD pad's spokes: four straight ones of the default mask.
    auto smd = std::make_unique<TObjekt>();
    // The outline is the pad plus four spokes. Each side reaches half the size plus the clearance
    // plus 500: 8000 + 4000 + 500 = 12500 across and 4000 + 4000 + 500 = 8500 up, shown as 1.25 mm
    // and 0.85 mm.
    smd->InitSmdPad({0, 0}, 16000, 8000, LayerC1);
    smd->Clearance = 4000;
    smd->Thermal = 1;
    ActiveLayer = LayerC1;
    AutoGroundPlane[LayerC1] = 1;
    const auto outline = smd->GetOutline(1);
    EXPECT_EQ(outline->Contours().size(), 5u);
    EXPECT_EQ(outline->BoundsFixed(), (TFixedRect{-Mm(1.25), -Mm(0.85), Mm(1.25), Mm(0.85)}));
}

TEST_F(OutlineTest, HitTestToleranceFollowsTheZoom)
{
    // A 2000 wide track; with the screen tolerance at zoom 0.001 it is
    // widened by 3000 in total, 1500 on each side.
    const auto track = Track(2000, {{0, 0}, {100000, 0}});
    // Without tolerance, the track reaches 1000 from its line, so 900 hits and 1100 misses. With
    // tolerance at zoom 0.001 it reaches 2500, and at zoom 0.01 only 1150, so the widening shrinks
    // as the zoom grows.
    struct Case {
        double zoom;
        std::int32_t y;
        bool tolerant;
        bool hit;
    } cases[] = {
        {0.001, 900, false, true},
        {0.001, 1100, false, false},
        {0.001, 2300, true, true},  // at this scale the polygon resolves about 150 units
        {0.001, 2700, true, false},
        {0.01, 1100, true, true},   // 300 wider at ten times the zoom
        {0.01, 1250, true, false},
    };
    for (const Case& c : cases) {
        Zoom = c.zoom;
        EXPECT_EQ(track->ContainsPoint({50000, c.y}, c.tolerant), c.hit) << c.zoom << " " << c.y;
        EXPECT_EQ(track->Width, 2000);  // shrunk back
    }
    // A pad gets its points back after the widened test.
    auto pad = std::make_unique<TObjekt>();
    // The tolerant test widens the octagon so that (6000,0), just outside the pad, counts as a
    // hit. Comparing the points afterwards shows the widening is undone.
    pad->InitPad({0, 0}, LayerC1, 5000, 2000, FormOctagon);
    const std::vector<TFloatPoint> points = pad->Points;
    Zoom = 0.001;
    EXPECT_TRUE(pad->ContainsPoint({6000, 0}, true));
    EXPECT_FALSE(pad->ContainsPoint({6000, 0}, false));
    EXPECT_EQ(pad->Points, points);
}

TEST_F(OutlineTest, SegmentOutline)
{
    struct Case {
        std::string name;
        std::int32_t width;
        TFloatPoint a, b;
        double scale;
        double half;  // every point this far from the segment
    } cases[] = {
        {"normal", 2000, {0, 0}, {10000, 0}, 1, 1000},
        {"odd width truncated", 2001, {0, 0}, {0, -10000}, 1, 1000},
        {"zero width", 0, {0, 0}, {10000, 5000}, 1, 1},
        {"below a pixel of the scale", 0, {0, 0}, {10000, 5000}, 0.01, 100},
        {"a = b", 2000, {300, 300}, {300, 300}, 1, 1000},
    };
    // Every outline point must lie half the width from the segment. Odd widths truncate, so 2001
    // gives 1000. Zero width still gives 1, and at scale 0.01 the minimum becomes 100 units.
    for (const Case& c : cases) {
        TObjekt track;
        track.InitTrack(c.width, LayerC1);
        const std::array<TPoint, 18> pts = track.SegmentOutline(c.a, c.b, c.scale);
        for (const TPoint& p : pts) {
            const double dx = c.b.X - c.a.X, dy = c.b.Y - c.a.Y, len2 = dx * dx + dy * dy;
            // The projection is clamped to the segment, so points on the round caps are measured
            // to the end points. When A equals B, len2 is zero and t stays 0.
            const double t = len2 > 0 ? std::clamp(((p.X - c.a.X) * dx + (p.Y - c.a.Y) * dy) / len2, 0.0, 1.0) : 0;
            EXPECT_NEAR(std::hypot(p.X - (c.a.X + t * dx), p.Y - (c.a.Y + t * dy)), c.half, 1.0) << c.name;
        }
    }
    // The order: left side at A, round the back of A, right side, round B.
    TObjekt track;
    track.InitTrack(2000, LayerC1);
    const auto pts = track.SegmentOutline({0, 0}, {10000, 0}, 1);
    // Points 0 to 8 run round A and points 9 to 17 round B. For a segment heading along +X, the
    // left side is +Y.
    EXPECT_EQ(pts[0], (TPoint{0, 1000}));
    EXPECT_EQ(pts[4], (TPoint{-1000, 0}));
    EXPECT_EQ(pts[8], (TPoint{0, -1000}));
    EXPECT_EQ(pts[9], (TPoint{10000, -1000}));
    EXPECT_EQ(pts[13], (TPoint{11000, 0}));
    EXPECT_EQ(pts[17], (TPoint{10000, 1000}));
    // A = B is taken as straight up: the sides lie left and right of A.
    const auto dot = track.SegmentOutline({0, 0}, {0, 0}, 1);
    EXPECT_EQ(dot[0], (TPoint{-1000, 0}));
    EXPECT_EQ(dot[8], (TPoint{1000, 0}));
}

TEST_F(OutlineTest, PolygonAgainstRectangle)
{
    // Two separate squares, so some rectangles can fall between the contours.
    const TPolygon32 poly = Polygon({Square(0, 0, 10, 10), Square(20, 0, 21, 1)});
    struct Case {
        std::string name;
        TFloatRect rect;
        bool touches;
    } cases[] = {
        {"polygon inside the rectangle", {-1, -1, 30, 30}, true},
        {"one contour inside the rectangle", {19, -1, 22, 2}, true},
        {"rectangle across an edge", {8, 4, 12, 6}, true},
        {"rectangle given the wrong way round", {12, 6, 8, 4}, true},
        {"rectangle inside a contour, touching no edge", {2, 2, 4, 4}, false},
        {"beside the polygon", {11, 11, 12, 12}, false},
        {"between the contours", {12, 0, 18, 10}, false},
        {"degenerate rectangle across an edge", {5, -1, 5, 1}, true},
    };
    // Only edges and whole contours count. A rectangle inside a contour that crosses no edge does
    // not touch, while a zero-width rectangle across an edge does. Reversed corners are normalised
    // first.
    for (const Case& c : cases)
        EXPECT_EQ(PolygonTouchesRect(c.rect, poly), c.touches) << c.name;
    EXPECT_EQ(NormalizeFloatRect({3, 4, 1, 2}), (TFloatRect{1, 2, 3, 4}));
    // An empty polygon touches no rectangle, however large.
    EXPECT_FALSE(PolygonTouchesRect({-100, -100, 100, 100}, TPolygon32()));
}

TEST_F(OutlineTest, PolygonsAgainstEachOther)
{
    const TPolygon32 outer = Polygon({Square(0, 0, 10, 10)});
    const TPolygon32 inner = Polygon({Square(2, 2, 8, 8)});
    const TPolygon32 overlapping = Polygon({Square(5, 5, 15, 15)});
    const TPolygon32 apart = Polygon({Square(20, 20, 30, 30)});
    const TPolygon32 twoParts = Polygon({Square(20, 20, 30, 30), Square(4, 4, 6, 6)});
    const TPolygon32 empty;
    struct Case {
        std::string name;
        const TPolygon32& a;
        const TPolygon32& b;
        bool aInsideB;
        bool touch;
        std::vector<TFloatPoint> crossings;
    } cases[] = {
        {"concentric squares", inner, outer, true, true, {}},
        {"concentric squares the other way", outer, inner, false, true, {}},
        {"overlapping squares", outer, overlapping, false, true, {{10, 5}, {5, 10}}},
        {"apart", outer, apart, false, false, {}},
        {"one part inside, the other apart", outer, twoParts, false, true, {}},
        {"the same the other way", twoParts, outer, false, true, {}},
        {"empty against a polygon", empty, outer, true, false, {}},
        {"a polygon against an empty one", outer, empty, false, false, {}},
    };
    // Containment counts as touching even with no crossings. The empty polygon counts as inside
    // any polygon but touches none. Crossings come in a fixed order, (10,5) before (5,10) for the
    // overlapping squares.
    for (const Case& c : cases) {
        EXPECT_EQ(PolygonInsidePolygon(c.a, c.b), c.aInsideB) << c.name;
        EXPECT_EQ(PolygonsTouch(c.a, c.b), c.touch) << c.name;
        EXPECT_EQ(PolygonCrossings(c.a, c.b), c.crossings) << c.name;
    }
}

// Crossings are listed contour by contour, following each contour's edge order rather than the
// direction of the segment. The square starting at (0,0) gives (10,5) on its second edge before
// (0,5) on its fourth.
TEST_F(OutlineTest, SegmentsAgainstAPolygon)
{
    const TPolygon32 poly = Polygon({Square(0, 0, 10, 10), Square(20, 0, 30, 10)});
    struct Case {
        std::string name;
        TFloatPoint p1, p2;
        bool crosses;
        std::vector<TFloatPoint> crossings;
    } cases[] = {
        {"horizontal through both contours", {-5, 5}, {35, 5}, true, {{10, 5}, {0, 5}, {30, 5}, {20, 5}}},
        {"inside without reaching an edge", {2, 2}, {8, 8}, false, {}},
        {"vertical across the bottom edge", {25, -1}, {25, 1}, true, {{25, 0}}},
        {"ending on an edge", {15, 5}, {10, 5}, true, {{10, 5}}},
        {"missing both", {12, -5}, {18, 15}, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentCrossesPolygon(c.p1, c.p2, poly), c.crosses) << c.name;
        // The list starts with a marker point, so the check can see the crossings added after it.
        std::vector<TFloatPoint> list = {{-99, -99}};
        AddSegmentCrossings(c.p1, c.p2, poly, list);
        std::vector<TFloatPoint> expected = {{-99, -99}};  // appended, not replaced
        expected.insert(expected.end(), c.crossings.begin(), c.crossings.end());
        EXPECT_EQ(list, expected) << c.name;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Bounds of the outline rectangle found without the outline

struct GlobalsCase {
    // One setting of the shared globals under which every element of the bank is checked.
    const char* name;
    std::int32_t padGrowth;
    std::uint8_t growSpokes, suppressThermals, floodTest;
};

TEST_F(OutlineTest, RectangleBoundsHoldForEveryKindOfElement)
{
    // Whatever the bounds claim must hold for the rectangle the outline
    // gives: Empty an empty rectangle, Known a rectangle that is not empty
    // with each side between its two bounds. Far from the origin too, where
    // the rectangle's trip through a float rounds it.
    const GlobalsCase globals[] = {
        {"as saved", 0, 0, 0, 0},
        {"grown for the rule check", 2000, 1, 0, 0},
        {"spokes left out", -3000, 0, 1, 1},
    };
    int known = 0, empty = 0, unknown = 0;
    for (const GlobalsCase& g : globals) {
        // A new bank for each setting, with 5000 elements drawn from it.
        VariedElements bank(63);
        for (int i = 0; i < 5000; ++i) {
            // The C1 plane is switched on so that thermal pads among the elements get their
            // spokes.
            ActiveLayer = LayerC1;
            AutoGroundPlane[LayerC1] = 1;
            // The distance from the origin is one of the listed values. At up to 9.0e7, some
            // elements lie far enough out for the rectangle's float rounding to matter.
            const double far = bank.pick<double>({0, 0, 3.0e6, 9.0e7});
            const TFloatPoint centre = bank.Near(bank.Around({0, 0}, far));
            const std::unique_ptr<TObjekt> e = bank.Next(centre);
            // The globals are set after the element is made, so the bounds and the rectangle are
            // both computed under the same setting.
            PadGrowth = g.padGrowth;
            DrcGrowSpokes = g.growSpokes;
            SuppressThermals = g.suppressThermals;
            TestFloodRunning = g.floodTest;
            const TOutlineRectBounds b = OutlineRectBounds(*e);
            const TIntRect r = e->GetOutlineRect();
            // A rectangle with Left at or past Right, or Top at or past Bottom, counts as empty,
            // zero-sized ones included.
            const bool rectEmpty = r.Left >= r.Right || r.Top >= r.Bottom;
            SCOPED_TRACE(testing::Message() << g.name << ", element " << i << ": kind " << int(e->Kind) << " form "
                                            << int(e->Form) << " at " << e->Pos.X << "/" << e->Pos.Y << " size "
                                            << e->Size.X << "/" << e->Size.Y << " width " << e->Width << " points "
                                            << e->Points.size() << ", rectangle " << r.Left << " " << r.Top << " "
                                            << r.Right << " " << r.Bottom);
            switch (b.State) {
            case TOutlineRectBounds::Empty:
                ++empty;
                EXPECT_TRUE(rectEmpty);
                break;
            case TOutlineRectBounds::Known:
                ++known;
                EXPECT_FALSE(rectEmpty);
                // Each side must lie between the Outer bound, on the far side, and the Inner
                // bound, on the near side.
                EXPECT_LE(b.Outer.Left, r.Left);
                EXPECT_LE(r.Left, b.Inner.Left);
                EXPECT_LE(b.Inner.Right, r.Right);
                EXPECT_LE(r.Right, b.Outer.Right);
                EXPECT_LE(b.Outer.Top, r.Top);
                EXPECT_LE(r.Top, b.Inner.Top);
                EXPECT_LE(b.Inner.Bottom, r.Bottom);
                EXPECT_LE(r.Bottom, b.Outer.Bottom);
                break;
            case TOutlineRectBounds::Unknown: ++unknown; break;
            }
        }
    }
    // Most elements of the bank are ordinary ones: the bounds tell of them.
    EXPECT_GT(known, 3 * unknown);
    EXPECT_GT(empty, 500);
}

TEST_F(OutlineTest, RectangleBoundsOfOrdinaryElementsAreKnown)
{
    // The elements a board is made of are decided without their outlines.
    auto pad = std::make_unique<TObjekt>();
    auto smd = std::make_unique<TObjekt>();
    auto circle = std::make_unique<TObjekt>();
    auto text = std::make_unique<TObjekt>();
    std::vector<TObjekt*> all{pad.get(), smd.get(), circle.get(), text.get()};
    // Every pad form from FormRound to FormRectV is rotated 30 degrees about the origin, so the
    // bounds must also handle rotated pads.
    for (std::uint8_t form = FormRound; form <= FormRectV; ++form) {
        pad->InitPad({1000, 2000}, LayerC1, 8000, 4000, form);
        // ScopedValue sets RotationAngle for this pass only, and Rotate uses that angle.
        const ScopedValue<double> angle(RotationAngle, 30);
        pad->Rotate({0, 0});
        EXPECT_EQ(OutlineRectBounds(*pad).State, TOutlineRectBounds::Known) << "form " << int(form);
    }
    smd->InitSmdPad({0, 0}, 12000, 6000, LayerC1);
    circle->InitCircle({0, 0}, 5000, 4000, LayerS1);
    text->InitText({0, 0}, "R1", 90, 15000, 1, 1, LayerS1, 0, 0);
    // The text gets its strokes before its bounds are asked for.
    BuildTextStrokes(*text, false);
    for (const TObjekt* e : all)
        EXPECT_EQ(OutlineRectBounds(*e).State, TOutlineRectBounds::Known) << "kind " << int(e->Kind);
    // Tracks and zones of one and two points, at zero width, must still have known bounds.
    for (const auto& points : {std::vector<TFloatPoint>{{0, 0}}, std::vector<TFloatPoint>{{0, 0}, {5000, 0}}})
        for (bool zone : {false, true}) {
            std::unique_ptr<TObjekt> path = Track(0, points);
            if (zone)
                path->Kind = KindZone;
            EXPECT_EQ(OutlineRectBounds(*path).State, TOutlineRectBounds::Known) << points.size() << " points";
        }
    // A stand-in for the outline is asked itself.
    OutlineFixedBounds = [](const TObjekt&, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) {
        return false;
    };
    // With the hook refusing, the bounds cannot be decided, so the state is Unknown. TearDown
    // removes the hook.
    EXPECT_EQ(OutlineRectBounds(*pad).State, TOutlineRectBounds::Unknown);
}
