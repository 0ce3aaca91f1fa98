/*
 * Checks BuildDrillList on pads placed in a local element list: which pads count as holes, how
 * duplicate and covered holes are dropped, how holes group by rounded diameter and in what order
 * each group is drilled. Place turns Hole records into round pads, and Indices maps a group's pads
 * back to list positions, so each case compares indices in the order BuildDrillList returns them.
 * The overload without a list is checked by pointing ObjectList at the local list. BoardHeight
 * 1000000 puts the drilling start at (0, -1000000).
 */
#include "model/drilllist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/document.h"
#include "model/element.h"

namespace {

// One pad to place: its centre and drill radius in element units (4000 is a 0.8 mm hole), then
// Layer, Via and Selected, filled in that order by the cases' initialisers.
struct Hole {
    float X, Y;
    float DrillRadius;
    std::uint8_t Layer = LayerC1;
    std::uint8_t Via = 0;
    std::uint8_t Selected = 0;
};

class DrillListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        BoardHeight = 1000000;
    }
    void TearDown() override { ResetCommonState(); }

    // One pad per hole, in order; the outer radius is larger than any drill.
    void Place(const std::vector<Hole>& holes)
    {
        for (const Hole& h : holes) {
            TObjekt* pad = elements.Add();
            pad->InitPad({h.X, h.Y}, h.Layer, 40000, h.DrillRadius, FormRound);
            pad->Via = h.Via;
            pad->Selected = h.Selected;
            pad->Clearance = DefaultClearance;
        }
    }
    // Positions of the pads of a group in the element list.
    std::vector<int> Indices(const TDrillGroup& group) const
    {
        std::vector<int> out;
        for (const TObjekt* pad : group.Pads)
            out.push_back(elements.IndexOf(pad));
        return out;
    }
    // Arguments as the cases use them: unplated, plated, one single group, rounding, selected
    // only; with the third true the tests get exactly one group of Diameter 0.
    TDrillList Exact() { return BuildDrillList(elements, true, true, true, DrillRoundExact, false); }

    TObjectList elements;
};

// Duplicate holes, holes within bigger ones and holes that reach only a little
// beyond a bigger one are dropped; the rest keeps its order.
TEST_F(DrillListTest, DropsDuplicateAndCoveredHoles)
{
    struct Case {
        std::string name;
        std::vector<Hole> holes;
        std::vector<int> kept;
    };
    // Radii 15000 and 4000 at x 100000 and 112000: the small hole reaches 116000, 1000 units (0.1
    // mm) past 115000, and stays; at 111400 it reaches 115400, only 0.04 mm past, and goes; at
    // 108000 the two radius-4000 squares meet at 104000 without overlap.
    const std::vector<Case> cases = {
        {"duplicate keeps the later", {{100000, 50000, 4000}, {100000, 50000, 4000}}, {1}},
        {"0.8 mm centred in 3 mm, small first", {{100000, 50000, 4000}, {100000, 50000, 15000}}, {1}},
        {"0.8 mm centred in 3 mm, big first", {{100000, 50000, 15000}, {100000, 50000, 4000}}, {0}},
        {"reaches 0.1 mm beyond, squares not nested", {{100000, 50000, 15000}, {112000, 50000, 4000}}, {0, 1}},
        {"reaches 0.04 mm beyond", {{100000, 50000, 15000}, {111400, 50000, 4000}}, {0}},
        {"small first reaching 0.04 mm beyond", {{111400, 50000, 4000}, {100000, 50000, 15000}}, {1}},
        {"equal radii overlapping: the later is the big one", {{100000, 50000, 4000}, {100300, 50000, 4000}}, {1}},
        {"separate holes", {{100000, 50000, 4000}, {110000, 50000, 4000}, {100000, 50000, 4000}}, {1, 2}},
        {"squares touching at an edge", {{100000, 50000, 4000}, {108000, 50000, 4000}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        elements.Clear();
        Place(c.holes);
        TDrillList list = Exact();
        ASSERT_EQ(list.size(), 1u);
        std::vector<int> kept = Indices(list[0]);
        // Sorted, since a group lists its pads in drilling order, not list order.
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept);
    }
}

// Which pads are holes at all: kind, layer, plating, selection, diameter.
TEST_F(DrillListTest, ChoosesCandidates)
{
    // Pads 0 to 8 follow this list and the SMD pad below is index 9; S1, S2 and the SMD pad appear
    // in no case, vias 4 and 5 count as plated and the rest as unplated, and pads 5 and 6 are
    // selected.
    Place({
        {10000, 0, 4000, LayerC1},
        {20000, 0, 4000, LayerS1},
        {30000, 0, 4000, LayerS2},
        {40000, 0, 4000, LayerO},
        {50000, 0, 4000, LayerI2, 1},
        {60000, 0, 4000, LayerC2, 1, 1},
        {70000, 0, 4000, LayerC2, 0, 1},
        {80000, 0, 200, LayerC1},  // 0.04 mm: nothing left in mode 1
        {90000, 0, 250, LayerC1},  // 0.05 mm rounds to even 0 in mode 1
    });
    TObjekt* smd = elements.Add();
    smd->InitSmdPad({0, 0}, 10000, 10000, LayerC1);

    struct Case {
        std::string name;
        bool unplated, plated, selectedOnly;
        std::int32_t rounding;
        std::vector<int> holes;
    };
    const std::vector<Case> cases = {
        {"all, exact", true, true, false, DrillRoundExact, {0, 3, 4, 5, 6, 7, 8}},
        {"all, 0.1 mm", true, true, false, DrillRound01mm, {0, 3, 4, 5, 6}},
        {"plated only", false, true, false, DrillRoundExact, {4, 5}},
        {"unplated only", true, false, false, DrillRoundExact, {0, 3, 6, 7, 8}},
        {"selected only", true, true, true, DrillRoundExact, {5, 6}},
        {"neither", false, false, false, DrillRoundExact, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDrillList list = BuildDrillList(elements, c.unplated, c.plated, true, c.rounding, c.selectedOnly);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Diameter, 0);
        std::vector<int> holes = Indices(list[0]);
        std::sort(holes.begin(), holes.end());
        EXPECT_EQ(holes, c.holes);
    }
}

// Groups per rounded diameter, ascending, each pad in the group of its rounding.
TEST_F(DrillListTest, GroupsByRoundedDiameter)
{
    Place({
        {10000, 0, 6000},  // 1.2 mm
        {20000, 0, 3800},  // 0.76 mm
        {30000, 0, 4200},  // 0.84 mm
        {40000, 0, 5000},  // 1.0 mm
        {50000, 0, 4000},  // 0.8 mm
    });
    struct Case {
        std::int32_t rounding;
        std::vector<std::int32_t> diameters;
        std::vector<std::vector<int>> pads;
    };
    // Diameters are twice the radius; 0.1 mm and 0.2 mm rounding both take 0.76 and 0.84 mm to 0.8
    // mm, so pads 1, 2 and 4 share a group, drilled from x 20000 to 50000 along y 0.
    const std::vector<Case> cases = {
        {DrillRoundExact, {7600, 8000, 8400, 10000, 12000}, {{1}, {4}, {2}, {3}, {0}}},
        {DrillRound01mm, {8000, 10000, 12000}, {{1, 2, 4}, {3}, {0}}},
        {DrillRound02mm, {8000, 10000, 12000}, {{1, 2, 4}, {3}, {0}}},
        {7, {7600, 8000, 8400, 10000, 12000}, {{1}, {4}, {2}, {3}, {0}}},  // unknown mode: exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rounding);
        TDrillList list = BuildDrillList(elements, true, true, false, c.rounding, false);
        std::vector<std::int32_t> diameters;
        std::vector<std::vector<int>> pads;
        for (const TDrillGroup& g : list) {
            diameters.push_back(g.Diameter);
            pads.push_back(Indices(g));
        }
        EXPECT_EQ(diameters, c.diameters);
        EXPECT_EQ(pads, c.pads);
    }
    TDrillList list = BuildDrillList(elements, true, true, false, DrillRoundExact, false);
    // FreeDrillList empties the list but leaves all five pads in elements.
    FreeDrillList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(elements.Count(), 5);
}

// Drilling order: from (0, -BoardHeight) always to the nearest remaining
// hole; ties go to the earlier pad; a hole out of reach stays where it is.
TEST_F(DrillListTest, OrdersNearestNeighbourFromLowerLeft)
{
    struct Case {
        std::string name;
        std::vector<Hole> holes;
        std::vector<int> order;
    };
    const float bottom = -1000000;
    // Greedy trace: from (0, bottom) pad 1 is 10000 away, then pad 3 another 10000; from (20000,
    // bottom) pad 0 is 30000 away and pad 2 about 31623, so 0 comes before 2.
    const std::vector<Case> cases = {
        {"greedy path",
         {{50000, bottom, 4000}, {10000, bottom, 4000}, {30000, bottom + 30000, 4000}, {20000, bottom, 4000}},
         {1, 3, 0, 2}},
        // from (10000, bottom) both 0 and 2 lie 10000 away: the earlier wins
        {"tie keeps the earlier",
         {{20000, bottom, 4000}, {10000, bottom, 4000}, {10000, bottom + 10000, 4000}},
         {1, 0, 2}},
        {"out of reach stays in place",
         {{20000, bottom, 4000}, {2e7f, bottom, 4000}, {10000, bottom, 4000}},
         {2, 0, 1}},
        {"nothing in reach keeps the order", {{2e7f, bottom, 4000}, {-2e7f, bottom, 4000}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        elements.Clear();
        Place(c.holes);
        TDrillList single = Exact();
        ASSERT_EQ(single.size(), 1u);
        EXPECT_EQ(Indices(single[0]), c.order);
        // All holes share one diameter, so the grouped build yields one group in the same order.
        TDrillList grouped = BuildDrillList(elements, true, true, false, DrillRoundExact, false);
        ASSERT_EQ(grouped.size(), 1u);
        EXPECT_EQ(Indices(grouped[0]), c.order);
    }
}

TEST_F(DrillListTest, EmptyBoard)
{
    // With no holes the grouped build has no groups, while the single-group build still returns
    // one empty group.
    EXPECT_TRUE(BuildDrillList(elements, true, true, false, DrillRoundExact, false).empty());
    TDrillList single = Exact();
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].Diameter, 0);
    EXPECT_TRUE(single[0].Pads.empty());
}

// Without a list the holes of the current board are taken.
TEST_F(DrillListTest, ReadsTheCurrentBoard)
{
    Place({{10000, 0, 4000}, {20000, 0, 5000}});
    TObjectList* saved = ObjectList;
    // The overload without a list reads the global ObjectList, which is restored before any
    // assertion can return early.
    ObjectList = &elements;
    TDrillList list = BuildDrillList(true, true, false, DrillRoundExact, false);
    ObjectList = saved;
    // Diameters 8000 and 10000 form two groups, ascending, one pad each.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Pads, std::vector<TObjekt*>{elements[0]});
    EXPECT_EQ(list[1].Pads, std::vector<TObjekt*>{elements[1]});
}

}  // namespace
