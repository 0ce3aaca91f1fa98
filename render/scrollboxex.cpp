/*
 * Connects a Qt scroll area to the board view. The viewport paints the view's Surface image. The
 * two scroll bars mirror the view's scroll range, page, step and position. Mouse, wheel and key
 * events become calls of the On… handlers. The constructor fills the view's Calls with closures,
 * so the view can schedule or force repaints, ask for a scroll-bar resync, and hide, move or
 * confine the cursor. Scroll-bar actions pass through ScrollMessage first, which in zoom mode
 * swallows them. Otherwise value changes move the view and report the last action code. syncing_
 * keeps SyncWithView's own setters from feeding back into the view.
 */
#include "render/scrollboxex.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

// Fits a 64-bit view number into a QScrollBar's int range: negatives become 0, and 3,000,000,000
// becomes INT_MAX.
int ClampInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX)); }

// Any action not listed, including a thumb move, counts as thumb tracking.
int CodeOfAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollLineDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollPageUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollPageDown;
    case QAbstractSlider::SliderToMinimum: return ScrollTop;
    case QAbstractSlider::SliderToMaximum: return ScrollBottom;
    default: return ScrollThumbTrack;
    }
}

// Read live when a bar action arrives, so ScrollMessage lets a bar dragged with the left button
// scroll even in zoom mode.
bool LeftButtonDown() { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

// The board area: it paints nothing itself (the viewport shows the
// surface) and hands its mouse events to the scroll box.
class SeeThroughWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Draws nothing, so the viewport's copy of the surface stays visible underneath.
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

TMouseButton ButtonOf(Qt::MouseButton b)
{
    if (b == Qt::RightButton)
        return TMouseButton::Right;
    if (b == Qt::MiddleButton)
        return TMouseButton::Middle;
    return TMouseButton::Left;
}

// Each modifier and button adds its own flag. For example, Ctrl with left and right buttons down
// gives ssCtrl|ssLeft|ssRight.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

TScrollBoxEx::TScrollBoxEx(TBoardView* view, QWidget* parent) : QAbstractScrollArea(parent), view_(view)
{
    // The Paint handler covers every invalid rectangle with the surface, so Qt need not clear the
    // background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setMouseTracking(true);
    // The outer area is resized to the whole viewport by SyncWithView, but it is disabled and
    // transparent to the mouse, so it never takes clicks.
    outerArea_ = new SeeThroughWidget(viewport());
    outerArea_->setObjectName(QStringLiteral("PaintBox2"));
    outerArea_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outerArea_->setEnabled(false);
    // The paint box is created after the outer area, so it lies above it. eventFilter catches its
    // mouse events.
    paintBox_ = new SeeThroughWidget(viewport());
    paintBox_->setObjectName(QStringLiteral("PaintBox1"));
    paintBox_->setMouseTracking(true);
    paintBox_->installEventFilter(this);
    // With tracking on, valueChanged fires while the thumb is dragged, so the view follows the
    // thumb live.
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    // Bars that never appear or vanish keep the viewport, and so the view's client size, from
    // changing with the scroll range.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Both bars get the same three connections; the captured flag tells barAction and barMoved
    // which bar it is.
    for (bool horizontal : {true, false}) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, horizontal](int a) { barAction(horizontal, a); });
        connect(bar, &QAbstractSlider::valueChanged, this, [this, horizontal](int v) { barMoved(horizontal, v); });
        // Releasing the thumb sends the end-of-scroll code that completes an armed horizontal
        // zoom.
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, horizontal] { ScrollMessage(horizontal, ScrollEnd, false); });
    }

    BoardViewCalls& c = view_->Calls;
    // Schedule queues an update; Show repaints the region at once.
    c.Schedule = [this](const QRegion& r) { viewport()->update(r); };
    c.Show = [this](const QRegion& r) { viewport()->repaint(r); };
    c.ScrollBarsChanged = [this] { SyncWithView(); };
    c.HideCursor = [](bool hidden) {
        if (hidden)
            QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    c.MoveCursor = [this](TPoint p) { QCursor::setPos(viewport()->mapToGlobal(QPoint(p.X, p.Y))); };
    c.ConfineCursor = [this](std::optional<QRect> r) { confined_ = r; };
    // Runs after the current event with the cursor's current position, turned into paint-box
    // pixels by adding the view's scroll offsets.
    c.RefreshMouseMove = [this] {
        QTimer::singleShot(0, this, [this] {
            const QPoint client = viewport()->mapFromGlobal(QCursor::pos());
            if (OnMouseMove)
                OnMouseMove(ShiftStateOf(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons()),
                            static_cast<int>(client.x() + view_->ScrollX()),
                            static_cast<int>(client.y() + view_->ScrollY()));
        });
    };
    // Blocks the GUI thread for the given milliseconds.
    c.Sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    // Gives the view its first client size and sets up the bars before any resize event arrives.
    updateClientSize();
}

void TScrollBoxEx::SyncWithView()
{
    // While this is set, barMoved ignores the valueChanged signals that setRange and setValue
    // emit. Without it, range clamping would write back into the view.
    syncing_ = true;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, ClampInt(view_->MaxScrollX()));
    v->setRange(0, ClampInt(view_->MaxScrollY()));
    // max(1, …) keeps the steps positive while the client size or increment is still 0.
    h->setPageStep(std::max(1, view_->ClientWidth()));
    v->setPageStep(std::max(1, view_->ClientHeight()));
    h->setSingleStep(std::max(1, view_->IncrementX));
    v->setSingleStep(std::max(1, view_->IncrementY));
    h->setValue(ClampInt(view_->ScrollX()));
    v->setValue(ClampInt(view_->ScrollY()));
    syncing_ = false;
    // The outer area always covers the viewport; the paint box gets the rectangle the view gives
    // it.
    outerArea_->setGeometry(viewport()->rect());
    paintBox_->setGeometry(view_->PaintBoxClientRect());
}

bool TScrollBoxEx::ScrollMessage(bool horizontal, int code, bool leftButtonDown)
{
    // Returning true lets the bar scroll normally. This happens outside zoom mode, and whenever
    // the left button is held.
    if (!WillsteZoom || leftButtonDown)
        return true;
    // A horizontal step only arms a zoom: 1 zooms in, 2 zooms out. The zoom fires on the next
    // ScrollEnd, so clicking the right arrow calls OnZoomDown once.
    if (horizontal) {
        switch (code) {
        case ScrollLineUp:
        case ScrollPageUp: armedZoom_ = 1; break;
        case ScrollLineDown:
        case ScrollPageDown: armedZoom_ = 2; break;
        case ScrollEnd:
            if (armedZoom_ > 0) {
                const int armed = armedZoom_;
                // Disarmed before the handler runs, so a nested ScrollEnd cannot zoom a second
                // time.
                armedZoom_ = 0;
                if (armed == 2 && OnZoomDown)
                    OnZoomDown();
                else if (armed == 1 && OnZoomUp)
                    OnZoomUp();
            }
            break;
        default: break;
        }
        // In zoom mode even ignored codes, such as thumb tracking, return false, so the bar never
        // scrolls.
        return false;
    }
    // The vertical bar zooms at once: up steps zoom in, down steps zoom out.
    if ((code == ScrollLineUp || code == ScrollPageUp) && OnZoomUp)
        OnZoomUp();
    else if ((code == ScrollLineDown || code == ScrollPageDown) && OnZoomDown)
        OnZoomDown();
    return false;
}

void TScrollBoxEx::barAction(bool horizontal, int action)
{
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int code = action == QAbstractSlider::SliderMove ? ScrollThumbTrack : CodeOfAction(action);
    const bool left = LeftButtonDown();
    // Stored before Qt applies the action, so the barMoved call that follows reports this code
    // through OnScroll.
    pendingCode_[horizontal ? 0 : 1] = code;
    if (ScrollMessage(horizontal, code, left))
        return;
    // Zoom mode: the bar stays where it is.
    bar->setSliderPosition(bar->value());
    // Arrow and page clicks bring no release signal, so a queued ScrollEnd completes the armed
    // horizontal zoom after the current event.
    if (horizontal && armedZoom_ > 0)
        QTimer::singleShot(0, this, [this] { ScrollMessage(true, ScrollEnd, false); });
}

void TScrollBoxEx::barMoved(bool horizontal, int value)
{
    // Values set by SyncWithView already come from the view.
    if (syncing_)
        return;
    if (horizontal)
        view_->SetScrollX(value);
    else
        view_->SetScrollY(value);
    // OnScroll gets the code of the action that caused the move, or thumb tracking if no action
    // came first.
    if (OnScroll)
        OnScroll(pendingCode_[horizontal ? 0 : 1], horizontal);
}

void TScrollBoxEx::scrollContentsBy(int, int)
{
    // The view moves its surface itself when its scroll position changes.
}

void TScrollBoxEx::updateClientSize()
{
    // The viewport gives the client size and the whole widget, bars included, gives the outer
    // size. The resync follows because max scroll and page steps depend on both.
    view_->SetClientSize(viewport()->width(), viewport()->height(), width(), height());
    SyncWithView();
}

void TScrollBoxEx::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateClientSize();
    // Called after the view has its new size.
    if (OnResize)
        OnResize();
}

bool TScrollBoxEx::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        auto* pe = static_cast<QPaintEvent*>(event);
        // Pending invalid areas are rendered into Surface first. Each rectangle of the region is
        // then copied 1:1, and Source mode replaces pixels rather than blending them.
        view_->RenderInvalid();
        QPainter p(viewport());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : pe->region())
            p.drawImage(r, view_->Surface, r);
        return true;
    }
    case QEvent::Resize:
        updateClientSize();
        return QAbstractScrollArea::viewportEvent(event);
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        const QPoint pos = we->position().toPoint();
        // The vertical delta is preferred; a purely horizontal wheel uses x. A positive delta
        // means up.
        const int delta = we->angleDelta().y() != 0 ? we->angleDelta().y() : we->angleDelta().x();
        if (delta != 0 && OnMouseWheel && OnMouseWheel(delta > 0, TPoint{pos.x(), pos.y()})) {
            we->accept();
            return true;
        }
        // The default handler never sees the wheel, so it never scrolls the bars.
        we->ignore();
        return true;
    }
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

QPoint TScrollBoxEx::confine(QPoint client) const
{
    if (!confined_)
        return client;
    const QRect& r = *confined_;
    // Clamps to the rectangle's inclusive edges and pulls the real cursor there too. With r =
    // (0,0,800×600), (-5,700) becomes (0,599).
    const QPoint inside(std::clamp(client.x(), r.left(), r.right()), std::clamp(client.y(), r.top(), r.bottom()));
    if (inside != client)
        QCursor::setPos(viewport()->mapToGlobal(inside));
    return inside;
}

bool TScrollBoxEx::eventFilter(QObject* watched, QEvent* event)
{
    // Only the paint box's four mouse event types are consumed; everything else goes on normally.
    if (watched == paintBox_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            mouseEvent(event);
            return true;
        default: break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TScrollBoxEx::mouseEvent(QEvent* event)
{
    auto* me = static_cast<QMouseEvent*>(event);
    // The paint box lies at the top-left corner of the viewport.
    const QPoint client = confine(me->position().toPoint());
    // Paint-box pixels are client pixels plus scroll. Client (10,20) at scroll (300,0) gives
    // (310,20).
    const int x = static_cast<int>(client.x() + view_->ScrollX());
    const int y = static_cast<int>(client.y() + view_->ScrollY());
    TShiftState shift = ShiftStateOf(me->modifiers(), me->buttons());
    switch (event->type()) {
    // A double click is reported as a press with ssDouble added.
    case QEvent::MouseButtonDblClick:
        shift |= ssDouble;
        [[fallthrough]];
    case QEvent::MouseButtonPress:
        if (OnMouseDown)
            OnMouseDown(ButtonOf(me->button()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease:
        if (OnMouseUp)
            OnMouseUp(ButtonOf(me->button()), shift, x, y);
        break;
    // Only MouseMove reaches this branch, since eventFilter forwards no other types.
    default:
        if (OnMouseMove)
            OnMouseMove(shift, x, y);
        break;
    }
}

void TScrollBoxEx::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Navigation keys go to OnWantSpecialKey first. If they are not claimed, they are ignored, so
    // the parent can use them.
    const bool special = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                         key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
                         key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (special) {
        bool wanted = false;
        if (OnWantSpecialKey)
            OnWantSpecialKey(key, wanted);
        if (!wanted) {
            event->ignore();
            return;
        }
    }
    // All other keys, and claimed special keys, are accepted even when no handler is set.
    if (OnKeyDown)
        OnKeyDown(key, ShiftStateOf(event->modifiers(), QGuiApplication::mouseButtons()));
    event->accept();
}

void TScrollBoxEx::keyReleaseEvent(QKeyEvent* event)
{
    // Releases skip the special-key check.
    if (OnKeyUp)
        OnKeyUp(event->key(), ShiftStateOf(event->modifiers(), QGuiApplication::mouseButtons()));
    event->accept();
}
