// Capture and grid: the grid through the origin, the order in which
// capture points are tried, the radius limits, the modifier keys, and the
// two angle snaps of node editing.

#include "tests/edit/controller_fixture.h"

#include "edit/snapping.h"

namespace {

class SnappingTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        Grid = 12700;
    }
    TObjekt* AddSmd(float x, float y, std::int32_t w, std::int32_t h)
    {
        TObjekt* e = ObjectList->Add();
        e->InitSmdPad({x, y}, w, h, LayerC1);
        return e;
    }
};

TEST_F(SnappingTest, GridRunsThroughTheOrigin)
{
    Origin = TPoint{0, -1000000};
    struct Case {
        TFloatPoint in;
        TShiftState shift;
        TFloatPoint out;
    };
    const Case cases[] = {
        // -1000000 is no multiple of 12700: the lines lie at -9400 + k * 12700.
        {{6000, -994000}, 0, {0, -1000000}},
        {{100, -9000}, 0, {0, -9400}},
        {{7000, 3000}, 0, {12700, 3300}},
        // Shift alone halves the grid; Ctrl leaves the point alone.
        {{7000, 3000}, ssShift, {6350, 3300}},
        {{7000, 3000}, ssCtrl, {7000, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.X << ", " << c.in.Y << " shift " << c.shift);
        TFloatPoint p = c.in;
        EXPECT_FALSE(SnapPoint(p, c.shift));
        EXPECT_EQ(p, c.out);
    }
}

TEST_F(SnappingTest, PadsComeFirstThenTheNearestInListOrder)
{
    // A pad 40 pixels away (radius 45 px) beats a track end 2 pixels away.
    TObjekt* big = AddPad(140000, -500000);
    big->Size = {45000, 4000};
    AddTrack({{100000, -498000}, {100000, -300000}});
    TFloatPoint p{100000, -500000};
    EXPECT_TRUE(CapturePoint(p, false, 0));
    EXPECT_EQ(p, (TFloatPoint{140000, -500000}));

    // Two pads at the same distance: the earlier one.
    ObjectList->Clear();
    AddPad(600000, -600000);
    AddPad(600000, -606000);
    p = {600000, -603000};
    EXPECT_TRUE(CapturePoint(p, false, 0));
    EXPECT_EQ(p, (TFloatPoint{600000, -600000}));

    // Without pads, a vertex, a circle centre and an arc end.
    ObjectList->Clear();
    TObjekt* arc = ObjectList->Add();
    arc->InitCircle({300000, -300000}, 21000, 19000, LayerC1);
    arc->StartAngle() = 0;
    arc->StopAngle() = 90000;
    AddTrack({{200000, -200000}, {250000, -200000}});
    const std::pair<TFloatPoint, TFloatPoint> near[] = {
        {{203000, -201000}, {200000, -200000}},
        {{301000, -302000}, {300000, -300000}},
        {{318000, -301000}, {320000, -300000}},  // start of the arc, on its centre line
        {{301000, -282000}, {300000, -280000}},  // its end
    };
    for (const auto& [from, to] : near) {
        p = from;
        EXPECT_TRUE(CapturePoint(p, false, 0));
        EXPECT_NEAR(p.X, to.X, 0.5);
        EXPECT_NEAR(p.Y, to.Y, 0.5);
    }
}

TEST_F(SnappingTest, RadiusLiesBetween8And50Pixels)
{
    TObjekt tiny;
    tiny.InitSmdPad({0, 0}, 100, 300, LayerC1);
    TObjekt big;
    big.InitPad({0, 0}, LayerC1, 100000, 4000, FormRound);
    TObjekt track;
    track.InitTrack(30000, LayerC1);
    TObjekt ring;
    ring.InitCircle({0, 0}, 30000, 10000, LayerC1);
    struct Case {
        const TObjekt* e;
        double zoom;
        std::int32_t radius;
    };
    const Case cases[] = {
        {&tiny, 0.001, 8000},  // 50 units would be 0.05 px
        {&tiny, 0.0001, 80000},
        {&big, 0.001, 50000},
        {&big, 0.0002, 100000},  // 20 px: no limit
        {&track, 0.001, 15000},
        {&ring, 0.001, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.e->Kind) << " at zoom " << c.zoom);
        EXPECT_EQ(CaptureRadius(*c.e, c.zoom), c.radius);
    }

    // A tiny SMD pad still captures within 8 pixels.
    AddSmd(500000, -500000, 100, 100);
    TFloatPoint p{507900, -500000};
    EXPECT_TRUE(CapturePoint(p, false, 0));
    p = {508100, -500000};
    EXPECT_FALSE(CapturePoint(p, false, 0));
}

TEST_F(SnappingTest, CtrlKeepsCaptureCtrlShiftDropsIt)
{
    AddPad(500000, -500000);
    struct Case {
        TShiftState shift;
        bool captured;
        TFloatPoint out;
    };
    const Case cases[] = {
        {0, true, {500000, -500000}},
        {ssCtrl, true, {500000, -500000}},
        {ssShift, true, {500000, -500000}},
        {ssCtrl | ssShift, false, {503000, -502000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        TFloatPoint p{503000, -502000};
        EXPECT_EQ(SnapPoint(p, c.shift), c.captured);
        EXPECT_EQ(p, c.out);
    }
    // Far from the pad Ctrl leaves the point off the grid, without it the
    // grid point is taken.
    TFloatPoint p{303000, -302000};
    EXPECT_FALSE(SnapPoint(p, ssCtrl));
    EXPECT_EQ(p, (TFloatPoint{303000, -302000}));

    // A grid point near a capture point is captured after all: the pad is
    // 12 px from the cursor but 6 px from its grid point (292100, -292100).
    AddPad(286000, -292100);
    p = {298300, -298300};
    EXPECT_TRUE(SnapPoint(p, 0));
    EXPECT_EQ(p, (TFloatPoint{286000, -292100}));

    CaptureOn = 0;
    p = {503000, -502000};
    EXPECT_FALSE(CapturePoint(p, false, 0));
}

TEST_F(SnappingTest, HiddenAndDraggedElementsOfferNothing)
{
    TObjekt* pad = AddPad(500000, -500000);
    pad->Selected = 1;
    TFloatPoint p{503000, -500000};
    EXPECT_FALSE(CapturePoint(p, true, 0));
    EXPECT_TRUE(CapturePoint(p, false, 0));

    pad->Selected = 0;
    pad->Layer = LayerC2;
    CurrentBoardRecord()->LayerVisible[LayerC2 - 1] = 0;
    p = {503000, -500000};
    EXPECT_FALSE(CapturePoint(p, false, 0));
}

TEST_F(SnappingTest, ADraggedSelectionSnapsBackToItsStart)
{
    AddPad(500000, -500000);
    MovingSelection = 1;
    DragState.DragReference = {200000, -200000};
    TFloatPoint p{209000, -200000};  // 9 px
    EXPECT_TRUE(CapturePoint(p, true, 0));
    EXPECT_EQ(p, DragState.DragReference);
    p = {211000, -200000};
    EXPECT_FALSE(CapturePoint(p, true, 0));
}

TEST_F(SnappingTest, ArcHandleAngles)
{
    TObjekt c;
    c.InitCircle({0, 0}, 20000, 18000, LayerC1);
    struct Case {
        double degrees;
        TShiftState shift;
        std::int32_t angle;
    };
    const Case cases[] = {
        {359.3, 0, 0},  {353.3, 0, 0},         {352.3, 0, 345000}, {8.3, 0, 15000},
        {7.3, 0, 0},    {359.3, ssCtrl, 359000}, {90.3, 0, 90000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        const double a = k.degrees * 3.14159265358979 / 180;
        const TFloatPoint p = FloatPoint(19000 * std::cos(a), 19000 * std::sin(a));
        EXPECT_EQ(SnapAngleToPoint(c, p, k.shift), k.angle);
    }
}

TEST_F(SnappingTest, NodeAngleSnap)
{
    TObjekt* t = AddTrack({{0, 0}, {100000, 3000}, {100000, 100000}});
    NodeIndex = IndexOf(t);

    // End vertex: one neighbour; Alt alone changes nothing, with Ctrl the
    // vertex turns onto the nearest 45-degree ray when it lies within 0.8 mm.
    NodeHandle = 0;
    TFloatPoint p{-50000, 5000};
    EXPECT_FALSE(SnapNodeAngle(p, false));
    EXPECT_TRUE(SnapNodeAngle(p, true));
    EXPECT_NEAR(p.Y, 3000, 1);
    EXPECT_NEAR(p.X, 100000 - std::hypot(150000.0, 2000.0), 1);
    p = {-50000, 12000};  // 9000 beside the ray
    EXPECT_FALSE(SnapNodeAngle(p, true));

    // Middle vertex: the corner of the two neighbours.
    NodeHandle = 1;
    p = {96000, 4000};
    EXPECT_TRUE(SnapNodeAngle(p, false));
    EXPECT_EQ(p, (TFloatPoint{100000, 0}));

    // Edge midpoints are never snapped.
    NodeHandle = 10000;
    p = {96000, 4000};
    EXPECT_FALSE(SnapNodeAngle(p, true));
}

}  // namespace
