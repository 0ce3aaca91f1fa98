// The board view inside the main window: the view's hooks into the window,
// zoom and scrolling commands, the wheel, the grid display commands and the
// paint handlers of the board and of the area beside it.

#include "app/main_window.h"
#include "edit/boardcontroller.h"
#include "dialogs/control_texts.h"
#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "render/boardpaint.h"
#include "render/myagg.h"
#include "render/scrollboxex.h"

#include <QAction>
#include <QToolButton>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QPainter>

namespace {

// Looks up the item's text by its object name through DesignText and falls back to the English
// text when that lookup is empty. The same name becomes the action's object name, so lookup key
// and object name always match.
QAction* addViewItem(QMenu* menu, const char* name, const char* fallback)
{
    const QString text = DesignText(name);
    QAction* action = menu->addAction(text.isEmpty() ? QString::fromLatin1(fallback) : text);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The part of a region beside and below the board, in the colour of the
// area outside the board.
QRegion fillOutside(TBoardView& view, const QRegion& region)
{
    // Only what lies outside the paint box's client rectangle is filled, so the board picture
    // inside that rectangle is never painted over.
    const QRegion outside = region - QRegion(view.PaintBoxClientRect());
    if (!outside.isEmpty()) {
        QPainter p(&view.Surface);
        for (const QRect& r : outside)
            p.fillRect(r, QColor(int(CurrentContrastColor & 0xFF), int((CurrentContrastColor >> 8) & 0xFF),
                                 int((CurrentContrastColor >> 16) & 0xFF)));
    }
    // The filled part is returned so a caller can show just that region (PaintBox2Paint passes it
    // to Calls.Show).
    return outside;
}

}  // namespace

// Connects the view's callbacks to the window, the scroll box's events to the zoom and ruler
// handlers, and the zoom and grid menu items to their commands. ActiveBoardView is set first
// because the AggTargetSize lambda reads it.
void TForm1::BuildBoardView()
{
    ActiveBoardView = &View;
    BoardViewCalls& c = View.Calls;
    // The board is painted first and the margin fill follows. Parts of the region beyond the board
    // therefore also get painted and are not left with old pixels.
    c.Paint = [this](const QRegion& region) {
        PaintBox1Paint(region);
        fillOutside(View, region);
    };
    // A board target is as large as the active view's client rectangle. Any other target, and a
    // board target while no view is active, takes FrameBitmap's size.
    AggTargetSize = [](std::uint8_t target) {
        if (target == DrawTargetBoard && ActiveBoardView)
            return ActiveBoardView->PaintBoxClientRect().size();
        return FrameBitmap.size();
    };
    c.RepaintRuler = [this](bool horizontal) { RepaintRulers(horizontal); };
    c.UpdateOverviewViewport = [this] { UpdateOverviewViewport(); };
    c.PaintOuterArea = [this] { PaintBox2Paint(); };
    c.EraseXorOverlays = [this] { EraseXorOverlays(); };
    c.UpdateCommandStates = [this] { UpdateCommandStates(); };

    ScrollBoxEx1->WillsteZoom = true;
    ScrollBoxEx1->SmoothScrolling = false;
    ScrollBoxEx1->OnScroll = [this](int code, bool horizontal) { ScrollBoxEx1Scroll(code, horizontal); };
    ScrollBoxEx1->OnZoomUp = [this] { ScrollBoxEx1ZoomUp(); };
    ScrollBoxEx1->OnZoomDown = [this] { ScrollBoxEx1ZoomDown(); };
    ScrollBoxEx1->OnResize = [this] { ScrollBoxEx1Resize(); };
    // The scroll box reports viewport pixels. They are mapped to global coordinates because
    // FormMouseWheelUp and FormMouseWheelDown take global positions and map them back.
    ScrollBoxEx1->OnMouseWheel = [this](bool up, TPoint client) {
        const QPoint global = ScrollBoxEx1->viewport()->mapToGlobal(QPoint(client.X, client.Y));
        return up ? FormMouseWheelUp(global) : FormMouseWheelDown(global);
    };

    ZoomPlatine1 = addViewItem(Optionen1, "ZoomPlatine1", "Zoom board");
    ZoomObjekte1 = addViewItem(Optionen1, "ZoomObjekte1", "Zoom objects");
    ZoomMarkierung1 = addViewItem(Optionen1, "ZoomMarkierung1", "Zoom selection");
    Zoomvorher1 = addViewItem(Optionen1, "Zoomvorher1", "Zoom previous");
    Zoomvorher2 = addViewItem(Zoom_Popup, "Zoomvorher2", "Zoom previous");
    Zoomalles1 = addViewItem(Zoom_Popup, "Zoomalles1", "Zoom board");
    ZoomalleObjekte1 = addViewItem(Zoom_Popup, "ZoomalleObjekte1", "Zoom objects");
    ZoomaufMarkierung1 = addViewItem(Zoom_Popup, "ZoomaufMarkierung1", "Zoom selection");
    // Each zoom command exists twice, once in Optionen1 and once in the zoom popup, and both items
    // share one handler.
    for (QAction* a : {ZoomPlatine1, Zoomalles1})
        connect(a, &QAction::triggered, this, &TForm1::Zoomalles1Click);
    for (QAction* a : {ZoomObjekte1, ZoomalleObjekte1})
        connect(a, &QAction::triggered, this, &TForm1::ZoomalleObjekte1Click);
    for (QAction* a : {ZoomMarkierung1, ZoomaufMarkierung1})
        connect(a, &QAction::triggered, this, &TForm1::ZoomaufMarkierung1Click);
    for (QAction* a : {Zoomvorher1, Zoomvorher2})
        connect(a, &QAction::triggered, this, &TForm1::Zoomvorher2Click);
    // The zoom button of the command bar carries the zoom drop-down on its
    // arrow; the button itself has no command of its own and opens it too.
    if (auto* zoom = findChild<QToolButton*>(QStringLiteral("TB_Zoom"))) {
        zoom->setMenu(Zoom_Popup);
        zoom->setPopupMode(QToolButton::MenuButtonPopup);
        // Clicking the button body opens the same drop-down as its arrow.
        connect(zoom, &QToolButton::clicked, zoom, &QToolButton::showMenu);
    }

    // The data value is the grid marking that Rastermarkierung1Click reads back from the triggered
    // item. RM_Aus carries 0.
    RM_Aus->setData(0);
    RM_2->setData(2);
    RM_4->setData(4);
    RM_5->setData(5);
    RM_10->setData(10);
    for (QAction* a : {RM_Aus, RM_2, RM_4, RM_5, RM_10})
        connect(a, &QAction::triggered, this, [this, a] { Rastermarkierung1Click(a); });
    for (QAction* a : {R_Linien, R_Punkte})
        connect(a, &QAction::triggered, this, [this, a] { R_PunkteClick(a); });
    // The item toggles its own check mark.
    connect(Rastersichtbar1, &QAction::triggered, this, &TForm1::Rastersichtbar1Click);
}

void TForm1::AttachViewHooks()
{
    // Changed elements and component marks repaint their area of the view.
    ViewHooks.InvalidateObjectArea = [this](const TObjekt& e) { View.InvalidateBoardRect(e.GetExtent(), 5); };
    // Id 0 has no component mark, so nothing is invalidated for it.
    ViewHooks.InvalidateComponentMarkArea = [this](std::int16_t id) {
        if (id != 0)
            View.InvalidateBoardRect(ComponentMarkRect(id), 2);
    };

    // Documents read from a file are shown at once.
    OpenDocument = [](const std::string& path) { return OpenDocumentFile(path); };
    // Redraws the board and both rulers after a read.
    LayoutHooks.AfterDocumentRead = [this] {
        RedrawBoard();
        // The read-out shows the new board's zero point until the mouse moves.
        if (Controller)
            Controller->ShowCursorPosition(TFloatPoint{0, 0});
    };
}

// ---------------------------------------------------------------------------
// Zoom and scrolling.

void TForm1::SetZoom(double centreX, double centreY, double zoom) { View.SetZoom(centreX, centreY, zoom); }
void TForm1::CenterViewOn(double x, double y) { View.CenterViewOn(x, y); }
TFloatPoint TForm1::ScreenToBoard(TPoint paintBoxPixel, bool snap) { return View.ScreenToBoard(paintBoxPixel, snap); }

namespace {
// Gives the mouse position in viewport pixels. The zoom steps pass it to the view.
TPoint CursorInView(QWidget* viewport)
{
    const QPoint p = viewport->mapFromGlobal(QCursor::pos());
    return TPoint{p.x(), p.y()};
}
}  // namespace

void TForm1::ZoomOutStep(double factor) { View.ZoomOutStep(factor, CursorInView(ScrollBoxEx1->viewport())); }
void TForm1::ZoomInAtCursor(double factor) { View.ZoomInAtCursor(factor, CursorInView(ScrollBoxEx1->viewport())); }
void TForm1::ZoomToBoard() { View.ZoomToBoard(); }
void TForm1::ZoomToObjects() { View.ZoomToObjects(); }
void TForm1::ZoomToSelection(int percent) { View.ZoomToSelection(percent); }
void TForm1::PushZoomHistory() { View.PushZoomHistory(); }
void TForm1::PopZoomHistory() { View.PopZoomHistory(); }
void TForm1::AutoScrollAtEdge(int x, int y) { View.AutoScrollAtEdge(x, y); }
void TForm1::ConfineCursorToView() { View.ConfineCursorToView(); }

// The paint box is sized before Update, so the update uses the new size.
void TForm1::ResizeBoardView()
{
    View.SizePaintBox();
    View.Update();
}

// Repaints the view and then both rulers, horizontal first.
void TForm1::RedrawBoard()
{
    View.Repaint();
    RepaintRulers(true);
    RepaintRulers(false);
}

// The scroll code is not used. Only the ruler of the scrolled direction repaints, and then the
// overview viewport follows.
void TForm1::ScrollBoxEx1Scroll(int, bool horizontal)
{
    RepaintRulers(horizontal);
    UpdateOverviewViewport();
}

// Each wheel step zooms by a factor of 1.3, in at the cursor or out one step.
void TForm1::ScrollBoxEx1ZoomUp() { ZoomInAtCursor(1.3); }
void TForm1::ScrollBoxEx1ZoomDown() { ZoomOutStep(1.3); }

void TForm1::FormResize()
{
    // The tool bar lays itself out again; the overview map follows the window.
    LayoutOverviewMap();
}

// A resize can change both dimensions, so both rulers repaint.
void TForm1::ScrollBoxEx1Resize()
{
    RepaintRulers(true);
    RepaintRulers(false);
    UpdateOverviewViewport();
}

bool TForm1::FormMouseWheelDown(QPoint globalPos)
{
    const QPoint p = ScrollBoxEx1->viewport()->mapFromGlobal(globalPos);
    return View.MouseWheel(false, TPoint{p.x(), p.y()});
}

bool TForm1::FormMouseWheelUp(QPoint globalPos)
{
    const QPoint p = ScrollBoxEx1->viewport()->mapFromGlobal(globalPos);
    return View.MouseWheel(true, TPoint{p.x(), p.y()});
}

// Each zoom command pushes the current view onto the history before changing it, which is what
// Zoom previous pops.
void TForm1::Zoomalles1Click()
{
    PushZoomHistory();
    ZoomToBoard();
}

void TForm1::ZoomalleObjekte1Click()
{
    PushZoomHistory();
    ZoomToObjects();
}

void TForm1::ZoomaufMarkierung1Click()
{
    PushZoomHistory();
    // ZoomToSelection receives 80 as its percentage.
    ZoomToSelection(80);
}

void TForm1::Zoomvorher2Click()
{
    // Command states are refreshed after the history has been popped.
    PopZoomHistory();
    UpdateCommandStates();
}

// ---------------------------------------------------------------------------
// Grid display.

void TForm1::Rastermarkierung1Click(QAction* item)
{
    // The marking value comes from the data each RM_ item was given in BuildBoardView.
    GridMarking = item->data().toInt();
    CheckGridMarking();
    RedrawBoard();
}

void TForm1::Rastersichtbar1Click() { RedrawBoard(); }

void TForm1::R_PunkteClick(QAction* item)
{
    // Triggering R_Punkte gives a dot grid and triggering R_Linien gives lines. Both checks are
    // set explicitly, so exactly one of the two is checked afterwards.
    DotGrid = item == R_Punkte;
    R_Punkte->setChecked(DotGrid);
    R_Linien->setChecked(!DotGrid);
    RedrawBoard();
}

// ---------------------------------------------------------------------------
// Paint handlers.

void TForm1::PaintBox1Paint(const QRegion& region)
{
    BoardPaintContext context;
    // The paint context takes the grid item's check state and whether the DRC panel is shown.
    context.GridVisible = Rastersichtbar1->isChecked();
    context.DrcPanelVisible = !P_DRC->isHidden();
    PaintBoardView(View, region, context);
}

void TForm1::PaintBox2Paint()
{
    // Nothing is drawn while OuterFillSuspended is set.
    if (OuterFillSuspended)
        return;
    // The whole client area is passed in, and fillOutside removes the board rectangle from it,
    // leaving only the margins. Calls.Show is called only when a margin exists and a Show callback
    // is set.
    const QRegion outside = fillOutside(View, QRegion(0, 0, View.ClientWidth(), View.ClientHeight()));
    if (!outside.isEmpty() && View.Calls.Show)
        View.Calls.Show(outside);
}
