/*
 * Checks the thermal spoke shapes of pads and SMD pads and the per-layer spoke masks. Each spoke
 * comes back as four corners, which Measure turns into width, reach and direction around the pad's
 * centre, so the tables can state expected shapes in those terms. The mask test reads and writes
 * the packed Spokes field and turns masks into spoke lists.
 */
#include "model/spokes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "model/element.h"

namespace {

constexpr double RadToDeg = 180 / std::numbers::pi;

class SpokesTest : public ::testing::Test {
protected:
    // Common state is reset before and after each test, since the printing case sets the global
    // PrintUnitFactor.
    void SetUp() override { ResetCommonState(); }
    void TearDown() override { ResetCommonState(); }
};

std::unique_ptr<TObjekt> Pad(std::uint8_t form, double r, std::int32_t clearance)
{
    auto p = std::make_unique<TObjekt>();
    // Every helper pad sits at (1000, -2000), the centre the measurements subtract.
    p->InitPad({1000, -2000}, LayerC1, r, r / 2, form);
    p->Clearance = clearance;
    return p;
}

std::unique_ptr<TObjekt> Smd(std::int32_t sx, std::int32_t sy, std::int32_t clearance)
{
    auto s = std::make_unique<TObjekt>();
    s->InitSmdPad({1000, -2000}, sx, sy, LayerC1);
    s->Clearance = clearance;
    return s;
}

// What a spoke looks like from its centre: its width, how far its far edge
// reaches and in which direction (degrees clockwise from up).
struct Shape {
    double width, reach, direction;
};

Shape Measure(const TSpokeCorners& c, TFloatPoint centre)
{
    // Corners 1 and 2 form the far edge and corners 0 and 3 the near edge: reach is the distance
    // from the centre to the middle of the far edge, and width is the length of the near edge.
    // atan2 takes x first, so direction is 0 along +Y and 90 along +X.
    const double fx = (c[1].X + c[2].X) / 2.0 - centre.X, fy = (c[1].Y + c[2].Y) / 2.0 - centre.Y;
    double direction = std::atan2(fx, fy) * RadToDeg;
    if (direction < 0)
        direction += 360;
    return {std::hypot(c[0].X - c[3].X, c[0].Y - c[3].Y), std::hypot(fx, fy), direction};
}

TEST_F(SpokesTest, PadSpokeShapes)
{
    const double corner45 = std::atan(12000.0 / 12000.0) * RadToDeg;  // 45
    const double longPhi = std::atan(9000.0 / 14000.0) * RadToDeg;    // corner of a long pad's box
    struct Case {
        std::string name;
        std::uint8_t form;
        double r;
        int spoke;
        double angle;  // pad angle
        Shape expected;
    } cases[] = {
        {"round, up", FormRound, 8000, 1, 0, {5333.33, 12500, 0}},
        {"round, diagonal", FormRound, 8000, 2, 0, {5333.33, 12500, corner45}},
        {"round, left", FormRound, 8000, 7, 0, {5333.33, 12500, 270}},
        {"square, diagonal to the corner", FormSquare, 8000, 4, 0, {5333.33, std::sqrt(2.0) * 12000 + 500, 135}},
        {"turned pad", FormRound, 8000, 3, 30, {5333.33, 12500, 120}},
        {"long rectangle, right", FormRectH, 5000, 3, 0, {3333.33, 14500, 90}},
        {"long rectangle, up", FormRectH, 5000, 1, 0, {3333.33, 9500, 0}},
        {"long rectangle, diagonal", FormRectH, 5000, 2, 0, {3333.33, std::hypot(14000, 9000) + 500, 90 - longPhi}},
        {"long rounded, diagonal", FormRoundedH, 5000, 8, 0, {3333.33, 13696.34, 270 + longPhi}},
        {"long octagon vertical, diagonal", FormOctagonV, 5000, 6, 0, {3333.33, 13696.34, 180 + longPhi}},
    };
    // With clearance 4000, a round pad of r 8000 reaches 8000 + 4000 + 500 = 12500. Spoke n points
    // (n - 1) x 45 degrees clockwise plus the pad angle, so spoke 3 turned by 30 gives 120. The
    // long rectangle reaches 10000 + 4000 + 500 to the right and 5000 + 4000 + 500 up. Each width
    // is a third of the pad's smaller extent.
    for (const Case& c : cases) {
        const auto pad = Pad(c.form, c.r, 4000);
        const Shape s = Measure(PadThermalSpokePolygon(*pad, c.spoke, c.angle), pad->Pos);
        EXPECT_NEAR(s.width, c.expected.width, 0.1) << c.name;
        EXPECT_NEAR(s.reach, c.expected.reach, 0.1) << c.name;
        EXPECT_NEAR(s.direction, c.expected.direction, 1e-3) << c.name;
    }
}

TEST_F(SpokesTest, SmdSpokesWidthRoundedAndPrinting)
{
    const auto smd = Smd(16000, 8000, 4000);
    struct Case {
        std::string name;
        int spoke;
        Shape expected;
    } cases[] = {
        {"up", 1, {2667, 4000 + 4000 + 500, 0}},
        {"right", 3, {2667, 8000 + 4000 + 500, 90}},
        {"left", 7, {2667, 8000 + 4000 + 500, 270}},
        {"diagonal to the corner", 4, {2667, std::hypot(12000, 8000) + 500, 90 + std::atan(8000.0 / 12000.0) * RadToDeg}},
    };
    // The 16000 by 8000 SMD pad reaches half its side, plus the clearance 4000, plus 500. Its
    // width of 2667 is a third of the short side.
    for (const Case& c : cases) {
        const Shape s = Measure(SmdThermalSpokePolygon(*smd, c.spoke, 0), {1000, -2000});
        EXPECT_NEAR(s.width, c.expected.width, 0.01) << c.name;
        EXPECT_NEAR(s.reach, c.expected.reach, 0.01) << c.name;
        EXPECT_NEAR(s.direction, c.expected.direction, 1e-3) << c.name;
    }

    // Printing: 500 print units beyond the clearance.
    PrintUnitFactor = 0.1;
    // When forced with PrintUnitFactor 0.1, the extra 500 becomes 50, so both kinds reach 8000 +
    // 4000 + 50 = 12050.
    smd->Forced = 1;
    EXPECT_NEAR(Measure(SmdThermalSpokePolygon(*smd, 3, 0), {1000, -2000}).reach, 12050, 0.01);
    const auto pad = Pad(FormRound, 8000, 4000);
    pad->Forced = 1;
    EXPECT_NEAR(Measure(PadThermalSpokePolygon(*pad, 1, 0), pad->Pos).reach, 12050, 0.01);
    // The spoke width percentage scales both kinds.
    pad->SpokeWidth = 50;
    // At 50 the width is half the table's 5333.33. The next call, with radius 9000, reaches 9000 +
    // 4000 + 50.
    EXPECT_NEAR(Measure(PadThermalSpokePolygon(*pad, 1, 0), pad->Pos).width, 2666.67, 0.01);
    // A larger radius (a grown pad) reaches further.
    EXPECT_NEAR(Measure(PadThermalSpokePolygon(*pad, 1, 0, 9000), pad->Pos).reach, 13050, 0.01);
}

TEST_F(SpokesTest, MasksPerLayerAndSpokeLists)
{
    const auto pad = Pad(FormRound, 8000, 4000);
    // Spokes packs one mask byte per layer: C1 in the lowest byte, then C2, I1 and I2. S1 and O
    // have no byte and read as 0.
    pad->Spokes = static_cast<std::int32_t>(0x44332211u);
    struct Case {
        std::uint8_t layer;
        std::uint8_t mask;
    } cases[] = {{LayerC1, 0x11}, {LayerC2, 0x22}, {LayerI1, 0x33}, {LayerI2, 0x44}, {LayerS1, 0}, {LayerO, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetThermalSpokeMask(*pad, c.layer), c.mask) << int(c.layer);
    EXPECT_TRUE(HasThermalSpoke(*pad, 1, LayerC1));
    EXPECT_FALSE(HasThermalSpoke(*pad, 2, LayerC1));
    EXPECT_TRUE(HasThermalSpoke(*pad, 6, LayerC2));  // 0x22: spokes 2 and 6
    EXPECT_FALSE(HasThermalSpoke(*pad, 9, LayerC2));

    // Writing C2 replaces only its byte, so 0x22 becomes 0xF0, while S2 has no byte and is
    // ignored.
    SetThermalSpokeMask(*pad, 0xF0, LayerC2);
    SetThermalSpokeMask(*pad, 0xFF, LayerS2);  // no byte: nothing changes
    EXPECT_EQ(static_cast<std::uint32_t>(pad->Spokes), 0x4433F011u);

    // One entry per set bit, in spoke order, whatever their number.
    EXPECT_EQ(PadThermalSpokes(*pad, 0, 0, 8000).size(), 0u);
    EXPECT_EQ(PadThermalSpokes(*pad, 0xFF, 0, 8000).size(), 8u);
    // 0x55 sets spokes 1, 3, 5 and 7, so the four spokes point at 0, 90, 180 and 270 degrees.
    const auto straight = PadThermalSpokes(*pad, 0x55, 0, 8000);
    ASSERT_EQ(straight.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Measure(straight[i], pad->Pos).direction, 90.0 * i, 1e-3);
    const auto smd = Smd(16000, 8000, 4000);
    // 0x81 sets spokes 1 and 8.
    EXPECT_EQ(SmdThermalSpokes(*smd, 0x81, 0).size(), 2u);
}

}  // namespace
