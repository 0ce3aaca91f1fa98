/*
 * Holds an INI file as a list of sections, each a list of lines, so writing it back keeps
 * comments, blank lines, spacing before '=' and the line-break style. load fills the list once,
 * from the constructor. The Read functions search the list case-insensitively, and the Write and
 * delete functions edit it and set modified_. UpdateFile serialises the list atomically, and the
 * destructor calls it only when autoSave_ is set and something changed.
 */
#include "platform/inifile.h"

#include "platform/binstream.h"
#include "platform/cp1252.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace {

// A file above this size, or with more lines than kMaxLines, loads as empty.
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr std::size_t kMaxLines = 262144;

// Only spaces and tabs count as blanks.
std::string_view trim(std::string_view s)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares case-insensitively for ASCII letters only; other bytes must match exactly.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool hasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Parses a whole (trimmed) text as a 32-bit integer.
bool parseInteger(std::string_view s, int& out)
{
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // Hex is written as '$1F' or '0x1F', after an optional sign.
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    // Rejects a second sign, as in "--5" or "-$-5".
    if (s.empty() || s.front() == '+' || s.front() == '-')
        return false;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size())
        return false;
    std::int64_t value;
    if (base == 16) {
        // Hex takes up to 32 bits as a bit pattern: "$FFFFFFFF" reads as -1.
        if (magnitude > 0xFFFFFFFFull)
            return false;
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    } else {
        // Decimal magnitudes up to 2^31 pass so that "-2147483648" works; "2147483648" is then
        // refused by the range check.
        if (magnitude > 0x80000000ull)
            return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    if (negative)
        value = -value;
    // This also catches a negated hex value: "-$80000000" becomes +2147483648 and is refused.
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool parseFloat(std::string_view s, double& out)
{
    s = trim(s);
    // A leading '+' is dropped because from_chars does not accept it, and "+-1" is refused.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-')
            return false;
    }
    std::string text(s);
    // A decimal comma is read as a point: "1,5" gives 1.5.
    for (char& c : text)
        if (c == ',')
            c = '.';
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Infinities and NaN, which from_chars parses, are refused.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path))
{
    load();
}

IniFile::~IniFile()
{
    if (autoSave_ && modified_) {
        try {
            UpdateFile();
        } catch (...) {
            // A destructor must not throw; the settings are lost, as on a failed write.
        }
    }
}

void IniFile::load()
{
    sections_.clear();
    // The first section has no header and holds any lines before the first header.
    sections_.push_back(Section{});
    std::string text;
    try {
        const std::vector<std::uint8_t> bytes = readFileBytes(path_, kMaxFileBytes);
        const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Files of older versions are in cp1252; ours are UTF-8. A cp1252
        // text with characters beyond ASCII is almost never valid UTF-8.
        text = IsValidUtf8(raw) ? std::string(raw) : Cp1252ToUtf8(raw);
    } catch (const StreamError&) {
        return;  // missing, unreadable or too large: an empty file
    }

    const std::size_t firstBreak = text.find('\n');
    // The first line break decides the style: a bare LF turns CRLF output off; otherwise crlf_
    // stays as it was.
    if (firstBreak != std::string::npos && !(firstBreak > 0 && text[firstBreak - 1] == '\r'))
        crlf_ = false;

    std::size_t lineCount = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Going over the line limit throws away everything read, as if the file were empty.
        if (++lineCount > kMaxLines) {
            sections_.assign(1, Section{});
            return;
        }
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        const std::string_view t = trim(line);
        // A header's name is the trimmed text between '[' and the first ']', and the whole line is
        // kept verbatim for writing back. A '[' line without ']' is read like any other line.
        if (!t.empty() && t.front() == '[') {
            const std::size_t close = t.find(']');
            if (close != std::string_view::npos) {
                Section s;
                s.hasHeader = true;
                s.name = std::string(trim(t.substr(1, close - 1)));
                s.header = std::string(line);
                sections_.push_back(std::move(s));
                continue;
            }
        }
        Line l;
        const std::size_t eq = line.find('=');
        // A key line is not a ';' comment, contains '=' and has a non-blank name before it. text
        // keeps the name with its original spacing, and value is everything after the first '=',
        // untrimmed. Other lines are kept verbatim.
        if (!t.empty() && t.front() != ';' && eq != std::string_view::npos && !trim(line.substr(0, eq)).empty()) {
            l.isKey = true;
            l.text = std::string(line.substr(0, eq));
            l.key = std::string(trim(l.text));
            l.value = std::string(line.substr(eq + 1));
        } else {
            l.text = std::string(line);
        }
        sections_.back().lines.push_back(std::move(l));
    }
}

const IniFile::Line* IniFile::findKey(std::string_view section, std::string_view key) const
{
    section = trim(section);
    key = trim(key);
    // The first match in file order wins, so later duplicate sections or keys are never read. The
    // headerless first section is never searched.
    for (const Section& s : sections_) {
        if (!s.hasHeader || !sameName(s.name, section))
            continue;
        for (const Line& l : s.lines)
            if (l.isKey && sameName(l.key, key))
                return &l;
    }
    return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const Line* l = findKey(section, key);
    // The value comes back untrimmed, exactly as it stood after '='.
    return l ? l->value : std::string(defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const Line* l = findKey(section, key);
    int value = 0;
    return (l && parseInteger(l->value, value)) ? value : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // Any integer other than 0 is true; a value that is not an integer gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue) const
{
    const Line* l = findKey(section, key);
    double value = 0;
    return (l && parseFloat(l->value, value)) ? value : defaultValue;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    section = trim(section);
    key = trim(key);
    // Names that could not be written back as a single header or key line are refused silently.
    if (section.empty() || hasLineBreak(section) || section.find(']') != std::string_view::npos)
        return;
    if (key.empty() || hasLineBreak(key) || key.find('=') != std::string_view::npos || key.front() == ';'
        || key.front() == '[')
        return;
    std::string v(value);
    for (char& c : v)
        if (c == '\r' || c == '\n')
            c = ' ';

    // Set even when the new value equals the old one.
    modified_ = true;
    Section* first = nullptr;
    // An existing key is updated in place, in whichever same-named section it first appears.
    for (Section& s : sections_) {
        if (!s.hasHeader || !sameName(s.name, section))
            continue;
        if (!first)
            first = &s;
        for (Line& l : s.lines) {
            if (l.isKey && sameName(l.key, key)) {
                l.value = std::move(v);
                return;
            }
        }
    }
    if (!first) {
        Section s;
        s.hasHeader = true;
        s.name = std::string(section);
        s.header = "[" + s.name + "]";
        sections_.push_back(std::move(s));
        first = &sections_.back();
    }
    // A new key goes after the last key line of the first such section, so trailing comments and
    // blank lines stay below the keys. With no key lines, it goes first.
    std::size_t at = 0;
    for (std::size_t i = 0; i < first->lines.size(); ++i)
        if (first->lines[i].isKey)
            at = i + 1;
    Line l;
    l.isKey = true;
    l.key = std::string(key);
    // text is the bare key, so the line is written as "key=value".
    l.text = l.key;
    l.value = std::move(v);
    first->lines.insert(first->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    char buf[64];
    // to_chars gives the shortest text that reads back as the same double.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    WriteString(section, key, ec == std::errc() ? std::string_view(buf, static_cast<std::size_t>(end - buf)) : "0");
}

bool IniFile::SectionExists(std::string_view section) const
{
    // A section whose header exists but holds no key counts as missing.
    return !ReadSection(section).empty();
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return findKey(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    section = trim(section);
    std::vector<std::string> keys;
    // Keys are gathered from every same-named section, with duplicates dropped case-insensitively
    // and the first spelling kept.
    for (const Section& s : sections_) {
        if (!s.hasHeader || !sameName(s.name, section))
            continue;
        for (const Line& l : s.lines) {
            if (!l.isKey)
                continue;
            bool seen = false;
            for (const std::string& k : keys)
                seen = seen || sameName(k, l.key);
            if (!seen)
                keys.push_back(l.key);
        }
    }
    return keys;
}

std::vector<std::string> IniFile::ReadSectionValues(std::string_view section) const
{
    std::vector<std::string> out;
    for (const std::string& key : ReadSection(section))
        out.push_back(key + "=" + findKey(section, key)->value);
    return out;
}

void IniFile::EraseSection(std::string_view section)
{
    section = trim(section);
    const std::size_t before = sections_.size();
    // Removes every section of that name, comments included.
    std::erase_if(sections_, [&](const Section& s) { return s.hasHeader && sameName(s.name, section); });
    if (sections_.size() != before)
        modified_ = true;
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    section = trim(section);
    key = trim(key);
    for (Section& s : sections_) {
        if (!s.hasHeader || !sameName(s.name, section))
            continue;
        // Removes every occurrence of the key in every same-named section.
        if (std::erase_if(s.lines, [&](const Line& l) { return l.isKey && sameName(l.key, key); }) > 0)
            modified_ = true;
    }
}

bool IniFile::UpdateFile()
{
    // Lines are rebuilt from their stored parts; loaded text goes out as UTF-8 even when the file
    // was read as cp1252.
    const std::string_view eol = crlf_ ? "\r\n" : "\n";
    std::string text;
    for (const Section& s : sections_) {
        if (s.hasHeader) {
            text += s.header;
            text += eol;
        }
        for (const Line& l : s.lines) {
            text += l.text;
            if (l.isKey) {
                text += '=';
                text += l.value;
            }
            text += eol;
        }
    }
    const std::string& bytes = text;

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path_).parent_path();
    // A missing parent folder is created first; an error there shows up as a failed write.
    if (!parent.empty() && !fs::exists(parent, ec))
        fs::create_directories(parent, ec);
    if (!writeFileAtomically(path_, bytes.data(), bytes.size()))
        return false;
    // Cleared only after a successful write, so with autoSave_ set the destructor tries a failed
    // save again.
    modified_ = false;
    return true;
}
