/*
 * Document-level geometry: rectangles around the element list or the selection, the shift of every
 * element to the manufacturing origin and back, thinning of track and zone points, the mapping
 * that fits the macro into its preview box, and a component's reference point. The rectangle
 * functions build on each element's outline rectangle, and the reference point reuses them on
 * turned copies plus the name label's placement values. Each BeginCamShift must be paired with an
 * EndCamShift, or a CamShiftScope can be used, which restores a geometry snapshot when it ends.
 */
#include "model/document.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "model/components.h"
#include "model/designhooks.h"
#include "model/geometry.h"
#include "model/outline.h"
#include "model/undo.h"

// A square of side 20000 centred on the reference point; for example, reference x 5000.4 gives
// Left = RoundHalfEven(-4999.6) = -5000 and Right = 15000.
TIntRect ComponentMarkRect(std::int16_t componentId)
{
    const TFloatPoint p = ComponentReferencePoint(componentId);
    return TIntRect{RoundHalfEven(p.X - 10000.0), RoundHalfEven(p.Y - 10000.0), RoundHalfEven(p.X + 10000.0),
                 RoundHalfEven(p.Y + 10000.0)};
}

// ---------------------------------------------------------------------------
// Rectangles.

void NormalizeRect(TIntRect& r) { TObjekt::NormalizeRect(r); }

namespace {

// Zero or negative width or height counts as empty.
bool isEmpty(const TIntRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

// An empty rectangle adds nothing to a union.
void uniteRect(TIntRect& acc, const TIntRect& r)
{
    if (!isEmpty(r))
        acc = isEmpty(acc) ? r : UniteRects(acc, r);
}

// Union of the outline rectangles of the elements that pass the filter: the
// first non-empty one starts the result.
template <class Seq, class Filter>
TIntRect unionOfOutlines(const Seq& seq, Filter take)
{
    TIntRect acc;
    for (TObjekt* e : seq) {
        if (!take(e))
            continue;
        const TIntRect r = e->GetOutlineRect();
        // While the result is still empty, the next rectangle replaces it, so empty outlines never
        // widen a union.
        if (isEmpty(acc))
            acc = r;
        else
            uniteRect(acc, r);
    }
    // When no passing element had a non-empty outline, the result is a default rectangle.
    return isEmpty(acc) ? TIntRect{} : acc;
}

template <class Seq>
TIntRect listRect(const Seq& seq)
{
    // Honours the global SelectedOnly: when it is nonzero, only selected elements count.
    const bool selectedOnly = SelectedOnly != 0;
    return unionOfOutlines(seq, [&](const TObjekt* e) { return !selectedOnly || e->Selected; });
}

}  // namespace

TIntRect SelectionRect()
{
    // Takes the selected elements whatever SelectedOnly says.
    return unionOfOutlines(*ObjectList, [](const TObjekt* e) { return e->Selected != 0; });
}

TIntRect AllObjectsRect()
{
    if (ObjectList->Empty())
        return TIntRect{};
    // Starts from the first element's rectangle even if it is empty; uniteRect then lets the next
    // non-empty one replace it.
    TIntRect acc = (*ObjectList)[0]->GetOutlineRect();
    for (int i = 1; i < ObjectList->Count(); ++i)
        uniteRect(acc, (*ObjectList)[i]->GetOutlineRect());
    return acc;
}

TIntRect ListRect(const TObjectList& list) { return listRect(list); }
TIntRect ListRect(const std::vector<TObjekt*>& list) { return listRect(list); }

bool ListRectTouches(const std::vector<TObjekt*>& list, TIntRect r)
{
    NormalizeRect(r);
    const bool selectedOnly = SelectedOnly != 0;
    // The union of the outline rectangles that are not empty, u, has
    // u.Left <= inner.Left and outer.Left <= u.Left, and so on, over the
    // elements whose bounds are known.
    constexpr double inf = std::numeric_limits<double>::infinity();
    TOutlineRectBounds::TSides inner{inf, inf, -inf, -inf}, outer{inf, inf, -inf, -inf};
    bool known = false, unknown = false;
    for (const TObjekt* e : list) {
        if (selectedOnly && !e->Selected)
            continue;
        // Elements whose state is neither Known nor Unknown are left out, as their empty outlines
        // are in ListRect.
        const TOutlineRectBounds b = OutlineRectBounds(*e);
        if (b.State == TOutlineRectBounds::Unknown)
            unknown = true;
        if (b.State != TOutlineRectBounds::Known)
            continue;
        known = true;
        inner = {std::min(inner.Left, b.Inner.Left), std::min(inner.Top, b.Inner.Top),
                 std::max(inner.Right, b.Inner.Right), std::max(inner.Bottom, b.Inner.Bottom)};
        outer = {std::min(outer.Left, b.Outer.Left), std::min(outer.Top, b.Outer.Top),
                 std::max(outer.Right, b.Outer.Right), std::max(outer.Bottom, b.Outer.Bottom)};
        // The inner box lies inside the union, so touching it already proves the union touches r.
        if (inner.Left <= r.Right && inner.Right >= r.Left && inner.Top <= r.Bottom && inner.Bottom >= r.Top)
            return true;
    }
    // Only empty outlines: the empty rectangle (0, 0, 0, 0).
    if (!known && !unknown)
        return RectsTouch(TIntRect{}, r);
    // The outer box contains the union, so missing it proves a miss, but only when every counted
    // element's bounds are known.
    if (known && !unknown &&
        (outer.Left > r.Right || outer.Right < r.Left || outer.Top > r.Bottom || outer.Bottom < r.Top))
        return false;
    // Otherwise the exact union decides.
    return RectsTouch(ListRect(list), r);
}

TFloatPoint SelectionCentre()
{
    const TIntRect r = SelectionRect();
    // Computed in double so Right - Left cannot overflow; for example, Left 0, Right 3, Top 2,
    // Bottom 6 gives (1.5, 4).
    return TFloatPoint{static_cast<float>(r.Left + (static_cast<double>(r.Right) - r.Left) / 2.0),
                       static_cast<float>(r.Bottom - (static_cast<double>(r.Bottom) - r.Top) / 2.0)};
}

// ---------------------------------------------------------------------------
// Manufacturing origin.

namespace {
void shiftAll(TObjectList& list, double dx, double dy)
{
    for (TObjekt* e : list)
        e->Move(dx, dy);
}
double camShiftX() { return -static_cast<double>(Origin.X); }
// Moves (Origin.X, Origin.Y + BoardHeight) to (0, 0); for example, Origin (1000, 2000) with
// BoardHeight 50000 shifts by (-1000, -52000).
double camShiftY() { return -(static_cast<double>(Origin.Y) + BoardHeight); }
}  // namespace

// EndCamShift moves back by the opposite amount, so CamOrigin, Origin and BoardHeight must not
// change in between, or the elements will not return to where they were.
void BeginCamShift()
{
    if (CamOrigin)
        shiftAll(*ObjectList, camShiftX(), camShiftY());
}

void EndCamShift()
{
    if (CamOrigin)
        shiftAll(*ObjectList, -camShiftX(), -camShiftY());
}

CamShiftScope::CamShiftScope()
{
    if (!CamOrigin)
        return;
    // The snapshot lets the destructor put positions back as saved instead of moving them in
    // reverse.
    saved_ = TGeometrySnapshot(*ObjectList);
    shiftAll(*ObjectList, camShiftX(), camShiftY());
}

CamShiftScope::~CamShiftScope() { saved_.Restore(); }

// ---------------------------------------------------------------------------
// Track points.

bool IsNearPadCentre(TFloatPoint p, const TObjekt* track)
{
    for (const TObjekt* e : *ObjectList) {
        TFloatPoint centre;
        // Counts through-hole and SMD pads on the track's layer that have a centre within 5000
        // units of p.
        if ((e->Kind == KindPad || e->Kind == KindSmdPad) && LiesOnLayer(e, track->Layer) && e->Centre(centre) &&
            FloatPointsNear(centre, p, 5000.0))
            return true;
    }
    return false;
}

bool IsRedundantPoint(TFloatPoint a, TFloatPoint m, TFloatPoint b, const TObjekt* track)
{
    // m may go only when a-m and m-b have the same direction after rounding the angle to 1/10000,
    // b lies farther from a than m (no turn back), and m is not near a pad centre.
    if (RoundHalfEven(VectorAngle(a, m) * 10000.0) != RoundHalfEven(VectorAngle(m, b) * 10000.0))
        return false;
    if (!(PointDistance(a, b) > PointDistance(a, m)))
        return false;
    return !IsNearPadCentre(m, track);
}

void OptimizeTrackPoints(TObjekt* track)
{
    if (!track || (track->Kind != KindTrack && track->Kind != KindZone))
        return;
    std::vector<TFloatPoint>& pts = track->Points;
    auto count = [&] { return static_cast<int>(pts.size()); };
    auto eraseAt = [&](int i) { pts.erase(pts.begin() + i); };

    // Tolerance scales with width; for example, width 2500 gives 5 units.
    const double tolerance = track->Width / 500.0;
    // Drops the first point of each near-equal pair without advancing the index, so a run of
    // near-equal points collapses to its last point.
    for (int i = 0; i < count() - 1;) {
        if (FloatPointsNear(pts[static_cast<std::size_t>(i)], pts[static_cast<std::size_t>(i) + 1], tolerance))
            eraseAt(i);
        else
            ++i;
    }
    if (!OptimizeTracks)
        return;

    const bool zone = track->Kind == KindZone;
    // A zone keeps at least three points, so thinning stops once fewer than four remain.
    for (int i = 1; i < count() - 1;) {
        if (zone && count() < 4)
            break;
        const auto k = static_cast<std::size_t>(i);
        if (IsRedundantPoint(pts[k - 1], pts[k], pts[k + 1], track))
            eraseAt(i);
        else
            ++i;
    }
    if (!zone)
        return;
    // A zone is closed, so the points at the join are also checked against their neighbours across
    // it.
    if (count() > 3 && IsRedundantPoint(pts.back(), pts[0], pts[1], track))
        eraseAt(0);
    if (count() >= 4 && IsRedundantPoint(pts[pts.size() - 2], pts.back(), pts[0], track))
        eraseAt(count() - 1);
}

// ---------------------------------------------------------------------------
// Macro preview.

PreviewMapping ComputePreviewMapping(const TIntRect& r, const PreviewBoxGeometry& box)
{
    const double w = static_cast<double>(r.Left) - r.Right;
    const double h = static_cast<double>(r.Top) - r.Bottom;
    // The box keeps a 10-unit margin on each side; fabs makes the sign of w and h irrelevant. For
    // example, a width of 100000 in a 220-wide box gives s = 0.002.
    double s = std::min(std::fabs((box.Width - 20) / w), std::fabs((box.Height - 20) / h));
    // A rectangle without width and height has no scale of its own.
    if (!std::isfinite(s))
        s = 0.001;
    if (s < 0.0001)
        s = 0.0001;
    const std::int32_t dx = std::abs(RoundHalfEven(w * s));
    const std::int32_t dy = std::abs(RoundHalfEven(h * s));
    // hx and hy centre the scaled rectangle; for example, a box width of 220 and dx of 200 give hx
    // = 10.
    const std::int32_t hx = (box.Width - dx) / 2;
    const std::int32_t hy = (box.Height - dy) / 2;

    PreviewMapping m;
    m.Scale = s;
    m.DrawOffset = TPoint{RoundHalfEven(s * r.Left) - hx - box.Left, -RoundHalfEven(s * r.Bottom) - box.Top - hy};
    m.WindowOrigin = TPoint{r.Left, r.Bottom};
    m.ViewportOrigin = TPoint{hx + box.Left, hy + box.Top};
    // The viewport extent in pixels for 100000 length units.
    m.ViewportExtent = RoundHalfEven(s * 100000.0);
    return m;
}

double MapListToPreview()
{
    const std::uint8_t savedSelectedOnly = SelectedOnly;
    // Selecting every macro element except hidden name and value labels makes ListRect leave those
    // labels out; afterwards every macro element is deselected, including any that were selected
    // before.
    SelectedOnly = 1;
    for (TObjekt* e : MacroObjects) {
        const bool label = e->IsNameLabel() || e->IsValueLabel();
        if (!label || e->Shown)
            e->Selected = 1;
    }
    const TIntRect r = ListRect(MacroObjects);
    SelectedOnly = savedSelectedOnly;
    for (TObjekt* e : MacroObjects)
        e->Selected = 0;

    const PreviewBoxGeometry box = ViewHooks.MacroBoxGeometry ? ViewHooks.MacroBoxGeometry() : PreviewBoxGeometry{};
    const PreviewMapping m = ComputePreviewMapping(r, box);
    DrawOffset = m.DrawOffset;
    CallHook(ViewHooks.ApplyMacroMapping, m);
    return m.Scale;
}

// ---------------------------------------------------------------------------
// Component reference point.

namespace {

bool matchesPlaceCentre(const TObjekt* e, std::uint8_t placeCentre)
{
    // 0 means copper layers, 1 the two S layers, and 2 the layers from C1 to I2 in enum order; any
    // other value matches nothing, so refs falls back to all candidates.
    switch (placeCentre) {
    case 0: return IsCopperLayer(e->Layer);
    case 1: return e->Layer == LayerS1 || e->Layer == LayerS2;
    case 2: return e->Layer >= LayerC1 && e->Layer <= LayerI2;
    default: return false;
    }
}

}  // namespace

TFloatPoint ComponentReferencePoint(std::int16_t id)
{
    std::vector<TObjekt*> candidates;
    const TObjekt* label = nullptr;
    // Id 0 takes the macro elements and the macro's name label.
    if (id != 0) {
        label = ComponentNameLabel(id);
        // A component without a name label gives (0, 0).
        if (!label)
            return TFloatPoint{};
        candidates = ComponentObjects(id);
    } else {
        label = MacroNameLabel();
        for (TObjekt* e : MacroObjects)
            candidates.push_back(e);
    }
    if (candidates.empty())
        return TFloatPoint{};

    std::vector<TObjekt*> refs;
    if (label)
        for (TObjekt* e : candidates)
            if (e->Kind != KindText && matchesPlaceCentre(e, label->PlaceCentre()))
                refs.push_back(e);
    if (refs.empty())
        refs = candidates;

    // Only the rotation modulo 90 needs correcting, because quarter turns keep rectangles
    // axis-aligned; for example, 135 gives 45.
    const int m = label ? RoundHalfEven(label->PlaceRotation()) % 90 : 0;

    ScopedValue<double> keepAngle(RotationAngle);
    // Thermals are suppressed and all elements are counted while the rectangle is measured.
    ScopedValue<std::uint8_t> suppressThermals(SuppressThermals, 1);
    ScopedValue<std::uint8_t> allElements(SelectedOnly, 0);

    TIntRect r;
    if (m != 0) {
        // Turned copies, so that the elements themselves never drift.
        TObjectList turned;
        RotationAngle = -m;
        for (TObjekt* e : refs) {
            // The Copied flag of the original is saved and put back around CopyObject.
            const std::uint8_t copied = e->Copied;
            TObjekt* copy = turned.Add();
            CopyObject(*e, *copy);
            e->Copied = copied;
            copy->Rotate(TFloatPoint{0.0f, 0.0f});
        }
        r = ListRect(turned);
    } else {
        r = ListRect(refs);
    }
    TFloatPoint c{static_cast<float>(r.Left + (static_cast<double>(r.Right) - r.Left) / 2.0),
                  static_cast<float>(r.Bottom - std::abs(static_cast<double>(r.Bottom) - r.Top) / 2.0)};
    // The centre is mapped through RotatePoint about the same origin that the copies were turned
    // about.
    if (m != 0)
        c = RotatePoint(c, TFloatPoint{0.0f, 0.0f}, -m);
    // The label's offset is added to x and subtracted from y.
    if (label) {
        c.X += label->PlaceOffset().X;
        c.Y -= label->PlaceOffset().Y;
    }
    return c;
}

