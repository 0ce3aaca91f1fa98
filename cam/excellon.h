#pragma once
// Excellon drill file of the current board: one tool per drill diameter in
// ascending order, the holes of a tool in nearest-neighbour order, and the
// number formats drilling machines ask for (millimetres 3.2 or 3.3, inch
// 2.4, with or without leading zeros and decimal point).
//
// Coordinates share the zero point of the Gerber files: the board's
// lower-left corner, or the user origin while "CAM_Nullpunkt" is on.

#include <cstdint>
#include <string>
#include <vector>

class IniFile;
class TObjectList;

enum class TExcellonFormat : std::uint8_t {
    Mm32,  // millimetres, 3 integer and 2 decimal digits
    Mm33,  // millimetres, 3.3
    Inch,  // inch, 2.4
};

// The side the board is drilled from.
enum class TDrillSide : std::uint8_t {
    Top,           // as drawn
    BottomGerber,  // x mirrored like the mirrored Gerber files
    BottomHpgl,    // x mirrored about the middle of the elements, like the milling output
};

// The choices of the drill-file dialog.
struct TExcellonOptions {
    TExcellonFormat Format = TExcellonFormat::Inch;  // RB_MM32, RB_MM33, RB_Zoll
    bool DeleteLeadingZeros = false;  // CB_LeadingZero
    bool DecimalPoint = false;        // cb_MitKomma
    bool M71 = false;                 // CB_M71: "M71"/"M72" instead of "METRIC"/"INCH"
    bool NoG90 = false;               // CB_NoG90
    bool NoComments = false;          // CB_NoComments
    bool Unplated = true;             // CB_Bohrungen
    bool Plated = true;               // CB_Vias
    TDrillSide Side = TDrillSide::Top;
};

// One coordinate (length units) in the chosen number format. A number longer
// than the fixed width keeps all its digits.
std::string FormatExcellonNumber(std::int32_t v, const TExcellonOptions& options);
// "01".."09", "10", ...
std::string ExcellonToolNumber(int tool);
// A tool diameter (length units): 0.0001 inch or 0.001 mm, at most four
// significant digits, always with a decimal point ("0.8", "1.0", "0.0315").
std::string ExcellonToolDiameter(std::int32_t diameter, const TExcellonOptions& options);

// The lines of the drill file of the current board (ObjectList). The
// elements are moved to the manufacturing zero point while the holes are
// read and moved back afterwards.
std::vector<std::string> ExcellonFileLines(const TExcellonOptions& options);
// Writes them, each line ending in CR LF, replacing the file. Throws
// StreamError when it cannot be written; the board is unchanged either way.
void WriteExcellonFile(const std::string& path, const TExcellonOptions& options);

// Drilled pads on the silkscreen layers: no drill file or drill list takes
// them, and the user is told so before.
int CountSilkscreenDrillings(const TObjectList& elements);
// The warning for n such pads in the current language.
std::string SilkscreenDrillingsMessage(int n);

// The section "Excellon" of the settings file: the format choices (not the
// holes and the side, which last only while the program runs).
void ReadExcellonSettings(const IniFile& ini, TExcellonOptions& options);
void WriteExcellonSettings(IniFile& ini, const TExcellonOptions& options);
