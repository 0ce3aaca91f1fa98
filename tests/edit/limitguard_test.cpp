// The commands of the editing engine that move, copy, place or turn
// elements keep the board within what the document readers accept: a
// command whose result would lie beyond the limits is taken back as a
// whole (board, selection, undo and redo lists, modified mark), with one
// message, or silently for a grid step.

#include "tests/edit/controller_fixture.h"
#include "edit/clipboard.h"
#include "edit/limitguard.h"
#include "edit/nodecommands.h"
#include "edit/nodeedit.h"
#include "edit/placetools.h"
#include "edit/steprepeat.h"
#include "edit/tracktool.h"
#include "edit/transforms.h"
#include "platform/messagebox.h"

#include <functional>
#include <optional>

namespace {

constexpr float kLimit = static_cast<float>(DocumentValueLimit);

class LimitGuardTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        view_.SetClientSize(800, 600, 820, 620);
        view_.Repaint();
        Grid = 10000;
        RubberBandMode = 0;
        InstallNodeEditing(controller_);
        InstallPlacementTools(controller_, nullptr);
    }

    // Everything a refused command must leave as it was.
    struct State {
        std::vector<std::uint8_t> bytes;
        std::vector<int> selected;
        std::vector<const TUndoEntry*> undo, redo;
        std::uint8_t modified;
        TPoint origin;
        std::int32_t width, height;
        bool operator==(const State&) const = default;
    };
    State Snapshot() const
    {
        State s{BoardBytes(), Selected(), {}, {}, DocumentModified, Origin, BoardWidth, BoardHeight};
        for (const auto& e : *UndoList)
            s.undo.push_back(e.get());
        for (const auto& e : *RedoList)
            s.redo.push_back(e.get());
        return s;
    }
    // A history to keep: a full undo list, a redo step, the modified mark.
    void History()
    {
        UndoDepth = 3;
        for (int i = 0; i < 4; ++i)
            PushUndo();
        RedoList->push_back(std::make_unique<TUndoEntry>());
        DocumentModified = 0;
    }
    TObjekt* SelectedPad(float x, float y)
    {
        TObjekt* e = AddPad(x, y);
        e->Selected = 1;
        return e;
    }
};

// Every command here would put something beyond the limits.
TEST_F(LimitGuardTest, ACommandThatWouldLeaveTheLimitsIsTakenBackWhole)
{
    struct Case {
        const char* name;
        std::function<void()> setup;    // elements, selection
        std::function<void()> command;  // as the user gives it
        bool message;
    };
    const Case cases[] = {
        {"rotation of a tall selection at the right edge",
         [this] {
             SelectedPad(kLimit - 1000000, -1000000);
             SelectedPad(kLimit - 1000000, -21000000);
             RotationAngle = 90;
         },
         [this] { RotateSelection(controller_, false); }, true},
        {"grid step that takes a pad's rim past the edge",
         [this] {
             SelectedPad(kLimit - 12000, -50000);
             AddPad(50000, -50000);
         },
         [this] { MoveSelectionByStep(controller_, 1, false); }, false},
        {"mouse drag of a selection that the board edge throws far",
         [this] {
             SelectedPad(-50000000, -50000);
             SelectedPad(50000, -50000);
             SelectedPad(kLimit - 10000, -50000);
         },
         [this] { Drag(Px(50000, -50000), {Px(50000, -50000), Px(70000, -50000)}); }, true},
        {"whole-edge node drag",
         [this] {
             TObjekt* t = AddTrack({{120000 - (kLimit - 100), -50000}, {kLimit - 100, -50000}});
             t->Selected = 1;
         },
         [this] { Drag(Px(60000, -50000), {Px(60000, -50000), Px(80000, -50000)}, ssAlt); }, true},
        {"circular step-and-repeat",
         [this] { SelectedPad(kLimit - 1000000, -5000000); },
         [this] {
             TStepRepeatParams p;
             p.Tiles = false;
             p.Places = 3;
             p.Angle = 90;
             p.Radius = 299.99;
             RunStepAndRepeat(controller_, p);
         },
         true},
        {"paste that the board edge throws far",
         [this] {
             PasteList.Clear();
             PasteList.Add()->InitPad({-90000000, -50000}, LayerC1, 8000, 4000, FormRound);
             PasteList.Add()->InitPad({90000000, -50000}, LayerC1, 8000, 4000, FormRound);
             controller_.SetTool(ToolPaste);
         },
         [this] {
             controller_.MouseMove(0, 300, 200);
             Click(TPoint{300, 200});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        controller_.SetTool(ToolEdit);
        AddPad(400000, -300000);  // an element the command leaves alone
        c.setup();
        History();
        view_.Repaint();
        const State before = Snapshot();
        const std::vector<std::string> pasteBefore = [] {
            std::vector<std::string> out;
            for (const TObjekt* e : PasteList)
                out.push_back(std::to_string(e->Pos.X));
            return out;
        }();
        ScopedMessageBoxHook boxes(IDOK);
        c.command();
        EXPECT_TRUE(BoardWithinLimits());
        EXPECT_TRUE(Snapshot() == before);
        EXPECT_EQ(BoardBytes(), before.bytes);
        EXPECT_EQ(Selected(), before.selected);
        EXPECT_EQ(boxes.requests().size(), c.message ? 1u : 0u);
        if (c.message && !boxes.requests().empty()) {
            EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
        }
        std::vector<std::string> pasteAfter;
        for (const TObjekt* e : PasteList)
            pasteAfter.push_back(std::to_string(e->Pos.X));
        EXPECT_EQ(pasteAfter, pasteBefore) << "the paste list as before";
    }
}

// The same commands are kept when they stay within the limits, and a board
// that already holds something beyond them (put there behind the commands'
// back) does not block the commands that do not add to it.
TEST_F(LimitGuardTest, CommandsWithinTheLimitsAreKept)
{
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> command;
        std::optional<float> expectedX;  // of the first selected element afterwards
    };
    const Case cases[] = {
        {"grid step up to the edge", [this] { SelectedPad(kLimit - 20000, -50000); },
         [this] { MoveSelectionByStep(controller_, 1, false); }, kLimit - 10000},
        {"mirror at the edge",
         [this] {
             SelectedPad(kLimit - 30000, -50000);
             SelectedPad(kLimit - 10000, -50000);
         },
         [this] { MirrorSelection(controller_, true); }, std::nullopt},
        {"a step of another element beside a far one",
         [this] {
             AddPad(2 * kLimit, -50000);
             SelectedPad(50000, -50000);
         },
         [this] { MoveSelectionByStep(controller_, 1, false); }, 60000},
        {"the far element stepped back",
         [this] { SelectedPad(kLimit + 5000, -50000); },
         [this] { MoveSelectionByStep(controller_, 2, false); }, kLimit - 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        UndoList->clear();
        c.setup();
        const auto before = BoardBytes();
        ScopedMessageBoxHook boxes(IDOK);
        c.command();
        EXPECT_TRUE(boxes.requests().empty());
        EXPECT_EQ(UndoList->size(), 1u);
        EXPECT_NE(BoardBytes(), before);
        const std::vector<int> sel = Selected();
        ASSERT_FALSE(sel.empty());
        if (c.expectedX) {
            EXPECT_EQ((*ObjectList)[sel.front()]->Pos.X, *c.expectedX);
        }
    }

    // Copies of the far element would add to what lies beyond: refused.
    ObjectList->Clear();
    SelectedPad(kLimit + 5000, -50000);
    ScopedMessageBoxHook boxes(IDOK);
    TStepRepeatParams tiles;
    tiles.Columns = 3;
    RunStepAndRepeat(controller_, tiles);
    EXPECT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(boxes.requests().size(), 1u);
}

// The node menu's commands have no guard of their own: what they leave is
// checked when their event has been handled (here given explicitly, as a
// program without an event loop does), and refused as a whole with one
// message when an element lies beyond that did not, or farther than before.
TEST_F(LimitGuardTest, TheNodeCommandsAreSettledWhenTheirEventHasBeenHandled)
{
    const float nearEnd = kLimit - 1000;  // 9,999.9 mm
    struct Case {
        const char* name;
        std::function<void()> setup;  // the track and the node
        bool (*command)(TBoardController&);
        bool refused;
    };
    const Case cases[] = {
        {"a vertex snapped onto a grid line beyond",
         [&] {
             AddTrack({{kLimit - 100000, -50000}, {nearEnd, -50000}});
             NodeHandle = 1;
         },
         SnapNodeToGrid, true},
        {"every vertex snapped, one onto a line beyond",
         [&] {
             AddTrack({{kLimit - 100000, -50000}, {nearEnd, -50000}});
             NodeHandle = 0;
         },
         SnapAllNodesToGrid, true},
        {"a track beyond split: the new piece did not lie beyond",
         [&] {
             AddTrack({{kLimit - 100000, -50000}, {kLimit - 50000, -50000}, {kLimit + 30000, -50000}});
             NodeHandle = 1;
         },
         SplitTrack, true},
        {"a node of a track beyond removed: no farther than before",
         [&] {
             AddTrack({{kLimit - 100000, -50000}, {kLimit - 50000, -60000}, {kLimit + 30000, -50000}});
             NodeHandle = 1;
         },
         RemoveNode, false},
        {"a vertex snapped inside",
         [&] {
             AddTrack({{kLimit - 100000, -50000}, {kLimit - 73000, -50000}});
             NodeHandle = 1;
         },
         SnapNodeToGrid, false},
    };
    Grid = 70000;  // 7 mm: 9,999.9 mm goes to 10,003 mm
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList->Clear();
        AddPad(400000, -300000);
        c.setup();
        NodeIndex = ObjectList->Count() - 1;
        (*ObjectList)[NodeIndex]->Selected = 1;
        History();
        SettleCommand(controller_);  // the history's own events
        const State before = Snapshot();
        ScopedMessageBoxHook boxes(IDOK);
        ASSERT_TRUE(c.command(controller_));
        EXPECT_TRUE(UncheckedCommandPending());
        EXPECT_EQ(SettleCommand(controller_), !c.refused);
        EXPECT_FALSE(UncheckedCommandPending());
        EXPECT_EQ(Snapshot() == before, c.refused);
        ASSERT_EQ(boxes.requests().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
        }
    }

    // Joining a track beyond onto one within makes that one lie beyond: the
    // join is refused before it says the tracks are joined.
    ObjectList->Clear();
    AddTrack({{kLimit - 100000, -50000}, {kLimit - 50000, -50000}});
    AddTrack({{kLimit - 50000 + 1000, -50000}, {kLimit + 30000, -50000}});
    NodeIndex = 0;
    NodeHandle = 1;
    History();
    SettleCommand(controller_);
    const State before = Snapshot();
    ScopedMessageBoxHook boxes(IDOK);
    EXPECT_FALSE(JoinTracks(controller_));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, LimitRefusalMessage());
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_FALSE(UncheckedCommandPending());
}

// The check of a gesture waits until it is over: a node drag whose first
// move took the snapshot, a track being drawn.
TEST_F(LimitGuardTest, TheCheckWaitsForTheGesture)
{
    // A vertex of the single selected track dragged: the first move takes
    // the snapshot.
    AddTrack({{20000, -50000}, {100000, -50000}})->Selected = 1;
    SingleSelection = 1;
    History();
    SettleCommand(controller_);
    ScopedMessageBoxHook boxes(IDOK);
    const TPoint from = Px(100000, -50000);
    controller_.MouseDown(TMouseButton::Left, ssLeft, from.X, from.Y);
    controller_.MouseMove(ssLeft, from.X, from.Y);
    controller_.MouseMove(ssLeft, from.X + 20, from.Y);
    ASSERT_TRUE(NodeEditing);
    ASSERT_TRUE(UncheckedCommandPending()) << "the first move took the snapshot";
    EXPECT_TRUE(controller_.GestureUnderWay());
    const std::size_t snapshots = UndoList->size();
    EXPECT_TRUE(SettleCommand(controller_));
    EXPECT_TRUE(UncheckedCommandPending()) << "not checked mid-drag";
    EXPECT_EQ(UndoList->size(), snapshots);
    controller_.MouseUp(TMouseButton::Left, 0, from.X + 20, from.Y);
    EXPECT_FALSE(controller_.GestureUnderWay());
    EXPECT_FALSE(UncheckedCommandPending()) << "the drag's own guard checked it at the release";

    // A track being drawn: its snapshot came with the first click.
    InstallTrackZoneTool(controller_);
    controller_.SetTool(ToolTrack);
    CurrentTrackWidth = 2000;
    Click(Px(100000, -100000));
    ASSERT_TRUE(DragState.Drawing);
    EXPECT_TRUE(UncheckedCommandPending());
    EXPECT_TRUE(controller_.GestureUnderWay());
    EXPECT_TRUE(SettleCommand(controller_));
    EXPECT_TRUE(UncheckedCommandPending());
    Click(Px(200000, -100000));
    controller_.KeyDown(Qt::Key_Escape, 0);
    EXPECT_FALSE(controller_.GestureUnderWay());
    EXPECT_TRUE(SettleCommand(controller_));
    EXPECT_FALSE(UncheckedCommandPending());
    EXPECT_TRUE(boxes.requests().empty());
}

// Worse is judged element by element: one that comes inside does not pay
// for another that goes out.
TEST_F(LimitGuardTest, AnElementThatGoesBeyondIsNotBalancedByOneThatComesBack)
{
    SelectedPad(kLimit + 20000, -50000);
    SelectedPad(kLimit - 60000, -50000);
    History();
    SettleCommand(controller_);
    const State before = Snapshot();
    ScopedMessageBoxHook boxes(IDOK);
    // Mirrored about their centre the two change places: the far one comes
    // inside, the other goes as far beyond.
    MirrorSelection(controller_, true);
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(boxes.requests().size(), 1u);
}

TEST_F(LimitGuardTest, TheMessageSpeaksTheInterfaceLanguage)
{
    std::vector<std::string> texts;
    for (std::uint8_t language : {0, 1, 2}) {
        LanguageState = language;
        texts.push_back(LimitRefusalMessage());
        EXPECT_NE(texts.back().find("10 m"), std::string::npos);
    }
    EXPECT_EQ(texts[0].rfind("Nicht ausgef", 0), 0u);
    EXPECT_EQ(texts[1].rfind("Not carried out", 0), 0u);
    EXPECT_EQ(texts[2].rfind("Non effectu", 0), 0u);
}

}  // namespace
