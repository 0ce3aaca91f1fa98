#include "platform/polygon32.h"

#include <algorithm>

void TPolygon32::Add(TFixedPoint p)
{
    if (startNew_ || contours_.empty()) {
        contours_.emplace_back();
        startNew_ = false;
    }
    contours_.back().push_back(p);
}

void TPolygon32::NewContour()
{
    startNew_ = true;
}

TFixedRect TPolygon32::ContourBounds(const TFixedContour& contour)
{
    if (contour.empty())
        return {};
    TFixedRect r{contour[0].X, contour[0].Y, contour[0].X, contour[0].Y};
    for (const TFixedPoint& p : contour) {
        r.Left = std::min(r.Left, p.X);
        r.Right = std::max(r.Right, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

TFixedRect TPolygon32::BoundsFixed() const
{
    if (contours_.empty())
        return {};
    TFixedRect r = ContourBounds(contours_.front());
    for (const TFixedContour& c : contours_) {
        const TFixedRect b = ContourBounds(c);
        r.Left = std::min(r.Left, b.Left);
        r.Right = std::max(r.Right, b.Right);
        r.Top = std::min(r.Top, b.Top);
        r.Bottom = std::max(r.Bottom, b.Bottom);
    }
    return r;
}

bool TPolygon32::ContourContainsPoint(const TFixedContour& contour, TFixedPoint p)
{
    // Crossings of a ray towards +x; an edge counts when it spans the point's
    // y half-open (lower end included), so shared vertices count once.
    // Products of two coordinate differences need more than 64 bits.
    bool inside = false;
    const std::size_t n = contour.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const TFixedPoint a = contour[j];
        const TFixedPoint b = contour[i];
        if ((a.Y > p.Y) == (b.Y > p.Y))
            continue;
        // Crossing x at p.Y: a.X + (p.Y - a.Y)(b.X - a.X) / (b.Y - a.Y); the
        // point lies left of it when the sign of this product says so.
        const __int128 lhs = static_cast<__int128>(static_cast<std::int64_t>(p.X) - a.X) * (static_cast<std::int64_t>(b.Y) - a.Y);
        const __int128 rhs = static_cast<__int128>(static_cast<std::int64_t>(p.Y) - a.Y) * (static_cast<std::int64_t>(b.X) - a.X);
        const bool left = b.Y > a.Y ? lhs < rhs : lhs > rhs;
        if (left)
            inside = !inside;
    }
    return inside;
}

bool TPolygon32::ContainsPoint(TFixedPoint p) const
{
    for (const TFixedContour& c : contours_) {
        const TFixedRect b = ContourBounds(c);
        if (p.X < b.Left || p.X > b.Right || p.Y < b.Top || p.Y > b.Bottom)
            continue;
        if (ContourContainsPoint(c, p))
            return true;
    }
    return false;
}
