#include "model/outline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "model/common.h"
#include "model/contours.h"
#include "model/element.h"
#include "model/elementstream.h"
#include "model/geometry.h"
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

// ---------------------------------------------------------------------------
// Bounds of the outline rectangle without the outline

namespace {


// How far a side of the outline rectangle may lie from the outline point it
// comes from: that point's own rounding, and the trip of the rectangle through
// 16.16 fixed point and a float on the way back to length units.
double Margin(double v)
{
    return 16 + std::abs(v) / 65536;
}

// Gathers the points an outline surely reaches (its rectangle holds them)
// and the discs it surely stays within.
class BoundsGatherer {
public:
    // A point the outline reaches.
    void Reached(double x, double y)
    {
        valid_ = valid_ && inLimits(x) && inLimits(y);
        inner_.Left = std::min(inner_.Left, x);
        inner_.Right = std::max(inner_.Right, x);
        inner_.Top = std::min(inner_.Top, y);
        inner_.Bottom = std::max(inner_.Bottom, y);
    }
    void Reached(TPoint p) { Reached(p.X, p.Y); }
    // The outline stays within reach of this point on the parts it makes
    // about it.
    void Within(double x, double y, double reach)
    {
        valid_ = valid_ && inLimits(x) && inLimits(y) && inLimits(reach);
        outer_.Left = std::min(outer_.Left, x - reach);
        outer_.Right = std::max(outer_.Right, x + reach);
        outer_.Top = std::min(outer_.Top, y - reach);
        outer_.Bottom = std::max(outer_.Bottom, y + reach);
    }
    void Within(TFloatPoint p, double reach) { Within(p.X, p.Y, reach); }
    // A value that steers the outline; far beyond the limit, nothing is told.
    void Check(double v) { valid_ = valid_ && inLimits(v); }

    // The bounds, once the outline is known to reach and stay within the
    // points given, and its rectangle not to be empty.
    TOutlineRectBounds Bounds() const
    {
        TOutlineRectBounds b;
        if (!valid_ || inner_.Left > inner_.Right)
            return b;
        b.State = TOutlineRectBounds::Known;
        b.Inner = {inner_.Left + Margin(inner_.Left), inner_.Top + Margin(inner_.Top),
                   inner_.Right - Margin(inner_.Right), inner_.Bottom - Margin(inner_.Bottom)};
        b.Outer = {outer_.Left - Margin(outer_.Left), outer_.Top - Margin(outer_.Top),
                   outer_.Right + Margin(outer_.Right), outer_.Bottom + Margin(outer_.Bottom)};
        return b;
    }
    // Whether the points reached span at least `span` on both axes.
    bool Spans(double span) const
    {
        return inner_.Right - inner_.Left >= span && inner_.Bottom - inner_.Top >= span;
    }

private:
    // Values beyond what a document holds are left to the outline itself:
    // the fixed-point polygon saturates not far beyond them.
    static bool inLimits(double v) { return ValueWithinLimits(v); }
    static constexpr double Inf = std::numeric_limits<double>::infinity();
    TOutlineRectBounds::TSides inner_{Inf, Inf, -Inf, -Inf};
    TOutlineRectBounds::TSides outer_{Inf, Inf, -Inf, -Inf};
    bool valid_ = true;
};

constexpr TOutlineRectBounds UnknownBounds{};
constexpr TOutlineRectBounds EmptyBounds{TOutlineRectBounds::Empty, {}, {}};

// Points an outline reaches that span less than this on either axis may give
// a rectangle without area (rounded, it may have none): left to the outline.
constexpr double SmallestCornerSpan = 64;

// The thermal spokes the outline gives a pad or SMD pad, when it gives any:
// each a strip from the pad's centre, never longer than the diagonal of the
// pad's box widened by its clearance and the spoke's reach beyond it.
bool DrawsSpokes(const TObjekt& e)
{
    return e.HasThermal() && SuppressThermals == 0 && e.Thermal != 0 && (e.Spokes & 0xFF) != 0;
}

bool GatherSpokes(const TObjekt& e, BoundsGatherer& g)
{
    if (!DrawsSpokes(e))
        return true;
    const double overlap = std::abs(e.Forced != 0 ? 500 * PrintUnitFactor : 500.0);
    const double c = e.Clearance;
    g.Check(overlap);
    if (e.Kind == KindPad) {
        const double r = e.Size.X + (DrcGrowSpokes != 0 ? PadGrowth : 0);
        // A negative radius or clearance turns the diagonal spokes of long
        // pads in ways the bound below does not follow.
        if (!(r > 0) || c < 0)
            return false;
        const double w = PadSpokeWidth(e, r);
        g.Check(r);
        g.Check(w);
        g.Within(e.Pos, (c + 2 * r) * 1.415 + std::abs(w) + overlap + 2);
        return true;
    }
    TFloatPoint centre = e.Pos;
    e.Centre(centre);
    const double hx = std::abs(e.Size.X) / 2.0 + std::abs(c), hy = std::abs(e.Size.Y) / 2.0 + std::abs(c);
    g.Check(hx);
    g.Check(hy);
    g.Within(centre, std::hypot(hx, hy) + overlap + std::abs(SmdSpokeWidth(e)) + 2);
    return true;
}

// A contour through the key points or corners themselves; false when they
// lie too close together to tell.
bool GatherCorners(const std::vector<TFloatPoint>& points, BoundsGatherer& g)
{
    for (const TFloatPoint& p : points) {
        g.Reached(RoundPoint(p));
        g.Within(p, 2);
    }
    return g.Spans(SmallestCornerSpan);
}

// An end of a line outline of the given width, round or square: the outline
// goes round it, and no further from it than the corner of a square end.
void GatherLineEnd(TFloatPoint p, double width, BoundsGatherer& g)
{
    g.Reached(RoundPoint(p));
    g.Within(p, width / 2 * 1.415 + 2);
}

TOutlineRectBounds PadBounds(const TObjekt& pad)
{
    BoundsGatherer g;
    const std::vector<TFloatPoint>& key = pad.Points;
    bool contour = false;  // the pad's own contour, spokes aside
    switch (pad.Form) {
    case FormRound: {
        if (key.size() < 2)
            break;
        // A full circle of at least 12 points about the centre.
        const double diameter = PointDistance(key[0], key[1]);
        if (!(diameter >= MinimumLineWidth) || !(pad.Size.X >= 0))
            return UnknownBounds;
        g.Check(pad.Size.X);
        g.Reached(RoundPoint(pad.Pos));
        g.Within(pad.Pos, diameter / 2 + 2);
        contour = true;
        break;
    }
    case FormRoundedH:
    case FormRoundedV: {
        if (key.size() < 2)
            break;
        const double width =
            RoundHalfEven(PointDistance(key[0], key[1])) + (TestFloodRunning == 0 ? 2.0 * PadGrowth : 0.0);
        if (!(width >= MinimumLineWidth))
            return UnknownBounds;
        g.Check(width);
        GatherLineEnd(key[0], width, g);
        GatherLineEnd(key[1], width, g);
        contour = true;
        break;
    }
    case FormSquare:
    case FormRectH:
        if (DrcCornerCut != 0)
            return UnknownBounds;
        [[fallthrough]];
    case FormOctagon:
    case FormOctagonH:
    case FormOctagonV:
    case FormRectV:
        if (key.empty())
            break;
        if (!GatherCorners(key, g))
            return UnknownBounds;
        contour = true;
        break;
    default:
        break;
    }
    if (!GatherSpokes(pad, g))
        return UnknownBounds;
    if (!contour)
        return DrawsSpokes(pad) ? UnknownBounds : EmptyBounds;
    return g.Bounds();
}

TOutlineRectBounds SmdPadBounds(const TObjekt& smd)
{
    BoundsGatherer g;
    if (DrcCornerCut != 0 || smd.Points.empty() || !GatherCorners(smd.Points, g) || !GatherSpokes(smd, g))
        return UnknownBounds;
    return g.Bounds();
}

// Zones and tracks: a line of at least the narrowest width along every edge,
// the closing edge of a zone too; a track of one point, or of equal points,
// gets a short line from it.
TOutlineRectBounds PathBounds(const TObjekt& e)
{
    const std::vector<TFloatPoint>& points = e.Points;
    if (points.empty())
        return EmptyBounds;
    BoundsGatherer g;
    const double width = std::max(e.Width, MinimumLineWidth);
    g.Check(width);
    for (const TFloatPoint& p : points)
        GatherLineEnd(p, width, g);
    // The short line from the first point when all points are one.
    g.Within(points.front(), width + 2 * MinimumLineWidth);
    return g.Bounds();
}

TOutlineRectBounds CircleBounds(const TObjekt& circle)
{
    const double R = circle.Size.X;
    double r = circle.Size.Y;
    if (R - r < MinimumLineWidth)
        r = R - MinimumLineWidth;
    BoundsGatherer g;
    g.Check(R);
    g.Check(r);
    // Ring and end caps (or sector and bar) stay within the larger radius.
    // The end cap at the start (a full circle of at least 8 points), or the
    // bar of a filled circle, reaches the middle of the ring's width at the
    // start angle, and is at least the narrowest line wide.
    g.Within(circle.Pos, std::max(std::abs(R), std::abs(r)) + 3);
    const double a = circle.StartAngle() / 1000.0 * Pi / 180;
    const double m = r + (R - r) / 2;
    g.Reached(circle.Pos.X + std::cos(a) * m, circle.Pos.Y + std::sin(a) * m);
    return g.Bounds();
}

TOutlineRectBounds TextBounds(const TObjekt& text)
{
    BoundsGatherer g;
    bool any = false, wide = false;
    for (const TObjekt* stroke : text.Strokes) {
        const std::vector<TFloatPoint>& points = stroke->Points;
        if (points.size() < 2)
            continue;
        // A negative width gives end caps that may not reach round the ends.
        if (stroke->Width < 0)
            return UnknownBounds;
        any = true;
        wide = wide || stroke->Width >= MinimumLineWidth;
        for (const TFloatPoint& p : points)
            GatherLineEnd(p, stroke->Width, g);
    }
    if (!any)
        return EmptyBounds;
    // Narrower strokes along one line may make a rectangle without area.
    return wide || g.Spans(SmallestCornerSpan) ? g.Bounds() : UnknownBounds;
}

}  // namespace

TOutlineRectBounds OutlineRectBounds(const TObjekt& e)
{
    // A stand-in for the outline (tests) is asked itself.
    if (OutlineFixedBounds)
        return UnknownBounds;
    if (e.IsHiddenLabel())
        return EmptyBounds;
    switch (e.Kind) {
    case KindPad: return PadBounds(e);
    case KindSmdPad: return SmdPadBounds(e);
    case KindZone:
    case KindTrack: return PathBounds(e);
    case KindCircle: return CircleBounds(e);
    case KindText: return TextBounds(e);
    default: return EmptyBounds;  // no outline at all
    }
}
