// Design-rule check: each rule against small boards at and beside its
// limit, the clearance check's net and duplicate handling, the marker
// rectangles, cancelling, and that a run leaves no scratch state behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/bench_boards.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "design/drc.h"

namespace {

TDrcRules noRules()
{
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
        LanguageState = 1;
        AddBoard("Board 1", 1600000, 1000000);
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }

    static TIntRect wholeBoard() { return {0, -BoardHeight, BoardWidth, 0}; }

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
    static std::vector<TDrcError> run(const TDrcRules& rules, std::function<bool()> cancelled = {})
    {
        TDrcRun r(*ObjectList, rules, wholeBoard());
        r.Cancelled = std::move(cancelled);
        r.Run();
        return r.TakeErrors();
    }
};

struct RuleCase {
    const char* name;
    std::function<void()> build;
    std::function<void(TDrcRules&)> enable;
    std::vector<std::string> expected;
};

TEST_F(DrcTest, RulesFindExactlyTheirViolations)
{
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
        {"drill in an SMD pad", [] { smd(100000, -100000); pad(105000, -100000); },
         [](TDrcRules& r) { r.HoleOnSmd = true; }, {"Drilling on SMD pad"}},
        {"drill beside an SMD pad", [] { smd(100000, -100000); pad(118000, -100000); },
         [](TDrcRules& r) { r.HoleOnSmd = true; }, {}},
        {"solder mask", [] {
             pad(100000, -100000)->SolderMask = 0;
             track({{0, -9000}, {9000, -9000}})->SolderMask = 1;
             pad(200000, -100000);
         },
         [](TDrcRules& r) { r.PadWithoutMask = r.MaskOnNonPad = true; },
         {"Pad without soldermask", "Non-pad with soldermask"}},
        {"bare hole takes no part", [] {
             TObjekt* hole = pad(100000, -100000, 4000, 4000);
             hole->SolderMask = 0;
             circle(100000, -100000, 6000, 5000, LayerS1, false);
             track({{100000, -104500}, {120000, -104500}});
         },
         [](TDrcRules& r) { r.PadWithoutMask = r.SilkOnPad = r.Copper = true; }, {}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        c.build();
        TDrcRules rules = noRules();
        c.enable(rules);
        EXPECT_EQ(texts(run(rules)), c.expected);
    }
}

TEST_F(DrcTest, FindingsCarryTheirLayerAndOutlines)
{
    pad(100000, -100000, 8000, 4000, LayerC2);
    pad(112900, -100000);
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
        AutoGroundPlane.fill(0);
        c.build();
        const auto errors = run(rules);
        EXPECT_EQ(texts(errors), c.expected);
        for (const TDrcError& e : errors) {
            EXPECT_GE(e.Rect.Right - e.Rect.Left, 3000);
            EXPECT_GE(e.Rect.Bottom - e.Rect.Top, 3000);
            EXPECT_EQ(e.Layer, LayerC1);
        }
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
        if (e.DrcOutline)
            out.push_back(std::to_string(i) + " grown outline");
        if (!e.DrcList.empty())
            out.push_back(std::to_string(i) + " net list");
    }
    if (DrcRunning || DrcCornerCut || DrcGrowSpokes || SuppressThermals)
        out.push_back("outline switches");
    return out;
}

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
    int copperStart = 0;
    {
        TDrcRules rules;
        rules.Copper = rules.SilkOnPad = rules.HoleOnSmd = rules.PadWithoutMask = rules.MaskOnNonPad = false;
        run(rules, [&] { ++copperStart; return false; });
    }
    const auto part = run(TDrcRules{}, [&] { return ++polls > copperStart + 50; });
    EXPECT_EQ(polls, copperStart + 51);  // nothing polls after the stop
    EXPECT_LT(part.size(), full.size());
    ASSERT_FALSE(part.empty());
    for (std::size_t k = 0; k < part.size(); ++k)
        EXPECT_EQ(part[k].Text, full[k].Text) << k;
    EXPECT_EQ(scratchLeft(), std::vector<std::string>{});
}

TEST_F(DrcTest, SeededBoardGivesTheSameFindingsTwice)
{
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
    for (const Case& c : cases) {
        LanguageState = c.language;
        EXPECT_EQ(DrcFindingText(c.kind, c.variant), c.text);
    }
}

}  // namespace
