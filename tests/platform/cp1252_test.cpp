/*
 * Checks conversion between Windows-1252 bytes and UTF-8 in both directions. It covers defined
 * characters, a round trip of all 256 byte values, and the question mark used for whatever
 * Windows-1252 cannot hold.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

// The five bytes Windows-1252 leaves undefined map to the C1 code points of the same value. That
// mapping is what lets every byte survive the round trip below.
TEST(Cp1252, KnownCharactersBothWays)
{
    struct Case {
        std::string cp;
        std::string utf8;
    };
    const Case cases[] = {
        {"Plain ASCII 0-9", "Plain ASCII 0-9"},
        {std::string("\x00", 1), std::string("\x00", 1)},
        {"\x80", "\u20AC"},                  // euro sign
        {"\x82\x84\x85", "\u201A\u201E\u2026"},
        {"\x8A\x8C\x8E", "\u0160\u0152\u017D"},
        {"\x93quoted\x94", "\u201Cquoted\u201D"},
        {"\x96\x97\x99", "\u2013\u2014\u2122"},
        {"\x9F", "\u0178"},
        {"\xA0", "\u00A0"},
        {"\xB5m", "\u00B5m"},                // micro sign as in "µm"
        {"Gr\xF6\xDF" "e \xE9t\xE9", "Gr\u00F6\u00DFe \u00E9t\u00E9"},
        {"\xFF", "\u00FF"},
        {"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},  // undefined bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp) << c.utf8;
    }
}

TEST(Cp1252, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

// Malformed UTF-8 yields one question mark per byte of the bad sequence, as in the truncated,
// overlong, surrogate and too-large cases. A well-formed but unrepresentable character yields just
// one. C1 code points whose byte means another character also become question marks.
TEST(Cp1252, UnrepresentableAndInvalidBecomeQuestionMarks)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp;
    };
    const Case cases[] = {
        {"CJK", "a\u4E2Db", "a?b"},
        {"emoji (4 bytes)", "x\U0001F600y", "x?y"},
        {"C1 control with a defined byte", "\u0080\u0085", "??"},
        {"lone continuation", "a\x80z", "a?z"},
        {"lone lead byte at end", "ab\xC3", "ab?"},
        {"truncated 3-byte", "\xE2\x82z", "??z"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong 3-byte", "\xE0\x80\xAF", "???"},
        {"surrogate half", "\xED\xA0\x80", "???"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"invalid lead F8", "\xF8q", "?q"},
        {"good after bad", "\xFF\u00E4", "?\xE4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp) << c.name;
}
