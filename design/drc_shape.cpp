/*
 * Builds the copper shape of one element for the clearance check and finds where two such shapes
 * cross. DrcClearanceShape picks a helper by element kind, and that helper adds polygons and
 * circles or arcs. Pads and SMD pads then get their thermal spokes, and computeBounds runs last so
 * that Bounds covers every part. A polygon of two points counts as a single edge, so lines, chords
 * and the radial ends of a ring are added as two-point polygons. DrcShapeCrossings tests every
 * edge and arc of one shape against every edge and arc of the other and scales the points it finds
 * to millimetres.
 */
#include "design/drc_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/common.h"
#include "model/contours.h"
#include "model/element.h"
#include "model/spokes.h"
#include "model/trackgeom.h"

namespace {

// Pi converts the degree angles of circles to radians, and TwoPi brings the angles in onArc into
// one turn.
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;

// Narrowest line the outlines give tracks and zone edges.
constexpr double MinimumLineWidth = 100;

TDrcPoint at(TFloatPoint p) { return {p.X, p.Y}; }

// With From and Span both 0, onArc accepts every point, so this always adds a whole circle.
void addCircle(TDrcShape& s, TDrcPoint centre, double radius) { s.Arcs.push_back({centre, radius, 0, 0}); }

// A line of the given width from a to b: its body as a rectangle, reaching
// half the width beyond an end drawn square, and a circle on each round end.
void addLine(TDrcShape& s, TDrcPoint a, TDrcPoint b, double width, bool flatStart, bool flatEnd)
{
    const double half = width / 2;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len = std::hypot(dx, dy);
    // A line of zero length has no direction, so it becomes a dot: a circle of half the width at
    // a, whatever the end flags say.
    if (len == 0) {
        addCircle(s, a, half);
        return;
    }
    const double ux = dx / len, uy = dy / len;
    // (nx, ny) is the unit direction turned a quarter turn counter-clockwise and scaled to half
    // the width. Adding it and subtracting it gives the two long sides. Example: a=(0,0),
    // b=(10,0), width 4 gives u=(1,0) and n=(0,2). With round ends the corners are (0,2), (10,2),
    // (10,-2) and (0,-2), plus a circle of radius 2 at each end.
    const double nx = -uy * half, ny = ux * half;
    // A flat end pushes the rectangle half the width past its point, so a square cap reaches as
    // far as a round one.
    const double back = flatStart ? half : 0, ahead = flatEnd ? half : 0;
    const TDrcPoint p{a.X - ux * back, a.Y - uy * back}, q{b.X + ux * ahead, b.Y + uy * ahead};
    s.Polygons.push_back({{p.X + nx, p.Y + ny}, {q.X + nx, q.Y + ny}, {q.X - nx, q.Y - ny}, {p.X - nx, p.Y - ny}});
    if (!flatStart)
        addCircle(s, a, half);
    if (!flatEnd)
        addCircle(s, b, half);
}

// Copies each outline contour of the element into a polygon of doubles, and skips empty contours.
void addContours(TDrcShape& s, const TObjekt& e)
{
    TContourList contours;
    ObjektOutlineContours(e, contours);
    for (const TContour& contour : contours) {
        std::vector<TDrcPoint> polygon;
        polygon.reserve(contour.size());
        for (const auto& node : contour)
            polygon.push_back({double(node->X), double(node->Y)});
        if (!polygon.empty())
            s.Polygons.push_back(std::move(polygon));
    }
}

void addSpokes(TDrcShape& s, const TObjekt& e)
{
    // No spokes are added when the element has no thermal, when SuppressThermals is set, or when
    // its Thermal value is 0.
    if (!e.HasThermal() || SuppressThermals != 0 || e.Thermal == 0)
        return;
    // Only the low eight bits of Spokes, one bit per spoke, go to the spoke builders.
    const auto mask = static_cast<std::uint8_t>(e.Spokes & 0xFF);
    std::vector<TSpokeCorners> spokes;
    // Pads pass their Size.X to the builder, grown by PadGrowth when DrcGrowSpokes is set. SMD
    // pads pass only their angle.
    if (e.Kind == KindPad)
        spokes = PadThermalSpokes(e, mask, e.PadAngle(), e.Size.X + (DrcGrowSpokes != 0 ? PadGrowth : 0));
    else
        spokes = SmdThermalSpokes(e, mask, e.SmdAngle());
    for (const TSpokeCorners& spoke : spokes)
        s.Polygons.push_back({at(spoke[0]), at(spoke[1]), at(spoke[2]), at(spoke[3])});
}

// A round pad is a circle at Pos whose diameter is the distance between the first two key points.
// A rounded pad is a round-ended line between those two points. Any other form uses its outline
// contours. With fewer than two key points, round and rounded pads add nothing.
void padShape(TDrcShape& s, const TObjekt& pad)
{
    const std::vector<TFloatPoint>& key = pad.Points;
    switch (pad.Form) {
    case FormRound:
        if (key.size() >= 2)
            addCircle(s, at(pad.Pos), PointDistance(key[0], key[1]) / 2);
        break;
    case FormRoundedH:
    case FormRoundedV:
        if (key.size() >= 2) {
            // The line width is the key-point distance, rounded by RoundHalfEven, plus PadGrowth
            // on each side unless a flood test is running. Example: points 16000 apart with
            // PadGrowth 500 give a width of 17000.
            double w = RoundHalfEven(PointDistance(key[0], key[1]));
            if (TestFloodRunning == 0)
                w += 2.0 * PadGrowth;
            addLine(s, at(key[0]), at(key[1]), w, false, false);
        }
        break;
    default: addContours(s, pad); break;
    }
}

void trackShape(TDrcShape& s, const TObjekt& track)
{
    const std::vector<TFloatPoint>& pts = track.Points;
    // Narrow tracks are measured at MinimumLineWidth at least, so a width of 0 still yields
    // copper.
    const double width = std::max<double>(track.Width, MinimumLineWidth);
    const std::size_t n = pts.size();
    bool made = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Segments whose ends round to the same point are skipped.
        if (RoundPoint(pts[i]) == RoundPoint(pts[i + 1]))
            continue;
        // Flatness is decided by index, so if the first segment is skipped, the start of the next
        // segment stays round.
        const bool flatStart = i == 0 && TrackEndIsFlat(track, true, width);
        const bool flatEnd = i + 2 == n && TrackEndIsFlat(track, false, width);
        addLine(s, at(pts[i]), at(pts[i + 1]), width, flatStart, flatEnd);
        made = true;
    }
    // When every segment was skipped, or the track has a single point, a short diagonal from the
    // first point (100 units along each axis) keeps the shape from being empty.
    if (!made && n > 0)
        addLine(s, at(pts[0]), {pts[0].X + 100.0, pts[0].Y + 100.0}, width, false, false);
}

// The zone's points form one polygon for its area. Its outline is traced as round-ended lines of
// the zone width, at least MinimumLineWidth, and this includes the closing edge from the last
// point back to the first.
void zoneShape(TDrcShape& s, const TObjekt& zone)
{
    const std::vector<TFloatPoint>& pts = zone.Points;
    if (pts.empty())
        return;
    std::vector<TDrcPoint> area;
    for (const TFloatPoint& p : pts)
        area.push_back(at(p));
    s.Polygons.push_back(std::move(area));
    const double width = std::max<double>(zone.Width, MinimumLineWidth);
    bool made = false;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (RoundPoint(pts[i]) != RoundPoint(pts[i + 1])) {
            addLine(s, at(pts[i]), at(pts[i + 1]), width, false, false);
            made = true;
        }
    if (RoundPoint(pts.back()) != RoundPoint(pts.front())) {
        addLine(s, at(pts.back()), at(pts.front()), width, false, false);
        made = true;
    }
    // If no edge had any length, for example when every point rounds to one spot, a circle of half
    // the width stands for the outline.
    if (!made)
        addCircle(s, at(pts.front()), width / 2);
}

void circleShape(TDrcShape& s, const TObjekt& circle)
{
    // Size.X is used as the outer radius R and Size.Y as the inner radius r. The angles come in
    // thousandths of a degree.
    const double R = circle.Size.X;
    double r = circle.Size.Y;
    // The ring is kept at least 100 units wide. For a small R this can drive r to 0 or below, and
    // then no inner arc is drawn.
    if (R - r < 100)
        r = R - 100;
    const double start = circle.StartAngle() / 1000.0;
    double span = circle.StopAngle() / 1000.0 - start;
    // Equal start and stop angles mean a whole circle. A negative span wraps round: a start of 350
    // and a stop of 10 give -340 + 360 = 20 degrees.
    if (span == 0)
        span = 360;
    if (span < 0)
        span += 360;
    const bool whole = span >= 360;
    const double from = start * Pi / 180, sweep = whole ? 0 : span * Pi / 180;
    const TDrcPoint c = at(circle.Pos);
    auto on = [&](double radius, double angle) {
        return TDrcPoint{c.X + std::cos(angle) * radius, c.Y + std::sin(angle) * radius};
    };
    // h is half the ring width and m is the radius of the ring's centre line. Example: R 5000 and
    // r 4000 give h 500 and m 4500.
    const double h = (R - r) / 2, m = r + h;
    s.Arcs.push_back({c, R, from, sweep});
    // A filled circle keeps only its outer arc. A filled sector also gets the chord that closes it
    // and a round-ended band 2h wide joining the two end points at the mid radius.
    if (circle.Filled() != 0) {
        if (!whole) {
            // The chord that closes the sector, and the band along its middle.
            s.Polygons.push_back({on(R, from + sweep), on(R, from)});
            addLine(s, on(m, from + sweep), on(m, from), 2 * h, false, false);
        }
        return;
    }
    if (r > 0)
        s.Arcs.push_back({c, r, from, sweep});
    if (!whole) {
        // Each end of an open ring gets a radial edge from R to r, plus a circle of radius h
        // centred on the mid radius, which rounds that end off.
        s.Polygons.push_back({on(R, from), on(r, from)});
        s.Polygons.push_back({on(R, from + sweep), on(r, from + sweep)});
        addCircle(s, on(m, from), h);
        addCircle(s, on(m, from + sweep), h);
    }
}

// Grows one box over every polygon point and over the full square round each arc's circle, even
// for part arcs.
void computeBounds(TDrcShape& s)
{
    double x1 = std::numeric_limits<double>::max(), y1 = x1;
    double x2 = std::numeric_limits<double>::lowest(), y2 = x2;
    auto take = [&](double xa, double ya, double xb, double yb) {
        x1 = std::min(x1, xa);
        y1 = std::min(y1, ya);
        x2 = std::max(x2, xb);
        y2 = std::max(y2, yb);
    };
    for (const auto& polygon : s.Polygons)
        for (const TDrcPoint& p : polygon)
            take(p.X, p.Y, p.X, p.Y);
    for (const TDrcArc& a : s.Arcs)
        take(a.Centre.X - a.Radius, a.Centre.Y - a.Radius, a.Centre.X + a.Radius, a.Centre.Y + a.Radius);
    // If nothing was added, x1 stays above x2 and Bounds is reset to its default.
    if (x1 > x2) {
        s.Bounds = {};
        return;
    }
    // The box is floored and ceiled to integers and widened by one unit each side: x from 10.2 to
    // 20.7 becomes 9 to 22.
    s.Bounds = {std::int32_t(std::floor(x1)) - 1, std::int32_t(std::floor(y1)) - 1, std::int32_t(std::ceil(x2)) + 1,
                std::int32_t(std::ceil(y2)) + 1};
}

// ---- crossings ----

bool onArc(const TDrcArc& a, double x, double y)
{
    if (a.Span == 0)
        return true;
    // The angle from From is brought into the range [0, 2π). The small tolerance at both ends
    // accepts points that rounding puts just past either end of the arc.
    double d = std::atan2(y - a.Centre.Y, x - a.Centre.X) - a.From;
    d = std::fmod(d, TwoPi);
    if (d < 0)
        d += TwoPi;
    return d <= a.Span + 1e-9 || d >= TwoPi - 1e-9;
}

void segmentSegment(TDrcPoint a, TDrcPoint b, TDrcPoint c, TDrcPoint d, std::vector<TDrcPoint>& out)
{
    // Solves a + t·r = c + u·s. den is the cross product of the two directions and is zero for
    // parallel or collinear segments, which add no point even where they overlap.
    const double rx = b.X - a.X, ry = b.Y - a.Y, sx = d.X - c.X, sy = d.Y - c.Y;
    const double den = rx * sy - ry * sx;
    if (den == 0)
        return;
    const double qx = c.X - a.X, qy = c.Y - a.Y;
    const double t = (qx * sy - qy * sx) / den, u = (qx * ry - qy * rx) / den;
    // The limits are inclusive, so a crossing exactly at an end point of either segment is kept.
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return;
    out.push_back({a.X + t * rx, a.Y + t * ry});
}

// Only real crossings: a line that touches the circle crosses nothing.
void segmentArc(TDrcPoint a, TDrcPoint b, const TDrcArc& arc, std::vector<TDrcPoint>& out)
{
    // Putting a + t·(b − a) into the circle's equation gives A·t² + B·t + C = 0. Example:
    // a=(-10,0), b=(10,0) and a circle of radius 5 at the origin give A=400, B=-400, C=75 and
    // disc=40000. The roots t=0.25 and t=0.75 give the points x=-5 and x=5.
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double fx = a.X - arc.Centre.X, fy = a.Y - arc.Centre.Y;
    const double A = dx * dx + dy * dy;
    if (A == 0)
        return;
    const double B = 2 * (fx * dx + fy * dy), C = fx * fx + fy * fy - arc.Radius * arc.Radius;
    const double disc = B * B - 4 * A * C;
    // A zero discriminant is a tangent, which is left out along with a miss.
    if (disc <= 0)
        return;
    const double root = std::sqrt(disc);
    for (const double t : {(-B - root) / (2 * A), (-B + root) / (2 * A)}) {
        if (t < 0 || t > 1)
            continue;
        const double x = a.X + t * dx, y = a.Y + t * dy;
        if (onArc(arc, x, y))
            out.push_back({x, y});
    }
}

void arcArc(const TDrcArc& p, const TDrcArc& q, std::vector<TDrcPoint>& out)
{
    const double dx = q.Centre.X - p.Centre.X, dy = q.Centre.Y - p.Centre.Y;
    const double d = std::hypot(dx, dy);
    // Circles with the same centre, circles apart or touching outside, and circles nested or
    // touching inside give no point.
    if (d == 0 || d >= p.Radius + q.Radius || d <= std::abs(p.Radius - q.Radius))
        return;
    // a is the distance from p's centre, along the line of centres, to the chord through both
    // crossings, and h is half that chord. Example: radius 5 at (0,0) and radius 5 at (8,0) give
    // a=4, h=3 and the points (4,3) and (4,-3).
    const double a = (p.Radius * p.Radius - q.Radius * q.Radius + d * d) / (2 * d);
    const double h = std::sqrt(std::max(0.0, p.Radius * p.Radius - a * a));
    const double mx = p.Centre.X + a * dx / d, my = p.Centre.Y + a * dy / d;
    for (const double sign : {1.0, -1.0}) {
        const double x = mx - sign * h * dy / d, y = my + sign * h * dx / d;
        if (onArc(p, x, y) && onArc(q, x, y))
            out.push_back({x, y});
    }
}

// Calls f(a, b) for every edge of a contour; a contour of two points is one
// edge.
template <class F>
void forEdges(const std::vector<TDrcPoint>& polygon, F f)
{
    const std::size_t n = polygon.size();
    if (n < 2)
        return;
    // With two points, going round the contour would give the same edge twice, a→b and b→a.
    const std::size_t edges = n == 2 ? 1 : n;
    for (std::size_t i = 0; i < edges; ++i)
        f(polygon[i], polygon[(i + 1) % n]);
}

}  // namespace

TDrcShape DrcClearanceShape(const TObjekt& e)
{
    TDrcShape s;
    // Hidden labels get an empty shape and return before any bounds are computed.
    if (e.IsHiddenLabel())
        return s;
    switch (e.Kind) {
    case KindPad: padShape(s, e); break;
    case KindSmdPad: addContours(s, e); break;
    case KindTrack: trackShape(s, e); break;
    case KindZone: zoneShape(s, e); break;
    case KindCircle: circleShape(s, e); break;
    // Each text stroke is a polyline, drawn as round-ended lines of the stroke's width.
    case KindText:
        for (const TObjekt* stroke : e.Strokes)
            for (std::size_t i = 0; i + 1 < stroke->Points.size(); ++i)
                addLine(s, at(stroke->Points[i]), at(stroke->Points[i + 1]), stroke->Width, false, false);
        break;
    // Other kinds add nothing; computeBounds then leaves Bounds at its default.
    default: break;
    }
    if (e.Kind == KindPad || e.Kind == KindSmdPad)
        addSpokes(s, e);
    computeBounds(s);
    return s;
}

// Each edge of a is tested against every edge and arc of b, then each arc of a against every edge
// and arc of b, so the work grows with the product of the part counts. The points are kept in the
// order found, and division by 10000 turns them into millimetres: 25400 becomes 2.54.
std::vector<TFloatPoint> DrcShapeCrossings(const TDrcShape& a, const TDrcShape& b)
{
    std::vector<TDrcPoint> points;
    for (const auto& pa : a.Polygons)
        forEdges(pa, [&](TDrcPoint p1, TDrcPoint p2) {
            for (const auto& pb : b.Polygons)
                forEdges(pb, [&](TDrcPoint q1, TDrcPoint q2) { segmentSegment(p1, p2, q1, q2, points); });
            for (const TDrcArc& arc : b.Arcs)
                segmentArc(p1, p2, arc, points);
        });
    for (const TDrcArc& arc : a.Arcs) {
        for (const auto& pb : b.Polygons)
            forEdges(pb, [&](TDrcPoint q1, TDrcPoint q2) { segmentArc(q1, q2, arc, points); });
        for (const TDrcArc& other : b.Arcs)
            arcArc(arc, other, points);
    }
    std::vector<TFloatPoint> mm;
    mm.reserve(points.size());
    for (const TDrcPoint& p : points)
        mm.push_back({static_cast<float>(p.X / 10000.0), static_cast<float>(p.Y / 10000.0)});
    return mm;
}
