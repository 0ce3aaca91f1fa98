// Footprint wizard patterns: pad counts, positions and turns of the five
// patterns, and the pad kinds.

#include <gtest/gtest.h>

#include <cmath>

#include "model/common.h"
#include "model/element.h"
#include "design/footprint_wizard.h"

namespace {

// Each test builds pad settings through the defaults helper, changes a field or two, then reads
// back the pads that GenerateFootprintPads appends to a TObjectList. It checks pad counts against
// FootprintPadTotal, positions in units of 10000 per mm (25400 is 2.54 mm), SMD turns and pad
// radii. The fixture calls ResetCommonState before and after every test because one test writes
// the global RotationAngle, and without the reset that value would carry into later tests.
class FootprintWizardTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCommonState(); }
    void TearDown() override { ResetCommonState(); }

    // Pattern and Smd are set before FootprintDefaults runs, so the result holds the defaults for
    // that pattern and pad kind. Tests that want other values overwrite fields afterwards.
    static TFootprintSettings defaults(int pattern, bool smd = false)
    {
        TFootprintSettings s;
        s.Pattern = pattern;
        s.Smd = smd;
        FootprintDefaults(s);
        return s;
    }
};

TEST_F(FootprintWizardTest, TotalsAndDefaultsPerPattern)
{
    // The expected totals follow a rule. SIP gives h pads, DIP 2h, quad 2h + 2v (99 and 99 give
    // 396, 1 and 1 give 4), circle h and dual circle 2h. Both circular patterns ignore v, since 16
    // by 8 still gives 16.
    struct Case {
        int pattern;
        double h, v;
        int total;
    } cases[] = {
        {PatternSip, 8, 8, 8},        {PatternDip, 8, 8, 16},       {PatternQuad, 8, 8, 32},
        {PatternQuad, 99, 99, 396},   {PatternCircle, 16, 8, 16},   {PatternDualCircle, 16, 8, 32},
        {PatternQuad, 1, 1, 4},
    };
    for (const Case& c : cases) {
        TFootprintSettings s = defaults(c.pattern);
        s.Horizontal = c.h;
        s.Vertical = c.v;
        EXPECT_EQ(FootprintPadTotal(s), c.total) << c.pattern << " " << c.h;
        // A fresh list for each case, so Count sees only this case's pads and must equal the
        // computed total.
        TObjectList list;
        GenerateFootprintPads(s, list, LayerC1);
        EXPECT_EQ(list.Count(), c.total) << c.pattern << " " << c.h;
    }
}

TEST_F(FootprintWizardTest, DipPairsAtPitchAndRowDistance)
{
    TObjectList list;
    GenerateFootprintPads(defaults(PatternDip), list, LayerC2);
    ASSERT_EQ(list.Count(), 16);
    // DIP pads come in pairs. The even index lies in the row at y = 0 and the odd index in the row
    // 25400 away, both at x = 25400 · i, so pair 3 sits at x = 76200.
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(list[2 * i]->Pos.X, 25400.0f * i);
        EXPECT_FLOAT_EQ(list[2 * i]->Pos.Y, 0.0f);
        EXPECT_FLOAT_EQ(list[2 * i + 1]->Pos.X, 25400.0f * i);
        EXPECT_FLOAT_EQ(list[2 * i + 1]->Pos.Y, 25400.0f);
    }
    // The first pad carries the layer passed in. Its outer radius of 8000 is 0.8 mm, half of a 1.6
    // mm pad.
    const TObjekt& p = *list[0];
    EXPECT_EQ(p.Kind, KindPad);
    EXPECT_EQ(p.Layer, LayerC2);
    EXPECT_EQ(p.Form, FormRound);
    EXPECT_FLOAT_EQ(p.Size.X, 8000.0f);  // outer radius
    EXPECT_FLOAT_EQ(p.Size.Y, 4000.0f);  // drill radius
    EXPECT_EQ(p.Clearance, 4000);
}

TEST_F(FootprintWizardTest, QuadRowsCentredAndColumnsTurned)
{
    TObjectList list;
    GenerateFootprintPads(defaults(PatternQuad, true), list, LayerC1);
    ASSERT_EQ(list.Count(), 32);
    // Rows at y = 0 and y = 25.4 mm, x from 3.81 to 21.59 mm.
    EXPECT_NEAR(list[0]->Pos.X, 38100, 0.5);
    EXPECT_NEAR(list[0]->Pos.Y, 0, 0.5);
    EXPECT_NEAR(list[1]->Pos.Y, 254000, 0.5);
    EXPECT_NEAR(list[14]->Pos.X, 215900, 0.5);
    // The first column pad: x = 0, turned by 90 degrees (the long side lies
    // along x now).
    const TObjekt& col = *list[16];
    // Column pads start at index 16, after the 16 row pads, and alternate between x = 0 and x =
    // 254000.
    EXPECT_NEAR(col.Pos.X, 0, 0.5);
    EXPECT_NEAR(col.Pos.Y, 38100, 0.5);
    EXPECT_NEAR(list[17]->Pos.X, 254000, 0.5);
    EXPECT_NEAR(col.SmdAngle(), 90.0, 0.01);
    EXPECT_NEAR(list[0]->SmdAngle(), 0.0, 0.01);
    // Measures a pad's extent along x from its outline points. An unturned row pad shows its 8000
    // short side and a turned column pad its 16000 long side.
    const auto width = [](const TObjekt& e) {
        float lo = e.Points[0].X, hi = lo;
        for (const TFloatPoint& p : e.Points)
            lo = std::min(lo, p.X), hi = std::max(hi, p.X);
        return hi - lo;
    };
    EXPECT_NEAR(width(*list[0]), 8000, 1);
    EXPECT_NEAR(width(col), 16000, 1);
}

TEST_F(FootprintWizardTest, CirclePadsOnRadiusTurnedBy180MinusAngle)
{
    TObjectList list;
    GenerateFootprintPads(defaults(PatternCircle, true), list, LayerC1);
    ASSERT_EQ(list.Count(), 16);
    // The 16 pads step 22.5 degrees, so pad 0 lies at angle 0 on the 127000 radius and is turned
    // 180 degrees, and pad 4 lies at 90 degrees.
    EXPECT_NEAR(list[0]->Pos.X, 127000, 0.5);
    EXPECT_NEAR(list[0]->Pos.Y, 0, 0.5);
    EXPECT_NEAR(list[0]->SmdAngle(), 180.0, 0.01);
    EXPECT_NEAR(list[4]->Pos.X, 0, 0.5);
    EXPECT_NEAR(list[4]->Pos.Y, 127000, 0.5);
    // Taking fmod by 180 accepts either 90 or 270, which give the same orientation of a
    // rectangular pad.
    EXPECT_NEAR(std::fmod(list[4]->SmdAngle(), 180.0), 90.0, 0.01);

    // Dual circular: both rings of a step turned alike, the outer one the
    // ring distance further out.
    TObjectList dual;
    GenerateFootprintPads(defaults(PatternDualCircle, true), dual, LayerC1);
    ASSERT_EQ(dual.Count(), 32);
    // In the dual pattern the two pads of a step are neighbours. Indices 8 and 9 form step 4, and
    // the odd one lies on the outer ring, 25400 beyond 127000.
    EXPECT_NEAR(dual[9]->Pos.Y, 127000 + 25400, 0.5);
    EXPECT_NEAR(dual[8]->SmdAngle(), dual[9]->SmdAngle(), 0.01);

    // Through-hole pads do not turn.
    TObjectList round;
    GenerateFootprintPads(defaults(PatternCircle), round, LayerC1);
    EXPECT_EQ(round[4]->Kind, KindPad);
    EXPECT_NEAR(round[4]->PadAngle(), 0.0, 0.01);
}

TEST_F(FootprintWizardTest, DrillNeverWiderThanPadAndRotationStepKept)
{
    TFootprintSettings s = defaults(PatternSip);
    // Here the pad diameter is below the drill diameter, yet the outer radius Size.X must still
    // come out no smaller than the drill radius Size.Y.
    s.PadDiameter = 1.0;
    s.DrillDiameter = 2.0;
    // RotationAngle is a global, and generating SMD circle pads must leave it at 45.
    RotationAngle = 45;
    TObjectList list;
    GenerateFootprintPads(s, list, LayerC1);
    ASSERT_FALSE(list.Empty());
    EXPECT_GE(list[0]->Size.X - list[0]->Size.Y, 0.0f);

    s.Smd = true;
    s.Pattern = PatternCircle;
    // The list is reused without clearing, and only RotationAngle is checked afterwards.
    GenerateFootprintPads(s, list, LayerC1);
    EXPECT_EQ(RotationAngle, 45);
}

TEST_F(FootprintWizardTest, DefaultsKeepValuesThePatternDoesNotUse)
{
    TFootprintSettings s;
    s.Pattern = PatternSip;
    s.Y = 7;
    s.X = 9;
    s.Vertical = 3;
    s.PadDiameter = 3;
    FootprintDefaults(s);
    // For SIP, FootprintDefaults overwrote PadDiameter (3 became 1.6) and Horizontal, while Y, X
    // and Vertical kept their set values.
    EXPECT_EQ(s.Y, 7);
    EXPECT_EQ(s.X, 9);
    EXPECT_EQ(s.Vertical, 3);
    EXPECT_EQ(s.PadDiameter, 1.6);
    EXPECT_EQ(s.Horizontal, 8);
}

}  // namespace
