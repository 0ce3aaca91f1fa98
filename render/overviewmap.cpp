/*
 * Converts between board units, the small overview map and the view's scroll position.
 * OverviewScale gives the units per map pixel that the map, viewport and scroll functions all
 * take. A dragged viewport is clamped to the map before being turned back into scroll positions.
 */
#include "render/overviewmap.h"

#include <algorithm>
#include <cmath>

#include "model/common.h"

double OverviewScale(std::int32_t boardWidth, std::int32_t boardHeight)
{
    // A 160000 by 40000 board gives 2000 units per pixel, so its map is 80 by 20.
    return double(boardWidth > boardHeight ? boardWidth : boardHeight) / OverviewLongSide;
}

QRect OverviewMapRect(std::int32_t boardWidth, std::int32_t boardHeight, int panelWidth, int top)
{
    const double s = OverviewScale(boardWidth, boardHeight);
    // Also catches a negative or NaN scale, leaving a one-pixel map.
    if (!(s > 0))
        return QRect((panelWidth - 1) / 2, top, 1, 1);
    const int w = RoundHalfEven(boardWidth / s);
    const int h = RoundHalfEven(boardHeight / s);
    return QRect((panelWidth - w) / 2, top, w, h);
}

std::optional<QRect> OverviewViewportRect(double zoom, double scale, std::int64_t scrollX, std::int64_t scrollY,
                                          int clientWidth, int clientHeight)
{
    // A zero zoom or scale would divide by zero.
    if (zoom == 0 || !(scale > 0))
        return std::nullopt;
    return QRect(RoundHalfEven(scrollX / zoom / scale), RoundHalfEven(scrollY / zoom / scale),
                 RoundHalfEven(clientWidth / zoom / scale), RoundHalfEven(clientHeight / zoom / scale));
}

std::optional<QPoint> DragOverviewViewport(const QRect& viewport, const QSize& map, int dx, int dy)
{
    int left = viewport.left() + dx;
    int top = viewport.top() + dy;
    if (left + viewport.width() > map.width())
        left = map.width() - viewport.width();
    if (top + viewport.height() > map.height())
        top = map.height() - viewport.height();
    // Clamping to 0 comes last, so a viewport wider than the map sits at 0.
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (left == viewport.left() && top == viewport.top())
        return std::nullopt;
    return QPoint(left, top);
}

std::int64_t OverviewScrollPosition(int mapPosition, double scale, double zoom)
{
    // Undoes OverviewViewportRect: map 10 at scale 2000 and zoom 0.01 gives 200.
    return static_cast<std::int64_t>(std::nearbyint(mapPosition * scale * zoom));
}
