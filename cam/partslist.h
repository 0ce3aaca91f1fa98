#pragma once
// The component entries of the current board (shared by the component list
// and the parts-list export), their order, and the text of a parts list with
// pick-and-place data: one line per component, the chosen columns in the
// chosen order, separated by comma, semicolon or tab.

#include <cstdint>
#include <string>
#include <vector>

// One component of the list.
struct TListEintrag {
    std::int16_t ComponentNo = 0;
    std::string Ident;     // text of the name label, empty without one
    std::string Value;     // text of the value label, empty without one
    std::string Rotation;  // placement rotation (0.1 degree, shortest form) or "---"
    std::string Package;   // package or "---"
    std::string Comment;
    bool TopSide = true;
    bool IsSmd = false;
    bool HasPickPlace = false;
};

// The entries of ObjectList, one per component id in order of first
// appearance, sorted by CompareEntries.
std::vector<TListEintrag> BuildComponentEntries();
// The placement rotation as listed: rounded to 0.1 degree, no trailing
// zeros ("90", "90.5", "-12.3").
std::string RotationText(double degrees);
// True when a sorts before b: names equal apart from the case of A..Z go by
// component number; otherwise by the name without its trailing digits
// (A..Z ignoring case), then by the trailing number compared by its digits,
// so that numbers of any length compare without overflow.
bool CompareEntries(const TListEintrag& a, const TListEintrag& b);

// Column codes of the parts list (also the codes in the settings file).
enum TPartsColumn : int {
    ColNumber = 1,
    ColIdent = 2,
    ColValue = 3,
    ColLayer = 4,
    ColPosition = 5,
    ColRotation = 6,
    ColPackage = 7,
    ColComment = 8,
};

struct TPartsListOptions {
    std::vector<int> Columns{ColNumber, ColIdent, ColValue, ColLayer, ColPosition, ColRotation};
    char Separator = '\t';
    std::string LayerTop = "Top";
    std::string LayerBottom = "Bottom";
    bool UnitMil = false;
    int Decimals = 2;
    bool ZeroDel = false;
    bool RPrefix = false;
    // Filters (not stored).
    bool Smd = true;
    bool ThroughHole = false;
    bool Top = true;
    bool Bottom = true;
    bool PickPlaceOnly = false;
};

// v in length units as written: mm or mil with the chosen decimals, "." as
// decimal point, trailing zeros (and a point left at the end) removed on
// request, no blanks around it.
std::string FormatPartsValue(double v, const TPartsListOptions& o);
bool IsEntryExported(const TListEintrag& e, const TPartsListOptions& o);
// x and y of the component's reference point from the board's zero point
// (or the user origin with the CAM origin option), or "---" twice without
// pick-and-place data.
std::string PositionText(const TListEintrag& e, const TPartsListOptions& o);
// A field as written: wrapped in double quotes, with inner quotes doubled,
// when it holds the separator, a quote or a line break.
std::string QuoteField(const std::string& field, char separator);
// One line (number = running number of the line, from 1).
std::string BuildLine(const TListEintrag& e, int number, const TPartsListOptions& o);
// The lines of every exported entry in list order, numbered consecutively.
std::vector<std::string> BuildPartsLines(const std::vector<TListEintrag>& entries, const TPartsListOptions& o);
// The column titles of the header line (two for the position), joined.
std::string PartsHeaderTitles(const TPartsListOptions& o);
// The whole file text, lines ended by CR LF: the comment header naming the
// document and the time stamp, then the given lines.
std::string PartsListFileText(const std::string& documentName, const std::string& timeStamp,
                              const std::vector<std::string>& lines, const TPartsListOptions& o);
// Writes the text (converted to the Windows code page) to path; false with
// nothing replaced when it cannot be written.
bool WritePartsListFile(const std::string& path, const std::string& text);
