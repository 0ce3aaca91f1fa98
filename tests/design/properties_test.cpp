/*
 * Checks the plain calculations behind the properties panel. These cover spoke masks turned with a
 * pad, current estimates for track widths, spoke widths and board areas as texts, circle radii
 * from diameter and width, the hatch pitch limit of zones, kind words by count and language, and
 * track length while a node is dragged. Each function is called with numbers or hand-built
 * elements, so no panel is involved.
 */
#include "design/properties.h"

#include <gtest/gtest.h>

#include "model/common.h"
#include "model/element.h"

namespace {

TEST(PropertiesPanelMath, SpokeButtonsTurnWithThePad)
{
    struct Case {
        double angle;
        std::uint8_t stored;
        std::uint8_t shown;
    };
    const Case cases[] = {
        {90.0, 0x01, 0x04},    // bit 0 shows on the right-hand button
        {0.0, 0x55, 0x55},
        {45.0, 0x80, 0x01},    // the top bit wraps round
        {337.5, 0x01, 0x01},   // rounds to 8 steps: unrotated
        {359.0, 0x03, 0x03},
        {22.4, 0x01, 0x01},
        {22.6, 0x01, 0x02},
        {270.0, 0x01, 0x40},
    };
    for (const Case& c : cases) {
        // SpokeRotationSteps rounds the angle to 45-degree steps modulo 8. For example, 90 gives
        // 2, so SpokeMaskLeft rotates 0x01 to 0x04; 22.6 is just past half a step and gives 1;
        // 337.5 is 7.5 steps, rounded to 8, which is 0. SpokeMaskRight undoes the rotation.
        const int n = SpokeRotationSteps(c.angle);
        EXPECT_EQ(SpokeMaskLeft(c.stored, n), c.shown) << c.angle;
        EXPECT_EQ(SpokeMaskRight(c.shown, n), c.stored) << c.angle;
    }
    // Shown buttons 1 and 3 on a pad at 90 degrees store bits 6 and 0.
    EXPECT_EQ(SpokeMaskRight(0x05, SpokeRotationSteps(90.0)), 65);
}

TEST(PropertiesPanelMath, CurrentEstimateOfTrackWidths)
{
    struct Case {
        std::int32_t width;
        const char* text;
    };
    const Case cases[] = {{10000, "3.13 A"}, {4000, "1.28 A"}, {2000, "0.667 A"}};
    for (const Case& c : cases)
        EXPECT_EQ(ImaxText(ImaxEstimate(c.width, 35, 20)), c.text) << c.width;
    // A zero width gives exactly zero current, and 70 µm copper must carry more than 35 µm at the
    // same width.
    EXPECT_EQ(ImaxEstimate(0, 35, 20), 0.0);
    EXPECT_GT(ImaxEstimate(10000, 70, 20), ImaxEstimate(10000, 35, 20));
    EXPECT_EQ(ImaxSettingsText(35, 20), " * (35µ / 20°)");
}

TEST(PropertiesPanelMath, SpokeWidthAndAreaTexts)
{
    // Halving the percentage halves the spoke width, 0.53 to 0.27 mm after rounding. The 0.4 mm
    // width shows as 15.7 mil, since 0.4 / 0.0254 is about 15.75.
    EXPECT_EQ(SpokeWidthText(PadSpokeWidthMm(8000, 100), false), "0.53 mm");
    EXPECT_EQ(SpokeWidthText(PadSpokeWidthMm(8000, 50), false), "0.27 mm");
    EXPECT_EQ(SpokeWidthText(SmdSpokeWidthMm(20000, 12000, 100), false), "0.4 mm");
    EXPECT_EQ(SpokeWidthText(0.4, true), "15.7 mil");

    // Sides are in mm. So 160 · 100 = 16000 mm² is 160 cm², and 100 · 80 = 8000 mm² is 12.4 in² at
    // 645.16 mm² per in².
    EXPECT_EQ(BoardAreaText(160, 100, false), "160 cm²");
    EXPECT_EQ(BoardAreaText(100, 80, true), "12.4 in²");
    EXPECT_EQ(BoardAreaText(33.33, 33.33, true), "1.722 in²");
    EXPECT_EQ(BoardAreaText(500, 500, false), "2500 cm²");
}

TEST(PropertiesPanelMath, CircleRadiiFromDiameterAndWidth)
{
    struct Case {
        double d, w;
        std::int32_t outer, inner;
    };
    const Case cases[] = {
        {3.5, 0.5, 20000, 15000},
        {3.5, 1.0, 22500, 12500},
        {2.0, 0.0, 10000, 10000},
        {1.0, 3.0, 20000, 0},  // a width beyond the diameter never gives a negative inner radius
    };
    // Radii come out in units of 10000 per mm. For 3.5 and 0.5, the outer radius (3.5 + 0.5) / 2 =
    // 2 mm gives 20000, and the inner (3.5 − 0.5) / 2 = 1.5 mm gives 15000.
    for (const Case& c : cases) {
        const CircleRadii r = CircleRadiiFor(c.d, c.w);
        EXPECT_EQ(r.Outer, c.outer) << c.d << "/" << c.w;
        EXPECT_EQ(r.Inner, c.inner) << c.d << "/" << c.w;
    }
}

TEST(PropertiesPanelMath, HatchPitchLimitTakesHatchedZonesWithOwnPitch)
{
    TObjekt own, automatic, plain;
    own.InitZone(3000, LayerC1);
    own.Hatch() = 1;
    own.HatchAuto = 0;
    automatic.InitZone(1000, LayerC1);
    automatic.Hatch() = 1;
    automatic.HatchAuto = 1;
    plain.InitZone(500, LayerC1);
    // Only the hatched zone with its own pitch counts, and its 3000 gives 6000. With no such zone
    // the limit is 9999999.
    EXPECT_EQ(HatchPitchLimit({&own, &automatic, &plain}), 6000);
    EXPECT_EQ(HatchPitchLimit({&automatic, &plain}), 9999999);
}

TEST(PropertiesPanelMath, KindWordsAndLeastTextHeights)
{
    // The third argument picks the language, 1 for English and 2 for French, and a count above 1
    // gives the plural.
    EXPECT_EQ(PanelKindWord(PanelKind::Pads, 3, 1), "; Pads");
    EXPECT_EQ(PanelKindWord(PanelKind::Pads, 1, 2), "; Pastille");
    EXPECT_EQ(PanelKindWord(PanelKind::SmdPads, 2, 2), "; Pastilles CMS");
    EXPECT_EQ(PanelKindWord(PanelKind::Tracks, 1, 1), "; Track");
    EXPECT_EQ(PanelKindWord(PanelKind::Zones, 2, 2), "; Zones");
    EXPECT_EQ(LeastTextHeightMm(0), 2.5);
    EXPECT_EQ(LeastTextHeightMm(1), 1.5);
    EXPECT_EQ(LeastTextHeightMm(2), 1.0);
}

TEST(PropertiesPanelMath, TrackLengthCountsTheDraggedNodeAtTheCursor)
{
    TObjekt t;
    t.InitTrack(10000, LayerC1);
    t.Points = {{0, 0}, {100000, 0}, {100000, 30000}};
    // Node −1 means no node is dragged, giving 100000 + 30000. Dragging node 2 to (100000, 50000)
    // makes the last leg 50000.
    EXPECT_DOUBLE_EQ(TrackLength(t, -1, 0, 0), 130000.0);
    EXPECT_DOUBLE_EQ(TrackLength(t, 2, 100000, 50000), 150000.0);
}

}  // namespace
