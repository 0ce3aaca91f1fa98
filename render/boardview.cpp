// The board view's numbers, its screen surface and the invalid region.

#include "render/boardview.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/common.h"

std::uint8_t OuterFillSuspended = 0;
std::unique_ptr<QImage> ScreenSnapshot;
TBoardView* ActiveBoardView = nullptr;

namespace {
// Members of Calls may be empty. This forwards only to a set function, so each call site needs no
// check of its own.
template <class Fn, class... Args>
void call(const Fn& fn, Args&&... args)
{
    if (fn)
        fn(std::forward<Args>(args)...);
}
}  // namespace

// Starts with a black 1x1 surface, so Canvas has a device before SetClientSize gives the real
// size.
TBoardView::TBoardView() : Surface(1, 1, QImage::Format_RGB32)
{
    Surface.fill(Qt::black);
    Canvas.setDevice(&Surface);
}

// Sizes below 1 become 1, so the surface is never empty. The outer size is always stored. An
// unchanged client size returns here without touching the surface.
void TBoardView::SetClientSize(int clientWidth, int clientHeight, int outerWidth, int outerHeight)
{
    clientWidth = std::max(clientWidth, 1);
    clientHeight = std::max(clientHeight, 1);
    outerW_ = outerWidth;
    outerH_ = outerHeight;
    if (clientWidth == clientW_ && clientHeight == clientH_)
        return;
    clientW_ = clientWidth;
    clientH_ = clientHeight;
    QImage resized(clientW_, clientH_, QImage::Format_RGB32);
    resized.fill(Qt::black);
    {
        QPainter p(&resized);
        // Source mode copies the old pixels unblended into the top-left corner of the new black
        // picture.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, Surface);
    }
    Surface = std::move(resized);
    // The canvas must be pointed at the moved-in image after each replacement of Surface.
    Canvas.setDevice(&Surface);
    // Re-clamps against the new client size. With a paint box 1000 wide, a client growing from 400
    // to 800 lowers the maximum from 600 to 200, so a position of 500 becomes 200.
    SetScrollX(scrollX_);
    SetScrollY(scrollY_);
    InvalidateAll();
    call(Calls.ScrollBarsChanged);
}

// Zero when the paint box fits in the client area, which pins the scroll position at 0.
std::int64_t TBoardView::MaxScrollX() const { return std::max<std::int64_t>(0, PaintBoxWidth - clientW_); }
std::int64_t TBoardView::MaxScrollY() const { return std::max<std::int64_t>(0, PaintBoxHeight - clientH_); }

void TBoardView::SetScrollX(std::int64_t position) { setScroll(scrollX_, MaxScrollX(), position, true); }
void TBoardView::SetScrollY(std::int64_t position) { setScroll(scrollY_, MaxScrollY(), position, false); }

// ViewScrollX or ViewScrollY takes the clamped value even when the position does not change. On a
// change the mapping is reapplied with the new offset before the surface content is shifted by the
// difference.
void TBoardView::setScroll(std::int64_t& pos, std::int64_t max, std::int64_t value, bool horizontal)
{
    value = std::clamp<std::int64_t>(value, 0, max);
    (horizontal ? ViewScrollX : ViewScrollY) = static_cast<double>(value);
    if (value == pos)
        return;
    const std::int64_t delta = value - pos;
    pos = value;
    ApplyBoardMapping(Canvas);
    scrollSurface(horizontal ? delta : 0, horizontal ? 0 : delta);
    call(Calls.ScrollBarsChanged);
}

// The picture moves against the scroll; what comes into view is invalid.
void TBoardView::scrollSurface(std::int64_t dx, std::int64_t dy)
{
    const QRect client(0, 0, clientW_, clientH_);
    // A shift of at least the full client width or height leaves nothing to reuse.
    if (std::llabs(dx) >= clientW_ || std::llabs(dy) >= clientH_) {
        InvalidateAll();
        return;
    }
    const int x = static_cast<int>(dx), y = static_cast<int>(dy);
    // Works from a copy, because drawing the surface onto itself would read pixels that are
    // already overwritten.
    const QImage old = Surface.copy();
    {
        QPainter p(&Surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(-x, -y, old);
    }
    // Pending invalid pixels move with the picture, and what leaves the client area is dropped.
    Invalid.translate(-x, -y);
    Invalid &= client;
    // With dx = 30 on a client 400 wide, the content moves 30 to the left and columns 370..399
    // become invalid.
    if (x > 0)
        Invalid += QRect(clientW_ - x, 0, x, clientH_);
    else if (x < 0)
        Invalid += QRect(0, 0, -x, clientH_);
    if (y > 0)
        Invalid += QRect(0, clientH_ - y, clientW_, y);
    else if (y < 0)
        Invalid += QRect(0, 0, clientW_, -y);
    // The whole client is scheduled, because every pixel on screen has moved.
    call(Calls.Schedule, QRegion(client));
}

void TBoardView::SizePaintBox()
{
    // Board size times zoom, plus one pixel. A board 100000 wide at zoom 0.002 gives 201.
    PaintBoxWidth = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::nearbyint(BoardWidth * Zoom + 1)));
    PaintBoxHeight = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::nearbyint(BoardHeight * Zoom + 1)));
    SetScrollX(scrollX_);
    SetScrollY(scrollY_);
    ApplyBoardMapping(Canvas);
    InvalidateAll();
    call(Calls.ScrollBarsChanged);
}

QRect TBoardView::PaintBoxClientRect() const
{
    // Near the end of the scroll range the paint box can be narrower than the client. With a box
    // 300 wide, no scroll and a client 500 wide, the width is 300; a negative width becomes 0.
    const auto w = static_cast<int>(std::min<std::int64_t>(PaintBoxWidth - scrollX_, clientW_));
    const auto h = static_cast<int>(std::min<std::int64_t>(PaintBoxHeight - scrollY_, clientH_));
    return QRect(0, 0, std::max(w, 0), std::max(h, 0));
}

void TBoardView::Invalidate(const QRect& clientRect)
{
    // Clipped to the client. An empty result neither grows Invalid nor schedules anything.
    const QRect r = clientRect.intersected(QRect(0, 0, clientW_, clientH_));
    if (r.isEmpty())
        return;
    Invalid += r;
    call(Calls.Schedule, QRegion(r));
}

void TBoardView::InvalidateBoardRect(const TIntRect& rect, int growPixels)
{
    // Reapplied first so that the conversion uses the current zoom and scroll.
    ApplyBoardMapping(Canvas);
    const QPoint a = Canvas.toDevice(QPoint(rect.Left, rect.Top));
    const QPoint b = Canvas.toDevice(QPoint(rect.Right, rect.Bottom));
    // Right and bottom edges excluded, as for every invalidated rectangle.
    const int l = std::min(a.x(), b.x()) - growPixels, r = std::max(a.x(), b.x()) + growPixels;
    const int t = std::min(a.y(), b.y()) - growPixels, bottom = std::max(a.y(), b.y()) + growPixels;
    Invalidate(QRect(l, t, r - l, bottom - t));
}

void TBoardView::InvalidateAll() { Invalidate(QRect(0, 0, clientW_, clientH_)); }

void TBoardView::RenderInvalid()
{
    // While held, Invalid is left as it is for HoldDrawing to schedule later.
    if (held_ || Invalid.isEmpty())
        return;
    const QRegion region = Invalid;
    // Invalid is cleared before Paint runs, so anything invalidated during the paint stays pending
    // for the next pass.
    Invalid = QRegion();
    call(Calls.Paint, region);
}

void TBoardView::Update()
{
    if (held_ || Invalid.isEmpty())
        return;
    // Copied before RenderInvalid clears Invalid, so Show gets the region that was painted.
    const QRegion region = Invalid;
    RenderInvalid();
    call(Calls.Show, region);
}

void TBoardView::Repaint()
{
    InvalidateAll();
    Update();
}

void TBoardView::HoldDrawing(bool hold)
{
    if (held_ == hold)
        return;
    held_ = hold;
    // On release the kept region is only scheduled, not painted at once.
    if (!held_ && !Invalid.isEmpty())
        call(Calls.Schedule, Invalid);
}

void TBoardView::ApplyBoardMapping(GdiCanvas& canvas) const
{
    // A window extent of 100000 against a viewport of Zoom × 100000 gives Zoom pixels per length
    // unit, and the negative y extent turns y upward. In the plain mirrored photo view, x is
    // negated too and the window origin moves to BoardWidth.
    canvas.setMapMode(MapMode::Isotropic);
    if (RealView && MirrorView && !Antialias) {
        canvas.setWindowExt(-100000, -100000);
        canvas.setWindowOrg(BoardWidth, 0);
    } else {
        canvas.setWindowExt(100000, -100000);
        canvas.setWindowOrg(0, 0);
    }
    // At least 1, so a very small zoom never gives a zero extent.
    const int v = std::max(1, RoundHalfEven(Zoom * 100000));
    canvas.setViewportExt(v, v);
    canvas.setViewportOrg(static_cast<int>(-scrollX_), static_cast<int>(-scrollY_));
}

QImage* TBoardView::GrabBoardBitmap()
{
    // A snapshot that exists is the board without what is drawn over it
    // now; a new one would take those drawings in.
    if (!ScreenSnapshot || ScreenSnapshot->size() != Surface.size())
        ScreenSnapshot = std::make_unique<QImage>(Surface.copy());
    return ScreenSnapshot.get();
}

void TBoardView::RestoreSnapshot()
{
    // Does nothing without a snapshot of the surface's size.
    if (!ScreenSnapshot || ScreenSnapshot->size() != Surface.size())
        return;
    {
        QPainter p(&Surface);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, *ScreenSnapshot);
    }
    call(Calls.Schedule, QRegion(Surface.rect()));
}

void SetBoardMapping(GdiCanvas& canvas)
{
    if (ActiveBoardView) {
        ActiveBoardView->ApplyBoardMapping(canvas);
        return;
    }
    // The same mapping as the unmirrored view, with the viewport origin at 0.
    canvas.setMapMode(MapMode::Isotropic);
    canvas.setWindowExt(100000, -100000);
    canvas.setWindowOrg(0, 0);
    const int v = std::max(1, RoundHalfEven(Zoom * 100000));
    canvas.setViewportExt(v, v);
    canvas.setViewportOrg(0, 0);
}
