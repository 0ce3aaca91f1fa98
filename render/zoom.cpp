// Zoom and scrolling of the board view: the zoom value and its limits,
// centring, pixel to board conversion, the zoom steps of the wheel and the
// scroll bars, the zoom tool, the zoom commands, the zoom history and the
// scrolling at the view edge during a drag.

#include "render/boardview.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "model/common.h"
#include "model/document.h"
#include "model/geometry.h"

namespace {

// Calls a callback only when it is set, so every entry of Calls may be left empty.
template <class Fn, class... Args>
void call(const Fn& fn, Args&&... args)
{
    if (fn)
        fn(std::forward<Args>(args)...);
}

std::int64_t RoundWide(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }

std::int64_t NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Keeps PaintingSuspended set for its lifetime.
class PaintingSuspendedScope {
public:
    PaintingSuspendedScope() : saved_(PaintingSuspended) { PaintingSuspended = 1; }
    ~PaintingSuspendedScope() { PaintingSuspended = saved_; }
    PaintingSuspendedScope(const PaintingSuspendedScope&) = delete;
    PaintingSuspendedScope& operator=(const PaintingSuspendedScope&) = delete;

private:
    std::uint8_t saved_;
};

// A board point limited to the board area.
TFloatPoint LimitToBoard(TFloatPoint p)
{
    // Board x runs from 0 to BoardWidth and y from -BoardHeight to 0. With BoardWidth 1000, (1200,
    // 50) becomes (1000, 0).
    double x = std::min<double>(p.X, BoardWidth);
    double y = std::max<double>(p.Y, -static_cast<double>(BoardHeight));
    x = std::max(x, 0.0);
    y = std::min(y, 0.0);
    return FloatPoint(x, y);
}

}  // namespace

double QuantiseZoom(double z)
{
    // Rounds to five decimals, then clamps to [MinZoom, MaxZoom]; for example, 1.234567 becomes
    // 1.23457. The negated test also catches NaN.
    const double q = std::nearbyint(z * 100000.0) / 100000.0;
    if (!(q >= MinZoom))  // also NaN
        return MinZoom;
    return std::min(q, MaxZoom);
}

void TBoardView::mirrorIfPlainBottomView(double& x) const
{
    // Only the real bottom view without anti-aliasing is mirrored here; ZoomToObjects and
    // ZoomToSelection mirror whatever Antialias is.
    if (RealView && MirrorView && !Antialias)
        x = BoardWidth - x;
}

void TBoardView::sleep(int ms)
{
    if (Calls.Sleep)
        Calls.Sleep(ms);
}

void TBoardView::SetZoom(double x, double y, double z)
{
    const std::int64_t hp = scrollX_, vp = scrollY_;
    // -1 keeps the current centre, taken from the scroll position plus half the client at the old
    // zoom. Scroll 400, client 800 and zoom 2 give x = 400.
    if (x == -1) {
        // Before the first zoom there is no view centre yet: the top-left corner.
        x = Zoom > 0 ? static_cast<double>(RoundWide((hp + clientW_ / 2) / Zoom)) : 0.0;
        y = Zoom > 0 ? static_cast<double>(RoundWide((vp + clientH_ / 2) / Zoom)) : 0.0;
    }
    // Set before CenterViewOn, which reads it.
    Zoom = QuantiseZoom(z);
    // With anti-aliasing, the outer fill is held back through the resize and repaints and done
    // once by PaintOuterArea.
    if (Antialias)
        OuterFillSuspended = 1;
    SizePaintBox();
    CenterViewOn(x, y);
    // The bar step is a sixteenth of the client, so 800 pixels give 50. It is set before
    // ScrollBarsChanged hands it to the bars.
    IncrementX = clientW_ / 16;
    IncrementY = clientH_ / 16;
    call(Calls.ScrollBarsChanged);
    Update();
    call(Calls.RepaintRuler, true);
    call(Calls.RepaintRuler, false);
    OuterFillSuspended = 0;
    if (Antialias)
        call(Calls.PaintOuterArea);
    call(Calls.CrosshairLost);
}

void TBoardView::CenterViewOn(double x, double y)
{
    // Half the client is rounded to whole board units. With zoom 2, client 800 and x 1000, halfW
    // is 200 and the scroll is 1600.
    const double halfW = static_cast<double>(RoundWide((clientW_ / 2) / Zoom));
    const double halfH = static_cast<double>(RoundWide((clientH_ / 2) / Zoom));
    SetScrollX(RoundWide(Zoom * (x - halfW)));
    SetScrollY(RoundWide(Zoom * (y - halfH)));
    call(Calls.UpdateOverviewViewport);
}

TFloatPoint TBoardView::ScreenToBoard(TPoint paintBoxPixel, bool snap)
{
    // Paint-box pixels minus scroll give client pixels, which the canvas mapping turns into board
    // units.
    const QPoint client(static_cast<int>(paintBoxPixel.X - scrollX_), static_cast<int>(paintBoxPixel.Y - scrollY_));
    ApplyBoardMapping(Canvas);
    const QPoint l = Canvas.toLogical(client);
    TFloatPoint p = FloatPoint(l.x(), l.y());
    if (snap && Calls.SnapPointToGrid)
        p = Calls.SnapPointToGrid(p);
    return p;
}

// Gives client pixels, which MoveCursor expects.
TPoint TBoardView::BoardToClient(TPoint board)
{
    ApplyBoardMapping(Canvas);
    const QPoint d = Canvas.toDevice(QPoint(board.X, board.Y));
    return TPoint{d.x(), d.y()};
}

bool TBoardView::cursorOverPaintBox(TPoint cursor) const
{
    // Client coordinates against the paint-box size, as the view has always
    // tested it.
    return cursor.X >= 0 && cursor.X < PaintBoxWidth && cursor.Y >= 0 && cursor.Y < PaintBoxHeight;
}

void TBoardView::ZoomOutStep(double factor, TPoint cursor)
{
    if (!cursorOverPaintBox(cursor) || Zoom <= 0.000105)
        return;
    call(Calls.EraseXorOverlays);
    // Adding the scroll turns the client cursor into the paint-box pixel ScreenToBoard takes. The
    // point is kept so the cursor can follow it after the zoom.
    const TPoint b = RoundPoint(ScreenToBoard(TPoint{static_cast<std::int32_t>(cursor.X + scrollX_),
                                                     static_cast<std::int32_t>(cursor.Y + scrollY_)},
                                              false));
    call(Calls.HideCursor, true);
    SetZoom(-1, -1, Zoom / factor);
    call(Calls.MoveCursor, BoardToClient(b));
    call(Calls.HideCursor, false);
}

void TBoardView::ZoomInAtCursor(double factor, TPoint cursor)
{
    if (!cursorOverPaintBox(cursor) || Zoom >= MaxZoom)
        return;
    call(Calls.EraseXorOverlays);
    const TFloatPoint b = ScreenToBoard(TPoint{static_cast<std::int32_t>(cursor.X + scrollX_),
                                               static_cast<std::int32_t>(cursor.Y + scrollY_)},
                                        false);
    call(Calls.HideCursor, true);
    // Zooming in re-centres on the point under the cursor, limited to the board. y is negated
    // because board y is at most 0.
    const TFloatPoint c = LimitToBoard(b);
    double x = c.X;
    const double y = -static_cast<double>(c.Y);
    mirrorIfPlainBottomView(x);
    SetZoom(x, y, Zoom * factor);
    // The cursor follows the unlimited point.
    call(Calls.MoveCursor, BoardToClient(RoundPoint(b)));
    call(Calls.HideCursor, false);
}

bool TBoardView::MouseWheel(bool up, TPoint cursor)
{
    // Outside the client the wheel is not taken. While panning, or within 0.05 ms of the previous
    // wheel zoom, it is taken without zooming.
    if (cursor.X < 0 || cursor.Y < 0 || cursor.X >= clientW_ || cursor.Y >= clientH_)
        return false;
    if (Panning)
        return true;
    const double elapsedMs = static_cast<double>(NowNanoseconds() - LastWheelZoomCount) / 1.0e6;
    if (elapsedMs < 0.05)
        return true;
    if (up)
        ZoomInAtCursor(1.3, cursor);
    else
        ZoomOutStep(1.3, cursor);
    // Stamped after the zoom, so time spent zooming does not count toward the interval.
    LastWheelZoomCount = NowNanoseconds();
    return true;
}

void TBoardView::ZoomToBoard()
{
    // Fits the board into the outer size less 10 pixels. With outer 1010×610 and a 1000×1000
    // board, the zoom is min(1.0, 0.6) = 0.6.
    const double a = (outerW_ - 10.0) / BoardWidth;
    const double b = (outerH_ - 10.0) / BoardHeight;
    SetZoom(-1, -1, std::min(a, b));
    Update();
}

void TBoardView::ZoomToObjects()
{
    const TIntRect r = AllObjectsRect();
    const double w = std::abs(static_cast<double>(r.Right) - r.Left);
    const double h = std::abs(static_cast<double>(r.Bottom) - r.Top);
    // Bounding boxes under 50 units wide or high leave the zoom as it is.
    if (w < 50 || h < 50)
        return;
    const double z = std::min(std::abs((clientW_ - 20) / w), std::abs((clientH_ - 20) / h));
    double x = static_cast<double>(std::llabs(std::int64_t(r.Left) + r.Right) / 2);
    // The centre is the absolute half-sum, truncated: top -400 and bottom -200 give y = 300.
    const double y = static_cast<double>(std::llabs(std::int64_t(r.Top) + r.Bottom) / 2);
    if (RealView && MirrorView)
        x = BoardWidth - x;
    SetZoom(x, y, z);
}

void TBoardView::ZoomToSelection(int percent)
{
    const TIntRect a = AllObjectsRect();
    const double aw = std::abs(static_cast<double>(a.Right) - a.Left);
    const double ah = std::abs(static_cast<double>(a.Bottom) - a.Top);
    const TIntRect s = SelectionRect();
    double sw = std::abs(static_cast<double>(s.Right) - s.Left);
    double sh = std::abs(static_cast<double>(s.Bottom) - s.Top);
    if (sw < 10 || sh < 10)
        return;
    // A percent above 0 widens the fitted area: at 50, a selection 100 units wide is fitted as
    // 200.
    if (percent > 0) {
        sw = sw * 100 / percent;
        sh = sh * 100 / percent;
    }
    sw = std::min(sw, aw);
    sh = std::min(sh, ah);
    // Fits into the outer size less 20 pixels, unlike ZoomToObjects, which uses the client size.
    const double z = std::min((outerW_ - 20) / sw, (outerH_ - 20) / sh);
    double x = static_cast<double>(std::llabs(std::int64_t(s.Left) + s.Right) / 2);
    const double y = static_cast<double>(std::llabs(std::int64_t(s.Top) + s.Bottom) / 2);
    if (RealView && MirrorView)
        x = BoardWidth - x;
    SetZoom(x, y, z);
}

void TBoardView::ZoomToolRightDown()
{
    PushZoomHistory();
    call(Calls.EraseXorOverlays);
    SetZoom(-1, -1, Zoom / 1.4);
}

std::optional<TFloatPoint> TBoardView::ZoomToolLeftUp(TFloatPoint a, TFloatPoint e, TPoint releasePixel)
{
    PushZoomHistory();
    const double w = std::abs(static_cast<double>(a.X) - e.X);
    const double h = std::abs(static_cast<double>(a.Y) - e.Y);
    // A rectangle over 8 pixels each way is fitted. With a (100,-100), e (300,-200), zoom 1 and
    // client 800×600, z = min(4, 6) = 4 around (200,150). Smaller drags zoom in by 1.4 at the
    // release point and return it.
    if (w * Zoom > 8 && h * Zoom > 8) {
        const double z = std::min(std::abs(clientW_ / w), std::abs(clientH_ / h));
        double x = std::abs(static_cast<double>(a.X) + e.X) / 2;
        const double y = std::abs(static_cast<double>(a.Y) + e.Y) / 2;
        mirrorIfPlainBottomView(x);
        SetZoom(static_cast<double>(RoundWide(x)), static_cast<double>(RoundWide(y)), z);
        return std::nullopt;
    }
    const TFloatPoint p = ScreenToBoard(releasePixel, false);
    const TFloatPoint c = LimitToBoard(p);
    double x = c.X;
    mirrorIfPlainBottomView(x);
    SetZoom(static_cast<double>(RoundWide(x)), static_cast<double>(RoundWide(-static_cast<double>(c.Y))),
            Zoom * 1.4);
    return p;
}

void TBoardView::PushZoomHistory()
{
    // Scroll positions are stored truncated to 32 bits.
    ZoomHistory->push_back(TZoomHistoryEntry{static_cast<std::int32_t>(scrollX_),
                                             static_cast<std::int32_t>(scrollY_), Zoom});
    call(Calls.UpdateCommandStates);
}

void TBoardView::PopZoomHistory()
{
    if (ZoomHistory->empty())
        return;
    const TZoomHistoryEntry entry = ZoomHistory->back();
    {
        // Painting is suspended inside this block, so the in-between view is not drawn. The saved
        // scroll then overrides the centring SetZoom did.
        PaintingSuspendedScope suspend;
        SetZoom(-1, -1, entry.Zoom);
        SetScrollX(entry.ScrollX);
        SetScrollY(entry.ScrollY);
    }
    Repaint();
    // Popped only after the view is restored.
    ZoomHistory->pop_back();
    call(Calls.RepaintRuler, true);
    call(Calls.RepaintRuler, false);
}

void TBoardView::AutoScrollAtEdge(int x, int y)
{
    constexpr int band = 8;
    bool scrolled = false;
    auto step = [&](bool horizontal, std::int64_t to, int delta) {
        call(Calls.EraseXorOverlays);
        if (horizontal) {
            SetScrollX(to);
            PanAnchor.X += delta;
        } else {
            SetScrollY(to);
            PanAnchor.Y += delta;
        }
        call(Calls.RepaintRuler, horizontal);
        Update();
        scrolled = true;
    };
    // The view steps one increment toward an edge band of 8 pixels while board remains that way.
    // With client 800 and scroll 0, x = 795 steps right. The pan anchor moves by the same amount.
    if (x > clientW_ + scrollX_ - band && RoundWide((clientW_ + scrollX_) / Zoom) < BoardWidth)
        step(true, scrollX_ + IncrementX, IncrementX);
    if (x < scrollX_ + band && scrollX_ > 0)
        step(true, scrollX_ - IncrementX, -IncrementX);
    if (y > clientH_ + scrollY_ - band && RoundWide((clientH_ + scrollY_) / Zoom) < BoardHeight)
        step(false, scrollY_ + IncrementY, IncrementY);
    if (y < scrollY_ + band && scrollY_ > 0)
        step(false, scrollY_ - IncrementY, -IncrementY);
    // After any step, a synthetic mouse move and a 30 ms pause pace repeated drag calls.
    if (scrolled) {
        call(Calls.RefreshMouseMove);
        sleep(30);
    }
    call(Calls.UpdateOverviewViewport);
}

void TBoardView::ConfineCursorToView()
{
    // The rectangle is in client pixels and is applied by the scroll box on each mouse event.
    call(Calls.ConfineCursor, std::optional<QRect>(QRect(0, 0, clientW_, clientH_)));
}

void TBoardView::ReleaseCursor()
{
    call(Calls.ConfineCursor, std::optional<QRect>());
}
