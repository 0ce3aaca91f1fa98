#include "model/isolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/progress.h"

namespace {

class IsolationTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCommonState(); }
    void TearDown() override
    {
        IsolationProgressWindow = nullptr;
        IsolationContours.clear();
        IsolationNodes.clear();
        ResetCommonState();
    }

    TObjekt* AddPad(float x, float y, double radius, std::uint8_t form = FormRound)
    {
        TObjekt* pad = board.Add();
        pad->InitPad({x, y}, LayerC1, radius, radius / 3, form);
        elements.push_back(pad);
        return pad;
    }
    TObjekt* AddTrack(std::int32_t width, std::vector<TFloatPoint> points)
    {
        TObjekt* track = board.Add();
        track->InitTrack(width, LayerC1);
        track->Points = std::move(points);
        elements.push_back(track);
        return track;
    }

    TObjectList board;
    std::vector<TObjekt*> elements;
};

double Distance(const TOutlineNode* n, TFloatPoint c)
{
    return std::hypot(n->X - static_cast<double>(c.X), n->Y - static_cast<double>(c.Y));
}

// Snapping moves a node by at most 5 units on each axis.
constexpr double SnapTolerance = 10;

// Every geometric slot a pass may change, to compare elements before and after.
struct Shape {
    TFloatPoint Pos, Size;
    std::int32_t Width;
    std::uint8_t Form;
    std::vector<TFloatPoint> Points;
    bool HasOutline;
    friend bool operator==(const Shape&, const Shape&) = default;
};
std::vector<Shape> Shapes(const std::vector<TObjekt*>& elements)
{
    std::vector<Shape> out;
    for (const TObjekt* e : elements)
        out.push_back({e->Pos, e->Size, e->Width, e->Form, e->Points, e->Outline != nullptr});
    return out;
}

std::vector<std::vector<TPoint>> Result()
{
    std::vector<std::vector<TPoint>> out;
    for (const TTracedContour& c : IsolationContours) {
        out.emplace_back();
        for (const TOutlineNode* n : c)
            out.back().push_back({n->X, n->Y});
    }
    return out;
}

// A progress window that records what the computation shows.
class RecordingWindow : public TIsolationProgress {
public:
    std::string caption = "Isolation";
    std::vector<std::string> captions;
    std::vector<std::int32_t> widthsAtFirstStep;
    std::vector<int> steps;
    int throwAtStep = 0;
    int min = 0, max = 0, position = 0;

    std::string Caption() const override { return caption; }
    void SetCaption(const std::string& c) override
    {
        caption = c;
        captions.push_back(c);
    }
    void SetBarRange(int lo, int hi) override { min = lo, max = hi; }
    int BarMaximum() const override { return max; }
    int BarPosition() const override { return position; }
    void SetBarPosition(int p) override { position = p; }
    void Repaint() override {}
    void ResetSteps() override {}

protected:
    void ShowStep(int step) override
    {
        steps.push_back(step);
        if (step == 1)
            widthsAtFirstStep.push_back(IsolationWidth);
        if (step == throwAtStep)
            throw std::runtime_error("stopped");
    }
    void ToggleActiveMarker() override {}
    void ProcessMessages() override {}
    std::int64_t TickCount() const override { return 0; }
};

// One pass around a lone round pad: its circle grown by (w - 10)/2.
TEST_F(IsolationTest, LonePadGivesItsGrownCircle)
{
    struct Case {
        double radius;
        std::int32_t w;
    };
    // The last is a path of more than 50001 nodes.
    for (const Case c : {Case{5000, 2000}, Case{9000, 1000}, Case{20000, 4010}, Case{1.5e8, 2000}}) {
        SCOPED_TRACE(c.radius);
        board.Clear();
        elements.clear();
        AddPad(30000, 40000, c.radius);
        ComputeIsolationOutlines(elements, c.w, 1, 50);
        ASSERT_EQ(IsolationContours.size(), 1u);
        const TTracedContour& contour = IsolationContours[0];
        EXPECT_EQ(contour.size(), static_cast<std::size_t>(std::nearbyint(c.radius / 2500) + 12));
        // Far out, the float position of the key points adds its own error.
        const double tolerance = SnapTolerance + c.radius * 2e-7;
        for (const TOutlineNode* n : contour)
            EXPECT_NEAR(Distance(n, {30000, 40000}), c.radius + (c.w - 10) / 2.0, tolerance);
        EXPECT_EQ(IsolationWidth, c.w);
    }
}

// Two overlapping pads: one path around the union; the arcs inside the union
// are left out.
TEST_F(IsolationTest, OverlappingPadsShareOnePath)
{
    AddPad(0, 0, 5000);
    AddPad(8000, 0, 5000);
    ComputeIsolationOutlines(elements, 2000, 1, 0);
    ASSERT_EQ(IsolationContours.size(), 1u);
    // The circles are 14-gons: their crossings lie up to the chord's sag inside.
    const double grown = 5995, sag = grown * (1 - std::cos(std::numbers::pi / 14));
    bool left = false, right = false;
    for (const TOutlineNode* n : IsolationContours[0]) {
        const double a = Distance(n, {0, 0}), b = Distance(n, {8000, 0});
        EXPECT_GE(std::min(a, b), grown - sag - SnapTolerance);
        EXPECT_LE(std::min(a, b), grown + SnapTolerance);
        left = left || n->X < -5000;
        right = right || n->X > 13000;
    }
    EXPECT_TRUE(left && right);
}

// Paths that separate nothing are dropped: copper inside copper, and the
// loops that the arcs inside overlapping pads form.
TEST_F(IsolationTest, OnePathPerSeparation)
{
    struct Pad {
        float x, y;
        double radius;
    };
    struct Case {
        std::string name;
        std::vector<Pad> pads;
        std::size_t paths;
    };
    const std::vector<Case> cases = {
        {"small pad centred in a big one", {{0, 0, 20000}, {0, 0, 4000}}, 1},
        {"small pad off centre in a big one", {{0, 0, 20000}, {6000, 3000, 4000}}, 1},
        {"three in a row", {{0, 0, 5000}, {8000, 0, 5000}, {16000, 0, 5000}}, 1},
        {"apart", {{0, 0, 5000}, {30000, 0, 5000}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.Clear();
        elements.clear();
        for (const Pad& p : c.pads)
            AddPad(p.x, p.y, p.radius);
        ComputeIsolationOutlines(elements, 2000, 1, 0);
        EXPECT_EQ(IsolationContours.size(), c.paths);
    }
}

// A ring of touching pads: the path outside (in copper) and the path around
// the hole (not in copper) both stay.
TEST_F(IsolationTest, RingOfPadsKeepsOutsideAndHole)
{
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        AddPad(static_cast<float>(20000 * std::cos(a)), static_cast<float>(20000 * std::sin(a)), 9000);
    }
    ComputeIsolationOutlines(elements, 2000, 1, 0);
    ASSERT_EQ(IsolationContours.size(), 2u);

    // Classified on the grown pads, as during the pass.
    std::int32_t outsideState = -2, holeState = -2;
    for (TObjekt* e : elements)
        e->Grow(1990);
    for (int c = 0; c < 2; ++c) {
        TPoint p;
        const std::int32_t state = ContourInCopper(elements, c, p);
        double nearest = 1e9;
        for (const TOutlineNode* n : IsolationContours[static_cast<std::size_t>(c)])
            nearest = std::min(nearest, Distance(n, {0, 0}));
        if (nearest > 20000) {
            outsideState = state;
        } else {
            EXPECT_NEAR(nearest, 20000 - 9995, SnapTolerance);
            holeState = state;
        }
    }
    for (TObjekt* e : elements) {
        e->Shrink(1990);
        e->Outline.reset();
    }
    EXPECT_EQ(outsideState, 1);
    EXPECT_EQ(holeState, 0);
}

// Passes move out by (100 - overlap) percent of the tool width; the window
// shows the pass in its caption and gets its caption back.
TEST_F(IsolationTest, PassesGrowByOverlap)
{
    AddPad(0, 0, 5000);
    RecordingWindow window;
    IsolationProgressWindow = &window;
    ComputeIsolationOutlines(elements, 2000, 3, 50);
    EXPECT_EQ(window.widthsAtFirstStep, (std::vector<std::int32_t>{1990, 3990, 5990}));
    EXPECT_EQ(window.captions, (std::vector<std::string>{"Isolation (1/3)", "Isolation (2/3)", "Isolation (3/3)",
                                                         "Isolation"}));
    EXPECT_EQ(IsolationWidth, 2000);
    ASSERT_EQ(IsolationContours.size(), 3u);
    for (std::size_t pass = 0; pass < 3; ++pass)
        for (const TOutlineNode* n : IsolationContours[pass])
            EXPECT_NEAR(Distance(n, {0, 0}), 5000 + 995 + 1000.0 * pass, SnapTolerance);
    EXPECT_EQ(IsolationNodes.size(), 3 * IsolationContours[0].size());
    for (const auto& node : IsolationNodes)
        EXPECT_EQ(node->Visited, 1);
}

// The elements come back unchanged, also when the computation is stopped by
// an exception, and no grown outline stays cached.
TEST_F(IsolationTest, ElementsComeBackUnchanged)
{
    AddPad(0, 0, 5000, FormOctagonH);
    AddPad(30000, 0, 5000, FormRoundedV);
    AddTrack(3000, {{0, 0}, {15000, 10000}, {30000, 0}});
    TObjekt* smd = board.Add();
    smd->InitSmdPad({10000, -20000}, 8000, 12000, LayerC1);
    elements.push_back(smd);
    TObjekt* zone = board.Add();
    zone->InitZone(1000, LayerC1);
    zone->Points = {{-20000, -20000}, {-5000, -20000}, {-5000, -5000}};
    elements.push_back(zone);
    TObjekt* circle = board.Add();
    circle->InitCircle({-30000, 20000}, 8000, 6000, LayerC1);
    elements.push_back(circle);
    const std::vector<Shape> before = Shapes(elements);

    for (int stopAt : {0, 1, 3, 5}) {
        SCOPED_TRACE(stopAt);
        RecordingWindow window;
        window.throwAtStep = stopAt;
        IsolationProgressWindow = &window;
        if (stopAt == 0) {
            ComputeIsolationOutlines(elements, 2000, 2, 30);
            EXPECT_FALSE(IsolationContours.empty());
        } else {
            EXPECT_THROW(ComputeIsolationOutlines(elements, 2000, 2, 30), std::runtime_error);
            EXPECT_TRUE(IsolationContours.empty());
            EXPECT_TRUE(IsolationNodes.empty());
        }
        EXPECT_EQ(Shapes(elements), before);
        EXPECT_EQ(window.caption, "Isolation");
    }
}

// Identical input, identical output, node for node.
TEST_F(IsolationTest, SameInputSameOutput)
{
    for (int i = 0; i < 6; ++i) {
        AddPad(i * 12000.0f, 0, 4000 + 500 * i, i % 2 ? FormSquare : FormRound);
        AddTrack(2500, {{i * 12000.0f, 0}, {i * 12000.0f + 6000, 9000}, {i * 12000.0f + 12000, 0}});
    }
    AddTrack(3000, {{-5000, -8000}, {70000, 9000}});
    ComputeIsolationOutlines(elements, 2000, 2, 40);
    const auto first = Result();
    ASSERT_FALSE(first.empty());
    ComputeIsolationOutlines(elements, 2000, 2, 40);
    EXPECT_EQ(Result(), first);
}

std::vector<TPoint> Positions(const std::vector<TOutlineNode*>& nodes)
{
    std::vector<TPoint> out;
    for (const TOutlineNode* n : nodes)
        out.push_back({n->X, n->Y});
    return out;
}

TContour MakeContour(std::vector<TPoint> points)
{
    TContour c;
    for (TPoint p : points)
        AddNode(c, p);
    return c;
}

// Contours crossing each other are split at the crossings, nearest point
// first, and joined there; the tracer then follows the outside.
TEST_F(IsolationTest, GraphSplitsContoursAtCrossings)
{
    // A plus: a wide and a tall bar, both clockwise.
    TContourList contours;
    contours.push_back(MakeContour({{-100, 10}, {100, 10}, {100, -10}, {-100, -10}}));
    contours.push_back(MakeContour({{-10, 100}, {10, 100}, {10, -100}, {-10, -100}}));
    TOutlineGraph graph = BuildOutlineGraph(contours);
    std::vector<TPoint> all;
    for (const auto& n : graph)
        all.push_back({n->X, n->Y});
    EXPECT_EQ(all, (std::vector<TPoint>{{-100, 10}, {-10, 10}, {10, 10}, {100, 10}, {100, -10}, {10, -10},
                                        {-10, -10}, {-100, -10}, {-10, 100}, {10, 100}, {10, 10}, {10, -10},
                                        {10, -100}, {-10, -100}, {-10, -10}, {-10, 10}}));
    EXPECT_EQ(Positions(graph[2]->Successors), (std::vector<TPoint>{{100, 10}, {10, -10}}));
    EXPECT_EQ(graph[0]->Predecessor, graph[7].get());

    std::optional<TTracedContour> outside = TraceContour(graph, 0);
    ASSERT_TRUE(outside);
    EXPECT_EQ(Positions(*outside),
              (std::vector<TPoint>{{-100, 10}, {-10, 10}, {-10, 100}, {10, 100}, {10, 10}, {100, 10}, {100, -10},
                                   {10, -10}, {10, -100}, {-10, -100}, {-10, -10}, {-100, -10}}));
    // The inner square runs into the outside path: no second path.
    EXPECT_FALSE(TraceContour(graph, 2));
}

// Nodes at one position list the successors of all the others: those of
// earlier contours, of their own contour (each twice) and of later contours.
TEST_F(IsolationTest, GraphJoinsCoincidentNodes)
{
    TContourList contours;
    // B is snapped to (100, 0): 10.5 rounds to even, 0.4 to 0.
    contours.push_back(MakeContour({{0, 0}, {105, 4}, {100, -100}}));
    contours.push_back(MakeContour({{0, 0}, {0, 100}, {-100, 100}}));
    contours.push_back(MakeContour({{0, 0}, {-100, -50}, {0, 0}, {-50, -100}}));
    TOutlineGraph graph = BuildOutlineGraph(contours);
    ASSERT_EQ(graph.size(), 10u);
    const TPoint b{100, 0}, e{0, 100}, h{-100, -50}, j{-50, -100};
    EXPECT_EQ(Positions(graph[0]->Successors), (std::vector<TPoint>{b, e, h, j}));
    EXPECT_EQ(Positions(graph[3]->Successors), (std::vector<TPoint>{e, b, h, j}));
    EXPECT_EQ(Positions(graph[6]->Successors), (std::vector<TPoint>{h, b, e, j, j}));
    EXPECT_EQ(Positions(graph[8]->Successors), (std::vector<TPoint>{j, b, e, h, h}));
    EXPECT_EQ(Positions(graph[1]->Successors), (std::vector<TPoint>{{100, -100}}));
}

// The tracer turns as far left as it can; a reversal counts as the sharpest
// left turn except on the node's own successor; the later of equal turns wins.
TEST_F(IsolationTest, TracerTurnsFurthestLeft)
{
    // Arriving at (0, 0) from the left, heading +x.
    TOutlineGraph g;
    for (TPoint p : {TPoint{-100, 0}, TPoint{0, 0}, TPoint{100, 0}, TPoint{0, 100}, TPoint{0, -100},
                     TPoint{-100, 0}, TPoint{100, 0}})
        g.push_back(NewOutlineNode(p));
    TOutlineNode *back = g[0].get(), *straight = g[2].get(), *up = g[3].get(), *down = g[4].get(),
                 *back2 = g[5].get(), *straight2 = g[6].get();
    TOutlineNode& here = *g[1];
    here.Predecessor = back;
    struct Case {
        std::vector<TOutlineNode*> successors;
        TOutlineNode* taken;
    };
    const std::vector<Case> cases = {
        {{straight, down}, straight},
        {{straight, up}, up},
        {{down, straight, up}, up},
        {{straight, up, back2}, back2},
        {{back, straight}, straight},
        {{straight, straight2}, straight2},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        here.Successors = cases[i].successors;
        EXPECT_EQ(NextContourNode(&here), cases[i].taken);
    }
}

// The rectangle tests of paths: a path without width or height still has an
// area; rectangles meet when they touch, not when 1 apart.
TEST_F(IsolationTest, PathRectangles)
{
    TOutlineGraph nodes;
    auto path = [&](std::vector<TPoint> points) {
        TTracedContour c;
        for (TPoint p : points) {
            nodes.push_back(NewOutlineNode(p));
            c.push_back(nodes.back().get());
        }
        return c;
    };
    const TTracedContour square = path({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const TTracedContour vertical = path({{50, 10}, {50, 90}});
    const TTracedContour point = path({{30, 40}});
    EXPECT_EQ(ContourRect(square), (TIntRect{0, 0, 100, 100}));
    EXPECT_EQ(ContourRect(vertical), (TIntRect{49, 10, 51, 90}));
    EXPECT_EQ(ContourRect(point), (TIntRect{29, 39, 31, 41}));

    struct Case {
        std::string name;
        TTracedContour other;
        bool overlap, inside;
    } cases[] = {
        {"line inside", vertical, true, true},
        {"point inside", point, true, true},
        {"touching the right edge", path({{100, 50}, {200, 60}}), true, false},
        {"one unit apart", path({{101, 50}, {200, 60}}), false, false},
        {"around the square", path({{-10, -10}, {110, -10}, {110, 110}}), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContourRectsOverlap(square, c.other), c.overlap) << c.name;
        EXPECT_EQ(ContourRectsOverlap(c.other, square), c.overlap) << c.name;
        EXPECT_EQ(ContourRectInside(square, c.other), c.inside) << c.name;
    }
    EXPECT_TRUE(ContourRectInside(path({{-10, -10}, {110, -10}, {110, 110}}), square));
}

// Point test on paths of any length, far beyond 10001 nodes.
TEST_F(IsolationTest, PointInContourOfManyNodes)
{
    TOutlineGraph nodes;
    TTracedContour circle;
    const int count = 30000;
    for (int i = 0; i < count; ++i) {
        const double a = -2 * std::numbers::pi * i / count;
        nodes.push_back(NewOutlineNode({static_cast<std::int32_t>(std::lround(1e6 * std::cos(a))),
                                        static_cast<std::int32_t>(std::lround(1e6 * std::sin(a)))}));
        circle.push_back(nodes.back().get());
    }
    struct Case {
        TPoint p;
        bool inside;
    };
    for (const Case c : {Case{{0, 0}, true}, Case{{999000, 0}, true}, Case{{0, -999000}, true},
                         Case{{1001000, 0}, false}, Case{{-800000, 800000}, false}, Case{{700000, -700000}, true}}) {
        SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
        EXPECT_EQ(PointInContour(circle, c.p), c.inside);
    }

    // Enclosure tests work on such a path: a path inside it with the same
    // (copper-free) state goes, the big one stays.
    TTracedContour square;
    for (TPoint p : {TPoint{-1000, 1000}, TPoint{1000, 1000}, TPoint{1000, -1000}, TPoint{-1000, -1000}}) {
        nodes.push_back(NewOutlineNode(p));
        square.push_back(nodes.back().get());
    }
    IsolationContours = {circle, square};
    DropInnerContours(elements);
    ASSERT_EQ(IsolationContours.size(), 1u);
    EXPECT_EQ(IsolationContours[0].size(), static_cast<std::size_t>(count));
}

// A path in which no test square fits has state -1: it is dropped and never
// taken as enclosed; a lone path is never classified and stays.
TEST_F(IsolationTest, PathWithoutTestPoint)
{
    TOutlineGraph nodes;
    auto path = [&](std::vector<TPoint> points) {
        TTracedContour c;
        for (TPoint p : points) {
            nodes.push_back(NewOutlineNode(p));
            c.push_back(nodes.back().get());
        }
        return c;
    };
    const TTracedContour big = path({{-10000, 10000}, {10000, 10000}, {10000, -10000}, {-10000, -10000}});
    const TTracedContour sliver = path({{0, 0}, {3000, 0}, {3000, 40}});
    const TTracedContour point = path({{500, 500}});

    TPoint p{7, 7};
    IsolationContours = {sliver};
    EXPECT_EQ(ContourInCopper(elements, 0, p), -1);
    EXPECT_EQ(p, (TPoint{7, 7}));
    DropInnerContours(elements);
    EXPECT_EQ(IsolationContours.size(), 1u);

    IsolationContours = {big, sliver, point};
    DropInnerContours(elements);
    ASSERT_EQ(IsolationContours.size(), 1u);
    EXPECT_EQ(IsolationContours[0], big);
}

}  // namespace
