// Tool switching: tool and cursor after each switch, the transient tools,
// the whole switch when the same tool is chosen again, dropping a gesture
// under way, and the help line with its key hints.

#include "tests/edit/controller_fixture.h"

#include "ui/cursors.h"

namespace {

// The fixture adds nothing of its own; each test installs its own hooks or tools on controller_.
class ToolModesTest : public ControllerFixture {};

// A track tool that only records what the switch asks of it.
struct RecordingTool : TBoardTool {
    int finished = 0;
    int cancelled = 0;
    void Finish(TBoardController&) override { ++finished; }
    void Cancel(TBoardController&) override { ++cancelled; }
};

// The cases run in order, and each switch starts from the previous case's tool. The photo-view
// case therefore lands on the zoom tool with the magnifier cursor, and the next zoom switch turns
// the photo view off. A special form that starts goes to ToolPaste, and one that does not goes to
// ToolEdit. The text hook always fails, so ToolText ends in ToolEdit. SolderMaskView is 1 only for
// ToolSolderMask and is 0 again after every other switch.
TEST_F(ToolModesTest, ToolAndCursorAfterEachSwitch)
{
    bool photoView = false;
    controller_.Hooks.SetPhotoView = [&](bool on) { photoView = on; };
    bool specialFormOk = false;
    controller_.Hooks.StartSpecialForm = [&] { return specialFormOk; };
    controller_.Hooks.StartTextTool = [] { return false; };

    struct Case {
        std::uint8_t mode;
        bool specialFormOk;
        std::uint8_t tool;
        int cursor;
        bool photo;
    };
    const Case cases[] = {
        {ToolZoom, false, ToolZoom, crLupe, false},
        {ToolCircle, false, ToolCircle, crRing, false},
        {ToolTest, false, ToolTest, crTest, false},
        {ToolConnection, false, ToolConnection, crConnect, false},
        {ToolAutoroute, false, ToolAutoroute, crAutoroute, false},
        {ToolSolderMask, false, ToolSolderMask, crConnect, false},
        {ToolTrack, false, ToolTrack, CursorDefault, false},
        {ToolPhotoView, false, ToolZoom, crLupe, true},
        {ToolZoom, false, ToolZoom, crLupe, false},  // the zoom tool leaves the photo view
        {ToolSpecialForm, true, ToolPaste, CursorDefault, false},
        {ToolSpecialForm, false, ToolEdit, CursorDefault, false},
        {ToolText, false, ToolEdit, CursorDefault, false},
        {ToolRectangle, false, ToolRectangle, CursorDefault, false},
        {ToolEdit, false, ToolEdit, CursorDefault, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        specialFormOk = c.specialFormOk;
        controller_.SetTool(c.mode);
        EXPECT_EQ(Tool, c.tool);
        EXPECT_EQ(cursor_, c.cursor);
        EXPECT_EQ(controller_.CursorCode, c.cursor);
        EXPECT_EQ(photoView, c.photo);
        EXPECT_EQ(SolderMaskView, c.mode == ToolSolderMask ? 1 : 0);
    }
}

TEST_F(ToolModesTest, CancelledDialogToolShowsTheEditButtonPressed)
{
    // pressed_ is reset after the zoom switch, so the check below proves that the failed text
    // switch itself pressed the Edit button.
    controller_.SetTool(ToolZoom);
    pressed_ = -1;
    controller_.SetTool(ToolText);  // no text dialog answers: cancelled
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_EQ(pressed_, ToolEdit);
}

// Choosing the track tool again while a track is being drawn calls Finish once, clears the
// selection and Drawing, keeps ToolTrack, and asks for ToolTrack's values on both switches.
TEST_F(ToolModesTest, SameToolAgainFinishesTheTrackClearsTheSelectionAndRestoresValues)
{
    RecordingTool track;
    controller_.Tools[ToolTrack] = &track;
    std::vector<int> restored;
    controller_.Hooks.RestoreToolValues = [&](std::uint8_t m) { restored.push_back(m); };
    TObjekt* pad = AddPad(50000, -50000);
    controller_.SetTool(ToolTrack);
    pad->Selected = 1;
    DragState.Drawing = 1;

    controller_.SetTool(ToolTrack);
    EXPECT_EQ(track.finished, 1);
    EXPECT_EQ(pad->Selected, 0);
    EXPECT_EQ(DragState.Drawing, 0);
    EXPECT_EQ(Tool, ToolTrack);
    EXPECT_EQ(restored, (std::vector<int>{ToolTrack, ToolTrack}));

    // Idle, the switch finishes nothing.
    controller_.SetTool(ToolTrack);
    EXPECT_EQ(track.finished, 1);
}

// The first small move after the press is skipped, and the second starts the preview: pad a is
// hidden and a screen snapshot is taken. Switching tools then cancels the current edit tool once,
// shows both pads at their old place, clears every drag flag, the drag list, the snapshot and the
// crosshair, and adds no undo entry.
TEST_F(ToolModesTest, SwitchInTheMiddleOfADragDropsTheWholeGesture)
{
    TObjekt* a = AddPad(50000, -50000);
    TObjekt* b = AddPad(80000, -50000);
    a->Selected = b->Selected = 1;
    const std::size_t undoBefore = UndoList->size();
    const TPoint p = Px(50000, -50000);
    controller_.MouseDown(TMouseButton::Left, ssLeft, p.X, p.Y);
    controller_.MouseMove(ssLeft, p.X + 1, p.Y);  // skipped after the pick
    controller_.MouseMove(ssLeft, p.X + 40, p.Y + 20);
    ASSERT_EQ(a->Shown, 0);  // hidden while the preview shows it
    ASSERT_TRUE(ScreenSnapshot);

    RecordingTool edit;
    controller_.Tools[ToolEdit] = &edit;  // a gesture's own clean-up runs too
    controller_.SetTool(ToolZoom);
    EXPECT_EQ(edit.cancelled, 1);
    EXPECT_EQ(a->Shown, 1);
    EXPECT_EQ(b->Shown, 1);
    EXPECT_EQ(a->Pos, (TFloatPoint{50000, -50000}));
    EXPECT_EQ(UndoList->size(), undoBefore);
    EXPECT_EQ(MovingSelection, 0);
    EXPECT_EQ(DragState.Drawing, 0);
    EXPECT_TRUE(controller_.DragList.empty());
    EXPECT_FALSE(ScreenSnapshot);
    EXPECT_EQ(controller_.Crosshair.Shown, 0);
    EXPECT_EQ(controller_.Crosshair.ShowMeasure, 0);

    // The release that follows changes nothing.
    controller_.MouseUp(TMouseButton::Left, 0, p.X + 40, p.Y + 20);
    EXPECT_EQ(a->Pos, (TFloatPoint{50000, -50000}));
    EXPECT_EQ(UndoList->size(), undoBefore);
}

// A Ctrl-drag that starts on the origin sets DraggingOrigin. The switch clears the flag and the
// crosshair mode but keeps the old origin, and the cursor is hidden during the drag and shown
// again afterwards.
TEST_F(ToolModesTest, SwitchDuringAnOriginDragKeepsTheOriginAndShowsTheCursor)
{
    std::vector<bool> hidden;
    view_.Calls.HideCursor = [&](bool h) { hidden.push_back(h); };
    Origin = TPoint{20000, -20000};
    const TPoint p = Px(20000, -20000);
    controller_.MouseDown(TMouseButton::Left, ssLeft, p.X, p.Y);
    controller_.MouseMove(ssLeft | ssCtrl, p.X + 50, p.Y + 50);
    ASSERT_EQ(DraggingOrigin, 1);
    controller_.SetTool(ToolTrack);
    EXPECT_EQ(Origin, (TPoint{20000, -20000}));
    EXPECT_EQ(DraggingOrigin, 0);
    EXPECT_EQ(controller_.Crosshair.Mode, 0);
    EXPECT_EQ(hidden, (std::vector<bool>{true, false}));
}

// MouseEnter puts the pointer over the board so that tool hints are shown. LanguageState 1 gives
// English and 2 gives French, while 0 falls back to the English texts. The test ends on 1. After
// MouseLeave the given hint passes through with SetText, except "%%%0.5", which is not set, and
// "LAYSPINEDIT", which maps to a fixed text. With both flags set, the line explains value
// adjustment, with Ctrl for fine steps and no Shift hint.
TEST_F(ToolModesTest, HelpLineAndKeyHints)
{
    controller_.MouseEnter();
    controller_.SetTool(ToolTrack);
    HelpLineView v = controller_.HelpLine(false, false, "");
    EXPECT_EQ(v.Text, "TRACK:  Click left to select start point");
    EXPECT_TRUE(v.KeyPanelVisible);
    EXPECT_TRUE(v.ShiftVisible);
    EXPECT_FALSE(v.SpaceVisible);  // "[1/5]" only while a track is drawn
    EXPECT_EQ(v.CtrlText, " = Grid off   ");
    DragState.Drawing = 1;
    v = controller_.HelpLine(false, false, "");
    EXPECT_TRUE(v.SpaceVisible);
    EXPECT_EQ(v.Text, "TRACK:  Click left to place next node or abort with right mouse button");

    LanguageState = 2;
    v = controller_.HelpLine(false, false, "");
    EXPECT_EQ(v.CtrlText, " = Non grille   ");
    EXPECT_EQ(v.Text.rfind("PISTE:", 0), 0u);
    LanguageState = 0;  // German takes the English texts
    EXPECT_EQ(controller_.HelpLine(false, false, "").Text.rfind("TRACK:", 0), 0u);
    LanguageState = 1;

    // Outside the board: the application's hint, unless it is a preset item.
    controller_.MouseLeave();
    v = controller_.HelpLine(false, false, "Some hint");
    EXPECT_TRUE(v.SetText);
    EXPECT_EQ(v.Text, "Some hint");
    EXPECT_FALSE(v.KeyPanelVisible);
    EXPECT_FALSE(controller_.HelpLine(false, false, "%%%0.5").SetText);
    EXPECT_EQ(controller_.HelpLine(false, false, "LAYSPINEDIT").Text, "Click and move mouse to adjust the value");
    v = controller_.HelpLine(true, true, "");
    EXPECT_EQ(v.Text, "Move mouse up/down to adjust value");
    EXPECT_TRUE(v.KeyPanelVisible);
    EXPECT_EQ(v.CtrlText, " = Fine adjustment   ");
    EXPECT_FALSE(v.ShiftVisible);
}

// The UpdateHelpLine hook records the line each time it is called. While the frame is drawn the
// frame text shows, and after the release the last recorded line is the edit tool's.
TEST_F(ToolModesTest, HelpLineFollowsTheSelectionFrame)
{
    std::vector<std::string> lines;
    controller_.Hooks.UpdateHelpLine = [&] { lines.push_back(controller_.HelpLine(false, false, "").Text); };
    controller_.MouseEnter();
    controller_.MouseDown(TMouseButton::Left, ssLeft, 100, 100);
    controller_.MouseMove(ssLeft, 150, 150);
    EXPECT_EQ(controller_.HelpLine(false, false, "").Text, "EDIT:  Draw a frame to select objects");
    controller_.MouseUp(TMouseButton::Left, 0, 150, 150);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "EDIT:  Click, select, move, delete, copy or paste objects");
}

TEST_F(ToolModesTest, EscFinishesTheOpenTrackAndReturnsToTheEditTool)
{
    RecordingTool track;
    controller_.Tools[ToolTrack] = &track;
    // This is Qt's key code for Escape. Ctrl+Esc is not handled and leaves the track tool.
    constexpr int Esc = 0x01000000;
    controller_.SetTool(ToolTrack);
    DragState.Drawing = 1;
    EXPECT_FALSE(controller_.KeyDown(Esc, ssCtrl));  // Ctrl+Esc is not the board's
    EXPECT_EQ(Tool, ToolTrack);
    EXPECT_TRUE(controller_.KeyDown(Esc, 0));
    EXPECT_GE(track.finished, 1);
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_EQ(pressed_, ToolEdit);

    // Right after Esc stopped the autorouter the tool stays.
    controller_.SetTool(ToolAutoroute);
    // With EscapePressed set, Esc is consumed and clears the flag but leaves the autoroute tool.
    // An unhandled key such as 'A' returns false.
    EscapePressed = 1;
    EXPECT_TRUE(controller_.KeyDown(Esc, 0));
    EXPECT_EQ(Tool, ToolAutoroute);
    EXPECT_EQ(EscapePressed, 0);
    EXPECT_FALSE(controller_.KeyDown('A', 0));
}

}  // namespace
