// Capture, grid and angle snaps.

#include "edit/snapping.h"

#include <cmath>
#include <numbers>

#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/document.h"
#include "model/geometry.h"
#include "model/element.h"
#include "model/snap.h"
#include "render/paint_ctz.h"

namespace {

// The nearest candidate so far within its radius; ties keep the earlier one.
struct Catch {
    // Candidates are measured from this point, and best starts high enough that the first
    // candidate inside its radius wins.
    TFloatPoint from;
    std::int32_t best = 99999999;
    TFloatPoint point;
    bool taken = false;

    // The distance is rounded to whole length units. A candidate counts only when it is strictly
    // inside its own radius and strictly nearer than the best so far, so a tie keeps the earlier
    // candidate.
    void Try(TFloatPoint c, std::int32_t radius)
    {
        const std::int32_t d = RoundHalfEven(PointDistance(from, c));
        if (d < radius && d < best) {
            best = d;
            point = c;
            taken = true;
        }
    }
};

// Hidden elements never offer a point, and with skipSelected the selected ones do not either.
bool Offers(const TObjekt* e, bool skipSelected) { return IsObjectShown(e) && !(skipSelected && e->Selected); }

}  // namespace

std::int32_t CaptureRadius(const TObjekt& e, double zoom)
{
    std::int32_t r = 0;
    switch (e.Kind) {
    case KindPad: r = RoundHalfEven(e.Size.X); break;
    case KindTrack:
    case KindZone: r = RoundHalfEven(e.Width / 2.0); break;
    case KindCircle: r = RoundHalfEven((double(e.Size.X) - e.Size.Y) / 2.0); break;
    case KindSmdPad: r = std::min(RoundHalfEven(e.Size.X / 2.0), RoundHalfEven(e.Size.Y / 2.0)); break;
    default: return 0;
    }
    // The radius is clamped in screen pixels (r * zoom). For example, r = 10000 at zoom 0.01 is
    // 100 px, which is cut back to 50 / 0.01 = 5000.
    if (r * zoom > 50)
        r = RoundHalfEven(50 / zoom);
    if (r * zoom < 8)
        r = RoundHalfEven(8 / zoom);
    return r;
}

bool CapturePoint(TFloatPoint& p, bool skipSelected, TShiftState shift)
{
    // With Ctrl and Shift held together, capture is off and p is left untouched.
    if (!CaptureOn || (Held(shift, ssCtrl) && Held(shift, ssShift)))
        return false;
    Catch c;
    c.from = p;
    // While a selection moves, its drag reference point is tried first; if it catches, no element
    // is searched.
    if (MovingSelection)
        c.Try(DragState.DragReference, RoundHalfEven(10 / Zoom));
    // Pads and SMD pads are searched in a pass of their own before vertices. A pad inside its
    // radius therefore wins even when a track vertex lies nearer.
    if (!c.taken) {
        for (const TObjekt* e : *ObjectList) {
            if ((e->Kind != KindPad && e->Kind != KindSmdPad) || !Offers(e, skipSelected))
                continue;
            TPoint ref;
            if (e->ReferencePoint(ref))
                c.Try(PointToFloat(ref), CaptureRadius(*e, Zoom));
        }
    }
    if (!c.taken) {
        for (const TObjekt* e : *ObjectList) {
            if (!Offers(e, skipSelected))
                continue;
            if (e->Kind == KindTrack || e->Kind == KindZone) {
                const std::int32_t r = CaptureRadius(*e, Zoom);
                for (const TFloatPoint& v : e->Points)
                    c.Try(v, r);
            } else if (e->Kind == KindCircle) {
                const std::int32_t r = CaptureRadius(*e, Zoom);
                c.Try(e->Pos, r);
                // Arc ends are offered only when the start and stop angles differ. They sit on the
                // radius midway between Size.X and Size.Y; for example, X 10000 and Y 6000 give
                // 8000. The angles are stored in 1/1000 degree.
                if (e->StartAngle() != e->StopAngle()) {
                    const double mid = e->Size.X - (double(e->Size.X) - e->Size.Y) / 2;
                    c.Try(CirclePointAtAngle(*e, mid, e->StartAngle() / 1000.0), r);
                    c.Try(CirclePointAtAngle(*e, mid, e->StopAngle() / 1000.0), r);
                }
            }
        }
    }
    if (c.taken)
        p = c.point;
    return c.taken;
}

bool SnapPoint(TFloatPoint& p, TShiftState shift)
{
    const bool captured = CapturePoint(p, false, shift);
    // With Ctrl held, the grid step is skipped and only the first capture counts.
    if (captured || Held(shift, ssCtrl))
        return captured;
    {
        const bool half = Held(shift, ssShift);
        // Grid is halved only inside this block. The ScopedValue restores it before the second
        // capture.
        ScopedValue<double> grid(Grid, half ? Grid / 2 : Grid);
        p = SnapPointToGrid(p);
    }
    return CapturePoint(p, false, shift);
}

std::int32_t SnapAngleToPoint(const TObjekt& circle, TFloatPoint p, TShiftState shift)
{
    const double a = CircleAngleOfPoint(circle, p);
    // A 37.4-degree angle gives 37.4 / 15 = 2.49, which rounds to 2, so the result is 30000. An
    // angle of 359 rounds to 24 steps, which gives 360000, and that wraps to 0 below.
    std::int32_t r = Held(shift, ssCtrl) ? RoundHalfEven(a * 1000) : RoundHalfEven(a / 15) * 15000;
    if (r >= 360000)
        r -= 360000;
    return r;
}

bool SnapNodeAngle(TFloatPoint& p, bool withCtrl)
{
    // Handles above 9999 and an out-of-range NodeIndex give no snap.
    if (NodeHandle > 9999 || NodeIndex < 0 || NodeIndex >= ObjectList->Count())
        return false;
    const TObjekt* e = (*ObjectList)[NodeIndex];
    const int n = static_cast<int>(e->Points.size());
    const int v = NodeHandle;
    int prev = v - 1, next = v + 1;
    // Zones are closed, so their neighbours wrap around. With n = 4 and v = 0, prev is 3 and next
    // is 1; on a track, vertex 0 has no prev.
    if (e->Kind == KindZone && n > 0) {
        prev = (v + n - 1) % n;
        next = (v + 1) % n;
    }
    // The prev != v check leaves a one-vertex zone, whose wrapped neighbours are itself, without
    // neighbours.
    const bool hasPrev = prev >= 0 && prev < n && prev != v;
    const bool hasNext = next >= 0 && next < n && next != v;
    if (!hasPrev && !hasNext)
        return false;

    constexpr double quarter = std::numbers::pi / 4;
    // Gives the angle from p to a point, less the nearest multiple of 45 degrees, in radians.
    const auto residual = [&](TFloatPoint to) {
        const double a = VectorAngle(p, to);
        return a - std::nearbyint(a / quarter) * quarter;
    };
    TFloatPoint s, t;
    const bool two = hasPrev && hasNext;
    if (!two) {
        s = e->Points[std::size_t(hasPrev ? prev : next)];
    } else {
        const TFloatPoint a = e->Points[std::size_t(prev)], b = e->Points[std::size_t(next)];
        // The reference neighbour is the one whose direction from p is already nearer to a
        // 45-degree multiple; on a tie, prev is used.
        const bool prevRef = std::abs(residual(a)) <= std::abs(residual(b));
        s = prevRef ? a : b;
        t = prevRef ? b : a;
    }

    bool moved = false;
    if (withCtrl) {
        const double g = residual(s);
        // Distance times sin(g) is p's perpendicular offset from the 45-degree ray through s.
        // Turning p about s by g degrees puts p on that ray.
        if (std::abs(PointDistance(p, s) * std::sin(g)) < 8000) {
            p = RotatePoint(p, s, g * 180 / std::numbers::pi);
            moved = true;
        }
    }
    if (two) {
        const double sx = s.X, sy = s.Y, tx = t.X, ty = t.Y;
        const double dx = tx - sx, dy = ty - sy;
        // c0 and c1 are the corners of the axis-aligned rectangle through s and t. In c2 to c5,
        // one edge is axis-parallel and the other diagonal, with the diagonal's length taken from
        // the smaller of dx and dy.
        TFloatPoint c[6];
        c[0] = FloatPoint(sx, ty);
        c[1] = FloatPoint(tx, sy);
        if (std::abs(dy) >= std::abs(dx)) {
            c[2] = FloatPoint(sx, ty - dx);
            c[3] = FloatPoint(tx, sy + dx);
            c[4] = FloatPoint(sx, ty + dx);
            c[5] = FloatPoint(tx, sy - dx);
        } else {
            c[2] = FloatPoint(sx - dy, ty);
            c[3] = FloatPoint(tx + dy, sy);
            c[4] = FloatPoint(sx + dy, ty);
            c[5] = FloatPoint(tx - dy, sy);
        }
        for (const TFloatPoint& cand : c) {
            // The first candidate near p in this order wins and ends the snap.
            if (FloatPointsNear(cand, p, 8000)) {
                p = cand;
                return true;
            }
        }
    }
    // Without a corner hit, only the Ctrl ray move is reported.
    return moved;
}
