#pragma once
// Geometry of single layout elements: the rectangle type of extents, the
// angle of a point seen from a circle, the pad form that follows a pad's
// rotation, and the label font. The per-element operations
// (move, rotate, mirror, grow, extents, hit tests, snap points) are members
// of TObjekt, declared in its geometry block and defined in geometry.cpp.

#include <cstdint>
#include <functional>
#include <unordered_map>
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

// Rectangles in the buckets of a square grid, for finding among many the
// later ones that may overlap one of them in one pass over the neighbours
// instead of a pass over all. Each rectangle lies in every cell its closed
// area touches, so two that share a point share a cell; rectangles over
// very many cells are kept apart and offered to every one.
class TRectBuckets {
public:
    // Only the rectangles whose use flag is set take part; the corners may
    // come in any order.
    TRectBuckets(const std::vector<TIntRect>& rects, const std::vector<char>& use);
    // Every j > i that takes part and shares a cell with rectangle i (or is
    // a rectangle over many cells), ascending.
    void Later(int i, std::vector<int>& out) const;

private:
    struct Span {
        std::int64_t c0, c1, r0, r1;
    };
    std::uint64_t key(std::int64_t c, std::int64_t r) const;
    std::int64_t cellOf(std::int32_t v) const;
    double cell_ = 1;
    std::vector<Span> spans_;
    std::vector<char> use_, big_;
    std::vector<int> bigOnes_;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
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
