#pragma once
// Elements as keyword text: one record per element, e.g.
//   TRACK,LAYER=1,WIDTH=3000,P0=10000/20000,P1=30000/20000;
// Keys are named, lengths are integers in the length unit and points are
// written "x/y" with y turned upwards-positive. The reader ignores case and
// blanks and fills in what a record leaves out.
//
// A text value runs from the first "|" of its record to the last one, and
// keys are looked up outside it, so a string may hold "|", "=" or key names
// of its own without disturbing the record.

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/element.h"

// Folder the export and import dialogs open in; set by each successful
// choice of a file, kept for the run only.
extern std::string TextFolder;

// Why the reader refuses a record.
enum class TextRecordFault {
    MissingKey,     // a key the record's kind requires is absent
    NotANumber,     // the value is not a whole number (also when empty)
    NotAPoint,      // a point's value is not two whole numbers "x/y"
    TooLarge,       // a whole number beyond what a 32-bit value holds
    TooSmall,       // the same below it
    Negative,       // a length, width or share below zero
    OutOfRange,     // outside Low..High
    NotALayer,      // LAYER is none of the seven layers
    RecordTooLong,  // longer than MaxTextRecordLength
    TextTooLong,    // the text string longer than MaxTextStringLength
};

// What was wrong with a refused record, enough to word it in any language.
struct TextRecordProblem {
    TextRecordFault Fault = TextRecordFault::NotANumber;
    std::string Keyword;    // the record's keyword
    std::string Key;        // the key concerned; empty for the record as a whole
    std::string Value;      // the value as written, up to the next "," or ";"
    std::int64_t Number = 0;             // the value as read (OutOfRange)
    std::int64_t Low = 0, High = 0;      // the allowed range (OutOfRange)
    bool Millimetres = false;            // Number, Low and High are lengths
};

// A record the reader cannot use; what() is the cause in English.
class TextRecordError : public std::runtime_error {
public:
    explicit TextRecordError(TextRecordProblem problem);
    const TextRecordProblem& Problem() const { return problem_; }

private:
    TextRecordProblem problem_;
};

// Longest record (all lines joined) and longest text string the reader takes.
constexpr std::size_t MaxTextRecordLength = 1 << 20;
constexpr std::size_t MaxTextStringLength = 255;

// ---- writing ----
void AppendIntKey(std::string& record, std::string_view key, std::int64_t value);
void AppendBoolKey(std::string& record, std::string_view key, bool value);
void AppendPointKey(std::string& record, std::string_view key, TFloatPoint p);
void AppendTextKey(std::string& record, std::string_view key, std::string_view text);

// The element's record; empty for kinds without one (legacy lines, labels).
std::string ElementToText(const TObjekt& element);

// Every element of the list in list order, or only the selected ones, one
// line each (cp1252). Returns the number of lines written.
int WriteElementsText(std::ostream& out, const TObjectList& list, bool selectedOnly);

// ---- reading ----
// A record prepared for key lookup: blanks removed, upper case, the text
// value cut out.
class TextRecordKeys {
public:
    explicit TextRecordKeys(std::string_view record);
    // Position just after "key=" (the key at the start of a pair), or npos.
    std::size_t FindKey(std::string_view key) const;
    bool Has(std::string_view key) const { return FindKey(key) != std::string::npos; }
    // Throw TextRecordError when the key is missing or its value is no number.
    std::int32_t KeyInt(std::string_view key) const;
    TFloatPoint KeyPoint(std::string_view key) const;
    // False when absent; else true exactly when the value starts with "T".
    bool KeyBool(std::string_view key) const;
    // The value when the key is present, else the fallback.
    std::int32_t KeyIntOr(std::string_view key, std::int32_t fallback) const;
    TFloatPoint KeyPointOr(std::string_view key, TFloatPoint fallback) const;

    // The problem for a value that a check refuses, with the value as
    // written. A value that is not a plain whole number (or, for a point,
    // two of them) is reported as not a number, whatever refused it: the
    // reader takes "12abc" as 12, but the user wrote no number.
    TextRecordProblem ValueProblem(std::string_view key, TextRecordFault fault, bool point = false) const;

private:
    enum class NumberRead { Ok, NotANumber, TooLarge, TooSmall };
    NumberRead readNumber(std::size_t& pos, std::int32_t& value) const;
    [[noreturn]] void refuse(std::string_view key, NumberRead why, bool point) const;
    bool kept(std::size_t i) const;
    std::string_view preparedValue(std::size_t at) const;
    std::string writtenValue(std::size_t at) const;

    std::string record_;
    std::size_t textOpen_ = std::string::npos;   // the text value's bars
    std::size_t textClose_ = std::string::npos;  // npos: no closing bar
    std::string prepared_;
};

// The keyword of a record: the text before its first ",", trimmed and upper
// case; empty without ",".
std::string RecordKeyword(std::string_view record);
// The text value of a record (UTF-8 in, UTF-8 out).
std::string RecordText(std::string_view record);

// A new element from one record, nothing for another keyword or a record
// without ",". Throws TextRecordError for a record it cannot use.
std::unique_ptr<TObjekt> ElementFromText(std::string_view record);

// Reads records (cp1252 lines joined until one ends with ";") and appends
// the elements to the list. Stops at the first bad record: the elements
// before it stay in the list, and the result names the record's first line.
struct TextImportResult {
    int Added = 0;
    int ErrorLine = 0;           // 0: no error
    TextRecordProblem Problem;   // what was wrong, when ErrorLine > 0
};
TextImportResult ReadElementsText(std::istream& in, TObjectList& list);

// The user's message for a failed import in the current language.
std::string TextImportErrorMessage(const TextImportResult& result);
// "No valid data found." in the current language.
std::string TextImportEmptyMessage();
