// The maze router: its grid, the routes it finds around other copper, what
// it refuses, and that a given-up route leaves the board and the undo list
// alone.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/outline.h"
#include "model/textformat.h"
#include "model/undo.h"
#include "design/autorouter.h"

namespace {

// Fixture that gives each test a fresh document holding one 1600000 x 1000000 board with C1
// active; the static helpers add objects straight to the global ObjectList, so tests that loop
// over cases call ResetDocumentState and AddBoard again themselves.
class AutorouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Common state is reset before document state here and after it in TearDown, so no
        // objects, undo entries or settings from an earlier test reach this one.
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Board 1", 1600000, 1000000);
        // The board size globals are given the same numbers that were passed to AddBoard.
        BoardWidth = 1600000;
        BoardHeight = 1000000;
        ActiveLayer = LayerC1;
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }

    // SMD pad of 16000 x 16000 centred on (x, y); copying DefaultClearance makes the router keep
    // the document's default distance from it.
    static TObjekt* smd(double x, double y, std::uint8_t layer = LayerC1)
    {
        TObjekt* p = ObjectList->Add();
        p->InitSmdPad(FloatPoint(x, y), 16000, 16000, layer);
        p->Clearance = DefaultClearance;
        return p;
    }
    // Through-hole pad built with the sizes 8000 and 4000 and a square form unless another is
    // given; tests change Size or Via afterwards where a case needs it.
    static TObjekt* pad(double x, double y, std::uint8_t layer, std::uint8_t form = FormSquare)
    {
        TObjekt* p = ObjectList->Add();
        p->InitPad(FloatPoint(x, y), layer, 8000, 4000, form);
        p->Clearance = DefaultClearance;
        return p;
    }
    // The track always lies on C1, whatever the active layer is; its points are assigned after
    // InitTrack, in the order given, so a closed ring must repeat its first point.
    static TObjekt* track(std::vector<TFloatPoint> points, std::int32_t width = 3000)
    {
        TObjekt* t = ObjectList->Add();
        t->InitTrack(width, LayerC1);
        t->Clearance = DefaultClearance;
        t->Points = std::move(points);
        return t;
    }
    // Links both pads to each other; the tests later check each direction on its own.
    static void connect(TObjekt* a, TObjekt* b)
    {
        a->Connections.push_back(b);
        b->Connections.push_back(a);
    }
    // The pads as the tool hands them over: connected and highlighted.
    static AutorouteResult route(TObjekt* a, TObjekt* b, AutorouteSettings s = {}, AutorouteCalls calls = {})
    {
        // The requested layer in s is overwritten with C1, which is why the layer test calls
        // RouteConnection directly to route on C2.
        connect(a, b);
        a->Selected = b->Selected = 1;
        s.Layer = LayerC1;
        return RouteConnection(*a, *b, s, calls);
    }
    static bool connected(const TObjekt* a, const TObjekt* b)
    {
        // Looks only in a's list, so one call checks one direction of the link.
        return std::find(a->Connections.begin(), a->Connections.end(), b) != a->Connections.end();
    }
    static int selectedCount()
    {
        // Adds the Selected flags of all objects; the tests expect 0 after every route, routed or
        // refused, so the router must clear both highlights.
        int n = 0;
        for (TObjekt* e : *ObjectList)
            n += e->Selected;
        return n;
    }
    // The smallest distance from the track's centre line to the element's
    // copper, in millimetres (0 when the line enters it).
    static double clearanceMm(const TObjekt& routed, const TObjekt& other)
    {
        // Contour points are divided by FixedOne and track points by 10000, bringing both to the
        // millimetre scale that the distances are measured in.
        const auto outline = other.GetOutline(1.0);
        // An element whose outline has no contour leaves this maximum as the result.
        double best = std::numeric_limits<double>::max();
        auto mm = [](TFloatPoint p) { return std::pair<double, double>{p.X / 10000.0, p.Y / 10000.0}; };
        // Projects p onto ab, clamping t to [0, 1] so the nearest point stays on the segment; a
        // zero-length segment gives t = 0, the distance to a. Example: p = (1, 1), a = (0, 0), b =
        // (2, 0) gives t = 0.5 and distance 1.
        auto pointSegment = [](std::pair<double, double> p, std::pair<double, double> a, std::pair<double, double> b) {
            const double dx = b.first - a.first, dy = b.second - a.second;
            const double len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            return std::hypot(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
        };
        // Walks consecutive point pairs, so a track with fewer than two points leaves the loop at
        // once.
        for (std::size_t i = 0; i + 1 < routed.Points.size(); ++i) {
            const auto a = mm(routed.Points[i]), b = mm(routed.Points[i + 1]);
            for (const TFixedContour& contour : outline->Contours())
                for (std::size_t k = 0; k < contour.size(); ++k) {
                    // The modulo joins the last vertex back to the first, closing the contour.
                    const TFixedPoint f1 = contour[k], f2 = contour[(k + 1) % contour.size()];
                    const std::pair<double, double> p{f1.X / FixedOne, f1.Y / FixedOne}, q{f2.X / FixedOne, f2.Y / FixedOne};
                    TFloatPoint hit;
                    // A crossing of the centre line with any outline edge counts as touching the
                    // copper.
                    if (SegmentIntersection(FloatPoint(a.first, a.second), FloatPoint(b.first, b.second),
                                            FloatPoint(p.first, p.second), FloatPoint(q.first, q.second), hit))
                        return 0.0;
                    // Without a crossing, the least of the four endpoint-to-segment distances
                    // equals the distance between the two segments.
                    best = std::min({best, pointSegment(p, a, b), pointSegment(q, a, b), pointSegment(a, p, q),
                                     pointSegment(b, p, q)});
                }
            // A segment start inside the outline means the line lies in the copper even when it
            // crosses no edge.
            if (outline->ContainsPoint({BoardToFixed(routed.Points[i].X, 1), BoardToFixed(routed.Points[i].Y, 1)}))
                return 0.0;
        }
        return best;
    }
};

// Raw grid is width + 2 x distance = 8000; when following the editor grid it is halved or doubled
// until it lies in [4000, 8000], both ends included, as the 1000 to 4000 and 8000 cases show.
TEST(AutorouterGrid, FollowsTheEditorGridOrNot)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::int32_t width, distance;
        bool orientate;
        double editor, expected;
    } cases[] = {
        {4000, 2000, false, 12700, 8000},  // raw: w + 2c
        {4000, 2000, true, 12700, 6350},   // 1.27 mm halved once
        {4000, 2000, true, 1000, 4000},    // 0.1 mm doubled twice
        {4000, 2000, true, 8000, 8000},    // already in range
        {4000, 2000, true, 0, 8000},       // unusable editor grids are not followed
        {4000, 2000, true, -2540, 8000},
        {4000, 2000, true, nan, 8000},
        {4000, 2000, true, inf, 8000},
    };
    // The editor grid is printed with each failure so the failing row can be told apart.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RouterGrid(c.width, c.distance, c.orientate, c.editor), c.expected) << c.editor;
    // Extreme but usable grids still end inside [raw / 2, raw].
    for (double editor : {1e-300, 1e300}) {
        const double g = RouterGrid(4000, 2000, true, editor);
        EXPECT_GE(g, 4000.0);
        EXPECT_LE(g, 8000.0);
    }
    EXPECT_FALSE(UsableRouterGrid(0));
    EXPECT_FALSE(UsableRouterGrid(-1));
    EXPECT_FALSE(UsableRouterGrid(nan));
    EXPECT_TRUE(UsableRouterGrid(6350));
}

TEST(AutorouterGrid, LabelAndOffset)
{
    struct Case {
        double grid;
        bool mil;
        const char* text;
    } cases[] = {
        {8000, false, "0.8 mm"},     {6350, false, "0.635 mm"}, {8000, true, "31.5 mil"},
        {6350, true, "25 mil"},      {1000, true, "3.937 mil"}, {12345.678, false, "1.23457 mm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouterGridLabel(c.grid, c.mil), c.text);
    EXPECT_EQ(RouterGridLabel(0.25 * 254, true), "0.25 mil");

    // The offset is each coordinate minus its nearest grid multiple: 10000 / 6350 = 1.575 rounds
    // to 2, giving -2700; -1000000 / 6350 = -157.48 rounds to -157, giving -3050. A zero grid
    // yields no offset.
    EXPECT_EQ(RouterGridOffset({0, 0}, 6350), (TPoint{0, 0}));
    EXPECT_EQ(RouterGridOffset({10000, -1000000}, 6350), (TPoint{10000 - 2 * 6350, -1000000 + 157 * 6350}));
    EXPECT_EQ(RouterGridOffset({10000, 5}, 0), (TPoint{0, 0}));
}

// Both centres are multiples of 8000 (25 and 62 cells), so the route needs no jog and the default
// width 4000 appears on the track.
TEST_F(AutorouterTest, StraightRouteIsOneSegmentAndOneUndoStep)
{
    TObjekt* a = smd(200000, -496000);  // both on the 0.8 mm grid
    TObjekt* b = smd(400000, -496000);
    const std::size_t undoBefore = UndoList->size();
    const AutorouteResult r = route(a, b);
    ASSERT_EQ(r.Outcome, AutorouteOutcome::Routed);
    ASSERT_NE(r.Track, nullptr);
    EXPECT_EQ(r.Track->Points.size(), 2u);
    EXPECT_EQ(r.Track->Width, 4000);
    EXPECT_EQ(r.Track->Layer, LayerC1);
    EXPECT_TRUE(r.Track->Autorouted);
    // The track records a as its first pad and b as its second, while the direct a–b link is
    // removed from both sides.
    EXPECT_EQ(r.Track->LiveRoutePad(*ObjectList, 1), a);
    EXPECT_EQ(r.Track->LiveRoutePad(*ObjectList, 2), b);
    EXPECT_FALSE(connected(a, b));
    EXPECT_FALSE(connected(b, a));
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_EQ(UndoList->size(), undoBefore + 1);

    // Undoing the single step leaves only the two pads, looked up by index because undo restores
    // copies, and brings their link back both ways.
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    ASSERT_EQ(ObjectList->Count(), 2);
    EXPECT_TRUE(connected((*ObjectList)[0], (*ObjectList)[1]));
    EXPECT_TRUE(connected((*ObjectList)[1], (*ObjectList)[0]));
}

// Centres 300 units off the grid force a short piece from each centre to the nearest grid point,
// hence four points; the track's point order runs from b to a.
TEST_F(AutorouterTest, PadsOffTheGridKeepTheirCentresAtTheEnds)
{
    TObjekt* a = smd(200300, -500000);
    TObjekt* b = smd(400300, -500000);
    const AutorouteResult r = route(a, b);
    ASSERT_EQ(r.Outcome, AutorouteOutcome::Routed);
    const auto& p = r.Track->Points;
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(SamePoint(RoundPoint(p.front()), TPoint{400300, -500000}));
    EXPECT_TRUE(SamePoint(RoundPoint(p.back()), TPoint{200300, -500000}));
}

TEST_F(AutorouterTest, OtherNetsBlockAndTheOwnNetDoesNot)
{
    // What lies half way between the pads decides whether the route stays
    // straight.
    struct Case {
        const char* what;
        bool detour;
    } cases[] = {
        {"nothing", false},
        {"same-net pad on the layer", false},
        {"other-net pad on the layer", true},
        {"other-net hole on the other side", true},
        {"same-net via", false},
        {"cut-out", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty document so one case's middle object cannot affect the
        // next.
        ResetDocumentState();
        AddBoard("Board 1", 1600000, 1000000);
        ActiveLayer = LayerC1;
        TObjekt* a = smd(200000, -496000);
        TObjekt* b = smd(400000, -496000);
        const std::string what = c.what;
        TObjekt* middle = nullptr;
        if (what == "same-net pad on the layer" || what == "other-net pad on the layer") {
            middle = smd(300000, -496000);
            // A track from a to the middle pad puts that pad on a's net, so it must not block.
            if (what.starts_with("same"))
                track({FloatPoint(200000, -496000), FloatPoint(300000, -496000)});
        } else if (what == "other-net hole on the other side") {
            middle = pad(300000, -496000, LayerC2, FormRound);
            // Changing Size.Y sets the hole size that the existing drill-square check below relies
            // on.
            middle->Size.Y = 6000;
        } else if (what == "same-net via") {
            middle = pad(300000, -496000, LayerC1, FormRound);
            middle->Via = 1;
            track({FloatPoint(200000, -496000), FloatPoint(300000, -496000)});
        } else if (what == "cut-out") {
            // A cut-out zone across the straight line must not force a detour.
            TObjekt* z = ObjectList->Add();
            z->InitZone(1000, LayerC1);
            z->Cutout = 1;
            z->Points = {FloatPoint(280000, -476000), FloatPoint(320000, -476000), FloatPoint(320000, -516000),
                         FloatPoint(280000, -516000)};
        }
        const AutorouteResult r = route(a, b);
        ASSERT_EQ(r.Outcome, AutorouteOutcome::Routed);
        // A detour shows as any point beyond the two ends of a straight segment.
        EXPECT_EQ(r.Track->Points.size() > 2, c.detour);
        // Only pad obstacles get the point check; the other detour cases only assert that the
        // route bent.
        if (c.detour && middle && middle->Kind == KindPad) {
            // The drill square of 0.6 mm half side is kept clear by w/2 + c.
            for (const TFloatPoint& p : r.Track->Points)
                EXPECT_FALSE(std::fabs(p.X - 300000) < 6000 + 4000 && std::fabs(p.Y + 496000) < 6000 + 4000);
        }
    }
}

// Each refusal must leave objects, undo and redo lists, the modified flag and the pads' link
// exactly as before. The first case: 1400000 units at a 1000 grid is 1400 cells, over the 800
// limit.
TEST_F(AutorouterTest, RefusedRoutesChangeNothing)
{
    struct Case {
        const char* what;
        double grid;
        double bx;
        bool enclose;
        bool escape;
        AutorouteOutcome outcome;
    } cases[] = {
        {"pads more than 800 cells apart", 1000, 1500000, false, false, AutorouteOutcome::GridTooFine},
        {"zero grid", 0, 400000, false, false, AutorouteOutcome::BadGrid},
        {"negative grid", -8000, 400000, false, false, AutorouteOutcome::BadGrid},
        {"grid not a number", std::numeric_limits<double>::quiet_NaN(), 400000, false, false, AutorouteOutcome::BadGrid},
        {"target walled in", 8000, 400000, true, false, AutorouteOutcome::NotFound},
        {"escape held", 8000, 400000, false, true, AutorouteOutcome::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDocumentState();
        AddBoard("Board 1", 1600000, 1000000);
        ActiveLayer = LayerC1;
        smd(100000, -496000);
        smd(c.bx, -496000);
        if (c.enclose) {
            // A closed ring of another net's track around b.
            track({FloatPoint(c.bx - 50000, -450000), FloatPoint(c.bx + 50000, -450000), FloatPoint(c.bx + 50000, -550000),
                   FloatPoint(c.bx - 50000, -550000), FloatPoint(c.bx - 50000, -450000)});
        }
        // A redo entry that a given-up route must not throw away.
        PushUndo();
        ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
        TObjekt* a = (*ObjectList)[0];  // the undo step brought copies
        TObjekt* b = (*ObjectList)[1];
        const std::size_t undo = UndoList->size(), redo = RedoList->size();
        const int count = ObjectList->Count();
        // Cleared so that any edit made by the router would show.
        DocumentModified = 0;

        AutorouteSettings s;
        s.Grid = c.grid;
        int polls = 0;
        AutorouteCalls calls;
        if (c.escape)
            calls.EscapeHeld = [&] { return ++polls > 3; };
        const AutorouteResult r = route(a, b, s, calls);
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(r.Track, nullptr);
        EXPECT_EQ(r.Cancelled, c.escape);
        EXPECT_EQ(ObjectList->Count(), count);
        EXPECT_EQ(UndoList->size(), undo);
        EXPECT_EQ(RedoList->size(), redo);
        EXPECT_FALSE(DocumentModified);
        EXPECT_TRUE(connected(a, b));
        EXPECT_EQ(selectedCount(), 0);
    }
}

// Cases pair a through pad, plated or not, with an SMD pad on C2, C1 or the silkscreen; a refusal
// must leave the serialised board text unchanged.
TEST_F(AutorouterTest, RoutesOnlyBetweenPadsThatLieOnTheLayer)
{
    // Routing on C2; the pads' layers and plating decide whether a track
    // there reaches both.
    struct Case {
        const char* what;
        std::uint8_t padLayer;
        bool plated;
        std::uint8_t smdLayer;
        bool routed;
    } cases[] = {
        {"pad and SMD pad on C2", LayerC2, false, LayerC2, true},
        {"SMD pad on the other side", LayerC2, false, LayerC1, false},
        {"pad on the other side", LayerC1, false, LayerC2, false},
        {"plated pad of the other side", LayerC1, true, LayerC2, true},
        {"both on the other side", LayerC1, true, LayerC1, false},
        {"SMD pad on the silkscreen", LayerC2, true, LayerS2, false},
    };
    // Serialises every element so that any change to any field shows in a plain string compare.
    auto board = [] {
        std::string text;
        for (TObjekt* e : *ObjectList)
            text += ElementToText(*e) + "\n";
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDocumentState();
        AddBoard("Board 1", 1600000, 1000000);
        ActiveLayer = LayerC2;
        TObjekt* a = pad(200000, -496000, c.padLayer);
        a->Via = c.plated;
        TObjekt* b = smd(400000, -496000, c.smdLayer);
        const std::string before = board();
        const std::size_t undo = UndoList->size();
        DocumentModified = 0;

        // Connects and selects by hand, as route() would, because route() forces C1 and this test
        // needs C2.
        connect(a, b);
        a->Selected = b->Selected = 1;
        AutorouteSettings s;
        s.Layer = LayerC2;
        const AutorouteResult r = RouteConnection(*a, *b, s);
        EXPECT_EQ(selectedCount(), 0);
        if (c.routed) {
            ASSERT_EQ(r.Outcome, AutorouteOutcome::Routed);
            EXPECT_EQ(r.Track->Layer, LayerC2);
            EXPECT_EQ(r.Track->Points.size(), 2u);
            EXPECT_FALSE(connected(a, b));
            EXPECT_EQ(UndoList->size(), undo + 1);
            continue;
        }
        EXPECT_EQ(r.Outcome, AutorouteOutcome::NotOnLayer);
        EXPECT_EQ(r.Track, nullptr);
        EXPECT_EQ(board(), before);
        EXPECT_TRUE(connected(a, b));
        EXPECT_TRUE(connected(b, a));
        EXPECT_EQ(UndoList->size(), undo);
        EXPECT_FALSE(DocumentModified);
    }
    // What the status line says about it.
    const char* texts[] = {"Pad nicht auf der aktiven Lage", "Pad not on the active layer",
                           "Pastille hors de la couche active"};
    // LanguageState 0, 1 and 2 select the German, English and French texts in that order.
    for (int language : {0, 1, 2}) {
        LanguageState = std::uint8_t(language);
        EXPECT_EQ(AutorouteStatusText(AutorouteOutcome::NotOnLayer), texts[language]);
    }
}

// The 6000-wide wall at x = 300000 spans y from -350000 to -650000, so the path must pass one of
// its ends, outside the first search boxes.
TEST_F(AutorouterTest, SearchBoxGrowsUntilTheWayAroundIsFound)
{
    // A wall between the pads, longer than the first boxes are high.
    TObjekt* a = smd(200000, -500000);
    TObjekt* b = smd(400000, -500000);
    track({FloatPoint(300000, -350000), FloatPoint(300000, -650000)}, 6000);
    std::vector<int> percents;
    AutorouteCalls calls;
    int shown = 0, hidden = 0;
    // Every shown box must be hidden again, and the progress percentages must never fall and end
    // at most 100.
    calls.ShowSearchBox = [&](const TIntRect&, int p) {
        ++shown;
        percents.push_back(p);
    };
    calls.HideSearchBox = [&](const TIntRect&) { ++hidden; };
    const AutorouteResult r = route(a, b, {}, calls);
    ASSERT_EQ(r.Outcome, AutorouteOutcome::Routed);
    EXPECT_GT(shown, 1);
    EXPECT_EQ(shown, hidden);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LE(percents.back(), 100);
    bool passesTheWallEnd = false;
    for (const TFloatPoint& p : r.Track->Points)
        passesTheWallEnd = passesTheWallEnd || p.Y > -350000 || p.Y < -650000;
    EXPECT_TRUE(passesTheWallEnd);
}

// The lower-left corners of both 10000-wide zones, (285000, -385000) and (315000, -415000), lie
// exactly on the straight line x + y = -100000 between the pads.
TEST_F(AutorouterTest, DiagonalStepsPastCornersKeepTheDistance)
{
    // Two blocks whose corners nearly meet on the straight diagonal.
    TObjekt* a = smd(200000, -300000);
    TObjekt* b = smd(400000, -500000);
    for (auto [x, y] : {std::pair{290000.0, -380000.0}, {320000.0, -410000.0}}) {
        TObjekt* z = ObjectList->Add();
        z->InitZone(1000, LayerC1);
        z->Points = {FloatPoint(x - 5000, y + 5000), FloatPoint(x + 5000, y + 5000), FloatPoint(x + 5000, y - 5000),
                     FloatPoint(x - 5000, y - 5000)};
    }
    const AutorouteResult r = route(a, b);
    ASSERT_EQ(r.Outcome, AutorouteOutcome::Routed);
    // Indices 2 and 3 are the two zones; 0.39 mm is half the default 0.4 mm width plus 0.2 mm
    // distance, less 0.01 of slack.
    for (int i = 2; i < 4; ++i)
        EXPECT_GE(clearanceMm(*r.Track, *(*ObjectList)[i]), 0.4 / 2 + 0.2 - 0.01);
}

// Four seeds give repeatable boards; 16 pad spots are drawn first and the 60 obstacle tries skip
// any point within 60000 x 40000 of a spot, cycling through track, SMD pad and pad.
TEST_F(AutorouterTest, RandomBoardsKeepTheClearance)
{
    const std::int32_t w = 3000, c = 2000;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        ResetDocumentState();
        AddBoard("Board 1", 1600000, 1000000);
        ActiveLayer = LayerC1;
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> ux(100000, 700000), uy(-700000, -100000);
        // The pads to join first; obstacles keep off them (a pad lying on
        // other copper would join that copper's net).
        std::vector<TFloatPoint> spots;
        for (int k = 0; k < 16; ++k)
            spots.push_back(FloatPoint(ux(rng), uy(rng)));
        auto nearSpot = [&](double x, double y) {
            for (const TFloatPoint& p : spots)
                if (std::fabs(p.X - x) < 60000 && std::fabs(p.Y - y) < 40000)
                    return true;
            return false;
        };
        for (int i = 0; i < 60; ++i) {
            const double x = ux(rng), y = uy(rng);
            if (nearSpot(x, y))
                continue;
            switch (i % 3) {
            case 0: track({FloatPoint(x, y), FloatPoint(x + 40000, y - 20000)}); break;
            case 1: smd(x, y); break;
            default: pad(x, y, LayerC1); break;
            }
        }
        std::vector<TObjekt*> pads;
        for (const TFloatPoint& p : spots)
            pads.push_back(smd(p.X, p.Y));
        std::vector<TObjekt*> routed;
        for (int k = 0; k < 8; ++k) {
            TObjekt* a = pads[std::size_t(2 * k)];
            TObjekt* b = pads[std::size_t(2 * k + 1)];
            AutorouteSettings s;
            s.Width = w;
            s.Distance = c;
            // Raw grid 3000 + 2 x 2000 = 7000; the 12700 editor grid halves once to 6350, inside
            // [3500, 7000].
            s.Grid = RouterGrid(w, c, true, 12700);
            const AutorouteResult r = route(a, b, s);
            if (r.Outcome == AutorouteOutcome::Routed)
                routed.push_back(r.Track);
        }
        EXPECT_FALSE(routed.empty());
        // Each routed track is checked against all other objects, earlier routed tracks included,
        // but not against its own two pads; the bound is (1500 + 2000) / 10000 x 0.96 = 0.336 mm.
        for (TObjekt* t : routed)
            for (TObjekt* e : *ObjectList) {
                if (e == t || e == t->RoutePad1() || e == t->RoutePad2())
                    continue;
                // Round ends of the outlines are polygons inside the true circle:
                // a few percent of slack.
                EXPECT_GE(clearanceMm(*t, *e), (w / 2.0 + c) / 10000.0 * 0.96);
            }
    }
}

// With nothing selected no pair is found; once b and c are selected, b comes first and its
// selected partner c is returned, while the a–b link is passed over because a is unselected.
TEST_F(AutorouterTest, PairIsTheFirstSelectedPadWithASelectedPartner)
{
    TObjekt* a = smd(100000, -100000);
    TObjekt* b = smd(200000, -100000);
    TObjekt* c = smd(300000, -100000);
    connect(a, b);
    connect(b, c);
    TObjekt *x = nullptr, *y = nullptr;
    EXPECT_FALSE(FindRoutePair(*ObjectList, x, y));
    b->Selected = c->Selected = 1;
    ASSERT_TRUE(FindRoutePair(*ObjectList, x, y));
    EXPECT_EQ(x, b);
    EXPECT_EQ(y, c);
}

}  // namespace
