#pragma once
// INI settings file: "[Section]" headers and "Key=Value" lines.
//
// The whole file is read when the object is created and held in memory as
// UTF-8. A file that is valid UTF-8 is read as such, any other as
// Windows-1252 (the files of older versions); the file is written in UTF-8. Section and key names
// compare without regard to ASCII case. Lines the class does not understand
// (comments, blank lines, stray text), unknown keys and the order of
// everything are kept, so that writing the file back changes only the values
// that were written.
//
// Writes change the copy in memory only. UpdateFile() stores it, atomically,
// creating the parent folder when needed. With SetAutoSave(true) the
// destructor also stores it when something was written since the last store.
//
// Reading is bounded: a file that cannot be read, is larger than 16 MB or has
// more than 262144 lines is treated as empty.

#include <string>
#include <string_view>
#include <vector>

class IniFile {
public:
    explicit IniFile(std::string path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::string& FileName() const { return path_; }

    // The value as written after '=', without a trailing carriage return;
    // the default when the key is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Decimal, or hexadecimal with a "0x" or "$" prefix, optionally signed,
    // surrounding blanks allowed. Anything else, or a number outside the
    // 32-bit range, gives the default. Hexadecimal takes up to 32 bits, so
    // "$FFFFFFFF" is -1.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // 0 is false, any other integer true; no integer gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // Decimal point '.' or ',', independent of the locale; no finite number
    // gives the default.
    double ReadFloat(std::string_view section, std::string_view key, double defaultValue) const;

    // Replaces the value of an existing key or adds the key at the end of its
    // section (adding the section at the end of the file). Line breaks in a
    // value become blanks. A write is ignored when the section or key name
    // could not be read back: empty, containing a line break, a section name
    // containing ']', or a key containing '=' or starting with ';' or '['.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);  // 1 or 0
    void WriteFloat(std::string_view section, std::string_view key, double value);  // '.' as decimal point

    // True when the section holds at least one key.
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Key names of the section in file order, each once.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // "Key=Value" for each key of ReadSection.
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    // Removes the section with all its lines (every section of that name).
    void EraseSection(std::string_view section);
    // Removes the key (every line of that name in the section).
    void DeleteKey(std::string_view section, std::string_view key);

    // Stores the file. Returns false when it could not be written; the old
    // file is then left as it was.
    bool UpdateFile();

    void SetAutoSave(bool on) { autoSave_ = on; }
    bool AutoSave() const { return autoSave_; }
    // True when something was written since loading or the last store.
    bool Modified() const { return modified_; }

private:
    struct Line {
        bool isKey = false;
        std::string key;    // trimmed key name (key lines)
        std::string text;   // key lines: the text before '=' as written; others: the whole line
        std::string value;  // key lines: the text after '='
    };
    struct Section {
        bool hasHeader = false;  // false only for the lines before the first header
        std::string name;
        std::string header;  // the header line as written
        std::vector<Line> lines;
    };

    void load();
    const Line* findKey(std::string_view section, std::string_view key) const;

    std::string path_;
    std::vector<Section> sections_;
    bool crlf_ = true;  // line ends of the file as read; new files get CR LF
    bool autoSave_ = false;
    bool modified_ = false;
};
