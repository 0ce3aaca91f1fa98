// Every key of the board, sent the way a user sends it: first a click on
// the board, on the view's scroll bar, on a ruler or on the overview map,
// then the key to whatever widget holds the focus after that click. The
// same keys with the focus in a spin edit of the tool bar stay in the spin
// edit.

#include "tests/app/user_form_fixture.h"
#include "app/tool_parameter_bar.h"
#include "edit/boardcontroller.h"
#include "edit/editcommands.h"
#include "edit/gridcode.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/undo.h"
#include "platform/messagebox.h"
#include "render/scrollboxex.h"
#include "ui/layout_spin_edit.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace {

// The widget clicked before each key. After a click on any place but SpinEdit, the test expects
// the focus on Panel4.
enum class Place { Board, ScrollBar, Ruler, Overview, SpinEdit };

// Gives the place's name for the trace message. Place::SpinEdit is the only value left to the
// default branch.
const char* PlaceName(Place p)
{
    switch (p) {
    case Place::Board: return "board";
    case Place::ScrollBar: return "scroll bar";
    case Place::Ruler: return "ruler";
    case Place::Overview: return "overview map";
    default: return "spin edit";
    }
}

// What a spin edit does with the key: it keeps it (the board sees nothing),
// or the key is a menu shortcut of the window that works everywhere.
enum class InSpin { Keeps, Window };

// One key to press. The setup runs after the click and before the key. Acted reads the board's
// state while the key is still down, so it also works for keys whose effect ends on release.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    std::function<void()> setup;
    std::function<bool()> acted;  // the board's reaction to the key
    InSpin spin = InSpin::Keeps;
    bool holdOnly = false;  // checked while held, before the release
};

// A fresh set of cases comes from Cases() for each place. Reset() runs before every case, so each
// key sees the same board, tool and tool bar values.
class BoardKeysFocusTest : public UserFormTest {
protected:
    void SetUp() override
    {
        UserFormTest::SetUp();
        if (HasFatalFailure())
            return;
        // Digit cases decode GridHotkeys to find the grid they expect, so the table is set to the
        // defaults for every test.
        GridHotkeys = DefaultGridHotkeys;
        // Dialogs that a key opens are noted and closed as they come up.
        QObject::connect(&closer_, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m)
                return;
            // Falls back to the class name when the modal widget has no object name, so every
            // dialog still adds one entry. Cases such as Ctrl+O only check that modals_ is not
            // empty.
            modals_.push_back(m->objectName().isEmpty() ? m->metaObject()->className() : m->objectName().toStdString());
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
            else
                m->close();
        });
        // Polls every 5 ms. The dialog cases wait 60 ms of events, which is long enough for
        // several polls.
        closer_.start(5);
    }
    void TearDown() override
    {
        // Stops the polling before the base fixture tears down the window, since the timer's
        // lambda uses this fixture.
        closer_.stop();
        UserFormTest::TearDown();
    }

    // A fresh board: a pad and a track on C1, nothing selected, the edit
    // tool, grid 1.27 mm, the origin in the corner.
    void Reset()
    {
        form_->SetTool(ToolEdit);
        form_->ShowToolButton(ToolEdit);
        // Clearing everything leaves exactly two objects, the pad and the track. The count checks
        // rely on this: Delete and Ctrl+X expect 1, Ctrl+Z expects 2.
        ObjectList->Clear();
        PasteList.Clear();
        UndoList->clear();
        RedoList->clear();
        // The pad sits at (60000, -60000). The arrow-key cases compare its moved position against
        // these numbers.
        pad_ = ObjectList->Add();
        pad_->InitPad(FloatPoint(60000, -60000), LayerC1, 9000, 3000, FormRound);
        // The track's first point (100000, -100000) is the reference the Ctrl+R, Ctrl+H and Ctrl+T
        // cases test for a change.
        track_ = ObjectList->Add();
        track_->InitTrack(8000, LayerC1);
        track_->AddPoint(FloatPoint(100000, -100000));
        track_->AddPoint(FloatPoint(140000, -120000));
        form_->SetActiveLayer(LayerC1);
        // 12700 is the 1.27 mm grid, so 10000 units make one millimetre. The Shift case expects
        // half of this, 6350.
        form_->SetGrid(12700);
        form_->SetZoom(0, 0, 0.001);
        // Origin starts at zero, so the "0" case can detect any move of it as a nonzero
        // coordinate.
        Origin = TPoint{0, 0};
        TToolParameterBar& bar = *form_->Bar;
        // A step of 100 from these values gives the expected results: Up in the pad tool takes
        // 18000 to 18100, and Down in the SMD tool takes ToolSmdY from 18000 to 17900.
        bar.ToolPadOuter = 18000;
        bar.ToolPadDrill = 6000;
        bar.ToolSmdX = 9000;
        bar.ToolSmdY = 18000;
        // Plating starts switched on in both the bar and the menu item, so F12 can be seen turning
        // both off.
        bar.Plating = true;
        form_->Durchkontaktierung1->setChecked(true);
        form_->RedrawBoard();
        // Clears the record so each case sees only the dialogs opened by its own key.
        modals_.clear();
        // A dialog that closed leaves the main window active again, as
        // the user's next click would.
        MakeActive(form_.get());
        // Lets the activation events settle before the click.
        runEvents(5);
    }
    // Marks the object and refreshes the form's command states, so the window's commands see the
    // new selection.
    void Select(TObjekt* e)
    {
        e->Selected = 1;
        form_->UpdateCommandStates();
    }

    // The click that puts the focus somewhere.
    bool ClickOn(Place place)
    {
        // Every branch uses a real user click, so the focus ends where Qt puts it after that
        // widget is pressed.
        switch (place) {
        case Place::Board:
            UserClick(form_->PaintBox1, QPoint(600, 420));
            break;
        case Place::ScrollBar: {
            // Clicks the middle of the scroll bar, which may scroll the view. The zoom is set
            // again afterwards so the setup's board coordinates, such as (300, 300), land where
            // they do after Reset.
            QScrollBar* bar = form_->ScrollBoxEx1->horizontalScrollBar();
            UserClick(bar, QPoint(bar->width() / 2, bar->height() / 2));
            form_->SetZoom(0, 0, 0.001);
            break;
        }
        case Place::Ruler:
            UserClick(form_->VScalePaintbox, QPoint(10, 200));
            break;
        case Place::Overview:
            // The overview map may be absent or hidden. Returning false makes the test stop going
            // through the cases for that place.
            if (!form_->SH_Zoom || !form_->SH_Zoom->isVisible())
                return false;
            UserClick(form_->SH_Zoom, QPoint(2, 2));
            form_->SetZoom(0, 0, 0.001);
            break;
        case Place::SpinEdit:
            // The click goes into the line-width spin edit of the tool bar, where keys are
            // expected to stay.
            UserClick(form_->Bar->SE_Breite->Edit(), QPoint(5, 5));
            break;
        }
        // Delivers the click's pending events before the case's setup runs.
        runEvents(1);
        return true;
    }

    // Built anew on each call. The lambdas capture this and read pad_ and track_ when they run, so
    // they see the objects of the latest Reset.
    std::vector<KeyCase> Cases();

    QTimer closer_;
    std::vector<std::string> modals_;
    // Built with IDNO and kept for every test of this fixture.
    ScopedMessageBoxHook answers_{IDNO};
    TObjekt* pad_ = nullptr;
    TObjekt* track_ = nullptr;
};

// Finds a visible top-level widget of class THelpWindow. The F1 case counts it as shown help.
bool HelpShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("THelpWindow"))
            return true;
    return false;
}

// Closes every THelpWindow, visible or not, after each case, so help opened by F1 cannot satisfy a
// later case.
void CloseHelp()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QLatin1String(w->metaObject()->className()) == QLatin1String("THelpWindow"))
            w->close();
}

std::vector<KeyCase> BoardKeysFocusTest::Cases()
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    std::vector<KeyCase> cases;
    // The fifteen tool letters.
    const struct {
        // N and L keep the edit tool and open a dialog instead. For these, the check is that a
        // dialog was recorded rather than which tool is set.
        char letter;
        std::uint8_t tool;
        const char* dialog;
    } letters[] = {{'Z', ToolZoom, nullptr},       {'T', ToolTrack, nullptr},      {'P', ToolPad, nullptr},
                   {'S', ToolSmdPad, nullptr},     {'R', ToolCircle, nullptr},     {'Q', ToolRectangle, nullptr},
                   {'F', ToolZone, nullptr},       {'N', ToolEdit, "VielEckDlg"},  {'L', ToolEdit, "LinienText_Dlg"},
                   {'C', ToolConnection, nullptr}, {'A', ToolAutoroute, nullptr},  {'X', ToolTest, nullptr},
                   {'M', ToolDistance, nullptr},   {'V', ToolZoom, nullptr},       {'O', ToolSolderMask, nullptr}};
    // V and Z both expect the zoom tool. O is listed with the solder-mask tool.
    for (const auto& l : letters) {
        // Qt's letter key codes are consecutive from Key_A, so 'T' gives Key_A + 19, which is
        // Key_T.
        cases.push_back({"tool letter", Qt::Key_A + (l.letter - 'A'), none, nullptr, [this, l] {
                             if (l.dialog) {
                                 runEvents(60);  // the dialog opens a moment after the button
                                 return !modals_.empty();
                             }
                             return Tool == l.tool;
                         }});
    }
    // The nine stored grids.
    for (int d = 1; d <= 9; ++d) {
        // Setup sets Grid to 1 so that any chosen grid shows as a change. Digit d reads slot d-1,
        // so digit 3 reads GridHotkeys[2], and the decoded millimetres times 10000 must match
        // Grid.
        cases.push_back({"grid digit", Qt::Key_0 + d, none, [] { Grid = 1; }, [d] {
                             const auto grid = DecodeGridCode(GridHotkeys[std::size_t(d - 1)]);
                             // A code that fails to decode makes the case fail instead of
                             // comparing.
                             return grid && std::abs(Grid - *grid * 10000.0) < 1e-6;
                         }});
    }
    // Puts the pointer over the board before the key, so the origin has a board position to move
    // to.
    cases.push_back({"0 origin under the mouse", Qt::Key_0, none,
                     [this] { QCursor::setPos(form_->PaintBox1->mapToGlobal(QPoint(300, 200))); },
                     [] { return Origin.X != 0 || Origin.Y != 0; }});
    // holdOnly is set, so the zoom tool must be active while Space is held and gone again after
    // the release.
    cases.push_back({"Space zooms while held", Qt::Key_Space, none, nullptr, [] { return Tool == ToolZoom; },
                     InSpin::Keeps, true});
    // A left press and release in the track tool starts a track, so Space acts on its bend mode.
    // Bend mode starts at 0, and the check expects 1.
    cases.push_back({"Space changes the bend mode", Qt::Key_Space, none,
                     [this] {
                         form_->SetTool(ToolTrack);
                         DragState.BendMode = 0;
                         form_->Controller->MouseDown(TMouseButton::Left, ssLeft, 300, 300);
                         form_->Controller->MouseUp(TMouseButton::Left, 0, 300, 300);
                     },
                     [] { return DragState.BendMode == 1; }});
    // The pad's Y must rise above -60000 by more than one unit. The tolerance keeps rounding from
    // counting as a move.
    cases.push_back({"Up moves the selection", Qt::Key_Up, none, [this] { Select(pad_); },
                     [this] { return pad_->Pos.Y > -60000 + 1; }});
    cases.push_back({"Left moves the selection", Qt::Key_Left, none, [this] { Select(pad_); },
                     [this] { return pad_->Pos.X < 60000 - 1; }});
    // The pad tool with nothing selected: Up changes the tool bar's outer diameter instead of
    // moving anything.
    cases.push_back({"Up grows the pad", Qt::Key_Up, none, [this] { form_->SetTool(ToolPad); },
                     [this] { return std::abs(form_->Bar->ToolPadOuter - 18100) < 1; }});
    cases.push_back({"Down in the SMD tool", Qt::Key_Down, none, [this] { form_->SetTool(ToolSmdPad); },
                     [this] { return form_->Bar->ToolSmdY == 17900; }});
    // Only the track may be left after the pad is deleted.
    cases.push_back({"Delete deletes the selection", Qt::Key_Delete, none, [this] { Select(pad_); },
                     [] { return ObjectList->Count() == 1; }});
    // Reset made C1 active, so F9 must switch to C2 and F11 must step to S1.
    cases.push_back({"F9 changes the side", Qt::Key_F9, none, nullptr, [] { return ActiveLayer == LayerC2; }});
    cases.push_back({"F11 steps the markings", Qt::Key_F11, none, nullptr, [] { return ActiveLayer == LayerS1; }});
    cases.push_back({"F12 switches plating", Qt::Key_F12, none, nullptr,
                     [this] { return !form_->Bar->Plating && !form_->Durchkontaktierung1->isChecked(); }});
    cases.push_back({"Escape returns to the edit tool", Qt::Key_Escape, none, [this] { form_->SetTool(ToolCircle); },
                     [] { return Tool == ToolEdit; }});
    // The Enter event tells the paint box the pointer is over it. With the pad tool active, Shift
    // must halve 12700 to 6350 while held, and holdOnly requires the grid to come back afterwards.
    cases.push_back({"Shift halves the grid", Qt::Key_Shift, Qt::ShiftModifier,
                     [this] {
                         form_->SetTool(ToolPad);
                         QEvent enter(QEvent::Enter);
                         QApplication::sendEvent(form_->PaintBox1, &enter);
                     },
                     [] { return std::abs(Grid - 6350) < 1e-6; }, InSpin::Keeps, true});
    // A held Ctrl is shown by the green colour #008000 in the label's style sheet.
    cases.push_back({"Ctrl shows its label", Qt::Key_Control, Qt::ControlModifier, nullptr,
                     [this] {
                         return form_->KeyPanel->findChild<QLabel*>(QStringLiteral("L_Key_Strg"))
                             ->styleSheet()
                             .contains(QStringLiteral("#008000"));
                     },
                     InSpin::Keeps, true});
    // The menu shortcuts.
    cases.push_back({"Ctrl+A", Qt::Key_A, ctrl, nullptr, [this] { return pad_->Selected && track_->Selected; }});
    // Copying the selected pad puts one object in PasteList.
    cases.push_back({"Ctrl+C", Qt::Key_C, ctrl, [this] { Select(pad_); }, [] { return PasteList.Count() == 1; }});
    cases.push_back({"Ctrl+X", Qt::Key_X, ctrl, [this] { Select(pad_); },
                     [] { return PasteList.Count() == 1 && ObjectList->Count() == 1; }});
    // The setup copies the pad first, so Ctrl+V has something to paste and switches to the paste
    // tool.
    cases.push_back({"Ctrl+V", Qt::Key_V, ctrl,
                     [this] {
                         Select(pad_);
                         form_->SB_CopyClick();
                     },
                     [] { return Tool == ToolPaste; }});
    // The pad is deleted with the tool button, so only Ctrl+Z can bring the count back to 2.
    cases.push_back({"Ctrl+Z", Qt::Key_Z, ctrl,
                     [this] {
                         Select(pad_);
                         form_->SB_DelClick();
                     },
                     [] { return ObjectList->Count() == 2; }});
    // After deleting the pad and calling UndoStep, the count is 2 again. Only Ctrl+Y bringing the
    // deletion back makes it 1.
    cases.push_back({"Ctrl+Y", Qt::Key_Y, ctrl,
                     [this] {
                         Select(pad_);
                         form_->SB_DelClick();
                         UndoStep(*form_->Controller, false);
                     },
                     [] { return ObjectList->Count() == 1; }});
    // The InSpin::Window cases are not checked when the focus is in the spin edit. Everywhere else
    // they must act like the others.
    cases.push_back({"Ctrl+D", Qt::Key_D, ctrl, [this] { Select(pad_); }, [] { return Tool == ToolPaste; },
                     InSpin::Window});
    cases.push_back({"Ctrl+R", Qt::Key_R, ctrl, [this] { Select(track_); },
                     [this] { return std::abs(track_->Points[0].X - 100000) > 1; }, InSpin::Window});
    cases.push_back({"Ctrl+H", Qt::Key_H, ctrl, [this] { Select(track_); },
                     [this] { return std::abs(track_->Points[0].X - 100000) > 1; }, InSpin::Window});
    // Y is stored negative, so adding 100000 measures how far the first point moved from -100000.
    cases.push_back({"Ctrl+T", Qt::Key_T, ctrl, [this] { Select(track_); },
                     [this] { return std::abs(track_->Points[0].Y + 100000) > 1; }, InSpin::Window});
    cases.push_back({"Ctrl+G", Qt::Key_G, ctrl,
                     [this] {
                         Select(pad_);
                         Select(track_);
                     },
                     [this] { return !pad_->Groups.empty(); }, InSpin::Window});
    // Both objects share group 5 before the key, and ungrouping must leave the pad with no groups.
    cases.push_back({"Ctrl+U", Qt::Key_U, ctrl,
                     [this] {
                         pad_->AddGroupId(5);
                         track_->AddGroupId(5);
                         Select(pad_);
                         Select(track_);
                     },
                     [this] { return pad_->Groups.empty(); }, InSpin::Window});
    cases.push_back({"Ctrl+W", Qt::Key_W, ctrl, [this] { Select(track_); },
                     [this] { return track_->Layer == LayerC2; }, InSpin::Window});
    // These three keys are checked only by a dialog being recorded by the polling timer.
    cases.push_back({"Ctrl+O", Qt::Key_O, ctrl, nullptr, [this] { return !modals_.empty(); }, InSpin::Window});
    cases.push_back({"Ctrl+S", Qt::Key_S, ctrl, nullptr, [this] { return !modals_.empty(); }, InSpin::Window});
    cases.push_back({"Ctrl+P", Qt::Key_P, ctrl, nullptr, [this] { return !modals_.empty(); }, InSpin::Window});
    cases.push_back({"F1", Qt::Key_F1, none, nullptr, [] { return HelpShown(); }, InSpin::Window});
    return cases;
}

TEST_F(BoardKeysFocusTest, EveryKeyActsAfterAClickInTheBoardAreaAndStaysInASpinEdit)
{
    // Overview comes before SpinEdit. A missing overview map ends only that place's loop, and
    // SpinEdit still runs.
    for (Place place : {Place::Board, Place::ScrollBar, Place::Ruler, Place::Overview, Place::SpinEdit}) {
        for (const KeyCase& c : Cases()) {
            SCOPED_TRACE(std::string(PlaceName(place)) + ": " + c.name + " (key " + std::to_string(c.key) + ")");
            // Reset runs before the click, so the click and not Reset's activation decides where
            // the focus goes.
            Reset();
            if (!ClickOn(place))
                break;
            // The setup runs after the click. The focus check below therefore also requires the
            // setup to leave the focus where the click put it.
            if (c.setup)
                c.setup();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            if (place == Place::SpinEdit)
                EXPECT_EQ(focus, form_->Bar->SE_Breite->Edit()) << focus->metaObject()->className() << " "
                                                                << focus->objectName().toStdString();
            else
                EXPECT_EQ(focus, form_->Panel4) << focus->metaObject()->className() << " "
                                                << focus->objectName().toStdString() << " in "
                                                << focus->window()->objectName().toStdString();
            // The spin edit's text is taken before the key, so the digit check can tell whether
            // the spin edit consumed it.
            const QString before = form_->Bar->SE_Breite->Edit()->text();
            UserKeyPress(c.key, c.mods, KeyText(c.key, c.mods));
            runEvents(1);
            // Evaluated while the key is still down, which is the only moment the held-key cases
            // can pass.
            const bool acted = c.acted();
            // Shift and Control are released with no modifiers. Other keys, such as Ctrl+letter,
            // keep their modifiers on release.
            UserKeyRelease(c.key, c.key == Qt::Key_Shift || c.key == Qt::Key_Control ? Qt::NoModifier : c.mods,
                           KeyText(c.key, c.mods));
            runEvents(1);
            // Every place but the spin edit must act on the key. The held-key cases must also end
            // when the key is let go.
            if (place != Place::SpinEdit) {
                EXPECT_TRUE(acted);
                if (c.holdOnly)
                    EXPECT_FALSE(c.acted()) << "over when the key is let go";
            } else if (c.spin == InSpin::Keeps) {
                EXPECT_FALSE(acted);
                if (c.mods == Qt::NoModifier && c.key >= Qt::Key_0 && c.key <= Qt::Key_9)
                    EXPECT_NE(form_->Bar->SE_Breite->Edit()->text(), before) << "the spin edit took the key";
            }
            // Runs after every case, not only F1, so no help window survives into the next case.
            CloseHelp();
        }
    }
}

// Enter ends the input of a spin edit and hands the keys back to the board:
// the grid digit typed next changes the grid, the spin edit keeps the typed
// value. Enter in the board itself leaves the focus there.
TEST_F(BoardKeysFocusTest, EnterInASpinEditGivesTheNextKeyToTheBoard)
{
    // The track tool is chosen through its button handler before the spin edits are used.
    form_->SB_LineClick();
    // The same sequence runs for two spin edits of the tool bar.
    for (REzuDuroVave* spin : {form_->Bar->SE_Breite, form_->Bar->SE_FreistanzOffset}) {
        SCOPED_TRACE(spin->objectName().toStdString());
        // Grid is set to 1, so only the digit typed after Enter can set it to the stored value.
        Grid = 1;
        UserClick(spin->Edit(), QPoint(5, 5));
        ASSERT_EQ(QApplication::focusWidget(), spin->Edit());
        UserType(QStringLiteral("0.5"));
        // Return must both store 0.5 in the spin edit and hand the focus to Panel4.
        UserKey(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), form_->Panel4);
        EXPECT_FLOAT_EQ(spin->GetValue(), 0.5f);
        // Digit 3 selects the third stored grid, GridHotkeys[2], which proves the board got the
        // key.
        UserKey(Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
        const auto grid = DecodeGridCode(GridHotkeys[2]);
        ASSERT_TRUE(grid);
        EXPECT_NEAR(Grid, *grid * 10000.0, 1e-6);
    }
    // The keypad's Enter as well, and Enter on the board keeps the focus.
    UserClick(form_->Bar->SE_Breite->Edit(), QPoint(5, 5));
    // The keypad's Enter carries KeypadModifier and must behave like Return.
    UserKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), form_->Panel4);
    // Return with the focus already on the board must leave it there.
    UserKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form_->Panel4);
}

}  // namespace
