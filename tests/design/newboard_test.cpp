// New board: working space of the three pages, the size limit and the
// outline with its origin.

#include <gtest/gtest.h>

#include "model/common.h"
#include "model/element.h"
#include "design/newboard.h"

namespace {

// Board sizes are given in mm and come back in units of 10000 per mm. The empty page uses X and Y
// as they are, the rectangle page adds the margin on both sides (160 + 2 · 20 = 200 mm gives
// 2000000), and the round page adds it around the diameter. NewBoardTooBig turns true once either
// side exceeds 5000000, so 500 mm is accepted and 500.01 mm is not. The outline tests then check
// the single element placed on layer O and where the origin lands.
TEST(NewBoardTest, WorkspaceAndLimitPerPage)
{
    struct Case {
        int page;
        double x, y, margin;
        TPoint size;
        bool tooBig;
    } cases[] = {
        {NewBoardEmpty, 160, 100, 20, {1600000, 1000000}, false},
        {NewBoardEmpty, 500, 500, 20, {5000000, 5000000}, false},
        {NewBoardRectangle, 160, 100, 20, {2000000, 1400000}, false},
        {NewBoardRectangle, 480, 300, 20, {5200000, 3400000}, true},
        {NewBoardRectangle, 460, 470, 20, {5000000, 5100000}, true},
        {NewBoardRectangle, 460, 460, 20, {5000000, 5000000}, false},
        {NewBoardRound, 100, 0, 20, {1400000, 1400000}, false},
        {NewBoardRound, 460, 0, 20, {5000000, 5000000}, false},
        {NewBoardRound, 460.01, 0, 20, {5000100, 5000100}, true},
    };
    for (const Case& c : cases) {
        TNewBoardSettings s;
        s.Page = c.page;
        // Every page's fields get the same values, so only Page decides which ones are read.
        s.EmptyX = s.RectX = s.RoundDiameter = c.x;
        s.EmptyY = s.RectY = c.y;
        s.RectMargin = s.RoundMargin = c.margin;
        EXPECT_EQ(NewBoardWorkspaceSize(s), c.size) << c.page << " " << c.x;
        EXPECT_EQ(NewBoardTooBig(s), c.tooBig) << c.page << " " << c.x;
    }
}

TEST(NewBoardTest, RectangleOutlineAndBothOrigins)
{
    for (const bool top : {false, true}) {
        TNewBoardSettings s;
        s.Page = NewBoardRectangle;
        TObjectList list;
        TPoint origin{7, 7};
        CreateNewBoardOutline(s, list, top, origin);
        ASSERT_EQ(list.Count(), 1);
        const TObjekt& t = *list[0];
        EXPECT_EQ(t.Kind, KindTrack);
        EXPECT_EQ(t.Layer, LayerO);
        EXPECT_EQ(t.Width, 0);
        EXPECT_EQ(t.Clearance, 0);
        ASSERT_EQ(t.Points.size(), 5u);
        // With untouched defaults the rectangle is 160 by 100 mm, inset by a 20 mm margin, with y
        // growing downwards as negative values. Its corners are (200000, −200000) and (1800000,
        // −1200000), and the first point is repeated to close it.
        EXPECT_EQ(t.Points[0], (TFloatPoint{200000, -200000}));
        EXPECT_EQ(t.Points[2], (TFloatPoint{1800000, -1200000}));
        EXPECT_EQ(t.Points[4], t.Points[0]);
        // The origin overwrites the caller's {7, 7}. With top set it is the upper-left corner,
        // otherwise the lower-left one.
        EXPECT_EQ(origin, top ? (TPoint{200000, -200000}) : (TPoint{200000, -1200000}));
    }
}

TEST(NewBoardTest, RoundOutlineAndEmptyPage)
{
    TNewBoardSettings s;
    s.Page = NewBoardRound;
    TObjectList list;
    TPoint origin;
    CreateNewBoardOutline(s, list, false, origin);
    ASSERT_EQ(list.Count(), 1);
    const TObjekt& c = *list[0];
    EXPECT_EQ(c.Kind, KindCircle);
    EXPECT_EQ(c.Layer, LayerO);
    // The default circle is centred at margin plus radius, 20 + 50 = 70 mm. Both radii are 500000,
    // and the bottom origin lies at −(20 + 100) mm.
    EXPECT_EQ(c.Pos, (TFloatPoint{700000, -700000}));
    EXPECT_EQ(c.Size, (TFloatPoint{500000, 500000}));
    EXPECT_EQ(c.Clearance, 0);
    EXPECT_EQ(origin, (TPoint{200000, -1200000}));
    CreateNewBoardOutline(s, list, true, origin);
    EXPECT_EQ(origin, (TPoint{200000, -200000}));

    s.Page = NewBoardEmpty;
    TObjectList none;
    TPoint kept{3, 4};
    // The empty page adds nothing and leaves the origin argument untouched.
    CreateNewBoardOutline(s, none, true, kept);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(kept, (TPoint{3, 4}));
}

}  // namespace
