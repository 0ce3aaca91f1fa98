// Page arithmetic of printing: side layer lists, the scale slider, tile and
// side-2 placement, centring, the calibrated page mapping, the calibration
// check and the drill-plan labels.

#include "cam/print_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Mode = TPrintSideMode;
using Codes = std::vector<std::uint8_t>;

TEST(PrintLayout, SideLayersFollowModeAndChecks)
{
    const std::array<bool, 7> all{true, true, true, true, true, true, true};
    const std::array<bool, 7> noS1NoI2{true, false, true, true, true, false, true};
    struct Case {
        Mode mode;
        int side;
        std::array<bool, 7> checked;
        Codes want;
    } cases[] = {
        {Mode::Side1, 1, all, {3, 6, 5, 1, 4, 2, 7}},
        {Mode::Side1, 2, all, {}},
        {Mode::Side2, 1, all, {1, 5, 6, 3, 2, 4, 7}},
        {Mode::Below, 1, all, {5, 1, 2, 7}},
        {Mode::Beside, 2, all, {6, 3, 4, 7}},
        {Mode::Side1, 1, noS1NoI2, {3, 5, 1, 4, 7}},
        {Mode::Beside, 2, noS1NoI2, {3, 4, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintSideLayers(c.mode, c.side, c.checked), c.want) << int(c.mode) << " side " << c.side;
}

TEST(PrintLayout, ScaleSliderKeepsBoardPlace)
{
    EXPECT_DOUBLE_EQ(PrintScaleDivisor(20), 1.0);
    EXPECT_DOUBLE_EQ(PrintScaleDivisor(40), 0.5);
    EXPECT_EQ(PrintScaleLabel(40), "200%");
    EXPECT_EQ(PrintScaleLabel(2), "10%");
    EXPECT_EQ(PrintOriginAfterScale({-100, 100}, 1.0, 0.5), (TPoint{-50, 50}));
    EXPECT_EQ(PrintOriginAfterScale({-101, 301}, 1.0, 0.5), (TPoint{-51, 151}));  // halves away from zero
}

TEST(PrintLayout, TilesAndSecondSide)
{
    const TPrintTiling beside{50000, 30000, 2, 2, 5000, 10000, Mode::Beside};
    // the second column starts W + g + W + G to the right: its window origin is that far left
    EXPECT_EQ(PrintTileOrigin(beside, {-100, 100}, 2, 1), (TPoint{-100 - 115000, 100}));
    EXPECT_EQ(PrintTileOrigin(beside, {-100, 100}, 1, 2), (TPoint{-100, 100 + 35000}));
    EXPECT_EQ(PrintSide2Origin(beside, {0, 0}), (TPoint{-60000, 0}));
    const TPrintTiling below{50000, 30000, 1, 2, 5000, 10000, Mode::Below};
    EXPECT_EQ(PrintTileOrigin(below, {0, 0}, 1, 2), (TPoint{0, 35000 + 40000}));
    EXPECT_EQ(PrintSide2Origin(below, {0, 0}), (TPoint{0, 40000}));
    const TPrintTiling single{50000, 30000, 3, 1, 0, 10000, Mode::Side1};
    EXPECT_EQ(PrintTileOrigin(single, {0, 0}, 3, 1), (TPoint{-100000, 0}));
}

TEST(PrintLayout, Centring)
{
    // printable 200 x 280 mm, half = 100000 x 140000 print units at 1:1
    struct Case {
        TPrintTiling t;
        double s;
        bool boards;
        TPrintExtent extent;
        bool mirrored;
        TPoint want;
    } cases[] = {
        // the boards themselves
        {{50000, 30000, 1, 1, 0, 10000, Mode::Side1}, 1.0, true, {}, false, {25000 - 100000, 140000 - 15000}},
        {{50000, 30000, 2, 1, 5000, 10000, Mode::Side1}, 1.0, true, {}, false, {52500 - 100000, 140000 - 15000}},
        {{50000, 30000, 1, 1, 0, 10000, Mode::Beside}, 1.0, false, {}, false, {25000 + 30000 - 100000, 125000}},
        {{50000, 30000, 1, 1, 0, 10000, Mode::Below}, 1.0, false, {}, false, {-75000, 125000 - 20000}},
        // at 200 % the half page is half as many print units
        {{50000, 30000, 1, 1, 0, 10000, Mode::Side1}, 0.5, true, {}, false, {25000 - 50000, 70000 - 15000}},
        // the printed extent, plain and mirrored
        {{50000, 30000, 1, 1, 0, 10000, Mode::Side1}, 1.0, false, {10000, 20000, -25000, -5000}, false,
         {5000 + 10000 - 100000, 140000 - 10000 - 5000}},
        {{50000, 30000, 1, 1, 0, 10000, Mode::Side1}, 1.0, false, {10000, 20000, -25000, -5000}, true,
         {5000 + 30000 - 100000, 140000 - 10000 - 5000}},
        // nothing printed: the empty extent
        {{50000, 30000, 1, 1, 0, 10000, Mode::Side1}, 1.0, false, {}, false, {-100000, 140000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintCenteredOrigin(c.t, 200.0, 280.0, c.s, c.boards, c.extent, c.mirrored), c.want)
            << int(c.t.Mode) << " " << c.s;
}

TEST(PrintLayout, PageMappingScalesAndCalibrates)
{
    // print units per device pixel times pixels per mm must give 1000 units per mm
    auto unitsPerMM = [](const TPrintPageMapping& m, double dpi, bool x) {
        return x ? double(m.WindowX) / m.ViewportX * dpi / 25.4 : -double(m.WindowY) / m.ViewportY * dpi / 25.4;
    };
    for (double dpi : {300.0, 600.0, 1200.0}) {
        const TPrintPageMapping one = PrintPageMapping(dpi, dpi, 1.0, 1.0, 1.0);
        EXPECT_NEAR(unitsPerMM(one, dpi, true), 1000.0, 0.01) << dpi;
        EXPECT_NEAR(unitsPerMM(one, dpi, false), 1000.0, 0.01) << dpi;
        EXPECT_LT(one.ViewportY, 0);  // y upwards
        const TPrintPageMapping big = PrintPageMapping(dpi, dpi, 0.5, 1.2, 0.8);
        EXPECT_NEAR(unitsPerMM(big, dpi, true), 1000.0 * 0.5 / 1.2, 0.01);
        EXPECT_NEAR(unitsPerMM(big, dpi, false), 1000.0 * 0.5 / 0.8, 0.01);
    }
}

TEST(PrintLayout, CalibrationRange)
{
    struct Case {
        const char* x;
        const char* y;
        bool ok;
    } cases[] = {
        {"0.8", "1.2", true}, {"1.00000", "1.00000", true}, {"0.79", "1.0", false}, {"1.0", "1.21", false},
        {"", "1.0", false},    // empty reads 0
        {"1,1", "1.0", true},  // reads 1, the comma ends the number
        {"abc", "1.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPrintCalibration(c.x, c.y).has_value(), c.ok) << c.x << " " << c.y;
    EXPECT_EQ(CheckPrintCalibration("0.8", "1.2")->first, 0.8);
    EXPECT_EQ(FormatCalibrationFactor(1.0), "1.00000");
}

TEST(PrintLayout, DrillLabels)
{
    EXPECT_EQ(DrillPlanLabel(400.0, false), "0.80");   // 0.8 mm drill, radius 0.4 mm
    EXPECT_EQ(DrillPlanLabel(400.0, true), "31.5");
    EXPECT_EQ(DrillPlanLabel(400.0, false, ','), "0,80");
    EXPECT_EQ(DrillPlanLabel(1e12, false).size(), 10u);
}

TEST(PrintLayout, PreviewSheetFitsPanel)
{
    // tall panel: the sheet height fills ch - 40
    TPreviewLayout l = PreviewSheetLayout(600, 340, 210.0, 297.0);
    EXPECT_EQ(l.SheetHeight, 300);
    EXPECT_EQ(l.SheetWidth, 212);
    EXPECT_EQ(l.SheetLeft, (600 - 40) / 2 - 212 / 2 + 25);
    // narrow panel: the width decides
    l = PreviewSheetLayout(140, 600, 210.0, 297.0);
    EXPECT_EQ(l.SheetWidth, 100);
    EXPECT_EQ(l.SheetHeight, 141);
}

}  // namespace
