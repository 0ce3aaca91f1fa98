/*
 * Draws the edit handles of a selected track, zone or circle, and the green or red guides around a
 * dragged vertex. DrawNodeHandles returns early when GuidesSkipped says so, sets the pen and
 * brush, hands tracks and zones or circles to their helper and then resets the canvas. Each helper
 * reads the global Antialias: it either draws into the open anti-aliased frame through
 * AggDrawHandle with pixel radii, or draws ellipses on the plain canvas in length units.
 * DrawNodeAngleGuides finds the neighbours of NodeHandle, tests both segments with IsGuideAngle,
 * and strokes parallel lines and rings.
 */
#include "render/handles.h"

#include <cmath>

#include <agg_ellipse.h>

#include "model/common.h"
#include "model/geometry.h"
#include "model/element.h"
#include "platform/canvas.h"
#include "render/myagg.h"
#include "render/paint_util.h"

namespace {

using namespace paintutil;

// Colours keep red in the low byte and blue in the high byte, as AggColor unpacks them, so this
// value is blue.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGuideGreen = 0x00FF00;
constexpr TColor kGuideRed = 0x0000FF;

// Whether the square of half-size r pixels around a frame point meets the frame.
bool SquareInFrame(TFloatPoint c, double r)
{
    // The square is kept if any part of it overlaps the frame. For example, c.X = -2 and r = 3
    // gives right = 1, so the handle is still drawn.
    const int left = RoundHalfEven(c.X - r), top = RoundHalfEven(c.Y - r);
    const int right = RoundHalfEven(c.X + r), bottom = RoundHalfEven(c.Y + r);
    return right >= 0 && bottom >= 0 && left < FrameBitmap.width() && top < FrameBitmap.height();
}

// The circle of radius r (length units) around a board point on the plain canvas.
void PlainCircle(GdiCanvas& canvas, TFloatPoint c, double r)
{
    canvas.ellipse(RoundHalfEven(c.X - r), RoundHalfEven(c.Y + r), RoundHalfEven(c.X + r), RoundHalfEven(c.Y - r));
}

// A radius in length units raised to at least minPixels on the screen.
double AtLeastPixels(double r, double minPixels) { return r * Zoom < minPixels ? minPixels / Zoom : r; }

bool GuidesSkipped(const TObjekt& e)
{
    // Each of these conditions hides both the handles and the angle guides.
    return !e.Shown || MonochromeMask || SolderMaskView || Tool == kToolTest;
}

void DrawTrackZoneHandles(TObjekt& e, GdiCanvas& canvas)
{
    const int n = static_cast<int>(e.Points.size());
    if (n == 0)
        return;

    // Rings on the edge midpoints; a zone has its closing edge too.
    const double ring = AtLeastPixels(RoundHalfEven(0.7 * e.Width / 2.1), 1);
    canvas.brush.style = BrushStyle::Clear;
    canvas.pen.color = kBlue;
    // A track of n vertices has n - 1 edges, and a zone also has its closing edge. With n = 4 a
    // track gets 3 rings and a zone gets 4.
    const int edges = e.Kind == KindZone ? n : n - 1;
    for (int i = 0; i < edges; ++i) {
        const TFloatPoint m = e.EdgeMidpoint(i);
        if (Antialias) {
            const TFloatPoint f = BoardToScreen(m);
            // AggDrawHandle takes its radius in frame pixels, so the length radius is scaled by
            // Zoom first.
            const double r = ring * Zoom;
            if (SquareInFrame(f, r))
                AggDrawHandle(f, true, false, r);
        } else {
            PlainCircle(canvas, m, ring);
        }
    }

    // Handles on the vertices; while dragged they show as white rings.
    canvas.pen.color = kWhite;
    canvas.brush.color = kBlue;
    canvas.brush.style = BrushStyle::Solid;
    // For example, a width of 30 gives 30 / 2.1 ≈ 14.3 length units, unless that is less than 3
    // pixels on screen.
    const double vertex = AtLeastPixels(e.Width / 2.1, 3);
    for (TFloatPoint& v : e.Points) {
        if (Antialias) {
            const TFloatPoint f = BoardToScreen(v);
            const double r = vertex * Zoom;
            if (!SquareInFrame(f, r))
                continue;
            // Moving the whole selection whitens every vertex. Node editing whitens only the
            // vertex whose address equals NodeObject, which is why the loop iterates by reference.
            const bool white = DragGhost && (MovingSelection || (NodeEditing && &v == NodeObject));
            AggDrawHandle(f, false, white, r);
        } else {
            PlainCircle(canvas, v, vertex);
        }
    }
}

void DrawCircleHandles(TObjekt& e, GdiCanvas& canvas)
{
    const double r = AtLeastPixels((e.Size.X - e.Size.Y) / 2.0, 3);
    const TFloatPoint ends[2] = {e.ArcPoint(e.StartAngle() / 1000.0), e.ArcPoint(e.StopAngle() / 1000.0)};
    for (int h = 0; h < 2; ++h) {
        if (Antialias) {
            // NodeHandle 0 marks the start end, and any other value marks the stop end.
            const bool dragged = h == 0 ? NodeHandle == 0 : NodeHandle != 0;
            const bool white = DragGhost && (MovingSelection || (NodeEditing && dragged));
            AggDrawHandle(BoardToScreen(ends[h]), false, white, r * Zoom);
        } else {
            PlainCircle(canvas, ends[h], r);
        }
    }
}

}  // namespace

bool IsGuideAngle(double degrees) { return static_cast<std::int64_t>(std::nearbyint(5 * degrees)) % 225 == 0; }

void DrawNodeHandles(TObjekt& e, GdiCanvas& canvas)
{
    if (GuidesSkipped(e))
        return;
    canvas.pen.width = 0;
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.color = kWhite;
    canvas.brush.color = kBlue;
    canvas.brush.style = BrushStyle::Solid;
    if (e.Kind == KindTrack || e.Kind == KindZone)
        DrawTrackZoneHandles(e, canvas);
    else if (e.Kind == KindCircle)
        DrawCircleHandles(e, canvas);
    canvas.pen.color = kBlack;
    canvas.brush.color = kBlack;
    canvas.brush.style = BrushStyle::Solid;
    canvas.pen.style = PenStyle::Solid;
}

void DrawSegmentGuides(const TObjekt& e, int i, int j, bool green, double d)
{
    const TFloatPoint a = e.Points[static_cast<std::size_t>(i)];
    const TFloatPoint b = e.Points[static_cast<std::size_t>(j)];
    const double angle = VectorAngle(a, b);
    AggPath path;
    // The offsets are added in board units before conversion to the screen, so the gap to the
    // segment grows with zoom.
    for (const double side : {kPi / 2 - angle, -kPi / 2 - angle}) {
        const double dx = d * std::cos(side), dy = d * std::sin(side);
        path.move_to(BoardToScreenX(a.X + dx), BoardToScreenY(a.Y + dy));
        path.line_to(BoardToScreenX(b.X + dx), BoardToScreenY(b.Y + dy));
    }
    AggStrokePath(path, green ? kGuideGreen : kGuideRed, 2);
}

void DrawGuideRing(TFloatPoint centre, bool green, double r)
{
    // The centre is already a frame point and r is in pixels.
    agg::ellipse circle(centre.X, centre.Y, r, r);
    AggPath path;
    path.concat_path(circle);
    AggStrokePath(path, green ? kGuideGreen : kGuideRed, 2);
}

void DrawNodeAngleGuides(TObjekt& e)
{
    if (GuidesSkipped(e) || NodeHandle > 9999 || (e.Kind != KindTrack && e.Kind != KindZone))
        return;
    const int n = static_cast<int>(e.Points.size());
    const int k = NodeHandle;
    if (k < 0 || k >= n)
        return;
    // In a zone the neighbours wrap around: with n = 5, k = 0 gives prev = 4 and next = 1. For a
    // track with k = 0, prev = -1, so there is no previous segment.
    int prev = k - 1, next = k + 1;
    if (e.Kind == KindZone) {
        if (k == 0)
            prev = n - 1;
        if (k == n - 1)
            next = 0;
    }
    // A zone of one or two vertices would meet the dragged vertex itself.
    const bool hasPrev = prev >= 0 && prev != k;
    const bool hasNext = next < n && next != k;
    // The guide lines sit 0.6 widths from the segment, and the rings use the same distance
    // converted to pixels.
    const double d = 0.6 * e.Width;
    auto direction = [&](int from, int to) {
        return IsGuideAngle(VectorAngle(e.Points[static_cast<std::size_t>(from)],
                                        e.Points[static_cast<std::size_t>(to)]) * 180 / kPi);
    };
    // Both tests are made before any drawing, because the middle ring needs the result of each.
    const bool p = hasPrev && direction(prev, k);
    const bool q = hasNext && direction(k, next);
    if (hasPrev)
        DrawSegmentGuides(e, prev, k, p, d);
    if (hasNext)
        DrawSegmentGuides(e, k, next, q, d);
    const double r = d * Zoom;
    auto at = [&](int i) { return BoardToScreen(e.Points[static_cast<std::size_t>(i)]); };
    if (hasPrev)
        DrawGuideRing(at(prev), p, r);
    // The dragged vertex's ring is green when either of its segments is aligned.
    DrawGuideRing(at(k), p || q, r);
    if (hasNext)
        DrawGuideRing(at(next), q, r);
}
