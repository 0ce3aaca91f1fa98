#include "platform/polygon32.h"

#include <algorithm>

void TPolygon32::Add(TFixedPoint p)
{
    if (startNew_ || contours_.empty()) {
        contours_.emplace_back();
        bounds_.push_back({p.X, p.Y, p.X, p.Y});
        startNew_ = false;
    }
    contours_.back().push_back(p);
    TFixedRect& b = bounds_.back();
    b.Left = std::min(b.Left, p.X);
    b.Right = std::max(b.Right, p.X);
    b.Top = std::min(b.Top, p.Y);
    b.Bottom = std::max(b.Bottom, p.Y);
}

void TPolygon32::NewContour()
{
    startNew_ = true;
}

TFixedRect TPolygon32::BoundsFixed() const
{
    if (contours_.empty())
        return {};
    TFixedRect r = bounds_.front();
    for (const TFixedRect& b : bounds_) {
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
    for (std::size_t k = 0; k < contours_.size(); ++k) {
        const TFixedRect& b = bounds_[k];
        if (p.X < b.Left || p.X > b.Right || p.Y < b.Top || p.Y > b.Bottom)
            continue;
        if (ContourContainsPoint(contours_[k], p))
            return true;
    }
    return false;
}
