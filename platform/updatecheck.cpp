/*
 * Reads lines of a directory listing, in either the DOS format (date, time, size, name) or the
 * Unix long format, into entries holding a date, a size and a name. ParseListingLine tries the DOS
 * form first, then the Unix form. FindListingEntry returns the first entry whose name matches,
 * ignoring case. A Unix line that shows a time instead of a year needs the caller's current year
 * and month to get its year. The file also creates a private temporary folder and checks a
 * libsodium detached signature over a whole file against a fixed public key.
 */
#include "platform/updatecheck.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// Splits off up to count fields separated by blanks or tabs and returns the remainder in rest, so
// names with spaces stay whole: "01-02-24 10:30AM 512 my file.txt" with count 3 leaves rest "my
// file.txt". Fewer fields come back when the line ends early.
std::vector<std::string_view> Fields(std::string_view line, std::size_t count, std::string_view& rest)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (out.size() < count) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    rest = line.substr(i);
    // Trailing CR, LF and spaces are trimmed, but not tabs.
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n' || rest.back() == ' '))
        rest.remove_suffix(1);
    return out;
}

// Digits only, with no sign. The default limit of 18 digits keeps value * 10 within int64. value
// may be partly set when the function fails.
bool Number(std::string_view s, std::int64_t& value, std::size_t maxDigits = 18)
{
    if (s.empty() || s.size() > maxDigits)
        return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool ValidDate(int y, int m, int d)
{
    using namespace std::chrono;
    // ok() checks the month range and the day against the month's length, so February 29 of a
    // non-leap year fails.
    return year_month_day{year{y}, month{unsigned(m)}, day{unsigned(d)}}.ok();
}

// "10:30AM", "10:30PM" or "22:30".
bool DosTime(std::string_view s)
{
    // The suffix must be all upper or all lower case; what remains must be exactly HH:MM.
    if (s.size() == 7 && (s.substr(5) == "AM" || s.substr(5) == "PM" || s.substr(5) == "am" || s.substr(5) == "pm"))
        s = s.substr(0, 5);
    std::int64_t h = 0, m = 0;
    return s.size() == 5 && s[2] == ':' && Number(s.substr(0, 2), h) && Number(s.substr(3, 2), m) && h < 24 && m < 60;
}

std::optional<TListingEntry> DosLine(std::string_view line)
{
    std::string_view name;
    auto f = Fields(line, 3, name);
    if (f.size() != 3 || name.empty())
        return std::nullopt;
    const std::string_view date = f[0];
    // Month comes first: MM-DD-YY or MM-DD-YYYY.
    if ((date.size() != 8 && date.size() != 10) || date[2] != '-' || date[5] != '-')
        return std::nullopt;
    std::int64_t m = 0, d = 0, y = 0, size = 0;
    if (!Number(date.substr(0, 2), m) || !Number(date.substr(3, 2), d) || !Number(date.substr(6), y))
        return std::nullopt;
    // A two-digit year of 24 becomes 2024, so all short years land in 2000–2099.
    if (date.size() == 8)
        y += 2000;
    // The size must be plain digits, so "<DIR>" lines are rejected.
    if (!ValidDate(int(y), int(m), int(d)) || !DosTime(f[1]) || !Number(f[2], size))
        return std::nullopt;
    return TListingEntry{int(y), int(m), int(d), size, std::string(name)};
}

int MonthOf(std::string_view s)
{
    static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                              "jul", "aug", "sep", "oct", "nov", "dec"};
    // Compared case-insensitively, so "Mar" gives 3; 0 means the text is not a month.
    if (s.size() != 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        bool same = true;
        for (int k = 0; k < 3; ++k)
            same = same && std::tolower(static_cast<unsigned char>(s[k])) == kMonths[i][k];
        if (same)
            return i + 1;
    }
    return 0;
}

std::optional<TListingEntry> UnixLine(std::string_view line, int currentYear, int currentMonth)
{
    std::string_view name;
    auto f = Fields(line, 8, name);
    // A 10-character mode starting with '-' keeps only regular files. The fields are mode, links,
    // owner, group, size, month, day, and year or time.
    if (f.size() != 8 || name.empty() || f[0].size() != 10 || f[0][0] != '-')
        return std::nullopt;
    std::int64_t links = 0, size = 0, d = 0, y = 0;
    const int m = MonthOf(f[5]);
    if (!Number(f[1], links) || !Number(f[4], size) || m == 0 || !Number(f[6], d, 2))
        return std::nullopt;
    const std::string_view yearOrTime = f[7];
    // The year is taken as currentYear, or one less when the month is more than one month ahead:
    // with currentMonth 1, "Dec" (12 > 2) gives the previous year and "Feb" (2 > 2 fails) gives
    // the current one.
    if (yearOrTime.size() == 5 && yearOrTime[2] == ':') {
        std::int64_t hh = 0, mm = 0;
        if (!Number(yearOrTime.substr(0, 2), hh) || !Number(yearOrTime.substr(3), mm) || hh > 23 || mm > 59)
            return std::nullopt;
        y = currentYear;
        if (m > currentMonth + 1)
            --y;
    } else if (!Number(yearOrTime, y, 4) || yearOrTime.size() != 4) {
        return std::nullopt;
    }
    if (!ValidDate(int(y), m, int(d)))
        return std::nullopt;
    return TListingEntry{int(y), m, int(d), size, std::string(name)};
}

bool SameName(std::string_view a, std::string_view b)
{
    // Case folding is per byte and locale-based, not Unicode; the lengths must match first.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<TListingEntry> ParseListingLine(std::string_view line, int currentYear, int currentMonth)
{
    // A Unix line fails the DOS form because its first field is a mode, not a date.
    if (auto entry = DosLine(line))
        return entry;
    return UnixLine(line, currentYear, currentMonth);
}

std::optional<TListingEntry> FindListingEntry(const std::vector<std::string>& lines, std::string_view fileName,
                                              int currentYear, int currentMonth)
{
    // Lines that parse as neither form are skipped.
    for (const std::string& line : lines) {
        auto entry = ParseListingLine(line, currentYear, currentMonth);
        if (entry && SameName(entry->Name, fileName))
            return entry;
    }
    return std::nullopt;
}

std::string MakePrivateFolder(const std::string& base)
{
    std::string pattern = base;
    // An empty base gives a relative pattern in the current directory.
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    // mkdtemp needs the six trailing X and replaces them in place inside the pattern's buffer.
    pattern += "brenvale-update-XXXXXX";
    // mkdtemp makes the folder under a fresh name with mode 0700.
    if (!mkdtemp(pattern.data()))
        return {};
    // On failure the string is empty, so callers test empty().
    return pattern;
}

const TSigningKey& BuiltInUpdateKey()
{
    static const TSigningKey key = {
        0xc9, 0x12, 0xd2, 0x5d, 0x1b, 0xb9, 0x75, 0xaa, 0x60, 0x37, 0x7d, 0x87, 0x8f, 0xea, 0xea, 0x65,
        0x38, 0x02, 0xf7, 0x7e, 0x23, 0x61, 0xcb, 0xe3, 0xd7, 0x83, 0xd3, 0x45, 0xe3, 0x47, 0x4d, 0xbf,
    };
    return key;
}

bool VerifyFileSignature(const std::string& filePath, const std::string& signature, const TSigningKey& key,
                         std::int64_t maxBytes)
{
    // sodium_init() returns 1 when libsodium is already set up, and only a negative value is a
    // failure.
    if (signature.size() != crypto_sign_BYTES || sodium_init() < 0)
        return false;
    // The file is opened at its end so that tellg() gives its size, and files over maxBytes are
    // rejected before any memory is allocated.
    std::ifstream in(filePath, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > maxBytes)
        return false;
    std::string content(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // The read is skipped for an empty file, and empty content is still checked.
    if (size > 0 && !in.read(content.data(), size))
        return false;
    // Returns true only when the signature matches the complete content under the given key.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                                       key.data()) == 0;
}
