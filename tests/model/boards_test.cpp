/*
 * Exercises switching, adding, copying, deleting and reordering boards, and applying the board
 * properties panel. The fixture's globals (ObjectList, UndoList, Zoom, Origin, BoardTabs,
 * ActiveBoard and others) always describe whichever board is current. Each board switch stores the
 * current board's view and lists into its record and loads the target's, so every check reads the
 * globals right after the call. ScopedMessageBoxHook answers each message box with a fixed button
 * and records its text, caption, icon and buttons. DesignHooks lambdas count UI callbacks or feed
 * dialog results.
 */
#include "model/boards.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "model/designhooks.h"
#include "platform/messagebox.h"

namespace {

// The tests assume the fixture starts with one board whose tab reads "Board 1 ". A tab's text is
// the trimmed board name plus one trailing space.
class BoardsTest : public BoardFixture {
protected:
    // Gives the current board a recognisable view and one snapshot.
    void customiseCurrentBoard(double zoom)
    {
        // The values differ from the defaults (zoom 0.001, grid 12700, layer C2, origin (0,
        // -1000000)), so a restored board can be told apart from a freshly reset one.
        Zoom = zoom;
        Grid = 635;
        ViewScrollX = 120;
        ViewScrollY = 340;
        ActiveLayer = LayerS2;
        AutoGroundPlane[LayerC1] = 1;
        // LayerVisible is indexed from zero, so layer S1 sits at LayerS1 - 1.
        CurrentBoardRecord()->LayerVisible[LayerS1 - 1] = 0;
        Origin = {500, -600};
        // The pad is left selected so a later switch can show that selections are cleared.
        // PushUndo gives the board's undo list exactly one entry.
        addPad(*ObjectList, 1, 2)->Selected = 1;
        PushUndo();
    }
};

TEST_F(BoardsTest, NewBoardOriginFollowsTheOriginOption)
{
    // The default origin's Y is minus the default board height of 1000000. With OriginAtTop set,
    // the new board's origin is (0, 0) instead. AddBoard makes the new board current and appends
    // its tab.
    EXPECT_EQ(Origin, (TPoint{0, -1000000}));
    OriginAtTop = 1;
    AddBoard("Top", 500000, 300000);
    EXPECT_EQ(Origin, (TPoint{0, 0}));
    EXPECT_EQ(BoardWidth, 500000);
    EXPECT_EQ(BoardHeight, 300000);
    EXPECT_EQ(ActiveBoard, 1);
    EXPECT_EQ(BoardTabs, (std::vector<std::string>{"Board 1 ", "Top "}));
    EXPECT_EQ(BoardTabIndex, 1);
}

TEST_F(BoardsTest, SwitchingAwayAndBackRestoresTheBoard)
{
    // Counts DesignHooks.ClearConnectionHover calls. The check below expects at least one per
    // switch, so two switches give at least 2.
    int hoverCleared = 0;
    DesignHooks.ClearConnectionHover = [&] { ++hoverCleared; };
    customiseCurrentBoard(0.004);
    TObjectList* first = ObjectList;
    TUndoList* firstUndo = UndoList;

    // A new board gets its own empty object and undo lists and the default view: zoom 0.001,
    // drawing layer C2, no auto ground plane and every layer visible.
    AddBoard("Board 2", 800000, 400000);
    EXPECT_NE(ObjectList, first);
    EXPECT_TRUE(ObjectList->Empty());
    EXPECT_TRUE(UndoList->empty());
    EXPECT_EQ(Zoom, 0.001);
    EXPECT_EQ(ActiveLayer, LayerC2);
    EXPECT_EQ(AutoGroundPlane[LayerC1], 0);
    EXPECT_TRUE(IsLayerVisible(LayerS1));
    // This change only matters later. Switching back to board 2 must show 0.5, which proves a
    // board's view is stored when it is left.
    Zoom = 0.5;

    // Returning to board 0 must give back the same list objects (checked by pointer), the one undo
    // entry, every customised value and the width 1600000, not board 2's 800000.
    SelectBoardTab(0);
    EXPECT_EQ(ActiveBoard, 0);
    EXPECT_EQ(ObjectList, first);
    EXPECT_EQ(UndoList, firstUndo);
    EXPECT_EQ(UndoList->size(), 1u);
    EXPECT_EQ(Zoom, 0.004);
    EXPECT_EQ(Grid, 635);
    EXPECT_EQ(ViewScrollX, 120);
    EXPECT_EQ(ViewScrollY, 340);
    EXPECT_EQ(ActiveLayer, LayerS2);
    EXPECT_EQ(AutoGroundPlane[LayerC1], 1);
    EXPECT_FALSE(IsLayerVisible(LayerS1));
    EXPECT_EQ(Origin, (TPoint{500, -600}));
    EXPECT_EQ(BoardWidth, 1600000);
    EXPECT_EQ((*ObjectList)[0]->Selected, 0) << "nothing is selected on a board just made current";
    EXPECT_GE(hoverCleared, 2);

    SelectBoardTab(1);
    EXPECT_EQ(Zoom, 0.5);
    EXPECT_EQ(BoardWidth, 800000);
}

TEST_F(BoardsTest, PhotoViewDoesNotOverwriteHiddenLayers)
{
    CurrentBoardRecord()->LayerVisible[LayerS2 - 1] = 0;
    // In photo view IsLayerVisible reports S2 as visible although the record hides it.
    // StoreBoardState and the switch must not write that reported value back, so S2 is hidden
    // again once RealView is cleared.
    RealView = 1;
    EXPECT_TRUE(IsLayerVisible(LayerS2));
    StoreBoardState();
    AddBoard("Board 2", 800000, 400000);
    SelectBoardTab(0);
    RealView = 0;
    EXPECT_FALSE(IsLayerVisible(LayerS2));
}

TEST_F(BoardsTest, CopiedBoardIsIndependent)
{
    customiseCurrentBoard(0.002);
    TObjekt* a = (*ObjectList)[0];
    TObjekt* b = addPad(*ObjectList, 7000, 0);
    // Two connected pads plus an autorouted track whose route pads 1 and 2 are a and b. The
    // description of the source is taken before the copy, for comparison at the end.
    connect(a, b);
    TObjekt* t = addTrack(*ObjectList, {{1, 2}, {7000, 0}});
    t->Autorouted = 1;
    t->SetRoutePad(1, a, 0);
    t->SetRoutePad(2, b, 0);
    TObjectList* source = ObjectList;
    const auto picture = describe(*source);

    // The copy becomes current under the tab "Copy of " + name. It has equal TBoardSettings and an
    // empty undo list, and the document is marked modified.
    CopyBoardCommand();
    ASSERT_EQ(Boards.size(), 2u);
    EXPECT_EQ(ActiveBoard, 1);
    EXPECT_EQ(BoardTabs[1], "Copy of Board 1 ");
    EXPECT_EQ(static_cast<const TBoardSettings&>(*Boards[1]), static_cast<const TBoardSettings&>(*Boards[0]));
    EXPECT_EQ(Zoom, 0.002);
    EXPECT_TRUE(UndoList->empty());
    EXPECT_EQ(DocumentModified, 1);
    ASSERT_NE(ObjectList, source);
    ASSERT_EQ(ObjectList->Count(), 3);
    // The copy keeps list order. Its connections and route-pad references point to the copied
    // elements, not into the source list.
    TObjekt* ca = (*ObjectList)[0];
    TObjekt* cb = (*ObjectList)[1];
    EXPECT_EQ(ca->Connections, std::vector<TObjekt*>{cb}) << "connections of the copy join copies";
    EXPECT_EQ((*ObjectList)[2]->RoutePad2(), cb);

    // Deleting the copied track and moving a copied pad must leave the source's description
    // unchanged.
    ObjectList->Delete(2);
    (*ObjectList)[0]->Pos.X = 42;
    EXPECT_EQ(describe(*source), picture) << "editing the copy leaves the source alone";
}

TEST_F(BoardsTest, TheLastBoardCannotBeDeleted)
{
    // The same information message in each of the three language states. The answer IDOK has no
    // effect because the box only informs.
    const char* expected[] = {"Die letzte Platine kann nicht gelöscht werden.",
                              "A project must at least contains one board.",
                              "Un projet doit contenir au moins une carte."};
    for (std::uint8_t lang = 0; lang < 3; ++lang) {
        LanguageState = lang;
        ScopedMessageBoxHook answer(IDOK);
        DeleteBoardCommand();
        ASSERT_EQ(answer.requests().size(), 1u);
        EXPECT_EQ(answer.requests()[0].text, expected[lang]);
        EXPECT_EQ(answer.requests()[0].icon, MsgIcon::Information);
        EXPECT_EQ(Boards.size(), 1u);
        EXPECT_EQ(DocumentModified, 0);
    }
}

TEST_F(BoardsTest, DeletingTheCurrentBoardAsksAndLeavesNoStaleReferences)
{
    AddBoard("Second", 800000, 400000);
    addPad(*ObjectList, 0, 0);
    PushUndo();
    DocumentModified = 0;
    int hoverCleared = 0;
    DesignHooks.ClearConnectionHover = [&] { ++hoverCleared; };
    // RubberBandTracks holds a pointer into the board's element list. Deleting the board must
    // clear it so nothing refers to freed elements.
    RubberBandTracks.push_back((*ObjectList)[0]);

    {
        // With language state 2 the prompt is French and offers OK/Cancel. Answering Cancel keeps
        // both boards and leaves DocumentModified at 0.
        ScopedMessageBoxHook cancel(IDCANCEL);
        LanguageState = 2;
        DeleteBoardCommand();
        ASSERT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(cancel.requests()[0].text, "Effacer carte \"Second\" ?");
        EXPECT_EQ(cancel.requests()[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(Boards.size(), 2u);
        EXPECT_EQ(DocumentModified, 0) << "a cancelled prompt changes nothing";
    }
    {
        // Each hook lives in its own block, so it is removed before the next hook or the checks
        // that follow.
        ScopedMessageBoxHook ok(IDOK);
        DeleteBoardCommand();
    }
    // The board, its undo list and its tab are removed together. Board 0 becomes current, and
    // ObjectList points at its Objects again.
    EXPECT_EQ(Boards.size(), 1u);
    EXPECT_EQ(UndoLists.size(), 1u);
    EXPECT_EQ(BoardTabs, std::vector<std::string>{"Board 1 "});
    EXPECT_EQ(ActiveBoard, 0);
    EXPECT_EQ(ObjectList, Boards[0]->Objects.get());
    EXPECT_TRUE(UndoList->empty());
    EXPECT_TRUE(RubberBandTracks.empty());
    EXPECT_GE(hoverCleared, 1);
    EXPECT_EQ(DocumentModified, 1);

    // Closing the document deletes every board and leaves nothing current.
    ClosingDocument = 1;
    // With ClosingDocument set, DeleteBoard removes even the last board without a prompt. Nothing
    // is current (-1), and ObjectList is left as an empty list rather than null.
    DeleteBoard(0);
    EXPECT_EQ(ActiveBoard, -1);
    EXPECT_TRUE(ObjectList->Empty());
    EXPECT_EQ(BoardTabIndex, -1);
}

TEST_F(BoardsTest, MovingTabsMovesEveryPerBoardList)
{
    AddBoard("B", 800000, 400000);
    AddBoard("C", 800000, 400000);
    // "Board 1" is made current at the front, index 0, of the three boards.
    SelectBoardTab(0);
    DocumentModified = 0;

    // Both moves are no-ops at the front. DocumentModified staying 0 is the evidence.
    MoveBoardLeft();
    MoveBoardToFront();
    EXPECT_EQ(DocumentModified, 0) << "the first tab cannot move left";

    // The pushed undo list must travel with its board. After the move to index 1, UndoLists[1] is
    // the same object and UndoList still points at it.
    PushUndo();
    TUndoList* undo = UndoList;
    MoveBoardRight();
    EXPECT_EQ(BoardTabs, (std::vector<std::string>{"B ", "Board 1 ", "C "}));
    EXPECT_EQ(ActiveBoard, 1);
    EXPECT_EQ(BoardTabIndex, 1);
    EXPECT_EQ(UndoLists[1].get(), undo);
    EXPECT_EQ(UndoList, undo);
    EXPECT_EQ(DocumentModified, 1);

    MoveBoardToEnd();
    EXPECT_EQ(BoardTabs, (std::vector<std::string>{"B ", "C ", "Board 1 "}));
    DocumentModified = 0;
    // At the end, MoveBoardToEnd and MoveBoardRight change nothing, so DocumentModified stays 0.
    MoveBoardToEnd();
    MoveBoardRight();
    EXPECT_EQ(DocumentModified, 0) << "the last tab cannot move right";
    MoveBoardToFront();
    EXPECT_EQ(BoardTabs, (std::vector<std::string>{"Board 1 ", "B ", "C "}));
    EXPECT_EQ(ObjectList, Boards[0]->Objects.get());
}

TEST_F(BoardsTest, InnerLayerSwitchOfThePropertiesPanel)
{
    // PanelApplyBoard reads this page through DesignHooks.ReadBoardPage: 160 x 100 mm, a
    // space-padded name and inner layers on. The name is trimmed, giving the tab "Main ".
    BoardPageValues page{160.0, 100.0, "  Main  ", true};
    DesignHooks.ReadBoardPage = [&] { return page; };
    PanelApplyBoard();
    EXPECT_EQ(InnerLayersEnabled, 1);
    EXPECT_TRUE(IsLayerVisible(LayerI1) && IsLayerVisible(LayerI2));
    EXPECT_EQ(BoardTabs[0], "Main ");

    TObjekt* outer = addPad(*ObjectList, 0, 0, LayerC1);
    TObjekt* inner = addPad(*ObjectList, 10, 0, LayerI1);
    addTrack(*ObjectList, {{0, 0}, {5, 5}}, LayerI2);
    TObjekt* route = addTrack(*ObjectList, {{0, 0}, {10, 0}}, LayerC1);
    route->Autorouted = 1;
    route->SetRoutePad(1, outer, 0);
    route->SetRoutePad(2, inner, 0);
    connect(outer, inner);
    // connect links both ways. Clearing the inner pad's side leaves a link held only by the outer
    // pad.
    inner->Connections.clear();  // a one-sided link must go too
    AutoGroundPlane[LayerI1] = AutoGroundPlane[LayerI2] = 1;
    ActiveLayer = LayerI2;

    // Switching inner layers off deletes the elements on I1 and I2, leaving the outer pad and the
    // route. It also removes links and route-pad references to deleted elements, clears the inner
    // auto ground planes, hides I1 and I2, and moves the drawing layer to C2. The width of 100 mm
    // becomes 1000000, that is 10000 units per millimetre.
    page.InnerLayers = false;
    page.WidthMm = 100.0;
    PanelApplyBoard();
    ASSERT_EQ(ObjectList->Count(), 2);
    EXPECT_EQ((*ObjectList)[0], outer);
    EXPECT_TRUE(outer->Connections.empty());
    EXPECT_EQ(route->RoutePad2(), nullptr);
    EXPECT_EQ(AutoGroundPlane[LayerI1] + AutoGroundPlane[LayerI2], 0);
    EXPECT_FALSE(IsLayerVisible(LayerI1) || IsLayerVisible(LayerI2));
    EXPECT_EQ(ActiveLayer, LayerC2) << "an inner drawing layer falls back to C2";
    EXPECT_EQ(BoardWidth, 1000000);

    // Turning inner layers back on shows them again but does not restore the deleted elements.
    page.InnerLayers = true;
    PanelApplyBoard();
    EXPECT_TRUE(IsLayerVisible(LayerI1));
    EXPECT_EQ(ObjectList->Count(), 2);
}

TEST_F(BoardsTest, NewBoardCommandAddsTheDialogsBoard)
{
    int outlines = 0;
    DesignHooks.CreateBoardOutline = [&] { ++outlines; };
    // The dialog hook returns a request, so the command adds and selects the board, draws its
    // outline once, marks the document modified and shows one confirmation. Language state 1 gives
    // the English text.
    DesignHooks.RunNewBoardDialog = [] { return std::optional<NewBoardRequest>{{"Panel", 1000000, 500000}}; };
    LanguageState = 1;
    ScopedMessageBoxHook ok(IDOK);
    NewBoardCommand();
    EXPECT_EQ(Boards.size(), 2u);
    EXPECT_EQ(BoardHeight, 500000);
    EXPECT_EQ(outlines, 1);
    EXPECT_EQ(DocumentModified, 1);
    ASSERT_EQ(ok.requests().size(), 1u);
    EXPECT_EQ(ok.requests()[0].text, "A new Board named \"Panel\" was added.");

    // An empty optional stands for a cancelled dialog, and no board is added.
    DesignHooks.RunNewBoardDialog = [] { return std::optional<NewBoardRequest>{}; };
    NewBoardCommand();
    EXPECT_EQ(Boards.size(), 2u) << "cancelled";
}

TEST_F(BoardsTest, BoardCommandTextsInEveryLanguage)
{
    struct Case { std::uint8_t language; const char* added; const char* prompt; const char* copyTab; };
    const Case cases[] = {
        {0, "A new Board named \"Panel\" was added.", "Delete board \"Panel\" ?", "Copy of Panel "},
        {1, "A new Board named \"Panel\" was added.", "Delete board \"Panel\" ?", "Copy of Panel "},
        {2, "Une nouvelle carte nommée \"Panel\" a été ajoutée.", "Effacer carte \"Panel\" ?", "Copie de Panel "},
    };
    // The dialog returns a space-padded name, while every expected text shows it trimmed. Language
    // states 0 and 1 expect the same English texts.
    DesignHooks.RunNewBoardDialog = [] { return std::optional<NewBoardRequest>{{" Panel ", 1000000, 500000}}; };
    for (const Case& c : cases) {
        LanguageState = c.language;
        // Cancel answers both boxes. The delete prompt is refused, so the new "Panel" board stays
        // current and is the one CopyBoardCommand copies. Boards pile up over the loop, so only
        // the last tab is checked.
        ScopedMessageBoxHook answer(IDCANCEL);
        NewBoardCommand();
        DeleteBoardCommand();
        ASSERT_EQ(answer.requests().size(), 2u) << int(c.language);
        EXPECT_EQ(answer.requests()[0].text, c.added) << int(c.language);
        EXPECT_EQ(answer.requests()[0].caption, "Brenvale");
        EXPECT_EQ(answer.requests()[0].icon, MsgIcon::Information);
        EXPECT_EQ(answer.requests()[1].text, c.prompt) << int(c.language);
        EXPECT_EQ(answer.requests()[1].caption, "Brenvale");
        EXPECT_EQ(answer.requests()[1].icon, MsgIcon::Question);
        CopyBoardCommand();
        EXPECT_EQ(BoardTabs.back(), c.copyTab) << int(c.language);
    }
}

}  // namespace
