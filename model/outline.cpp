#include "model/outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "model/common.h"
#include "model/contours.h"
#include "model/element.h"
#include "model/spokes.h"

namespace {

constexpr double Pi = std::numbers::pi;

// Rounds half to even into a fixed coordinate, saturating far outside the
// range instead of wrapping.
TFixed RoundFixed(double v)
{
    constexpr double lo = std::numeric_limits<TFixed>::min();
    constexpr double hi = std::numeric_limits<TFixed>::max();
    const double r = std::nearbyint(v);
    if (!(r >= lo))
        return std::numeric_limits<TFixed>::min();
    if (r > hi)
        return std::numeric_limits<TFixed>::max();
    return static_cast<TFixed>(r);
}

// Zone vertices pass through a 32-bit float in millimetres times the scale.
TFixedPoint ZoneVertexToFixed(TFloatPoint p, double scale)
{
    const float x = static_cast<float>(p.X / 10000.0 * scale);
    const float y = static_cast<float>(p.Y / 10000.0 * scale);
    return {RoundFixed(x * FixedOne), RoundFixed(y * FixedOne)};
}

// The element's growth for the duration of a test; shrunk back also when the
// test throws.
class GrowScope {
public:
    GrowScope(TObjekt& element, std::int32_t growth) : element_(element), growth_(growth) { element_.Grow(growth_); }
    ~GrowScope() { element_.Shrink(growth_); }
    GrowScope(const GrowScope&) = delete;
    GrowScope& operator=(const GrowScope&) = delete;

private:
    TObjekt& element_;
    std::int32_t growth_;
};

TFloatRect FloatRectOf(const TFixedRect& r)
{
    const TFloatPoint a = FixedToFloat({r.Left, r.Top});
    const TFloatPoint b = FixedToFloat({r.Right, r.Bottom});
    return {a.X, a.Y, b.X, b.Y};
}

// Both normalised; touching counts, so that lines (zero-height boxes) meet.
bool RectsMeet(const TFloatRect& a, const TFloatRect& b)
{
    return a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
}

bool RectInside(const TFloatRect& inner, const TFloatRect& outer)
{
    return inner.X1 >= outer.X1 && inner.X2 <= outer.X2 && inner.Y1 >= outer.Y1 && inner.Y2 <= outer.Y2;
}

TFloatRect SegmentBox(TFloatPoint p1, TFloatPoint p2)
{
    return NormalizeFloatRect({p1.X, p1.Y, p2.X, p2.Y});
}

// Calls f(a, b) for every edge of the contour, the closing edge included,
// until f returns true; returns whether it did.
template <class F>
bool AnyEdge(const TFixedContour& contour, F f)
{
    const std::size_t n = contour.size();
    for (std::size_t i = 0; i < n; ++i)
        if (f(FixedToFloat(contour[i]), FixedToFloat(contour[(i + 1) % n])))
            return true;
    return false;
}

}  // namespace

TFixed BoardToFixed(double v, double scale)
{
    return RoundFixed(v / 10000.0 * scale * FixedOne);
}

TFloatPoint FixedToFloat(TFixedPoint p)
{
    return {static_cast<float>(p.X / FixedOne), static_cast<float>(p.Y / FixedOne)};
}

// ---------------------------------------------------------------------------
// Outlines of elements

std::unique_ptr<TPolygon32> TObjekt::GetOutline(double scale) const
{
    auto polygon = std::make_unique<TPolygon32>();
    if (IsHiddenLabel())
        return polygon;

    if (Kind == KindZone) {
        for (const TFloatPoint& p : Points)
            polygon->Add(ZoneVertexToFixed(p, scale));
        polygon->NewContour();
    }

    TContourList contours;
    ObjektOutlineContours(*this, contours);

    if (HasThermal() && SuppressThermals == 0 && Thermal != 0) {
        // The spokes always come from the C1 byte, whatever the layer.
        const auto mask = static_cast<std::uint8_t>(Spokes & 0xFF);
        std::vector<TSpokeCorners> spokes;
        if (Kind == KindPad) {
            const double radius = Size.X + (DrcGrowSpokes != 0 ? PadGrowth : 0);
            spokes = PadThermalSpokes(*this, mask, PadAngle(), radius);
        } else if (Kind == KindSmdPad) {
            spokes = SmdThermalSpokes(*this, mask, SmdAngle());
        }
        for (const TSpokeCorners& spoke : spokes) {
            for (const TFloatPoint& p : spoke)
                polygon->Add({BoardToFixed(p.X, scale), BoardToFixed(p.Y, scale)});
            polygon->NewContour();
        }
    }

    for (const TContour& contour : contours) {
        for (const auto& node : contour)
            polygon->Add({BoardToFixed(node->X, scale), BoardToFixed(node->Y, scale)});
        polygon->NewContour();
    }
    return polygon;
}

bool TObjekt::ContainsPoint(TPoint p, bool tolerant)
{
    double scale = 1.0;
    std::int32_t growth = 0;
    if (tolerant && Zoom > 0) {
        scale = Zoom;
        growth = RoundHalfEven(3 / Zoom);  // 1.5 pixels on each side
    }
    std::unique_ptr<TPolygon32> outline;
    {
        GrowScope grown(*this, growth);
        outline = GetOutline(scale);
    }
    return outline->ContainsPoint({BoardToFixed(p.X, scale), BoardToFixed(p.Y, scale)});
}

std::array<TPoint, 18> TObjekt::SegmentOutline(TFloatPoint a, TFloatPoint b, double scale) const
{
    double h = Width / 2;
    if (h == 0)
        h = 1;
    if (h * scale < 1)
        h = 1 / scale;
    double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
    if (dx == 0 && dy == 0) {
        dx = 0;
        dy = 1;
    }
    const double len = std::hypot(dx, dy);
    const double u = h * dy / len, v = h * dx / len;
    // Direction of a - b, counter-clockwise from +x.
    double o;
    if (dx == 0)
        o = dy >= 0 ? 1.5 * Pi : 0.5 * Pi;
    else {
        o = std::atan(dy / dx);
        if (dx > 0)
            o += Pi;
        if (o < 0)
            o += 2 * Pi;
    }
    auto at = [](TFloatPoint base, double ox, double oy) {
        return TPoint{RoundHalfEven(base.X + ox), RoundHalfEven(base.Y + oy)};
    };
    std::array<TPoint, 18> pts;
    pts[0] = at(a, -u, v);
    for (int i = 1; i <= 7; ++i) {
        const double angle = o + i * Pi / 8;
        const double ci = RoundHalfEven(h * std::sin(angle)), si = RoundHalfEven(h * std::cos(angle));
        pts[static_cast<std::size_t>(i)] = at(a, ci, -si);
        pts[static_cast<std::size_t>(9 + i)] = at(b, -ci, si);
    }
    pts[8] = at(a, u, -v);
    pts[9] = at(b, u, -v);
    pts[17] = at(b, -u, v);
    return pts;
}

// ---------------------------------------------------------------------------
// Polygon tests

TFloatRect NormalizeFloatRect(TFloatRect r)
{
    if (r.X1 > r.X2)
        std::swap(r.X1, r.X2);
    if (r.Y1 > r.Y2)
        std::swap(r.Y1, r.Y2);
    return r;
}

bool PolygonTouchesRect(TFloatRect rect, const TPolygon32& polygon)
{
    rect = NormalizeFloatRect(rect);
    if (polygon.Empty())
        return false;
    const TFloatRect bounds = FloatRectOf(polygon.BoundsFixed());
    if (!RectsMeet(bounds, rect))
        return false;
    if (RectInside(bounds, rect))
        return true;
    const TFloatPoint corners[4] = {{rect.X1, rect.Y1}, {rect.X2, rect.Y1}, {rect.X2, rect.Y2}, {rect.X1, rect.Y2}};
    for (std::size_t c = 0; c < polygon.Contours().size(); ++c) {
        const TFixedContour& contour = polygon.Contours()[c];
        const TFloatRect box = FloatRectOf(polygon.ContourBounds(c));
        if (!RectsMeet(box, rect))
            continue;
        if (RectInside(box, rect))
            return true;
        const bool crosses = AnyEdge(contour, [&](TFloatPoint a, TFloatPoint b) {
            TFloatPoint hit;
            for (int k = 0; k < 4; ++k)
                if (SegmentIntersection(a, b, corners[k], corners[(k + 1) % 4], hit))
                    return true;
            return false;
        });
        if (crosses)
            return true;
    }
    return false;
}

namespace {

// Every point of the contour (read as floats, as the tests read them) lies
// inside the polygon.
bool ContourInsidePolygon(const TFixedContour& contour, const TPolygon32& polygon)
{
    for (const TFixedPoint& p : contour) {
        const TFloatPoint f = FixedToFloat(p);
        if (!polygon.ContainsPoint({RoundFixed(f.X * FixedOne), RoundFixed(f.Y * FixedOne)}))
            return false;
    }
    return true;
}

// Some contour of a lies wholly inside b.
bool AnyContourInside(const TPolygon32& a, const TPolygon32& b)
{
    for (const TFixedContour& contour : a.Contours())
        if (ContourInsidePolygon(contour, b))
            return true;
    return false;
}

}  // namespace

bool PolygonInsidePolygon(const TPolygon32& a, const TPolygon32& b)
{
    for (const TFixedContour& contour : a.Contours())
        if (!ContourInsidePolygon(contour, b))
            return false;
    return true;
}

bool SegmentCrossesPolygon(TFloatPoint p1, TFloatPoint p2, const TPolygon32& polygon)
{
    const TFloatRect box = SegmentBox(p1, p2);
    for (std::size_t k = 0; k < polygon.Contours().size(); ++k) {
        if (!RectsMeet(FloatRectOf(polygon.ContourBounds(k)), box))
            continue;
        const TFixedContour& contour = polygon.Contours()[k];
        const bool crosses = AnyEdge(contour, [&](TFloatPoint a, TFloatPoint b) {
            TFloatPoint hit;
            return SegmentIntersection(a, b, p1, p2, hit);
        });
        if (crosses)
            return true;
    }
    return false;
}

bool PolygonsTouch(const TPolygon32& a, const TPolygon32& b)
{
    if (a.Empty() || b.Empty())
        return false;
    if (!RectsMeet(FloatRectOf(a.BoundsFixed()), FloatRectOf(b.BoundsFixed())))
        return false;
    // A part of one lying inside the other is enough; a polygon made of
    // separate parts may have others elsewhere.
    if (AnyContourInside(a, b) || AnyContourInside(b, a))
        return true;
    for (const TFixedContour& contour : a.Contours())
        if (AnyEdge(contour, [&](TFloatPoint p1, TFloatPoint p2) { return SegmentCrossesPolygon(p1, p2, b); }))
            return true;
    return false;
}

void AddSegmentCrossings(TFloatPoint p1, TFloatPoint p2, const TPolygon32& polygon, std::vector<TFloatPoint>& list)
{
    const TFloatRect box = SegmentBox(p1, p2);
    for (std::size_t k = 0; k < polygon.Contours().size(); ++k) {
        if (!RectsMeet(FloatRectOf(polygon.ContourBounds(k)), box))
            continue;
        const TFixedContour& contour = polygon.Contours()[k];
        AnyEdge(contour, [&](TFloatPoint a, TFloatPoint b) {
            TFloatPoint hit;
            if (SegmentIntersection(a, b, p1, p2, hit))  // the point is computed on p1-p2
                list.push_back(hit);
            return false;
        });
    }
}

std::vector<TFloatPoint> PolygonCrossings(const TPolygon32& a, const TPolygon32& b)
{
    std::vector<TFloatPoint> list;
    if (a.Empty() || b.Empty())
        return list;
    if (PolygonInsidePolygon(a, b) || PolygonInsidePolygon(b, a))
        return list;
    for (const TFixedContour& contour : a.Contours())
        AnyEdge(contour, [&](TFloatPoint p1, TFloatPoint p2) {
            AddSegmentCrossings(p1, p2, b, list);
            return false;
        });
    return list;
}
