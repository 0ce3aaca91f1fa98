/*
 * Builds the board's parts list as delimited text: one entry per component, taken from its name
 * and value labels and sorted by name in natural order. The entries are then filtered by the
 * options, split into columns and numbered, with positions read while an index scope is held. A
 * commented header is added, and the result is written converted by Utf8ToCp1252.
 */
#include "cam/partslist.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "model/common.h"
#include "model/components.h"
#include "model/document.h"
#include "platform/cp1252.h"

namespace {

unsigned char UpperAZ(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// -1, 0, 1 comparing two strings byte by byte, A..Z without case; a string
// that starts the other comes first.
int CompareNoCase(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = UpperAZ(static_cast<unsigned char>(a[i]));
        const unsigned char y = UpperAZ(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// The name split into its prefix and the digits of its trailing number
// without leading zeros ("" for none or zero).
void SplitName(const std::string& name, std::string& prefix, std::string& digits)
{
    // Example: "R007" gives prefix "R" and digits "7"; "C0" gives "C" and ""; "AB" gives "AB" and
    // "".
    std::size_t start = name.size();
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
        --start;
    prefix = name.substr(0, start);
    std::size_t first = start;
    while (first < name.size() && name[first] == '0')
        ++first;
    digits = name.substr(first);
}

// -1, 0, 1 comparing two numbers given by their digits without leading zeros.
int CompareDigits(const std::string& a, const std::string& b)
{
    // Without leading zeros the longer digit string is the larger number; equal lengths compare as
    // text, e.g. "9" before "10" and "12" before "13".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Text of one column chosen by its code; an unknown code gives an empty field.
std::string ColumnText(int code, const TListEintrag& e, int number, const TPartsListOptions& o)
{
    switch (code) {
    case ColNumber:
        return std::to_string(number);
    case ColIdent:
        return QuoteField(e.Ident, o.Separator);
    case ColValue:
        return QuoteField(e.Value, o.Separator);
    case ColLayer:
        return QuoteField(e.TopSide ? o.LayerTop : o.LayerBottom, o.Separator);
    case ColPosition:
        return PositionText(e, o);
    case ColRotation: {
        std::string r = (o.RPrefix ? "R" : "") + e.Rotation;
        // A decimal comma in the stored rotation becomes a point.
        std::replace(r.begin(), r.end(), ',', '.');
        return QuoteField(r, o.Separator);
    }
    case ColPackage:
        return QuoteField(e.Package, o.Separator);
    case ColComment:
        return QuoteField(e.Comment, o.Separator);
    default:
        return {};
    }
}

}  // namespace

std::string RotationText(double degrees)
{
    double r = std::nearbyint(degrees * 10.0) / 10.0;
    if (r == 0.0)
        r = 0.0;  // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", r);
    std::string text = buffer;
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

std::vector<TListEintrag> BuildComponentEntries()
{
    std::vector<TListEintrag> entries;
    if (!ObjectList)
        return entries;
    std::set<std::int16_t> listed;
    const TComponentIndexScope index;
    for (const TObjekt* element : *ObjectList) {
        const std::int16_t id = element->ComponentId;
        // Each nonzero component id is listed once, at its first element; elements with id 0 are
        // skipped.
        if (id == 0 || !listed.insert(id).second)
            continue;
        const std::vector<TObjekt*> members = ComponentObjects(id);
        TListEintrag e;
        e.ComponentNo = id;
        // "---" stays when there is no name label or it has no pick-and-place data.
        e.Rotation = "---";
        e.Package = "---";
        for (const TObjekt* m : members) {
            if (m->IsNameLabel()) {
                e.Ident = m->Text;
                e.Comment = m->Comment();
                e.HasPickPlace = m->PlaceData() != 0;
                if (e.HasPickPlace) {
                    e.Rotation = RotationText(m->PlaceRotation());
                    e.Package = m->Package();
                }
                break;
            }
        }
        for (const TObjekt* m : members)
            if (m->IsValueLabel()) {
                e.Value = m->Text;
                break;
            }
        e.TopSide = IsTopSideComponent(members);
        e.IsSmd = IsSmdComponent(members);
        entries.push_back(std::move(e));
    }
    // Stable, so entries that compare equal keep their list order.
    std::stable_sort(entries.begin(), entries.end(), CompareEntries);
    return entries;
}

// Natural order: for R2 and R10 the prefixes match and "2" is shorter than "10", so R2 comes
// first; names equal without case fall through to the component number.
bool CompareEntries(const TListEintrag& a, const TListEintrag& b)
{
    if (CompareNoCase(a.Ident, b.Ident) != 0) {
        std::string pa, da, pb, db;
        SplitName(a.Ident, pa, da);
        SplitName(b.Ident, pb, db);
        if (const int c = CompareNoCase(pa, pb); c != 0)
            return c < 0;
        if (const int c = CompareDigits(da, db); c != 0)
            return c < 0;
    }
    // Equal names (or names like R01 and R1): by component number.
    return static_cast<std::uint16_t>(a.ComponentNo) < static_cast<std::uint16_t>(b.ComponentNo);
}

// v is divided by 10000 for the output unit, after scaling by 39.37 for mil. Example: 25400 with
// two decimals gives "2.54" in mm and "100.00" in mil, which zero deletion cuts to "100".
std::string FormatPartsValue(double v, const TPartsListOptions& o)
{
    if (o.UnitMil)
        v *= 39.37;
    const int decimals = std::clamp(o.Decimals, 0, 4);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%5.*f", decimals, v / 10000.0);
    std::string text = buffer;
    std::replace(text.begin(), text.end(), ',', '.');
    // Only with a point present, so the zeros of an integer such as "100" are not removed; the
    // check after the loop drops a bare point.
    if (o.ZeroDel && decimals > 0 && text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // Trims the padding of the field width of five.
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// All three filters must pass: pick-and-place data if required, mounting type, and side.
bool IsEntryExported(const TListEintrag& e, const TPartsListOptions& o)
{
    if (o.PickPlaceOnly && !e.HasPickPlace)
        return false;
    if (!((o.Smd && e.IsSmd) || (o.ThroughHole && !e.IsSmd)))
        return false;
    return (o.Top && e.TopSide) || (o.Bottom && !e.TopSide);
}

std::string PositionText(const TListEintrag& e, const TPartsListOptions& o)
{
    const std::string sep(1, o.Separator);
    if (!e.HasPickPlace)
        return "---" + sep + "---";
    const TFloatPoint p = ComponentReferencePoint(e.ComponentNo);
    double x = p.X, y = p.Y;
    // With CamOrigin, x is measured from Origin.X and the BoardHeight added below cancels, so y is
    // measured from Origin.Y; otherwise y is shifted up by BoardHeight.
    if (CamOrigin) {
        x -= Origin.X;
        y = y - Origin.Y - BoardHeight;
    }
    return FormatPartsValue(x, o) + sep + FormatPartsValue(y + BoardHeight, o);
}

std::string QuoteField(const std::string& field, char separator)
{
    // Quoted only when it holds the separator, a quote or a line break; inner quotes are doubled,
    // so a"b becomes "a""b".
    if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string BuildLine(const TListEintrag& e, int number, const TPartsListOptions& o)
{
    std::string line;
    for (std::size_t i = 0; i < o.Columns.size(); ++i) {
        if (i > 0)
            line += o.Separator;
        line += ColumnText(o.Columns[i], e, number, o);
    }
    return line;
}

std::vector<std::string> BuildPartsLines(const std::vector<TListEintrag>& entries, const TPartsListOptions& o)
{
    std::vector<std::string> lines;
    // The scope is held for the whole loop, during which PositionText calls
    // ComponentReferencePoint; without a board none is opened.
    const std::optional<TComponentIndexScope> index = ObjectList ? std::make_optional<TComponentIndexScope>() : std::nullopt;
    for (const TListEintrag& e : entries)
        if (IsEntryExported(e, o))
            lines.push_back(BuildLine(e, int(lines.size()) + 1, o));
    return lines;
}

std::string PartsHeaderTitles(const TPartsListOptions& o)
{
    std::string titles;
    for (std::size_t i = 0; i < o.Columns.size(); ++i) {
        if (i > 0)
            titles += o.Separator;
        switch (o.Columns[i]) {
        case ColNumber: titles += "No."; break;
        case ColIdent: titles += "ID"; break;
        case ColValue: titles += "Value"; break;
        case ColLayer: titles += "Layer"; break;
        // The position column fills two fields, matching PositionText.
        case ColPosition: titles += std::string("X") + o.Separator + "Y"; break;
        case ColRotation: titles += "Rotation"; break;
        case ColPackage: titles += "Package"; break;
        case ColComment: titles += "Comment"; break;
        default: break;
        }
    }
    return titles;
}

std::string PartsListFileText(const std::string& documentName, const std::string& timeStamp,
                              const std::vector<std::string>& lines, const TPartsListOptions& o)
{
    const char* eol = "\r\n";
    std::string text = "* Partlist from file: \"" + documentName + "\" / " + timeStamp + eol;
    text += std::string("*") + eol;
    // The unit note appears only when a position column is exported.
    if (std::find(o.Columns.begin(), o.Columns.end(), int(ColPosition)) != o.Columns.end()) {
        text += std::string("* All coordinates in ") + (o.UnitMil ? "mil" : "mm") + eol;
        text += std::string("*") + eol;
    }
    text += "* " + PartsHeaderTitles(o) + eol;
    text += std::string("*") + eol;
    for (const std::string& line : lines)
        text += line + eol;
    return text;
}

// QSaveFile writes aside and replaces the file only on commit; a short write cancels, leaving an
// existing file as it was.
bool WritePartsListFile(const std::string& path, const std::string& text)
{
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string bytes = Utf8ToCp1252(text);
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
