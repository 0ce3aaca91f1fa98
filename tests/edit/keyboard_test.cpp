// Tool letters, the digit keys of the grids and the size steps of the pad
// tools with their limits.

#include "edit/keyboard.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolHotkeys, LetterSelectsItsToolTheLaterOfTwoWinsAndUnderscoreNothing)
{
    const struct {
        const char* keys;
        int key;
        int tool;
    } cases[] = {
        {"ZTPSRQFNLCAXMVO", 'Z', 0},   {"ZTPSRQFNLCAXMVO", 'O', 14}, {"ZTPSRQFNLCAXMVO", 'B', -1},
        {"ZLPSRQFNTCAXMVO", 'L', 1},   {"ZLLSRQFNTCAXMVO", 'L', 2},  {"_TPSRQFNLCAXMVO", '_', -1},
        {"ZTPSRQFNLCAXMV5", '5', 14},  {"ZTP", 'S', -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolHotkeyIndex(c.keys, c.key), c.tool) << c.keys << " " << char(c.key);
}

TEST(GridHotkeys, DigitByPhysicalKey)
{
    EXPECT_EQ(GridHotkeyDigit('1', 10), 1);
    EXPECT_EQ(GridHotkeyDigit('!', 10), 1);          // Shift+1 on a US layout
    EXPECT_EQ(GridHotkeyDigit(0x26 /* & */, 10), 1);  // the same key on a French layout
    EXPECT_EQ(GridHotkeyDigit('(', 18), 9);
    EXPECT_EQ(GridHotkeyDigit('0', 19), 0);          // 0 is the origin key
    EXPECT_EQ(GridHotkeyDigit('7', 0), 7);           // no scan code: the key code counts
    EXPECT_EQ(GridHotkeyDigit('A', 38), 0);
}

TEST(PadSizeSteps, StayBetweenDrillAndLimit)
{
    double outer = 18000, drill = 6000;
    EXPECT_TRUE(StepPadDiameters(outer, drill, 100, 0, true));
    EXPECT_EQ(outer, 19000);
    // The outer diameter never drops below the drill, nor the drill above it.
    outer = 6000;
    EXPECT_FALSE(StepPadDiameters(outer, drill, -100, 0, false));
    EXPECT_FALSE(StepPadDiameters(outer, drill, 0, 100, false));
    EXPECT_EQ(outer, 6000);
    EXPECT_EQ(drill, 6000);
    EXPECT_TRUE(StepPadDiameters(outer, drill, 0, -100, false));
    EXPECT_EQ(drill, 5900);
    drill = 50;
    EXPECT_FALSE(StepPadDiameters(outer, drill, 0, -100, false));
    outer = 999900;
    EXPECT_FALSE(StepPadDiameters(outer, drill, 100, 0, false));
    EXPECT_EQ(outer, 999900);
}

TEST(SmdSizeSteps, EachSideStaysInRange)
{
    double x = 9000, y = 50;
    EXPECT_FALSE(StepSmdSize(x, y, 0, -100, false));
    EXPECT_TRUE(StepSmdSize(x, y, -100, 0, true));
    EXPECT_EQ(x, 8000);
    x = 999900;
    EXPECT_FALSE(StepSmdSize(x, y, 100, 0, false));
    EXPECT_TRUE(StepSmdSize(x, y, 0, 100, false));
    EXPECT_EQ(y, 150);
}

}  // namespace
