/*
 * Imports a set of Gerber and Excellon files into one element list, builds user texts from the
 * per-file read logs, and tidies the result. Tidying joins tracks that share an end into one
 * polyline and merges arcs of the same circle whose angles meet. Joining marks absorbed elements
 * in a flag vector indexed like the list, and removeMarked compacts both after each pass.
 * ComputeImportPlacement gives the shift and board size that surround the imported elements with a
 * margin.
 */
#include "cam/gerberimport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "cam/excellonreader.h"
#include "cam/gerberreader.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/geometry.h"

// Builds a preview of the number format. Digits count 1 to 9 and wrap, continuing from the integer
// part into the decimal part. A part whose digits are not used shows "...". Example: 2 integer and
// 4 decimal digits, both used, give "12,3456".
std::string DrillFormatSample(int integerDigits, int decimalDigits, int suppression)
{
    std::string s;
    int next = 1;
    const auto digits = [&](int count) {
        for (int k = 0; k < count; ++k) {
            s += static_cast<char>('0' + next);
            next = next == 9 ? 1 : next + 1;
        }
    };
    if (IntegerDigitsUsed(suppression))
        digits(integerDigits);
    else
        s += "...";
    s += ',';
    if (DecimalDigitsUsed(suppression))
        digits(decimalDigits);
    else
        s += "...";
    return s;
}

bool ImportFileSet(const TImportFiles& files, TObjectList& target, std::vector<TImportFileLog>& logs)
{
    // The error_code overload keeps a bad path from throwing; it is simply treated as absent.
    const auto exists = [](const std::string& name) {
        std::error_code ec;
        return !name.empty() && std::filesystem::is_regular_file(name, ec);
    };
    // Slots without an existing file are skipped and get no log entry. The drill slot goes to the
    // Excellon reader and every other slot to the Gerber reader, with the slot number used as the
    // layer code.
    for (int slot = 1; slot <= ImportSlotCount; ++slot) {
        const std::string& name = files[static_cast<std::size_t>(slot - 1)];
        if (!exists(name))
            continue;
        // The log entry is pushed before reading so the reader writes into logs.back().Log, which
        // nothing else moves during the read.
        logs.push_back({name, {}});
        bool ok = false;
        if (slot == ImportDrillSlot) {
            // ScopedValue sends the reader's output into target only for this one read.
            ScopedValue<TObjectList*> to(ExcellonSettings.Target, &target);
            ok = ImportExcellonFile(name, logs.back().Log);
        } else {
            ScopedValue<TObjectList*> to(GerberTargetList, &target);
            ok = ImportGerberFile(name, static_cast<std::uint8_t>(slot), logs.back().Log);
        }
        // One failed file discards everything imported so far. The logs are kept so the failure
        // can be reported.
        if (!ok) {
            ClearObjectList(target);
            return false;
        }
    }
    return true;
}


std::string ImportFailureText(const std::vector<TImportFileLog>& logs)
{
    // Only the first failed file is reported. The result is empty when no file failed.
    for (const TImportFileLog& l : logs)
        if (l.Log.Failed())
            return l.FileName + "\n\n" + CamEntryText(l.Log.Error()) + "\n\n" +
                   LanguagePick("Es wurde nichts importiert.", "Nothing was imported.", "Rien n'a été importé.");
    return {};
}

// Files with neither entries nor skips are left out, and a blank line separates the files that are
// listed. Skips are all listed, but entries are capped. Example: 25 entries with notesPerFile 10
// list 10 and end with "... 15 more notes".
std::string ImportNotesText(const std::vector<TImportFileLog>& logs, std::size_t notesPerFile)
{
    std::string text;
    for (const TImportFileLog& l : logs) {
        if (l.Log.Count() == 0 && l.Log.Skips().empty())
            continue;
        if (!text.empty())
            text += "\n";
        text += l.FileName + ":\n";
        // What is missing from the copper first, then the skipped commands.
        for (const CamReadEntry& skip : l.Log.Skips())
            text += CamEntryText(skip) + "\n";
        const auto& entries = l.Log.Entries();
        for (std::size_t k = 0; k < entries.size() && k < notesPerFile; ++k)
            text += CamEntryText(entries[k]) + "\n";
        if (l.Log.Count() > notesPerFile)
            text += "... " + std::to_string(l.Log.Count() - notesPerFile) +
                    LanguagePick(" weitere Hinweise", " more notes", " autres remarques") + "\n";
    }
    return text;
}

// ---------------------------------------------------------------------------
// Joining connected tracks and arcs

namespace {

// Tracks by layer, width and end point (rounded), each set in list order.
class TrackEnds {
public:
    using Key = std::tuple<std::uint8_t, std::int32_t, std::int32_t, std::int32_t>;
    // A track is stored under both ends. When both ends round to the same key, the set keeps the
    // index only once.
    void Add(const TObjekt* t, int index)
    {
        map_[key(t, t->Points.front())].insert(index);
        map_[key(t, t->Points.back())].insert(index);
    }
    void Remove(const TObjekt* t, int index)
    {
        for (TFloatPoint p : {t->Points.front(), t->Points.back()}) {
            auto it = map_.find(key(t, p));
            if (it != map_.end())
                it->second.erase(index);
        }
    }
    // The first track after index i with an end at p.
    int FirstAfter(const TObjekt* t, TFloatPoint p, int i) const
    {
        auto it = map_.find(key(t, p));
        if (it == map_.end())
            return -1;
        // Only indices above i are returned. Tracks before i were already extended as far as
        // possible, so any track sharing one of their ends has already been absorbed.
        auto j = it->second.upper_bound(i);
        return j == it->second.end() ? -1 : *j;
    }

private:
    static Key key(const TObjekt* t, TFloatPoint p)
    {
        // Ends are matched on the rounded point and also on the same layer and width, so tracks of
        // different widths are never joined.
        const TPoint r = RoundPoint(p);
        return {t->Layer, t->Width, r.X, r.Y};
    }
    std::map<Key, std::set<int>> map_;
};

void joinTracks(TObjectList& list, std::vector<char>& mark, const TrackJoinProgress& progress)
{
    const int n = list.Count();
    TrackEnds ends;
    for (int k = 0; k < n; ++k)
        if (list[k]->Kind == KindTrack && !list[k]->Points.empty())
            ends.Add(list[k], k);
    // The last track cannot start a join, because no track follows it.
    for (int i = 0; i + 1 < n; ++i) {
        CallHook(progress.Step, i);
        TObjekt* a = list[i];
        if (a->Kind != KindTrack || a->Points.empty() || mark[static_cast<std::size_t>(i)])
            continue;
        while (true) {
            if (progress.Cancelled && progress.Cancelled())
                return;
            // Taking the smaller of the two candidates absorbs neighbours in list order.
            // FirstAfter never returns i itself.
            const int j1 = ends.FirstAfter(a, a->Points.front(), i);
            const int j2 = ends.FirstAfter(a, a->Points.back(), i);
            const int j = j1 < 0 ? j2 : j2 < 0 ? j1 : std::min(j1, j2);
            if (j < 0)
                break;
            TObjekt* b = list[j];
            // Both tracks leave the index before a's points change; a is re-added with its new
            // ends so the chain can keep growing.
            ends.Remove(a, i);
            ends.Remove(b, j);
            mark[static_cast<std::size_t>(j)] = 1;
            std::vector<TFloatPoint>& p = a->Points;
            const std::vector<TFloatPoint>& q = b->Points;
            // The shared point is not repeated, and b is reversed when needed. Example: a
            // (0,0)-(10,0) and b (10,0)-(20,0) meet at a's back and b's front, giving
            // (0,0),(10,0),(20,0).
            if (SameFloatPoint(p.front(), q.front()))
                p.insert(p.begin(), q.rbegin(), q.rend() - 1);
            else if (SameFloatPoint(p.front(), q.back()))
                p.insert(p.begin(), q.begin(), q.end() - 1);
            else if (SameFloatPoint(p.back(), q.front()))
                p.insert(p.end(), q.begin() + 1, q.end());
            else
                p.insert(p.end(), q.rbegin() + 1, q.rend());
            ends.Add(a, i);
        }
    }
}

void joinArcs(TObjectList& list, std::vector<char>& mark)
{
    // Circles by centre cell; a match lies in the same or a neighbouring cell.
    constexpr double Cell = 16.0;
    // Centres within 4 units of each other lie at most one 16-unit cell apart, so the 3x3
    // neighbourhood finds every match.
    const auto cellOf = [&](double v) { return static_cast<std::int64_t>(std::floor(std::nearbyint(v) / Cell)); };
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<int>> cells;
    const int n = list.Count();
    for (int k = 0; k < n; ++k)
        if (list[k]->Kind == KindCircle)
            cells[{cellOf(list[k]->Pos.X), cellOf(list[k]->Pos.Y)}].push_back(k);
    std::vector<int> candidates;
    for (int i = 0; i + 1 < n; ++i) {
        TObjekt* a = list[i];
        if (a->Kind != KindCircle || mark[static_cast<std::size_t>(i)])
            continue;
        candidates.clear();
        const std::int64_t cx = cellOf(a->Pos.X), cy = cellOf(a->Pos.Y);
        for (std::int64_t x = cx - 1; x <= cx + 1; ++x)
            for (std::int64_t y = cy - 1; y <= cy + 1; ++y)
                if (auto it = cells.find({x, y}); it != cells.end())
                    candidates.insert(candidates.end(), it->second.begin(), it->second.end());
        // Sorting tries candidates in list order. a's angles change as it absorbs arcs, so later
        // candidates are tested against the extended arc.
        std::sort(candidates.begin(), candidates.end());
        for (int j : candidates) {
            if (j == i || mark[static_cast<std::size_t>(j)])
                continue;
            const TObjekt* b = list[j];
            if (!FloatPointsNear(a->Pos, b->Pos, 4) || !FloatPointsNear(a->Size, b->Size, 4))
                continue;
            // If b ends within 5 of where a starts, a takes b's start. If b starts within 5 of
            // where a ends, a takes b's stop. Either way b is marked for removal.
            if (std::abs(a->StartAngle() - b->StopAngle()) < 5) {
                a->StartAngle() = b->StartAngle();
                mark[static_cast<std::size_t>(j)] = 1;
            } else if (std::abs(a->StopAngle() - b->StartAngle()) < 5) {
                a->StopAngle() = b->StopAngle();
                mark[static_cast<std::size_t>(j)] = 1;
            }
        }
    }
}

// Removes the marked elements, keeping the order of the rest; no element
// stays selected.
void removeMarked(TObjectList& list, std::vector<char>& mark)
{
    for (TObjekt* e : list)
        e->Selected = 0;
    RemoveElementsIf(list, [&](const TObjekt*, std::size_t k) { return mark[k] != 0; });
    // The mark vector is reset to the compacted size so the next pass indexes the same elements as
    // the list.
    mark.assign(static_cast<std::size_t>(list.Count()), 0);
}

}  // namespace

// The track pass must finish and be compacted before arcs are joined, since joinArcs relies on the
// mark vector matching the list. A cancel only stops the track pass; the removal, the arc pass and
// End still run.
void OptimizeConnectedTracks(TObjectList& list, const TrackJoinProgress& progress)
{
    CallHook(progress.Begin, list.Count());
    std::vector<char> mark(static_cast<std::size_t>(list.Count()), 0);
    joinTracks(list, mark, progress);
    removeMarked(list, mark);
    joinArcs(list, mark);
    removeMarked(list, mark);
    CallHook(progress.End);
}

TImportPlacement ComputeImportPlacement(const TObjectList& list)
{
    const TIntRect r = ListRect(list);
    // Shift so the leftmost x lands at 50000 and the topmost y at -50000. Example: Left 0, Right
    // 200000, Top 0, Bottom -100000 give Dx 50000, Dy -50000, Width 300000, Height 200000 and
    // Origin (50000, -150000).
    const double minX = std::min(r.Left, r.Right), maxY = std::max(r.Top, r.Bottom);
    TImportPlacement p;
    p.Dx = 50000 - minX;
    p.Dy = -50000 - maxY;
    // The subtraction is done in 64 bits so wide coordinate ranges cannot overflow. The added
    // 100000 is a 50000 margin on each side.
    p.Width = static_cast<std::int32_t>(std::abs(static_cast<std::int64_t>(r.Right) - r.Left) + 100000);
    p.Height = static_cast<std::int32_t>(std::abs(static_cast<std::int64_t>(r.Top) - r.Bottom) + 100000);
    p.Origin = {50000, 50000 - p.Height};
    return p;
}
