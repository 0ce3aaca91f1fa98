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

// A record the reader cannot use: a required key is missing, a value is not
// a number or out of range, or the record or its text is too long.
class TextRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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

private:
    std::int32_t numberAt(std::size_t& pos, std::string_view key) const;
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
    int ErrorLine = 0;      // 0: no error
    std::string Error;      // what was wrong, in English key terms
};
TextImportResult ReadElementsText(std::istream& in, TObjectList& list);

// The user's message for a failed import in the current language.
std::string TextImportErrorMessage(const TextImportResult& result);
// "No valid data found." in the current language.
std::string TextImportEmptyMessage();
