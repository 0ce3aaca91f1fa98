#pragma once
// Small helpers the element painters share: fixed colours and tool codes,
// board points as rounded canvas points or as frame-pixel path vertices,
// the one-pixel minimum of anti-aliased lines, and a restoring guard.

#include <QPoint>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "model/common.h"
#include "model/element.h"
#include "model/types.h"
#include "render/myagg.h"

namespace paintutil {

inline constexpr double kPi = std::numbers::pi;
inline constexpr TColor kWhite = 0xFFFFFF;
inline constexpr TColor kBlack = 0x000000;
inline constexpr std::uint8_t kToolTest = 8;
inline constexpr std::uint8_t kToolAutoroute = 11;

// Board points rounded to whole units, as the plain canvas takes them.
inline QPoint Rounded(double x, double y) { return {RoundHalfEven(x), RoundHalfEven(y)}; }
inline QPoint Rounded(TFloatPoint p) { return Rounded(p.X, p.Y); }

template <class Points>
std::vector<QPoint> RoundedPoints(const Points& points, std::size_t count)
{
    std::vector<QPoint> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(Rounded(points[i]));
    return out;
}

inline std::vector<QPoint> RoundedPoints(const std::vector<TFloatPoint>& points)
{
    return RoundedPoints(points, points.size());
}

// Path vertices at board points, turned into frame pixels.
inline void MoveTo(AggPath& path, TFloatPoint board)
{
    const TFloatPoint f = BoardToScreen(board);
    path.move_to(f.X, f.Y);
}

inline void LineTo(AggPath& path, TFloatPoint board)
{
    const TFloatPoint f = BoardToScreen(board);
    path.line_to(f.X, f.Y);
}

// A sub-path through the first count board points, closed when asked.
template <class Points>
void AddPolyline(AggPath& path, const Points& points, std::size_t count, bool closed)
{
    if (count == 0)
        return;
    MoveTo(path, points[0]);
    for (std::size_t i = 1; i < count; ++i)
        LineTo(path, points[i]);
    if (closed)
        path.close_polygon();
}

// A board length as a line width in frame pixels, never thinner than one.
inline double FrameWidth(double length) { return std::max(1.0, length * Zoom); }

// The colour that shows the board through an element: the background, the
// board colour of the plain photo view, white for printing, the forced
// colour, black for the monochrome mask (each later rule winning).
inline TColor BoardShowColor(const TObjekt& e)
{
    TColor c = CurrentColorScheme[SlotBackground];
    if (RealView && !Antialias)
        c = RealBoardColor;
    if (e.Forced)
        c = kWhite;
    if (ForceColor)
        c = ForcedColor;
    if (MonochromeMask)
        c = kBlack;
    return c;
}

}  // namespace paintutil
