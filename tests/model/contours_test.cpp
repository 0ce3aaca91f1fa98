/*
 * Checks the polygon outlines built for board elements and the geometry helpers beneath them.
 * Small factories make tracks, pads and SMD pads on C1, and ContoursOf runs ObjektOutlineContours
 * on one element. NodeCounts and Nodes turn the result into counts or plain points for comparison.
 * Options such as DrcCornerCut, PadGrowth and TestFloodRunning are globals that change the
 * outlines, so the fixture calls ResetCommonState before and after every test. RecordingProgress
 * logs each progress call that BuildOutlines and the throttled SetProgress make, and supplies its
 * own clock so timing can be tested.
 */
#include "model/contours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/element.h"
#include "model/progress.h"
#include "model/trackgeom.h"

namespace {

constexpr double Pi = std::numbers::pi;

class ContoursTest : public ::testing::Test {
protected:
    // Calling it in both SetUp and TearDown means a test starts from the same state even when an
    // earlier test changed the globals and then failed.
    void SetUp() override { ResetCommonState(); }
    void TearDown() override { ResetCommonState(); }
};

// Copies each node's coordinates into a plain point, so a contour can be compared whole with
// EXPECT_EQ against a list of expected points.
std::vector<TPoint> Nodes(const TContour& contour)
{
    std::vector<TPoint> pts;
    for (const auto& node : contour)
        pts.push_back({node->X, node->Y});
    return pts;
}

// Twice the signed area (shoelace); positive for counter-clockwise with y up.
double SignedArea2(const TContour& contour)
{
    double sum = 0;
    const std::size_t n = contour.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TOutlineNode& a = *contour[i];
        // The modulo wraps the last node back to the first, so the closing edge is counted. For
        // the square (0, 0), (100, 0), (100, 100), (0, 100) the sum is 0 + 10000 + 10000 + 0 =
        // 20000.
        const TOutlineNode& b = *contour[(i + 1) % n];
        sum += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    return sum;
}

// The test cases show how endFlags works: bit value 1 makes the start flat and 2 makes the end
// flat, so 3 makes both flat.
std::unique_ptr<TObjekt> Track(std::int32_t width, std::vector<TFloatPoint> pts, std::uint8_t endFlags = 0)
{
    auto t = std::make_unique<TObjekt>();
    t->InitTrack(width, LayerC1);
    t->Points = std::move(pts);
    t->EndFlags() = endFlags;
    return t;
}

// The pad sits at (1000, 2000). A square of radius 5000 therefore spans (-4000, 7000) to (6000,
// -3000), as CornerCutOfRectangularPads relies on.
std::unique_ptr<TObjekt> Pad(std::uint8_t form, double radius)
{
    auto p = std::make_unique<TObjekt>();
    p->InitPad({1000, 2000}, LayerC1, radius, radius / 2, form);
    return p;
}

// Builds a 16000 by 8000 rectangle at the origin and turns its points by angle about the origin.
// Smd(30) is the case named as turned 30 degrees.
std::unique_ptr<TObjekt> Smd(double angle)
{
    auto s = std::make_unique<TObjekt>();
    s->InitSmdPad({0, 0}, 16000, 8000, LayerC1);
    RotatePointList(s->Points, {0, 0}, angle);
    return s;
}

TContourList ContoursOf(const TObjekt& e)
{
    TContourList list;
    ObjektOutlineContours(e, list);
    return list;
}

std::vector<std::size_t> NodeCounts(const TContourList& list)
{
    std::vector<std::size_t> counts;
    for (const TContour& c : list)
        counts.push_back(c.size());
    return counts;
}

TEST_F(ContoursTest, NodeCountsByElement)
{
    TObjectList owned;
    // The list owns each element and the raw pointer it returns is kept. Elements in the case
    // table therefore stay alive for the whole loop.
    auto keep = [&](std::unique_ptr<TObjekt> e) { return owned.Add(std::move(e)); };

    TObjekt* text = keep(std::make_unique<TObjekt>());
    text->InitText({0, 0}, "I", 0, 10000, 1, 1, LayerS1, 0, 0);
    text->Strokes.Add(Track(20, {{0, 0}, {0, 0}, {0, 5000}}));  // equal points still make a line

    TObjekt* zone = keep(std::make_unique<TObjekt>());
    zone->InitZone(500, LayerC1);
    zone->Points = {{0, 0}, {10000, 0}, {10000, 10000}};
    TObjekt* flatZone = keep(std::make_unique<TObjekt>());
    flatZone->InitZone(0, LayerC1);
    // The three points lie within a fraction of a unit of each other. The zone's outline collapses
    // to a single 8-node contour, the same count as a one-point track.
    flatZone->Points = {{5, 5}, {5.2f, 5}, {5, 4.9f}};

    TObjekt* ring = keep(std::make_unique<TObjekt>());
    ring->InitCircle({0, 0}, 20000, 15000, LayerC1);  // full ring: 28 arc points per turn, ends of 10 points
    TObjekt* arc = keep(std::make_unique<TObjekt>());
    arc->InitCircle({0, 0}, 20000, 15000, LayerC1);
    arc->StartAngle() = 0;
    arc->StopAngle() = 90000;  // a quarter: 7 arc points
    TObjekt* disc = keep(std::make_unique<TObjekt>());
    disc->InitCircle({0, 0}, 20000, 0, LayerC1);
    disc->Filled() = 1;

    TObjekt* label = keep(std::make_unique<TObjekt>());
    label->Kind = KindLabel;
    TObjekt* unknownPad = keep(Pad(FormRound, 5000));
    // Form 0 matches no pad form, so the expected result is no contour at all, like a label.
    unknownPad->Form = 0;

    struct Case {
        std::string name;
        const TObjekt* element;
        std::vector<std::size_t> counts;
    } cases[] = {
        {"round pad r 5000", keep(Pad(FormRound, 5000)), {14}},
        {"round pad r 25000", keep(Pad(FormRound, 25000)), {22}},
        {"octagon pad", keep(Pad(FormOctagon, 5000)), {8}},
        {"square pad", keep(Pad(FormSquare, 5000)), {4}},
        {"rounded long pad r 5000", keep(Pad(FormRoundedV, 5000)), {2 * 6 + 2}},  // width 20000
        {"track 2540", keep(Track(2540, {{0, 0}, {10000, 0}})), {2 * 3 + 2}},
        {"track 6000", keep(Track(6000, {{0, 0}, {10000, 0}})), {2 * 5 + 2}},
        {"track two segments", keep(Track(6000, {{0, 0}, {10000, 0}, {10000, 10000}})), {12, 12}},
        {"track flat ends", keep(Track(2540, {{0, 0}, {10000, 0}}, 3)), {4}},
        {"track flat start only", keep(Track(2540, {{0, 0}, {10000, 0}}, 1)), {2 + 3 + 1}},
        {"track flat end on short segment", keep(Track(2540, {{0, 0}, {1000, 0}}, 2)), {8}},
        {"track of one point", keep(Track(2540, {{0, 0}})), {8}},
        {"track of equal points", keep(Track(2540, {{0, 0}, {0.3f, 0}})), {8}},
        {"empty track", keep(Track(2540, {})), {}},
        {"zone edges and closing edge", zone, {8, 8, 8}},
        {"zone of equal points", flatZone, {8}},
        {"stroke text", text, {8, 8}},
        {"full ring", ring, {1 + 28 + 1 + 28, 10, 10}},
        {"quarter arc", arc, {1 + 7 + 1 + 7, 10, 10}},
        {"filled disc", disc, {1 + 23, 2 * 9 + 2}},  // the line across is 20000 wide
        {"smd pad", keep(Smd(30)), {4}},
        {"label", label, {}},
        {"pad of unknown form", unknownPad, {}},
    };
    // Each vector entry is one contour's node count. For example, the two-segment track of width
    // 6000 gives one contour per segment, each with 2 * 5 + 2 = 12 nodes.
    for (const Case& c : cases)
        EXPECT_EQ(NodeCounts(ContoursOf(*c.element)), c.counts) << c.name;
}

TEST_F(ContoursTest, CornerCutOfRectangularPads)
{
    // With the option on, every corner of a rectangular pad becomes two nodes DrcCornerCutLength
    // along its edges. A cut square therefore has 8 nodes instead of 4.
    DrcCornerCut = 1;
    DrcCornerCutLength = 1000;
    struct Case {
        std::string name;
        std::unique_ptr<TObjekt> element;
        std::size_t nodes;
    };
    Case cases[] = {
        {"square", Pad(FormSquare, 5000), 8},
        {"rectangle horizontal", Pad(FormRectH, 5000), 8},
        {"rectangle vertical keeps its corners", Pad(FormRectV, 5000), 4},
        {"octagon", Pad(FormOctagon, 5000), 8},
        {"smd unrotated", Smd(0), 8},
        {"smd turned 30 degrees", Smd(30), 8},
    };
    // Every pad here yields exactly one contour. The node count is 8 where corners are cut and 4
    // where they are kept.
    for (const Case& c : cases) {
        const TContourList list = ContoursOf(*c.element);
        ASSERT_EQ(list.size(), 1u) << c.name;
        EXPECT_EQ(list[0].size(), c.nodes) << c.name;
    }
    // The cut lies on the edges: 1000 along each side from every corner.
    const auto square = Pad(FormSquare, 5000);  // corners (-4000, 7000) .. (6000, -3000)
    // The top right corner (6000, 7000) becomes (5000, 7000) and (6000, 6000). The nodes start on
    // the top edge and run clockwise with y up.
    const std::vector<TPoint> expected = {{-3000, 7000}, {5000, 7000}, {6000, 6000}, {6000, -2000},
                                          {5000, -3000}, {-3000, -3000}, {-4000, -2000}, {-4000, 6000}};
    EXPECT_EQ(Nodes(ContoursOf(*square)[0]), expected);
}

// Distance of a point from the segment a-b.
double SegmentDistance(TPoint p, TPoint a, TPoint b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    // Projects p onto the line through a and b, then clamps t to [0, 1] so distances beyond the
    // ends are taken to a or b. A zero-length segment sets t to 0 and measures to a.
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

// Every node of every contour lies half the width away from the segment a-b.
void ExpectHalfWidthAway(const TContourList& list, TPoint a, TPoint b, double half, const std::string& name)
{
    // Without this assertion, an empty list would pass the loop with no checks at all.
    ASSERT_FALSE(list.empty()) << name;
    for (const TContour& c : list)
        for (const auto& n : c)
            EXPECT_NEAR(SegmentDistance({n->X, n->Y}, a, b), half, 1.0) << name;
}

TEST_F(ContoursTest, LineWidthsAndRoundedPadGrowth)
{
    // Tracks are at least 100 wide, text strokes keep their width.
    const auto thin = Track(20, {{7, 7}, {7.2f, 7}});  // one position: a line towards (+100, +100)
    ExpectHalfWidthAway(ContoursOf(*thin), {7, 7}, {107, 107}, 50, "thin track");

    auto text = std::make_unique<TObjekt>();
    text->InitText({0, 0}, "x", 0, 10000, 1, 1, LayerS1, 0, 0);
    text->Strokes.Add(Track(20, {{0, 0}, {0, 300}}));
    // The stroke keeps width 20, so the nodes lie 10 from the stroke rather than 50.
    ExpectHalfWidthAway(ContoursOf(*text), {0, 0}, {0, 300}, 10, "thin stroke");

    // The long rounded pad widens by twice the pad growth, except while the
    // test tool's search runs.
    const auto pad = Pad(FormRoundedH, 5000);  // caps at (-4000, 2000) and (6000, 2000)
    PadGrowth = 1000;
    // The half width 5000 plus PadGrowth 1000 puts every node 6000 from the segment between the
    // cap centres.
    ExpectHalfWidthAway(ContoursOf(*pad), {-4000, 2000}, {6000, 2000}, 6000, "grown pad");
    TestFloodRunning = 1;
    // While the test flood runs, the growth is left out and the distance stays 5000.
    ExpectHalfWidthAway(ContoursOf(*pad), {-4000, 2000}, {6000, 2000}, 5000, "test flood");
}

TEST_F(ContoursTest, LineOutlineEnds)
{
    const std::vector<TPoint> square = {{11000, -1000}, {11000, 1000}, {-1000, 1000}, {-1000, -1000}};
    // Flat ends reach half the width, 1000, beyond each end point and 1000 to each side. The first
    // node is the lower right corner, and the rest follow counter-clockwise.
    EXPECT_EQ(Nodes(LineOutline({0, 0}, {10000, 0}, 2000, true, true)), square);

    // Round ends: the right side at B, an arc round B to its left side, the
    // left side at A, an arc round A to its right side; counter-clockwise.
    const TContour round = LineOutline({0, 0}, {10000, 0}, 2540, false, false);
    const std::vector<TPoint> pts = Nodes(round);
    // Width 2540 gives 3 arc points per end plus the 2 side nodes, matching the "track 2540" count
    // of 2 * 3 + 2.
    ASSERT_EQ(pts.size(), 8u);
    EXPECT_EQ(pts[0], (TPoint{10000, -1270}));
    EXPECT_EQ(pts[3], (TPoint{10000, 1270}));
    EXPECT_EQ(pts[4], (TPoint{0, 1270}));
    EXPECT_EQ(pts[7], (TPoint{0, -1270}));
    EXPECT_GT(SignedArea2(round), 0);
    TContourList one;
    one.push_back(LineOutline({0, 0}, {10000, 0}, 2540, false, false));
    ExpectHalfWidthAway(one, {0, 0}, {10000, 0}, 1270, "round ends");

    // A = B: a circle of two half circles.
    TContourList dot;
    dot.push_back(LineOutline({500, 500}, {500, 500}, 6000, false, false));
    // Width 6000 gives 5 points per half circle plus 2, the same 12 as a 6000 track.
    EXPECT_EQ(dot[0].size(), 12u);
    ExpectHalfWidthAway(dot, {500, 500}, {500, 500}, 3000, "dot");
}

TEST_F(ContoursTest, ArcPoints)
{
    // The large radius keeps the shift from rounding each point to integers small. The 5-unit
    // tolerance absorbs what remains.
    const double r = 1000000;
    auto on = [&](double a) { return TPoint{RoundHalfEven(std::cos(a) * r), RoundHalfEven(std::sin(a) * r)}; };
    struct Case {
        std::string name;
        TPoint start, end;
        bool clockwise;
        std::vector<TPoint> expected;  // with 4 points
    } cases[] = {
        // Within 0.02 of a full turn: the full span, not the short way of 0.003.
        {"6.28 to 0 counter-clockwise", on(6.28), on(0), false,
         {on(6.28 + 1 * 6.28 / 4), on(6.28 + 2 * 6.28 / 4), on(6.28 + 3 * 6.28 / 4), on(6.28 + 6.28)}},
        {"start = end is a full turn", on(0), on(0), false, {on(Pi / 2), on(Pi), on(3 * Pi / 2), on(2 * Pi)}},
        {"across zero the short way", on(3 * Pi / 2), on(Pi / 2 - 1e-12), false,
         {on(7 * Pi / 4), on(0), on(Pi / 4), on(Pi / 2)}},
        {"clockwise quarter", on(Pi / 2), on(0), true,
         {on(3 * Pi / 8), on(Pi / 4), on(Pi / 8), on(0)}},
        {"clockwise the long way", on(0), on(Pi / 2), true,
         {on(-3 * Pi / 8), on(-3 * Pi / 4), on(-9 * Pi / 8), on(-3 * Pi / 2)}},
    };
    for (const Case& c : cases) {
        TContour contour;
        // The expected points split the span into four equal steps after the start. The start
        // point itself is never among the appended points.
        AddArcPoints(contour, {0, 0}, c.start, c.end, 2000000, 4, c.clockwise);
        const std::vector<TPoint> got = Nodes(contour);
        ASSERT_EQ(got.size(), 4u) << c.name;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i].X, c.expected[i].X, 5) << c.name << " point " << i;
            EXPECT_NEAR(got[i].Y, c.expected[i].Y, 5) << c.name << " point " << i;
        }
    }
    TContour none;
    // A count of 0 appends nothing, whatever the start and end points are.
    AddArcPoints(none, {0, 0}, {1, 0}, {0, 1}, 2, 0, false);
    EXPECT_TRUE(none.empty());
}

TEST_F(ContoursTest, PointAndTurnAngles)
{
    struct AngleCase {
        TPoint b;
        double angle;
    } angles[] = {
        {{5, 0}, 0},          {{0, 5}, Pi / 2},          {{-5, 0}, Pi},          {{0, -5}, 3 * Pi / 2},
        {{0, 0}, 0},          {{3, 3}, Pi / 4},          {{-3, 3}, 3 * Pi / 4},  {{-3, -3}, 5 * Pi / 4},
        {{3, -3}, 7 * Pi / 4},
    };
    // PointAngle measures counter-clockwise from the +x axis, giving values in [0, 2π). It returns
    // 0 when the two points coincide.
    for (const AngleCase& c : angles)
        EXPECT_NEAR(PointAngle({0, 0}, c.b), c.angle, 1e-12) << c.b.X << "," << c.b.Y;

    struct TurnCase {
        TPoint p3;
        double turn;
    } turns[] = {
        {{20, 0}, Pi},             // straight on
        {{10, 10}, 3 * Pi / 2},    // left by 90 degrees
        {{10, -10}, Pi / 2},       // right by 90 degrees
        {{0, 0}, 0},               // reversal
        {{20, 10}, Pi + std::atan(1.0)},  // left by 45 degrees
    };
    // The angle is taken at the middle point (10, 0), from the way back to (0, 0) round to the way
    // on. Going straight gives π, reversing gives 0, and a left turn gives more than π: 90 degrees
    // left gives 3π/2.
    for (const TurnCase& c : turns)
        EXPECT_NEAR(TurnAngle({0, 0}, {10, 0}, c.p3), c.turn, 1e-12) << c.p3.X << "," << c.p3.Y;
}

TEST_F(ContoursTest, OrientContoursMakesEveryContourClockwise)
{
    TContourList list;
    for (bool counterClockwise : {true, false}) {
        TContour c;
        std::vector<TPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        if (!counterClockwise)
            std::reverse(square.begin(), square.end());
        for (TPoint p : square)
            AddNode(c, p);
        list.push_back(std::move(c));
    }
    list.push_back(LineOutline({0, 0}, {5000, 3000}, 1000, false, false));  // counter-clockwise
    // OrientContours flips only contours that run counter-clockwise. Afterwards every contour,
    // including the already clockwise square, has a negative signed area.
    OrientContours(list);
    for (const TContour& c : list)
        EXPECT_LT(SignedArea2(c), 0);
}

TEST_F(ContoursTest, IntersectSegments)
{
    struct Case {
        std::string name;
        TPoint a, b, c, d;
        bool crosses;
        TPoint p;
    } cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {"end to end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true, {10, 0}},
        {"end on the middle", {0, 0}, {10, 0}, {5, 0}, {5, 7}, true, {5, 0}},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false, {0, 0}},
        {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false, {0, 0}},
        {"lines cross beyond the ends", {0, 0}, {10, 10}, {20, 0}, {12, 8}, false, {0, 0}},
        {"disjoint boxes", {0, 0}, {1, 1}, {5, 5}, {6, 4}, false, {0, 0}},
        {"crossing rounded half to even", {0, 0}, {3, 1}, {1, 2}, {2, -1}, true, {2, 0}},
        {"far coordinates", {-2000000000, 0}, {2000000000, 0}, {0, -2000000000}, {0, 2000000000}, true, {0, 0}},
    };
    for (const Case& c : cases) {
        // p starts at (99, 99), so the expected (0, 0) in the failing cases shows that p is also
        // written when the segments do not cross.
        TPoint p{99, 99};
        // In the half-to-even case, the lines y = x / 3 and y = 5 - 3x meet at (1.5, 0.5), which
        // rounds to (2, 0). In the far case the coordinate products exceed the 32-bit range.
        EXPECT_EQ(IntersectSegments(c.a, c.b, c.c, c.d, p), c.crosses) << c.name;
        EXPECT_EQ(p, c.p) << c.name;
    }
}

TEST_F(ContoursTest, SquareTrackEnds)
{
    struct Case {
        std::string name;
        std::vector<TFloatPoint> pts;
        std::uint8_t flags;
        bool start, end;
    } cases[] = {
        {"no flags", {{0, 0}, {5000, 0}}, 0, false, false},
        {"both flags, long segment", {{0, 0}, {5000, 0}}, 3, true, true},
        {"start flag only", {{0, 0}, {5000, 0}}, 1, true, false},
        {"end segment of exactly half the width", {{0, 0}, {5000, 0}, {5000, 1000}}, 3, true, false},
        {"end segment just longer", {{0, 0}, {5000, 0}, {5000, 1001}}, 2, false, true},
        {"one point", {{0, 0}}, 3, false, false},
    };
    for (const Case& c : cases) {
        const auto track = Track(2000, c.pts, c.flags);
        // A flat end is kept only when its end segment is longer than half the width, which is
        // 1000 here. A segment of exactly 1000 loses the flat end; one of 1001 keeps it.
        EXPECT_EQ(TrackEndIsFlat(*track, true), c.start) << c.name;
        EXPECT_EQ(TrackEndIsFlat(*track, false), c.end) << c.name;
    }
    // A wider track (a grown one) needs longer end segments.
    const auto grown = Track(2000, {{0, 0}, {5000, 0}}, 3);
    // The third argument sets the width used, here 10000. Half of it is 5000, and the 5000-long
    // segment is not longer than that, so the start is round.
    EXPECT_FALSE(TrackEndIsFlat(*grown, true, 10000));

    // The cap reaches half the width beyond the end in the given direction
    // (VectorAngle's sense: 0 right, pi/2 down).
    auto near = [](const std::array<TFloatPoint, 4>& got, const std::array<TFloatPoint, 4>& want) {
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i].X, want[i].X, 1e-3) << i;
            EXPECT_NEAR(got[i].Y, want[i].Y, 1e-3) << i;
        }
    };
    // The rectangle spans the full width across the direction and half the width along it. At
    // angle 0 from (0, 0), x runs from 0 to 1000 and y from -1000 to 1000.
    near(SegmentRectangle({0, 0}, 2000, 0), {{{0, -1000}, {0, 1000}, {1000, 1000}, {1000, -1000}}});
    near(SegmentRectangle({10, 20}, 2000, Pi / 2), {{{-990, 20}, {1010, 20}, {1010, -980}, {-990, -980}}});
}

// Records what the computation reports to the progress window.
class RecordingProgress : public TIsolationProgress {
public:
    std::vector<std::string> log;
    int minimum = 0, maximum = 100, position = 0;
    // The test sets now directly, so the throttle's timing can be driven without waiting.
    std::int64_t now = 0;

    std::string Caption() const override { return "caption"; }
    void SetCaption(const std::string&) override {}
    void SetBarRange(int lo, int hi) override
    {
        minimum = lo;
        maximum = hi;
        log.push_back("range " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    int BarMaximum() const override { return maximum; }
    int BarPosition() const override { return position; }
    void SetBarPosition(int p) override
    {
        position = p;
        log.push_back("bar " + std::to_string(p));
    }
    void Repaint() override { log.push_back("repaint"); }
    void ResetSteps() override { log.push_back("reset"); }

protected:
    void ShowStep(int step) override { log.push_back("step " + std::to_string(step)); }
    void ToggleActiveMarker() override { log.push_back("blink"); }
    void ProcessMessages() override { log.push_back("messages"); }
    std::int64_t TickCount() const override { return now; }
};

TEST_F(ContoursTest, BuildOutlinesInListOrderWithProgress)
{
    TObjectList list;
    list.Add(Pad(FormSquare, 5000));
    list.Add(Track(2540, {{0, 0}, {10000, 0}, {10000, 5000}}));
    list.Add(Pad(FormRound, 5000));
    const std::vector<TObjekt*> elements(list.begin(), list.end());

    // Counts come in list order: 4 for the square pad, 8 for each of the track's two segments, and
    // 14 for the round pad.
    EXPECT_EQ(NodeCounts(BuildOutlines(elements)), (std::vector<std::size_t>{4, 8, 8, 14}));

    RecordingProgress progress;
    // The stale position of 50 shows the bar is set back to 0 once the range is set.
    progress.position = 50;
    // The computation reports through this global pointer. It is cleared before the checks so
    // nothing later can reach the local object.
    IsolationProgressWindow = &progress;
    const TContourList contours = BuildOutlines(elements);
    IsolationProgressWindow = nullptr;
    EXPECT_EQ(contours.size(), 4u);
    // The bar runs over the elements; each index is reported before its
    // element, and moves the bar once it is more than 3 / 100 ahead.
    EXPECT_EQ(progress.log, (std::vector<std::string>{"step 1", "repaint", "range 0..3", "bar 0", "bar 1", "bar 2"}));
}

TEST_F(ContoursTest, ProgressThrottle)
{
    RecordingProgress progress;
    progress.maximum = 1000;  // moves need more than 10 ahead
    progress.now = 1000;
    // SetStep starts the blink clock at 1000. Its own log entries are cleared so that only
    // SetProgress calls are compared.
    progress.SetStep(4);
    progress.log.clear();
    struct Case {
        std::int64_t time;
        int value;
        std::vector<std::string> log;
    } cases[] = {
        {1100, 10, {}},                          // not far enough ahead, too early to blink
        {1200, 11, {"bar 11"}},
        {1500, 21, {}},                          // 500 ms is not more than 500
        {1501, 30, {"bar 30", "blink", "messages"}},
        {1900, 35, {}},                          // the blink restarted the clock
        {2002, 5, {"blink", "messages"}},        // a smaller value never moves the bar back
    };
    // Moves count from the last bar position, not from zero. 21 is only 10 past 11, while 30 is 19
    // past it. A blink needs more than 500 ms since the last one: 1501 is 501 ms after 1000.
    for (const Case& c : cases) {
        progress.log.clear();
        progress.now = c.time;
        progress.SetProgress(c.value);
        EXPECT_EQ(progress.log, c.log) << c.time;
    }
}

}  // namespace
