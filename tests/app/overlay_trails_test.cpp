// Overlays drawn over the board with the mouse leave nothing behind: after
// a gesture and the mouse leaving the board, the view shows exactly what a
// fresh repaint of the same board shows.

#include "tests/app/user_form_fixture.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/messagebox.h"
#include "render/scrollboxex.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

class OverlayTrailsTest : public UserFormTest {
protected:
    void SetUp() override
    {
        UserFormTest::SetUp();
        if (HasFatalFailure())
            return;
        TObjekt* pad = ObjectList->Add();
        pad->InitPad(FloatPoint(60000, -60000), LayerC1, 15000, 5000, FormSquare);
        track_ = ObjectList->Add();
        track_->InitTrack(8000, LayerC1);
        track_->AddPoint(FloatPoint(100000, -200000));
        track_->AddPoint(FloatPoint(300000, -200000));
        form_->RedrawBoard();
        runEvents(20);
    }
    QImage Shot()
    {
        runEvents(5);
        return form_->ScrollBoxEx1->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QAbstractButton* Button(const char* name) { return form_->findChild<QAbstractButton*>(QLatin1String(name)); }
    void Move(QPoint p, Qt::MouseButtons held = Qt::NoButton)
    {
        UserMouse(form_->PaintBox1, QEvent::MouseMove, p, Qt::NoButton, held);
    }
    // Press, three steps with the button held, release.
    void Drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        Move(from);
        UserMouse(form_->PaintBox1, QEvent::MouseButtonPress, from, button, button);
        for (int i = 1; i <= 3; ++i)
            Move(from + (to - from) * i / 3, button);
        UserMouse(form_->PaintBox1, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    void Leave()
    {
        // The pointer is off the view now, for the window's idle check too.
        MovePointerAway(form_.get());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(form_->PaintBox1, &leave);
        runEvents(5);
    }
    // What the view shows now against a fresh repaint of the board.
    void ExpectNoTrails(const char* what)
    {
        const QImage now = Shot();
        form_->RedrawBoard();
        const QImage fresh = Shot();
        ASSERT_EQ(now.size(), fresh.size());
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if (now.pixel(x, y) != fresh.pixel(x, y) && differing++ == 0)
                    first = QPoint(x, y);
        EXPECT_EQ(differing, 0) << what << ": first at " << first.x() << "," << first.y();
    }

    TObjekt* track_ = nullptr;
    ScopedMessageBoxHook answers_{IDNO};
};

TEST_F(OverlayTrailsTest, MeasuringLeavesNothingAfterTheGestureAToolChangeAndADialog)
{
    const std::uint8_t antialiasBefore = Antialias;
    for (bool antialias : {true, false}) {
        SCOPED_TRACE(antialias ? "anti-aliased" : "plain");
        Antialias = antialias ? 1 : 0;
        form_->RedrawBoard();
        Button("SB_Messen")->click();
        Drag({120, 100}, {300, 250});
        Move({320, 260});
        Leave();
        ExpectNoTrails("after the measurement");

        // Again, and the tool changes with the mouse still on the board.
        Drag({140, 110}, {260, 300});
        Move({270, 310});
        Button("SB_Standard")->click();
        Move({280, 320});
        Leave();
        ExpectNoTrails("after a tool change");

        // A dialog comes in between.
        Button("SB_Messen")->click();
        Drag({100, 100}, {200, 200});
        QTimer::singleShot(30, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        form_->TB_InfoClick();
        Move({210, 210});
        Leave();
        ExpectNoTrails("after a dialog");
        Button("SB_Standard")->click();
    }
    Antialias = antialiasBefore;
}

TEST_F(OverlayTrailsTest, PressAndDragInTheDrawingToolsLeavesNoCoordinateBox)
{
    const char* tools[] = {"SB_Ring", "SB_Rechteck", "SB_Circle", "SB_SMDPad", "SB_Standard"};
    for (const char* tool : tools) {
        SCOPED_TRACE(tool);
        Button(tool)->click();
        Move({400, 300});
        UserMouse(form_->PaintBox1, QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton, Qt::LeftButton);
        Move({440, 330}, Qt::LeftButton);
        Move({480, 360}, Qt::LeftButton);
        UserMouse(form_->PaintBox1, QEvent::MouseButtonRelease, {480, 360}, Qt::LeftButton, Qt::NoButton);
        Move({500, 380});
        Leave();
        ExpectNoTrails("after press and drag");
        Button("SB_Standard")->click();
    }
}

TEST_F(OverlayTrailsTest, PastePreviewGoesWithTheRightClick)
{
    // Select the track with a click, copy, paste and move, right click.
    Button("SB_Standard")->click();
    UserClick(form_->PaintBox1, {200, 200});
    ASSERT_EQ(track_->Selected, 1);
    UserKey(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(PasteList.Count(), 1);
    UserKey(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Tool, ToolPaste);
    for (QPoint p : {QPoint(300, 300), QPoint(340, 330), QPoint(380, 380)})
        Move(p);
    UserMouse(form_->PaintBox1, QEvent::MouseButtonPress, {380, 380}, Qt::RightButton, Qt::RightButton);
    UserMouse(form_->PaintBox1, QEvent::MouseButtonRelease, {380, 380}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_EQ(ObjectList->Count(), 2);
    Move({390, 390});
    Leave();
    ExpectNoTrails("after the paste was given up");
}

// Quick clicks arrive as a double click: a zone or track whose last point is
// set with one, then a right click and the mouse moving on, leaves no piece
// of the segment preview or its node handle behind.
TEST_F(OverlayTrailsTest, DoubleClickOnTheLastPointLeavesNoSegmentPreview)
{
    for (const char* tool : {"SB_Polygon", "SB_Line"}) {
        SCOPED_TRACE(tool);
        Button(tool)->click();
        Move({420, 120});
        UserClick(form_->PaintBox1, {420, 120});
        Move({520, 140});
        UserClick(form_->PaintBox1, {520, 140});
        for (QPoint p : {QPoint(530, 180), QPoint(540, 230), QPoint(560, 260)})
            Move(p);
        UserDoubleClick(form_->PaintBox1, {560, 260});
        for (QPoint p : {QPoint(580, 280), QPoint(610, 300)})
            Move(p);
        UserClick(form_->PaintBox1, {610, 300}, Qt::RightButton);
        for (QPoint p : {QPoint(640, 330), QPoint(500, 380), QPoint(300, 350)})
            Move(p);
        Leave();
        ExpectNoTrails("after the double click and the right click");
        Button("SB_Standard")->click();
    }
}

}  // namespace
