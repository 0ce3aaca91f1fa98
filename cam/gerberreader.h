#pragma once
// Reading one extended Gerber (RS-274X) file into layout elements of one
// layer: every draw becomes a track, every arc a circle element, every
// region a zone and every flash a pad, SMD pad, track, zone or circle as its
// aperture says. Afterwards close zone points are dropped and regular
// octagon zones become octagon pads.
//
// Elements keep the file's frame (y up, the file's origin at 0, 0), in
// length units. The reader treats the file as untrusted: tables are bounded,
// numbers are range-checked before they become coordinates or sizes, and a
// command it cannot take is skipped with a note naming the line. What it
// reads but cannot turn into elements (step and repeat, negative image
// polarity, clear polarity, thermal and exposure-off macro primitives, arcs
// of region outlines) is counted in the log's skips. A file that
// cannot be read at all empties the target list (the files read before into
// it as well), so that the caller never takes half a set.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cam/camreadlog.h"
#include "model/element.h"

// Files of this size or more are refused.
constexpr std::int64_t GerberMaxFileSize = 4000000;
// The largest coordinate or size taken, in length units (1 m).
constexpr double CamCoordinateLimit = 10000000.0;
// Elements one file may create (a 4 MB file of plain draws stays below).
extern int GerberElementLimit;

// The coordinate format and unit; they carry over from one file to the
// next (only the omission letter can, for a file that names neither).
struct TGerberFormat {
    int XInteger = 3;
    int XDecimals = 4;
    int YInteger = 3;
    int YDecimals = 4;
    bool LeadingOmission = true;
    bool Inch = true;
};
extern TGerberFormat GerberFormat;
// The omission setting of the last file with a format statement.
extern bool GerberLastOmission;
// The list the next import appends to; set by the caller.
extern TObjectList* GerberTargetList;

// One command of the file and the line it begins on.
struct TGerberCommand {
    std::string Text;
    int Line = 0;
};

// Splits the text into commands: each ends with its first "*", and a block
// between two "%" is one command. Line breaks do not matter; "D1*", "D2*"
// and "D3*" are written "D01*" and so on.
std::vector<TGerberCommand> SplitGerberCommands(std::string_view text);

// Reads the format statement and the unit into GerberFormat; false when the
// file has no "%FS" (the defaults then hold). A format statement without
// digit counts fails the log.
bool ReadGerberFormat(const std::vector<TGerberCommand>& commands, CamReadLog& log);

// A coordinate text ("-1234") in file units with the given digit counts.
double ConvertGerberNumber(std::string_view text, int integerDigits, int decimalDigits, bool leadingOmission);

// A macro expression with $1..$10 taken from the parameters: "x" and "/"
// before "+" and "-", parentheses, a sign before any factor.
float EvalMacroExpression(std::string_view expression, const std::array<double, 10>& parameters);

// Whether the text / file holds a "%FS" command.
bool IsGerberText(std::string_view text);
bool IsGerberFile(const std::string& fileName);

// Imports the text into the target list on the layer (1..7). False, with the
// target list emptied and the log failed, when the file cannot be read; a
// file without format statement imports nothing and gives true.
bool ImportGerberText(std::string_view text, std::uint8_t layer, TObjectList& target, CamReadLog& log);
// The same for a file, into GerberTargetList.
bool ImportGerberFile(const std::string& fileName, std::uint8_t layer, CamReadLog& log);

// Clean-ups over a whole list: points of a zone closer than 50 units to the
// point before go, and so does a last point near the first; zones of eight
// equal edges become octagon pads.
void DropCloseZonePoints(TObjectList& list);
// Frees the elements for which remove(element, position) holds, keeping
// the order of the rest; one pass however many go.
void RemoveElementsIf(TObjectList& list, const std::function<bool(const TObjekt*, std::size_t)>& remove);
void OctagonZonesToPads(TObjectList& list);

// Reads a whole file as text; false when it cannot be opened or reaches
// maxSize bytes (the log says which).
bool ReadCamFile(const std::string& fileName, std::int64_t maxSize, std::string& text, CamReadLog& log);
