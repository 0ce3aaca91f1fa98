#include "model/undo.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "model/designhooks.h"

namespace {

class UndoTest : public BoardFixture {};

TEST_F(UndoTest, PushKeepsAtMostDepthPlusOneSnapshotsDroppingTheOldest)
{
    struct Case { std::int32_t depth; int pushes; std::size_t kept; };
    for (const Case c : {Case{49, 60, 50}, Case{0, 5, 1}, Case{3, 2, 2}}) {
        UndoList->clear();
        UndoDepth = c.depth;
        for (int k = 0; k < c.pushes; ++k) {
            Origin.X = k;  // tags each snapshot
            PushUndo();
        }
        ASSERT_EQ(UndoList->size(), c.kept) << "depth " << c.depth;
        EXPECT_EQ(UndoList->front()->OriginX, c.pushes - static_cast<int>(c.kept));
        EXPECT_EQ(UndoList->back()->OriginX, c.pushes - 1);
    }
}

TEST_F(UndoTest, PushEmptiesRedoAndMarksModifiedUnlessSuspended)
{
    RedoList->push_back(std::make_unique<TUndoEntry>());
    UndoSuspended = 1;
    PushUndo();
    EXPECT_TRUE(UndoList->empty());
    EXPECT_EQ(RedoList->size(), 1u);
    EXPECT_EQ(DocumentModified, 0);

    UndoSuspended = 0;
    PushUndo();
    EXPECT_EQ(UndoList->size(), 1u);
    EXPECT_TRUE(RedoList->empty());
    EXPECT_EQ(DocumentModified, 1);

    DropLastUndo();
    EXPECT_TRUE(UndoList->empty());
    DropLastUndo();  // nothing to drop
}

TEST_F(UndoTest, UndoAndRedoRestoreListOriginAndBoardSizeExactly)
{
    TObjekt* a = addPad(*ObjectList, 1000, 2000);
    TObjekt* b = addSmd(*ObjectList, 50000, 2000);
    TObjekt* t = addTrack(*ObjectList, {{1000, 2000}, {25000.5f, 2000}, {50000, 2000}});
    connect(a, b);
    t->Autorouted = 1;
    t->SetRoutePad(1, a, 0);
    t->SetRoutePad(2, b, 0);
    t->Groups = {4, 7};
    addText(*ObjectList, "R1");
    Origin = {123, -456};
    const auto before = describe(*ObjectList);
    a->Selected = 1;

    PushUndo();
    // The change: a new element, one removed, origin and size changed.
    addPad(*ObjectList, 9, 9, LayerC2);
    a->Connections.clear();
    t->SetRoutePad(2, nullptr, 0);
    ObjectList->Delete(1);
    Origin = {-1, -2};
    BoardWidth = 777;
    BoardHeight = 888;
    a->Selected = 0;
    const auto after = describe(*ObjectList);
    PushUndo();
    ObjectList->Clear();  // a third state that is never snapshotted: redo must not bring it back

    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(describe(*ObjectList), after);
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(describe(*ObjectList), before) << "restored copies are deselected and re-linked";
    EXPECT_EQ(Origin, (TPoint{123, -456}));
    EXPECT_EQ(BoardWidth, 1600000);
    EXPECT_EQ(BoardHeight, 1000000);
    EXPECT_FALSE(StepUndoHistory(*UndoList, *RedoList)) << "nothing left to undo";

    ASSERT_TRUE(StepUndoHistory(*RedoList, *UndoList));
    EXPECT_EQ(describe(*ObjectList), after);
    EXPECT_EQ(Origin, (TPoint{-1, -2}));
    EXPECT_EQ(BoardWidth, 777);
    EXPECT_EQ(BoardHeight, 888);
    EXPECT_EQ(UndoList->size(), 1u);
    EXPECT_EQ(RedoList->size(), 1u);

    PushUndo();  // a new edit forgets what could be redone
    EXPECT_TRUE(RedoList->empty());
}

TEST_F(UndoTest, PartialCopyRelinksOnlyReferencesWithinTheCopy)
{
    TObjectList src;
    TObjekt* a = addPad(src, 0, 0);
    TObjekt* b = addPad(src, 10000, 0);
    TObjekt* c = addSmd(src, 20000, 0);
    TObjekt* t = addTrack(src, {{0, 0}, {20000, 0}});
    t->Autorouted = 1;
    t->SetRoutePad(1, a, 0);
    t->SetRoutePad(2, c, 0);
    connect(a, b);
    connect(a, c);

    TObjectList dest;
    TObjekt* existing = addPad(dest, 5, 5);
    existing->Connections.push_back(existing);
    for (TObjekt* e : src)
        e->Copied = 0;
    const int start = dest.Count();
    for (TObjekt* e : {a, b, t})  // c stays behind
        CopyObject(*e, *dest.Add());
    RelinkConnections(src, dest, start);
    RelinkAutoroutePads(src, dest, start);

    TObjekt* ca = dest[start];
    TObjekt* cb = dest[start + 1];
    TObjekt* ct = dest[start + 2];
    EXPECT_EQ(ca->Connections, std::vector<TObjekt*>{cb});
    EXPECT_EQ(cb->Connections, std::vector<TObjekt*>{ca});
    EXPECT_EQ(ct->RoutePad1(), ca);
    EXPECT_EQ(ct->RoutePad2(), nullptr);
    EXPECT_EQ(existing->Connections, std::vector<TObjekt*>{existing}) << "elements before start are left alone";
    EXPECT_EQ(a->Connections, (std::vector<TObjekt*>{b, c})) << "the source keeps its links";
    EXPECT_TRUE(a->Copied && b->Copied && t->Copied);
    EXPECT_FALSE(c->Copied);
}

TEST_F(UndoTest, CopiesAreIndependentAndComplete)
{
    TObjectList src;
    TObjekt* text = addText(src, "IC1");
    text->LabelBits() = 1;  // name label with pick-and-place data
    TObjektRare& place = text->EnsureRare();
    place.PlaceOffset = {1.5f, -2.5f};
    place.PlaceCentre = 2;
    place.PlaceRotation = 90.0;
    place.Package = "DIP8";
    place.Comment = "socket";
    place.PlaceData = 1;
    text->Groups = {3};
    text->Selected = 1;
    TObjekt* pad = addPad(src, 0, 0);
    pad->EnsureRare().PlaceData = 1;  // meaningless on a pad: not copied
    pad->Forced = 1;
    pad->Shown = 0;
    TObjekt* zone = src.Add();
    zone->InitZone(500, LayerC1);
    zone->Points = {{0, 0}, {10, 0}, {10, 10}};
    zone->Closed = 0;  // still being drawn

    TObjectList copy;
    CopyObjectList(copy, src);
    ASSERT_EQ(copy.Count(), 3);
    TObjekt* ct = copy[0];
    EXPECT_EQ(ct->Selected, 0);
    EXPECT_EQ(ct->Package(), "DIP8");
    EXPECT_EQ(ct->Comment(), "socket");
    EXPECT_EQ(ct->PlaceOffset(), (TFloatPoint{1.5f, -2.5f}));
    EXPECT_EQ(ct->PlaceCentre(), 2);
    EXPECT_EQ(ct->PlaceRotation(), 90.0);
    EXPECT_EQ(ct->PlaceData(), 1);
    EXPECT_EQ(copy[1]->PlaceData(), 0);
    EXPECT_EQ(copy[1]->Forced, 0);
    EXPECT_EQ(copy[1]->Shown, 1);
    EXPECT_EQ(copy[2]->Closed, 1);

    ASSERT_EQ(ct->Strokes.Count(), 2);
    for (TObjekt* s : ct->Strokes)
        EXPECT_EQ(s->Selected, 0);
    ct->Strokes[0]->Points[0].X = 99;
    ct->Groups.push_back(8);
    EXPECT_EQ(text->Strokes[0]->Points[0].X, 0) << "strokes and groups are the copy's own";
    EXPECT_EQ(text->Groups.size(), 1u);
    src.Clear();
    EXPECT_EQ(ct->Strokes[1]->Points[1].Y, 100) << "the copy survives its source";
    EXPECT_EQ(ct->Text, "IC1");

    UndoSuspended = 1;  // copies do nothing while undo is suspended
    CopyObjectList(copy, src);
    EXPECT_EQ(copy.Count(), 3);
}

TEST_F(UndoTest, UndoBringsBackInnerLayersWithTheirElementsAndTheBoardName)
{
    BoardPageValues page{160.0, 100.0, "Board 1", true};
    DesignHooks.ReadBoardPage = [&] { return page; };
    PanelApplyBoard();
    addPad(*ObjectList, 0, 0, LayerI1);
    addTrack(*ObjectList, {{0, 0}, {5, 5}}, LayerI2);
    addPad(*ObjectList, 9, 0, LayerC1);
    std::vector<int> refreshed;
    BoardView.RefreshLayerButton = [&](int layer) { refreshed.push_back(layer); };

    // The panel takes the snapshot before it switches the layers off.
    PushUndo();
    page.InnerLayers = false;
    page.Name = "Renamed";
    PanelApplyBoard();
    ASSERT_EQ(ObjectList->Count(), 1);
    ASSERT_EQ(InnerLayersEnabled, 0);
    ASSERT_EQ(BoardTabs[0], "Renamed ");

    refreshed.clear();
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(ObjectList->Count(), 3);
    EXPECT_EQ(InnerLayersEnabled, 1);
    EXPECT_TRUE(IsLayerVisible(LayerI1) && IsLayerVisible(LayerI2)) << "the elements come back shown";
    EXPECT_EQ(refreshed, (std::vector<int>{LayerI1, LayerI2}));
    EXPECT_EQ(BoardTabs[0], "Board 1 ");

    ASSERT_TRUE(StepUndoHistory(*RedoList, *UndoList));
    EXPECT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(InnerLayersEnabled, 0);
    EXPECT_FALSE(IsLayerVisible(LayerI1));
    EXPECT_EQ(BoardTabs[0], "Renamed ");
    BoardView.RefreshLayerButton = nullptr;
    DesignHooks = DesignToolHooks{};
}

}  // namespace
