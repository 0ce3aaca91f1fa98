// The origin at a clicked point (on the grid from the board's corner unless
// exact) and the one undo step of an origin that really moves.

#include <gtest/gtest.h>

#include "edit/origin.h"
#include "model/common.h"

namespace {

class OriginTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCommonState(); }
    void TearDown() override { ResetCommonState(); }
};

TEST_F(OriginTest, ClickPositionOnTheGridUnlessExact)
{
    Grid = 12700;
    Origin = TPoint{3000, -7000};  // the grid counts from the corner, not from here
    struct Case {
        TFloatPoint click;
        bool exact;
        TPoint expected;
    };
    const Case cases[] = {
        {FloatPoint(20000, -20000), false, {25400, -25400}},
        {FloatPoint(20000, -20000), true, {20000, -20000}},
        {FloatPoint(20000.4f, -5.6f), true, {20000, -6}},
        {FloatPoint(6300, -6400), false, {0, -12700}},
    };
    for (const Case& c : cases) {
        const TPoint p = OriginAtPoint(c.click, c.exact);
        EXPECT_EQ(p.X, c.expected.X) << c.click.X;
        EXPECT_EQ(p.Y, c.expected.Y) << c.click.Y;
    }
}

TEST_F(OriginTest, SameOriginMakesNoUndoStep)
{
    BoardHeight = 1000000;
    Origin = LowerLeftOrigin();
    int snapshots = 0, repaints = 0;
    auto before = [&] {
        ++snapshots;
        EXPECT_EQ(Origin, (TPoint{0, -1000000}));  // taken before the change
    };
    auto after = [&] { ++repaints; };
    EXPECT_FALSE(MoveOrigin(LowerLeftOrigin(), before, after));
    EXPECT_EQ(snapshots, 0);
    EXPECT_TRUE(MoveOrigin(UpperLeftOrigin(), before, after));
    EXPECT_EQ(Origin, (TPoint{0, 0}));
    EXPECT_FALSE(MoveOrigin(UpperLeftOrigin(), before, after));
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(repaints, 1);
}

}  // namespace
