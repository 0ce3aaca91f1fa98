/*
 * Decides whether a track end gets a square cap (at least two points, that end's flag set, end
 * segment longer than half the width) and builds such a cap's corners.
 */
#include "model/trackgeom.h"

#include <cmath>

#include "model/common.h"
#include "model/element.h"

bool TrackEndIsFlat(const TObjekt& track, bool atStart, double width)
{
    const std::size_t n = track.Points.size();
    if (n < 2)
        return false;
    const std::uint8_t flag = atStart ? 1 : 2;
    if ((track.EndFlags() & flag) == 0)
        return false;
    const double length = atStart ? PointDistance(track.Points[0], track.Points[1])
                                  : PointDistance(track.Points[n - 2], track.Points[n - 1]);
    // With width 100, an end segment of 60 exceeds 50 and is flat; one of 40 stays round.
    return length > width / 2;
}

bool TrackEndIsFlat(const TObjekt& track, bool atStart)
{
    return TrackEndIsFlat(track, atStart, track.Width);
}

std::array<TFloatPoint, 4> SegmentRectangle(TFloatPoint q, double width, double angle)
{
    const double h = width / 2;
    const double s = std::sin(angle), c = std::cos(angle);
    // The two sides lie h across the direction (cos, -sin); the far corners add h along it.
    const double x0 = q.X - h * s, y0 = q.Y - h * c;
    const double x1 = q.X + h * s, y1 = q.Y + h * c;
    return {
        FloatPoint(x0, y0),
        FloatPoint(x1, y1),
        FloatPoint(x1 + h * c, y1 - h * s),
        FloatPoint(x0 + h * c, y0 - h * s),
    };
}
