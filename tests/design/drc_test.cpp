// Design-rule check: each rule against small boards at and beside its
// limit, the clearance check's net and duplicate handling, the marker
// rectangles, cancelling, and that a run leaves no scratch state behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_boards.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/connectedcopper.h"
#include "model/element.h"
#include "design/drc.h"

namespace {

TDrcRules noRules()
{
    // Every rule switch starts off, so each case enables only what it tests. TDrcRules{} elsewhere
    // runs with the default switches.
    TDrcRules r;
    r.Copper = r.DrillDistance = r.DrillMin = r.DrillMax = r.TrackMin = r.RingMin = r.SilkMin = false;
    r.SilkOnPad = r.HoleOnSmd = r.PadWithoutMask = r.MaskOnNonPad = false;
    return r;
}

class DrcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        // Language 1 makes the finding texts compare against the English strings.
        LanguageState = 1;
        AddBoard("Board 1", 1600000, 1000000);
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }

    // Board y runs negative downwards, so the region's top is -BoardHeight and its bottom 0.
    static TIntRect wholeBoard() { return {0, -BoardHeight, BoardWidth, 0}; }

    // The solder mask is set so that the PadWithoutMask rule stays silent unless a case clears it.
    static TObjekt* pad(float x, float y, double outer = 8000, double drill = 4000, std::uint8_t layer = LayerC1)
    {
        TObjekt* p = ObjectList->Add();
        p->InitPad({x, y}, layer, outer, drill, FormRound);
        p->SolderMask = 1;
        return p;
    }
    static TObjekt* track(std::vector<TFloatPoint> pts, std::int32_t width = 3000, std::uint8_t layer = LayerC1,
                          std::int32_t clearance = 0)
    {
        TObjekt* t = ObjectList->Add();
        t->InitTrack(width, layer);
        t->Points = std::move(pts);
        t->Clearance = clearance;
        return t;
    }
    static TObjekt* smd(float x, float y)
    {
        TObjekt* s = ObjectList->Add();
        s->InitSmdPad({x, y}, 20000, 10000, LayerC1);
        s->SolderMask = 1;
        return s;
    }
    static TObjekt* circle(float x, float y, std::int32_t outer, std::int32_t inner, std::uint8_t layer, bool filled)
    {
        TObjekt* c = ObjectList->Add();
        c->InitCircle({x, y}, outer, inner, layer);
        c->Filled() = filled ? 1 : 0;
        return c;
    }
    // A label is a text element whose drawn strokes are its own child tracks. The check judges it
    // by the stroke width, and only while the label is visible.
    static TObjekt* label(std::uint8_t layer, bool visible, std::int32_t strokeWidth)
    {
        TObjekt* e = ObjectList->Add();
        e->InitText({50000, -50000}, "R1", 0, 20000, 1, 1, layer, 0, 0);
        e->LabelBits() = 1;
        e->LabelVisible() = visible ? 1 : 0;
        TObjekt* s = e->Strokes.Add();
        s->InitTrack(strokeWidth, layer);
        s->Points = {{50000, -50000}, {50000, -40000}};
        return e;
    }

    static std::vector<std::string> texts(const std::vector<TDrcError>& errors)
    {
        std::vector<std::string> out;
        for (const TDrcError& e : errors)
            out.push_back(e.Text);
        return out;
    }
    // Runs over the whole board. Cancelled, when set, is polled during the run, and TakeErrors
    // hands back the findings in the order they were found.
    static std::vector<TDrcError> run(const TDrcRules& rules, std::function<bool()> cancelled = {})
    {
        TDrcRun r(*ObjectList, rules, wholeBoard());
        r.Cancelled = std::move(cancelled);
        r.Run();
        return r.TakeErrors();
    }
};

// build adds the elements, enable switches on the rules, and expected lists the finding texts in
// order.
struct RuleCase {
    const char* name;
    std::function<void()> build;
    std::function<void(TDrcRules&)> enable;
    std::vector<std::string> expected;
};

TEST_F(DrcTest, RulesFindExactlyTheirViolations)
{
    // Pad centres 13000 apart pass and 12900 apart fail, so the drill-gap limit lies in between.
    // Track width 2000 passes and 1999 fails, and the pair gives one finding. A pad with drill 0
    // is skipped by both the drill-size rule and the ring rule.
    const std::vector<RuleCase> cases = {
        {"drill gap at the limit", [] { pad(100000, -100000); pad(113000, -100000); },
         [](TDrcRules& r) { r.DrillDistance = true; }, {}},
        {"drill gap below the limit", [] { pad(100000, -100000); pad(112900, -100000); },
         [](TDrcRules& r) { r.DrillDistance = true; }, {"Drillings too close"}},
        {"drill too small", [] { pad(100000, -100000, 6000, 1450); },
         [](TDrcRules& r) { r.DrillMin = true; }, {"Drilling too small"}},
        {"drill too big", [] { pad(100000, -100000, 60000, 41000); },
         [](TDrcRules& r) { r.DrillMax = true; }, {"Drilling too big"}},
        {"annular ring too thin", [] { pad(100000, -100000, 5500, 4000); },
         [](TDrcRules& r) { r.RingMin = true; }, {"Annular ring too thin"}},
        {"pad without drill", [] { pad(100000, -100000, 8000, 0); },
         [](TDrcRules& r) { r.DrillMin = r.RingMin = true; }, {}},
        {"thin and wide copper track", [] { track({{0, -9000}, {9000, -9000}}, 1999); track({{0, -30000}, {9000, -30000}}, 2000); },
         [](TDrcRules& r) { r.TrackMin = true; }, {"Track too thin"}},
        {"filled copper circle has no width",
         [] { circle(100000, -100000, 5000, 4900, LayerC1, true); },
         [](TDrcRules& r) { r.TrackMin = true; }, {}},
        {"filled silkscreen circle has a width",
         [] { circle(100000, -100000, 5000, 4900, LayerS1, true); },
         [](TDrcRules& r) { r.SilkMin = true; }, {"Silkscreen too thin"}},
        {"hidden label is no silkscreen", [] { label(LayerS1, false, 500); },
         [](TDrcRules& r) { r.SilkMin = r.SilkOnPad = true; }, {}},
        {"visible label is silkscreen", [] { label(LayerS1, true, 500); },
         [](TDrcRules& r) { r.SilkMin = true; }, {"Silkscreen too thin"}},
        {"silkscreen circle over a pad", [] { smd(100000, -100000); circle(100000, -100000, 8000, 6000, LayerS1, false); },
         [](TDrcRules& r) { r.SilkOnPad = true; }, {"Silkscreen on pad"}},
        {"silkscreen circle on the other side", [] { smd(100000, -100000); circle(100000, -100000, 8000, 6000, LayerS2, false); },
         [](TDrcRules& r) { r.SilkOnPad = true; }, {}},
        {"silkscreen track far longer than the others across a pad", [] {
             // The four small silkscreen circles make the long track stand out against the other
             // silkscreen elements, as the case name says.
             for (int k = 0; k < 4; ++k)
                 circle(600000 + k * 20000, -600000, 5000, 4000, LayerS1, false);
             smd(100000, -100000);
             track({{0, -100000}, {1500000, -100000}}, 2000, LayerS1);
         },
         [](TDrcRules& r) { r.SilkOnPad = true; }, {"Silkscreen on pad"}},
        {"silkscreen track far longer than the others around a pad", [] {
             for (int k = 0; k < 4; ++k)
                 circle(600000 + k * 20000, -600000, 5000, 4000, LayerS1, false);
             smd(100000, -100000);
             // This track's bounding box covers the pad, but none of its segments crosses it, so
             // no finding is expected.
             track({{0, -50000}, {1500000, -50000}, {1500000, -900000}}, 2000, LayerS1);
         },
         [](TDrcRules& r) { r.SilkOnPad = true; }, {}},
        {"drill in an SMD pad", [] { smd(100000, -100000); pad(105000, -100000); },
         [](TDrcRules& r) { r.HoleOnSmd = true; }, {"Drilling on SMD pad"}},
        {"drill beside an SMD pad", [] { smd(100000, -100000); pad(118000, -100000); },
         [](TDrcRules& r) { r.HoleOnSmd = true; }, {}},
        {"solder mask", [] {
             // A pad without mask and a track with mask give one finding each, in this order. The
             // second pad has its mask and gives none.
             pad(100000, -100000)->SolderMask = 0;
             track({{0, -9000}, {9000, -9000}})->SolderMask = 1;
             pad(200000, -100000);
         },
         [](TDrcRules& r) { r.PadWithoutMask = r.MaskOnNonPad = true; },
         {"Pad without soldermask", "Non-pad with soldermask"}},
        {"bare hole takes no part", [] {
             // A pad whose outer size equals its drill is a bare hole. It triggers no finding for
             // missing mask, for silkscreen around it or for the nearby track.
             TObjekt* hole = pad(100000, -100000, 4000, 4000);
             hole->SolderMask = 0;
             circle(100000, -100000, 6000, 5000, LayerS1, false);
             track({{100000, -104500}, {120000, -104500}});
         },
         [](TDrcRules& r) { r.PadWithoutMask = r.SilkOnPad = r.Copper = true; }, {}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the list gives each case a board of its own, and SCOPED_TRACE names the case
        // that fails.
        ObjectList->Clear();
        c.build();
        TDrcRules rules = noRules();
        c.enable(rules);
        EXPECT_EQ(texts(run(rules)), c.expected);
    }
}

TEST_F(DrcTest, FindingsCarryTheirLayerAndOutlines)
{
    // The first pad is on LayerC2 and the second on the default LayerC1, 12900 apart. The drill
    // finding carries the first pad's layer and draws no outline.
    pad(100000, -100000, 8000, 4000, LayerC2);
    pad(112900, -100000);
    // The track is too thin and has two segments, so it gives one finding with an outline per
    // segment.
    track({{0, -9000}, {9000, -9000}, {9000, -20000}}, 1000, LayerC2);
    TDrcRules rules = noRules();
    rules.DrillDistance = rules.TrackMin = true;
    const auto errors = run(rules);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].Kind, DrcDrillsClose);
    EXPECT_EQ(errors[0].Layer, LayerC2);  // the first pad's layer
    EXPECT_TRUE(errors[0].Outlines.empty());
    EXPECT_EQ(errors[1].Kind, DrcTrackThin);
    EXPECT_EQ(errors[1].Layer, LayerC2);
    EXPECT_EQ(errors[1].Outlines.size(), 2u);  // one per segment
}

TEST_F(DrcTest, MarkerRectangles)
{
    struct Case {
        TIntRect in;
        std::int32_t width, height;
    } cases[] = {
        {{0, 0, 0, 0}, 5000, 5000},          // a point grows to the minimum
        {{0, 0, 1, 3}, 4999, 4999},          // odd shortfalls end one short
        {{0, 0, 10000, 20}, 14000, 5000},    // wide enough stays as grown
        {{100, 50, 0, 0}, 5000, 5000},       // unnormalised input
    };
    for (const Case& c : cases) {
        const TIntRect r = DrcMarkerRect(c.in);
        EXPECT_EQ(r.Right - r.Left, c.width);
        EXPECT_EQ(r.Bottom - r.Top, c.height);
    }
}

TEST_F(DrcTest, FindingsOutsideTheRegionAreDropped)
{
    pad(100000, -100000, 6000, 1450);
    pad(500000, -500000, 6000, 1450);
    TDrcRules rules = noRules();
    rules.DrillMin = true;
    // Only the first pad lies inside the region, so the second pad's finding is dropped.
    TDrcRun r(*ObjectList, rules, {0, -200000, 200000, 0});
    EXPECT_EQ(r.Run().size(), 1u);
}

TEST_F(DrcTest, EmptyBoardHasNoFindings)
{
    EXPECT_TRUE(run(TDrcRules{}).empty());
}

struct ClearanceCase {
    const char* name;
    std::function<void()> build;
    std::vector<std::string> expected;
};

TEST_F(DrcTest, CopperClearance)
{
    const std::vector<ClearanceCase> cases = {
        {"same net, touching", [] {
             track({{100000, -100000}, {120000, -100000}});
             track({{120000, -100000}, {140000, -100000}});
             track({{140000, -100000}, {140000, -80000}});
         }, {}},
        {"other net at 0.14 mm, with clearances", [] {
             track({{100000, -100000}, {140000, -100000}}, 3000, LayerC1, DefaultClearance);
             track({{100000, -104400}, {140000, -104400}}, 3000, LayerC1, DefaultClearance);
         }, {"Distance"}},
        {"other net at 0.14 mm, clearances 0", [] {
             track({{100000, -100000}, {140000, -100000}});
             track({{100000, -104400}, {140000, -104400}});
         }, {"Distance"}},
        {"other net at 0.15 mm", [] {
             track({{100000, -100000}, {140000, -100000}});
             track({{100000, -104500}, {140000, -104500}});
         }, {}},
        {"other net on the other side", [] {
             track({{100000, -100000}, {140000, -100000}});
             track({{100000, -104400}, {140000, -104400}}, 3000, LayerC2);
         }, {}},
        {"one violation seen from two elements of a net", [] {
             track({{100000, -100000}, {140000, -100000}});
             track({{100000, -104400}, {140000, -104400}});
             track({{100000, -104400}, {140000, -104400}});
         }, {"Distance"}},
        {"element clearance below the limit near a ground plane", [] {
             // With a ground plane on the layer, an element's own clearance of 1000 is checked
             // against the limit. A clearance of 0 is not checked at all.
             AutoGroundPlane[LayerC1] = 1;
             track({{100000, -100000}, {140000, -100000}}, 3000, LayerC1, 1000);
         }, {"Distance to ground plane"}},
        {"element clearance 0 near a ground plane", [] {
             AutoGroundPlane[LayerC1] = 1;
             track({{100000, -100000}, {140000, -100000}}, 3000, LayerC1, 0);
         }, {}},
    };
    TDrcRules rules = noRules();
    rules.Copper = true;
    for (const ClearanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        // Two cases switch the plane on, so it is switched off again before every case.
        AutoGroundPlane.fill(0);
        c.build();
        const auto errors = run(rules);
        EXPECT_EQ(texts(errors), c.expected);
        for (const TDrcError& e : errors) {
            // Each marker has to be at least 3000 across both ways and must lie on the layer of
            // the tracks.
            EXPECT_GE(e.Rect.Right - e.Rect.Left, 3000);
            EXPECT_GE(e.Rect.Bottom - e.Rect.Top, 3000);
            EXPECT_EQ(e.Layer, LayerC1);
        }
    }
}

// Pairs of copper elements of different nets set a known gap apart, the
// gap worked out from the elements' own geometry here: just under the
// limit each pair must give one finding, just over it none. Round parts
// are met at odd angles, where the chords of a drawn circle lie furthest
// inside it. (Square and SMD pads keep square corners when grown, so off a
// corner they are met face on only.)
TEST_F(DrcTest, ClearanceSitesAtTheLimit)
{
    constexpr double kLimit = 1500;
    constexpr double kPi = 3.14159265358979323846;
    struct Site {
        const char* name;
        // Builds the pair with the given gap, own clearance and layer.
        std::function<void(double gap, std::int32_t own, std::uint8_t layer)> build;
    };
    // Every builder places its pair so the edge gap equals g. It takes a round pad's outer value
    // as the distance from centre to edge and half a track's width as the distance from centre
    // line to edge. For example, two pads of outer 8000 at 0 degrees sit 16000 + g apart.
    const TFloatPoint o{400000, -400000};
    auto padAt = [](TFloatPoint c, double outer, std::uint8_t form, std::uint8_t layer, std::int32_t own) {
        TObjekt* p = ObjectList->Add();
        p->InitPad(c, layer, outer, outer / 2, form);
        p->Clearance = own;
        return p;
    };
    auto viaAt = [&](TFloatPoint c, double outer, std::int32_t own) {
        TObjekt* v = padAt(c, outer, FormRound, LayerC1, own);
        v->Via = 1;
        return v;
    };
    auto smdAt = [](TFloatPoint c, std::uint8_t layer, std::int32_t own) {
        TObjekt* s = ObjectList->Add();
        s->InitSmdPad(c, 20000, 10000, layer);
        s->Clearance = own;
        return s;
    };
    auto circleAt = [](TFloatPoint c, std::int32_t outer, std::int32_t inner, bool filled, std::uint8_t layer,
                       std::int32_t own) {
        TObjekt* e = ObjectList->Add();
        e->InitCircle(c, outer, inner, layer);
        e->Filled() = filled ? 1 : 0;
        e->Clearance = own;
        return e;
    };
    auto maxX = [](const TObjekt* e) {
        float m = e->Points[0].X;
        for (const TFloatPoint& p : e->Points)
            m = std::max(m, p.X);
        return double(m);
    };
    auto minX = [](const TObjekt* e) {
        float m = e->Points[0].X;
        for (const TFloatPoint& p : e->Points)
            m = std::min(m, p.X);
        return double(m);
    };
    // The point at distance d from c in direction degrees.
    auto from = [&](TFloatPoint c, double d, double degrees) {
        const double a = degrees * kPi / 180;
        return TFloatPoint{float(c.X + d * std::cos(a)), float(c.Y + d * std::sin(a))};
    };
    // Places b (built at x = 0 first) so that its left side lies gap right of a's.
    auto rightOf = [&](TObjekt* a, TObjekt* b, double gap) {
        // b is moved along x so that its leftmost point lies gap to the right of a's rightmost
        // point.
        b->Move(maxX(a) + gap - minX(b), 0);
    };

    const std::vector<Site> sites = {
        {"round pad, round pad at 0 degrees", [&](double g, std::int32_t own, std::uint8_t l) {
             padAt(o, 8000, FormRound, l, own);
             padAt(from(o, 16000 + g, 0), 8000, FormRound, l, own);
         }},
        {"round pad, round pad at 37 degrees", [&](double g, std::int32_t own, std::uint8_t l) {
             padAt(o, 8000, FormRound, l, own);
             padAt(from(o, 14000 + g, 37), 6000, FormRound, l, own);
         }},
        {"round pad, round pad at 11 degrees", [&](double g, std::int32_t own, std::uint8_t l) {
             padAt(o, 8000, FormRound, l, own);
             padAt(from(o, 16000 + g, 11.25), 8000, FormRound, l, own);
         }},
        {"square pad, square pad", [&](double g, std::int32_t own, std::uint8_t l) {
             TObjekt* a = padAt(o, 8000, FormSquare, l, own);
             rightOf(a, padAt({0, o.Y}, 8000, FormSquare, l, own), g);
         }},
        {"octagonal pad, octagonal pad", [&](double g, std::int32_t own, std::uint8_t l) {
             TObjekt* a = padAt(o, 8000, FormOctagon, l, own);
             rightOf(a, padAt({0, o.Y}, 8000, FormOctagon, l, own), g);
         }},
        {"square pad, round pad", [&](double g, std::int32_t own, std::uint8_t l) {
             TObjekt* a = padAt(o, 8000, FormSquare, l, own);
             padAt({float(maxX(a) + g + 7000), o.Y}, 7000, FormRound, l, own);
         }},
        {"SMD pad, round pad beside it", [&](double g, std::int32_t own, std::uint8_t l) {
             TObjekt* a = smdAt(o, l, own);
             padAt({float(maxX(a) + g + 8000), o.Y + 1234}, 8000, FormRound, l, own);
         }},
        {"SMD pad, SMD pad", [&](double g, std::int32_t own, std::uint8_t l) {
             TObjekt* a = smdAt(o, l, own);
             // The second SMD pad is shifted 3000 in y, so the two pads face each other along only
             // part of their height.
             rightOf(a, smdAt({0, o.Y + 3000}, l, own), g);
         }},
        {"round pad, track along it", [&](double g, std::int32_t own, std::uint8_t l) {
             padAt(o, 8000, FormRound, l, own);
             const float y = float(o.Y - 8000 - g - 1500);
             track({{o.X - 30000, y}, {o.X + 30000, y}}, 3000, l, own);
         }},
        {"round pad, track end at 37 degrees", [&](double g, std::int32_t own, std::uint8_t l) {
             padAt(o, 8000, FormRound, l, own);
             const TFloatPoint end = from(o, 8000 + g + 1500, 37);
             track({end, {end.X + 30000, end.Y}}, 3000, l, own);
         }},
        {"via, track along it", [&](double g, std::int32_t own, std::uint8_t l) {
             viaAt(o, 6000, own);
             const float y = float(o.Y + 6000 + g + 1000);
             track({{o.X - 30000, y}, {o.X + 30000, y}}, 2000, l, own);
         }},
        {"via, track end at 23 degrees", [&](double g, std::int32_t own, std::uint8_t l) {
             viaAt(o, 6000, own);
             const TFloatPoint end = from(o, 6000 + g + 1000, 203);
             track({end, {end.X - 30000, end.Y}}, 2000, l, own);
         }},
        {"track ends facing", [&](double g, std::int32_t own, std::uint8_t l) {
             track({{o.X - 30000, o.Y}, o}, 3000, l, own);
             const TFloatPoint end = from(o, 3000 + g, 41);
             track({end, {end.X, end.Y + 30000}}, 3000, l, own);
         }},
        {"parallel tracks", [&](double g, std::int32_t own, std::uint8_t l) {
             track({{o.X - 30000, o.Y}, {o.X + 30000, o.Y}}, 2500, l, own);
             const float y = float(o.Y - 2500 - g);
             track({{o.X - 30000, y}, {o.X + 30000, y}}, 2500, l, own);
         }},
        {"ring, round pad outside it", [&](double g, std::int32_t own, std::uint8_t l) {
             circleAt(o, 30000, 26000, false, l, own);
             padAt(from(o, 38000 + g, 53), 8000, FormRound, l, own);
         }},
        {"ring, round pad in its hole", [&](double g, std::int32_t own, std::uint8_t l) {
             circleAt(o, 30000, 26000, false, l, own);
             // The pad sits inside the ring's hole. Its centre lies at the inner value 26000 less
             // its own 6000 less the gap, so the gap runs to the ring's inner edge.
             padAt(from(o, 26000 - 6000 - g, 71), 6000, FormRound, l, own);
         }},
        {"filled circle, track end", [&](double g, std::int32_t own, std::uint8_t l) {
             circleAt(o, 20000, 0, true, l, own);
             const TFloatPoint end = from(o, 20000 + g + 1500, 127);
             track({end, {end.X - 30000, end.Y}}, 3000, l, own);
         }},
    };

    TDrcRules rules = noRules();
    rules.Copper = true;
    rules.CopperLimit = std::int32_t(kLimit);
    // Each site is run with own clearance 0 and the default, on an outer and an inner layer, at
    // gaps of 1450, 1495, 1505 and 1550. The own clearance must not move the verdict, so the
    // result depends only on which side of 1500 the gap lies.
    for (const Site& site : sites)
        for (const std::int32_t own : {0, DefaultClearance})
            for (const std::uint8_t layer : {std::uint8_t(LayerC1), std::uint8_t(LayerI1)})
                for (const double gap : {kLimit - 50, kLimit - 5, kLimit + 5, kLimit + 50}) {
                    SCOPED_TRACE(std::string(site.name) + ", own clearance " + std::to_string(own) + ", layer " +
                                 std::to_string(layer) + ", gap " + std::to_string(gap));
                    ObjectList->Clear();
                    site.build(gap, own, layer);
                    const auto found = texts(run(rules));
                    if (gap < kLimit)
                        EXPECT_EQ(found, std::vector<std::string>{"Distance"});
                    else
                        EXPECT_EQ(found, std::vector<std::string>{});
                }
}

// What a run may change: the selection only (it ends cleared).
std::vector<std::string> scratchLeft()
{
    std::vector<std::string> out;
    for (int i = 0; i < ObjectList->Count(); ++i) {
        const TObjekt& e = *(*ObjectList)[i];
        if (e.Selected)
            out.push_back(std::to_string(i) + " selected");
        if (e.Outline)
            out.push_back(std::to_string(i) + " outline");
        if (e.DrcOutline())
            out.push_back(std::to_string(i) + " grown outline");
        if (!e.DrcList().empty())
            out.push_back(std::to_string(i) + " net list");
        if (e.RareIfAny() && e.RareIfAny()->PlaceDataIsDefault())
            out.push_back(std::to_string(i) + " record of the net list");
    }
    if (DrcRunning || DrcCornerCut || DrcGrowSpokes || SuppressThermals)
        out.push_back("outline switches");
    return out;
}

// One string per element, holding its width, size, clearance and every point. It shows that a run
// changes no geometry.
std::vector<std::string> geometry()
{
    std::vector<std::string> out;
    for (const TObjekt* e : *ObjectList) {
        std::string s = std::to_string(e->Width) + " " + std::to_string(e->Size.X) + " " +
                        std::to_string(e->Clearance);
        for (const TFloatPoint& p : e->Points)
            s += " " + std::to_string(p.X) + "/" + std::to_string(p.Y);
        out.push_back(s);
    }
    return out;
}

TEST_F(DrcTest, RunLeavesNoScratchStateAndGeometryUnchanged)
{
    // A generated board of 400 elements. Element 3 is selected first, so scratchLeft would catch a
    // selection that survives the run.
    BuildBenchBoard(400);
    (*ObjectList)[3]->Selected = 1;
    const auto before = geometry();
    const auto errors = run(TDrcRules{});
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(scratchLeft(), std::vector<std::string>{});
    const auto after = geometry();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k)
        EXPECT_EQ(after[k], before[k]) << "element " << k;
}

TEST_F(DrcTest, EscapeKeepsFindingsSoFarAndCleansUp)
{
    BuildBenchBoard(400);
    const auto full = run(TDrcRules{});
    // Stop inside the clearance check: the polls of the checks before it
    // have gone by.
    int polls = 0;
    // copperStart counts the polls a run makes with the clearance check and the later checks
    // switched off. The full run then stops 51 polls past that point.
    int copperStart = 0;
    {
        TDrcRules rules;
        rules.Copper = rules.SilkOnPad = rules.HoleOnSmd = rules.PadWithoutMask = rules.MaskOnNonPad = false;
        run(rules, [&] { ++copperStart; return false; });
    }
    const auto part = run(TDrcRules{}, [&] { return ++polls > copperStart + 50; });
    // Exactly copperStart + 51 polls happen, so the poll that returns true is the last one. The
    // findings made so far are kept, as a prefix of the full run's list.
    EXPECT_EQ(polls, copperStart + 51);  // nothing polls after the stop
    EXPECT_LT(part.size(), full.size());
    ASSERT_FALSE(part.empty());
    for (std::size_t k = 0; k < part.size(); ++k)
        EXPECT_EQ(part[k].Text, full[k].Text) << k;
    EXPECT_EQ(scratchLeft(), std::vector<std::string>{});
}

TEST_F(DrcTest, SeededBoardGivesTheSameFindingsTwice)
{
    // Two runs on the same seeded board must agree finding by finding, so a run leaves nothing
    // behind that changes the next one.
    BuildBenchBoard(600);
    const auto a = run(TDrcRules{});
    const auto b = run(TDrcRules{});
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].Text, b[k].Text);
        EXPECT_EQ(a[k].Rect, b[k].Rect);
        EXPECT_EQ(a[k].Layer, b[k].Layer);
    }
}

TEST_F(DrcTest, TextsFollowTheLanguage)
{
    struct Case {
        std::uint8_t language;
        TDrcErrorKind kind;
        TDrcVariant variant;
        const char* text;
    } cases[] = {
        {0, DrcClearance, TDrcVariant::Alternate, "Abstand zur AutoMasse"},
        {0, DrcDrillsClose, TDrcVariant::Main, "Drillings too close"},
        {2, DrcSolderMask, TDrcVariant::Alternate, "Absence de vernis épargne"},
        {1, DrcSilkThin, TDrcVariant::Main, "Silkscreen too thin"},
    };
    // Each row pins one kind, variant and language to its exact text, including the language 0
    // rows.
    for (const Case& c : cases) {
        LanguageState = c.language;
        EXPECT_EQ(DrcFindingText(c.kind, c.variant), c.text);
    }
}

// Two plane areas, [0, 100000] and [200000, 300000] wide and 100000 deep
// from the top edge: a fill from an element spreads over the area its
// reference point lies in.
class TwoPlaneAreas : public TConnectivityBitmap {
public:
    // Returns true only for the first fill of an area, and false for an element outside both areas
    // or an area already filled.
    bool FillFrom(const TObjekt& a) override
    {
        const int k = area(a);
        if (k < 0 || filled_[k])
            return false;
        filled_[k] = true;
        return true;
    }
    // An element counts as reached when its reference point lies in an area that has been filled.
    bool IsFilled(const TObjekt& b) const override
    {
        const int k = area(b);
        return k >= 0 && filled_[k];
    }

private:
    static int area(const TObjekt& e)
    {
        TPoint p;
        // An element without a reference point, or one above the top edge or deeper than 100000,
        // belongs to no area.
        if (!e.ReferencePoint(p) || p.Y > 0 || p.Y < -100000)
            return -1;
        return p.X >= 0 && p.X <= 100000 ? 0 : p.X >= 200000 && p.X <= 300000 ? 1 : -1;
    }
    // Fill state per area. Each call of the factory makes a fresh instance, so every bitmap starts
    // unfilled.
    bool filled_[2] = {false, false};
};

// Elements without clearance are one net with everything the plane area
// under them joins, also when that area is reached by a later net's trace
// than the first area.
TEST_F(DrcTest, ElementsJoinedThroughTheGroundPlaneAreOneNet)
{
    MakeConnectivityBitmap = [](std::uint8_t) -> std::unique_ptr<TConnectivityBitmap> {
        return std::make_unique<TwoPlaneAreas>();
    };
    // Resets the factory when the test leaves, including an early return from a failed ASSERT, so
    // later tests get the real bitmaps.
    struct Restore {
        ~Restore() { MakeConnectivityBitmap = nullptr; }
    } restore;
    // Pairs 0.14 mm apart: two without clearance in each area, then two
    // with a clearance in the second area.
    for (const float x : {10000.0f, 210000.0f}) {
        track({{x, -50000}, {x + 30000, -50000}});
        track({{x, -54400}, {x + 30000, -54400}});
    }
    track({{210000, -80000}, {240000, -80000}}, 3000, LayerC1, DefaultClearance);
    track({{210000, -84400}, {240000, -84400}}, 3000, LayerC1, DefaultClearance);
    TDrcRules rules = noRules();
    rules.Copper = true;
    // Without a ground plane, every pair is two nets too close together, which gives three
    // findings.
    EXPECT_EQ(texts(run(rules)), std::vector<std::string>(3, "Distance"));
    AutoGroundPlane[LayerC1] = 1;
    // With the plane, the clearance-free pairs join through their area into one net, even the one
    // in the second area. Only the pair with clearance is still reported.
    const auto errors = run(rules);
    ASSERT_EQ(texts(errors), std::vector<std::string>{"Distance"});
    // The remaining marker reaches below y -80000, so it belongs to the pair at -80000 and -84400.
    EXPECT_LT(errors[0].Rect.Top, -80000);
    EXPECT_EQ(scratchLeft(), std::vector<std::string>{});
}

}  // namespace
