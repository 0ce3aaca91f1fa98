#include "model/stroketext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board_fixture.h"
#include "model/common.h"
#include "model/document.h"

namespace {

class StrokeTextTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        CurrentTrackWidth = 8000;
        CurrentClearance = 4000;
    }

    // A text at (0, 0), 2 mm high, normal thickness and style, not built yet.
    static void initText(TObjekt& t, const std::string& s)
    {
        t.InitText({0, 0}, s, 0, 20000, 1, 1, LayerS1, 0, 0);
    }

    static TFloatPoint centreOf(const TObjekt& t)
    {
        float x1 = 1e30f, y1 = 1e30f, x2 = -1e30f, y2 = -1e30f;
        for (const TObjekt* s : t.Strokes) {
            for (const TFloatPoint& p : s->Points) {
                x1 = std::min(x1, p.X), x2 = std::max(x2, p.X);
                y1 = std::min(y1, p.Y), y2 = std::max(y2, p.Y);
            }
        }
        return {(x1 + x2) / 2, (y1 + y2) / 2};
    }

    TObjekt text;
};

void expectNear(TFloatPoint actual, TFloatPoint expected, const char* what)
{
    EXPECT_NEAR(actual.X, expected.X, 0.01) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 0.01) << what;
}

TEST_F(StrokeTextTest, LetterAOfTwoMillimetres)
{
    initText(text, "AA");
    BuildTextStrokes(text, false);

    ASSERT_EQ(text.Strokes.Count(), 4);
    for (const TObjekt* s : text.Strokes) {
        EXPECT_EQ(s->Kind, KindTrack);
        EXPECT_EQ(s->Width, 2222);
        EXPECT_EQ(s->Layer, ActiveLayer);
        EXPECT_EQ(s->Clearance, 4000);
        EXPECT_EQ(s->EndFlags(), 0);
    }
    const std::vector<TFloatPoint> legs = {{0, 0}, {6666.6666667f, 17777.7777778f}, {13333.3333333f, 0}};
    const std::vector<TFloatPoint> bar = {{2666.6666667f, 6666.6666667f}, {10666.6666667f, 6666.6666667f}};
    EXPECT_EQ(text.Strokes[0]->Points, legs);
    EXPECT_EQ(text.Strokes[1]->Points, bar);
    // The second letter starts after the advance of 13333 and the gap of 4889.
    EXPECT_EQ(text.Strokes[2]->Points.front().X, 18222.0f);
    EXPECT_EQ(CurrentTrackWidth, 8000) << "the tool's track width is restored";
    EXPECT_EQ(text.Pos.X, 0.0f);
}

TEST_F(StrokeTextTest, ThicknessAndStyleSetWidthAdvanceAndGap)
{
    // r = 20000 / 90; "AA": the second letter starts at round(50 r f) + gap.
    struct Case {
        float thickness;
        std::int32_t style;
        std::int32_t width;
        float secondStart;
    };
    const Case cases[] = {
        {0, 1, 1235, 13333 + 3556},
        {1, 1, 2222, 13333 + 4889},
        {2, 1, 3175, 13333 + 6222},
        {1, 0, 2222, 8889 + 4889},
        {1, 2, 2222, 17778 + 4889},
        // Codes no dialog makes, but a file may hold: drawn as normal.
        {7, 1, 2222, 13333 + 4889},
        {1.5f, 1, 2222, 13333 + 4889},
        {-1, 1, 2222, 13333 + 4889},
        {1, 3, 2222, 13333 + 4889},
        {1, -1, 2222, 13333 + 4889},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("thickness " + std::to_string(c.thickness) + " style " + std::to_string(c.style));
        TObjekt t;
        initText(t, "AA");
        t.Size.Y = c.thickness;
        t.Style() = c.style;
        BuildTextStrokes(t, false);
        ASSERT_EQ(t.Strokes.Count(), 4);
        EXPECT_EQ(t.Strokes[0]->Width, c.width);
        EXPECT_EQ(t.Strokes[2]->Points.front().X, c.secondStart);
    }
}

TEST_F(StrokeTextTest, BlankTextIsWrittenAsFullStopAndBlanksAroundOthersStay)
{
    for (const char* s : {"", " ", "   ", "\t\r\n", " \x01 "}) {
        SCOPED_TRACE(std::string("text \"") + s + "\"");
        TObjekt t;
        initText(t, s);
        BuildTextStrokes(t, false);
        // The full stop: one closed 4 by 4 square from the baseline origin.
        ASSERT_EQ(t.Strokes.Count(), 1);
        ASSERT_EQ(t.Strokes[0]->Points.size(), 6u);
        expectNear(t.Strokes[0]->Points[0], {4 * 20000.0f / 90 * 1.2f, 0}, "first corner");
        expectNear(t.Strokes[0]->Points[5], {0, 0}, "back at the origin");
    }

    // A leading blank advances by round(r f) = 267 plus the gap 4889.
    initText(text, " A ");
    BuildTextStrokes(text, false);
    ASSERT_EQ(text.Strokes.Count(), 2);
    EXPECT_EQ(text.Strokes[0]->Points.front().X, 5156.0f);
}

TEST_F(StrokeTextTest, EveryCharacterIsOneGlyph)
{
    // One character outside the font is one full stop, also when it takes
    // several bytes inside the program; control characters inside a text
    // are characters like any other.
    struct Case {
        const char* text;
        int strokes;
    };
    const Case cases[] = {{"\xC3\xA4", 1}, {"A\xE2\x82\xAC" "A", 5}, {"A\rA", 5}, {"i", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TObjekt t;
        initText(t, c.text);
        BuildTextStrokes(t, false);
        EXPECT_EQ(t.Strokes.Count(), c.strokes);
    }
}

TEST_F(StrokeTextTest, MirrorFirstThenTurnClockwiseAboutTheAnchor)
{
    // Where the apex of an "A" at (1000, 2000) ends up; (dx, dy) from the anchor.
    const float ax = 6666.6666667f, ay = 17777.7777778f;
    struct Case {
        std::uint8_t mirrorH, mirrorV;
        std::int32_t rotation;
        float dx, dy;
    };
    const Case cases[] = {
        {0, 0, 0, ax, ay},
        {1, 0, 0, -ax, ay},
        {0, 1, 0, ax, -ay},
        {1, 1, 0, -ax, -ay},
        {0, 0, 90, ay, -ax},    // clockwise: the text reads from top to bottom
        {0, 0, 180, -ax, -ay},
        {0, 0, 270, -ay, ax},
        {1, 1, 90, -ay, ax},    // mirrored in both axes, then turned
        {1, 0, 90, ay, ax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mirror " + std::to_string(c.mirrorH) + std::to_string(c.mirrorV) + " rotation " +
                     std::to_string(c.rotation));
        TObjekt t;
        t.InitText({1000, 2000}, "AB", c.rotation, 20000, 1, 1, LayerS1, c.mirrorH, c.mirrorV);
        BuildTextStrokes(t, false);
        ASSERT_GE(t.Strokes.Count(), 2);
        expectNear(t.Strokes[0]->Points[0], {1000, 2000}, "the anchor stays");
        expectNear(t.Strokes[0]->Points[1], {1000 + c.dx, 2000 + c.dy}, "apex");
        EXPECT_EQ(t.MirrorH(), c.mirrorH);
        EXPECT_EQ(t.MirrorV(), c.mirrorV);
        EXPECT_EQ(t.Rotation(), c.rotation);
        EXPECT_EQ(t.Pos.X, 1000.0f);
        EXPECT_EQ(t.Pos.Y, 2000.0f);
    }

    // Turned by 90 the second letter lies below the first.
    TObjekt t;
    t.InitText({0, 0}, "AB", 90, 20000, 1, 1, LayerS1, 0, 0);
    BuildTextStrokes(t, false);
    ASSERT_EQ(t.Strokes.Count(), 4);
    expectNear(t.Strokes[2]->Points[0], {0, -18222}, "start of B");
}

TEST_F(StrokeTextTest, KeepCentreMovesARebuiltTextOnly)
{
    // A new text keeps its anchor even with keep centre.
    initText(text, "A");
    text.Pos = {5000, 7000};
    BuildTextStrokes(text, true);
    EXPECT_EQ(text.Pos.X, 5000.0f);
    EXPECT_EQ(text.Pos.Y, 7000.0f);
    const TFloatPoint centre = centreOf(text);

    // Built as "A" at the same place, then changed and rebuilt.
    const auto rebuilt = [](TObjekt& t, const char* s, std::int32_t rotation, bool keepCentre) {
        initText(t, "A");
        t.Pos = {5000, 7000};
        BuildTextStrokes(t, false);
        t.Text = s;
        t.Rotation() = rotation;
        BuildTextStrokes(t, keepCentre);
    };
    struct Change {
        const char* text;
        std::int32_t rotation;
    };
    for (const Change c : {Change{"AAA", 0}, Change{"AAA", 90}, Change{"AW", 45}}) {
        SCOPED_TRACE(c.text + std::string(" at ") + std::to_string(c.rotation));
        TObjekt kept;
        rebuilt(kept, c.text, c.rotation, true);
        expectNear(centreOf(kept), centre, "centre kept");
        EXPECT_NE(kept.Pos.X, 5000.0f) << "the anchor moved with the strokes";

        TObjekt fixed;
        rebuilt(fixed, c.text, c.rotation, false);
        EXPECT_EQ(fixed.Pos.X, 5000.0f);
        EXPECT_EQ(fixed.Pos.Y, 7000.0f);
        expectNear(fixed.Strokes[0]->Points[0], {5000, 7000}, "strokes start at the anchor");
    }
}

TEST_F(StrokeTextTest, StrokesTakeTheActiveLayerAndNoUndoSnapshot)
{
    ActiveLayer = LayerC1;
    initText(text, "Ab");
    text.Layer = LayerS2;
    const std::size_t snapshots = UndoList->size();
    BuildTextStrokes(text, false);
    EXPECT_EQ(UndoList->size(), snapshots);
    EXPECT_EQ(UndoSuspended, 0);
    for (const TObjekt* s : text.Strokes) EXPECT_EQ(s->Layer, LayerC1);
    EXPECT_EQ(text.Layer, LayerS2);

    // Rebuilding replaces the strokes.
    text.Text = "A";
    BuildTextStrokes(text, false);
    EXPECT_EQ(text.Strokes.Count(), 2);
}

TEST_F(StrokeTextTest, AddNewTrackTakesToolValuesAndAnUndoSnapshot)
{
    ActiveLayer = LayerC2;
    CurrentTrackWidth = 3000;
    CurrentClearance = 2500;
    const std::size_t snapshots = UndoList->size();
    const int index = AddNewTrack(*ObjectList);
    EXPECT_EQ(UndoList->size(), snapshots + 1);
    ASSERT_EQ(index, ObjectList->Count() - 1);
    const TObjekt* t = (*ObjectList)[index];
    EXPECT_EQ(t->Kind, KindTrack);
    EXPECT_EQ(t->Width, 3000);
    EXPECT_EQ(t->Layer, LayerC2);
    EXPECT_EQ(t->Clearance, 2500);
    EXPECT_TRUE(t->Points.empty());

    UndoSuspended = 1;
    AddNewTrack(*ObjectList);
    EXPECT_EQ(UndoList->size(), snapshots + 1);
}

TEST(GlyphAdvance, LargestXOfTheGlyph)
{
    struct Case {
        std::uint8_t ch;
        std::int32_t advance;
    };
    const Case cases[] = {
        {' ', 1}, {'A', 50}, {'W', 50}, {'$', 39}, {'m', 50}, {'.', 4},
        // glyphs whose points all lie at x = 0 are followed by the gap alone
        {'!', 0}, {'i', 0}, {'l', 0}, {'|', 0}, {'\'', 0},
        // without a glyph: the full stop
        {0x0D, 4}, {0x7F, 4}, {0xE4, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(GlyphAdvance(c.ch), c.advance) << "code " << int(c.ch);
}

}  // namespace
