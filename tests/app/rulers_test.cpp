// The rulers, the origin commands and the overview map in the running
// window: the origin menu with its undo steps, the marker's hit area, and
// the overview map's click zoom and drag scroll.

#include "tests/app/shown_form_fixture.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "model/boards.h"
#include "model/document.h"
#include "render/scrollboxex.h"

namespace {

class RulerWindowTest : public ShownFormTest {
protected:
    QPoint GlobalOfPixel(int x, int y) const
    {
        const QPoint client(int(x - form_->View.ScrollX()), int(y - form_->View.ScrollY()));
        return form_->ScrollBoxEx1->viewport()->mapToGlobal(client);
    }
};

TEST_F(RulerWindowTest, OriginCommandsMakeOneUndoStepPerChange)
{
    ASSERT_NE(form_->Nullpunktsetzen1, nullptr);
    EXPECT_TRUE(form_->PopupMenu->actions().contains(form_->Nullpunktsetzen1->menuAction()));
    form_->SetZoom(0, 0, 0.001);
    Grid = 12700;
    const std::size_t undo0 = UndoList->size();

    form_->SetzenachUntenLinks1->trigger();  // already there after the start
    EXPECT_EQ(Origin, (TPoint{0, -BoardHeight}));
    EXPECT_EQ(UndoList->size(), undo0);

    form_->RcksetzenObenLinks1->trigger();
    EXPECT_EQ(Origin, (TPoint{0, 0}));
    EXPECT_EQ(UndoList->size(), undo0 + 1);
    form_->RcksetzenObenLinks1->trigger();
    EXPECT_EQ(UndoList->size(), undo0 + 1);

    // A click at 2.0 mm snaps to 2.54 mm from the board's corner, exactly
    // with Ctrl.
    const QPoint at = GlobalOfPixel(20, 20);
    PopupPoint = TPoint{at.x(), at.y()};
    bool ctrl = false;
    form_->CtrlHeld = [&] { return ctrl; };
    form_->SetzeaufKlickposition1->trigger();
    EXPECT_EQ(Origin, (TPoint{25400, -25400}));
    ctrl = true;
    form_->SetzeaufKlickposition1->trigger();
    EXPECT_EQ(Origin, (TPoint{20000, -20000}));
    EXPECT_EQ(UndoList->size(), undo0 + 3);
}

TEST_F(RulerWindowTest, OriginMarkerHitArea)
{
    form_->SetZoom(0, 0, 0.001);
    Origin = TPoint{0, -1000000};  // lower-left corner of the 100 mm high board
    EXPECT_TRUE(form_->HitOriginMarker(7, 993));
    EXPECT_FALSE(form_->HitOriginMarker(8, 1000));
    EXPECT_FALSE(form_->HitOriginMarker(0, 1008));
}

TEST_F(RulerWindowTest, RulersAndMapSitAroundTheView)
{
    form_->ShowOverviewMap(true);
    runEvents(50);
    EXPECT_EQ(form_->HScalePaintBox->height(), 20);
    EXPECT_TRUE(form_->SH_Platine->isVisible());
    EXPECT_EQ(form_->SH_Platine->geometry().size(), QSize(80, 50));  // the 160 x 100 mm board
    // In the middle of the tool column, however wide its captions make it.
    EXPECT_EQ(form_->SH_Platine->x(), (form_->FlowPanel1->width() - 80) / 2);
    // The view starts right of the vertical ruler and below the horizontal one.
    const QPoint view = form_->ScrollBoxEx1->viewport()->mapTo(form_.get(), QPoint(0, 0));
    EXPECT_GE(view.x(), form_->VScalePaintbox->mapTo(form_.get(), QPoint(form_->VScalePaintbox->width(), 0)).x());
    EXPECT_GE(view.y(), form_->HScalePaintBox->mapTo(form_.get(), QPoint(0, 20)).y());
    form_->ShowOverviewMap(false);
    EXPECT_FALSE(form_->SH_Zoom->isVisible());
    EXPECT_FALSE(form_->PlatinenZoomShown);
}

TEST_F(RulerWindowTest, OverviewClickZoomsAndDragOnlyScrolls)
{
    form_->ShowOverviewMap(true);
    form_->SetZoom(0, 0, 0.004);
    ZoomHistory->clear();
    const QRect before = form_->SH_Zoom->geometry();
    ASSERT_LT(before.width(), form_->SH_Platine->width());

    // A drag: the view scrolls with the rectangle, the zoom stays.
    form_->SH_ZoomMouseDown(TMouseButton::Left, 2, 2);
    form_->SH_ZoomMouseMove(true, 7, 4);
    form_->SH_ZoomMouseUp(TMouseButton::Left, 7, 4);
    EXPECT_DOUBLE_EQ(Zoom, 0.004);
    EXPECT_EQ(form_->View.ScrollX(), std::llround((before.x() + 5) * 20000.0 * 0.004));
    EXPECT_EQ(form_->View.ScrollY(), std::llround((before.y() + 2) * 20000.0 * 0.004));
    EXPECT_TRUE(ZoomHistory->empty());

    // A click zooms in by 1.4, a right click out again; both can be undone.
    form_->SH_ZoomMouseDown(TMouseButton::Left, 3, 3);
    form_->SH_ZoomMouseUp(TMouseButton::Left, 3, 3);
    EXPECT_NEAR(Zoom, 0.0056, 0.00001);
    form_->SH_ZoomMouseDown(TMouseButton::Right, 3, 3);
    form_->SH_ZoomMouseUp(TMouseButton::Right, 3, 3);
    EXPECT_NEAR(Zoom, 0.004, 0.00001);
    EXPECT_EQ(ZoomHistory->size(), 2u);
    form_->PopZoomHistory();
    EXPECT_NEAR(Zoom, 0.0056, 0.00001);
}

}  // namespace
