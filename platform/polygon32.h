#pragma once
// A polygon of several contours in 16.16 fixed point, with the bounding
// rectangle of all points and a point test that counts a point as inside when
// it lies inside any one contour (each contour tested by the even-odd rule).
// Contours are closed implicitly from the last point back to the first.

#include <cstddef>
#include <cstdint>
#include <vector>

// 16.16 fixed-point number: value x 65536.
using TFixed = std::int32_t;
constexpr double FixedOne = 65536.0;

struct TFixedPoint {
    TFixed X = 0;
    TFixed Y = 0;
    friend bool operator==(const TFixedPoint&, const TFixedPoint&) = default;
};

// Left <= Right and Top <= Bottom (Top is the smaller y).
struct TFixedRect {
    TFixed Left = 0;
    TFixed Top = 0;
    TFixed Right = 0;
    TFixed Bottom = 0;
    friend bool operator==(const TFixedRect&, const TFixedRect&) = default;
};

using TFixedContour = std::vector<TFixedPoint>;

class TPolygon32 {
public:
    // Appends a point to the current contour.
    void Add(TFixedPoint p);
    // Ends the current contour; the next point starts a new one. Empty
    // contours are never kept.
    void NewContour();

    const std::vector<TFixedContour>& Contours() const { return contours_; }
    bool Empty() const { return contours_.empty(); }

    // Bounding rectangle of all points; all zero for an empty polygon.
    TFixedRect BoundsFixed() const;
    // Inside any contour, each by the even-odd rule.
    bool ContainsPoint(TFixedPoint p) const;

    // Bounding rectangle of contour k, kept as its points are added.
    const TFixedRect& ContourBounds(std::size_t k) const { return bounds_[k]; }

private:
    static bool ContourContainsPoint(const TFixedContour& contour, TFixedPoint p);

    std::vector<TFixedContour> contours_;
    std::vector<TFixedRect> bounds_;  // one per contour
    bool startNew_ = true;
};
