#pragma once
// Macro files (".lmk"): one element list stored relative to the macro's
// reference point, and two short text lines shown with the macro.

#include <cstdint>
#include <string>
#include <vector>

#include "model/element.h"
#include "platform/binstream.h"

constexpr std::size_t MacroTextLength = 50;

// Set by the macro panel whenever the shown macro or its text lines change;
// cleared when the macro was written or read.
extern std::uint8_t MacroModified;

// The point that becomes (0, 0) in the macro: the upper-left pad or SMD-pad
// centre, else track or zone vertex, else circle centre, else the
// grid-snapped upper-left corner of the list's outline. Only selected
// elements count while SelectedOnly is set.
TFloatPoint MacroReferencePoint(const TObjectList& list);

// The bytes of a version-6 macro file of the considered elements of list.
std::vector<std::uint8_t> EncodeMacroFile(const std::string& line1, const TObjectList& list,
                                          const std::string& line2);
// The largest macro file the reader reads; the writer writes none larger.
constexpr std::uint64_t MaxMacroBytes = 64u * 1024u * 1024u;

// Sanitises list and writes the macro file. An empty name writes nothing
// (true). A file that cannot be written is reported with a message; the
// result is then false and MacroModified stays as it was. Nothing is
// written either when the reader would refuse the file: elements whose
// stored copies lie beyond the limits (too far from the reference point)
// become the list's selection and a message names the macro; bytes that do
// not read back for another reason get the "can not be written" message
// with that cause.
bool WriteMacroFile(const std::string& fileName, const std::string& line1, TObjectList& list,
                    const std::string& line2);

// A macro file of a version newer than this program writes.
class NewerMacroVersion : public StreamError {
public:
    explicit NewerMacroVersion(int version)
        : StreamError("macro file of a newer version"), Version(version) {}
    int Version;
};

struct MacroFileData {
    int Version = 6;
    TObjectList Objects;
    std::string Line1;
    std::string Line2;
};
// Reads a macro file of versions 0 to 6: old layers and thermals upgraded,
// the list sanitised; Windows-font labels are left for the caller to
// convert. Throws StreamError for damaged data and a foreign header, and
// NewerMacroVersion for a version above 6.
MacroFileData DecodeMacroFile(const std::uint8_t* data, std::size_t size);
inline MacroFileData DecodeMacroFile(const std::vector<std::uint8_t>& bytes)
{
    return DecodeMacroFile(bytes.data(), bytes.size());
}

// Reads a macro file into target and the two text lines. On any read error
// target is emptied, the lines are left alone and the message "The macro can
// not be loaded." is shown (for a newer version a message naming it); the
// result is then false.
bool ReadMacroFile(const std::string& fileName, TObjectList& target, std::string& line1, std::string& line2);
