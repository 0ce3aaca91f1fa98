/*
 * Carries out the per-element geometry of TObjekt (moving, rotating, mirroring, growing, extents,
 * hit tests, centres and snap points) by switching on Kind, with text elements passing most
 * operations on to their strokes. It also builds TRectGrid, a bucket grid over extents for finding
 * overlapping rectangles. Circle arc angles are kept in thousandths of a degree, so 90 degrees is
 * stored as 90000, while pad and rotation angles are in degrees. Several rectangles are built with
 * Top holding the larger y and are put right by NormalizeRect before use. Pad key points are
 * rebuilt from the form, the size and the angle read from the current points, so that angle must
 * be read before the points are cleared.
 */
#include "model/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/canvas.h"
#include "platform/polygon32.h"

namespace {

constexpr double Pi = std::numbers::pi;

// Round half to even, kept in double so that huge values cannot overflow.
double Rnd(double v)
{
    // std::nearbyint follows the current floating-point rounding mode; under the default mode 2.5
    // gives 2 and 3.5 gives 4.
    return std::nearbyint(v);
}

// Widens a normalised rectangle by dx and dy on every side.
void Widen(TIntRect& r, double dx, double dy)
{
    // Left and Top move down and Right and Bottom up, so the rectangle must be normalised first or
    // it shrinks; e.g. Left 10 and Right 50 with dx 5 give 5 and 55.
    r.Left = RoundHalfEven(r.Left - dx);
    r.Right = RoundHalfEven(r.Right + dx);
    r.Top = RoundHalfEven(r.Top - dy);
    r.Bottom = RoundHalfEven(r.Bottom + dy);
}

// A margin that is never 0: thin and clearance-free elements still cover
// a little area.
double MarginOr20(double m)
{
    // Only an exact zero is replaced: a margin of 15 stays 15, while a clearance of 0, rounded to
    // 0, becomes 20.
    return m == 0 ? 20 : m;
}

// Maps every copper layer's byte of a pad's spoke mask.
std::int32_t MapSpokeBytes(std::int32_t spokes, std::uint8_t (*map)(std::uint8_t))
{
    // Each of the four bytes is mapped on its own and put back at the same place; going through
    // uint32 keeps the shifts free of sign bits.
    const auto mask = static_cast<std::uint32_t>(spokes);
    std::uint32_t out = 0;
    for (int b = 0; b < 4; ++b)
        out |= std::uint32_t(map(static_cast<std::uint8_t>(mask >> (8 * b)))) << (8 * b);
    return static_cast<std::int32_t>(out);
}

// Angular distance between two angles in degrees, the smaller way round.
double AngularDistance(double a, double b)
{
    // fmod of the absolute difference lies in [0, 360), and the shorter way round is the smaller
    // of it and its complement; e.g. 350 and 10 give 340, then 20.
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Hit box of half size h about (x, y); the right and upper borders are outside.
bool InHitBox(TPoint p, TFloatPoint c, double h)
{
    // Both borders are rounded, so with c.X = 10 and h = 3 the x range runs from 7 to 12
    // inclusive.
    return Rnd(c.X - h) <= p.X && p.X < Rnd(c.X + h) && Rnd(c.Y - h) <= p.Y && p.Y < Rnd(c.Y + h);
}

// Half size of a node handle: at least 3 pixels at the given zoom.
double HandleSize(double h, double zoom)
{
    // With h = 4 and zoom 0.5 the handle would be 2 pixels, so the half size becomes Rnd(3 / 0.5)
    // = 6 length units.
    return h * zoom < 3 ? Rnd(3 / zoom) : h;
}

std::array<TFloatPoint, 4> Corners(const std::vector<TFloatPoint>& points)
{
    // Reads four points without a check; each caller here first makes sure there are at least
    // four.
    return {points[0], points[1], points[2], points[3]};
}

} // namespace

// A default-constructed std::function is empty, so unless a test assigns it, GetOutlineRect builds
// the real outline.
OutlineBoundsFn OutlineFixedBounds;

// ---------------------------------------------------------------------------
// Rectangles

TIntRect UniteRects(const TIntRect& a, const TIntRect& b)
{
    // Does not normalise; with both inputs normalised the result is too.
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

void TObjekt::NormalizeRect(TIntRect& r)
{
    // Each pair is swapped on its own, so callers may build a rectangle with its corners in any
    // order; e.g. Left 50 and Right 10 become 10 and 50.
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
}

TIntRect TObjekt::PointsRect() const
{
    // One point or none gives the empty rectangle at the origin, not a rectangle around a single
    // point.
    if (Points.size() < 2)
        return {};
    // Starting from the first point avoids sentinel values; Top collects the largest y and Bottom
    // the smallest, so callers normalise the result, which then has Top as the smaller y.
    TIntRect r{RoundHalfEven(Points[0].X), RoundHalfEven(Points[0].Y), RoundHalfEven(Points[0].X), RoundHalfEven(Points[0].Y)};
    for (const TFloatPoint& p : Points) {
        const std::int32_t x = RoundHalfEven(p.X), y = RoundHalfEven(p.Y);
        r.Left = std::min(r.Left, x);
        r.Right = std::max(r.Right, x);
        r.Top = std::max(r.Top, y);
        r.Bottom = std::min(r.Bottom, y);
    }
    return r;
}

// ---------------------------------------------------------------------------
// Moving

void TObjekt::Move(double dx, double dy)
{
    // Each kind moves only its position fields: a label's Size is its second corner and moves with
    // Pos, a circle's Size holds its radii and stays, and a text moves its anchor and every
    // stroke.
    auto shift = [&](TFloatPoint& p) { p = FloatPoint(p.X + dx, p.Y + dy); };
    switch (Kind) {
    case KindPad:
        shift(Pos);
        for (TFloatPoint& p : Points)
            shift(p);
        break;
    case KindLabel:
        shift(Pos);
        shift(Size);
        break;
    case KindZone:
    case KindTrack:
    case KindSmdPad:  // its Pos is only the centre at creation
        for (TFloatPoint& p : Points)
            shift(p);
        break;
    case KindCircle:
        shift(Pos);
        break;
    case KindText:
        shift(Pos);
        for (TObjekt* s : Strokes)
            s->Move(dx, dy);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Extent

TIntRect TObjekt::GetExtent() const
{
    // Clearance widens most extents on every side, so the rectangle covers the area other elements
    // must keep clear of.
    const double c = Clearance;
    TIntRect r{};
    switch (Kind) {
    case KindCircle: {
        const double x = Pos.X, y = Pos.Y, outer = Size.X, inner = Size.Y;
        // Top holds y + outer here, the larger y, until NormalizeRect below; the full disc is the
        // starting bound before an arc trims it.
        r = {RoundHalfEven(x - outer), RoundHalfEven(y + outer), RoundHalfEven(x + outer), RoundHalfEven(y - outer)};
        const std::int32_t start = StartAngle(), stop = StopAngle();
        if (start != stop) {
            // Stored angles are thousandths of a degree, so 90000 becomes 90 degrees and then pi/2
            // radians.
            const double a1 = start / 1000.0 * Pi / 180, a2 = stop / 1000.0 * Pi / 180;
            const double x1 = x + outer * std::cos(a1), y1 = y + outer * std::sin(a1);
            const double x2 = x + outer * std::cos(a2), y2 = y + outer * std::sin(a2);
            // The arc ends lie on the outer radius, so a side bounded by them is pushed out by the
            // ring width.
            const double w = Rnd(outer - inner);
            // A negative span means the arc crosses 0 degrees; e.g. start 300000 and stop 30000
            // give -270, then 90.
            double span = (static_cast<double>(stop) - start) / 1000.0;
            if (span < 0)
                span += 360;
            // Each side of the full circle stays only where the arc reaches
            // the matching direction; otherwise the arc's ends bound it.
            auto reaches = [&](double direction) {
                // Counter-clockwise distance from the start to the direction; with start 0 and
                // stop 90000, 90 is reached, 180 and 270 are not, and 360 is a full turn away, so
                // the right side also comes from the arc ends.
                double distance = direction - start / 1000.0;
                if (distance < 0)
                    distance += 360;
                return !(span < distance);
            };
            if (!reaches(90))
                r.Top = RoundHalfEven(w + std::max(y1, y2));
            if (!reaches(180))
                r.Left = RoundHalfEven(std::min(x1, x2) - w);
            if (!reaches(270))
                r.Bottom = RoundHalfEven(std::min(y1, y2) - w);
            if (!reaches(360))
                r.Right = RoundHalfEven(w + std::max(x1, x2));
        }
        NormalizeRect(r);
        Widen(r, c, c);
        // A square of a fifth of the inner radius about the centre is always added, keeping the
        // centre mark inside the extent even for a short arc.
        const double m = inner / 5;
        TIntRect mark{RoundHalfEven(x - m), RoundHalfEven(y - m), RoundHalfEven(x + m), RoundHalfEven(y + m)};
        NormalizeRect(mark);
        r = UniteRects(r, mark);
        break;
    }
    case KindPad: {
        const double x = Pos.X, y = Pos.Y, rad = Size.X;
        switch (Form) {
        case FormOctagon:
        case FormSquare:
        case FormOctagonH:
        case FormRectH:
        case FormOctagonV:
        case FormRectV: {
            r = PointsRect();
            NormalizeRect(r);
            // A clearance of 10 gives a margin of 15; a clearance of 0 gives 20.
            const double m = MarginOr20(Rnd(1.5 * c));
            Widen(r, m, m);
            break;
        }
        case FormRoundedH:
        case FormRoundedV: {
            r = PointsRect();
            NormalizeRect(r);
            // Rounded forms also add the radius Size.X; with radius 30 and clearance 10 the margin
            // is 45.
            const double m = MarginOr20(Rnd(1.5 * c + rad));
            Widen(r, m, m);
            break;
        }
        default:
            // Round pads, and pads of an unknown form read from a damaged
            // file: the disc of the outer radius.
            r = {RoundHalfEven(x - rad - c), RoundHalfEven(y + rad + c), RoundHalfEven(x + rad + c), RoundHalfEven(y - rad - c)};
            NormalizeRect(r);
            break;
        }
        // A thermal relief widens the extent further by two thirds of the radius, e.g. 20 for
        // radius 30.
        if (HasThermal()) {
            const double t = Rnd(rad / 1.5);
            Widen(r, t, t);
        }
        break;
    }
    case KindLabel:
    case KindLine:
        // Labels and lines keep their two corners in Pos and Size, in any order, hence the
        // normalising.
        r = {RoundHalfEven(Pos.X), RoundHalfEven(Pos.Y), RoundHalfEven(Size.X), RoundHalfEven(Size.Y)};
        NormalizeRect(r);
        Widen(r, c, c);
        break;
    case KindSmdPad: {
        r = PointsRect();
        NormalizeRect(r);
        const double m = MarginOr20(Rnd(1.5 * c));
        Widen(r, m, m);
        if (HasThermal()) {
            // SMD thermals use a third of the shorter side, e.g. sides 60 and 90 give 20.
            const double t = Rnd(std::min(Size.X, Size.Y) / 3.0);
            Widen(r, t, t);
        }
        break;
    }
    case KindZone:
    case KindTrack: {
        r = PointsRect();
        NormalizeRect(r);
        // Half the width is the stroke's reach beyond its centre line; a zero width still gets 20
        // before the clearance is added.
        const double m = MarginOr20(Width / 2) + c;
        Widen(r, m, m);
        break;
    }
    case KindText: {
        // The first stroke's extent replaces the empty start instead of being united with it,
        // which would pull in the origin.
        bool first = true;
        for (const TObjekt* s : Strokes) {
            const TIntRect e = s->GetExtent();
            r = first ? e : UniteRects(r, e);
            first = false;
        }
        if (first)  // no strokes yet: the anchor alone
            r = {RoundHalfEven(Pos.X), RoundHalfEven(Pos.Y), RoundHalfEven(Pos.X), RoundHalfEven(Pos.Y)};
        break;
    }
    default:
        break;
    }
    // Kinds without geometry reach here with the empty rectangle.
    NormalizeRect(r);
    return r;
}

// ---------------------------------------------------------------------------
// Nodes and handles

TFloatPoint TObjekt::EdgeMidpoint(int i) const
{
    const int n = static_cast<int>(Points.size());
    if (n == 0 || i < 0 || i >= n)
        return {};
    // (i + 1) % n wraps the last index back to point 0, giving a zone's closing edge; an index out
    // of range gives the origin.
    return InterpolatePoint(Points[static_cast<std::size_t>(i)],
                            Points[static_cast<std::size_t>((i + 1) % n)], 0.5, 0.5);
}

TFloatPoint TObjekt::ArcPoint(double angle) const
{
    // The handle radius lies midway between the outer radius Size.X and the inner Size.Y: 100 and
    // 60 give 80.
    const double rc = Size.X - (Size.X - Size.Y) / 2.0;
    const double a = angle * Pi / 180;
    return FloatPoint(Pos.X + rc * std::cos(a), Pos.Y + rc * std::sin(a));
}

int TObjekt::HitNode(TPoint p, double zoom) const
{
    switch (Kind) {
    case KindTrack:
    case KindZone: {
        const double h = HandleSize(Width / 2.1, zoom);
        // The loop does not stop at a hit, so when node handles overlap the highest index wins.
        int hit = -1;
        for (std::size_t i = 0; i < Points.size(); ++i)
            if (InHitBox(p, Points[i], h))
                hit = static_cast<int>(i);
        if (hit >= 0)
            return hit;
        // Edge handles are tried only when no node was hit; a zone has one more edge, the closing
        // one, and edge results start at EdgeHandleBase() so they differ from node indices.
        const int n = static_cast<int>(Points.size());
        const int edges = Kind == KindZone ? n : n - 1;
        for (int i = 0; i < edges; ++i)
            if (InHitBox(p, EdgeMidpoint(i), h))
                hit = EdgeHandleBase() + i;
        return hit;
    }
    case KindCircle: {
        const double h = HandleSize(Rnd((Size.X - Size.Y) / 2.0), zoom);
        // The stop handle is tested first, so where both handles overlap the stop end (1) wins.
        if (InHitBox(p, ArcPoint(StopAngle() / 1000.0), h))
            return 1;
        if (InHitBox(p, ArcPoint(StartAngle() / 1000.0), h))
            return 0;
        return -1;
    }
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------
// Rotating and mirroring

void TObjekt::Rotate(TFloatPoint pivot)
{
    // RotationAngle is in degrees; points turn by -d about the pivot.
    const double d = RotationAngle;
    switch (Kind) {
    case KindPad:
        Pos = RotatePoint(Pos, pivot, -d);
        RotatePointList(Points, pivot, -d);
        break;
    case KindLabel: {
        // Labels only know quarter turns.
        auto quarter = [&](TFloatPoint q) {
            // The offset (dx, dy) from the pivot becomes (dy, -dx): with the pivot at the origin,
            // (10, 0) goes to (0, -10).
            return FloatPoint(double(pivot.X) + (double(q.Y) - pivot.Y), double(pivot.Y) - (double(q.X) - pivot.X));
        };
        Pos = quarter(Pos);
        Size = quarter(Size);
        // Angle() counts in steps of 90 and wraps from 360 back to 0.
        Angle() += 90;
        if (Angle() == 360)
            Angle() = 0;
        break;
    }
    case KindCircle: {
        Pos = RotatePoint(Pos, pivot, -d);
        // Each arc angle drops by d * 1000 and is wrapped once; e.g. start 10000 with d = 30
        // becomes -20000, then 340000.
        const std::int32_t step = RoundHalfEven(d * 1000);
        for (std::int32_t* a : {&StartAngle(), &StopAngle()}) {
            *a -= step;
            if (*a < 0)
                *a += 360000;
        }
        break;
    }
    case KindText:
        // Rotation is in whole degrees, wrapped once back below 360.
        Rotation() += RoundHalfEven(d);
        if (Rotation() >= 360)
            Rotation() -= 360;
        Pos = RotatePoint(Pos, pivot, -d);
        for (TObjekt* s : Strokes)
            s->Rotate(pivot);
        break;
    case KindZone:
    case KindTrack:
    case KindSmdPad:
        RotatePointList(Points, pivot, -d);
        break;
    default:
        break;
    }
}

namespace {

// Mirrors about the line x = c (horizontal) or y = c (vertical).
void Mirror(TObjekt& e, bool horizontal, TFloatPoint pivot)
{
    const double c = horizontal ? pivot.X : pivot.Y;
    auto coord = [&](TFloatPoint& p) -> float& { return horizontal ? p.X : p.Y; };
    // x + 2(c - x) is 2c - x: with c = 10, x = 4 becomes 16.
    auto mirrorPoint = [&](TFloatPoint& p) { coord(p) = static_cast<float>(coord(p) + 2 * (c - coord(p))); };
    switch (e.Kind) {
    case KindPad:
        mirrorPoint(e.Pos);
        for (TFloatPoint& p : e.Points)
            mirrorPoint(p);
        // Spokes count from the pad's angle, which mirroring changes; form 7
        // measures it a quarter turn apart from the others.
        e.Spokes = MapSpokeBytes(e.Spokes, e.Form == FormRoundedV ? FlipSpokeMaskLeftRight : FlipSpokeMaskUpDown);
        break;
    case KindLabel: {
        // The corners exchange so that Pos stays the first one.
        const float first = coord(e.Pos);
        // Each coordinate is the mirror of the other corner's, with Pos's read before it is
        // overwritten; with c = 0, x values 2 and 8 become -8 and -2, still in order.
        coord(e.Pos) = static_cast<float>(2 * c - coord(e.Size));
        coord(e.Size) = static_cast<float>(2 * c - first);
        break;
    }
    case KindZone:
    case KindTrack:
        for (TFloatPoint& p : e.Points)
            mirrorPoint(p);
        break;
    case KindCircle: {
        // The centre's offset is rounded, so the centre moves by a whole number of units.
        coord(e.Pos) = static_cast<float>(coord(e.Pos) + Rnd(2 * (c - coord(e.Pos))));
        // Across x = c an angle a becomes 180 - a, across y = c it becomes -a; e.g. 30000 becomes
        // 150000 or 330000.
        const std::int32_t base = horizontal ? 180000 : 360000;
        for (std::int32_t* a : {&e.StartAngle(), &e.StopAngle()}) {
            *a = base - *a;
            if (*a < 0)
                *a += 360000;
        }
        // Mirroring reverses the direction of travel, so start and stop swap; an arc from 0 to
        // 90000 mirrored across x = c gives 180000 and 90000, then runs from 90000 to 180000.
        std::swap(e.StartAngle(), e.StopAngle());
        break;
    }
    case KindText: {
        std::uint8_t& flag = horizontal ? e.MirrorH() : e.MirrorV();
        // Toggles the text's mirror flag, so mirroring twice restores it.
        flag = flag ? 0 : 1;
        mirrorPoint(e.Pos);
        for (TObjekt* s : e.Strokes)
            Mirror(*s, horizontal, pivot);
        std::int32_t& rotation = e.Rotation();
        // The rotation becomes 360 minus itself: 90 gives 270, and 0, where that would be 360,
        // stays 0.
        rotation = 360 - rotation > 359 ? -rotation : 360 - rotation;
        break;
    }
    case KindSmdPad:
        for (TFloatPoint& p : e.Points)
            mirrorPoint(p);
        // Only the first byte of the mask is kept and flipped, whichever way the mirror goes.
        e.Spokes = FlipSpokeMaskUpDown(static_cast<std::uint8_t>(e.Spokes & 0xFF));
        break;
    default:
        break;
    }
}

} // namespace

void TObjekt::MirrorH(TFloatPoint pivot)
{
    Mirror(*this, true, pivot);
}

void TObjekt::MirrorV(TFloatPoint pivot)
{
    Mirror(*this, false, pivot);
}

// ---------------------------------------------------------------------------
// Reference, centre and snap points

bool TObjekt::ReferencePoint(TPoint& point) const
{
    switch (Kind) {
    case KindPad:
    case KindLabel:
        point = RoundPoint(Pos);
        return true;
    case KindZone:
    case KindTrack:
        if (Points.empty())
            return false;
        // Zones and tracks use their first point and have none when empty.
        point = RoundPoint(Points[0]);
        return true;
    case KindCircle:
        // A circle's reference is the start end of its arc, on the handle radius.
        point = RoundPoint(ArcPoint(StartAngle() / 1000.0));
        return true;
    case KindText:
        if (Strokes.Empty() || Strokes.First()->Points.empty())
            return false;
        // A text uses the first point of its first stroke.
        point = RoundPoint(Strokes.First()->Points[0]);
        return true;
    case KindSmdPad: {
        TFloatPoint c;
        if (!Centre(c))
            return false;
        point = RoundPoint(c);
        return true;
    }
    default:
        return false;
    }
}

bool TObjekt::Centre(TFloatPoint& point) const
{
    switch (Kind) {
    case KindPad:
    case KindCircle:
        point = Pos;
        return true;
    case KindZone:
    case KindText: {
        // Zones and texts take the middle of their outline's bounds, which builds the outline
        // unless the hook is set.
        const TIntRect r = GetOutlineRect();
        // For a normalised rectangle this is the middle: Top 0 and Bottom 40 give 40 - 20 = 20.
        point = FloatPoint(r.Left + (double(r.Right) - r.Left) / 2,
                           r.Bottom - std::fabs(double(r.Bottom) - r.Top) / 2);
        return true;
    }
    case KindSmdPad:
        if (Points.size() < 4)
            return false;
        // The midpoint of the diagonal from corner 0 to corner 2 is the centre of the rotated
        // rectangle.
        point = InterpolatePoint(Points[0], Points[2], 0.5, 0.5);
        return true;
    default:
        return false;
    }
}

TIntRect TObjekt::GetOutlineRect() const
{
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (OutlineFixedBounds) {
        // The hook gives the bounds in place of the outline; false stands for an empty outline and
        // yields the empty rectangle.
        if (!OutlineFixedBounds(*this, x1, y1, x2, y2))
            return {};
    } else {
        const std::unique_ptr<TPolygon32> outline = GetOutline(1.0);
        if (outline->Empty())
            return {};
        const TFixedRect b = outline->BoundsFixed();
        x1 = b.Left;
        y1 = b.Top;
        x2 = b.Right;
        y2 = b.Bottom;
    }
    // Fixed-point millimetres back to length units, the quotient as a float.
    auto units = [](std::int32_t v) { return RoundHalfEven(static_cast<float>(v / 65536.0 * 10000)); };
    // 65536 is 1 mm and becomes 10000 units, so 32768 becomes 5000.
    TIntRect r{units(x1), units(y1), units(x2), units(y2)};
    NormalizeRect(r);
    return r;
}

TFloatPoint TObjekt::NearestSnapPoint(TFloatPoint p) const
{
    // Strict < keeps the first of equally near points; best is shared so several lists can be
    // searched in turn, as texts do.
    auto nearestOf = [&](const std::vector<TFloatPoint>& points, double& best, TFloatPoint& result) {
        for (const TFloatPoint& q : points) {
            const double d = PointDistance(p, q);
            if (d < best) {
                best = d;
                result = q;
            }
        }
    };
    // (-1, -1) is returned when there is no snap point.
    const TFloatPoint none = FloatPoint(-1, -1);
    switch (Kind) {
    case KindPad:
    case KindSmdPad: {
        TFloatPoint c = none;
        // Centre's result is not checked; when it fails, c keeps (-1, -1), as for an SMD pad with
        // fewer than four corners.
        Centre(c);
        return c;
    }
    case KindZone:
    case KindTrack: {
        double best = std::numeric_limits<double>::infinity();
        TFloatPoint result = none;
        nearestOf(Points, best, result);
        return result;
    }
    case KindCircle: {
        const double start = StartAngle() / 1000.0, stop = StopAngle() / 1000.0;
        double span = stop - start;
        // A span of 0 means start and stop coincide, which counts as a full turn of 360.
        if (span <= 0)
            span += 360;
        // An arc end snaps only within a sixth of the span: with start 0 and stop 90 the limit is
        // 15, so a point at 10 degrees snaps to the start and one at 45 to the centre.
        const double limit = span / 6;
        const double a = CircleAngleOfPoint(*this, p);
        const double ds = AngularDistance(a, start), de = AngularDistance(a, stop);
        TFloatPoint result = Pos;
        if (ds < limit)
            result = ArcPoint(start);
        // When both ends are near, the nearer wins; on a tie the start stays.
        if (de < limit && de < ds)
            result = ArcPoint(stop);
        return result;
    }
    case KindText: {
        double best = std::numeric_limits<double>::infinity();
        TFloatPoint result = none;
        for (const TObjekt* s : Strokes)
            nearestOf(s->Points, best, result);
        return result;
    }
    default:
        return none;
    }
}

double CircleAngleOfPoint(const TObjekt& circle, TFloatPoint p)
{
    if (circle.Kind != KindCircle)
        return 0;
    // dx and dy run from p to the centre; atan gives the angle only up to half a turn, and the
    // steps below choose the half from the signs.
    const double dx = double(circle.Pos.X) - p.X, dy = double(circle.Pos.Y) - p.Y;
    if (dx == 0)
        return dy > 0 ? 270 : 90;
    double a = Rnd(std::atan(dy / dx) * 180 / Pi);
    // E.g. p below and right by equal amounts: dx = -1, dy = 1, atan gives -45, then 135, then
    // 315.
    if (a < 0)
        a += 180;
    if (dy > 0)
        a += 180;
    // After rounding, a point on or just off the horizontal can land on the wrong side: just above
    // and left gives 0 with dx > 0 and becomes 180, just below and right gives 180 with dx < 0 and
    // becomes 0.
    if (a == 0 && dx > 0)
        a = 180;
    if (a == 180 && dx < 0)
        a = 0;
    return a;
}

// ---------------------------------------------------------------------------
// Growing

void TObjekt::Grow(std::int32_t a)
{
    // A zero amount changes nothing; returning early also keeps a pad's points from being rebuilt.
    if (a == 0)
        return;
    switch (Kind) {
    case KindPad:
        // A pad keeps its form (-1) and gets its key points rebuilt with half the amount as
        // growth.
        RebuildPadPoints(-1, RoundHalfEven(a / 2.0));
        break;
    case KindZone:
    case KindTrack:
        Width += a;
        break;
    case KindCircle:
        // The outer radius grows and the inner shrinks by half the amount each, so the ring widens
        // by the whole amount; 100 and 60 grown by 10 give 105 and 55.
        Size = FloatPoint(Size.X + a / 2.0, Size.Y - a / 2.0);
        break;
    case KindText:
        for (TObjekt* s : Strokes)
            s->Width += a;
        break;
    case KindSmdPad:
        SetSmdSize(double(Size.X) + a, double(Size.Y) + a);
        break;
    default:
        break;
    }
}

void TObjekt::Shrink(std::int32_t a)
{
    if (a == 0)
        return;
    switch (Kind) {
    case KindPad:
        // A pad is rebuilt with no growth, whatever the amount.
        RebuildPadPoints(-1, 0);
        break;
    case KindZone:
    case KindTrack:
        Width -= a;
        break;
    case KindCircle:
        // With the same amount this undoes Grow: 105 and 55 shrunk by 10 give 100 and 60.
        Size = FloatPoint(Size.X - a / 2.0, Size.Y + a / 2.0);
        break;
    case KindText:
        for (TObjekt* s : Strokes)
            s->Width -= a;
        break;
    case KindSmdPad:
        SetSmdSize(double(Size.X) - a, double(Size.Y) - a);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Pads and SMD pads

double TObjekt::PadAngle() const
{
    if (Kind != KindPad)
        return 0;
    const bool octagon = Form == FormOctagon || Form == FormOctagonH || Form == FormOctagonV;
    // Octagons measure the angle along the edge from point 1 to point 2, other forms from point 0
    // to point 1.
    const std::size_t from = octagon ? 1 : 0;
    if (Points.size() < from + 2)  // unknown forms have no key points
        return 0;
    double angle = VectorAngle(Points[from], Points[from + 1]) * 180 / Pi;
    if (Form == FormRoundedV)  // its points run from top to bottom
        angle -= 90;
    // Rounding to hundredths and one wrap either way give [0, 360); e.g. -90.004 becomes -90, then
    // 270.
    angle = Rnd(angle * 100) / 100;
    if (angle < 0)
        angle += 360;
    if (angle >= 360)
        angle -= 360;
    return angle;
}

double TObjekt::SmdAngle() const
{
    if (Kind != KindSmdPad || Points.size() < 2)
        return 0;
    // Unlike PadAngle, the angle is neither rounded nor wrapped.
    return VectorAngle(Points[0], Points[1]) * 180 / Pi;
}

std::uint8_t PadFormForAngle(std::uint8_t form, double angle)
{
    const double a = Rnd(angle);
    // E.g. 44.6 rounds to 45 and counts as across; 135.4 rounds to 135 and also does.
    const bool across = (a >= 45 && a <= 135) || (a >= 225 && a <= 315);
    if (!across)
        return form;
    // +3 moves a form from FormRoundedH to FormRectH into the vertical range starting at
    // FormRoundedV, and -3 moves back.
    if (form >= FormRoundedH && form <= FormRectH)
        return static_cast<std::uint8_t>(form + 3);
    if (form >= FormRoundedV && form <= FormRectV)
        return static_cast<std::uint8_t>(form - 3);
    return form;
}

std::uint8_t TObjekt::FormForAngle(double angle) const
{
    return PadFormForAngle(Form, angle);
}

void TObjekt::RebuildPadPoints(int form, std::int32_t growth)
{
    // The angle must be read from the current form and points before either changes, since the new
    // points are turned by it.
    const double angle = PadAngle();
    if (form >= 0) {
        // The requested form is set first and then switched to its horizontal or vertical variant
        // for the angle; a negative form keeps the current one.
        Form = static_cast<std::uint8_t>(form);
        Form = FormForAngle(angle);
    }
    Points.clear();
    std::array<TFloatPoint, 8> key{};
    // PadShapePoints fills up to eight key points of the unturned pad and returns how many; they
    // are then turned about Pos by the pad's angle.
    const int n = PadShapePoints(Pos, growth, Form, Size.X, key);
    for (int i = 0; i < n; ++i)
        Points.push_back(RotatePoint(key[static_cast<std::size_t>(i)], Pos, -angle));
}

void TObjekt::SetSmdSize(double sizeX, double sizeY)
{
    // Without four corners nothing changes, not even Size.
    if (Points.size() < 4)
        return;
    // A negative size keeps that side's current length, measured between corners 0 and 1 or 1 and
    // 2.
    if (sizeX < 0)
        sizeX = PointDistance(Points[0], Points[1]);
    if (sizeY < 0)
        sizeY = PointDistance(Points[1], Points[2]);
    const std::array<TFloatPoint, 4> corners = ResizeRotatedRect(Corners(Points), sizeX, sizeY);
    Points.assign(corners.begin(), corners.end());
    Size = FloatPoint(sizeX, sizeY);
}

// ---------------------------------------------------------------------------
// Label text

void TObjekt::TextOutArial(GdiCanvas& canvas, int x, int y, const std::string& text, double angle)
{
    // The font is copied and restored after drawing, so the caller's canvas font is unchanged.
    const CanvasFont saved = canvas.font;
    canvas.font.name = LabelFontFamily;
    canvas.font.bold = true;
    canvas.textOut(x, y, text, angle);
    canvas.font = saved;
}

// ---------------------------------------------------------------------------
// Buckets of rectangles.

TRectGrid::TRectGrid(const std::vector<TIntRect>& rects, const std::vector<char>& present) : rects_(rects)
{
    const std::size_t n = rects.size();
    // stamps_ holds, for each rectangle, the number of the last query that tested it; all start at
    // 0 and the first query uses 1.
    stamps_.assign(n, 0);
    // Bounds and the sum of each rectangle's longer side are gathered over present rectangles
    // only, in 64 bits so the sums cannot overflow.
    std::int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, sizes = 0, count = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (!present[k])
            continue;
        const TIntRect& r = rects[k];
        // The first present rectangle seeds the bounds.
        if (count == 0) {
            x1 = r.Left, y1 = r.Top, x2 = r.Right, y2 = r.Bottom;
        }
        x1 = std::min<std::int64_t>(x1, r.Left);
        y1 = std::min<std::int64_t>(y1, r.Top);
        x2 = std::max<std::int64_t>(x2, r.Right);
        y2 = std::max<std::int64_t>(y2, r.Bottom);
        sizes += std::max<std::int64_t>(std::int64_t(r.Right) - r.Left, std::int64_t(r.Bottom) - r.Top);
        ++count;
    }
    // With no present rectangle cells_ stays empty and every query returns nothing.
    if (count == 0)
        return;
    left_ = x1;
    top_ = y1;
    // About two rectangles across a cell, and not many more cells than
    // rectangles.
    cell_ = std::max<std::int64_t>(2 * sizes / count, 1);
    // E.g. three rectangles of side 100 within 0..10000 give cell 200 and 51 by 51 cells, over the
    // 28 allowed; doubling up to 3200 gives 4 by 4 = 16.
    while (((x2 - x1) / cell_ + 1) * ((y2 - y1) / cell_ + 1) > 4 * count + 16)
        cell_ *= 2;
    columns_ = (x2 - x1) / cell_ + 1;
    rows_ = (y2 - y1) / cell_ + 1;
    cells_.resize(static_cast<std::size_t>(columns_ * rows_));
    for (std::size_t k = 0; k < n; ++k) {
        if (!present[k])
            continue;
        const Span s = span(rects[k]);
        // A rectangle spanning more than 16 cells goes to big_, tried by every query, instead of
        // into each cell.
        if ((s.c2 - s.c1 + 1) * (s.r2 - s.r1 + 1) > 16) {
            big_.push_back(int(k));
            continue;
        }
        for (std::int64_t r = s.r1; r <= s.r2; ++r)
            for (std::int64_t c = s.c1; c <= s.c2; ++c)
                cells_[static_cast<std::size_t>(r * columns_ + c)].push_back(int(k));
    }
}

void TRectGrid::Query(const TIntRect& r, int after, std::vector<int>& out)
{
    out.clear();
    if (cells_.empty())
        return;
    // A fresh stamp per query marks rectangles already tested, so one met in several cells is
    // tested and reported once without clearing stamps_.
    ++stamp_;
    auto take = [&](int k) {
        // Indices up to `after` are dropped; querying each k with after = k finds each overlapping
        // pair once.
        if (k <= after || stamps_[static_cast<std::size_t>(k)] == stamp_)
            return;
        stamps_[static_cast<std::size_t>(k)] = stamp_;
        // Sharing a cell does not mean overlapping, so each candidate is tested exactly.
        if (RectsShareArea(r, rects_[static_cast<std::size_t>(k)]))
            out.push_back(k);
    };
    for (int k : big_)
        take(k);
    const Span s = span(r);
    for (std::int64_t row = s.r1; row <= s.r2; ++row)
        for (std::int64_t c = s.c1; c <= s.c2; ++c)
            for (int k : cells_[static_cast<std::size_t>(row * columns_ + c)])
                take(k);
    // Big rectangles come first and cells follow in grid order, so sorting gives the ascending
    // order.
    std::sort(out.begin(), out.end());
}

TRectGrid::Span TRectGrid::span(const TIntRect& r) const
{
    // Coordinates outside the grid are clamped to the border cells, so a query rectangle reaching
    // beyond the bounds still visits the cells at its edge.
    auto clamp = [](std::int64_t v, std::int64_t hi) { return std::clamp<std::int64_t>(v, 0, hi - 1); };
    return {clamp((r.Left - left_) / cell_, columns_), clamp((r.Top - top_) / cell_, rows_),
            clamp((r.Right - left_) / cell_, columns_), clamp((r.Bottom - top_) / cell_, rows_)};
}
