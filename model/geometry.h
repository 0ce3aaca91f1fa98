#pragma once
// Geometry of single layout elements: the rectangle type of extents, the
// angle of a point seen from a circle, the pad form that follows a pad's
// rotation, and the label font. The per-element operations
// (move, rotate, mirror, grow, extents, hit tests, snap points) are members
// of TObjekt, declared in its geometry block and defined in geometry.cpp.

#include <cstdint>
#include <functional>
#include <vector>

#include "model/element.h"

// Integer rectangle in length units. Normalised means Left <= Right and
// Top <= Bottom; Top is then the smaller y, the lower edge on the board.
struct TIntRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TIntRect&, const TIntRect&) = default;
};

// Both rectangles (normalised) share an area of more than a line.
inline bool RectsShareArea(const TIntRect& a, const TIntRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Both rectangles (normalised) share a point: an area, an edge or a corner.
inline bool RectsTouch(const TIntRect& a, const TIntRect& b)
{
    return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// Rectangles (normalised, Top above Bottom) sorted into a grid of cells
// about as large as a typical rectangle, so that finding the ones that
// overlap a given rectangle costs its neighbourhood instead of all of them.
// Rectangles that would cover many cells are kept aside and tried with
// every query.
class TRectGrid {
public:
    // Only the rectangles whose flag in `present` is set take part. The
    // grid keeps a reference to `rects`.
    TRectGrid(const std::vector<TIntRect>& rects, const std::vector<char>& present);
    // The indices above `after` whose rectangles overlap r (a common area,
    // not only a common edge), ascending.
    void Query(const TIntRect& r, int after, std::vector<int>& out);

private:
    struct Span {
        std::int64_t c1, r1, c2, r2;
    };
    Span span(const TIntRect& r) const;

    const std::vector<TIntRect>& rects_;
    std::vector<std::vector<int>> cells_;
    std::vector<int> big_;
    std::vector<unsigned> stamps_;
    unsigned stamp_ = 0;
    std::int64_t left_ = 0, top_ = 0, cell_ = 1, columns_ = 0, rows_ = 0;
};

// The smallest rectangle holding both (both normalised).
TIntRect UniteRects(const TIntRect& a, const TIntRect& b);

// The form a pad of form `form` takes at `angle` degrees: long forms turn
// between horizontal and vertical when the angle, rounded to a whole degree,
// lies in [45, 135] or [225, 315]; every other form stays.
std::uint8_t PadFormForAngle(std::uint8_t form, double angle);

// Direction of p seen from a circle's centre in whole degrees 0..359,
// counter-clockwise from +x; 0 for elements that are not circles.
double CircleAngleOfPoint(const TObjekt& circle, TFloatPoint p);

// Bounds of an element's outline at scale 1 in 16.16 fixed-point
// millimetres, as the outline builder gives them (left, bottom, right, top
// in board terms: x1 <= x2, y1 <= y2). Returns false for an empty outline.
// Tests may set it to stand in for the outline; unset, TObjekt::GetOutlineRect
// builds the outline itself.
using OutlineBoundsFn = std::function<bool(const TObjekt&, std::int32_t& x1, std::int32_t& y1,
                                           std::int32_t& x2, std::int32_t& y2)>;
extern OutlineBoundsFn OutlineFixedBounds;

// Labels are drawn in bold "Arial"; the metric-compatible Liberation Sans
// stands in for it.
inline constexpr const char* LabelFontFamily = "Liberation Sans";
