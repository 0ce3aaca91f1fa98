// Step-and-repeat copies (rows and columns, circle, turned copies, the
// preview with its guides), the copy limits, and naming and selecting by
// name.

#include "tests/edit/controller_fixture.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "edit/editcommands.h"
#include "edit/selectbyname.h"
#include "edit/steprepeat.h"

namespace {

// Adds a helper that places SMD pads and a helper that reads an element's centre. TearDown empties
// PasteList before the fixture's own tear-down, so no test leaves elements in it for the next one.
class StepRepeatTest : public ControllerFixture {
protected:
    void TearDown() override
    {
        ClearObjectList(PasteList);
        ControllerFixture::TearDown();
    }
    // Each pad is 10000 by 20000 on LayerC1 and is appended to the end of ObjectList, so list
    // indices follow the order of the calls.
    TObjekt* AddSmd(float x, float y)
    {
        TObjekt* e = ObjectList->Add();
        e->InitSmdPad({x, y}, 10000, 20000, LayerC1);
        return e;
    }
    static TFloatPoint Centre(const TObjekt* e)
    {
        // Centre fills an out-parameter, so the point is zeroed first.
        TFloatPoint p{};
        e->Centre(p);
        return p;
    }
};

// Two rows of three give six elements: the original keeps index 0 and the five copies follow it.
// All six share one non-zero outer group and stay selected. The whole run is a single undo entry,
// and undoing it leaves only the original.
TEST_F(StepRepeatTest, RowsAndColumnsMakeOneGroupInOneUndoStep)
{
    TObjekt* pad = AddSmd(300000, -300000);
    pad->Selected = 1;
    const std::size_t undoBefore = UndoList->size();
    TStepRepeatParams p;
    p.Rows = 2;
    p.Columns = 3;
    RunStepAndRepeat(controller_, p);

    ASSERT_EQ(ObjectList->Count(), 6);
    EXPECT_EQ((*ObjectList)[0], pad);
    // These are the offsets of copies 1 to 5 from the original, in row order. Columns step 25400
    // to the right and rows step 25400 downwards (negative Y), because DX and DY are left at their
    // defaults.
    const std::vector<std::pair<double, double>> want = {
        {25400, 0}, {50800, 0}, {0, -25400}, {25400, -25400}, {50800, -25400}};
    for (int i = 1; i < 6; ++i) {
        const TFloatPoint c = Centre((*ObjectList)[i]);
        EXPECT_NEAR(c.X - 300000, want[i - 1].first, 0.5) << i;
        EXPECT_NEAR(c.Y + 300000, want[i - 1].second, 0.5) << i;
    }
    const std::int32_t group = OuterGroup(pad);
    EXPECT_NE(group, 0);
    for (TObjekt* e : *ObjectList) {
        EXPECT_EQ(OuterGroup(e), group);
        EXPECT_TRUE(e->Selected);
    }
    EXPECT_EQ(UndoList->size(), undoBefore + 1);
    ASSERT_TRUE(UndoStep(controller_, false));
    EXPECT_EQ(ObjectList->Count(), 1);
}

TEST_F(StepRepeatTest, CirclePlacesAndTurnedCopies)
{
    // The same circle run is made once with the copies left unturned and once with them turned,
    // starting from an empty list each time.
    for (bool turn : {false, true}) {
        ClearObjectList(*ObjectList);
        // a horizontal track 2 mm long, centred on (210000, -200000)
        TObjekt* t = AddTrack({{200000, -200000}, {220000, -200000}});
        t->Selected = 1;
        TStepRepeatParams p;
        p.Tiles = false;
        p.Places = 4;
        p.Radius = 10;
        p.Angle = 90;
        p.RotateCopies = turn;
        RunStepAndRepeat(controller_, p);
        ASSERT_EQ(ObjectList->Count(), 4) << turn;
        // Radius 10 puts the places 100000 from a circle centre at (210000, -300000). The original
        // sits at the top, and 90-degree steps give right (+100000, -100000), bottom (0, -200000)
        // and left (-100000, -100000) relative to the original.
        const double shifts[3][2] = {{100000, -100000}, {0, -200000}, {-100000, -100000}};
        // clockwise quarter turns about the track's centre: the first end
        // goes above, right of, below the centre
        const double firstEnd[3][2] = {{0, 10000}, {10000, 0}, {0, -10000}};
        for (int i = 1; i < 4; ++i) {
            const TObjekt* copy = (*ObjectList)[i];
            const double cx = 210000 + shifts[i - 1][0], cy = -200000 + shifts[i - 1][1];
            // Unturned copies keep their first end 10000 left of their centre. The second end is
            // always the mirror of the first about the centre.
            const double ex = turn ? firstEnd[i - 1][0] : -10000, ey = turn ? firstEnd[i - 1][1] : 0;
            EXPECT_NEAR(copy->Points[0].X, cx + ex, 1) << turn << i;
            EXPECT_NEAR(copy->Points[0].Y, cy + ey, 1) << turn << i;
            EXPECT_NEAR(copy->Points[1].X, cx - ex, 1) << turn << i;
            EXPECT_NEAR(copy->Points[1].Y, cy - ey, 1) << turn << i;
        }
    }
}

// PivotOffsetX 1 moves the pivot 10000 right of the track's centre (210000), to 220000. Radius 0
// leaves the place unchanged, so only the half turn moves the copy: 200000 becomes 240000, and
// 220000 stays where it is.
TEST_F(StepRepeatTest, TurningCentreOffsetMovesThePivot)
{
    TObjekt* t = AddTrack({{200000, -200000}, {220000, -200000}});
    t->Selected = 1;
    TStepRepeatParams p;
    p.Tiles = false;
    p.Places = 2;
    p.Radius = 0;
    p.Angle = 180;
    p.PivotOffsetX = 1;  // 10000 to the right
    p.PivotOffsetY = 0;
    RunStepAndRepeat(controller_, p);
    ASSERT_EQ(ObjectList->Count(), 2);
    // half a turn about (220000, -200000): the track now runs from 240000 to 220000
    const TObjekt* copy = (*ObjectList)[1];
    EXPECT_NEAR(copy->Points[0].X, 240000, 1);
    EXPECT_NEAR(copy->Points[1].X, 220000, 1);
    EXPECT_NEAR(copy->Points[0].Y, -200000, 1);
}

// Two linked pads of component 5 are copied into three columns 100000 apart (DX 10). The copies
// are appended pairwise after the originals. Each pair shares one component id and differs from
// every other pair, the originals keep 5, and each copy's links point only to its own partner.
TEST_F(StepRepeatTest, CopiedComponentsGetNewIdsAndOwnLinks)
{
    TObjekt* a = AddPad(100000, -100000);
    TObjekt* b = AddPad(150000, -100000);
    for (TObjekt* e : {a, b}) {
        e->ComponentId = 5;
        e->Selected = 1;
    }
    a->Connections.push_back(b);
    b->Connections.push_back(a);
    TStepRepeatParams p;
    p.Rows = 1;
    p.Columns = 3;
    p.DX = 10;
    RunStepAndRepeat(controller_, p);

    ASSERT_EQ(ObjectList->Count(), 6);
    std::set<std::int16_t> ids;
    for (int i = 0; i < 6; i += 2) {
        TObjekt* p1 = (*ObjectList)[i];
        TObjekt* p2 = (*ObjectList)[i + 1];
        EXPECT_EQ(p1->ComponentId, p2->ComponentId) << i;
        ids.insert(p1->ComponentId);
        ASSERT_EQ(p1->Connections.size(), 1u) << i;
        ASSERT_EQ(p2->Connections.size(), 1u) << i;
        EXPECT_EQ(p1->Connections[0], p2) << i;
        EXPECT_EQ(p2->Connections[0], p1) << i;
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(ids.count(5));
    for (std::int16_t id : ids)
        EXPECT_TRUE(id == 5 || id > 5) << id;
}

// StepAndRepeat with its last argument true returns a separate list and leaves the board alone.
// The board still has two elements with the same selection, and there is no undo entry and no
// MarkSelectorOutdated call. Tiles give 6 elements with no guides; the circle gives 3 elements
// plus 6 guides on layer 7. Only the first element of the list is selected.
TEST_F(StepRepeatTest, PreviewLeavesTheBoardAloneAndGuidesOnlyTheCircle)
{
    TObjekt* pad = AddSmd(300000, -300000);
    TObjekt* other = AddSmd(500000, -500000);
    pad->Selected = 1;
    const std::size_t undoBefore = UndoList->size();
    int selectorMarks = 0;
    DesignHooks.MarkSelectorOutdated = [&] { ++selectorMarks; };
    struct Case {
        bool tiles;
        int elements;  // copies including the selection's own place
        int guides;
    };
    for (const Case c : {Case{true, 6, 0}, Case{false, 3, 1 + 2 + 3}}) {
        TStepRepeatParams p;
        p.Tiles = c.tiles;
        p.Rows = 2;
        p.Columns = 3;
        p.Places = 3;
        TObjectList list = StepAndRepeat(controller_, p, true);
        int guides = 0;
        for (TObjekt* e : list)
            guides += e->Layer == 7 ? 1 : 0;
        EXPECT_EQ(list.Count(), c.elements + c.guides) << c.tiles;
        EXPECT_EQ(guides, c.guides) << c.tiles;
        EXPECT_TRUE(list[0]->Selected);
        EXPECT_FALSE(list[1]->Selected);
        // The test owns the returned list, so it frees it before the next case.
        ClearObjectList(list);
        ASSERT_EQ(ObjectList->Count(), 2);
        EXPECT_TRUE(pad->Selected);
        EXPECT_FALSE(other->Selected);
    }
    EXPECT_EQ(UndoList->size(), undoBefore);
    EXPECT_EQ(selectorMarks, 0);
    // With the pad still selected, a real run with default parameters does mark the selector
    // outdated. This shows that the zero count above came from the preview.
    RunStepAndRepeat(controller_, TStepRepeatParams{});
    EXPECT_GT(selectorMarks, 0);
}

// With nothing selected, a run adds neither elements nor an undo entry.
TEST_F(StepRepeatTest, NothingSelectedDoesNothing)
{
    AddSmd(300000, -300000);
    const std::size_t undoBefore = UndoList->size();
    RunStepAndRepeat(controller_, TStepRepeatParams{});
    EXPECT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(UndoList->size(), undoBefore);
}

TEST_F(StepRepeatTest, CopyLimits)
{
    // The expected maxima fit 3000 divided by the number selected, with a floor of 2 and with 0
    // counted like 1.
    const std::pair<int, int> maxima[] = {{1, 3000}, {40, 75}, {2000, 2}, {3001, 2}, {0, 3000}};
    for (auto [selected, max] : maxima)
        EXPECT_EQ(MaxCopiesFor(selected), max) << selected;
    // The flag picks which count is cut back: false reduces the second and true reduces the first,
    // until the product fits the limit (60 × 50 = 3000). A pair that already fits comes back
    // unchanged.
    EXPECT_EQ(CutBackTiles(60, 60, 3000, false), std::make_pair(60, 50));
    EXPECT_EQ(CutBackTiles(60, 60, 3000, true), std::make_pair(50, 60));
    EXPECT_EQ(CutBackTiles(50, 60, 3000, true), std::make_pair(50, 60));
    EXPECT_EQ(CutBackTiles(2, 2, 2, false), std::make_pair(2, 1));
}

// Names are matched case-sensitively and as whole names: "R1" selects indices 0 and 2 but not "r1"
// or "R12". Each selection by name replaces the previous selection. With "" and "R12" selected,
// the proposed name is the non-empty one. NameSelection trims spaces and tabs in a single undo
// entry, and a blank name clears the name.
TEST_F(StepRepeatTest, NamingAndSelectingByName)
{
    const char* names[] = {"R1", "r1", "R1", "R12", ""};
    for (const char* n : names)
        AddSmd(0, 0)->SetName(n);
    EXPECT_EQ(ProposedSelectionName(), "");
    (*ObjectList)[4]->Selected = 1;
    (*ObjectList)[3]->Selected = 1;
    EXPECT_EQ(ProposedSelectionName(), "R12");
    EXPECT_EQ(ContextMenuName(1), "r1");
    EXPECT_EQ(ContextMenuName(4), "R12");
    EXPECT_EQ(ContextMenuName(-1), "R12");

    SelectByName(controller_, "R1");
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    SelectByName(controller_, "r1");
    EXPECT_EQ(Selected(), (std::vector<int>{1}));

    const std::size_t undoBefore = UndoList->size();
    SelectByName(controller_, "R1");
    NameSelection(controller_, "  C7 \t");
    EXPECT_EQ((*ObjectList)[0]->Name(), "C7");
    EXPECT_EQ((*ObjectList)[2]->Name(), "C7");
    EXPECT_EQ((*ObjectList)[1]->Name(), "r1");
    EXPECT_EQ(UndoList->size(), undoBefore + 1);
    NameSelection(controller_, " ");
    EXPECT_EQ((*ObjectList)[0]->Name(), "");
}

}  // namespace
