/*
 * Loads, saves, captions and compares the preset lists for track widths, pad and SMD size pairs,
 * and grid codes. Lengths are whole units of 1/10000 mm. Pairs live in the ini file as hint
 * strings "%%%axb" under keys S0, S1, …, written by MakePresetHint and read back by
 * ParsePresetHint. Track widths and grid codes are whole numbers under keys T0, T1, …. When a
 * section is missing, tracks, pads and SMD pads fall back to their defaults, while grids load as
 * an empty list.
 */
#include "edit/presets.h"
#include "platform/decimal_text.h"

#include "platform/inifile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

const char* const TrackPresetSection = "L_POPUP";
const char* const PadPresetSection = "LA_POPUP";
const char* const SmdPresetSection = "SMD_POPUP";
const char* const GridPresetSection = "R_POPUP";

namespace {

// Millimetres per mil; numberText divides millimetres by it to get mils.
constexpr double kMmPerMil = 0.0254;
// The largest length the inputs take: 99.99 mm.
constexpr std::int32_t kMaxPresetLength = 999900;

// Rejects zero and negative lengths, and anything above 999900 units.
bool usableLength(long long v)
{
    return v > 0 && v <= kMaxPresetLength;
}

// from_chars must consume the whole text, so "12a", " 12" and "+12" fail. A value outside the
// int32 range fails through its error code.
bool parseInt(std::string_view s, std::int32_t& out)
{
    if (s.empty())
        return false;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// A whole decimal number, blanks around it allowed.
bool readWhole(const IniFile& ini, const char* section, const std::string& key, std::int32_t& out)
{
    // The default is empty, so a missing key gives npos below and fails. Only spaces are trimmed,
    // not tabs.
    std::string text = ini.ReadString(section, key, "");
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    return parseInt(std::string_view(text).substr(first, last - first + 1), out);
}

// Parses a hint strictly: "%%%" a "x" b with two whole numbers.
bool parseHintStrict(const std::string& hint, std::int32_t& a, std::int32_t& b)
{
    // rfind at position 0 tests only for the "%%%" prefix.
    if (hint.rfind("%%%", 0) != 0)
        return false;
    const std::string_view rest(hint.data() + 3, hint.size() - 3);
    // Splits at the first 'x', so "%%%8000x4000" gives 8000 and 4000. A second 'x' leaves trailing
    // text in b, and parseInt rejects it.
    const size_t x = rest.find('x');
    if (x == std::string_view::npos)
        return false;
    return parseInt(rest.substr(0, x), a) && parseInt(rest.substr(x + 1), b);
}

std::string numberText(std::int32_t length, bool inMil)
{
    if (inMil)
        return FormatFixed(length / 10000.0 / kMmPerMil, 4, 1).toStdString();
    return FormatFixed(length / 10000.0, 4, 2).toStdString();
}

std::string blanks(int n)
{
    // Negative counts from the caption padding give an empty string.
    return n > 0 ? std::string(size_t(n), ' ') : std::string();
}

std::vector<std::string> pairDefaults(const std::vector<std::pair<int, int>>& values)
{
    std::vector<std::string> out;
    for (auto [a, b] : values)
        out.push_back(MakePresetHint(a, b));
    return out;
}

std::vector<std::string> loadPairs(const IniFile& ini, const char* section, std::vector<std::string> defaults)
{
    // Only a missing section gives the defaults; a present but empty section gives an empty list.
    // Reading stops at the first empty value. Malformed or out-of-range entries are dropped, and
    // kept ones are rebuilt through MakePresetHint.
    if (!ini.SectionExists(section))
        return defaults;
    std::vector<std::string> out;
    for (int i = 0;; ++i) {
        const std::string value = ini.ReadString(section, "S" + std::to_string(i), "");
        if (value.empty())
            break;
        std::int32_t a = 0, b = 0;
        if (parseHintStrict(value, a, b) && usableLength(a) && usableLength(b))
            out.push_back(MakePresetHint(a, b));
    }
    return out;
}

void savePairs(IniFile& ini, const char* section, const std::vector<std::string>& list)
{
    // Erasing first keeps a shorter list from leaving old higher-numbered keys behind, which the
    // next load would read back.
    ini.EraseSection(section);
    for (size_t i = 0; i < list.size(); ++i)
        ini.WriteString(section, "S" + std::to_string(i), list[i]);
}

// A list of whole numbers under the keys T0, T1, ... up to the first missing
// key or the value -1; values that are no number or not usable are skipped.
template <class Usable>
std::vector<std::int32_t> loadWholes(const IniFile& ini, const char* section, Usable usable)
{
    std::vector<std::int32_t> out;
    for (int i = 0;; ++i) {
        const std::string key = "T" + std::to_string(i);
        // An unreadable value is skipped, but a missing key or -1 ends the list.
        if (!ini.ValueExists(section, key))
            break;
        std::int32_t v = 0;
        if (!readWhole(ini, section, key, v))
            continue;
        if (v == -1)
            break;
        if (usable(v))
            out.push_back(v);
    }
    return out;
}

void saveWholes(IniFile& ini, const char* section, const std::vector<std::int32_t>& list)
{
    ini.EraseSection(section);
    for (size_t i = 0; i < list.size(); ++i)
        ini.WriteInteger(section, "T" + std::to_string(i), list[i]);
}

}  // namespace

std::string MakePresetHint(std::int32_t a, std::int32_t b)
{
    return "%%%" + std::to_string(a) + "x" + std::to_string(b);
}

std::pair<std::int32_t, std::int32_t> ParsePresetHint(const std::string& hint)
{
    std::int32_t a = 0, b = 0;
    // A malformed hint reads as {0, 0}.
    if (!parseHintStrict(hint, a, b))
        return {0, 0};
    return {a, b};
}

std::string TrackWidthCaption(std::int32_t width, bool inMil)
{
    const std::string v = numberText(width, inMil);
    // Pads the number on the left with two blanks per character short of six in mils. In mm, it
    // pads with two blanks when the number has four characters or fewer.
    if (inMil)
        return blanks(12 - 2 * int(v.size())) + v + "   mil";
    return (v.size() <= 4 ? "  " : "") + v + "   mm";
}

std::string PresetPairCaption(const std::string& hint, bool inMil)
{
    const auto [a, b] = ParsePresetHint(hint);
    const std::string sa = numberText(a, inMil);
    const std::string sb = numberText(b, inMil);
    if (inMil)
        return blanks(12 - 2 * int(sa.size())) + sa + "  x  " + sb + blanks(12 - 2 * int(sb.size())) + " mil";
    return (sa.size() <= 4 ? "  " : "") + sa + "  x  " + sb + (sb.size() <= 4 ? "  " : "") + " mm";
}

bool TrackPresetMatches(std::int32_t preset, std::int32_t current, bool inMil)
{
    // In mils, values within 24 units (0.0024 mm) match. In mm, values match when they round to
    // the same hundredth of a millimetre: 1500 and 1549 both round to 15.
    if (inMil)
        return std::abs(preset - current) < 25;
    return std::nearbyint(preset / 100.0) == std::nearbyint(current / 100.0);
}

bool PairPresetMatches(const std::string& hint, std::int32_t a, std::int32_t b, bool inMil)
{
    const auto [pa, pb] = ParsePresetHint(hint);
    // Both sides must match, with the same tolerances as TrackPresetMatches.
    if (inMil)
        return std::abs(pa - a) <= 24 && std::abs(pb - b) <= 24;
    return std::nearbyint(pa / 100.0) == std::nearbyint(a / 100.0) &&
           std::nearbyint(pb / 100.0) == std::nearbyint(b / 100.0);
}

bool GridCodeMatches(TGridCode code, double grid)
{
    const auto mm = DecodeGridCode(code);
    // The grid is in 1/10000 mm units, so a code decoding to 0.05 mm matches grid 500 (both sides
    // give 5e6). A code that does not decode never matches.
    return mm && std::nearbyint(*mm * 1e8) == std::nearbyint(grid * 1e4);
}

std::vector<std::int32_t> DefaultTrackWidthPresets()
{
    // 1500 units is 0.15 mm, and 14000 is 1.4 mm.
    return {1500, 2000, 3000, 4000, 6000, 8000, 10000, 12000, 14000};
}

std::vector<std::string> DefaultPadPresets()
{
    return pairDefaults({{8000, 4000},
                         {10000, 5000},
                         {14000, 8000},
                         {14000, 10000},
                         {16000, 8000},
                         {16000, 10000},
                         {20000, 8000},
                         {20000, 10000},
                         {24000, 12000},
                         {30000, 14000}});
}

std::vector<std::string> DefaultSmdPresets()
{
    return pairDefaults({{3000, 3000},
                         {5000, 6000},
                         {6000, 9000},
                         {8000, 9000},
                         {9000, 16000},
                         {10000, 12000},
                         {12000, 17000},
                         {12000, 27000},
                         {12000, 32000}});
}

std::vector<std::int32_t> LoadTrackWidthPresets(const IniFile& ini)
{
    // A present section with no T0 key loads as an empty list, not the defaults.
    if (!ini.SectionExists(TrackPresetSection))
        return DefaultTrackWidthPresets();
    return loadWholes(ini, TrackPresetSection, usableLength);
}

std::vector<std::string> LoadPadPresets(const IniFile& ini)
{
    return loadPairs(ini, PadPresetSection, DefaultPadPresets());
}

std::vector<std::string> LoadSmdPresets(const IniFile& ini)
{
    return loadPairs(ini, SmdPresetSection, DefaultSmdPresets());
}

std::vector<TGridCode> LoadGridPresets(const IniFile& ini)
{
    // Grids have no default list; a missing section gives an empty one.
    return loadWholes(ini, GridPresetSection, IsValidGridCode);
}

void SaveTrackWidthPresets(IniFile& ini, const std::vector<std::int32_t>& list)
{
    saveWholes(ini, TrackPresetSection, list);
}

void SavePadPresets(IniFile& ini, const std::vector<std::string>& list)
{
    savePairs(ini, PadPresetSection, list);
}

void SaveSmdPresets(IniFile& ini, const std::vector<std::string>& list)
{
    savePairs(ini, SmdPresetSection, list);
}

void SaveGridPresets(IniFile& ini, const std::vector<TGridCode>& list)
{
    saveWholes(ini, GridPresetSection, list);
}

int InsertTrackWidthPreset(std::vector<std::int32_t>& list, std::int32_t width)
{
    size_t i = 0;
    // Scanning past entries equal to the width puts a duplicate after them. With {1500, 2000} and
    // 2000, the index is 2.
    while (i < list.size() && list[i] <= width)
        ++i;
    list.insert(list.begin() + long(i), width);
    return int(i);
}

int InsertPairPreset(std::vector<std::string>& list, std::int32_t a, std::int32_t b)
{
    // The list is ordered by a, then by b, with duplicates placed after equals. A malformed hint
    // parses as {0, 0}, so it sorts as smallest.
    size_t i = 0;
    for (; i < list.size(); ++i) {
        const auto [pa, pb] = ParsePresetHint(list[i]);
        if (pa > a || (pa == a && pb > b))
            break;
    }
    list.insert(list.begin() + long(i), MakePresetHint(a, b));
    return int(i);
}

// Returns -1 for a code that does not decode. Otherwise it returns the index of the first entry
// with the same millimetre value (within 1e-10), or inserts the code in ascending order. *added is
// set only on insertion. Undecodable entries count as 0 mm. With {0.1, 0.5} and 0.25, the code
// goes in at index 1.
int AddUserGrid(std::vector<TGridCode>& list, TGridCode code, bool* added)
{
    if (added)
        *added = false;
    const auto mm = DecodeGridCode(code);
    if (!mm)
        return -1;
    int equal = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto other = DecodeGridCode(list[i]);
        const double v = other.value_or(0);
        if (std::fabs(v - *mm) < 1e-10) {
            if (equal < 0)
                equal = int(i);
            continue;
        }
        // The first larger entry ends the scan: an earlier equal entry wins, otherwise the code
        // goes in here.
        if (v > *mm) {
            if (equal >= 0)
                return equal;
            list.insert(list.begin() + long(i), code);
            if (added)
                *added = true;
            return int(i);
        }
    }
    if (equal >= 0)
        return equal;
    list.push_back(code);
    if (added)
        *added = true;
    return int(list.size()) - 1;
}
