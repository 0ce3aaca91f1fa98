#pragma once
// The overview map of the whole board in the tool panel: its size (the
// longer board side 80 pixels, centred in the panel's width), the rectangle
// of the visible part and the scroll position a drag of that rectangle
// gives.

#include <QRect>

#include <cstdint>
#include <optional>

constexpr int OverviewLongSide = 80;

// Length units per map pixel.
double OverviewScale(std::int32_t boardWidth, std::int32_t boardHeight);
// The map centred in a panel of the given width; top as given.
QRect OverviewMapRect(std::int32_t boardWidth, std::int32_t boardHeight, int panelWidth, int top);
// The visible part of the view on the map (relative to the map); nothing
// while the zoom is 0. It may be larger than the map.
std::optional<QRect> OverviewViewportRect(double zoom, double scale, std::int64_t scrollX, std::int64_t scrollY,
                                          int clientWidth, int clientHeight);

// The rectangle dragged by (dx, dy) pixels, kept within the map; nothing
// when it does not move.
std::optional<QPoint> DragOverviewViewport(const QRect& viewport, const QSize& map, int dx, int dy);
// Scroll position of the view for a map position.
std::int64_t OverviewScrollPosition(int mapPosition, double scale, double zoom);
