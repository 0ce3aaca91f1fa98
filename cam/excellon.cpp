/*
 * Builds the Excellon drill file for the current board and keeps the format choices in the
 * settings file. ExcellonFileLines writes a header with the unit line and a tool table taken from
 * BuildDrillList, then selects each tool and writes its pads as X/Y pairs formatted by
 * FormatExcellonNumber. While the pads are read, a CamShiftScope is alive, and x is mirrored for
 * the two bottom sides. WriteExcellonFile joins the lines with CR LF. Drilled pads on other layers
 * are counted separately so that a warning can be shown.
 */
#include "cam/excellon.h"

#include <algorithm>
#include <cstdio>

#include "model/common.h"
#include "model/document.h"
#include "model/drilllist.h"
#include "model/geometry.h"
#include "model/element.h"
#include "platform/binstream.h"
#include "platform/inifile.h"

namespace {

// Digits after the decimal point of a coordinate.
int DecimalDigits(TExcellonFormat format)
{
    switch (format) {
    case TExcellonFormat::Mm32: return 2;
    case TExcellonFormat::Mm33: return 3;
    case TExcellonFormat::Inch: return 4;
    }
    // Reached only for a value outside the three enumerators.
    return 4;
}

// Width of a coordinate with its leading zeros (sign not counted).
int FixedWidth(TExcellonFormat format) { return format == TExcellonFormat::Mm32 ? 5 : 6; }

const char* FormatComment(TExcellonFormat format)
{
    switch (format) {
    case TExcellonFormat::Mm32: return "; Format: 3.2 (000.00)";
    case TExcellonFormat::Mm33: return "; Format: 3.3 (000.000)";
    case TExcellonFormat::Inch: return "; Format: 2.4 (00.0000)";
    }
    return "";
}

// The unit line, which also states how the coordinates are written: "LZ"
// while they keep their leading zeros, "TZ" once those are deleted (the
// trailing zeros always stay), and for millimetres the digits before and
// after the point. Inch files are always 2.4, the format every reader
// assumes for inch.
std::string UnitLine(const TExcellonOptions& o)
{
    const bool inch = o.Format == TExcellonFormat::Inch;
    // With M71 the whole unit line is just "M71" or "M72", with no zero or digit statement;
    // FileFormatLine then supplies the digits when they are needed.
    if (o.M71)
        return inch ? "M72" : "M71";
    std::string line = inch ? "INCH" : "METRIC";
    line += o.DeleteLeadingZeros ? ",TZ" : ",LZ";
    if (!inch)
        line += o.Format == TExcellonFormat::Mm32 ? ",000.00" : ",000.000";
    return line;
}

// Readers that take "M71" for the number format too, or that read every
// metric number without leading zeros as 3.3, find the digits in this line
// (a comment to every other reader). Needed only without a decimal point.
std::string FileFormatLine(const TExcellonOptions& o)
{
    // Mm32 with leading zeros deleted and no decimal point gives ";FILE_FORMAT=3:2". With leading
    // zeros kept and no M71, the fixed width already shows the digits, so no line is written.
    if (o.Format == TExcellonFormat::Inch || o.DecimalPoint || !(o.M71 || o.DeleteLeadingZeros))
        return {};
    return o.Format == TExcellonFormat::Mm32 ? ";FILE_FORMAT=3:2" : ";FILE_FORMAT=3:3";
}

}  // namespace

// v is in length units, 10000 per millimetre. Mm32, v 12345: 123.45 hundredths rounds to 123,
// padded to "00123", and with a point gives "001.23". Inch, v 254000: "1000" plus "0" gives
// "10000", padded to "010000", and with a point gives "01.0000".
std::string FormatExcellonNumber(std::int32_t v, const TExcellonOptions& o)
{
    std::string s;
    if (o.Format == TExcellonFormat::Inch) {
        // thousandths of an inch and a fourth decimal that is always 0
        s = std::to_string(RoundHalfEven(v / 254000.0 * 1000)) + "0";
    } else {
        // Hundredths of a millimetre; for Mm33 a trailing 0 makes the third decimal, so the
        // precision stays 0.01 mm in both metric formats.
        s = std::to_string(RoundHalfEven(v / 100.0));
        if (o.Format == TExcellonFormat::Mm33)
            s += "0";
    }
    // The sign is split off so that zeros and the point go between the sign and the digits: -500
    // in Mm32 gives "-00005".
    const bool negative = !s.empty() && s[0] == '-';
    std::string digits = negative ? s.substr(1) : s;

    if (!o.DeleteLeadingZeros) {
        const std::size_t width = static_cast<std::size_t>(FixedWidth(o.Format));
        if (digits.size() < width)
            digits.insert(0, width - digits.size(), '0');
    }
    if (o.DecimalPoint) {
        const std::size_t k = static_cast<std::size_t>(DecimalDigits(o.Format));
        // Padding to k digits keeps the insert position from going below zero. With leading zeros
        // deleted, 5 in Mm32 becomes "05" and then ".05".
        if (digits.size() < k)
            digits.insert(0, k - digits.size(), '0');
        digits.insert(digits.size() - k, 1, '.');
    }
    return negative ? "-" + digits : digits;
}

std::string ExcellonToolNumber(int tool)
{
    std::string s = std::to_string(tool);
    // Tool 1 gives "01" and 12 gives "12"; numbers with more digits are left as they are.
    return s.size() == 1 ? "0" + s : s;
}

std::string ExcellonToolDiameter(std::int32_t diameter, const TExcellonOptions& o)
{
    // Inch rounds to 0.0001 inch and millimetres to 0.001 mm. 8000 units in mm is 0.8 and gives
    // "0.8"; 10000 gives 1, printed "1" and extended to "1.0"; 8001 units in inch gives 315
    // ten-thousandths, "0.0315".
    const double value = o.Format == TExcellonFormat::Inch ? RoundHalfEven(diameter / 254000.0 * 10000) / 10000.0
                                                           : RoundHalfEven(diameter / 10000.0 * 1000) / 1000.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4g", value);
    std::string s = buf;
    // snprintf writes the decimal separator of the C locale, so a comma is turned into a point.
    std::replace(s.begin(), s.end(), ',', '.');
    // %g drops the point of a whole number, and Excellon readers need one to see a decimal.
    if (s.find('.') == std::string::npos)
        s += ".0";
    return s;
}

std::vector<std::string> ExcellonFileLines(const TExcellonOptions& o)
{
    std::vector<std::string> lines;
    // NoComments leaves out both comment lines; the header then begins with M48.
    if (!o.NoComments) {
        lines.emplace_back("; Drill file");
        lines.emplace_back(FormatComment(o.Format));
    }
    lines.emplace_back("M48");
    lines.push_back(UnitLine(o));
    if (const std::string format = FileFormatLine(o); !format.empty())
        lines.push_back(format);

    TDrillList drills = BuildDrillList(o.Unplated, o.Plated, false, DrillRoundExact, false);
    // Tools are numbered from 1 in the drill list's order, and the hit loop below uses the same
    // numbering.
    for (std::size_t i = 0; i < drills.size(); ++i)
        lines.push_back("T" + ExcellonToolNumber(int(i) + 1) + "C" + ExcellonToolDiameter(drills[i].Diameter, o));

    // The scope lasts to the end of the function, so every pad position read below is taken while
    // the elements sit at the manufacturing zero point.
    CamShiftScope shift;
    double mirrorSum = 0;  // left + right of the elements, for the milling-compatible mirror
    if (o.Side == TDrillSide::BottomHpgl) {
        // SelectedOnly is 0 while ListRect runs, so the box covers all elements and not only the
        // selection; the old value returns at the end of the block.
        const ScopedValue<std::uint8_t> all(SelectedOnly, 0);
        const TIntRect r = ListRect(*ObjectList);
        // x' = Left + Right - x mirrors about the middle of the elements: with Left 0, Right
        // 1000000 and x 200000, x' is 800000.
        mirrorSum = double(r.Left) + r.Right;
    }
    lines.emplace_back("%");
    lines.emplace_back("G05");
    if (!o.NoG90)
        lines.emplace_back("G90");
    for (std::size_t i = 0; i < drills.size(); ++i) {
        lines.push_back("T" + ExcellonToolNumber(int(i) + 1));
        for (const TObjekt* pad : drills[i].Pads) {
            const PadParams p = pad->GetPadParams();
            double x = p.X;
            if (o.Side == TDrillSide::BottomGerber)
                x = CamOrigin ? -x : BoardWidth - x;
            else if (o.Side == TDrillSide::BottomHpgl)
                x = mirrorSum - x;
            lines.push_back("X" + FormatExcellonNumber(RoundHalfEven(x), o) + "Y" +
                            FormatExcellonNumber(RoundHalfEven(double(p.Y) + BoardHeight), o));
        }
    }
    lines.emplace_back("M30");
    // The pad pointers are used last in the loop above, so the list is released only after it.
    FreeDrillList(drills);
    return lines;
}

void WriteExcellonFile(const std::string& path, const TExcellonOptions& o)
{
    std::string text;
    for (const std::string& line : ExcellonFileLines(o)) {
        text += line;
        text += "\r\n";
    }
    // The whole text is built before anything is written; a false return becomes a StreamError
    // naming the path.
    if (!writeFileAtomically(path, text.data(), text.size()))
        throw StreamError("Cannot write " + path);
}

int CountSilkscreenDrillings(const TObjectList& elements)
{
    int n = 0;
    for (int i = 0; i < elements.Count(); ++i) {
        const TObjekt* e = elements[i];
        // Only pads whose drill size rounds to more than 0 are drilled, so a Size.Y below 0.5 unit
        // counts as no hole.
        if (e->Kind != KindPad || RoundHalfEven(e->Size.Y) <= 0)
            continue;
        // A drilled pad on any layer other than the five listed is counted.
        if (e->Layer != LayerC1 && e->Layer != LayerC2 && e->Layer != LayerI1 && e->Layer != LayerI2 &&
            e->Layer != LayerO)
            ++n;
    }
    return n;
}

std::string SilkscreenDrillingsMessage(int n)
{
    const std::string count = std::to_string(n);
    if (LanguageState == 2)
        return "Il y a " + count + " perçages sur la couche sérigraphie.\nCes perçages seront ignorés.";
    return "There are " + count + " drillings on the silkscreen layer.\nThese drillings will be ignored.";
}

namespace {
constexpr const char* kExcellonSection = "Excellon";
}

void ReadExcellonSettings(const IniFile& ini, TExcellonOptions& o)
{
    const char* S = kExcellonSection;
    // One of three buttons: the last one stored as set wins, none keeps inch.
    o.Format = TExcellonFormat::Inch;
    if (ini.ReadBool(S, "MM32", false))
        o.Format = TExcellonFormat::Mm32;
    if (ini.ReadBool(S, "MM33", false))
        o.Format = TExcellonFormat::Mm33;
    if (ini.ReadBool(S, "Zoll", true))
        o.Format = TExcellonFormat::Inch;
    // The remaining flags default to false when their keys are missing.
    o.DeleteLeadingZeros = ini.ReadBool(S, "Zero", false);
    o.DecimalPoint = ini.ReadBool(S, "Komma", false);
    o.M71 = ini.ReadBool(S, "M71", false);
    o.NoG90 = ini.ReadBool(S, "G90", false);
    o.NoComments = ini.ReadBool(S, "Kommentare", false);
}

void WriteExcellonSettings(IniFile& ini, const TExcellonOptions& o)
{
    const char* S = kExcellonSection;
    // Exactly one of the three format keys is written as true, so reading them back gives the same
    // format.
    ini.WriteBool(S, "MM32", o.Format == TExcellonFormat::Mm32);
    ini.WriteBool(S, "MM33", o.Format == TExcellonFormat::Mm33);
    ini.WriteBool(S, "Zoll", o.Format == TExcellonFormat::Inch);
    ini.WriteBool(S, "Zero", o.DeleteLeadingZeros);
    ini.WriteBool(S, "Komma", o.DecimalPoint);
    ini.WriteBool(S, "M71", o.M71);
    ini.WriteBool(S, "G90", o.NoG90);
    ini.WriteBool(S, "Kommentare", o.NoComments);
}
