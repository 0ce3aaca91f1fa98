#pragma once
// Reading an Excellon drill file into the element list of a Gerber import.
//
// Every drill hit gives the through-hole pads already read at that place
// their hole, turns a short two-point track there into an oblong pad, or
// makes a bare hole. With via creation the copper pads of both sides at one
// hit become one plated pad. The import reads the drill file after the
// Gerber layers so that hits find their pads.
//
// Coordinates come in the fixed formats of the settings (integer and
// decimal digits, zero suppression) or written with a decimal point; a
// number with a point is read as it stands in any mode. The file is
// untrusted: tool numbers outside the table, sizes and coordinates out of
// range are skipped with a note naming the line.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cam/camreadlog.h"
#include "model/element.h"

// Files of this size or more are refused.
constexpr std::int64_t ExcellonMaxFileSize = 1000000;
constexpr int ExcellonToolSlots = 200;
// Drill diameter of a tool without definition (0.8 mm).
constexpr std::int32_t ExcellonDefaultDrill = 8000;

enum ExcellonZeroMode : int {
    ExcellonNoSuppression = 0,
    ExcellonLeadingSuppressed = 1,
    ExcellonTrailingSuppressed = 2,
    ExcellonDecimalPoint = 3,
};

// The reader's settings; the import dialog sets them before every read.
struct TExcellonSettings {
    bool Inch = true;
    int IntegerDigits = 2;  // 0..9
    int DecimalDigits = 4;  // 0..9
    int ZeroMode = ExcellonNoSuppression;
    bool CreateVias = true;
    TObjectList* Target = nullptr;
};
extern TExcellonSettings ExcellonSettings;

// One line of a drill file with its line number; lines are trimmed, empty
// lines and comments (";") are left out.
struct TExcellonLine {
    std::string Text;
    int Line = 0;
};
std::vector<TExcellonLine> LoadExcellonLines(std::string_view text);

// The tool table (slots for tools 1..200, diameters in length units);
// returns the number of definitions read.
using TExcellonTools = std::array<std::int32_t, ExcellonToolSlots>;
int ReadExcellonToolTable(const std::vector<TExcellonLine>& lines, bool inch, TExcellonTools& tools,
                          CamReadLog& log);

// The zero mode the coordinates suggest; `recognised` is false when the
// result is a guess (then, unless quiet, the user is told).
int DetectExcellonZeroSuppression(const std::vector<TExcellonLine>& lines, bool quiet, bool* recognised = nullptr);

// A coordinate text in length units under the current settings; NaN when
// the text is no number.
double ParseExcellonCoordinate(std::string_view text);

// Whole-file services for the import dialog.
bool ExcellonFileHasTools(const std::string& fileName);
int ExcellonFileSuppression(const std::string& fileName, bool quiet);
bool ExcellonFileIsInch(const std::string& fileName);

// Reads the hits into the target list. False, with the target list emptied
// and the log failed, when the file cannot be read at all.
bool ImportExcellonText(std::string_view text, TObjectList& target, CamReadLog& log);
bool ImportExcellonFile(const std::string& fileName, CamReadLog& log);
