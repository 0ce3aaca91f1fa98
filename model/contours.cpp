/*
 * Turns copper elements into closed outline contours, each a chain of TOutlineNode points, and
 * offers the geometry helpers those contours need. BuildOutlines walks a list of elements,
 * reporting to the isolation progress window when one is open, and ObjektOutlineContours hands
 * each element to a builder for its kind. Those builders make pads, zones, circles, tracks, texts
 * and SMD pads out of LineOutline strokes, with rounded or flat ends, and arcs from AddArcPoints.
 * The result depends on the globals the builders read: DrcCornerCut, DrcCornerCutLength,
 * PadGrowth, TestFloodRunning and MinimumLineWidth. OrientContours and IntersectSegments work on
 * finished contours, using PointAngle, which gives angles in [0, 2π).
 */
#include "model/contours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/common.h"
#include "model/element.h"
#include "model/progress.h"
#include "model/trackgeom.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;

// Rounds half to even, so 2.5 gives 2 and 3.5 gives 4.
std::int32_t Round(double v)
{
    return RoundHalfEven(v);
}

// a + b, saturated at the 32-bit range.
std::int32_t Add(std::int32_t a, std::int64_t b)
{
    // Widens to 64 bits before adding, so a sum past the range is clamped instead of wrapping:
    // 2147483000 + 1000 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(a) + b, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
}
// Each coordinate saturates on its own, so an offset taken near the edge of the range stays at the
// limit.
TPoint Offset(TPoint p, std::int64_t dx, std::int64_t dy) { return {Add(p.X, dx), Add(p.Y, dy)}; }

// Integer rectangle of the segment tests, wide enough to widen the 32-bit
// range; Top <= Bottom after normalising.
struct IntRect {
    // The 64-bit fields let IntersectSegments add or subtract one at the range limits without
    // overflow.
    std::int64_t Left, Top, Right, Bottom;
};

// The corners of a rectangle with each corner cut by cut along both edges.
TContour CutRectCorners(const std::array<TFloatPoint, 4>& p, double cut)
{
    // Each edge k to k+1 adds two nodes, one cut in from each end, giving eight nodes. With a side
    // of 10000 and a cut of 1000, the edge from (0,0) to (10000,0) gives (1000,0) and (9000,0). A
    // zero-length edge has a zero direction, so both of its nodes fall on the corner.
    TContour contour;
    for (int k = 0; k < 4; ++k) {
        const TFloatPoint a = p[static_cast<std::size_t>(k)];
        const TFloatPoint b = p[static_cast<std::size_t>((k + 1) % 4)];
        const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
        const double len = std::hypot(dx, dy);
        const double ux = len > 0 ? dx / len : 0.0, uy = len > 0 ? dy / len : 0.0;
        AddNode(contour, {Round(a.X + cut * ux), Round(a.Y + cut * uy)});
        AddNode(contour, {Round(b.X - cut * ux), Round(b.Y - cut * uy)});
    }
    return contour;
}

TContour PointsContour(const std::vector<TFloatPoint>& points)
{
    // The points are only rounded, and the first point is not repeated at the end.
    TContour contour;
    for (const TFloatPoint& p : points)
        AddNode(contour, RoundPoint(p));
    return contour;
}

// Rectangular pads and SMD pads: the corners, cut while the design-rule check
// asks for it.
TContour RectContour(const std::vector<TFloatPoint>& corners, bool cut)
{
    // Only a list of exactly four corners is cut; any other list is passed through as a plain
    // polygon.
    if (cut && corners.size() == 4)
        return CutRectCorners({corners[0], corners[1], corners[2], corners[3]}, DrcCornerCutLength);
    return PointsContour(corners);
}

void PadContours(const TObjekt& pad, TContourList& contours)
{
    const std::vector<TFloatPoint>& key = pad.Points;
    switch (pad.Form) {
    case FormRound: {
        if (key.size() < 2)
            return;
        // The arc point count grows with the pad size: a Size.X of 50000 gives 20 + 12 = 32. Start
        // and end are the same point, so AddArcPoints draws a full circle.
        const std::int32_t n = Round(pad.Size.X / 2500.0) + 12;
        const std::int32_t diameter = Round(PointDistance(key[0], key[1]));
        TContour contour;
        const TPoint start = RoundPoint(key[0]);
        AddArcPoints(contour, RoundPoint(pad.Pos), start, start, diameter, n, false);
        contours.push_back(std::move(contour));
        return;
    }
    case FormRoundedH:
    case FormRoundedV: {
        if (key.size() < 2)
            return;
        std::int32_t w = Round(PointDistance(key[0], key[1]));
        // Pads grow by PadGrowth on each side, except while the test flood runs.
        if (TestFloodRunning == 0)
            w += 2 * PadGrowth;
        // A line between the two key points with the pad's width gives the rounded oblong.
        contours.push_back(LineOutline(RoundPoint(key[0]), RoundPoint(key[1]), w, false, false));
        return;
    }
    case FormSquare:
    case FormRectH:
        contours.push_back(RectContour(key, DrcCornerCut != 0));
        return;
    case FormOctagon:
    case FormOctagonH:
    case FormOctagonV:
    case FormRectV:
        if (!key.empty())
            contours.push_back(PointsContour(key));
        return;
    default:
        return;
    }
}

void ZoneContours(const TObjekt& zone, TContourList& contours)
{
    const std::vector<TFloatPoint>& pts = zone.Points;
    if (pts.empty())
        return;
    // The width is at least MinimumLineWidth. Each edge of the zone becomes one stroke, and
    // zero-length edges are skipped.
    const std::int32_t width = std::max(zone.Width, MinimumLineWidth);
    bool made = false;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const TPoint a = RoundPoint(pts[i]), b = RoundPoint(pts[i + 1]);
        if (a != b) {
            contours.push_back(LineOutline(a, b, width, false, false));
            made = true;
        }
    }
    const TPoint first = RoundPoint(pts.front()), last = RoundPoint(pts.back());
    // This adds the closing edge from the last point back to the first, unless the points already
    // end where they began.
    if (last != first) {
        contours.push_back(LineOutline(last, first, width, false, false));
        made = true;
    }
    // When every point rounds to the same place, a one-unit stroke still gives the zone an
    // outline.
    if (!made)
        contours.push_back(LineOutline(first, {first.X + 1, first.Y + 1}, width, false, false));
}

void CircleContours(const TObjekt& circle, TContourList& contours)
{
    // R is the outer radius and r the inner one. The ring is made at least 100 thick: R 5000 with
    // r 4950 gives r 4900.
    const double R = circle.Size.X;
    double r = circle.Size.Y;
    if (R - r < 100)
        r = R - 100;
    const double s = circle.StartAngle() / 1000.0;
    const double e = circle.StopAngle() / 1000.0;
    // A span of zero means a full circle, and a negative span wraps around: start 300 and stop 30
    // give 90.
    double span = e - s;
    if (span == 0)
        span = 360;
    if (span < 0)
        span += 360;
    // m is the middle radius and h half the ring width. A and B are the ends on the outer edge, C
    // and D on the inner edge, M and N on the middle line.
    const double m = r + (R - r) / 2;
    const double h = (R - r) / 2;
    const double cx = circle.Pos.X, cy = circle.Pos.Y;
    auto at = [&](double radius, double degrees) {
        const double a = degrees * Pi / 180;
        return TPoint{Round(cx + std::cos(a) * radius), Round(cy + std::sin(a) * radius)};
    };
    const TPoint centre = RoundPoint(circle.Pos);
    const TPoint A = at(R, s), B = at(R, e), C = at(r, s), D = at(r, e), M = at(m, s), N = at(m, e);

    // A filled circle is an outer sector from A to B plus a stroke from N to M of width 2h.
    if (circle.Filled() != 0) {
        TContour sector;
        AddNode(sector, A);
        AddArcPoints(sector, centre, A, B, Round(2 * R), Round(R / 1000) + 3, false);
        contours.push_back(std::move(sector));
        contours.push_back(LineOutline(N, M, Round(2 * h), false, false));
        return;
    }
    // The points per turn grow with the radius and are scaled by the span. With R 50000 and a span
    // of 90, perTurn is 34, and 34 · 90 / 360 = 8.5 rounds half-even to 8.
    const std::int32_t perTurn = Round(R / 5000) + 24;
    // Angles beyond a turn apart still draw one turn at most.
    const std::int32_t n = std::max(Round(perTurn * std::min(span, 360.0) / 360), 1);
    // The band runs counterclockwise along the outer arc from A to B, then clockwise back along
    // the inner arc from D to C, so it closes on itself.
    TContour ring;
    AddNode(ring, A);
    AddArcPoints(ring, centre, A, B, Round(2 * R), n, false);
    AddNode(ring, D);
    AddArcPoints(ring, centre, D, C, Round(2 * r), n, true);
    contours.push_back(std::move(ring));
    // The round ends of the ring.
    const std::int32_t endPoints = Round(h / 1000) + 8;
    TContour stopEnd, startEnd;
    AddArcPoints(stopEnd, N, B, B, Round(2 * h), endPoints, false);
    AddArcPoints(startEnd, M, A, A, Round(2 * h), endPoints, false);
    contours.push_back(std::move(stopEnd));
    contours.push_back(std::move(startEnd));
}

void TrackContours(const TObjekt& track, TContourList& contours)
{
    const std::vector<TFloatPoint>& pts = track.Points;
    const std::int32_t width = std::max(track.Width, MinimumLineWidth);
    const std::size_t n = pts.size();
    bool made = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const TPoint a = RoundPoint(pts[i]), b = RoundPoint(pts[i + 1]);
        if (a == b)
            continue;
        // Only the first segment's start and the last segment's end may be flat; TrackEndIsFlat
        // decides which.
        const bool flatStart = i == 0 && TrackEndIsFlat(track, true, width);
        const bool flatEnd = i + 2 == n && TrackEndIsFlat(track, false, width);
        contours.push_back(LineOutline(a, b, width, flatStart, flatEnd));
        made = true;
    }
    // A track whose segments all collapse gets a short 100-by-100 diagonal stroke, so it still has
    // an outline. A track with no points gets nothing.
    if (!made && n > 0) {
        const TPoint a = RoundPoint(pts[0]);
        contours.push_back(LineOutline(a, Offset(a, 100, 100), width, false, false));
    }
}

void TextContours(const TObjekt& text, TContourList& contours)
{
    // Each stroke segment is outlined with the stroke's own width. Neither a minimum width nor the
    // skipping of zero-length segments applies here.
    for (const TObjekt* stroke : text.Strokes) {
        const std::vector<TFloatPoint>& pts = stroke->Points;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            contours.push_back(
                LineOutline(RoundPoint(pts[i]), RoundPoint(pts[i + 1]), stroke->Width, false, false));
    }
}

}  // namespace

void AddNode(TContour& contour, TPoint p)
{
    // The node is owned by the contour from here on.
    auto node = std::make_unique<TOutlineNode>();
    node->X = p.X;
    node->Y = p.Y;
    contour.push_back(std::move(node));
}

TContourList BuildOutlines(const std::vector<TObjekt*>& elements)
{
    // The bar's range is the element count, and it is advanced once per element.
    TIsolationProgress* progress = IsolationProgressWindow;
    if (progress) {
        progress->SetStep(TIsolationProgress::StepCreateSegments);
        progress->SetBarRange(0, static_cast<int>(elements.size()));
        progress->SetBarPosition(0);
    }
    TContourList contours;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (progress)
            progress->SetProgress(static_cast<int>(i));
        ObjektOutlineContours(*elements[i], contours);
    }
    return contours;
}

void ObjektOutlineContours(const TObjekt& element, TContourList& contours)
{
    // Kinds not listed add no contour.
    switch (element.Kind) {
    case KindPad: PadContours(element, contours); break;
    case KindZone: ZoneContours(element, contours); break;
    case KindCircle: CircleContours(element, contours); break;
    case KindTrack: TrackContours(element, contours); break;
    case KindText: TextContours(element, contours); break;
    case KindSmdPad: contours.push_back(RectContour(element.Points, DrcCornerCut != 0)); break;
    default: break;
    }
}

TContour LineOutline(TPoint a, TPoint b, std::int32_t width, bool flatStart, bool flatEnd)
{
    // (ox, oy) is half the width at right angles to a→b, with the Y part negated wherever it is
    // applied. The arc count grows with the width: a width of 12000 gives 7.
    const double t = PointAngle(a, b);
    const double half = width / 2.0;
    const std::int32_t n = width / 3000 + 3;
    const std::int32_t ox = Round(std::sin(t) * half), oy = Round(std::cos(t) * half);
    // Corners of a square end, half the width beyond the end point.
    const double diag = half * 1.414;
    const std::int32_t d1x = Round(std::sin(t + Pi / 4) * diag), d1y = Round(std::cos(t + Pi / 4) * diag);
    const std::int32_t d2x = Round(std::sin(t - Pi / 4) * diag), d2y = Round(std::cos(t - Pi / 4) * diag);

    TContour contour;
    // The end at b is laid down first, then the end at a. The nodes go round in one direction, so
    // the two ends join into one closed outline.
    if (flatEnd) {
        AddNode(contour, Offset(b, d1x, -std::int64_t(d1y)));
        AddNode(contour, Offset(b, -std::int64_t(d2x), d2y));
    } else {
        const TPoint start = Offset(b, ox, -std::int64_t(oy));
        AddNode(contour, start);
        AddArcPoints(contour, b, start, Offset(b, -std::int64_t(ox), oy), width, n, false);
    }
    if (flatStart) {
        AddNode(contour, Offset(a, -std::int64_t(d1x), d1y));
        AddNode(contour, Offset(a, d2x, -std::int64_t(d2y)));
    } else {
        const TPoint start = Offset(a, -std::int64_t(ox), oy);
        AddNode(contour, start);
        AddArcPoints(contour, a, start, Offset(a, ox, -std::int64_t(oy)), width, n, false);
    }
    return contour;
}

void AddArcPoints(TContour& contour, TPoint centre, TPoint start, TPoint end, std::int32_t diameter,
                  std::int32_t n, bool clockwise)
{
    // A count below 1 adds nothing.
    if (n < 1)
        return;
    const double a0 = PointAngle(centre, start);
    double a1 = PointAngle(centre, end);
    // Equal angles for start and end mean a full turn.
    if (a1 == a0)
        a1 = a0 + TwoPi;
    // The arc is turned around when it would run the wrong way. Counterclockwise from 350° to 10°,
    // the raw span of 340° becomes 20°.
    double span = std::abs(a0 - a1);
    // A span within 0.02 of a full turn stays a full turn; otherwise the arc
    // runs the other way round when it would go the wrong direction.
    if (std::abs(span - TwoPi) > 0.02 && ((!clockwise && a0 > a1) || (clockwise && a0 < a1)))
        span = TwoPi - span;
    const double radius = diameter / 2.0;
    // Only the n points after the start are added; callers add the start point with AddNode first.
    for (std::int32_t i = 1; i <= n; ++i) {
        const double step = span * i / n;
        const double angle = clockwise ? a0 - step : a0 + step;
        AddNode(contour, Offset(centre, Round(std::cos(angle) * radius), Round(std::sin(angle) * radius)));
    }
}

double PointAngle(TPoint a, TPoint b)
{
    const double dx = static_cast<double>(b.X) - a.X;
    const double dy = static_cast<double>(b.Y) - a.Y;
    double angle;
    // Axis directions are set exactly. Otherwise the atan of |dy/dx| is placed in its quadrant: dx
    // = −1 and dy = 1 give 3π/4.
    if (dy == 0)
        angle = dx >= 0 ? 0.0 : Pi;
    else if (dx == 0)
        angle = dy > 0 ? Pi / 2 : 3 * Pi / 2;
    else {
        const double x = std::abs(std::atan(dy / dx));
        if (dx > 0 && dy > 0)
            angle = x;
        else if (dx < 0 && dy > 0)
            angle = Pi - x;
        else if (dx < 0)
            angle = Pi + x;
        else
            angle = TwoPi - x;
    }
    if (angle < 0)
        angle += TwoPi;
    if (angle >= TwoPi)
        angle -= TwoPi;
    return angle;
}

double TurnAngle(TPoint p1, TPoint p2, TPoint p3)
{
    // The angle at p2 is π minus the change in heading, taken within [0, 2π). Three points in a
    // straight line give π.
    double d = PointAngle(p1, p2) - PointAngle(p2, p3);
    if (d < 0)
        d += TwoPi;
    double t = Pi - d;
    if (t < 0)
        t += TwoPi;
    return t;
}

void OrientContours(TContourList& contours)
{
    for (TContour& contour : contours) {
        // The contour is reversed first. Then the turn angles are summed against their
        // complements, and when the turns add up to more, the reversal is undone.
        std::reverse(contour.begin(), contour.end());
        const std::size_t n = contour.size();
        if (n == 0)
            continue;
        auto pt = [&](std::size_t i) {
            const TOutlineNode& node = *contour[i % n];
            return TPoint{node.X, node.Y};
        };
        double sum = 0, other = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = TurnAngle(pt(i), pt(i + 1), pt(i + 2));
            sum += t;
            other += TwoPi - t;
        }
        if (sum > other)
            std::reverse(contour.begin(), contour.end());
    }
}

bool IntersectSegments(TPoint a, TPoint b, TPoint c, TPoint d, TPoint& p)
{
    // p is zero on every early return; past the range checks it holds the point where the lines
    // meet, even when false is returned.
    p = {0, 0};
    const IntRect r1 = NormalizeContourRect(IntRect{a.X, a.Y, b.X, b.Y});
    const IntRect r2 = NormalizeContourRect(IntRect{c.X, c.Y, d.X, d.Y});
    const IntRect both{std::max(r1.Left, r2.Left), std::max(r1.Top, r2.Top), std::min(r1.Right, r2.Right),
                       std::min(r1.Bottom, r2.Bottom)};
    // The bounding boxes of the two segments must overlap with positive width and height.
    if (both.Left >= both.Right || both.Top >= both.Bottom)
        return false;
    const double abx = static_cast<double>(b.X) - a.X, aby = static_cast<double>(b.Y) - a.Y;
    const double cdx = static_cast<double>(d.X) - c.X, cdy = static_cast<double>(d.Y) - c.Y;
    const double den = cdy * abx - cdx * aby;
    // A zero denominator means the segments are parallel.
    if (den == 0)
        return false;
    // u is the position along a→b where the line through c and d crosses. The point is a plus u
    // times (b − a), rounded to whole units.
    const double u = ((static_cast<double>(c.X) - a.X) * cdy + (static_cast<double>(a.Y) - c.Y) * cdx) / den;
    const double fx = std::nearbyint(abx * u), fy = std::nearbyint(aby * u);
    // Far outside the 32-bit range the point cannot lie in the rectangles.
    constexpr double limit = 4.0e18;
    if (!(std::abs(fx) < limit && std::abs(fy) < limit))
        return false;
    const std::int64_t x = static_cast<std::int64_t>(fx) + a.X;
    const std::int64_t y = static_cast<std::int64_t>(fy) + a.Y;
    constexpr std::int64_t maxCoord = 2147483647;
    if (x < -maxCoord || x > maxCoord || y < -maxCoord || y > maxCoord)
        return false;
    p = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    // The point counts only when it lies within the overlap box widened by one unit on each side.
    return x >= both.Left - 1 && x < both.Right + 1 && y >= both.Top - 1 && y < both.Bottom + 1;
}
