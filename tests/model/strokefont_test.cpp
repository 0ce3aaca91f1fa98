/*
 * Checks the stroke font's glyph table through GetGlyphString and GetGlyphPoint. GetGlyphString
 * hands out each glyph's text, and GetGlyphPoint decodes one six-character token of it into a
 * point, a pen-up marker or the end marker. The tests read glyphs token by token up to the end
 * marker and check every printable code for a well-formed string on an integer grid. They also
 * check decoded points one by one and check that codes without a glyph fall back to the full stop.
 */
#include "model/strokefont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool isPenUp(TFloatPoint p) { return p.X == kGlyphPenUp && p.Y == kGlyphPenUp; }
bool isEnd(TFloatPoint p) { return p.X == kGlyphEnd && p.Y == kGlyphEnd; }

// All tokens of a glyph up to and including the end marker (bounded, so a
// glyph without an end cannot hang the test).
std::vector<TFloatPoint> readGlyph(std::uint8_t code)
{
    std::vector<TFloatPoint> tokens;
    for (int i = 0; i < 1000; ++i) {
        tokens.push_back(GetGlyphPoint(code, i));
        if (isEnd(tokens.back())) break;
    }
    return tokens;
}

TEST(StrokeFont, EveryPrintableGlyphIsWellFormedAndOnTheGrid)
{
    for (int code = 0x20; code <= 0x7E; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const std::string_view s = GetGlyphString(static_cast<std::uint8_t>(code));
        // A printable code never falls back to the text used for codes without a glyph.
        ASSERT_NE(s, "UNKNOWN");
        ASSERT_EQ(s.size() % 6, 0u);
        ASSERT_GE(s.size(), 6u);
        EXPECT_EQ(s.substr(s.size() - 6), "ZZZZZZ");
        // The first 'Z' must be the start of the last token, so no earlier token is an end.
        EXPECT_EQ(s.find('Z'), s.size() - 6) << "end token only at the end";

        const std::vector<TFloatPoint> tokens = readGlyph(static_cast<std::uint8_t>(code));
        // Every token of the string is decoded, none is dropped as malformed.
        ASSERT_EQ(tokens.size(), s.size() / 6);
        ASSERT_TRUE(isEnd(tokens.back()));
        // The blank holds only its end token, so it has no strokes to check.
        if (code == 0x20) continue;

        // A token is pen-up exactly when its text starts with 'X'. Each pen-up after the first
        // closes a stroke, which needs at least two points.
        EXPECT_TRUE(isPenUp(tokens.front()));
        int strokePoints = 0;
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
            const TFloatPoint p = tokens[i];
            EXPECT_EQ(isPenUp(p), s[6 * i] == 'X') << "token " << i;
            if (isPenUp(p)) {
                if (i > 0) {
                    EXPECT_GE(strokePoints, 2) << "stroke before token " << i;
                }
                strokePoints = 0;
                continue;
            }
            ++strokePoints;
            const float x = p.X;
            // Y is negated back to its written sign before the range check: x runs from -3 to 60
            // and y from -20 to 89.
            const float y = -p.Y;
            EXPECT_GE(x, -3.0f) << "token " << i;
            EXPECT_LE(x, 60.0f) << "token " << i;
            EXPECT_GE(y, -20.0f) << "token " << i;
            EXPECT_LE(y, 89.0f) << "token " << i;
            // Each coordinate must be a whole number, the grid of the table.
            EXPECT_EQ(x, static_cast<float>(static_cast<int>(x)));
            EXPECT_EQ(y, static_cast<float>(static_cast<int>(y)));
        }
        EXPECT_GE(strokePoints, 2) << "last stroke";
    }
}

TEST(StrokeFont, DecodesPointsWithTheirSignTurned)
{
    struct Case {
        std::uint8_t code;
        int index;
        float x, y;
    };
    const Case cases[] = {
        {' ', 0, kGlyphEnd, kGlyphEnd},      // the blank ends at once
        {'A', 0, kGlyphPenUp, kGlyphPenUp},
        {'A', 2, 25, -80},
        {'A', 4, kGlyphPenUp, kGlyphPenUp},  // the cross bar
        {'A', 5, 10, -30},
        {'A', 6, 40, -30},
        {'A', 7, kGlyphEnd, kGlyphEnd},
        {'$', 1, 0, -15},                    // "-00" is 0
        {'$', 20, 19, -89},                   // the top of the bar
        {'$', 21, 19, 8},                    // and its end below the baseline
        {'g', 1, 0, 15},
        {'?', 13, 20, 0},                    // the dot: a stroke of two equal points
        {'?', 14, 20, 0},
        {'?', 15, kGlyphEnd, kGlyphEnd},
        {'A', 8, kGlyphEnd, kGlyphEnd},      // past the end
        {'A', 500, kGlyphEnd, kGlyphEnd},
        {'A', -1, kGlyphEnd, kGlyphEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.code)) + " token " + std::to_string(c.index));
        // The Y returned has the written sign turned, so a point written above the baseline has
        // negative Y. An index below 0 or past the end yields the end marker, not an error.
        const TFloatPoint p = GetGlyphPoint(c.code, c.index);
        EXPECT_EQ(p.X, c.x);
        EXPECT_EQ(p.Y, c.y);
    }
}

TEST(StrokeFont, CodesWithoutGlyphAreWrittenAsFullStop)
{
    const std::vector<TFloatPoint> stop = readGlyph('.');
    // A 4 by 4 square that starts and ends at the origin.
    ASSERT_EQ(stop.size(), 8u);
    EXPECT_EQ(stop[1].X, 4.0f);
    EXPECT_EQ(stop[1].Y, 0.0f);
    EXPECT_EQ(stop[6].X, 0.0f);
    EXPECT_EQ(stop[6].Y, 0.0f);

    // Codes outside 0x20 to 0x7E, both below and above that range, report UNKNOWN yet decode to
    // the full stop, token for token.
    for (int code : {0x00, 0x09, 0x0D, 0x1F, 0x7F, 0x80, 0xE4, 0xFF}) {
        SCOPED_TRACE("code " + std::to_string(code));
        EXPECT_EQ(GetGlyphString(static_cast<std::uint8_t>(code)), "UNKNOWN");
        const std::vector<TFloatPoint> tokens = readGlyph(static_cast<std::uint8_t>(code));
        ASSERT_EQ(tokens.size(), stop.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(tokens[i].X, stop[i].X);
            EXPECT_EQ(tokens[i].Y, stop[i].Y);
        }
    }
}

TEST(StrokeFont, GlyphStringsAreHandedOutUnchanged)
{
    // The strings are compared as stored, pen-up and end tokens included.
    EXPECT_EQ(GetGlyphString('A'), "XXXXXX+00+00+25+80+50+00XXXXXX+10+30+40+30ZZZZZZ");
    EXPECT_EQ(GetGlyphString(' '), "ZZZZZZ");
    EXPECT_EQ(GetGlyphString('@'),
              "XXXXXX+35+07+28+00+15+00+06+07+00+18+00+47+06+58+15+63+28+63+35+54+35+22"
              "XXXXXX+33+34+32+42+22+47+15+42+13+34+15+25+22+20+32+25+33+34ZZZZZZ");
}

}  // namespace
