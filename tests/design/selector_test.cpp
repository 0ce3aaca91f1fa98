// Element selector grouping: keys, rounding per display unit, layer filter,
// group order and captions, text groups.

#include <gtest/gtest.h>

#include "model/common.h"
#include "model/element.h"
#include "design/selector.h"

namespace {

// The fixture adds pads, SMD pads and texts to list_, then runs BuildSelectorGroups with a choice
// of element kind, sort key, layer filter and mil display. Each group becomes a caption made of
// its key, three spaces and "x" with the count. The tests check which elements share a key after
// rounding to the displayed precision, that groups come in ascending order, and that each group
// keeps its elements in list order. ResetCommonState runs around each test because one test
// changes LanguageState.
class SelectorGroupsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCommonState(); }
    void TearDown() override { ResetCommonState(); }

    // Takes diameters and halves them, since InitPad receives radii.
    TObjekt* pad(double drillDiameter, double outerDiameter = 16000, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = list_.Add();
        e->InitPad({0, 0}, layer, outerDiameter / 2, drillDiameter / 2, FormRound);
        return e;
    }
    TObjekt* smd(std::int32_t x, std::int32_t y)
    {
        TObjekt* e = list_.Add();
        e->InitSmdPad({0, 0}, x, y, LayerC1);
        return e;
    }
    TObjekt* text(const std::string& s, std::uint8_t layer = LayerC1, std::int32_t height = 20000)
    {
        TObjekt* e = list_.Add();
        e->InitText({0, 0}, s, 0, height, 2000, 0, layer, 0, 0);
        // One stroke of width 2000 gives the text a thickness of 0.20 mm to group by. Texts
        // without strokes are left out of that grouping.
        e->Strokes.Add()->InitTrack(2000, layer);
        return e;
    }
    std::vector<TSelectorGroup> groups(int kind, int sort, bool mil = false, int layers = SelectCopperOnly)
    {
        return BuildSelectorGroups(list_, TSelectorChoice{kind, sort, layers, mil});
    }
    static std::vector<std::string> captions(const std::vector<TSelectorGroup>& g)
    {
        std::vector<std::string> out;
        for (const TSelectorGroup& x : g)
            out.push_back(SelectorGroupText(x));
        return out;
    }

    TObjectList list_;
};

TEST_F(SelectorGroupsTest, DrillRoundingFollowsDisplayUnit)
{
    pad(8000);
    pad(8040);
    // Drills of 8000 and 8040 are 0.80 and 0.804 mm, so they share one group at two decimals. In
    // mil they are about 31.50 and 31.65, so they split.
    EXPECT_EQ(captions(groups(SelectPads, 0, false)), (std::vector<std::string>{"0.80 mm   x 2"}));
    EXPECT_EQ(captions(groups(SelectPads, 0, true)),
              (std::vector<std::string>{"31.5 mil   x 1", "31.7 mil   x 1"}));
}

TEST_F(SelectorGroupsTest, KeysOfEachKind)
{
    pad(8000, 16000);
    pad(10000, 20000)->Via = 1;
    smd(8000, 16000);
    // An 8000 by 16000 and a 16000 by 8000 SMD pad share the key 0.80 x 1.60, so orientation does
    // not split them.
    smd(16000, 8000);
    smd(8000, 12000);
    TObjekt* track = list_.Add();
    track->InitTrack(4000, LayerC1);
    TObjekt* ring = list_.Add();
    ring->InitCircle({0, 0}, 10000, 6000, LayerC1);
    // The via also counts among pads, so pads sorted by drill give 0.80 and 1.00 while vias alone
    // give only 1.00. The ring of radii 10000 and 6000 is 4000 wide and groups with the 4000
    // track.
    struct Case {
        int kind, sort;
        std::vector<std::string> expected;
    } cases[] = {
        {SelectPads, 0, {"0.80 mm   x 1", "1.00 mm   x 1"}},
        {SelectPads, 1, {"0.40 mm   x 1", "0.50 mm   x 1"}},
        {SelectPads, 2, {"1.60 mm   x 1", "2.00 mm   x 1"}},
        {SelectPads, 3, {"Round   x 2"}},
        {SelectVias, 0, {"1.00 mm   x 1"}},
        // equal smaller sides: the key met later comes first
        {SelectSmdPads, 0, {"0.80 x 1.20 mm   x 1", "0.80 x 1.60 mm   x 2"}},
        {SelectTracks, 0, {"0.40 mm   x 2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captions(groups(c.kind, c.sort)), c.expected) << c.kind << "/" << c.sort;
}

TEST_F(SelectorGroupsTest, GroupsAscendingWithTheirElements)
{
    TObjekt* big = pad(12000);
    TObjekt* small1 = pad(6000);
    TObjekt* small2 = pad(6000);
    const auto g = groups(SelectPads, 0);
    ASSERT_EQ(g.size(), 2u);
    // Groups ascend by key, and each lists its elements in the order they were added.
    EXPECT_EQ(g[0].Elements, (std::vector<TObjekt*>{small1, small2}));
    EXPECT_EQ(g[1].Elements, (std::vector<TObjekt*>{big}));
}

TEST_F(SelectorGroupsTest, LayerFilterAndHiddenLabels)
{
    text("C", LayerC1);
    text("S", LayerS1);
    text("O", LayerO);
    TObjekt* value = text("100n", LayerS1);
    // The hidden value label is left out under every filter.
    value->LabelBits() = 2;
    value->LabelVisible() = 0;
    const auto names = [&](int layers) {
        std::vector<std::string> out;
        for (const TSelectorGroup& g : groups(SelectTexts, 2, false, layers))
            out.push_back(g.Caption);
        return out;
    };
    // Sort key 2 groups texts by their string. Copper-only keeps the C1 text and silk-only keeps
    // the O and S1 texts, in alphabetical order.
    EXPECT_EQ(names(SelectCopperOnly), (std::vector<std::string>{"\"C\""}));
    EXPECT_EQ(names(SelectSilkOnly), (std::vector<std::string>{"\"O\"", "\"S\""}));
    EXPECT_EQ(names(SelectAllLayers), (std::vector<std::string>{"\"C\"", "\"O\"", "\"S\""}));
}

TEST_F(SelectorGroupsTest, TextGroupsKeepLabelsDifferingOnlyInCase)
{
    text("R1");
    text("R2");
    text("R1");
    text("r1");
    const auto g = groups(SelectTexts, 2);
    // Grouping is case-sensitive, so "R1" and "r1" stay apart, while the ordering puts "r1"
    // between "R1" and "R2". All four texts are listed.
    EXPECT_EQ(captions(g), (std::vector<std::string>{"\"R1\"   x 2", "\"r1\"   x 1", "\"R2\"   x 1"}));
    int listed = 0;
    for (const auto& x : g)
        listed += int(x.Elements.size());
    EXPECT_EQ(listed, 4);
}

TEST_F(SelectorGroupsTest, TextHeightAndThickness)
{
    text("A", LayerC1, 20000);
    text("B", LayerC1, 15000);
    TObjekt* bare = list_.Add();
    bare->InitText({0, 0}, "no strokes", 0, 20000, 2000, 0, LayerC1, 0, 0);
    // The text without strokes joins the 2.00 mm height group but has no thickness, so the
    // thickness group counts only two.
    EXPECT_EQ(captions(groups(SelectTexts, 0)), (std::vector<std::string>{"1.50 mm   x 1", "2.00 mm   x 2"}));
    EXPECT_EQ(captions(groups(SelectTexts, 1)), (std::vector<std::string>{"0.20 mm   x 2"}));
}

TEST_F(SelectorGroupsTest, CountText)
{
    EXPECT_EQ(SelectorCountText(1), "1 Element");
    EXPECT_EQ(SelectorCountText(3), "3 Elements");
    // LanguageState 2 switches to French, and TearDown restores it.
    LanguageState = 2;
    EXPECT_EQ(SelectorCountText(0), "0 Eléments");
}

}  // namespace
