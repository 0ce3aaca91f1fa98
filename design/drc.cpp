#include "design/drc.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/common.h"
#include "model/components.h"
#include "model/connectedcopper.h"
#include "model/document.h"
#include "model/element.h"
#include "model/outline.h"

namespace {

constexpr std::array<std::uint8_t, 4> kCopperLayers = {LayerC1, LayerC2, LayerI1, LayerI2};

bool isPadOrSmd(const TObjekt& e) { return e.Kind == KindPad || e.Kind == KindSmdPad; }

// Width of a line-like element: a track's width, a ring's width, a stroke
// text's first stroke; -1 when it has none.
std::int32_t lineWidth(const TObjekt& e)
{
    switch (e.Kind) {
    case KindTrack: return RoundHalfEven(e.Width);
    case KindCircle: return RoundHalfEven(static_cast<double>(e.Size.X) - e.Size.Y);
    case KindText: return e.Strokes.Empty() ? -1 : e.Strokes[0]->Width;
    default: return -1;
    }
}

TIntRect drillSquare(const TObjekt& pad, double r)
{
    const double x = pad.Pos.X, y = pad.Pos.Y;
    TIntRect s{RoundHalfEven(x - r), RoundHalfEven(y - r), RoundHalfEven(x + r), RoundHalfEven(y + r)};
    NormalizeRect(s);
    return s;
}

// Keeps an element's clearance at 0 for the lifetime of the scope.
struct ClearanceOff {
    explicit ClearanceOff(TObjekt& e) : e_(e), saved_(e.Clearance) { e.Clearance = 0; }
    ~ClearanceOff() { e_.Clearance = saved_; }
    TObjekt& e_;
    std::int32_t saved_;
};

// Grows an element for the lifetime of the scope. Shrinking back in floats
// does not always return the same corners, so the geometry is put back as
// it was.
struct GrownFor {
    GrownFor(TObjekt& e, std::int32_t a) : e_(e), a_(a), points_(e.Points), size_(e.Size), width_(e.Width)
    {
        e.Grow(a);
    }
    ~GrownFor()
    {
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
    for (TObjekt* e : list) {
        e->Selected = 0;
        e->Outline.reset();
        e->DrcOutline.reset();
        e->DrcList.clear();
        e->DrcList.shrink_to_fit();
    }
}

struct ScratchGuard {
    explicit ScratchGuard(TObjectList& list) : list_(list) { clearScratch(list_); }
    ~ScratchGuard() { clearScratch(list_); }
    TObjectList& list_;
};

// Each side moves out by half the shortfall (rounded towards zero) where
// the width or the height is below the minimum.
void WidenTo(TIntRect& r, std::int32_t minimum)
{
    const std::int32_t w = r.Right - r.Left;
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

}  // namespace

std::string DrcFindingText(TDrcErrorKind kind, TDrcVariant variant)
{
    const bool alt = variant == TDrcVariant::Alternate;
    struct Texts {
        const char* en;
        const char* fr;
        const char* de;  // null: the English wording
    };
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
    if (LanguageState == 2)
        return t.fr;
    if (LanguageState == 0 && t.de)
        return t.de;
    return t.en;
}

bool DrcRectsMeet(const TIntRect& a, const TIntRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TIntRect DrcRectIntersection(const TIntRect& a, const TIntRect& b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

TIntRect DrcMarkerRect(TIntRect r)
{
    NormalizeRect(r);
    r.Left -= DrcMarkerGrowth;
    r.Top -= DrcMarkerGrowth;
    r.Right += DrcMarkerGrowth;
    r.Bottom += DrcMarkerGrowth;
    WidenTo(r, DrcMarkerMinimum);
    return r;
}

TIntRect DrcElementRect(TObjekt& e)
{
    ClearanceOff off(e);
    TIntRect r = e.GetExtent();
    NormalizeRect(r);
    return r;
}

TIntRect DrcGrownExtent(TObjekt& e, std::int32_t a)
{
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
    GrownFor grown(e, 2 * DrcMarkerGrowth);
    for (std::size_t k = 0; k + 1 < e.Points.size(); ++k)
        out.push_back(e.SegmentOutline(e.Points[k], e.Points[k + 1], 1));
    return out;
}

TIntRect DrcPointsBoundingRect(const std::vector<TFloatPoint>& points)
{
    if (points.empty())
        return {};
    double x1 = points[0].X, x2 = x1, y1 = points[0].Y, y2 = y1;
    for (const TFloatPoint& p : points) {
        x1 = std::min<double>(x1, p.X);
        x2 = std::max<double>(x2, p.X);
        y1 = std::min<double>(y1, p.Y);
        y2 = std::max<double>(y2, p.Y);
    }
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
    NormalizeRect(region_);
    rects_.resize(static_cast<std::size_t>(list.Count()));
    rectKnown_.assign(static_cast<std::size_t>(list.Count()), 0);
}

TIntRect TDrcRun::elementRect(int i)
{
    const auto k = static_cast<std::size_t>(i);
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
    e.Text = DrcFindingText(kind, variant);
    errors_.push_back(std::move(e));
}

const std::vector<TDrcError>& TDrcRun::Run()
{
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
    // Only drilled pads take part; gather them once.
    std::vector<int> pads;
    for (int i = 0; i < list_.Count(); ++i) {
        const TObjekt& e = *list_[i];
        if (e.Kind == KindPad && IsCopperLayer(e.Layer) && RoundHalfEven(e.Size.Y) >= 1)
            pads.push_back(i);
    }
    for (std::size_t a = 0; a < pads.size(); ++a) {
        const int i = pads[a];
        if (poll(i))
            return;
        if (!DrcRectsMeet(elementRect(i), region_))
            continue;
        const TObjekt& p = *list_[i];
        for (std::size_t b = a + 1; b < pads.size(); ++b) {
            const TObjekt& q = *list_[pads[b]];
            // Cheap reject: centres further apart than both drills and the limit.
            const double reach = static_cast<double>(p.Size.Y) + q.Size.Y + rules_.DrillDistanceLimit + 1;
            if (std::abs(static_cast<double>(p.Pos.X) - q.Pos.X) > reach ||
                std::abs(static_cast<double>(p.Pos.Y) - q.Pos.Y) > reach)
                continue;
            const std::int32_t gap =
                RoundHalfEven(RoundHalfEven(PointDistance(p.Pos, q.Pos)) - static_cast<double>(p.Size.Y) - q.Size.Y);
            if (gap >= rules_.DrillDistanceLimit)
                continue;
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
        const std::int32_t d = RoundHalfEven(2.0 * p.Size.Y);
        if (d < 1)
            continue;
        const TIntRect drill = DrcMarkerRect(drillSquare(p, p.Size.Y));
        if (rules_.DrillMin && d < rules_.DrillMinLimit && DrcRectsMeet(drill, region_))
            add(p.Layer, drill, DrcDrillSmall, TDrcVariant::Main);
        if (rules_.DrillMax && d > rules_.DrillMaxLimit && DrcRectsMeet(drill, region_))
            add(p.Layer, drill, DrcDrillBig, TDrcVariant::Main);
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
        if (e.IsHiddenLabel() || !takesPart(e))
            continue;
        const std::int32_t w = lineWidth(e);
        if (w < 0 || w >= limit || !DrcRectsMeet(elementRect(i), region_))
            continue;
        add(e.Layer, DrcMarkerRect(elementRect(i)), kind, TDrcVariant::Main, DrcTrackMarkerOutlines(e));
    }
}

void TDrcRun::CheckTrackWidth()
{
    if (aborted_ || !rules_.TrackMin)
        return;
    checkLineWidths(rules_.TrackMinLimit, DrcTrackThin, [](const TObjekt& e) {
        return IsCopperLayer(e.Layer) && !e.Cutout &&
               (e.Kind == KindTrack || (e.Kind == KindCircle && !e.Filled()) || e.Kind == KindText);
    });
}

void TDrcRun::CheckSilkWidth()
{
    if (aborted_ || !rules_.SilkMin)
        return;
    checkLineWidths(rules_.SilkMinLimit, DrcSilkThin, [](const TObjekt& e) {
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
    ScopedValue<double> cornerLength(DrcCornerCutLength, std::sqrt(2 * b * b));
    ScopedValue<std::uint8_t> cornerCut(DrcCornerCut, std::uint8_t{1});
    // Net tracing works on the current board's list.
    ScopedValue<TObjectList*> current(ObjectList, &list_);
    ScratchGuard scratch(list_);
    ScopedValue<std::uint8_t> netLists(DrcRunning, std::uint8_t{1});

    const int n = list_.Count();
    // Every element is grown by the whole clearance for the rectangle
    // pre-filter: growing one of a pair by less would miss gaps between
    // half the clearance and the clearance.
    std::vector<TIntRect> grown(static_cast<std::size_t>(n));
    std::vector<char> takesPart(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        TObjekt& e = *list_[i];
        if (IsCopperLayer(e.Layer) && DrcTakesPartInClearance(e)) {
            takesPart[static_cast<std::size_t>(i)] = 1;
            grown[static_cast<std::size_t>(i)] = DrcGrownExtent(e, c);
        }
    }

    // One search session for every net: the ground-plane pictures and the
    // element index are made once. An area filled by one net's flood only
    // holds elements of that net, which the later floods do not enter.
    ConnectedCopperSession session;
    std::vector<TPoint> reported;
    auto buildNetLists = [&](int i) {
        for (TObjekt* e : list_)
            e->Selected = 0;
        FloodConnected(i);
        std::vector<TObjekt*> net;
        for (TObjekt* e : list_)
            if (e->Selected)
                net.push_back(e);
        for (TObjekt* e : net)
            e->DrcList = net;
    };
    auto ensureOutline = [&](TObjekt& e) {
        if (e.DrcOutline)
            return;
        GrownFor g(e, c - 10);
        e.DrcOutline = std::shared_ptr<TPolygon32>(e.GetOutline(1));
    };

    // The later elements near each one come from buckets, in list order.
    const TRectBuckets buckets(grown, takesPart);
    std::vector<int> later;
    for (int i = 0; i < n; ++i) {
        if (!takesPart[static_cast<std::size_t>(i)])
            continue;
        if (poll(i))
            return;
        TObjekt& ei = *list_[i];
        const TIntRect ri = grown[static_cast<std::size_t>(i)];
        if (!DrcRectsMeet(ri, region_))
            continue;
        buckets.Later(i, later);
        for (int j : later) {
            if (!DrcRectsMeet(ri, grown[static_cast<std::size_t>(j)]))
                continue;
            TObjekt& ej = *list_[j];
            if (!ShareCopperLayer(&ei, &ej))
                continue;
            if (ei.DrcList.empty())
                buildNetLists(i);
            if (std::find(ei.DrcList.begin(), ei.DrcList.end(), &ej) != ei.DrcList.end())
                continue;

            std::uint8_t layer = ei.Layer;
            const bool viaI = ei.IsViaOnCopper(), viaJ = ej.IsViaOnCopper();
            if (viaI != viaJ)
                layer = viaI ? ej.Layer : ei.Layer;
            else if (!viaI && isPadOrSmd(ei) != isPadOrSmd(ej))
                layer = isPadOrSmd(ei) ? ej.Layer : ei.Layer;
            {
                ScopedValue<std::uint8_t> active(ActiveLayer, layer);
                ScopedValue<std::uint8_t> spokes(DrcGrowSpokes, std::uint8_t{1});
                ensureOutline(ei);
                ensureOutline(ej);
            }
            const std::vector<TFloatPoint> crossings = PolygonCrossings(*ei.DrcOutline, *ej.DrcOutline);
            // A via's outline depends on the pair's layer.
            if (viaI)
                ei.DrcOutline.reset();
            if (viaJ)
                ej.DrcOutline.reset();
            if (crossings.empty())
                continue;
            TIntRect m = DrcPointsBoundingRect(crossings);
            WidenTo(m, 2 * c);
            if (!DrcRectsMeet(m, region_))
                continue;
            const TPoint centre{(m.Left + m.Right) / 2, (m.Top + m.Bottom) / 2};
            const bool known = std::any_of(reported.begin(), reported.end(), [&](TPoint p) {
                return PointsNear(p, centre, DrcSameFindingDistance);
            });
            if (known)
                continue;
            reported.push_back(centre);
            add(layer, m, DrcClearance, TDrcVariant::Main);
        }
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
    ScopedValue<std::uint8_t> noSpokes(SuppressThermals, std::uint8_t{1});
    std::vector<int> silk;
    for (int k = 0; k < list_.Count(); ++k) {
        const TObjekt* s = list_[k];
        if ((LiesOnLayer(s, LayerS1) || LiesOnLayer(s, LayerS2)) && !s->IsHiddenLabel())
            silk.push_back(k);
    }
    for (int i = 0; i < list_.Count(); ++i) {
        if (poll(i))
            return;
        TObjekt& p = *list_[i];
        if (!(p.Kind == KindSmdPad || (p.Kind == KindPad && !p.IsBareHole())))
            continue;
        const bool top = LiesOnLayer(&p, LayerC1), bottom = LiesOnLayer(&p, LayerC2);
        if ((!top && !bottom) || !DrcRectsMeet(elementRect(i), region_))
            continue;
        std::unique_ptr<TPolygon32> padOutline;
        for (int k : silk) {
            TObjekt& s = *list_[k];
            if (!((top && LiesOnLayer(&s, LayerS1)) || (bottom && LiesOnLayer(&s, LayerS2))))
                continue;
            if (!DrcRectsMeet(elementRect(i), elementRect(k)))
                continue;
            if (!padOutline)
                padOutline = p.GetOutline(1);
            const std::unique_ptr<TPolygon32> silkOutline = s.GetOutline(1);
            if (!PolygonsTouch(*padOutline, *silkOutline))
                continue;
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
    std::vector<int> drilled;
    for (int k = 0; k < list_.Count(); ++k) {
        const TObjekt* h = list_[k];
        if (h->Kind == KindPad && IsCopperLayer(h->Layer) && h->Size.Y > 0)
            drilled.push_back(k);
    }
    for (int i = 0; i < list_.Count(); ++i) {
        if (poll(i))
            return;
        TObjekt& smd = *list_[i];
        if (smd.Kind != KindSmdPad || !IsCopperLayer(smd.Layer) || !DrcRectsMeet(elementRect(i), region_))
            continue;
        std::unique_ptr<TPolygon32> a;
        for (int k : drilled) {
            if (!DrcRectsMeet(elementRect(k), elementRect(i)))
                continue;
            TObjekt& h = *list_[k];
            if (!a)
                a = smd.GetOutline(1);
            std::unique_ptr<TPolygon32> b;
            TIntRect drill;
            {
                // The pad shrunk to its drill for the measurement.
                struct DrillOnly {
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
                b = h.GetOutline(1);
                drill = DrcElementRect(h);
            }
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
        if (!IsCopperLayer(e.Layer) || !DrcRectsMeet(elementRect(i), region_))
            continue;
        const TIntRect m = DrcMarkerRect(elementRect(i));
        if (isPadOrSmd(e)) {
            if (rules_.PadWithoutMask && !e.IsBareHole() && e.SolderMask == 0)
                add(e.Layer, m, DrcSolderMask, TDrcVariant::Main);
        } else if (rules_.MaskOnNonPad && e.HasMaskOpening()) {
            add(e.Layer, m, DrcSolderMask, TDrcVariant::Alternate, DrcTrackMarkerOutlines(e));
        }
    }
}
