// The board's mouse and tool buttons in the main window: Qt's mouse events
// on the paint box reach the editing engine (a frame selects two pads,
// which then show highlighted), the tool buttons form one exclusive group
// that switches tool and cursor, the right click returns to the edit tool,
// and the help line follows the pointer onto the board.

#include "tests/app/shown_form_fixture.h"
#include "tests/support/user_events.h"
#include "tests/support/qt_app.h"
#include "app/main_window.h"
#include "edit/boardcontroller.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/messagebox.h"
#include "render/scrollboxex.h"
#include "ui/cursors.h"

#include <QDialog>
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class BoardMouseTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        if (HasFatalFailure())
            return;
        form_->SetZoom(0, 0, 0.001);  // one pixel per 0.1 mm, top-left corner in view
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* box = form_->PaintBox1;
        QMouseEvent e(type, QPointF(at), QPointF(box->mapToGlobal(at)), button, held, mods);
        QApplication::sendEvent(box, &e);
    }
    QAbstractButton* Button(const char* name) { return form_->findChild<QAbstractButton*>(QLatin1String(name)); }
    QImage Shot() { return form_->ScrollBoxEx1->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    ScopedMessageBoxHook answers_{IDNO};
};

TEST_F(BoardMouseTest, FrameDrawnWithTheMouseSelectsAndHighlightsTwoPads)
{
    TObjekt* a = ObjectList->Add();
    a->InitPad(FloatPoint(60000, -60000), LayerC1, 15000, 5000, FormSquare);
    TObjekt* b = ObjectList->Add();
    b->InitPad(FloatPoint(120000, -60000), LayerC1, 15000, 5000, FormSquare);
    TObjekt* far = ObjectList->Add();
    far->InitPad(FloatPoint(250000, -60000), LayerC1, 15000, 5000, FormSquare);
    form_->RedrawBoard();
    runEvents(20);
    const QPoint ringA(60 + 12, 60);
    EXPECT_EQ(ToColor(Shot().pixel(ringA)), CurrentColorScheme[SlotC1]);

    Mouse(QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {100, 70}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {150, 90}, Qt::NoButton, Qt::LeftButton);
    // The read-out follows the pointer (0.1 mm a pixel; y from the origin
    // at the lower-left corner of the 100 mm board).
    EXPECT_EQ(form_->findChild<QLabel*>("L_XPos")->text().toStdString(), "X: 15.000 mm");
    EXPECT_EQ(form_->findChild<QLabel*>("L_YPos")->text().toStdString(), "Y: 91.000 mm");
    Mouse(QEvent::MouseButtonRelease, {150, 90}, Qt::LeftButton, Qt::NoButton);
    runEvents(20);

    EXPECT_EQ(a->Selected, 1);
    EXPECT_EQ(b->Selected, 1);
    EXPECT_EQ(far->Selected, 0);
    const QImage shot = Shot();
    EXPECT_EQ(ToColor(shot.pixel(ringA)), CurrentHighlightColor);
    EXPECT_EQ(ToColor(shot.pixel(120 + 12, 60)), CurrentHighlightColor);
    EXPECT_EQ(ToColor(shot.pixel(250 + 12, 60)), CurrentColorScheme[SlotC1]);
    // No frame is left on the screen.
    EXPECT_EQ(ToColor(shot.pixel(90, 30)), CurrentColorScheme[SlotBackground]);

    // Dragging the selection moves both pads and makes one undo step.
    Mouse(QEvent::MouseButtonPress, {60, 60}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {60, 60}, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {85, 60}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, {85, 60}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(a->Pos.X, 85000);
    EXPECT_FLOAT_EQ(b->Pos.X, 145000);
    EXPECT_EQ(UndoList->size(), 1u);
}

TEST_F(BoardMouseTest, ToolButtonsSwitchToolAndCursorAndRightClickReturns)
{
    QAbstractButton* edit = Button("SB_Standard");
    QAbstractButton* track = Button("SB_Line");
    QAbstractButton* zoom = Button("SB_Zoom");
    ASSERT_TRUE(edit && track && zoom);
    EXPECT_TRUE(edit->isChecked());
    EXPECT_EQ(edit->parentWidget(), form_->FlowPanel1);

    zoom->click();
    EXPECT_EQ(Tool, 3);
    EXPECT_TRUE(zoom->isChecked());
    EXPECT_FALSE(edit->isChecked());
    EXPECT_EQ(form_->PaintBox1->cursor().pixmap().cacheKey(), ScreenCursor(crLupe).pixmap().cacheKey());

    track->click();
    EXPECT_EQ(Tool, 1);
    EXPECT_EQ(form_->PaintBox1->cursor().shape(), Qt::ArrowCursor);

    // The pointer over the board: the help line describes the tool.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(form_->PaintBox1, &enter);
    EXPECT_EQ(form_->L_Hilfetext->text().toStdString(), "TRACK:  Click left to select start point");
    EXPECT_FALSE(form_->KeyPanel->isHidden());
    EXPECT_TRUE(form_->L_Key_Leer3->isHidden());

    Mouse(QEvent::MouseButtonPress, {200, 200}, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, {200, 200}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(Tool, 0);
    EXPECT_TRUE(edit->isChecked());
    EXPECT_EQ(form_->L_Hilfetext->text().toStdString(), "EDIT:  Click, select, move, delete, copy or paste objects");
    EXPECT_TRUE(form_->KeyPanel->isHidden());

    // The text tool opens its dialog after a short delay; cancelled, it
    // falls back to the edit tool.
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = d->objectName() == QLatin1String("LinienText_Dlg");
            d->reject();
        }
    });
    poll.start(5);
    Button("SB_LineText")->click();
    runEvents(120);
    poll.stop();
    EXPECT_TRUE(asked);
    EXPECT_EQ(Tool, 0);
    EXPECT_TRUE(edit->isChecked());
}

TEST_F(BoardMouseTest, EscCutOutButtonsAndHintsOfControls)
{
    // Esc on the board panel returns to the edit tool.
    Button("SB_Ring")->click();
    ASSERT_EQ(Tool, 6);
    MakeActive(form_.get());
    form_->Panel4->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form_->Panel4);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &esc);
    EXPECT_EQ(Tool, 0);
    EXPECT_TRUE(Button("SB_Standard")->isChecked());

    // A cut-out button chooses its tool with that tool's button pressed;
    // another tool lets the cut-out button go.
    QAbstractButton* cutout = Button("SB_Sperrflaeche_Rect");
    ASSERT_TRUE(cutout);
    cutout->click();
    EXPECT_EQ(Tool, 17);
    EXPECT_TRUE(Button("SB_Rechteck")->isChecked());
    EXPECT_TRUE(cutout->isChecked());
    Button("SB_Line")->click();
    EXPECT_FALSE(cutout->isChecked());

    // Off the board the help line shows the hint of the control under the
    // mouse.
    QStatusTipEvent tip(QStringLiteral("Select, move and copy elements"));
    QApplication::sendEvent(form_.get(), &tip);
    EXPECT_EQ(form_->L_Hilfetext->text(), QStringLiteral("Select, move and copy elements"));
}

// A track with two bends and a closed zone drawn with Qt's mouse and key
// events on the board: the bend-mode hint follows Space, and the board
// shows both. With BV_SCREENSHOT set, the window is saved there.
TEST_F(BoardMouseTest, TrackWithBendsAndClosedZoneDrawnWithTheMouse)
{
    const auto click = [this](QPoint p) {
        Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    };
    const auto key = [this](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(form_->Panel4, &press);
    };
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(form_->PaintBox1, &enter);
    const QImage empty = Shot();

    Button("SB_Line")->click();
    DragState.BendMode = 0;
    click({50, 60});
    EXPECT_FALSE(form_->L_Key_Leer3->isHidden());
    click({150, 110});  // straight, then 45 degrees
    key(Qt::Key_Space);
    EXPECT_EQ(DragState.BendMode, 1);
    EXPECT_EQ(form_->L_Key_Leer3->text(), QStringLiteral("[2/5]"));
    key(Qt::Key_Space);
    key(Qt::Key_Space);  // horizontal, then vertical
    click({240, 200});
    Mouse(QEvent::MouseButtonPress, {240, 200}, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, {240, 200}, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(Tool, 1);
    const TObjekt* track = (*ObjectList)[0];
    EXPECT_EQ(track->Kind, KindTrack);
    EXPECT_EQ(track->Points.size(), 5u);  // two clicked segments, each with its bend

    Button("SB_Polygon")->click();
    DragState.BendMode = 4;
    for (QPoint p : {QPoint{290, 60}, QPoint{450, 80}, QPoint{430, 230}, QPoint{310, 200}, QPoint{290, 60}})
        click(p);
    ASSERT_EQ(ObjectList->Count(), 2);
    const TObjekt* zone = (*ObjectList)[1];
    EXPECT_EQ(zone->Kind, KindZone);
    EXPECT_EQ(zone->Closed, 1);
    EXPECT_EQ(zone->Points.size(), 4u);
    EXPECT_EQ(DragState.Drawing, 0);

    form_->RedrawBoard();
    runEvents(50);
    EXPECT_NE(Shot(), empty);
    if (const QByteArray path = qgetenv("BV_SCREENSHOT"); !path.isEmpty())
        form_->grab().save(QString::fromLocal8Bit(path));
}

// F9 through the window's keys while a track is drawn: a via at the
// track's end and the other copper side; F9 again at the same place takes
// the via back and the first track goes on. On an existing pad the question
// comes once, and the second F9 turns the pad back.
TEST_F(BoardMouseTest, ViaKeyThroughTheWindow)
{
    const auto click = [this](QPoint p) {
        Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    };
    const auto key = [this](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(form_->Panel4, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(form_->Panel4, &release);
    };
    form_->SetGrid(10000);
    ScopedMessageBoxHook yes(IDYES);
    for (const bool onPad : {false, true}) {
        SCOPED_TRACE(onPad ? "on a pad" : "free end");
        form_->SetTool(ToolEdit);
        ObjectList->Clear();
        TObjekt* pad = nullptr;
        if (onPad) {
            pad = ObjectList->Add();
            pad->InitPad({150000, -60000}, LayerC1, 8000, 4000, FormRound);
        }
        const int base = ObjectList->Count();
        const std::size_t asked = yes.requests().size();
        ActiveLayer = LayerC1;
        Button("SB_Line")->click();
        DragState.BendMode = 4;
        click({50, 60});
        click({150, 60});
        ASSERT_EQ(ObjectList->Count(), base + 1);
        const TObjekt* first = ObjectList->Last();

        key(Qt::Key_F9);
        EXPECT_EQ(ActiveLayer, LayerC2);
        EXPECT_EQ(DragState.Drawing, 1);
        if (onPad) {
            EXPECT_EQ(yes.requests().size(), asked + 1);
            EXPECT_EQ(pad->Via, 1);
            EXPECT_EQ(ObjectList->Count(), base + 2);  // the pad, the first track, the new one
        } else {
            ASSERT_EQ(ObjectList->Count(), 3);
            EXPECT_EQ((*ObjectList)[1]->Kind, KindPad);
            EXPECT_EQ((*ObjectList)[1]->Via, 1);
        }
        EXPECT_EQ(ObjectList->Last()->Layer, LayerC2);

        key(Qt::Key_F9);  // again at the same place
        EXPECT_EQ(yes.requests().size(), asked + (onPad ? 1u : 0u));
        EXPECT_EQ(ActiveLayer, LayerC1);
        EXPECT_EQ(ObjectList->Count(), base + 1);
        EXPECT_EQ(ObjectList->Last(), first);
        if (pad)
            EXPECT_EQ(pad->Via, 0);
        Mouse(QEvent::MouseButtonPress, {150, 60}, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, {150, 60}, Qt::RightButton, Qt::NoButton);
    }
}

// The text tool's button, the text left empty in its dialog and OK: the
// message says that no text could be made, nothing new is on the board or
// in the undo list, and the edit tool is back, so that the next click on the
// board places nothing either.
TEST_F(BoardMouseTest, EmptyTextFromTheTextButtonIsRefusedWithAMessage)
{
    ASSERT_TRUE(MakeActive(form_.get()));
    TObjekt* pad = ObjectList->Add();
    pad->InitPad(FloatPoint(60000, -60000), LayerC1, 15000, 5000, FormRound);
    const std::size_t undos = UndoList->size();
    const std::size_t asked = answers_.requests().size();

    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || d->objectName() != QLatin1String("LinienText_Dlg") || answered)
            return;
        answered = true;
        // The text field has the focus with its text selected: clear it.
        UserKey(Qt::Key_Backspace);
        UserClick(d->findChild<QAbstractButton*>(QStringLiteral("Button1")));
    });
    poll.start(5);
    UserClick(static_cast<QWidget*>(Button("SB_LineText")));
    runEvents(120);
    poll.stop();

    ASSERT_TRUE(answered);
    ASSERT_EQ(answers_.requests().size(), asked + 1);
    const MessageBoxRequest& box = answers_.requests().back();
    const char* const texts[3] = {"Der Text konnte nicht generiert werden.", "The text could not be generated.",
                                  "Le texte ne peut pas \xC3\xAAtre g\xC3\xA9n\xC3\xA9r\xC3\xA9."};
    ASSERT_LE(LanguageState, 2);
    EXPECT_EQ(box.text, texts[LanguageState]);
    EXPECT_EQ(box.caption, LanguageState == 0 ? "Layout-Text" : "Layout-text");
    EXPECT_EQ(box.icon, MsgIcon::Warning);
    EXPECT_EQ(Tool, 0);
    EXPECT_TRUE(Button("SB_Standard")->isChecked());
    ASSERT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ((*ObjectList)[0], pad);
    EXPECT_EQ(UndoList->size(), undos);

    Mouse(QEvent::MouseMove, {200, 150}, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, {200, 150}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ObjectList->Count(), 1);
}

}  // namespace
