/*
 * Checks a board's element list against the switchable design rules and stores each violation as a
 * finding with a marker rectangle, a layer and a text in the interface language. TDrcRun::Run
 * calls the eight checks in a fixed order. Each check walks the list once as its outer loop and
 * calls poll per element for progress and cancellation. It skips elements whose cached plain
 * rectangle misses the region, and checks that compare pairs find neighbours through a TRectGrid
 * of pre-filter rectangles before the exact geometric test. Once a run is cancelled, aborted_
 * stays set and every later check returns at its start. Temporary changes to elements and to
 * global switches are held by scope guards (ClearanceOff, GrownFor, ScratchGuard, ScopedValue), so
 * they are undone when a check leaves, also on an early return.
 */
#include "design/drc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "design/drc_shape.h"
#include "model/common.h"
#include "model/components.h"
#include "model/connectedcopper.h"
#include "model/document.h"
#include "model/element.h"
#include "model/outline.h"

namespace {

// The four copper layers the clearance check scans for an automatic ground plane, both to widen
// its pre-filter for thermal spokes and to test each element's own clearance against the plane.
constexpr std::array<std::uint8_t, 4> kCopperLayers = {LayerC1, LayerC2, LayerI1, LayerI2};

// Pads and SMD pads are the elements that can get thermal spokes, that give way to the other
// element's layer in a mixed clearance pair, and that the solder-mask check expects to have an
// opening.
bool isPadOrSmd(const TObjekt& e) { return e.Kind == KindPad || e.Kind == KindSmdPad; }

// Width of a line-like element: a track's width, a ring's width, a stroke
// text's first stroke; -1 when it has none.
std::int32_t lineWidth(const TObjekt& e)
{
    switch (e.Kind) {
    case KindTrack: return RoundHalfEven(e.Width);
    // Outer minus inner size, rounded half to even: Size.X 5000.5 and Size.Y 3000 give 2000.5,
    // which rounds to 2000.
    case KindCircle: return RoundHalfEven(static_cast<double>(e.Size.X) - e.Size.Y);
    // Only the first stroke is measured; a text without strokes gives -1, which checkLineWidths
    // skips.
    case KindText: return e.Strokes.Empty() ? -1 : e.Strokes[0]->Width;
    default: return -1;
    }
}

// An axis-aligned square of half-side r around the pad centre, each side rounded half to even.
// Callers pass Size.Y for the drill (doubled elsewhere as its diameter) or Size.X for the outer
// pad. NormalizeRect keeps the corners ordered even for a negative r.
TIntRect drillSquare(const TObjekt& pad, double r)
{
    const double x = pad.Pos.X, y = pad.Pos.Y;
    TIntRect s{RoundHalfEven(x - r), RoundHalfEven(y - r), RoundHalfEven(x + r), RoundHalfEven(y + r)};
    NormalizeRect(s);
    return s;
}

// Keeps an element's clearance at 0 for the lifetime of the scope.
struct ClearanceOff {
    // The clearance is saved before it is zeroed, and the destructor writes it back on every way
    // out of the scope, so GetExtent measures the bare element.
    explicit ClearanceOff(TObjekt& e) : e_(e), saved_(e.Clearance) { e.Clearance = 0; }
    ~ClearanceOff() { e_.Clearance = saved_; }
    TObjekt& e_;
    std::int32_t saved_;
};

// Grows an element for the lifetime of the scope. Shrinking back in floats
// does not always return the same corners, so the geometry is put back as
// it was.
struct GrownFor {
    // Points, Size and Width are copied before Grow changes them.
    GrownFor(TObjekt& e, std::int32_t a) : e_(e), a_(a), points_(e.Points), size_(e.Size), width_(e.Width)
    {
        e.Grow(a);
    }
    ~GrownFor()
    {
        // Shrink runs first and the saved copies are written after it, so points, size and width
        // end exactly as before Grow rather than with the float drift of a grow and shrink.
        e_.Shrink(a_);
        e_.Points = std::move(points_);
        e_.Size = size_;
        e_.Width = width_;
    }
    TObjekt& e_;
    std::int32_t a_;
    std::vector<TFloatPoint> points_;
    TFloatPoint size_;
    std::int32_t width_;
};

// The scratch fields of the clearance check are empty outside it.
void clearScratch(TObjectList& list)
{
    // Clears the selection, the cached outline and the DRC data of every element, so neither the
    // net tracing nor the outline cache sees leftovers of an earlier pass.
    for (TObjekt* e : list) {
        e->Selected = 0;
        e->Outline.reset();
        e->ClearDrcData();
    }
}

struct ScratchGuard {
    // Clears on entry and again on destruction, so the clearance check starts from empty scratch
    // fields and leaves the selection cleared, as the header promises.
    explicit ScratchGuard(TObjectList& list) : list_(list) { clearScratch(list_); }
    ~ScratchGuard() { clearScratch(list_); }
    TObjectList& list_;
};

// Each side moves out by half the shortfall (rounded towards zero) where
// the width or the height is below the minimum.
void WidenTo(TIntRect& r, std::int32_t minimum)
{
    const std::int32_t w = r.Right - r.Left;
    // With integer halving an odd shortfall leaves the result one unit short: width 3001 against
    // 5000 moves each side by 999, giving 4999; width 3000 moves each by 1000, giving 5000.
    if (w < minimum) {
        r.Left -= (minimum - w) / 2;
        r.Right += (minimum - w) / 2;
    }
    const std::int32_t h = r.Bottom - r.Top;
    if (h < minimum) {
        r.Top -= (minimum - h) / 2;
        r.Bottom += (minimum - h) / 2;
    }
}

// Moves each side out by `by`; a negative value shrinks the rectangle.
TIntRect Widened(TIntRect r, std::int32_t by)
{
    r.Left -= by;
    r.Top -= by;
    r.Right += by;
    r.Bottom += by;
    return r;
}

// The bounds of an outline (fixed-point millimetres) widened beyond the
// rounding of their comparison in floats, so that outlines that touch have
// lookup rectangles that overlap.
TIntRect outlineLookupRect(const TPolygon32& outline)
{
    constexpr std::int64_t margin = 1024;
    const TFixedRect b = outline.BoundsFixed();
    // The margin is added in 64 bits and clamped back into int32, so outlines near the coordinate
    // limits do not overflow.
    auto clamped = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return {clamped(std::int64_t(b.Left) - margin), clamped(std::int64_t(b.Top) - margin),
            clamped(std::int64_t(b.Right) + margin), clamped(std::int64_t(b.Bottom) + margin)};
}

// The longer side of a normalised rectangle.
std::int64_t rectSize(const TIntRect& r)
{
    return std::max(std::int64_t(r.Right) - r.Left, std::int64_t(r.Bottom) - r.Top);
}

// Centres of the clearance findings made so far, looked up by their
// neighbourhood.
class ReportedCentres {
public:
    // Stores c unless a stored centre lies within the distance on both
    // axes; tells whether it was new.
    bool Add(TPoint c)
    {
        // Cells are DrcSameFindingDistance + 1 units wide, so any stored centre within that
        // distance of c on both axes lies in c's cell or one of the eight around it. For example,
        // c.X 2001 lies in cell 1 and p.X 1 in cell 0, 2000 apart, and the 3×3 search still finds
        // p.
        const std::int64_t cx = cell(c.X), cy = cell(c.Y);
        for (std::int64_t y = cy - 1; y <= cy + 1; ++y)
            for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
                const auto it = cells_.find(key(x, y));
                if (it == cells_.end())
                    continue;
                for (TPoint p : it->second)
                    if (PointsNear(p, c, DrcSameFindingDistance))
                        return false;
            }
        // Only the new centre's own cell receives it; the neighbourhood search on the next Add
        // makes up for that.
        cells_[key(cx, cy)].push_back(c);
        return true;
    }

private:
    static std::int64_t cell(std::int32_t v)
    {
        const std::int64_t size = DrcSameFindingDistance + 1;
        // Floor division, so negative coordinates get their own cells: -1 and -2001 fall in cell
        // -1 and -2002 in cell -2. Plain truncation would put -1 and 1 together in cell 0.
        return v >= 0 ? v / size : -((-std::int64_t(v) + size - 1) / size);
    }
    static std::uint64_t key(std::int64_t x, std::int64_t y)
    {
        // x fills the high 32 bits and y, masked to its low 32 bits, the low ones, so each pair of
        // cell numbers in the int32 range gets its own key.
        return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint64_t>(y & 0xFFFFFFFF);
    }
    std::unordered_map<std::uint64_t, std::vector<TPoint>> cells_;
};

}  // namespace

std::string DrcFindingText(TDrcErrorKind kind, TDrcVariant variant)
{
    // Only DrcClearance and DrcSolderMask have an alternate wording; the other kinds ignore the
    // variant.
    const bool alt = variant == TDrcVariant::Alternate;
    struct Texts {
        const char* en;
        const char* fr;
        const char* de;  // null: the English wording
    };
    // A kind outside the switch keeps these empty texts and yields an empty string in every
    // language.
    Texts t{"", "", nullptr};
    switch (kind) {
    case DrcClearance:
        t = alt ? Texts{"Distance to ground plane", "Distance depuis plan de masse", "Abstand zur AutoMasse"}
                : Texts{"Distance", "Distance", nullptr};
        break;
    case DrcDrillsClose: t = {"Drillings too close", "Perçages trop près", nullptr}; break;
    case DrcDrillSmall: t = {"Drilling too small", "Perçages trop petits", nullptr}; break;
    case DrcDrillBig: t = {"Drilling too big", "Perçages trop gros", nullptr}; break;
    case DrcTrackThin: t = {"Track too thin", "Piste trop fine", nullptr}; break;
    case DrcRingThin: t = {"Annular ring too thin", "Anneaux trop petits", nullptr}; break;
    case DrcSilkOnPad: t = {"Silkscreen on pad", "Sérigraphie sur pastille", nullptr}; break;
    case DrcDrillOnSmd: t = {"Drilling on SMD pad", "Perçage sur pastille-CMS", nullptr}; break;
    case DrcSolderMask:
        t = alt ? Texts{"Non-pad with soldermask", "Absence de vernis épargne", "Element mit Lötstopp"}
                : Texts{"Pad without soldermask", "Recouverte de vernis épargne", nullptr};
        break;
    case DrcSilkThin: t = {"Silkscreen too thin", "Sérigraphie trop fine", nullptr}; break;
    }
    // LanguageState 2 selects French; 0 selects German where a kind has a German text and English
    // otherwise; any other state selects English.
    if (LanguageState == 2)
        return t.fr;
    if (LanguageState == 0 && t.de)
        return t.de;
    return t.en;
}

bool DrcRectsMeet(const TIntRect& a, const TIntRect& b) { return RectsShareArea(a, b); }

TIntRect DrcRectIntersection(const TIntRect& a, const TIntRect& b)
{
    // Takes the inner side on each edge; the caller decides whether the two rectangles meet.
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

TIntRect DrcMarkerRect(TIntRect r)
{
    NormalizeRect(r);
    r = Widened(r, DrcMarkerGrowth);
    WidenTo(r, DrcMarkerMinimum);
    return r;
}

TIntRect DrcElementRect(TObjekt& e)
{
    // The zeroed clearance is back on the element when the function returns, so the extent
    // excludes the clearance while the element stays unchanged.
    ClearanceOff off(e);
    TIntRect r = e.GetExtent();
    NormalizeRect(r);
    return r;
}

TIntRect DrcGrownExtent(TObjekt& e, std::int32_t a)
{
    // GetExtent is read while the element is grown, before GrownFor restores it, so the clearance
    // is included here.
    GrownFor grown(e, a);
    TIntRect r = e.GetExtent();
    NormalizeRect(r);
    return r;
}

std::vector<std::array<TPoint, 18>> DrcTrackMarkerOutlines(TObjekt& e)
{
    std::vector<std::array<TPoint, 18>> out;
    if (e.Kind != KindTrack)
        return out;
    // Grown by 4000 in total for the marker and put back when the function returns.
    GrownFor grown(e, 2 * DrcMarkerGrowth);
    // One 18-point outline per pair of consecutive points: a track of n points gives n - 1
    // outlines, one of fewer than two points gives none.
    for (std::size_t k = 0; k + 1 < e.Points.size(); ++k)
        out.push_back(e.SegmentOutline(e.Points[k], e.Points[k + 1], 1));
    return out;
}

TIntRect DrcPointsBoundingRect(const std::vector<TFloatPoint>& points)
{
    // No points give the default rectangle.
    if (points.empty())
        return {};
    double x1 = points[0].X, x2 = x1, y1 = points[0].Y, y2 = y1;
    for (const TFloatPoint& p : points) {
        x1 = std::min<double>(x1, p.X);
        x2 = std::max<double>(x2, p.X);
        y1 = std::min<double>(y1, p.Y);
        y2 = std::max<double>(y2, p.Y);
    }
    // One millimetre is 10000 length units: points (0.1, 0.2) and (0.3, 0.05) give the rectangle
    // 1000, 500, 3000, 2000.
    TIntRect r{RoundHalfEven(x1 * 10000), RoundHalfEven(y1 * 10000), RoundHalfEven(x2 * 10000),
               RoundHalfEven(y2 * 10000)};
    NormalizeRect(r);
    return r;
}

bool DrcTakesPartInClearance(const TObjekt& e) { return !e.IsBareHole() && e.Cutout == 0; }

// ---------------------------------------------------------------------------

TDrcRun::TDrcRun(TObjectList& list, const TDrcRules& rules, TIntRect region)
    : list_(list), rules_(rules), region_(region)
{
    // The region is normalised once here, so every later DrcRectsMeet against it compares ordered
    // corners.
    NormalizeRect(region_);
    // elementRect indexes these vectors by list position, so the list's element count must not
    // change while the run is in use.
    rects_.resize(static_cast<std::size_t>(list.Count()));
    rectKnown_.assign(static_cast<std::size_t>(list.Count()), 0);
}

TIntRect TDrcRun::elementRect(int i)
{
    const auto k = static_cast<std::size_t>(i);
    // A separate flag marks a filled slot, because any rectangle, the empty one included, can be
    // an element's real extent.
    if (!rectKnown_[k]) {
        rects_[k] = DrcElementRect(*list_[i]);
        rectKnown_[k] = 1;
    }
    return rects_[k];
}

bool TDrcRun::poll(int position)
{
    if (Progress)
        Progress(position, list_.Count());
    // Cancelled is asked only until it first answers true; aborted_ then stays set for the rest of
    // the run, and each later check returns at its start.
    if (!aborted_ && Cancelled && Cancelled())
        aborted_ = true;
    return aborted_;
}

void TDrcRun::add(std::int32_t layer, TIntRect rect, TDrcErrorKind kind, TDrcVariant variant,
                  std::vector<std::array<TPoint, 18>> outlines)
{
    TDrcError e;
    e.Rect = rect;
    e.Outlines = std::move(outlines);
    e.Kind = kind;
    e.Layer = layer;
    // The text is made when the finding is added, in the language set at that moment.
    e.Text = DrcFindingText(kind, variant);
    errors_.push_back(std::move(e));
}

const std::vector<TDrcError>& TDrcRun::Run()
{
    // Clearing the flag and the findings lets the same run object be run again; a cancelled check
    // leaves the later checks returning at once.
    aborted_ = false;
    errors_.clear();
    CheckDrillDistance();
    CheckDrillSizes();
    CheckTrackWidth();
    CheckSilkWidth();
    CheckCopperClearance();
    CheckSilkOnPad();
    CheckDrillOnSmd();
    CheckSolderMask();
    return errors_;
}

void TDrcRun::CheckDrillDistance()
{
    if (aborted_ || !rules_.DrillDistance)
        return;
    // Only drilled pads take part: each is found by its drill square, and
    // looks for partners within its drill, the limit and a margin.
    const int n = list_.Count();
    std::vector<TIntRect> drills(static_cast<std::size_t>(n));
    std::vector<char> drilled(static_cast<std::size_t>(n), 0);
    std::vector<int> pads;
    for (int i = 0; i < n; ++i) {
        const TObjekt& e = *list_[i];
        // Pads whose drill radius rounds to less than 1 have no drill and take no part.
        if (e.Kind == KindPad && IsCopperLayer(e.Layer) && RoundHalfEven(e.Size.Y) >= 1) {
            pads.push_back(i);
            drilled[static_cast<std::size_t>(i)] = 1;
            // The grid rectangle is the drill square widened by 2 units on each side.
            drills[static_cast<std::size_t>(i)] = Widened(drillSquare(e, e.Size.Y), 2);
        }
    }
    // Only the drilled pads are entered in the grid; every other slot stays out of it.
    TRectGrid grid(drills, drilled);
    std::vector<int> near;
    for (const int i : pads) {
        if (poll(i))
            return;
        // Only the outer pad must meet the region; its partner may lie outside it.
        if (!DrcRectsMeet(elementRect(i), region_))
            continue;
        const TObjekt& p = *list_[i];
        // The query reaches the limit plus 2 beyond the outer pad's widened drill square, so any
        // partner closer than the limit is returned.
        grid.Query(Widened(drills[static_cast<std::size_t>(i)], rules_.DrillDistanceLimit + 2), i, near);
        for (const int j : near) {
            const TObjekt& q = *list_[j];
            // The rounded centre distance minus both drill radii: centres 14000 apart with radii
            // 4000 and 6000 give a gap of 4000, below the default 5000, and so a finding; 20000
            // apart gives 10000 and passes.
            const std::int32_t gap =
                RoundHalfEven(RoundHalfEven(PointDistance(p.Pos, q.Pos)) - static_cast<double>(p.Size.Y) - q.Size.Y);
            if (gap >= rules_.DrillDistanceLimit)
                continue;
            // The marker spans both drill squares.
            const TIntRect m = DrcMarkerRect(UniteRects(drillSquare(p, p.Size.Y), drillSquare(q, q.Size.Y)));
            if (DrcRectsMeet(m, region_))
                add(p.Layer, m, DrcDrillsClose, TDrcVariant::Main);
        }
    }
}

void TDrcRun::CheckDrillSizes()
{
    if (aborted_ || !(rules_.DrillMin || rules_.DrillMax || rules_.RingMin))
        return;
    for (int i = 0; i < list_.Count(); ++i) {
        if (poll(i))
            return;
        TObjekt& p = *list_[i];
        if (p.Kind != KindPad || !IsCopperLayer(p.Layer) || !DrcRectsMeet(elementRect(i), region_))
            continue;
        // The drill diameter is twice Size.Y, rounded; pads whose diameter rounds below 1 have no
        // drill and are skipped.
        const std::int32_t d = RoundHalfEven(2.0 * p.Size.Y);
        if (d < 1)
            continue;
        const TIntRect drill = DrcMarkerRect(drillSquare(p, p.Size.Y));
        if (rules_.DrillMin && d < rules_.DrillMinLimit && DrcRectsMeet(drill, region_))
            add(p.Layer, drill, DrcDrillSmall, TDrcVariant::Main);
        if (rules_.DrillMax && d > rules_.DrillMaxLimit && DrcRectsMeet(drill, region_))
            add(p.Layer, drill, DrcDrillBig, TDrcVariant::Main);
        // Half the difference between outer and drill diameter. For example Size.X 5000 and Size.Y
        // 4000 give d 8000 and a ring of 1000, below the default 2000, so a finding is marked on
        // the outer square. A ring below 1 is never reported.
        const std::int32_t ring = RoundHalfEven((2.0 * p.Size.X - d) / 2);
        if (rules_.RingMin && ring >= 1 && ring < rules_.RingMinLimit) {
            const TIntRect outer = DrcMarkerRect(drillSquare(p, p.Size.X));
            if (DrcRectsMeet(outer, region_))
                add(p.Layer, outer, DrcRingThin, TDrcVariant::Main);
        }
    }
}

void TDrcRun::checkLineWidths(std::int32_t limit, TDrcErrorKind kind, bool (*takesPart)(const TObjekt&))
{
    for (int i = 0; i < list_.Count(); ++i) {
        if (poll(i))
            return;
        TObjekt& e = *list_[i];
        // Hidden labels are never checked, whichever filter is passed.
        if (e.IsHiddenLabel() || !takesPart(e))
            continue;
        const std::int32_t w = lineWidth(e);
        // A negative width means the element has no stroke to measure.
        if (w < 0 || w >= limit || !DrcRectsMeet(elementRect(i), region_))
            continue;
        // Only tracks get segment outlines; the other kinds get an empty list.
        add(e.Layer, DrcMarkerRect(elementRect(i)), kind, TDrcVariant::Main, DrcTrackMarkerOutlines(e));
    }
}

void TDrcRun::CheckTrackWidth()
{
    if (aborted_ || !rules_.TrackMin)
        return;
    checkLineWidths(rules_.TrackMinLimit, DrcTrackThin, [](const TObjekt& e) {
        // Filled circles are left out, since a disc has no ring width; cut-outs are left out as
        // well.
        return IsCopperLayer(e.Layer) && !e.Cutout &&
               (e.Kind == KindTrack || (e.Kind == KindCircle && !e.Filled()) || e.Kind == KindText);
    });
}

void TDrcRun::CheckSilkWidth()
{
    if (aborted_ || !rules_.SilkMin)
        return;
    checkLineWidths(rules_.SilkMinLimit, DrcSilkThin, [](const TObjekt& e) {
        // On silkscreen, filled circles are measured too.
        return (e.Layer == LayerS1 || e.Layer == LayerS2) &&
               (e.Kind == KindTrack || e.Kind == KindCircle || e.Kind == KindText);
    });
}

void TDrcRun::CheckCopperClearance()
{
    if (aborted_ || !rules_.Copper)
        return;
    const std::int32_t c = rules_.CopperLimit;
    // Square and rectangular pads keep square corners when grown.
    const double a = c / 2.0;
    const double b = std::sqrt(2 * a * a) - a;
    // Both global switches are set only for this check and restored when it returns.
    ScopedValue<double> cornerLength(DrcCornerCutLength, std::sqrt(2 * b * b));
    ScopedValue<std::uint8_t> cornerCut(DrcCornerCut, std::uint8_t{1});
    // Net tracing works on the current board's list.
    ScopedValue<TObjectList*> current(ObjectList, &list_);
    // Declared after ObjectList is pointed at this list, so the scratch fields are cleared on the
    // way out before ObjectList is restored.
    ScratchGuard scratch(list_);
    ScopedValue<std::uint8_t> netLists(DrcRunning, std::uint8_t{1});

    const int n = list_.Count();
    // Every element is grown by the whole clearance for the rectangle
    // pre-filter: growing one of a pair by less would miss gaps between
    // half the clearance and the clearance. The extent of a grown element
    // does not always show its growth (a round pad's is its disc and its
    // own clearance), so the plain extent grown by the clearance is taken in
    // as well, and by the reach of thermal spokes where a plane may add them.
    bool anyPlane = false;
    for (std::uint8_t l : kCopperLayers)
        anyPlane = anyPlane || AutoGroundPlane[l] != 0;
    std::vector<TIntRect> grown(static_cast<std::size_t>(n)), near(static_cast<std::size_t>(n));
    std::vector<char> takesPart(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        TObjekt& e = *list_[i];
        if (IsCopperLayer(e.Layer) && DrcTakesPartInClearance(e)) {
            const auto k = static_cast<std::size_t>(i);
            takesPart[k] = 1;
            grown[k] = DrcGrownExtent(e, c);
            TIntRect plain = e.GetExtent();
            NormalizeRect(plain);
            std::int32_t reach = c;
            // Spokes can only come from a plane on one of the scanned layers, so without a plane
            // the reach stays at the clearance.
            if (anyPlane && isPadOrSmd(e) && e.Thermal != 0)
                reach += std::max(e.Clearance, 0) + 1000;
            // A neighbour is found if either the grown extent or the widened plain extent reaches
            // it.
            near[k] = UniteRects(grown[k], Widened(plain, reach));
        }
    }
    // Only the elements that take part are entered in the grid, with their widened rectangles.
    TRectGrid grid(near, takesPart);

    // One search session for every net: the ground-plane pictures and the
    // element index are made once. An area filled by one net's flood only
    // holds elements of that net, which the later floods do not enter.
    // Each element's net is a number; its net list holds only itself, which
    // is all the flood asks (that the net is known). Traced nets stay
    // selected until the check ends.
    ConnectedCopperSession session(true);
    // -1 marks an element whose net is not yet traced; nets are numbered in the order they are
    // first needed.
    std::vector<int> netOf(static_cast<std::size_t>(n), -1);
    int nets = 0;
    ReportedCentres reported;
    std::vector<int> reached;
    // Called lazily, only once a pair on a shared layer is found, so elements without close
    // neighbours are never traced.
    auto buildNetLists = [&](int i) {
        // Elements still selected belong to nets traced before, which the
        // flood does not enter again; the ones it selects make this net.
        reached.clear();
        FloodConnected(i, reached);
        for (const int k : reached) {
            TObjekt* e = list_[k];
            if (netOf[static_cast<std::size_t>(k)] < 0) {
                netOf[static_cast<std::size_t>(k)] = nets;
                e->EnsureRare().DrcList.assign(1, e);
            }
        }
        // If the flood did not reach the start element itself, it still gets this net number, so
        // an untraceable element forms a net on its own.
        if (netOf[static_cast<std::size_t>(i)] < 0) {
            netOf[static_cast<std::size_t>(i)] = nets;
            list_[i]->EnsureRare().DrcList.assign(1, list_[i]);
        }
        ++nets;
    };
    // Both of a pair are grown by all but 2 units of the clearance, so that
    // a gap of the limit itself passes whatever the rounding of the grown
    // corners, and the boundaries cross for any smaller gap.
    std::vector<std::unique_ptr<TDrcShape>> shapes(static_cast<std::size_t>(n));
    // Each element's shape is built once, grown by c - 2 in total (1498 for the default 1500), and
    // cached. GrownFor puts the element back as soon as the shape is made.
    auto shapeOf = [&](int k) -> const TDrcShape& {
        auto& s = shapes[static_cast<std::size_t>(k)];
        if (!s) {
            TObjekt& e = *list_[k];
            GrownFor g(e, c - 2);
            s = std::make_unique<TDrcShape>(DrcClearanceShape(e));
        }
        return *s;
    };

    std::vector<int> partners;
    for (int i = 0; i < n; ++i) {
        if (!takesPart[static_cast<std::size_t>(i)])
            continue;
        if (poll(i))
            return;
        TObjekt& ei = *list_[i];
        const TIntRect ri = grown[static_cast<std::size_t>(i)];
        // The grown rectangle decides here, so an element just outside the region can still be
        // checked for a gap that reaches into it.
        if (!DrcRectsMeet(ri, region_))
            continue;
        grid.Query(near[static_cast<std::size_t>(i)], i, partners);
        for (const int j : partners) {
            TObjekt& ej = *list_[j];
            // Checking the layer before tracing keeps nets from being traced for pairs that cannot
            // conflict.
            if (!ShareCopperLayer(&ei, &ej))
                continue;
            if (netOf[static_cast<std::size_t>(i)] < 0)
                buildNetLists(i);
            // Elements of one net need no clearance from each other.
            if (netOf[static_cast<std::size_t>(j)] == netOf[static_cast<std::size_t>(i)])
                continue;

            std::uint8_t layer = ei.Layer;
            const bool viaI = ei.IsViaOnCopper(), viaJ = ej.IsViaOnCopper();
            // If exactly one of the pair is a via, the finding goes on the other's layer; else if
            // exactly one is a pad or SMD pad, on the non-pad's layer; otherwise on ei's layer.
            // For example a via against a track on LayerC2 gives LayerC2.
            if (viaI != viaJ)
                layer = viaI ? ej.Layer : ei.Layer;
            else if (!viaI && isPadOrSmd(ei) != isPadOrSmd(ej))
                layer = isPadOrSmd(ei) ? ej.Layer : ei.Layer;
            std::vector<TFloatPoint> crossings;
            {
                // shapeOf builds shapes lazily, so the active layer and the spoke switch must be
                // set before it is called; a non-via's shape, once cached, is reused for every
                // later pair.
                ScopedValue<std::uint8_t> active(ActiveLayer, layer);
                ScopedValue<std::uint8_t> spokes(DrcGrowSpokes, std::uint8_t{1});
                const TDrcShape& si = shapeOf(i);
                const TDrcShape& sj = shapeOf(j);
                // The shape bounds are compared first, so the crossing search runs only for shapes
                // that can meet.
                if (DrcRectsMeet(si.Bounds, sj.Bounds))
                    crossings = DrcShapeCrossings(si, sj);
            }
            // A via's shape depends on the pair's layer.
            if (viaI)
                shapes[static_cast<std::size_t>(i)].reset();
            if (viaJ)
                shapes[static_cast<std::size_t>(j)].reset();
            if (crossings.empty())
                continue;
            TIntRect m = DrcPointsBoundingRect(crossings);
            // The marker is at least twice the clearance on each axis: 3000 for the default 1500.
            WidenTo(m, 2 * c);
            if (!DrcRectsMeet(m, region_))
                continue;
            // A finding whose centre lies within DrcSameFindingDistance of an earlier one on both
            // axes is dropped, so the same spot reached again from another element adds nothing.
            if (!reported.Add({(m.Left + m.Right) / 2, (m.Top + m.Bottom) / 2}))
                continue;
            add(layer, m, DrcClearance, TDrcVariant::Main);
        }
        // The element is tested against the first plane layer it lies on; a positive own clearance
        // below the limit gives one alternate finding marked on its grown rectangle, and break
        // stops after that layer.
        for (std::uint8_t l : kCopperLayers)
            if (AutoGroundPlane[l] && LiesOnLayer(&ei, l)) {
                if (ei.Clearance > 0 && ei.Clearance < c)
                    add(ei.Layer, ri, DrcClearance, TDrcVariant::Alternate);
                break;
            }
    }
}

void TDrcRun::CheckSilkOnPad()
{
    if (aborted_ || !rules_.SilkOnPad)
        return;
    // Thermal spokes are suppressed for the whole check, so pad outlines are the bare pads.
    ScopedValue<std::uint8_t> noSpokes(SuppressThermals, std::uint8_t{1});
    const int n = list_.Count();
    std::vector<TIntRect> rects(static_cast<std::size_t>(n));
    std::vector<char> isSilk(static_cast<std::size_t>(n), 0);
    std::vector<std::int64_t> sizes;
    for (int k = 0; k < n; ++k) {
        const TObjekt* s = list_[k];
        // Every element on either silkscreen layer counts, except hidden labels.
        if ((LiesOnLayer(s, LayerS1) || LiesOnLayer(s, LayerS2)) && !s->IsHiddenLabel()) {
            isSilk[static_cast<std::size_t>(k)] = 1;
            rects[static_cast<std::size_t>(k)] = elementRect(k);
            sizes.push_back(rectSize(rects[static_cast<std::size_t>(k)]));
        }
    }
    // A silkscreen element's outline serves every pad it lies near.
    std::vector<std::unique_ptr<TPolygon32>> silkOutlines(static_cast<std::size_t>(n));
    // Made on first use and kept, so each silkscreen outline is computed at most once per check.
    auto silkOutline = [&](int k) -> const TPolygon32& {
        auto& outline = silkOutlines[static_cast<std::size_t>(k)];
        if (!outline)
            outline = list_[k]->GetOutline(1);
        return *outline;
    };
    // Elements whose extent is far larger than is usual (an old label's
    // reaches to the board origin) are looked up by the bounds of their
    // outlines instead, which touching outlines share; the others by their
    // extent, so that only the outlines near pads are made.
    std::vector<TIntRect> outlineRects(static_cast<std::size_t>(n));
    std::vector<char> isOutsized(static_cast<std::size_t>(n), 0);
    bool anyOutsized = false;
    if (!sizes.empty()) {
        auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
        // nth_element finds the median longest side without sorting the whole list.
        std::nth_element(sizes.begin(), middle, sizes.end());
        // The floor of 1 keeps the threshold positive when most rectangles are empty.
        const std::int64_t usual = std::max<std::int64_t>(*middle, 1);
        for (int k = 0; k < n; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            // An element is outsized when its longer side exceeds 16 times the median: with a
            // median of 10000, anything above 160000.
            if (!isSilk[kk] || rectSize(rects[kk]) <= 16 * usual)
                continue;
            // Taken out of the regular grid, and entered in the outline grid only when its outline
            // is not empty.
            isSilk[kk] = 0;
            const TPolygon32& outline = silkOutline(k);
            if (!outline.Empty()) {
                isOutsized[kk] = 1;
                anyOutsized = true;
                outlineRects[kk] = outlineLookupRect(outline);
            }
        }
    }
    TRectGrid grid(rects, isSilk), outsized(outlineRects, isOutsized);
    std::vector<int> silk, far, candidates;
    for (int i = 0; i < n; ++i) {
        if (poll(i))
            return;
        TObjekt& p = *list_[i];
        // Only SMD pads and pads that are not bare holes can carry silkscreen.
        if (!(p.Kind == KindSmdPad || (p.Kind == KindPad && !p.IsBareHole())))
            continue;
        // Only the outer copper layers face a silkscreen layer.
        const bool top = LiesOnLayer(&p, LayerC1), bottom = LiesOnLayer(&p, LayerC2);
        if ((!top && !bottom) || !DrcRectsMeet(elementRect(i), region_))
            continue;
        std::unique_ptr<TPolygon32> padOutline;
        grid.Query(elementRect(i), -1, silk);
        far.clear();
        if (anyOutsized) {
            // With outsized elements about, the pad outline is needed for their lookup, so it is
            // made before the candidates are known.
            padOutline = p.GetOutline(1);
            if (!padOutline->Empty())
                outsized.Query(outlineLookupRect(*padOutline), -1, far);
            // An outsized candidate must still meet the pad's plain rectangle.
            std::erase_if(far, [&](int k) { return !DrcRectsMeet(elementRect(i), elementRect(k)); });
        }
        candidates.clear();
        // The two lists never share an element, because an outsized element was taken out of the
        // regular grid.
        std::merge(silk.begin(), silk.end(), far.begin(), far.end(), std::back_inserter(candidates));
        for (int k : candidates) {
            TObjekt& s = *list_[k];
            // A top pad is tested against LayerS1 and a bottom pad against LayerS2; a pad on both
            // is tested against both.
            if (!((top && LiesOnLayer(&s, LayerS1)) || (bottom && LiesOnLayer(&s, LayerS2))))
                continue;
            // Without outsized elements the pad outline is made only once a candidate on the
            // facing layer needs it.
            if (!padOutline)
                padOutline = p.GetOutline(1);
            if (!PolygonsTouch(*padOutline, silkOutline(k)))
                continue;
            // The marker covers where the two plain rectangles overlap; the finding goes on the
            // silkscreen element's layer.
            const TIntRect m = DrcMarkerRect(DrcRectIntersection(elementRect(i), elementRect(k)));
            if (DrcRectsMeet(m, region_))
                add(s.Layer, m, DrcSilkOnPad, TDrcVariant::Main);
        }
    }
}

void TDrcRun::CheckDrillOnSmd()
{
    if (aborted_ || !rules_.HoleOnSmd)
        return;
    ScopedValue<std::uint8_t> noSpokes(SuppressThermals, std::uint8_t{1});
    const int n = list_.Count();
    std::vector<TIntRect> rects(static_cast<std::size_t>(n));
    std::vector<char> isDrilled(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k) {
        const TObjekt* h = list_[k];
        // Any pad with a positive Size.Y on copper is a drill candidate.
        if (h->Kind == KindPad && IsCopperLayer(h->Layer) && h->Size.Y > 0) {
            isDrilled[static_cast<std::size_t>(k)] = 1;
            rects[static_cast<std::size_t>(k)] = elementRect(k);
        }
    }
    TRectGrid grid(rects, isDrilled);
    std::vector<int> drilled;
    for (int i = 0; i < n; ++i) {
        if (poll(i))
            return;
        TObjekt& smd = *list_[i];
        if (smd.Kind != KindSmdPad || !IsCopperLayer(smd.Layer) || !DrcRectsMeet(elementRect(i), region_))
            continue;
        // The SMD outline is made only once a drilled pad lies near it.
        std::unique_ptr<TPolygon32> a;
        grid.Query(elementRect(i), -1, drilled);
        for (int k : drilled) {
            TObjekt& h = *list_[k];
            if (!a)
                a = smd.GetOutline(1);
            std::unique_ptr<TPolygon32> b;
            TIntRect drill;
            {
                // The pad shrunk to its drill for the measurement.
                struct DrillOnly {
                    // Sets the outer size to the drill size and rebuilds the pad points; the
                    // destructor puts the outer size back and rebuilds again, so the pad is shrunk
                    // only inside this block.
                    explicit DrillOnly(TObjekt& p) : p_(p), outer_(p.Size.X)
                    {
                        p.Size.X = p.Size.Y;
                        p.RebuildPadPoints(-1, 0);
                    }
                    ~DrillOnly()
                    {
                        p_.Size.X = outer_;
                        p_.RebuildPadPoints(-1, 0);
                    }
                    TObjekt& p_;
                    float outer_;
                } shrunk(h);
                // Both the outline and the rectangle are read while the pad is shrunk to its
                // drill.
                b = h.GetOutline(1);
                drill = DrcElementRect(h);
            }
            // The SMD pad is flagged only where the drill itself touches it, not the copper around
            // the drill.
            if (!PolygonsTouch(*a, *b))
                continue;
            const TIntRect m = DrcMarkerRect(drill);
            if (DrcRectsMeet(m, region_))
                add(smd.Layer, m, DrcDrillOnSmd, TDrcVariant::Main);
        }
    }
}

void TDrcRun::CheckSolderMask()
{
    if (aborted_ || !(rules_.PadWithoutMask || rules_.MaskOnNonPad))
        return;
    for (int i = 0; i < list_.Count(); ++i) {
        if (poll(i))
            return;
        TObjekt& e = *list_[i];
        // Copper elements of every kind are checked; pads and SMD pads against one rule,
        // everything else against the other.
        if (!IsCopperLayer(e.Layer) || !DrcRectsMeet(elementRect(i), region_))
            continue;
        const TIntRect m = DrcMarkerRect(elementRect(i));
        if (isPadOrSmd(e)) {
            // Bare holes are not expected to have a mask opening.
            if (rules_.PadWithoutMask && !e.IsBareHole() && e.SolderMask == 0)
                add(e.Layer, m, DrcSolderMask, TDrcVariant::Main);
        } else if (rules_.MaskOnNonPad && e.HasMaskOpening()) {
            // The non-pad finding uses the alternate wording and, for a track, its segment
            // outlines.
            add(e.Layer, m, DrcSolderMask, TDrcVariant::Alternate, DrcTrackMarkerOutlines(e));
        }
    }
}
