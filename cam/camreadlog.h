#pragma once
// What the Gerber and Excellon readers report about a file they read.
//
// Manufacturing files come from anywhere. The readers never trust them:
// commands they cannot take are skipped with a note naming the line, and a
// file they cannot read at all fails with one error. The notes are kept in
// the language of the user interface; their number is bounded so that a
// file full of faults cannot fill the memory with notes. What a reader reads
// but does not turn into elements or does not apply (so that the copper is
// incomplete) is counted and reported once per file with its count.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The kinds of notes, each with a text in German, English and French.
enum class CamNote : std::uint8_t {
    FileTooLarge,        // the file exceeds the reader's size limit
    FileUnreadable,      // the file cannot be opened
    NoFormat,            // Gerber: no "%FS" statement, nothing imported
    BadFormat,           // Gerber: the format statement has no digit counts
    BadCoordinate,       // a coordinate that is no number or too long
    CoordinateRange,     // a coordinate beyond the largest board
    SizeRange,           // an aperture or tool size out of range
    ApertureNumber,      // an aperture number outside D10..D9999
    ApertureUndefined,   // a D number that no aperture defines
    ApertureDuplicate,   // a D number defined twice (the first one holds)
    TooManyApertures,
    TooManyMacros,
    MacroTooLong,        // a macro with more statements than kept
    BadMacroStatement,   // a statement that is no primitive nor variable
    VariableRange,       // a macro variable other than $1..$10
    TooManyParameters,   // more than ten aperture parameters
    PrimitiveTooLarge,   // too many vertices, points or rings in one flash
    TooManyElements,     // the file would create more elements than kept
    ToolNumber,          // Excellon: a tool number outside 1..200
    HitBeforeTool,       // Excellon: a hit before any tool was selected ends the read
    NothingFound,        // the file gives no elements
    // Counted once per file (CamReadLog::Skip):
    StepRepeat,          // Gerber: step-and-repeat blocks (%SR), one copy read
    ImagePolarity,       // Gerber: negative image polarity (%IPNEG) not applied
    ClearPolarity,       // Gerber: objects of clear polarity (%LPC) not cut out
    ThermalPrimitive,    // Gerber: thermal macro primitives not drawn
    ExposureOff,         // Gerber: macro primitives with exposure off not cut out
    UnknownPrimitive,    // Gerber: macro primitives of an unknown code
    ArcInRegion,         // Gerber: arcs of a region outline, the outline runs straight
};

struct CamReadEntry {
    int Line = 0;  // line of the file, 1 for the first; 0 for the whole file
    CamNote Note = CamNote::BadCoordinate;
    std::size_t Times = 0;  // a counted skip: how often it occurred (0 for a note)
};

class CamReadLog {
public:
    static constexpr std::size_t MaxEntries = 100;

    // A skipped command; beyond MaxEntries the notes are only counted.
    void Note(int line, CamNote note);
    // The file cannot be read; the first error holds.
    void Fail(int line, CamNote note);
    // A construct read but not turned into elements or not applied; one
    // entry per kind, in the order of first occurrence, with the count.
    void Skip(CamNote note, std::size_t times = 1);

    bool Failed() const { return failed_; }
    const CamReadEntry& Error() const { return error_; }
    const std::vector<CamReadEntry>& Entries() const { return entries_; }
    // The notes, also those beyond MaxEntries; skips are not counted here.
    std::size_t Count() const { return count_; }
    const std::vector<CamReadEntry>& Skips() const { return skips_; }
    void Clear() { *this = CamReadLog(); }

private:
    std::vector<CamReadEntry> entries_;
    std::vector<CamReadEntry> skips_;
    std::size_t count_ = 0;
    bool failed_ = false;
    CamReadEntry error_;
};

// The text of a note in the current language.
std::string CamNoteText(CamNote note);
// The text without blanks and control characters at both ends.
std::string_view TrimCamText(std::string_view s);
// "Line 12: text" (the whole file: only the text); a skip ends with its
// count, "text (3 times)".
std::string CamEntryText(const CamReadEntry& entry);
