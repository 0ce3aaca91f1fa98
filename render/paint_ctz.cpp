/*
 * Draws circles and arcs, zones and tracks, either as anti-aliased paths into the open frame or
 * with the canvas's arc, polygon and polyline calls. Each Paint function decides whether an
 * element shows and how much it grows (print offset or clearance), then passes the canvas pen
 * colour to the matching Draw function. The Draw functions branch on Antialias and leave pen and
 * brush settings that later painters start from. BuildZoneHatch scans a zone's extent line by line
 * for its hatch.
 */
#include "render/paint_ctz.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include <QPoint>

#include "model/common.h"
#include "model/contours.h"
#include "model/geometry.h"
#include "model/element.h"
#include "model/trackgeom.h"
#include "platform/canvas.h"
#include "render/myagg.h"
#include "render/paint_util.h"

namespace {

using namespace paintutil;

// A path through the points in frame pixels, closed when asked.
AggPath PolyPath(const std::vector<TFloatPoint>& points, bool closed)
{
    AggPath path;
    AddPolyline(path, points, points.size(), closed);
    return path;
}

// The print enlargement of circles, zones and tracks while a solder mask
// is printed.
double MaskPrintGrowth()
{
    // Zero whenever no solder mask is printed, so elements are then drawn at their own size.
    return MaskPrint ? PrintSolderMaskOffsets[2] : 0.0;
}

// Cut-outs are drawn by the normal painters only while selected or dragged.
bool HiddenCutout(const TObjekt& e)
{
    return e.Cutout && !e.Selected && !DragGhost;
}

// Arc vertices of radius r about (cx, cy) in frame pixels from angle a1 to
// a2 (radians, frame angles: from +x towards +y), both ends included. The
// step keeps the chord within an eighth of a pixel of the true circle.
void AddArc(AggPath& path, double cx, double cy, double r, double a1, double a2)
{
    const double sweep = a2 - a1;
    // For r = 10, r / (r + 0.125) is about 0.9877, the step about 0.314 rad, and a full turn takes
    // 20 steps. A zero or negative radius steps half a turn.
    const double da = r > 0 ? 2 * std::acos(r / (r + 0.125)) : kPi;
    // Saturated: a radius so large that the step vanishes must not
    // overflow the count.
    const double want = da > 0 ? std::ceil(std::abs(sweep) / da) : 1.0e6;
    // At least two steps, so a short arc still gets a middle vertex; a negative sweep runs the
    // vertices towards smaller angles.
    const int steps = want > 2 ? static_cast<int>(std::min(want, 1.0e6)) : 2;
    path.move_to(cx + r * std::cos(a1), cy + r * std::sin(a1));
    for (int i = 1; i < steps; ++i) {
        const double a = a1 + sweep * i / steps;
        path.line_to(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    // Computed from a2 itself, so the arc ends exactly at its end angle.
    path.line_to(cx + r * std::cos(a2), cy + r * std::sin(a2));
}

// Hatch lines of one direction. Vertical lines run at x = k * pitch and
// are cut by the polygon's edges; the horizontal ones are the same with
// the axes swapped.
void AddHatchLines(const TObjekt& zone, const TIntRect& r, std::int32_t pitch, bool vertical,
                   std::vector<TPoint>& out)
{
    // No vertex may lie on a hatch line, or the crossings at it would count
    // twice or once too often.
    std::vector<TPoint> poly;
    poly.reserve(zone.Points.size());
    for (const TFloatPoint& fp : zone.Points) {
        TPoint p = RoundPoint(fp);
        std::int32_t& v = vertical ? p.X : p.Y;
        // A vertex on a multiple of the pitch moves 2 units off it: with pitch 5000, 10000 becomes
        // 10002. The product is formed in 64 bits.
        if (static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(v) / pitch)) * pitch == v)
            v += 2;
        poly.push_back(p);
    }
    const std::int64_t lo = vertical ? r.Left : r.Top;
    const std::int64_t hi = vertical ? r.Right : r.Bottom;
    const std::size_t n = poly.size();
    std::vector<TPoint> hits;
    // Starts at the multiple of pitch nearest lo, which can lie up to half a pitch before it: lo =
    // 12000 with pitch 5000 starts at 10000.
    for (std::int64_t k = static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(lo) / pitch)) * pitch; k < hi;
         k += pitch) {
        const std::int32_t c = static_cast<std::int32_t>(k);
        const TPoint a = vertical ? TPoint{c, r.Top} : TPoint{r.Left, c};
        const TPoint b = vertical ? TPoint{c, r.Bottom} : TPoint{r.Right, c};
        hits.clear();
        for (std::size_t i = 0; i < n; ++i) {
            TPoint p;
            // The index wraps from the last vertex to the first, so the closing edge is always
            // tested; a crossing equal to one already found is kept once.
            if (IntersectSegments(a, b, poly[i], poly[(i + 1) % n], p) &&
                std::none_of(hits.begin(), hits.end(), [&](TPoint q) { return SamePoint(p, q); }))
                hits.push_back(p);
        }
        std::stable_sort(hits.begin(), hits.end(),
                         [&](TPoint p, TPoint q) { return vertical ? p.Y < q.Y : p.X < q.X; });
        // Sorted crossings pair up 0-1, 2-3 and so on, each pair a segment inside the zone; an
        // unpaired last crossing is dropped.
        for (std::size_t i = 0; i + 1 < hits.size(); i += 2) {
            out.push_back(hits[i]);
            out.push_back(hits[i + 1]);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Circles and arcs

TFloatPoint CirclePointAtAngle(const TObjekt& circle, double r, double a)
{
    const double rad = a * kPi / 180;
    return FloatPoint(circle.Pos.X + r * std::cos(rad), circle.Pos.Y + r * std::sin(rad));
}

void PaintCircle(const TObjekt& circle, GdiCanvas& canvas)
{
    if (HiddenCutout(circle))
        return;
    // The centre marker only for a selected circle in no group or component, outside the mask
    // views and the test tool.
    const bool marker = circle.Selected && !MonochromeMask && !SolderMaskView && circle.Groups.empty() &&
                        circle.ComponentId == 0 && Tool != kToolTest;
    DrawCircle(circle, canvas, canvas.pen.color, marker, MaskPrintGrowth());
}

void PaintCircleClearance(const TObjekt& circle, GdiCanvas& canvas)
{
    // A selected cut-out gets no clearance outline; other cut-outs are drawn at their own size,
    // ignoring their clearance.
    if (circle.Cutout && circle.Selected)
        return;
    DrawCircle(circle, canvas, canvas.pen.color, false, circle.Cutout ? 0.0 : circle.Clearance);
}

void DrawCircle(const TObjekt& circle, GdiCanvas& canvas, TColor color, bool marker, double grow)
{
    canvas.pen.style = PenStyle::Solid;
    canvas.brush.style = BrushStyle::Solid;
    const double outer = circle.Size.X, inner = circle.Size.Y;
    // rm is the midline radius and w the line width: outer 1000 and inner 600 give rm 800 and w
    // 400 plus twice grow.
    const double rm = outer - (outer - inner) / 2;
    const double w = outer - inner + 2 * grow;
    const bool full = circle.StartAngle() == circle.StopAngle();
    // Angles are held in thousandths of a degree, so 90000 is 90 degrees.
    const TFloatPoint p1 = CirclePointAtAngle(circle, rm, circle.StartAngle() / 1000.0);
    const TFloatPoint p2 = CirclePointAtAngle(circle, rm, circle.StopAngle() / 1000.0);
    const double x = circle.Pos.X, y = circle.Pos.Y;

    if (Antialias) {
        const TFloatPoint c = BoardToScreen(circle.Pos);
        AggPath path;
        if (full) {
            // All the way round and closed, so the ring has no seam.
            AddArc(path, c.X, c.Y, rm * Zoom, 2 * kPi, 0);
            path.close_polygon();
        } else {
            // Frame angles turn the other way than the board's (y down);
            // the bottom photo view, mirrored, runs the arc the other way.
            const double a1 = (360 - circle.StartAngle() / 1000.0) * kPi / 180;
            // Start 0 and stop 90 give a1 = 2π and a2 = 1.5π.
            double a2 = (360 - circle.StopAngle() / 1000.0) * kPi / 180;
            // Angles many turns apart still draw one turn at most.
            if (RealView && MirrorView) {
                // Mirrored, a2 is brought into a1 .. a1 + 2π: the example's a2 becomes 3.5π, a
                // sweep of +1.5π.
                while (a2 < a1)
                    a2 += 2 * kPi;
                while (a2 > a1 + 2 * kPi)
                    a2 -= 2 * kPi;
            } else {
                // Otherwise a2 is brought into a1 − 2π .. a1: the example keeps 1.5π, a sweep of
                // −π/2.
                while (a2 > a1)
                    a2 -= 2 * kPi;
                while (a2 < a1 - 2 * kPi)
                    a2 += 2 * kPi;
            }
            AddArc(path, c.X, c.Y, rm * Zoom, a1, a2);
            // The closing edge is the chord between the arc's ends, and the same closed path is
            // then stroked and filled.
            if (circle.Filled())
                path.close_polygon();
        }
        AggStrokePath(path, color, FrameWidth(w));
        if (circle.Filled())
            AggFillPath(path, color);
    } else {
        // The plain branch works in board units: the rounded pen width, the bounding box of the
        // midline circle and the two end points on it.
        canvas.pen.width = RoundHalfEven(w);
        canvas.pen.color = color;
        const QPoint a = Rounded(x - rm, y + rm), b = Rounded(x + rm, y - rm);
        const QPoint s = Rounded(p1), t = Rounded(p2);
        if (circle.Filled()) {
            canvas.brush.color = color;
            canvas.chord(a.x(), a.y(), b.x(), b.y(), s.x(), s.y(), t.x(), t.y());
        } else {
            canvas.arc(a.x(), a.y(), b.x(), b.y(), s.x(), s.y(), t.x(), t.y());
        }
    }

    if (marker) {
        const double d = inner / 5;
        if (Antialias) {
            AggPath path;
            MoveTo(path, FloatPoint(x - d, y));
            LineTo(path, FloatPoint(x + d, y));
            MoveTo(path, FloatPoint(x, y - d));
            LineTo(path, FloatPoint(x, y + d));
            MoveTo(path, p1);
            LineTo(path, circle.Pos);
            LineTo(path, p2);
            AggStrokePath(path, CurrentContrastColor, 1.5);
        } else {
            // p is one frame pixel in board units, added to the second end of each arm.
            const double p = 1 / Zoom;
            canvas.pen.width = 0;
            canvas.pen.color = CurrentContrastColor;
            const QPoint cross[4] = {Rounded(x - d, y), Rounded(x + d + p, y), Rounded(x, y - d),
                                     Rounded(x, y + d + p)};
            canvas.polyline(cross, 2);
            canvas.polyline(cross + 2, 2);
            const QPoint radii[3] = {Rounded(p1), Rounded(circle.Pos), Rounded(p2)};
            canvas.polyline(radii, 3);
        }
    }
    canvas.pen.style = PenStyle::InsideFrame;
}

// ---------------------------------------------------------------------------
// Zones

void PaintZone(const TObjekt& zone, GdiCanvas& canvas)
{
    if (HiddenCutout(zone) || zone.Points.size() < 2)
        return;
    DrawZone(zone, canvas, canvas.pen.color, false, MaskPrintGrowth());
}

void PaintZoneClearance(const TObjekt& zone, GdiCanvas& canvas)
{
    // Unlike circles and tracks, a selected cut-out still gets a clearance drawing; clearance mode
    // fills a closed one instead of outlining it.
    DrawZone(zone, canvas, canvas.pen.color, true, zone.Cutout ? 0.0 : zone.Clearance);
}

std::int32_t ZoneHatchPitch(const TObjekt& zone, std::int32_t penWidth)
{
    // Automatic hatching with pen width 2000 gives 4000, raised to the floor of 5000; a forced
    // print scales the floor by PrintUnitFactor.
    std::int32_t pitch = zone.HatchAuto ? 2 * penWidth : zone.HatchWidth();
    const std::int32_t least = zone.Forced ? RoundHalfEven(5000 * PrintUnitFactor) : 5000;
    return std::max(pitch, least);
}

void DrawZone(const TObjekt& zone, GdiCanvas& canvas, TColor color, bool clearanceMode, double grow)
{
    const std::vector<TFloatPoint>& pts = zone.Points;
    if (pts.size() < 2)
        return;
    // The zone's width plus grow on each side; the rounded value stays in the pen because
    // ZoneHatchPitch reads it for the hatch.
    const double w = 2 * grow + zone.Width;
    canvas.pen.width = RoundHalfEven(w);
    canvas.pen.style = PenStyle::InsideFrame;

    if (!zone.Closed || (zone.Selected && zone.Cutout && !clearanceMode)) {
        // Still being drawn, or a selected cut-out: the outline alone.
        if (Antialias) {
            AggPath path = PolyPath(pts, zone.Closed);
            AggStrokePath(path, color, FrameWidth(w));
        } else {
            canvas.pen.color = color;
            std::vector<QPoint> poly = RoundedPoints(pts);
            if (zone.Closed)
                poly.push_back(poly.front());
            canvas.polyline(poly);
        }
    } else {
        // Hatched zones and cut-outs are filled with BoardShowColor; outline and hatch keep color.
        const TColor fill = (zone.Hatch() || zone.Cutout) ? BoardShowColor(zone) : color;
        if (Antialias) {
            AggPath path = PolyPath(pts, true);
            // Even-odd fill, so doubly covered parts of a self-overlapping outline stay empty;
            // reset at once so later fills use the non-zero rule.
            AggSetEvenOdd(true);
            AggFillPath(path, fill);
            AggSetEvenOdd(false);
            AggStrokePath(path, color, FrameWidth(w));
        } else {
            canvas.pen.color = color;
            canvas.brush.color = fill;
            canvas.brush.style = BrushStyle::Solid;
            canvas.polygon(RoundedPoints(pts));
        }

        if (zone.Hatch() && !zone.Cutout && !clearanceMode && canvas.pen.mode != PenMode::NotXor) {
            const std::int32_t pitch = ZoneHatchPitch(zone, canvas.pen.width);
            canvas.pen.style = PenStyle::Solid;
            // Lines half a pitch wide leave equal gaps: pitch 6000 gives 3000 of line and 3000 of
            // gap.
            canvas.pen.width = pitch / 2;
            const std::vector<TPoint> lines = BuildZoneHatch(zone, pitch);
            if (Antialias) {
                AggPath path;
                for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
                    MoveTo(path, PointToFloat(lines[i]));
                    LineTo(path, PointToFloat(lines[i + 1]));
                }
                AggStrokePath(path, color, FrameWidth(pitch / 2.0));
            } else {
                canvas.pen.color = color;
                for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
                    const QPoint seg[2] = {{lines[i].X, lines[i].Y}, {lines[i + 1].X, lines[i + 1].Y}};
                    canvas.polyline(seg, 2);
                }
            }
            canvas.pen.style = PenStyle::Solid;
        }
    }
    canvas.brush.style = BrushStyle::Solid;
    canvas.brush.color = 0;
}

std::vector<TPoint> BuildZoneHatch(const TObjekt& zone, std::int32_t pitch)
{
    std::vector<TPoint> out;
    // Only zones get a hatch; a pitch below 1 would never carry the scan forward.
    if (zone.Kind != KindZone || pitch < 1 || zone.Points.empty())
        return out;
    const TIntRect r = zone.GetExtent();
    AddHatchLines(zone, r, pitch, true, out);
    AddHatchLines(zone, r, pitch, false, out);
    return out;
}

// ---------------------------------------------------------------------------
// Tracks

void PaintTrack(const TObjekt& track, GdiCanvas& canvas)
{
    if (HiddenCutout(track))
        return;
    // The mark only for unforced tracks outside RealView, mask views and drag previews; DrawTrack
    // also needs the autoroute tool.
    const bool mark = track.Autorouted && !track.Forced && !RealView && !MonochromeMask && !DragGhost;
    DrawTrack(track, canvas, canvas.pen.color, mark, MaskPrintGrowth());
}

void PaintTrackClearance(const TObjekt& track, GdiCanvas& canvas)
{
    if (track.Cutout && track.Selected)
        return;
    DrawTrack(track, canvas, canvas.pen.color, false, track.Cutout ? 0.0 : track.Clearance);
}

void DrawTrack(const TObjekt& track, GdiCanvas& canvas, TColor color, bool markAutorouted, double grow)
{
    const std::vector<TFloatPoint>& pts = track.Points;
    const std::size_t n = pts.size();
    if (n < 2)
        return;
    const double w = 2 * grow + track.Width;
    const bool allSame = std::all_of(pts.begin(), pts.end(),
                                     [&](const TFloatPoint& p) { return SameFloatPoint(p, pts[0]); });
    const bool flatStart = TrackEndIsFlat(track, true);
    const bool flatEnd = TrackEndIsFlat(track, false);

    if (Antialias) {
        AggPath path = PolyPath(pts, false);
        if (allSame) {
            // A zero-length path strokes nothing; a tiny step makes the dot.
            const TFloatPoint f = BoardToScreen(pts[n - 1]);
            path.line_to(f.X, f.Y + 0.0001);
        }
        // The segments, joins and square caps form one coverage, so that a
        // translucent colour is not laid on twice where they overlap.
        const std::uint8_t immediate = AggImmediate;
        // Batch mode meanwhile, so stroke and caps only add coverage; the saved switch is then
        // restored and, if immediate, everything is rendered at once, otherwise the caller's
        // AggRenderBatch renders it.
        AggImmediate = 0;
        AggStrokePath(path, color, FrameWidth(w));
        auto squareCap = [&](TFloatPoint q, TFloatPoint from) {
            // Each flat end gets the filled rectangle SegmentRectangle gives, turned along the end
            // segment.
            const std::array<TFloatPoint, 4> c = SegmentRectangle(q, w, VectorAngle(from, q));
            AggPath cap = PolyPath({c.begin(), c.end()}, true);
            AggFillPath(cap, color);
        };
        if (flatStart)
            squareCap(pts[0], pts[1]);
        if (flatEnd)
            squareCap(pts[n - 1], pts[n - 2]);
        AggImmediate = immediate;
        if (AggImmediate)
            AggRenderBatch(color);
    } else {
        canvas.pen.color = color;
        canvas.pen.width = RoundHalfEven(w);
        canvas.pen.style = PenStyle::InsideFrame;
        canvas.pen.cap = PenCap::Round;
        const std::vector<QPoint> rp = RoundedPoints(pts);
        // Flat ends drop their end segment from the round-capped polyline: n = 3 with a flat start
        // draws points 1 to 2; n = 2 with both flat gives first 1, last 0 and no polyline.
        const std::size_t first = flatStart ? 1 : 0;
        const std::size_t last = flatEnd ? n - 2 : n - 1;
        if (last > first)
            canvas.polyline(rp.data() + first, static_cast<int>(last - first + 1));
        // With one point left its round end becomes a disc: n = 2 with only a flat end gives first
        // = last = 0, a disc at the start.
        if (allSame || first == last) {
            // A line of no length leaves nothing; the dot it stands for is
            // a disc of the pen's width.
            const CanvasBrush brush = canvas.brush;
            const CanvasPen pen = canvas.pen;
            canvas.brush.color = color;
            canvas.brush.style = BrushStyle::Solid;
            canvas.pen.width = 0;
            canvas.pen.style = PenStyle::Solid;
            // Saturated (RoundHalfEven): a dot of a huge text far out must
            // not overflow.
            const double h = RoundHalfEven(w / 2);
            const QPoint c = rp[first];
            canvas.ellipse(RoundHalfEven(c.x() - h), RoundHalfEven(c.y() + h), RoundHalfEven(c.x() + h),
                           RoundHalfEven(c.y() - h));
            canvas.brush = brush;
            canvas.pen = pen;
        }
        if (flatStart || flatEnd) {
            const PenStyle style = canvas.pen.style;
            canvas.pen.cap = PenCap::Square;
            canvas.brush.color = color;
            canvas.brush.style = BrushStyle::Solid;
            // A stub from half the width inside the end segment to the end,
            // whose square cap then reaches half the width beyond the end.
            auto squareEnd = [&](TFloatPoint q, TFloatPoint from) {
                const double a = VectorAngle(from, q);
                const TFloatPoint s = FloatPoint(from.X + w / 2 * std::cos(a), from.Y - w / 2 * std::sin(a));
                const QPoint seg[2] = {Rounded(s), Rounded(q)};
                canvas.polyline(seg, 2);
            };
            // Two points, both flat: one segment whose square caps extend both ends.
            if (n == 2 && flatStart && flatEnd) {
                const QPoint seg[2] = {rp[1], rp[0]};
                canvas.polyline(seg, 2);
            } else {
                if (flatStart)
                    squareEnd(pts[0], pts[1]);
                if (flatEnd)
                    squareEnd(pts[n - 1], pts[n - 2]);
            }
            canvas.pen.cap = PenCap::Round;
            canvas.pen.style = style;
        }
    }

    if (markAutorouted && Tool == kToolAutoroute) {
        TColor pen = color;
        if (pen & 0x80000000u)  // a system colour
            pen = 0;
        canvas.pen.color = pen;
        // Only over 2 frame pixels wide: width 1000 at zoom 0.005 is 5.
        if (track.Width * Zoom > 2) {
            const TColor mid = CurrentColorScheme[SlotConnections];
            if (Antialias) {
                AggPath path = PolyPath(pts, false);
                // A quarter of the width anti-aliased, a third (at least 1) on the plain canvas.
                AggStrokePath(path, mid, FrameWidth(track.Width / 4.0));
            } else {
                canvas.pen.color = mid;
                canvas.pen.width = std::max(1, RoundHalfEven(track.Width / 3.0));
                canvas.polyline(RoundedPoints(pts));
            }
        }
        canvas.pen.style = PenStyle::Solid;
        canvas.pen.mode = PenMode::Copy;
    }
}
