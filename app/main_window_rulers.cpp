// The rulers above and left of the board view, the origin commands of the
// board's context menu (and the 0 key), and the overview map in the tool
// column with its viewport rectangle.

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "edit/boardcontroller.h"
#include "edit/origin.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/connections.h"
#include "render/overviewmap.h"
#include "render/rulers.h"
#include "render/scrollboxex.h"
#include "ui/hints.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// A widget that leaves its painting to the window.
class PaintBoxWidget : public QWidget {
public:
    // A plain widget whose paint event hands a painter on itself to OnPaint; with no OnPaint set
    // nothing is drawn.
    explicit PaintBoxWidget(QWidget* parent) : QWidget(parent) {}
    std::function<void(QPainter&)> OnPaint;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (OnPaint)
            OnPaint(p);
    }
};

// The viewport rectangle of the overview map: a filled shape that passes
// its mouse events on.
class ShapeWidget : public QWidget {
public:
    // Mouse coordinates go out in the shape's own frame; moves report only whether the left button
    // is held, not which button changed.
    explicit ShapeWidget(QWidget* parent) : QWidget(parent) {}
    std::function<void(TMouseButton, int, int)> OnMouseDown, OnMouseUp;
    std::function<void(bool, int, int)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The whole rectangle is filled bright green over the darker green map.
        p.fillRect(rect(), QColor(0, 255, 0));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (OnMouseDown)
            OnMouseDown(ButtonOf(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (OnMouseMove)
            OnMouseMove((e->buttons() & Qt::LeftButton) != 0, e->position().toPoint().x(),
                        e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (OnMouseUp)
            OnMouseUp(ButtonOf(e->button()), e->position().toPoint().x(), e->position().toPoint().y());
    }
};

// The strip of the tool column that holds the overview map: as wide as the
// column, which widens where a tool caption needs it; the map is placed
// again whenever the width changes.
class OverviewPanel : public QWidget {
public:
    // OnResize runs after the base class has taken the new size, so the handler reads the current
    // width.
    explicit OverviewPanel(QWidget* parent) : QWidget(parent) {}
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (OnResize)
            OnResize();
    }
};

}  // namespace

// Takes the scroll box out of the board panel's layout and puts a horizontal ruler and a row
// holding the vertical ruler and the scroll box in its place; adds the two cursor markers, the
// overview map at the foot of the tool column when that column has a vertical layout, and the
// origin submenu of the context menu.
void TForm1::BuildRulers()
{
    // Rulers: the horizontal one across the top of the board panel with the
    // unit button on its start, the vertical one left of the view.
    auto* boardLayout = qobject_cast<QVBoxLayout*>(Panel4->layout());
    // The scroll box's index is kept so the ruler and the row take exactly its place in the
    // layout.
    const int at = boardLayout->indexOf(ScrollBoxEx1);
    boardLayout->removeWidget(ScrollBoxEx1);

    auto* hScale = new PaintBoxWidget(Panel4);
    hScale->setObjectName(QStringLiteral("HScalePaintBox"));
    hScale->setFixedHeight(HorizontalRulerHeight);
    hScale->OnPaint = [this](QPainter& p) { HScalePaintBoxPaint(p); };
    HScalePaintBox = hScale;
    // The unit button sits on the start of the horizontal ruler, HorizontalRulerHidden wide and as
    // tall as the ruler.
    SB_Einheit->setParent(hScale);
    SB_Einheit->setGeometry(0, 0, HorizontalRulerHidden, HorizontalRulerHeight);
    SB_Einheit->show();

    auto* row = new QWidget(Panel4);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    auto* vScale = new PaintBoxWidget(row);
    vScale->setObjectName(QStringLiteral("VScalePaintbox"));
    vScale->setFixedWidth(24);
    vScale->OnPaint = [this](QPainter& p) { VScalePaintboxPaint(p); };
    VScalePaintbox = vScale;
    rowLayout->addWidget(vScale);
    rowLayout->addWidget(ScrollBoxEx1, 1);
    boardLayout->insertWidget(at, hScale);
    // The row gets the stretch, so extra height goes to the view, not to the ruler.
    boardLayout->insertWidget(at + 1, row, 1);

    // Each marker is a red frame one pixel thick, transparent to the mouse, placed at -10 so it
    // stays out of sight until the cursor position moves it.
    for (auto [marker, name, horizontal] : {std::tuple{&HMarker, "HMarker", true}, std::tuple{&VMarker, "VMarker", false}}) {
        auto* m = new QFrame(horizontal ? static_cast<QWidget*>(hScale) : vScale);
        m->setObjectName(QLatin1String(name));
        m->setAutoFillBackground(true);
        QPalette red = m->palette();
        red.setColor(QPalette::Window, Qt::red);
        m->setPalette(red);
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (horizontal)
            m->setGeometry(-10, 0, 1, HorizontalRulerHeight);
        else
            m->setGeometry(0, -10, VerticalRulerWidth, 1);
        *marker = m;
    }

    // The overview map at the foot of the tool column.
    if (auto* column = qobject_cast<QVBoxLayout*>(FlowPanel1 ? FlowPanel1->layout() : nullptr)) {
        BV_PlatinenZoom = new QFrame(FlowPanel1);
        BV_PlatinenZoom->setObjectName(QStringLiteral("BV_PlatinenZoom"));
        BV_PlatinenZoom->setFrameShape(QFrame::HLine);
        BV_PlatinenZoom->setFrameShadow(QFrame::Sunken);
        auto* holder = new OverviewPanel(FlowPanel1);
        holder->setObjectName(QStringLiteral("P_PlatinenZoom"));
        // Six pixels taller than OverviewLongSide; the map is moved to y 3 below, and
        // LayoutOverviewMap takes that y as its top.
        holder->setFixedHeight(OverviewLongSide + 6);
        holder->OnResize = [this] { LayoutOverviewMap(); };
        BV_Platine = new QFrame(holder);
        BV_Platine->setObjectName(QStringLiteral("BV_Platine"));
        BV_Platine->setFrameShape(QFrame::Box);
        BV_Platine->setFrameShadow(QFrame::Sunken);
        BV_Platine->setLineWidth(1);
        SH_Platine = new QWidget(holder);
        SH_Platine->setObjectName(QStringLiteral("SH_Platine"));
        SH_Platine->setAutoFillBackground(true);
        QPalette green = SH_Platine->palette();
        green.setColor(QPalette::Window, QColor(0, 128, 0));
        SH_Platine->setPalette(green);
        SH_Platine->move(0, 3);
        auto* zoom = new ShapeWidget(SH_Platine);
        zoom->setObjectName(QStringLiteral("SH_Zoom"));
        zoom->setCursor(Qt::SizeAllCursor);
        zoom->OnMouseDown = [this](TMouseButton b, int x, int y) { SH_ZoomMouseDown(b, x, y); };
        zoom->OnMouseMove = [this](bool left, int x, int y) { SH_ZoomMouseMove(left, x, y); };
        zoom->OnMouseUp = [this](TMouseButton b, int x, int y) { SH_ZoomMouseUp(b, x, y); };
        SH_Zoom = zoom;
        // A click on the overview map leaves the keyboard with the board.
        for (QWidget* w : {SH_Platine, SH_Zoom}) {
            w->setFocusPolicy(Qt::ClickFocus);
            w->setFocusProxy(Panel4);
        }
        // The fourth character tells the two names apart: 'P' in SH_Platine, 'Z' in SH_Zoom. A
        // name without a hint text gets no hint.
        for (const char* name : {"SH_Platine", "SH_Zoom"}) {
            const QString hint = DesignText(name, TextKind::Hint);
            if (!hint.isEmpty())
                SetHint(name[3] == 'P' ? SH_Platine : SH_Zoom, hint);
        }
        const int stretch = column->count() - 1;  // the stretch below the tool buttons
        // Both go after the stretch, so they stay at the column's foot below the tool buttons.
        column->insertWidget(stretch + 1, BV_PlatinenZoom);
        column->insertWidget(stretch + 2, holder);
    }

    // The origin submenu of the board's context menu.
    Nullpunktsetzen1 = PopupMenu->addMenu(DesignText("Nullpunktsetzen1"));
    Nullpunktsetzen1->setObjectName(QStringLiteral("Nullpunktsetzen1"));
    Nullpunktsetzen1->menuAction()->setObjectName(QStringLiteral("Nullpunktsetzen1"));
    // Adds one submenu action named and captioned after its object name and connected to its
    // handler.
    auto item = [this](const char* name, void (TForm1::*handler)()) {
        QAction* a = Nullpunktsetzen1->addAction(DesignText(name));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    SetzeaufKlickposition1 = item("SetzeaufKlickposition1", &TForm1::Nullpunktsetzen1Click);
    RcksetzenObenLinks1 = item("RcksetzenObenLinks1", &TForm1::RcksetzenObenLinks1Click);
    SetzenachUntenLinks1 = item("SetzenachUntenLinks1", &TForm1::SetzenachUntenLinks1Click);

}

// Hands the connection and component painters to the paint hooks, lets the board view re-place the
// overview map, wraps two of the controller's hooks and finally places the map and shows or hides
// it as last stored.
void TForm1::AttachRulerHooks()
{
    PaintHooks.DrawConnections = [](GdiCanvas& canvas, TObjectList& list) { ::DrawConnections(canvas, list); };
    PaintHooks.DrawComponentMarker = [](GdiCanvas& canvas, TFloatPoint p) { ::DrawComponentMarker(canvas, p); };
    BoardView.ArrangeOverviewMap = [this] { LayoutOverviewMap(); };

    if (Controller) {
        EditHooks& h = Controller->Hooks;
        // The context menu remembers where it opened, for the origin item.
        auto open = h.OpenContextMenu;
        h.OpenContextMenu = [this, open](TPoint screen) {
            PopupPoint = screen;
            if (open)
                open(screen);
        };
        // The red markers on the rulers follow the cursor.
        auto show = h.ShowCursorPosition;
        h.ShowCursorPosition = [this, show](const std::string& x, const std::string& y, TPoint client) {
            if (show)
                show(x, y, client);
            // Both points are in Panel4's frame: the horizontal marker takes the viewport's x plus
            // the cursor's client x, and the vertical one subtracts its ruler's own y, since it is
            // placed inside that ruler.
            const QPoint view = ScrollBoxEx1->viewport()->mapTo(Panel4, QPoint(0, 0));
            const QPoint vRuler = VScalePaintbox->mapTo(Panel4, QPoint(0, 0));
            HMarker->move(view.x() + client.X, 0);
            VMarker->move(0, view.y() - vRuler.y() + client.Y);
        };
    }
    LayoutOverviewMap();
    ShowOverviewMap(PlatinenZoomShown);
}

namespace {

// Collects what a ruler painter needs; the offsets are the distance from each ruler's start to the
// viewport's, so ticks line up with the board. With the viewport at global x 124 and the
// horizontal ruler at 100, OffsetX is 24.
RulerView rulerView(const TBoardView& view, QWidget* viewport, QWidget* hRuler, QWidget* vRuler)
{
    RulerView r;
    r.Zoom = Zoom;
    r.ScrollX = view.ScrollX();
    r.ScrollY = view.ScrollY();
    r.ClientWidth = view.ClientWidth();
    r.ClientHeight = view.ClientHeight();
    const QPoint v = viewport->mapToGlobal(QPoint(0, 0));
    r.OffsetX = v.x() - hRuler->mapToGlobal(QPoint(0, 0)).x();
    r.OffsetY = v.y() - vRuler->mapToGlobal(QPoint(0, 0)).y();
    r.Origin = Origin;
    r.Mil = ShowMil != 0;
    return r;
}

}  // namespace

// Schedules a repaint of one ruler rather than painting at once; a ruler not yet built is skipped.
void TForm1::RepaintRulers(bool horizontal)
{
    if (QWidget* ruler = horizontal ? HScalePaintBox : VScalePaintbox)
        ruler->update();
}

namespace {

// A ruler rendered into a picture of its size on its own background.
void paintRuler(QWidget* box, QPainter& painter, const RulerView& view, void (*paint)(QImage&, const RulerView&))
{
    // While painting is suspended the ruler is left unpainted.
    if (PaintingSuspended)
        return;
    // The ruler is drawn into an image of the widget's size filled with its window colour, then
    // put on the widget in one step.
    QImage image(box->size(), QImage::Format_RGB32);
    image.fill(box->palette().color(QPalette::Window));
    paint(image, view);
    painter.drawImage(0, 0, image);
}

}  // namespace

void TForm1::HScalePaintBoxPaint(QPainter& painter)
{
    paintRuler(HScalePaintBox, painter, rulerView(View, ScrollBoxEx1->viewport(), HScalePaintBox, VScalePaintbox),
               PaintHorizontalRuler);
}

void TForm1::VScalePaintboxPaint(QPainter& painter)
{
    paintRuler(VScalePaintbox, painter, rulerView(View, ScrollBoxEx1->viewport(), HScalePaintBox, VScalePaintbox),
               PaintVerticalRuler);
}

// ---- origin ----

namespace {

// Moves the origin as an undoable change, then brings the rulers, the view
// and the commands up to date.
void moveOriginTo(TForm1& form, TPoint origin)
{
    // The first callback runs the controller's BeforeChange; the second redraws both rulers and
    // the view and updates the commands.
    MoveOrigin(origin, [&form] { form.Controller->BeforeChange(); },
               [&form] {
                   form.RepaintRulers(true);
                   form.RepaintRulers(false);
                   form.View.Repaint();
                   form.UpdateCommandStates();
               });
}

}  // namespace

// The point where the context menu opened goes from screen to viewport client coordinates, then by
// the scroll to a board-view pixel: a client point (50, 20) with scroll (200, 100) gives pixel
// (250, 120). Ctrl held asks for the exact point; the CtrlHeld hook, when set, answers in place of
// the keyboard state.
void TForm1::Nullpunktsetzen1Click()
{
    const QPoint client = ScrollBoxEx1->viewport()->mapFromGlobal(QPoint(PopupPoint.X, PopupPoint.Y));
    const TPoint pixel{static_cast<std::int32_t>(client.x() + View.ScrollX()),
                       static_cast<std::int32_t>(client.y() + View.ScrollY())};
    const bool exact = CtrlHeld ? CtrlHeld() : (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
    const TPoint origin = OriginAtPoint(View.ScreenToBoard(pixel, false), exact);
    moveOriginTo(*this, origin);
}

void TForm1::RcksetzenObenLinks1Click()
{
    moveOriginTo(*this, UpperLeftOrigin());
}

void TForm1::SetzenachUntenLinks1Click()
{
    moveOriginTo(*this, LowerLeftOrigin());
}

// False while there is no controller.
bool TForm1::HitOriginMarker(int x, int y) const { return Controller && Controller->HitOriginMarker(x, y); }

// ---- overview map ----

void TForm1::LayoutOverviewMap()
{
    // Does nothing until BuildRulers has created the map.
    if (!SH_Platine)
        return;
    // The map rectangle comes from the board's size, the strip's width and the map's current y, so
    // the top margin set at creation stays; the frame is one pixel larger on each side.
    const QRect map = OverviewMapRect(BoardWidth, BoardHeight, SH_Platine->parentWidget()->width(), SH_Platine->y());
    SH_Platine->setGeometry(map);
    BV_Platine->setGeometry(map.adjusted(-1, -1, 1, 1));
    UpdateOverviewViewport();
}

void TForm1::UpdateOverviewViewport()
{
    if (!SH_Zoom)
        return;
    const auto r = OverviewViewportRect(Zoom, OverviewScale(BoardWidth, BoardHeight), View.ScrollX(), View.ScrollY(),
                                        View.ClientWidth(), View.ClientHeight());
    // With no rectangle from OverviewViewportRect the shape keeps its last geometry.
    if (!r)
        return;
    SH_Zoom->setGeometry(*r);
    SH_Zoom->repaint();
}

// Stores the flag and shows or hides the separator, frame, map, viewport shape and the strip that
// holds them; widgets not created are skipped.
void TForm1::ShowOverviewMap(bool visible)
{
    PlatinenZoomShown = visible;
    for (QWidget* w : {static_cast<QWidget*>(BV_PlatinenZoom), static_cast<QWidget*>(BV_Platine), SH_Platine, SH_Zoom})
        if (w)
            w->setVisible(visible);
    if (SH_Platine && SH_Platine->parentWidget())
        SH_Platine->parentWidget()->setVisible(visible);
}

// The grab point is kept in the shape's own frame; as the shape moves with the mouse, later
// positions minus it give the drag offset.
void TForm1::SH_ZoomMouseDown(TMouseButton, int x, int y) { OverviewDragStart = QPoint(x, y); }

void TForm1::SH_ZoomMouseMove(bool leftHeld, int x, int y)
{
    if (!leftHeld)
        return;
    // DragOverviewViewport yields the new position, or nothing, in which case this drag step is
    // dropped.
    const auto moved = DragOverviewViewport(SH_Zoom->geometry(), SH_Platine->size(), x - OverviewDragStart.x(),
                                            y - OverviewDragStart.y());
    if (!moved)
        return;
    SH_Zoom->move(*moved);
    // The new shape position, by the map scale and zoom, sets both scroll positions; the view,
    // rulers and shape are then brought up to date.
    const double s = OverviewScale(BoardWidth, BoardHeight);
    View.SetScrollX(OverviewScrollPosition(moved->x(), s, Zoom));
    View.SetScrollY(OverviewScrollPosition(moved->y(), s, Zoom));
    View.Update();
    RepaintRulers(true);
    RepaintRulers(false);
    UpdateOverviewViewport();
    // Marks the press as a drag, so its release does not zoom.
    OverviewDragged = 1;
}

void TForm1::SH_ZoomMouseUp(TMouseButton button, int, int)
{
    // A left click without a drag zooms in by 1.4 and a right click zooms out by 1.4, each after
    // pushing the current zoom to the history; the drag flag is cleared on every left release.
    if (button == TMouseButton::Left) {
        if (!OverviewDragged) {
            PushZoomHistory();
            SetZoom(-1, -1, Zoom * 1.4);
        }
        OverviewDragged = 0;
    } else if (button == TMouseButton::Right) {
        PushZoomHistory();
        SetZoom(-1, -1, Zoom / 1.4);
    }
}
