#include "model/strokefont.h"

#include <array>
#include <vector>

namespace {

constexpr std::uint8_t kFirstCode = 0x20;
constexpr std::uint8_t kLastCode = 0x7E;
constexpr std::uint8_t kFallbackCode = 0x2E;  // full stop
constexpr std::size_t kGlyphCount = kLastCode - kFirstCode + 1;
constexpr std::size_t kTokenLength = 6;

// One glyph string per code from 0x20 to 0x7E, in code order.
constexpr std::array<std::string_view, kGlyphCount> kGlyphTable = {
    "ZZZZZZ", // 0x20 blank
    "XXXXXX+00+80+00+20XXXXXX+00+00+00+00ZZZZZZ", // 0x21 exclamation mark
    "XXXXXX+00+80+00+60XXXXXX+15+80+15+60ZZZZZZ", // 0x22 double quote
    "XXXXXX+05+50+50+50XXXXXX+00+25+45+25XXXXXX+10+10+20+65XXXXXX+30+10+40+65ZZZZZZ", // 0x23 number sign
    "XXXXXX-00+15+05+05+14+00+25+00+34+05+39+15+39+25+34+35+25+40+14+40+05+45-00+55-00+65+05+75+14+79+25+79+34+75+39+65XXXXXX+19+89+19-08ZZZZZZ", // 0x24 dollar sign
    "XXXXXX+10+00+50+80XXXXXX+55+25+45+25+40+20+40+10+45+05+55+05+60+10+60+20+55+25XXXXXX+15+75+05+75+00+70+00+60+05+55+15+55+20+60+20+70+15+75ZZZZZZ", // 0x25 percent sign
    "XXXXXX+50+10+10+50+05+60+05+70+15+80+25+80+35+70+35+60+30+50+05+35+00+25+00+15+05+05+15+00+25+00+35+05+45+25ZZZZZZ", // 0x26 ampersand
    "XXXXXX+00+80+00+60ZZZZZZ", // 0x27 apostrophe
    "XXXXXX+15+80+05+75+00+65+00+15+05+05+15+00ZZZZZZ", // 0x28 left parenthesis
    "XXXXXX+00+80+10+75+15+65+15+15+10+05+00+00ZZZZZZ", // 0x29 right parenthesis
    "XXXXXX+00+35+40+35XXXXXX+20+55+20+15XXXXXX+05+50+35+20XXXXXX+05+20+35+50ZZZZZZ", // 0x2A asterisk
    "XXXXXX+00+35+40+35XXXXXX+20+55+20+15ZZZZZZ", // 0x2B plus sign
    "XXXXXX+10+00+10-10+05-20+00-20ZZZZZZ", // 0x2C comma
    "XXXXXX+00+35+40+35ZZZZZZ", // 0x2D hyphen-minus
    "XXXXXX+04+00+00+00+00+04+04+04+04+00+00-00ZZZZZZ", // 0x2E full stop
    "XXXXXX+00+00+40+80ZZZZZZ", // 0x2F slash
    "XXXXXX+40+65+40+15+35+05+25+00+15+00+05+05+00+15+00+65+05+75+15+80+25+80+35+75+40+65ZZZZZZ", // 0x30 0
    "XXXXXX+00+50+25+80+25+00ZZZZZZ", // 0x31 1
    "XXXXXX+40+00+00+00+00+05+05+15+35+45+40+55+40+65+35+75+25+80+15+80+05+75+00+65ZZZZZZ", // 0x32 2
    "XXXXXX+00+65+05+75+15+80+25+80+35+75+40+65+40+55+35+45+25+40+35+35+40+25+40+15+35+05+25+00+15+00+05+05+00+15ZZZZZZ", // 0x33 3
    "XXXXXX+30+00+30+80+00+30+00+20+40+20ZZZZZZ", // 0x34 4
    "XXXXXX+40+80+00+80+00+45+05+45+15+50+25+50+35+45+40+35+40+15+35+05+25+00+15+00+05+05+00+15ZZZZZZ", // 0x35 5
    "XXXXXX+40+65+35+75+25+80+15+80+05+75+00+65+00+40+00+35+15+45+25+45+35+40+40+30+40+15+35+05+25+00+15+00+05+05+00+15+00+40ZZZZZZ", // 0x36 6
    "XXXXXX+00+80+40+80+35+70+25+55+15+35+10+20+10+00ZZZZZZ", // 0x37 7
    "XXXXXX+25+40+15+40+05+45+00+55+00+65+05+75+15+80+25+80+35+75+40+65+40+55+35+45+25+40+35+35+40+25+40+15+35+05+25+00+15+00+05+05+00+15+00+25+05+35+15+40ZZZZZZ", // 0x38 8
    "XXXXXX+00+15+05+05+15+00+25+00+35+05+40+15+40+40+40+45+25+35+15+35+05+40+00+50+00+65+05+75+15+80+25+80+35+75+40+65+40+40ZZZZZZ", // 0x39 9
    "XXXXXX+04+00+00+00+00+04+04+04+04+00XXXXXX+04+30+00+30+00+34+04+34+04+30ZZZZZZ", // 0x3A colon
    "XXXXXX+10+00+10-10+05-20+00-20XXXXXX+10+30+06+30+06+34+10+34+10+30ZZZZZZ", // 0x3B semicolon
    "XXXXXX+00+35+40+55XXXXXX+00+35+40+15ZZZZZZ", // 0x3C less-than sign
    "XXXXXX+00+45+40+45XXXXXX+00+25+40+25ZZZZZZ", // 0x3D equals sign
    "XXXXXX+00+55+40+35XXXXXX+00+15+40+35ZZZZZZ", // 0x3E greater-than sign
    "XXXXXX+20+20+20+35+25+40+35+45+40+55+40+65+35+75+25+80+15+80+05+75+00+65XXXXXX+20+00+20+00ZZZZZZ", // 0x3F question mark
    "XXXXXX+35+07+28+00+15+00+06+07+00+18+00+47+06+58+15+63+28+63+35+54+35+22XXXXXX+33+34+32+42+22+47+15+42+13+34+15+25+22+20+32+25+33+34ZZZZZZ", // 0x40 commercial at
    "XXXXXX+00+00+25+80+50+00XXXXXX+10+30+40+30ZZZZZZ", // 0x41 A
    "XXXXXX+00+00+00+80+25+80+35+75+40+65+40+55+35+45+25+40+35+35+40+25+40+15+35+05+25+00+00+00XXXXXX+00+40+25+40ZZZZZZ", // 0x42 B
    "XXXXXX+40+15+35+05+25+00+15+00+05+05+00+15+00+65+05+75+15+80+25+80+35+75+40+65ZZZZZZ", // 0x43 C
    "XXXXXX+00+00+00+80+25+80+35+75+40+65+40+15+35+05+25+00+00+00ZZZZZZ", // 0x44 D
    "XXXXXX+35+00+00+00+00+80+35+80XXXXXX+00+40+35+40ZZZZZZ", // 0x45 E
    "XXXXXX+00+00+00+80+35+80XXXXXX+00+40+35+40ZZZZZZ", // 0x46 F
    "XXXXXX+20+40+40+40+40+15+35+05+25+00+15+00+05+05+00+15+00+65+05+75+15+80+25+80+35+75+40+65ZZZZZZ", // 0x47 G
    "XXXXXX+00+00+00+80XXXXXX+40+00+40+80XXXXXX+00+40+40+40ZZZZZZ", // 0x48 H
    "XXXXXX+10+00+10+80XXXXXX+00+80+20+80XXXXXX+00+00+20+00ZZZZZZ", // 0x49 I
    "XXXXXX+40+80+40+15+35+05+25+00+15+00+05+05+00+15ZZZZZZ", // 0x4A J
    "XXXXXX+00+00+00+80XXXXXX+00+25+40+80XXXXXX+15+40+40+00ZZZZZZ", // 0x4B K
    "XXXXXX+00+80+00+00+35+00ZZZZZZ", // 0x4C L
    "XXXXXX+00+00+00+80+25+30+50+80+50+00ZZZZZZ", // 0x4D M
    "XXXXXX+00+00+00+80+40+00+40+80ZZZZZZ", // 0x4E N
    "XXXXXX+40+65+40+15+35+05+25+00+15+00+05+05+00+15+00+65+05+75+15+80+25+80+35+75+40+65ZZZZZZ", // 0x4F O
    "XXXXXX+00+00+00+80+25+80+35+75+40+65+40+55+35+45+25+40+00+40ZZZZZZ", // 0x50 P
    "XXXXXX+20+15+45+00XXXXXX+40+65+40+15+35+05+25+00+15+00+05+05+00+15+00+65+05+75+15+80+25+80+35+75+40+65ZZZZZZ", // 0x51 Q
    "XXXXXX+20+40+35+30+40+20+40+00XXXXXX+00+00+00+80+25+80+35+75+40+65+40+55+35+45+25+40+00+40ZZZZZZ", // 0x52 R
    "XXXXXX+00+15+05+05+15+00+25+00+35+05+40+15+40+25+35+35+25+40+15+40+05+45+00+55+00+65+05+75+15+80+25+80+35+75+40+65ZZZZZZ", // 0x53 S
    "XXXXXX+20+00+20+80XXXXXX+00+80+40+80ZZZZZZ", // 0x54 T
    "XXXXXX+00+80+00+15+05+05+15+00+25+00+35+05+40+15+40+80ZZZZZZ", // 0x55 U
    "XXXXXX+00+80+25+00+50+80ZZZZZZ", // 0x56 V
    "XXXXXX+00+80+00+00+25+50+50+00+50+80ZZZZZZ", // 0x57 W
    "XXXXXX+00+80+50+00XXXXXX+00+00+50+80ZZZZZZ", // 0x58 X
    "XXXXXX+00+80+25+40+25+00XXXXXX+25+40+50+80ZZZZZZ", // 0x59 Y
    "XXXXXX+00+80+40+80+00+00+40+00ZZZZZZ", // 0x5A Z
    "XXXXXX+15+80+00+80+00+00+15+00ZZZZZZ", // 0x5B left square bracket
    "XXXXXX+40+00+00+80ZZZZZZ", // 0x5C backslash
    "XXXXXX+00+80+15+80+15+00+00+00ZZZZZZ", // 0x5D right square bracket
    "XXXXXX+00+62+10+70+10+80+10+70+20+62ZZZZZZ", // 0x5E circumflex
    "XXXXXX+00+00+50+00ZZZZZZ", // 0x5F underscore
    "XXXXXX+00+80+10+65ZZZZZZ", // 0x60 grave accent
    "XXXXXX+00+40+10+45+22+45+30+35+30+00XXXXXX+30+15+25+25+15+27+05+25+00+15+02+05+10+00+15+00+17+00+25+05+30+15ZZZZZZ", // 0x61 a
    "XXXXXX+00+00+00+80XXXXXX+00+32+05+42+15+45+25+42+30+32+30+12+25+02+15+00+05+02+00+12ZZZZZZ", // 0x62 b
    "XXXXXX+25+42+15+45+05+42+00+32+00+12+05+02+15+00+25+02ZZZZZZ", // 0x63 c
    "XXXXXX+30+00+30+80XXXXXX+30+32+25+42+15+45+05+42+00+32+00+12+05+02+15+00+25+02+30+12ZZZZZZ", // 0x64 d
    "XXXXXX+30+05+22+00+12+00+02+05+00+15+00+32+05+42+15+45+25+42+30+35+30+25+00+25ZZZZZZ", // 0x65 e
    "XXXXXX+10+00+10+75+15+80+20+77XXXXXX+00+45+20+45ZZZZZZ", // 0x66 f
    "XXXXXX+00-15+10-20+17-20+27-15+30-05+30+45XXXXXX+30+32+25+42+15+45+05+42+00+32+00+12+05+02+15+00+25+02+30+12ZZZZZZ", // 0x67 g
    "XXXXXX+00+00+00+80XXXXXX+00+32+05+42+15+45+25+42+30+32+30+00ZZZZZZ", // 0x68 h
    "XXXXXX+00+00+00+45XXXXXX+00+60+00+60ZZZZZZ", // 0x69 i
    "XXXXXX+10+60+10+60XXXXXX+00-20+05-20+10-12+10+45ZZZZZZ", // 0x6A j
    "XXXXXX+00+00+00+80XXXXXX+15+30+30+00XXXXXX+00+20+30+45ZZZZZZ", // 0x6B k
    "XXXXXX+00+00+00+80ZZZZZZ", // 0x6C l
    "XXXXXX+00+00+00+45XXXXXX+00+37+10+45+20+42+25+35+25+00XXXXXX+25+37+35+45+45+42+50+35+50+00ZZZZZZ", // 0x6D m
    "XXXXXX+00+00+00+45XXXXXX+00+35+05+42+15+45+25+42+30+35+30+00ZZZZZZ", // 0x6E n
    "XXXXXX+30+12+30+32+25+42+15+45+05+42+00+32+00+12+05+02+15+00+25+02+30+12ZZZZZZ", // 0x6F o
    "XXXXXX+00+45+00-20XXXXXX+00+15+05+02+15+00+25+02+30+12+30+32+25+42+15+45+05+42+00+30ZZZZZZ", // 0x70 p
    "XXXXXX+30+45+30-20XXXXXX+30+12+25+02+15+00+05+02+00+12+00+32+05+42+15+45+25+42+30+32ZZZZZZ", // 0x71 q
    "XXXXXX+00+00+00+45XXXXXX+00+35+10+45+20+45ZZZZZZ", // 0x72 r
    "XXXXXX+00+05+10+00+20+00+30+05+30+15+25+20+05+25+00+30+00+40+10+45+20+45+30+40ZZZZZZ", // 0x73 s
    "XXXXXX+10+80+10+05+15+00+20+02XXXXXX+00+45+20+45ZZZZZZ", // 0x74 t
    "XXXXXX+30+45+30+00XXXXXX+30+10+25+02+15+00+05+02+00+10+00+45ZZZZZZ", // 0x75 u
    "XXXXXX+00+45+20+00+40+45ZZZZZZ", // 0x76 v
    "XXXXXX+00+45+15+00+30+45+45+00+55+45ZZZZZZ", // 0x77 w
    "XXXXXX+00+45+40+00XXXXXX+00+00+40+45ZZZZZZ", // 0x78 x
    "XXXXXX+00+45+20+00+40+45XXXXXX+20+00+15-15+10-20+05-20ZZZZZZ", // 0x79 y
    "XXXXXX+00+45+30+45+00+00+30+00ZZZZZZ", // 0x7A z
    "XXXXXX+20+80+10+70+10+50+00+40+10+30+10+10+20+00ZZZZZZ", // 0x7B left brace
    "XXXXXX+00+00+00+80ZZZZZZ", // 0x7C vertical bar
    "XXXXXX+00+80+10+70+10+50+20+40+10+30+10+10+00+00ZZZZZZ", // 0x7D right brace
    "XXXXXX+00+33+05+40+12+42+28+34+35+36+40+43ZZZZZZ", // 0x7E tilde
};

bool hasGlyph(std::uint8_t code) { return code >= kFirstCode && code <= kLastCode; }

// Reads a signed two-digit coordinate ("+25", "-08", "-00"); false when the
// three characters are not of that form.
bool parseCoordinate(std::string_view s, int& value)
{
    if (s.size() != 3 || (s[0] != '+' && s[0] != '-')) return false;
    if (s[1] < '0' || s[1] > '9' || s[2] < '0' || s[2] > '9') return false;
    const int magnitude = (s[1] - '0') * 10 + (s[2] - '0');
    value = s[0] == '-' ? -magnitude : magnitude;
    return true;
}

// Decodes a glyph string into its tokens. The result always ends with exactly
// one end marker: a malformed or unterminated string ends where it stops
// making sense.
std::vector<TFloatPoint> decodeGlyph(std::string_view s)
{
    std::vector<TFloatPoint> tokens;
    for (std::size_t k = 0; k + kTokenLength <= s.size(); k += kTokenLength) {
        const std::string_view token = s.substr(k, kTokenLength);
        if (token[0] == 'X') {
            tokens.push_back({kGlyphPenUp, kGlyphPenUp});
            continue;
        }
        if (token[0] == 'Z') break;
        int x = 0;
        int y = 0;
        if (!parseCoordinate(token.substr(0, 3), x) || !parseCoordinate(token.substr(3, 3), y)) break;
        tokens.push_back({static_cast<float>(x), -static_cast<float>(y)});
    }
    tokens.push_back({kGlyphEnd, kGlyphEnd});
    return tokens;
}

using DecodedFont = std::array<std::vector<TFloatPoint>, kGlyphCount>;

const DecodedFont& decodedFont()
{
    static const DecodedFont font = [] {
        DecodedFont f;
        for (std::size_t i = 0; i < kGlyphCount; ++i) f[i] = decodeGlyph(kGlyphTable[i]);
        return f;
    }();
    return font;
}

}  // namespace

std::string_view GetGlyphString(std::uint8_t code)
{
    if (!hasGlyph(code)) return "UNKNOWN";
    return kGlyphTable[code - kFirstCode];
}

TFloatPoint GetGlyphPoint(std::uint8_t code, int i)
{
    if (!hasGlyph(code)) code = kFallbackCode;
    const std::vector<TFloatPoint>& tokens = decodedFont()[code - kFirstCode];
    if (i < 0 || static_cast<std::size_t>(i) >= tokens.size()) return {kGlyphEnd, kGlyphEnd};
    return tokens[static_cast<std::size_t>(i)];
}
