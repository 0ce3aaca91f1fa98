/*
 * Turns the board into HPGL milling output in five kinds of job: reference holes, isolation
 * outlines of the top or bottom copper, drills (one pen, one pen per diameter, or milled as
 * circles) and the board outline. Settings come from and go to one ini section,
 * MillingAvailability decides which jobs make sense, and BuildMillingJobs lists them with labels
 * in the chosen language. A MillingWriter then turns job codes into lines: one list with pen
 * changes, or one file per job without them. Isolation works on the shared IsolationContours and
 * IsolationNodes, which are computed, mirrored, ordered, thinned, written and mirrored back, with
 * each side's result appended after the earlier overlay.
 */
#include "cam/hpgl_milling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "model/common.h"
#include "model/document.h"
#include "model/drilllist.h"
#include "model/layoutfile.h"
#include "model/element.h"
#include "model/progress.h"
#include "platform/binstream.h"
#include "platform/inifile.h"

// Optional callback that isolation calls with true before computing outlines and false afterwards;
// nothing is shown while it is empty.
std::function<void(bool shown)> ShowIsolationProgress;

namespace {

constexpr const char* kSection = "Fraesen";

// LanguageState 2 picks French, 1 English, and any other value German.
const char* Pick(const char* german, const char* english, const char* french)
{
    return LanguageState == 2 ? french : LanguageState == 1 ? english : german;
}

// 10000 length units per millimetre, so 0.2 mm gives 2000.
std::int32_t MmToUnits(double mm) { return RoundHalfEven(mm * 10000.0); }

// Strips only spaces and tabs; a string of nothing else gives an empty string.
std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Drops as many trailing characters as FileExtension returns for the path.
std::string WithoutExtension(const std::string& path)
{
    return path.substr(0, path.size() - FileExtension(path).size());
}

// Two decimals, as written into the job list, for example 7.874 becomes "7.87".
std::string Fixed2(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

// Whether a side (SideTop / SideBottom) is mirrored horizontally or vertically.
bool MirrorsX(const TMillingOptions& o, int side)
{
    return (side == SideTop && o.MirrorTop == MirrorHorizontal) ||
           (side == SideBottom && o.MirrorBottom == MirrorHorizontal);
}
// Only the mirror mode of the matching side counts, so any other side value never mirrors.
bool MirrorsY(const TMillingOptions& o, int side)
{
    return (side == SideTop && o.MirrorTop == MirrorVertical) ||
           (side == SideBottom && o.MirrorBottom == MirrorVertical);
}

// Single-line texts are engraved along their strokes and left out of the isolation objects.
bool IsSingleLineText(const TObjekt& e, const TMillingOptions& o)
{
    return e.Selected ? o.SelectedTextsSingleLine : o.NormalTextsSingleLine;
}

// Hides the progress window again, also when the computation throws.
class ProgressShownScope {
public:
    ProgressShownScope() { CallShow(true); }
    ~ProgressShownScope() { CallShow(false); }
    ProgressShownScope(const ProgressShownScope&) = delete;
    ProgressShownScope& operator=(const ProgressShownScope&) = delete;

private:
    // Does nothing while no callback is set, so a headless run still computes.
    static void CallShow(bool shown)
    {
        if (ShowIsolationProgress)
            ShowIsolationProgress(shown);
    }
};

// Keeps the overlay of the earlier jobs aside while a side is computed and
// puts the new result behind it, also when the computation throws.
class OverlayMergeScope {
public:
    // The earlier overlay is moved out and the globals are cleared, because a moved-from vector is
    // valid but not guaranteed empty, and the computation must start from nothing.
    OverlayMergeScope() : contours_(std::move(IsolationContours)), nodes_(std::move(IsolationNodes))
    {
        IsolationContours.clear();
        IsolationNodes.clear();
    }
    // Appends this side's contours and nodes after the kept ones, then moves the merged lists back
    // into the globals.
    ~OverlayMergeScope()
    {
        for (TTracedContour& c : IsolationContours)
            contours_.push_back(std::move(c));
        for (auto& n : IsolationNodes)
            nodes_.push_back(std::move(n));
        IsolationContours = std::move(contours_);
        IsolationNodes = std::move(nodes_);
    }
    OverlayMergeScope(const OverlayMergeScope&) = delete;
    OverlayMergeScope& operator=(const OverlayMergeScope&) = delete;

private:
    std::vector<TTracedContour> contours_;
    TOutlineGraph nodes_;
};

// Collects the HPGL lines of one run; options are held by reference and must outlive the writer,
// and the board extent is taken once at construction for all mirroring and reference holes.
class MillingWriter {
public:
    MillingWriter(const TMillingOptions& options, bool penChanges)
        : o_(options), pens_(penChanges), extent_(MillingExtent())
    {
    }

    std::vector<std::string> Lines;

    // Initializes the plotter and leaves the pen up, so the first PA only moves.
    void Header()
    {
        Lines.emplace_back("IN;");
        Lines.emplace_back("PT0;");
        Lines.emplace_back("PU;");
    }

    // Codes above JobOutline are taken as drill-group codes; JobDrills writes nothing in
    // per-diameter mode, because those drills come as their own codes.
    void Job(int code)
    {
        switch (code) {
        case JobReferenceHoles: ReferenceHoles(); break;
        case JobIsolationTop: Isolation(LayerC1); break;
        case JobIsolationBottom: Isolation(LayerC2); break;
        case JobDrills:
            if (o_.DrillMode == TMillDrillMode::Milled)
                DrillsMilled();
            else if (o_.DrillMode == TMillDrillMode::OnePen)
                DrillsOnePen();
            break;
        case JobOutline: Outline(); break;
        default:
            if (code > JobOutline)
                DrillsOfDiameter(code);
            break;
        }
    }

private:
    // Pen selections are written only for the combined list; separate job files carry none.
    void Pen(int code)
    {
        if (pens_)
            Lines.push_back("SP" + std::to_string(code) + ";");
    }

    // Reflects across the centre of the extent: with Left 0 and Right 1000, x 200 becomes 800. The
    // sum is formed in double so that large coordinates do not overflow int.
    TFloatPoint Mirrored(TFloatPoint p, int side) const
    {
        if (MirrorsX(o_, side))
            p.X = float(double(extent_.Left) + extent_.Right - p.X);
        if (MirrorsY(o_, side))
            p.Y = float(double(extent_.Bottom) + extent_.Top - p.Y);
        return p;
    }

    // Absolute move or draw, depending on whether the pen is down.
    void Point(TFloatPoint p, int side)
    {
        const TPoint h = ToHpglUnits(Mirrored(p, side), o_.Scale);
        Lines.push_back("PA" + std::to_string(h.X) + "," + std::to_string(h.Y) + ";");
    }

    // The point is expected to be mirrored already. With MinimumFeed a one-unit step is drawn
    // while the pen is down, so the pen is lowered at a feed and not only touched.
    void DrillMark(TFloatPoint mirrored)
    {
        const TPoint h = ToHpglUnits(mirrored, o_.Scale);
        Lines.push_back("PA" + std::to_string(h.X) + "," + std::to_string(h.Y) + ";");
        Lines.emplace_back("PD;");
        if (o_.MinimumFeed)
            Lines.push_back("PA" + std::to_string(h.X + 1) + "," + std::to_string(h.Y) + ";");
        Lines.emplace_back("PU;");
    }

    // Fewer than two points draw nothing; otherwise move up to the first point, lower the pen,
    // draw through the rest and lift.
    void Polyline(const std::vector<TFloatPoint>& points, int side)
    {
        if (points.size() < 2)
            return;
        Point(points[0], side);
        Lines.emplace_back("PD;");
        for (std::size_t i = 1; i < points.size(); ++i)
            Point(points[i], side);
        Lines.emplace_back("PU;");
    }

    static TFloatPoint Centre(const TObjekt* pad) { return PointToFloat(RoundPoint(pad->Pos)); }

    // Each of the eight flags places one mark outside the extent at the set distance, at positions
    // 1..8 of ReferenceHolePoint, without mirroring.
    void ReferenceHoles()
    {
        Pen(JobReferenceHoles);
        const std::int32_t d = MmToUnits(o_.ReferenceDistanceMm);
        for (int k = 0; k < 8; ++k)
            if (o_.ReferenceHoles[std::size_t(k)])
                DrillMark(PointToFloat(ReferenceHolePoint(k + 1, extent_, d)));
    }

    // Every pad of every group the list returns gets a mark on one pen, mirrored as the drill side
    // says.
    void DrillsOnePen()
    {
        Pen(JobDrills);
        TDrillList drills = BuildDrillList(true, true, true, DrillRound01mm, o_.SelectedOnly);
        for (const TDrillGroup& g : drills)
            for (const TObjekt* pad : g.Pads)
                DrillMark(Mirrored(Centre(pad), o_.DrillSide));
        FreeDrillList(drills);
    }

    // Builds the list with the same arguments as BuildMillingJobs in per-diameter mode, so group k
    // here is the group that job code JobDrillGroup + k was made for; a code beyond the groups
    // writes only the pen change.
    void DrillsOfDiameter(int code)
    {
        Pen(code);
        TDrillList drills = BuildDrillList(true, true, false, DrillRound01mm, o_.SelectedOnly);
        const std::size_t k = std::size_t(code - JobDrillGroup);
        if (k < drills.size())
            for (const TObjekt* pad : drills[k].Pads)
                DrillMark(Mirrored(Centre(pad), o_.DrillSide));
        FreeDrillList(drills);
    }

    // Half the cutter width is subtracted from the pad's Size.Y so the cutter's edge follows the
    // hole. With a 1 mm width, c is 5000; Size.Y 8000 leaves 3000 units, which becomes 12 plotter
    // units at factor 0.4. A hole no larger than c gives no circle.
    void DrillsMilled()
    {
        Pen(JobDrills);
        const std::int32_t c = RoundHalfEven(o_.CiWidthMm * 10000.0 / 2.0);
        const double factor = HpglFactor(o_.Scale);
        TDrillList drills = BuildDrillList(true, true, true, DrillRound01mm, o_.SelectedOnly);
        for (const TDrillGroup& g : drills)
            for (const TObjekt* pad : g.Pads) {
                const std::int32_t r = RoundHalfEven(double(pad->Size.Y) - c);
                const std::int32_t rh = RoundHalfEven(r * factor / 100.0);
                if (rh <= 0)
                    continue;
                Point(Centre(pad), o_.DrillSide);
                // CI cuts a circle of radius rh around the point just reached.
                Lines.push_back("CI" + std::to_string(rh) + ";");
            }
        FreeDrillList(drills);
    }

    // Tracks on the outline layer are drawn as polylines, and circles as arcs split into straight
    // pieces.
    void Outline()
    {
        Pen(JobOutline);
        const int side = o_.OutlineSide;
        for (const TObjekt* e : *ObjectList) {
            if (e->Layer != LayerO || !PassesMillingFilter(*e, o_.SelectedOnly))
                continue;
            if (e->Kind == KindTrack) {
                Polyline(e->Points, side);
            } else if (e->Kind == KindCircle) {
                const double outer = e->Size.X, inner = e->Size.Y;
                // The path runs midway between the outer size and the inner size; outer 20000 and
                // inner 10000 give r 15000, and then n = 15000 / 10000 + 30 = 31 segments.
                const std::int32_t r = RoundHalfEven(inner + (outer - inner) / 2.0);
                const int n = r / 10000 + 30;
                // Angles are stored in thousandths of a degree, hence pi / 180000.
                const double a0 = e->StartAngle() * std::numbers::pi / 180000.0;
                double a1 = e->StopAngle() * std::numbers::pi / 180000.0;
                // Equal start and stop angles mean a full circle.
                if (e->StartAngle() == e->StopAngle())
                    a1 = a0 + 2.0 * std::numbers::pi;
                // The arc runs counterclockwise from start to stop: start 270000 and stop 90000
                // give a span of 2 pi - pi = pi, ending at 450 degrees.
                double span = std::fabs(a0 - a1);
                if (a0 > a1)
                    span = 2.0 * std::numbers::pi - span;
                std::vector<TFloatPoint> points;
                points.reserve(std::size_t(n) + 1);
                for (int i = 0; i <= n; ++i) {
                    const double a = a0 + span * i / n;
                    points.push_back(FloatPoint(RoundHalfEven(std::cos(a) * r + e->Pos.X),
                                                RoundHalfEven(std::sin(a) * r + e->Pos.Y)));
                }
                Polyline(points, side);
            }
        }
    }

    // Mirrors the nodes in place in integer units, so a second call with the same side restores
    // them.
    void MirrorNodes(TOutlineGraph& nodes, int side) const
    {
        const bool mx = MirrorsX(o_, side), my = MirrorsY(o_, side);
        if (!mx && !my)
            return;
        for (auto& n : nodes) {
            if (mx)
                n->X = extent_.Left + extent_.Right - n->X;
            if (my)
                n->Y = extent_.Bottom + extent_.Top - n->Y;
        }
    }

    // Isolation outlines come first, then single-line texts on this layer, then optional centre
    // punches, all under one pen.
    void Isolation(int layer)
    {
        const int side = layer == LayerC1 ? SideTop : SideBottom;
        Pen(layer == LayerC1 ? JobIsolationTop : JobIsolationBottom);
        {
            // Scope ends before the texts, so the overlay globals hold only this side's result
            // while it is mirrored, ordered and written.
            OverlayMergeScope merge;
            const std::vector<TObjekt*> objects = CollectSideObjects(o_, layer);
            if (!objects.empty()) {
                {
                    ProgressShownScope shown;
                    ComputeIsolationOutlines(objects, MmToUnits(o_.WidthMm), RoundHalfEven(o_.Passes),
                                             RoundHalfEven(o_.Overlap));
                    // Side marks the nodes as top (1) or bottom (0) for the overlay.
                    for (auto& n : IsolationNodes)
                        n->Side = layer == LayerC1 ? 1 : 0;
                    // Mirroring comes before ordering, so the nearest-first order is measured
                    // where the cutter actually goes.
                    MirrorNodes(IsolationNodes, side);
                    OrderContoursNearest(IsolationContours, o_.Scale);
                    RemoveCollinearPoints(IsolationContours);
                }
                // Each contour is written closed by returning to its first node.
                for (const TTracedContour& c : IsolationContours) {
                    if (c.empty())
                        continue;
                    WriteNode(*c[0]);
                    Lines.emplace_back("PD;");
                    for (std::size_t i = 1; i < c.size(); ++i)
                        WriteNode(*c[i]);
                    WriteNode(*c[0]);
                    Lines.emplace_back("PU;");
                }
                // Mirrors back so the overlay kept afterwards stays in board coordinates.
                MirrorNodes(IsolationNodes, side);
            }
        }
        // Texts engraved along their strokes.
        for (const TObjekt* e : *ObjectList) {
            if (e->Kind != KindText || e->Layer != layer || !PassesMillingFilter(*e, o_.SelectedOnly) ||
                !IsSingleLineText(*e, o_))
                continue;
            for (const TObjekt* stroke : e->Strokes)
                Polyline(stroke->Points, side);
        }
        // Centre punch of the holes on this side.
        if ((layer == LayerC1 && o_.PunchTop) || (layer == LayerC2 && o_.PunchBottom)) {
            // Punches use DrillRoundExact and only pads that lie on this layer.
            TDrillList drills = BuildDrillList(true, true, true, DrillRoundExact, o_.SelectedOnly);
            for (const TDrillGroup& g : drills)
                for (const TObjekt* pad : g.Pads)
                    if (LiesOnLayer(pad, layer))
                        DrillMark(Mirrored(Centre(pad), side));
            FreeDrillList(drills);
        }
    }

    void WriteNode(const TOutlineNode& n)
    {
        const TPoint h = ToHpglUnits(FloatPoint(n.X, n.Y), o_.Scale);
        Lines.push_back("PA" + std::to_string(h.X) + "," + std::to_string(h.Y) + ";");
    }

    const TMillingOptions& o_;
    bool pens_;
    TIntRect extent_;
};

TPoint NodeInHpgl(const TOutlineNode& n, int scale) { return ToHpglUnits(FloatPoint(n.X, n.Y), scale); }

}  // namespace

// ---------------------------------------------------------------------------
// Settings.

void ReadMillingSettings(const IniFile& ini, TMillingOptions& o)
{
    o.MinimumFeed = ini.ReadBool(kSection, "Vorschub", false);
    o.Scale = ini.ReadInteger(kSection, "Skalierung", ScaleFortieth) == ScaleMil ? ScaleMil : ScaleFortieth;
    o.JobListFile = ini.ReadBool(kSection, "Jobliste", false);
    o.SeparateFiles = ini.ReadBool(kSection, "GetrennteDateien", false);
    o.WidthMm = std::clamp(ini.ReadInteger(kSection, "Breite", 0) / 10000.0, 0.0, 5.0);
    o.CiWidthMm = std::clamp(ini.ReadInteger(kSection, "CI_Breite", 0) / 10000.0, 0.0, 5.0);
    const int mode = ini.ReadInteger(kSection, "BohrenArt", 1);
    if (mode >= 0 && mode <= 2)
        o.DrillMode = TMillDrillMode(mode);
    for (int k = 0; k < 8; ++k)
        o.ReferenceHoles[std::size_t(k)] =
            ini.ReadInteger(kSection, "Passbohrung" + std::to_string(k + 1), 0) != 0 ? 1 : 0;
    o.ReferenceDistanceMm = std::clamp(ini.ReadInteger(kSection, "PassbohrungenAbstand", 0) / 10000.0, 0.0, 30.0);
}

// Writes the same keys read above, turning millimetres back into units: 0.25 mm is stored as 2500.
void WriteMillingSettings(IniFile& ini, const TMillingOptions& o)
{
    ini.WriteBool(kSection, "Vorschub", o.MinimumFeed);
    ini.WriteInteger(kSection, "Skalierung", o.Scale);
    ini.WriteBool(kSection, "Jobliste", o.JobListFile);
    ini.WriteBool(kSection, "GetrennteDateien", o.SeparateFiles);
    ini.WriteInteger(kSection, "Breite", MmToUnits(o.WidthMm));
    ini.WriteInteger(kSection, "CI_Breite", MmToUnits(o.CiWidthMm));
    ini.WriteInteger(kSection, "BohrenArt", int(o.DrillMode));
    for (int k = 0; k < 8; ++k)
        ini.WriteInteger(kSection, "Passbohrung" + std::to_string(k + 1), o.ReferenceHoles[std::size_t(k)]);
    ini.WriteInteger(kSection, "PassbohrungenAbstand", MmToUnits(o.ReferenceDistanceMm));
}

// ---------------------------------------------------------------------------
// What the board offers.

bool PassesMillingFilter(const TObjekt& e, bool selectedOnly)
{
    return !e.Cutout && (!selectedOnly || e.Selected);
}

bool TakesPartInIsolation(const TObjekt& e, int layer, bool selectedOnly)
{
    if (!LiesOnLayer(&e, layer) || !PassesMillingFilter(e, selectedOnly) || e.IsBareHole())
        return false;
    // Layers outside 1..LayerCount are checked before indexing AutoGroundPlane, and layers without
    // a ground plane isolate everything that passed the tests above.
    if (layer < 1 || layer > LayerCount || !AutoGroundPlane[std::size_t(layer)])
        return true;
    // On a side with its automatic ground plane only what keeps a clearance
    // to the plane is isolated; pads joined to it by spokes are not.
    if (e.Clearance <= 0)
        return false;
    return !((e.Kind == KindPad || e.Kind == KindSmdPad) && e.Thermal);
}

// The first pass sets the flags from all elements. SelectedOnlyPossible ignores the selectedOnly
// filter, so the choice can still be offered when it is off.
TMillingAvailability MillingAvailability(const TObjectList& list, bool selectedOnly, bool topChecked,
                                         bool bottomChecked)
{
    TMillingAvailability a;
    for (const TObjekt* e : list) {
        if (e->Selected && !e->Cutout)
            for (int layer : {LayerC1, LayerC2, LayerI1, LayerI2, LayerO})
                if (LiesOnLayer(e, layer))
                    a.SelectedOnlyPossible = true;
        if (!PassesMillingFilter(*e, selectedOnly))
            continue;
        if (e->Kind == KindPad && e->Size.Y > 0)
            for (int layer : {LayerC1, LayerC2, LayerI1, LayerI2})
                if (LiesOnLayer(e, layer))
                    a.Drills = true;
        if ((e->Kind == KindTrack || e->Kind == KindCircle) && LiesOnLayer(e, LayerO))
            a.Outline = true;
        if (!a.TopSide && TakesPartInIsolation(*e, LayerC1, selectedOnly))
            a.TopSide = true;
        if (!a.BottomSide && TakesPartInIsolation(*e, LayerC2, selectedOnly))
            a.BottomSide = true;
    }
    // A second pass is needed because texts count only when their side is both checked and already
    // known to have something to isolate.
    for (const TObjekt* e : list) {
        if (e->Kind != KindText || !PassesMillingFilter(*e, selectedOnly))
            continue;
        if ((e->Layer == LayerC1 && topChecked && a.TopSide) || (e->Layer == LayerC2 && bottomChecked && a.BottomSide))
            (e->Selected ? a.SelectedTexts : a.NormalTexts) = true;
    }
    return a;
}

// ---------------------------------------------------------------------------
// Job list.

std::string SideWord(bool top)
{
    return top ? Pick("Oben", "Top", "Dessus") : Pick("Unten", "Bottom", "Dessous");
}

std::string JobRowString(const TMillingJob& job) { return job.Pen + ";" + job.Text + ";" + job.Side; }

// Reads the pen field before the first ";" and skips its first character: "# 12;..." gives " 12",
// trimmed to 12. Anything not all digits, empty or over nine digits (which could overflow int)
// gives 0.
int JobRowCode(const std::string& row)
{
    const std::string pen = row.substr(0, row.find(';'));
    const std::string digits = Trimmed(pen.size() > 1 ? pen.substr(1, 10) : std::string());
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return 0;
    return std::stoi(digits);
}

int ReferenceHoleCount(const TMillingOptions& o)
{
    int n = 0;
    for (int tag : o.ReferenceHoles)
        n += tag;
    return n;
}

// Jobs come out in the order reference holes, top, bottom, drills, outline; drills need both
// drillsAvailable and a drill side, and the outline needs both outlineAvailable and an outline
// side.
std::vector<TMillingJob> BuildMillingJobs(const TObjectList& list, const TMillingOptions& o, bool drillsAvailable,
                                          bool outlineAvailable)
{
    std::vector<TMillingJob> jobs;
    const auto count = [](std::size_t n) { return " (" + std::to_string(n) + ")"; };
    if (const int n = ReferenceHoleCount(o); n > 0)
        jobs.push_back({JobReferenceHoles, "# 1 ",
                        Pick("Passbohrungen", "Reference holes", "Trous de r\xC3\xA9" "f\xC3\xA9rence") +
                            count(std::size_t(n)),
                        "-"});
    const std::string isolation = Pick("Isolationsfr\xC3\xA4sen", "Isolation milling", "Isolation fraisage");
    if (o.Top)
        jobs.push_back({JobIsolationTop, "# 2", isolation, SideWord(true)});
    if (o.Bottom)
        jobs.push_back({JobIsolationBottom, "# 3", isolation, SideWord(false)});
    if (drillsAvailable && o.DrillSide > SideNone) {
        const std::string side = SideWord(o.DrillSide == SideTop);
        const std::string drilled = Pick("Bohrungen", "Drillings", "Per\xC3\xA7" "ages");
        if (o.DrillMode == TMillDrillMode::PerDiameter) {
            TDrillList drills = BuildDrillList(list, true, true, false, DrillRound01mm, o.SelectedOnly);
            for (std::size_t k = 0; k < drills.size(); ++k) {
                // Code JobDrillGroup + k is what DrillsOfDiameter later maps back to group k.
                const int code = JobDrillGroup + int(k);
                jobs.push_back({code, "# " + std::to_string(code),
                                drilled + " " + FormatLength(drills[k].Diameter, 1) + count(drills[k].Pads.size()),
                                side});
            }
            FreeDrillList(drills);
        } else {
            TDrillList drills = BuildDrillList(list, true, true, true, DrillRound01mm, o.SelectedOnly);
            // The count shown is the size of the first group only.
            const std::size_t n = drills.empty() ? 0 : drills[0].Pads.size();
            FreeDrillList(drills);
            const std::string text =
                o.DrillMode == TMillDrillMode::Milled
                    ? Pick("Bohrungen mit Fr\xC3\xA4ser", "Drillings with milling cutter",
                           "Trous per\xC3\xA7" "ages cutter-fraise")
                    : drilled;
            jobs.push_back({JobDrills, "# 4", text + count(n), side});
        }
    }
    if (outlineAvailable && o.OutlineSide > SideNone)
        jobs.push_back({JobOutline, "# 5", Pick("Platinenkontur", "PCB-Outline", "Contour"),
                        SideWord(o.OutlineSide == SideTop)});
    return jobs;
}

// Out-of-range or equal indices leave the list as it is. Because the row is removed before it is
// inserted, "to" is its position in the final list: moving 0 to 2 in A, B, C gives B, C, A.
void MoveJobRow(std::vector<TMillingJob>& jobs, int from, int to)
{
    const int n = int(jobs.size());
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return;
    TMillingJob moved = std::move(jobs[std::size_t(from)]);
    jobs.erase(jobs.begin() + from);
    jobs.insert(jobs.begin() + to, std::move(moved));
}

// ---------------------------------------------------------------------------
// Output.

double HpglFactor(int scale) { return scale == ScaleMil ? 0.3937 : 0.4; }

TPoint ToHpglUnits(TFloatPoint p, int scale)
{
    const double f = HpglFactor(scale);
    // Y is shifted up by BoardHeight before scaling: (10000, -5000) with BoardHeight 20000 gives
    // (40, 60) at factor 0.4.
    return {RoundHalfEven(double(p.X) * f / 100.0), RoundHalfEven((double(p.Y) + BoardHeight) * f / 100.0)};
}

// Normalizes the rectangle so that Left <= Right and Top is the larger y.
TIntRect MillingExtent()
{
    const TIntRect r = AllObjectsRect();
    return {std::min(r.Left, r.Right), std::max(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::min(r.Top, r.Bottom)};
}

// Positions go round the extent from top left: 1 top left, 2 top middle, 3 top right, 4 right
// middle, 5 bottom right, 6 bottom middle, 7 bottom left, any other value left middle, each d
// outside. Left 0, Right 10000, Top 8000, Bottom 0 and d 2000 put position 4 at (12000, 4000).
TPoint ReferenceHolePoint(int position, const TIntRect& e, std::int32_t d)
{
    const std::int32_t halfWidth = RoundHalfEven((double(e.Right) - e.Left) / 2.0);
    const std::int32_t midY = e.Bottom + RoundHalfEven((double(e.Top) - e.Bottom) / 2.0);
    switch (position) {
    case 1: return {e.Left - d, e.Top + d};
    case 2: return {e.Left + halfWidth, e.Top + d};
    case 3: return {e.Right + d, e.Top + d};
    case 4: return {e.Right + d, midY};
    case 5: return {e.Right + d, e.Bottom - d};
    case 6: return {e.Left + halfWidth, e.Bottom - d};
    case 7: return {e.Left - d, e.Bottom - d};
    default: return {e.Left - d, midY};
    }
}

// One writer for all jobs, so pen changes separate them in the given order.
std::vector<std::string> BuildHpglList(const TMillingOptions& options, const std::vector<int>& jobCodes)
{
    MillingWriter w(options, true);
    w.Header();
    for (int code : jobCodes)
        w.Job(code);
    return std::move(w.Lines);
}

// A single job without pen selection, for a separate file.
std::vector<std::string> BuildHpglJobFile(const TMillingOptions& options, int jobCode)
{
    MillingWriter w(options, false);
    w.Header();
    w.Job(jobCode);
    return std::move(w.Lines);
}

// Single-line texts are left out here because Isolation engraves them along their strokes.
std::vector<TObjekt*> CollectSideObjects(const TMillingOptions& o, int layer)
{
    std::vector<TObjekt*> out;
    for (TObjekt* e : *ObjectList) {
        if (!TakesPartInIsolation(*e, layer, o.SelectedOnly))
            continue;
        if (e->Kind == KindText && IsSingleLineText(*e, o))
            continue;
        out.push_back(e);
    }
    return out;
}

// Distance from p to the nearest vertex, in HPGL units; an empty contour gives infinity and vertex
// 0.
TContourDistance ContourDistance(TPoint p, const TTracedContour& contour, int scale)
{
    TContourDistance best{std::numeric_limits<double>::infinity(), 0};
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const TPoint h = NodeInHpgl(*contour[i], scale);
        const double d = std::hypot(double(h.X) - p.X, double(h.Y) - p.Y);
        if (d < best.Distance)
            best = {d, int(i)};
    }
    return best;
}

// Greedy nearest neighbour from the HPGL origin: each step takes the remaining contour whose
// nearest vertex is closest to the current point. That contour is rotated to start at this vertex,
// and because contours are written closed, the next search starts from there. Empty contours are
// never chosen over any non-empty one.
void OrderContoursNearest(std::vector<TTracedContour>& contours, int scale)
{
    const int count = int(contours.size());
    if (count < 2)
        return;
    TIsolationProgress* progress = IsolationProgressWindow;
    if (progress) {
        progress->SetStep(TIsolationProgress::StepSortOutlines);
        progress->SetBarRange(0, count - 1);
        progress->SetBarPosition(0);
    }
    TPoint current{0, 0};
    for (int i = 0; i < count; ++i) {
        if (progress) {
            progress->SetBarPosition(i);
            progress->Repaint();
        }
        int best = i;
        TContourDistance bestDistance = ContourDistance(current, contours[std::size_t(i)], scale);
        for (int j = i + 1; j < count; ++j) {
            if (contours[std::size_t(j)].empty())
                continue;
            if (progress)
                progress->SetProgress(i);
            const TContourDistance d = ContourDistance(current, contours[std::size_t(j)], scale);
            if (d.Distance < bestDistance.Distance) {
                best = j;
                bestDistance = d;
            }
        }
        if (best > i)
            std::swap(contours[std::size_t(i)], contours[std::size_t(best)]);
        TTracedContour& c = contours[std::size_t(i)];
        if (c.empty())
            continue;
        std::rotate(c.begin(), c.begin() + bestDistance.Vertex, c.end());
        current = NodeInHpgl(*c[0], scale);
    }
}

bool KeepContourVertex(const TOutlineNode& before, const TOutlineNode& node, const TOutlineNode& after)
{
    const TFloatPoint a = FloatPoint(before.X, before.Y), m = FloatPoint(node.X, node.Y),
                      b = FloatPoint(after.X, after.Y);
    // Directions are compared after scaling by 10000 and rounding, so very small differences count
    // as straight.
    if (RoundHalfEven(VectorAngle(a, m) * 10000.0) != RoundHalfEven(VectorAngle(m, b) * 10000.0))
        return true;
    // Straight on: the node goes, unless the path turns back on itself here.
    return PointDistance(a, b) <= PointDistance(a, m);
}

// Neighbours wrap around the closed contour. After an erase, i stays where it is so the node that
// moved into its place is tested, and a contour is never thinned below two nodes.
void RemoveCollinearPoints(std::vector<TTracedContour>& contours)
{
    for (TTracedContour& c : contours) {
        std::size_t i = 0;
        while (i < c.size() && c.size() > 2) {
            const std::size_t n = c.size();
            const TOutlineNode& before = *c[(i + n - 1) % n];
            const TOutlineNode& after = *c[(i + 1) % n];
            if (KeepContourVertex(before, *c[i], after))
                ++i;
            else
                c.erase(c.begin() + std::ptrdiff_t(i));
        }
    }
}

// The base name without its extension, then "_Pen", the job code and ".plt".
std::string JobFileName(const std::string& baseName, int code)
{
    return WithoutExtension(baseName) + "_Pen" + std::to_string(code) + ".plt";
}

std::string JobListFileName(const std::string& baseName) { return WithoutExtension(baseName) + "_joblist.txt"; }

std::vector<std::string> JobListLines(const std::vector<TMillingJob>& jobs, const TMillingOptions& o)
{
    std::vector<std::string> lines;
    const std::string unit = ShowMil ? " mil)" : " mm)";
    // A width typed by the user is shown as typed; otherwise the stored millimetres are formatted,
    // converted to mil when ShowMil is set: 0.2 mm becomes "7.87".
    const auto width = [&](const std::string& text, double mm) {
        if (!text.empty())
            return text;
        return Fixed2(ShowMil ? mm / 0.0254 : mm);
    };
    for (const TMillingJob& job : jobs) {
        std::string line = "Pen " + std::to_string(job.Code) + "\t" + Trimmed(job.Side) + "\t" + Trimmed(job.Text);
        const std::string label = Pick("(Fr\xC3\xA4serbreite: ", "(Milling width: ", "(Largeur fraisage: ");
        if (job.Code == JobIsolationTop || job.Code == JobIsolationBottom)
            line += " " + label + width(o.WidthText, o.WidthMm) + unit;
        else if (job.Code == JobDrills && o.DrillMode == TMillDrillMode::Milled)
            line += " " + label + width(o.CiWidthText, o.CiWidthMm) + unit;
        lines.push_back(std::move(line));
    }
    return lines;
}

// Every line ends with CR LF, the last one included; a failed write throws StreamError.
void WriteMillingFile(const std::string& path, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    if (!writeFileAtomically(path, text.data(), text.size()))
        throw StreamError("Cannot write " + path);
}

// Only French has its own text; any other language state gets the English one.
std::string MillingOverwriteQuestion(const std::string& path)
{
    if (LanguageState == 2)
        return "Le fichier \"" + path + "\" existe d\xC3\xA9ja.\r\rDoit on \xC3\xA9" "crire par dessus ?";
    return "The file \"" + path + "\" already exists.\r\rOverwrite?";
}

std::string MillingGroundPlaneTitle() { return Pick("Umriss erstellen", "Isolation milling", "Isolation fraisage"); }

std::string MillingGroundPlaneWarning()
{
    return Pick("Beim Isolationsfr\xC3\xA4sen kann die AutoMasse nicht ber\xC3\xBC" "cksichtigt werden.",
                "The automatic ground plane on the selected layer will be ignored.",
                "Le plan de masse automatique de la couche s\xC3\xA9lectionn\xC3\xA9" "e sera ignor\xC3\xA9.");
}

void FreeIsolationOverlay()
{
    IsolationContours.clear();
    IsolationNodes.clear();
}

// Does nothing unless CamOrigin is set; otherwise moves each node by the CAM zero point and Y also
// by BoardHeight.
void ShiftIsolationOutlines(TOutlineGraph& nodes)
{
    if (!CamOrigin)
        return;
    const TPoint zero = CamZeroPoint();
    for (auto& n : nodes) {
        n->X += zero.X;
        n->Y += BoardHeight + zero.Y;
    }
}
