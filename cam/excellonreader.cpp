/*
 * Reads Excellon drill files into an element list. LoadExcellonLines splits the text into trimmed,
 * numbered lines without comments. ReadExcellonToolTable fills the tool diameters from "T..C.."
 * definitions, and HitReader then follows the tool selections and X/Y hits. A hit widens the
 * existing pads near it, turns a matching short straight track into an oblong pad, or adds a new
 * round pad. Coordinates without a point are read according to the global ExcellonSettings;
 * DetectExcellonZeroSuppression and ExcellonFileIsInch estimate the zero mode and the unit from a
 * file.
 */
#include "cam/excellonreader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "cam/gerberreader.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/messagebox.h"

// Shared by ParseExcellonCoordinate (unit, digit counts, zero mode), HitReader (via creation) and
// ImportExcellonFile (target list).
TExcellonSettings ExcellonSettings;

namespace {

// Counted after the signs; a longer number is read as NaN, and the hit is logged as BadCoordinate.
constexpr int MaxNumberLength = 20;
// Drills above 100 mm are no drills.
constexpr double MaxDrillDiameter = 1000000.0;
// Bare holes are made only below this coordinate (500 mm).
constexpr double BareHoleLimit = 5000000.0;
// Distances in length units, checked on each axis: 300 is 0.03 mm for pads, and 100 is 0.01 mm for
// tracks.
constexpr double PadTolerance = 300.0;
constexpr double TrackTolerance = 100.0;
// Cells are larger than both tolerances, so a query spans only a few cells on each axis.
constexpr double CellSize = 1024.0;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

std::string_view trim(std::string_view s) { return TrimCamText(s); }

// Length units per inch and per millimetre, so 1 mm is 10000 units.
double unitFactor(bool inch) { return inch ? 254000.0 : 10000.0; }

// The number text from pos on: digits, signs and a decimal point.
std::string_view readNumber(std::string_view line, std::size_t pos)
{
    // Stops at the first character that is not a digit, sign or point: "X1250Y300" from position 1
    // gives "1250".
    std::size_t end = pos;
    while (end < line.size() && (isDigit(line[end]) || line[end] == '+' || line[end] == '-' || line[end] == '.'))
        ++end;
    // The min calls give an empty view when pos lies beyond the line.
    return line.substr(std::min(pos, line.size()), end - std::min(pos, end));
}

// A tool number of at most 9 digits; -1 when there is none or it is longer.
long long toolNumber(std::string_view s)
{
    std::size_t i = 0;
    long long v = 0;
    while (i < s.size() && isDigit(s[i])) {
        // Ten or more digits give a value above ExcellonToolSlots, which callers log as
        // ToolNumber; no digits give -1. "03" gives 3 and "CST" gives -1.
        if (i >= 9)
            return ExcellonToolSlots + 1LL;  // huge: out of the table
        v = v * 10 + (s[i] - '0');
        ++i;
    }
    return i == 0 ? -1 : v;
}

// Grid of elements by position, so that a hit looks only at its neighbours.
class GridIndex {
public:
    struct Entry {
        TObjekt* Element;
        int Order;  // position in the list, for the list's order among results
        TFloatPoint At;
        // 0 for pads; for indexed tracks, the oblong form that the track would take as a pad.
        std::uint8_t Form = 0;
    };

    void Insert(const Entry& e) { cells_[key(cell(e.At.X), cell(e.At.Y))].push_back(e); }
    // Looks only in the cell of at, so it must be given the same position that was used on
    // insertion.
    void Erase(const TObjekt* element, TFloatPoint at)
    {
        auto it = cells_.find(key(cell(at.X), cell(at.Y)));
        if (it == cells_.end())
            return;
        auto& v = it->second;
        v.erase(std::remove_if(v.begin(), v.end(), [&](const Entry& e) { return e.Element == element; }), v.end());
    }
    // Entries within tol of p on both axes (rounded as FloatPointsNear
    // rounds), in list order.
    std::vector<Entry> Near(TFloatPoint p, double tol) const
    {
        std::vector<Entry> found;
        // The cell range is widened by tol + 1 so that points that fall just inside tol after
        // rounding are not missed at cell edges.
        for (std::int64_t cx = cell(p.X - tol - 1); cx <= cell(p.X + tol + 1); ++cx)
            for (std::int64_t cy = cell(p.Y - tol - 1); cy <= cell(p.Y + tol + 1); ++cy) {
                auto it = cells_.find(key(cx, cy));
                if (it == cells_.end())
                    continue;
                for (const Entry& e : it->second)
                    if (FloatPointsNear(e.At, p, tol))
                        found.push_back(e);
            }
        // Sorting by Order makes the result independent of hash-map order, so the first entry is
        // the earliest in the list.
        std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.Order < b.Order; });
        return found;
    }

private:
    // floor puts small negative values in cell -1, not in cell 0 with the small positive ones.
    static std::int64_t cell(double v) { return static_cast<std::int64_t>(std::floor(v / CellSize)); }
    static std::uint64_t key(std::int64_t x, std::int64_t y)
    {
        // x fills the upper 32 bits and y the lower 32, so cells within the 32-bit range get
        // distinct keys.
        return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(y) & 0xFFFFFFFFu);
    }
    std::unordered_map<std::uint64_t, std::vector<Entry>> cells_;
};

class HitReader {
public:
    HitReader(TObjectList& target, const TExcellonTools& tools, CamReadLog& log)
        : target_(target), tools_(tools), log_(log)
    {
        // Existing pads and track stubs are indexed with their list positions; nextOrder_ then
        // continues after the last one, so added pads sort after them.
        for (int i = 0; i < target.Count(); ++i) {
            TObjekt* e = target[i];
            if (e->Kind == KindPad)
                pads_.Insert({e, i, e->Pos});
            else if (e->Kind == KindTrack)
                indexTrack(e, i);
        }
        nextOrder_ = target.Count();
    }

    void Run(const std::vector<TExcellonLine>& lines);

private:
    void indexTrack(TObjekt* e, int order);
    void hit(TFloatPoint p);
    bool trackToOblongPad(TFloatPoint p);
    void mergeViaPads(const std::vector<GridIndex::Entry>& pads);
    void finish();

    TObjectList& target_;
    const TExcellonTools& tools_;
    CamReadLog& log_;
    GridIndex pads_;
    GridIndex tracks_;
    int nextOrder_ = 0;
    // Stays -1 until a tool with a known diameter is selected; a hit while it is not positive ends
    // the read.
    std::int32_t radius_ = -1;
    int hits_ = 0;
    // Merged pads are only collected here and removed in finish, so the element pointers held by
    // the grids stay valid during the run.
    std::unordered_set<const TObjekt*> removed_;
};

void HitReader::indexTrack(TObjekt* e, int order)
{
    // Only two-point tracks whose length is within 100 units of their width qualify. Points (0,0)
    // and (800,0) with width 800 give the horizontal form and the centre (400,0).
    if (e->Points.size() != 2)
        return;
    const TFloatPoint a = e->Points[0], b = e->Points[1];
    if (!(std::fabs(PointDistance(a, b) - e->Width) < 100))
        return;
    std::uint8_t form = 0;
    TFloatPoint centre;
    if (std::fabs(static_cast<double>(a.Y) - b.Y) < 100) {
        form = FormRoundedH;
        centre = FloatPoint((static_cast<double>(a.X) + b.X) / 2, a.Y);
    }
    // When both axis differences are under 100, this check comes second, so the vertical form
    // wins.
    if (std::fabs(static_cast<double>(a.X) - b.X) < 100) {
        form = FormRoundedV;
        centre = FloatPoint(a.X, (static_cast<double>(a.Y) + b.Y) / 2);
    }
    if (form)
        tracks_.Insert({e, order, centre, form});
}

void HitReader::mergeViaPads(const std::vector<GridIndex::Entry>& pads)
{
    // Merging happens only when pads on both C1 and C2 are at the hit. The first pad in list order
    // becomes the via, and the others leave the index and are queued for removal.
    const bool c1 = std::any_of(pads.begin(), pads.end(), [](const auto& p) { return p.Element->Layer == LayerC1; });
    const bool c2 = std::any_of(pads.begin(), pads.end(), [](const auto& p) { return p.Element->Layer == LayerC2; });
    if (!c1 || !c2)
        return;
    pads.front().Element->Via = 1;
    for (std::size_t i = 1; i < pads.size(); ++i) {
        pads_.Erase(pads[i].Element, pads[i].At);
        removed_.insert(pads[i].Element);
    }
}

bool HitReader::trackToOblongPad(TFloatPoint p)
{
    std::vector<GridIndex::Entry> made;
    for (const GridIndex::Entry& t : tracks_.Near(p, TrackTolerance)) {
        TObjekt* e = t.Element;
        const double outer = e->Width / 2.0;
        const std::uint8_t layer = e->Layer;
        // Erased from the track grid first, so a later hit cannot convert the same element again.
        tracks_.Erase(e, t.At);
        // The track becomes the pad in its place in the list.
        e->FreeLists();
        e->Width = 0;
        e->HatchAuto = 0;
        e->Mark = 0;
        e->SetRoutePads(nullptr, nullptr);
        // The pad takes the track's place and layer, with half the track width and the current
        // drill radius.
        e->InitPad(p, layer, outer, radius_, t.Form);
        // Converted pads get the default clearance, while bare holes made by hit get 0.
        e->Clearance = DefaultClearance;
        // The pad keeps the track's Order, so it sorts where the track stood in the list.
        const GridIndex::Entry pad{e, t.Order, p};
        pads_.Insert(pad);
        made.push_back(pad);
    }
    if (ExcellonSettings.CreateVias && !made.empty())
        mergeViaPads(made);
    return !made.empty();
}

void HitReader::hit(TFloatPoint p)
{
    // Every pad near the hit gets the current drill radius; a pad smaller than the drill grows to
    // it, and its outline is rebuilt.
    const std::vector<GridIndex::Entry> pads = pads_.Near(p, PadTolerance);
    if (!pads.empty()) {
        for (const GridIndex::Entry& e : pads) {
            TObjekt* pad = e.Element;
            pad->Size.Y = static_cast<float>(radius_);
            if (pad->Size.X < radius_) {
                pad->Size.X = static_cast<float>(radius_);
                pad->RebuildPadPoints(-1, 0);
            }
        }
        if (ExcellonSettings.CreateVias)
            mergeViaPads(pads);
        return;
    }
    // With no pad near, a track is tried next; a bare hole is made only if both coordinates are
    // below 500 mm.
    if (trackToOblongPad(p) || !(p.X < BareHoleLimit && p.Y < BareHoleLimit))
        return;
    TObjekt* e = target_.Add();
    // A bare hole is a round pad on C2 whose outer size equals the drill.
    e->InitPad(p, LayerC2, radius_, radius_, FormRound);
    e->Clearance = 0;
    pads_.Insert({e, nextOrder_++, p});
}

void HitReader::Run(const std::vector<TExcellonLine>& lines)
{
    TFloatPoint current;
    for (const TExcellonLine& l : lines) {
        const std::string_view s = l.Text;
        // s[0] is valid because LoadExcellonLines drops empty lines. A T line with a C is a
        // definition, already read by ReadExcellonToolTable.
        if (s[0] == 'T' && !contains(s, 'C')) {
            const long long n = toolNumber(s.substr(1));
            // A number above the slots is logged; 0 or no number is ignored, and the previous tool
            // stays selected.
            if (n > ExcellonToolSlots)
                log_.Note(l.Line, CamNote::ToolNumber);
            else if (n > 0)
                radius_ = RoundHalfEven(tools_[static_cast<std::size_t>(n - 1)] / 2.0);
            continue;
        }
        const bool xLine = s[0] == 'X';
        // A line with only Y, or with only X, keeps the other coordinate from the previous hit.
        const bool yLine = s[0] == 'Y' && !contains(s, 'X');
        if (!xLine && !yLine)
            continue;
        double x = current.X, y = current.Y;
        if (xLine)
            x = ParseExcellonCoordinate(readNumber(s, 1));
        if (const std::size_t at = s.find('Y'); at != std::string_view::npos)
            y = ParseExcellonCoordinate(readNumber(s, at + 1));
        // NaN marks a malformed number; an infinite value or one beyond CamCoordinateLimit counts
        // as out of range.
        if (std::isnan(x) || std::isnan(y)) {
            log_.Note(l.Line, CamNote::BadCoordinate);
            continue;
        }
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > CamCoordinateLimit ||
            std::fabs(y) > CamCoordinateLimit) {
            log_.Note(l.Line, CamNote::CoordinateRange);
            continue;
        }
        current = FloatPoint(x, y);
        if (radius_ <= 0) {
            log_.Note(l.Line, CamNote::HitBeforeTool);  // hits before the first tool end the read
            break;
        }
        hit(current);
        ++hits_;
    }
    // NothingFound is added only when no hit was made and nothing else was noted, so rejected hits
    // report their own notes.
    if (hits_ == 0 && log_.Count() == 0)
        log_.Note(0, CamNote::NothingFound);
    finish();
}

void HitReader::finish()
{
    // Pads merged into vias are removed in one pass at the end.
    if (!removed_.empty())
        RemoveElementsIf(target_, [&](const TObjekt* e, std::size_t) { return removed_.count(e) > 0; });
}

}  // namespace

std::vector<TExcellonLine> LoadExcellonLines(std::string_view text)
{
    std::vector<TExcellonLine> lines;
    int number = 0;
    std::size_t pos = 0;
    // The <= also reads a last line that has no newline; a text ending in a newline yields an
    // empty last line, which is dropped. Blank and comment lines still advance number, so Line
    // matches the file.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        ++number;
        // Trimming also removes the CR of a CR LF line end.
        const std::string_view l = trim(text.substr(pos, end - pos));
        if (!l.empty() && l[0] != ';')
            lines.push_back({std::string(l), number});
        pos = end + 1;
    }
    return lines;
}

int ReadExcellonToolTable(const std::vector<TExcellonLine>& lines, bool inch, TExcellonTools& tools, CamReadLog& log)
{
    // Every slot starts with the default drill, so a tool that is selected but never defined still
    // drills.
    tools.fill(ExcellonDefaultDrill);
    int count = 0;
    for (const TExcellonLine& l : lines) {
        const std::string_view s = l.Text;
        const std::size_t c = s.find('C');
        if (s[0] != 'T' || c == std::string_view::npos)
            continue;
        const long long n = toolNumber(s.substr(1));
        if (n < 0)
            continue;  // a header command such as "TCST", no tool
        // T0 comes here and is logged, since tools count from 1.
        if (n < 1 || n > ExcellonToolSlots) {
            log.Note(l.Line, CamNote::ToolNumber);
            continue;
        }
        std::size_t end = c + 1;
        // Takes digits and points after the C: "T01C0.8" gives "0.8".
        while (end < s.size() && (isDigit(s[end]) || s[end] == '.'))
            ++end;
        const std::string_view text = s.substr(c + 1, end - c - 1);
        double d = 0.0;
        {
            // A decimal number; what cannot be read is 0.
            double scale = 0.0;
            // A second point ends the number ("1.2.3" is read as 1.2), and an empty text gives 0.
            for (char ch : text) {
                if (ch == '.') {
                    if (scale != 0.0)
                        break;
                    scale = 0.1;
                } else if (scale == 0.0) {
                    d = d * 10.0 + (ch - '0');
                } else {
                    d += (ch - '0') * scale;
                    scale *= 0.1;
                }
            }
        }
        // 0.0315 inch becomes 8001 units and 0.8 mm becomes 8000 units.
        const double units = d * unitFactor(inch);
        if (!std::isfinite(units) || units > MaxDrillDiameter) {
            log.Note(l.Line, CamNote::SizeRange);
            continue;
        }
        // At least 5 units, so the radius rounds to 2, not 0, and a zero diameter does not count
        // as no tool selected.
        tools[static_cast<std::size_t>(n - 1)] = std::max(RoundHalfEven(units), 5);
        ++count;
    }
    return count;
}

int DetectExcellonZeroSuppression(const std::vector<TExcellonLine>& lines, bool quiet, bool* recognised)
{
    bool oneLength = true, noLeading = true, noTrailing = true, point = false, any = false;
    std::size_t reference = std::string::npos;
    // Drops one leading non-digit such as a sign; the first coordinate seen sets the reference
    // length.
    const auto look = [&](std::string_view t) {
        t = trim(t);
        if (!t.empty() && !isDigit(t[0]))
            t.remove_prefix(1);
        if (reference == std::string::npos)
            reference = t.size();
        if (t.size() != reference)
            oneLength = false;
        if (!t.empty() && t.front() == '0')
            noLeading = false;
        if (!t.empty() && t.back() == '0')
            noTrailing = false;
        if (t.find_first_of(".,") != std::string_view::npos)
            point = true;
    };
    for (const TExcellonLine& l : lines) {
        const std::string_view s = l.Text;
        const std::size_t y = s.find('Y');
        // Only lines with both X and Y are examined.
        if (s[0] != 'X' || y == std::string_view::npos)
            continue;
        any = true;
        look(s.substr(1, y - 1));
        look(s.substr(y + 1, 100));
    }
    int mode = ExcellonNoSuppression;
    bool known = true;
    // A point decides first, then equal lengths. Coordinates "125" and "1250", with none starting
    // with 0 and some ending with 0, give leading suppression.
    if (point)
        mode = ExcellonDecimalPoint;
    else if (oneLength)
        mode = ExcellonNoSuppression;
    else if (noLeading && !noTrailing)
        mode = ExcellonLeadingSuppressed;
    else if (noTrailing && !noLeading)
        mode = ExcellonTrailingSuppressed;
    else
        known = false;
    // A file with no X/Y line at all is not recognised, but no message is shown for it.
    if (!any)
        known = false;
    if (recognised)
        *recognised = known;
    if (!known && any && !quiet) {
        const char* text = LanguageState == 0   ? "Kann Suppression nicht erkennen"
                           : LanguageState == 2 ? "Impossible de reconnaître la suppression des zéros"
                                                : "Cannot recognise the zero suppression";
        ShowMessageBox(text, "Brenvale", MsgIcon::Information);
    }
    return mode;
}

double ParseExcellonCoordinate(std::string_view text)
{
    bool negative = false;
    // Each minus flips the sign, so "--5" is positive.
    while (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = negative != (text[0] == '-');
        text.remove_prefix(1);
    }
    if (text.empty() || static_cast<int>(text.size()) > MaxNumberLength)
        return std::nan("");
    const TExcellonSettings& s = ExcellonSettings;
    double v = 0.0;
    const std::size_t dot = text.find('.');
    // A number written with a point ignores the digit counts and the zero mode: "12.5" in mm gives
    // 125000 units.
    if (dot != std::string_view::npos) {
        // Written with a decimal point: read as it stands.
        if (text.find('.', dot + 1) != std::string_view::npos)
            return std::nan("");
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (k == dot)
                continue;
            if (!isDigit(text[k]))
                return std::nan("");
        }
        double scale = 0.1;
        for (std::size_t k = 0; k < dot; ++k)
            v = v * 10.0 + (text[k] - '0');
        for (std::size_t k = dot + 1; k < text.size(); ++k, scale *= 0.1)
            v += (text[k] - '0') * scale;
    } else {
        if (!std::all_of(text.begin(), text.end(), isDigit))
            return std::nan("");
        std::string t(text);
        // Clamped to 0..9, so out-of-range settings cannot make the padding huge.
        const std::size_t ints = static_cast<std::size_t>(std::clamp(s.IntegerDigits, 0, 9));
        const std::size_t decs = static_cast<std::size_t>(std::clamp(s.DecimalDigits, 0, 9));
        const auto value = [](std::string_view digits) {
            double r = 0.0;
            for (char ch : digits)
                r = r * 10.0 + (ch - '0');
            return r;
        };
        if (s.ZeroMode == ExcellonDecimalPoint) {
            // Without a point in this mode, the digits are read as a whole number of millimetres
            // or inches.
            v = value(t);
        } else if (s.ZeroMode == ExcellonLeadingSuppressed) {
            // With 3.3 digits, "1250" gives 1 + 250/1000 = 1.25; "25" is padded to "000025" and
            // gives 0.025.
            if (t.size() < decs)
                t.insert(0, ints + decs - t.size(), '0');
            const std::size_t split = t.size() - decs;
            v = value(std::string_view(t).substr(0, split)) + value(std::string_view(t).substr(split)) / std::pow(10.0, decs);
        } else {
            // Any other mode, including no suppression. The first ints digits are the integer part
            // and up to ten more are the fraction: "0125" with 3 integer digits gives 12.5, and
            // "125" gives 125.
            if (t.size() < ints)
                t.append(ints - t.size(), '0');
            const std::string_view frac = std::string_view(t).substr(ints, 10);
            v = value(std::string_view(t).substr(0, ints)) + value(frac) / std::pow(10.0, frac.size());
        }
    }
    v *= unitFactor(s.Inch);
    return negative ? -v : v;
}

namespace {

bool loadLines(const std::string& fileName, std::vector<TExcellonLine>& lines, CamReadLog& log)
{
    std::string text;
    // ReadCamFile logs its own failures in log.
    if (!ReadCamFile(fileName, ExcellonMaxFileSize, text, log))
        return false;
    lines = LoadExcellonLines(text);
    return true;
}

}  // namespace

bool ExcellonFileHasTools(const std::string& fileName)
{
    std::vector<TExcellonLine> lines;
    CamReadLog log;
    TExcellonTools tools;
    // Uses a throwaway log; true only when the file defines at least one tool.
    return loadLines(fileName, lines, log) && ReadExcellonToolTable(lines, ExcellonSettings.Inch, tools, log) > 0;
}

int ExcellonFileSuppression(const std::string& fileName, bool quiet)
{
    std::vector<TExcellonLine> lines;
    CamReadLog log;
    // An unreadable file is treated as having no suppression.
    if (!loadLines(fileName, lines, log))
        return ExcellonNoSuppression;
    return DetectExcellonZeroSuppression(lines, quiet);
}

bool ExcellonFileIsInch(const std::string& fileName)
{
    std::vector<TExcellonLine> lines;
    CamReadLog log;
    // An unreadable file counts as inch; "METRIC" or "M71" anywhere in a kept line makes it
    // metric.
    if (!loadLines(fileName, lines, log))
        return true;
    for (const TExcellonLine& l : lines)
        if (l.Text.find("METRIC") != std::string::npos || l.Text.find("M71") != std::string::npos)
            return false;
    return true;
}

bool ImportExcellonText(std::string_view text, TObjectList& target, CamReadLog& log)
{
    // The size limit also applies to text passed in directly; when it is exceeded, the target is
    // cleared and the log fails.
    if (static_cast<std::int64_t>(text.size()) >= ExcellonMaxFileSize) {
        log.Fail(0, CamNote::FileTooLarge);
        ClearObjectList(target);
        return false;
    }
    const std::vector<TExcellonLine> lines = LoadExcellonLines(text);
    TExcellonTools tools;
    ReadExcellonToolTable(lines, ExcellonSettings.Inch, tools, log);
    // The target is not cleared first, so hits match the pads and tracks it already holds.
    HitReader(target, tools, log).Run(lines);
    return true;
}

bool ImportExcellonFile(const std::string& fileName, CamReadLog& log)
{
    TObjectList* target = ExcellonSettings.Target;
    // A missing target returns false without a note.
    if (!target)
        return false;
    std::string text;
    if (!ReadCamFile(fileName, ExcellonMaxFileSize, text, log)) {
        // A file that cannot be read leaves the target empty.
        ClearObjectList(*target);
        return false;
    }
    return ImportExcellonText(text, *target, log);
}
