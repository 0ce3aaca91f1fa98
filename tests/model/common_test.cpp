/*
 * Tests the shared globals and helpers of model/common. These cover start values, plane geometry
 * on board coordinates, spoke-mask bit operations and length formatting. They also cover
 * board-to-screen mapping per draw target, rounding, colours, and the length-prefixed string
 * format of the binary streams. Globals such as Zoom, ShowMil, DrawTarget and the colour scheme
 * are shared by every helper. The fixture therefore calls ResetCommonState around each test, and
 * table-driven cases set only the globals they vary before each call.
 */
#include "model/common.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>

#include "model/element.h"
#include "platform/binstream.h"

namespace {

constexpr double pi = std::numbers::pi;

class CommonTest : public ::testing::Test {
protected:
    // Resetting in TearDown too keeps a failed test's changes from reaching tests in other
    // fixtures.
    void SetUp() override { ResetCommonState(); }
    void TearDown() override { ResetCommonState(); }
};

TEST_F(CommonTest, FirstValues)
{
    EXPECT_EQ(BoardWidth, 1600000);
    EXPECT_EQ(BoardHeight, 1000000);
    EXPECT_EQ(Grid, 12700);
    EXPECT_EQ(Zoom, 0.001);
    EXPECT_EQ(Origin, (TPoint{0, -1000000}));
    EXPECT_EQ(ActiveLayer, LayerC2);
    EXPECT_EQ(Antialias, 1);
    EXPECT_EQ(CaptureOn, 1);
    EXPECT_EQ(RotationAngle, 45.0);
    EXPECT_EQ(UnitCaption, "mm");
    EXPECT_EQ(CurrentColorScheme, DefaultColorScheme);
    // The default background is black, so the contrast colour is white and the highlight takes its
    // dark-background value.
    EXPECT_EQ(CurrentContrastColor, 0xFFFFFFu);  // black background inverted
    EXPECT_EQ(CurrentHighlightColor, 0xFFAAFFu); // dark background
    EXPECT_EQ(HintColor, 0xE1FFFFu);
    EXPECT_EQ(ToolHotkeys, "ZLPSRQFNTCAXMVO");
    // The language-1 tool string differs from language 2 only in swapping L and T. The starting
    // ToolHotkeys equals the language-2 string.
    EXPECT_EQ(DefaultToolHotkeys(1), "ZTPSRQFNLCAXMVO");
    EXPECT_EQ(DefaultToolHotkeys(2), "ZLPSRQFNTCAXMVO");
    EXPECT_EQ(GridHotkeys[0], 10002545);
    EXPECT_EQ(GridHotkeys[8], 10000105);
}

// Angles lie in [0, 2π). They run from +X (0) through -Y (π/2), -X (π) and +Y (3π/2). A
// zero-length vector gives 0, and a tiny positive Y gives just under 2π, never 2π itself.
TEST_F(CommonTest, VectorAngleIsClockwiseFromPlusX)
{
    struct Case { float x, y; double angle; };
    const Case cases[] = {
        {5, 0, 0},           {0, -5, pi / 2},         {-5, 0, pi},         {0, 5, 3 * pi / 2},
        {0, 0, 0},           {3, -3, pi / 4},         {-3, -3, 3 * pi / 4}, {-3, 3, 5 * pi / 4},
        {3, 3, 7 * pi / 4},  {1, 1e-7f, 2 * pi - 1e-7},
    };
    for (const Case& c : cases) {
        const double a = VectorAngle({0, 0}, {c.x, c.y});
        EXPECT_NEAR(a, c.angle, 1e-9) << c.x << "," << c.y;
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * pi);
    }
    // Axis directions are exact.
    EXPECT_EQ(VectorAngle({7, 7}, {7, 2}), pi / 2);
    EXPECT_EQ(VectorAngle({7, 7}, {7, 12}), 3 * pi / 2);
    EXPECT_EQ(VectorAngle({7, 7}, {2, 7}), pi);
}

TEST_F(CommonTest, RotatePointTurnsCounterClockwise)
{
    struct Case { TFloatPoint p, c; double angle; TFloatPoint expected; };
    // Angles are in degrees. A turn of 90 moves (10, 0) to (0, 10) about the origin. A turn of 45
    // about (5, 5) puts (15, 5) at distance 10 on the diagonal.
    const Case cases[] = {
        {{10, 0}, {0, 0}, 90, {0, 10}},
        {{10, 0}, {0, 0}, -90, {0, -10}},
        {{15, 5}, {5, 5}, 180, {-5, 5}},
        {{15, 5}, {5, 5}, 45, {5 + 10 / std::numbers::sqrt2_v<float>, 5 + 10 / std::numbers::sqrt2_v<float>}},
    };
    for (const Case& c : cases) {
        const TFloatPoint r = RotatePoint(c.p, c.c, c.angle);
        EXPECT_NEAR(r.X, c.expected.X, 1e-4) << c.angle;
        EXPECT_NEAR(r.Y, c.expected.Y, 1e-4) << c.angle;
    }
    // Exact equality requires RotatePointList to compute each point exactly as RotatePoint does.
    std::vector<TFloatPoint> list = {{10, 0}, {15, 5}, {-3, 8}};
    RotatePointList(list, {2, 1}, 33);
    const TFloatPoint originals[] = {{10, 0}, {15, 5}, {-3, 8}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list[i], RotatePoint(originals[i], {2, 1}, 33));
}

TEST_F(CommonTest, ResizeRotatedRectKeepsCentreAndDirection)
{
    // An axis-parallel 40 x 20 rectangle about (100, 50), then the same turned
    // clockwise by 90 and by 30 degrees.
    for (double turn : {0.0, 90.0, 30.0}) {
        // Corners run so that c[0]-c[1] is the 40-long side and c[1]-c[2] the 20-long side. The
        // resize to 10 x 6 must keep the centre (the mean of opposite corners) and both side
        // directions. The negative angle turns the rectangle the other way from RotatePoint's
        // positive sense.
        std::vector<TFloatPoint> c = {{80, 60}, {120, 60}, {120, 40}, {80, 40}};
        RotatePointList(c, {100, 50}, -turn);
        const auto r = ResizeRotatedRect({c[0], c[1], c[2], c[3]}, 10, 6);
        EXPECT_NEAR((r[0].X + r[2].X) / 2, 100, 1e-3) << turn;
        EXPECT_NEAR((r[0].Y + r[2].Y) / 2, 50, 1e-3) << turn;
        EXPECT_NEAR(PointDistance(r[0], r[1]), 10, 1e-3) << turn;
        EXPECT_NEAR(PointDistance(r[1], r[2]), 6, 1e-3) << turn;
        EXPECT_NEAR(VectorAngle(r[0], r[1]), VectorAngle(c[0], c[1]), 1e-5) << turn;
        EXPECT_NEAR(VectorAngle(r[1], r[2]), VectorAngle(c[1], c[2]), 1e-5) << turn;
    }
}

TEST_F(CommonTest, SegmentIntersection)
{
    struct Case { TFloatPoint a1, a2, b1, b2; bool hit; TFloatPoint at; };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, true, {10, 0}},   // end touches end
        {{0, 0}, {10, 0}, {5, -5}, {5, 5}, true, {5, 0}},      // plain crossing
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {{0, 0}, {10, 0}, {5, 1}, {5, 10}, false, {}},         // would cross beyond b's start
        {{0, 0}, {10, 0}, {11, -5}, {11, 5}, false, {}},       // beyond a's end
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},         // parallel
        {{0, 0}, {10, 0}, {2, 0}, {8, 0}, false, {}},          // collinear overlap
        {{0, 0}, {0, 0}, {0, 0}, {5, 5}, false, {}},           // degenerate
    };
    for (const Case& c : cases) {
        // p starts at a sentinel, so a reported hit must write the crossing point. Touching
        // endpoints count as a hit, while parallel, collinear-overlapping and zero-length segments
        // do not.
        TFloatPoint p{-99, -99};
        EXPECT_EQ(SegmentIntersection(c.a1, c.a2, c.b1, c.b2, p), c.hit)
            << c.b1.X << "," << c.b1.Y << " " << c.b2.X << "," << c.b2.Y;
        if (c.hit) {
            EXPECT_NEAR(p.X, c.at.X, 1e-5);
            EXPECT_NEAR(p.Y, c.at.Y, 1e-5);
        }
    }
}

TEST_F(CommonTest, SpokeMaskBits)
{
    struct Case { std::uint8_t in, rotated, upDown, leftRight; };
    // Each bit is one spoke direction: 0x01 up, 0x02 up-right, 0x04 right, 0x80 up-left. Rotation
    // moves every spoke one 45-degree step to the next bit, wrapping 0x80 to 0x01, so eight steps
    // are the identity. Up-down mirroring sends up (0x01) to down (0x10), and left-right sends
    // up-right (0x02) to up-left (0x80).
    const Case cases[] = {
        {0x55, 0xAA, 0x55, 0x55},  // straight spokes map onto themselves when mirrored
        {0x01, 0x02, 0x10, 0x01},  // up: stays up left-right, becomes down up-down
        {0x02, 0x04, 0x08, 0x80},  // up-right
        {0x80, 0x01, 0x20, 0x02},  // up-left wraps round
        {0x04, 0x08, 0x04, 0x40},  // right
        {0xFF, 0xFF, 0xFF, 0xFF},
        {0x00, 0x00, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RotateSpokeMask(c.in), c.rotated) << int(c.in);
        EXPECT_EQ(FlipSpokeMaskUpDown(c.in), c.upDown) << int(c.in);
        EXPECT_EQ(FlipSpokeMaskLeftRight(c.in), c.leftRight) << int(c.in);
        // Mirroring twice gives the mask back; eight steps turn it once round.
        EXPECT_EQ(FlipSpokeMaskUpDown(FlipSpokeMaskUpDown(c.in)), c.in);
        EXPECT_EQ(FlipSpokeMaskLeftRight(FlipSpokeMaskLeftRight(c.in)), c.in);
        std::uint8_t m = c.in;
        for (int i = 0; i < 8; ++i)
            m = RotateSpokeMask(m);
        EXPECT_EQ(m, c.in);
    }
}

TEST_F(CommonTest, FormatLength)
{
    struct Case { bool mil; double length; int decimals; const char* text; };
    // Lengths are internal units: 10000 per mm (12346 gives 1.235) and 254 per mil. Decimals -1
    // means the default, 3 for mm and 1 for mil. At most six significant digits are kept:
    // 1234.5678 mm becomes 1234.57, padded to "1234.570". 99999.996 rounds up to "100000.000". A
    // tie such as 1.0625 rounds away from zero to 1.063. 127 units, which is 0.5 mil, gives "1
    // mil". -0.0004 mm prints without a minus sign.
    const Case cases[] = {
        {true, 254, -1, "1.0 mil"},
        {false, 12346, -1, "1.235 mm"},
        {false, 0, -1, "0.000 mm"},
        {false, -25000, -1, "-2.500 mm"},
        {false, 12346, 0, "1 mm"},
        {false, 12346, 2, "1.23 mm"},
        {true, 1270, 3, "5.000 mil"},
        {false, 1600000, -1, "160.000 mm"},
        // Six significant digits at most; the rest are zeros.
        {false, 12345678, 3, "1234.570 mm"},
        {false, 1234567, 5, "123.45700 mm"},
        {true, 999999 * 254.0, 2, "999999.00 mil"},
        {false, 10000 * 99999.96, 3, "100000.000 mm"},
        // Exact ties go away from zero.
        {false, 10625, 3, "1.063 mm"},
        {false, -10625, 3, "-1.063 mm"},
        {false, 625, 3, "0.063 mm"},
        {false, -4, 3, "0.000 mm"},
        {true, 127, 0, "1 mil"},
    };
    for (const Case& c : cases) {
        ShowMil = c.mil;
        EXPECT_EQ(FormatLength(c.length, c.decimals), c.text) << c.length;
    }
}

TEST_F(CommonTest, BoardToScreenOffsetByDrawTarget)
{
    Zoom = 0.01;
    ViewScrollX = 100;
    ViewScrollY = 200;
    DrawOffset = {7, 9};
    struct Case { std::uint8_t target; float x, y; };
    // Board coordinates are scaled by Zoom and Y is negated: (100000, 200000) becomes (1000,
    // -2000). The board target then subtracts ViewScroll, macro and preview subtract DrawOffset,
    // and export subtracts nothing.
    const Case cases[] = {
        {DrawTargetBoard, 1000 - 100, -2000 - 200},
        {DrawTargetMacro, 1000 - 7, -2000 - 9},
        {DrawTargetExport, 1000, -2000},
        {DrawTargetPreview, 1000 - 7, -2000 - 9},
    };
    for (const Case& c : cases) {
        DrawTarget = c.target;
        const TFloatPoint s = BoardToScreen({100000, 200000});
        EXPECT_FLOAT_EQ(s.X, c.x) << int(c.target);
        EXPECT_FLOAT_EQ(s.Y, c.y) << int(c.target);
        EXPECT_FLOAT_EQ(BoardToScreenX(100000), c.x);
        EXPECT_FLOAT_EQ(BoardToScreenY(200000), c.y);
    }
    // With DrawTarget still at preview, ScreenToBoard only divides by Zoom and negates Y: 1000 /
    // 0.01 = 100000 and 2000 becomes -200000. No offset is applied.
    const TFloatPoint b = ScreenToBoard({1000, 2000});
    EXPECT_FLOAT_EQ(b.X, 100000);
    EXPECT_FLOAT_EQ(b.Y, -200000);
}

TEST_F(CommonTest, RoundHalfEvenSaturatesOutsideTheIntegerRange)
{
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    struct Case { double v; std::int32_t rounded; };
    // Ties go to the even integer, so 2.5 gives 2 and 3.5 gives 4. Values beyond the int32 range,
    // and infinity, clamp to the nearest limit. NaN gives 0.
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.49, 0},
        {2147483647.4, hi}, {-2147483648.0, lo},
        {1e30, hi}, {-1e30, lo},  // damaged sizes from a file
        {std::numeric_limits<double>::infinity(), hi},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.v), c.rounded) << c.v;

    // A pad whose radii no integer holds is still classified.
    TObjekt pad;
    // Clamping lets a pad with a size of 1e30 still be classified, as not a bare hole.
    pad.InitPad({0, 0}, LayerC1, 1e30, 4000, FormRound);
    EXPECT_FALSE(pad.IsBareHole());
}

TEST_F(CommonTest, PointComparisonsRoundHalfToEven)
{
    // Comparisons round half to even first: 0.5 becomes 0 and 1.5 becomes 2, so the points match,
    // while 2.5 becomes 2 and differs from 3. PixelCentre rounds then adds 0.5, so 3.5 gives 4.5.
    // Nearness is tested per axis after rounding: 10.4 and 12.6 become 10 and 13, within 3. (-3,
    // 3) is near (0, 0) at tolerance 3 although its Euclidean distance is about 4.2.
    EXPECT_TRUE(SameFloatPoint({0.5f, 1.5f}, {0.0f, 2.0f}));
    EXPECT_FALSE(SameFloatPoint({2.5f, 0}, {3.0f, 0}));
    EXPECT_EQ(RoundPoint({2.5f, -3.5f}), (TPoint{2, -4}));
    EXPECT_EQ(PixelCentre({2.5f, 3.5f}), (TFloatPoint{2.5f, 4.5f}));
    EXPECT_TRUE(FloatPointsNear({10.4f, 0}, {12.6f, 0}, 3));
    EXPECT_FALSE(FloatPointsNear({10.4f, 0}, {13.6f, 0}, 3));
    EXPECT_TRUE(PointsNear({0, 0}, {-3, 3}, 3));
    EXPECT_FALSE(PointsNear({0, 0}, {0, 4}, 3));
    // Each fraction weights the first point on its axis: X = a.X·fx + b.X·(1 - fx). So fx = 0
    // gives b's X, 10, and fy = 1 gives a's Y, 0.
    EXPECT_EQ(InterpolatePoint({0, 0}, {10, 20}, 0.5, 0.5), (TFloatPoint{5, 10}));
    EXPECT_EQ(InterpolatePoint({0, 0}, {10, 20}, 0, 1), (TFloatPoint{10, 0}));
}

TEST_F(CommonTest, Colours)
{
    EXPECT_EQ(LayerColor(LayerC1), 0xF96A1Eu);
    EXPECT_EQ(GetLayerColor(LayerO), 0xFFFFFFu);
    // Layer numbers outside the valid range fall back to white.
    for (std::uint8_t bad : {0, 8, 255})
        EXPECT_EQ(LayerColor(bad), 0xFFFFFFu);
    // InvertColor ignores the top byte and inverts the 24-bit RGB value.
    EXPECT_EQ(InvertColor(0xFF123456u), 0xEDCBA9u);
    struct Case { TColor background; bool dark; TColor highlight; };
    // The background counts as dark while its three channel bytes sum to at most 382. 0x80 + 0x7F
    // + 0x7F = 382 is still dark, and 0x80 + 0x80 + 0x7F = 383 is light.
    const Case cases[] = {
        {0x000000, true, 0xFFAAFF},
        {0x7F7F7F, true, 0xFFAAFF},   // 381
        {0x807F7F, true, 0xFFAAFF},   // 382
        {0x80807F, false, 0xFF00FF},  // 383
        {0xFFFFFF, false, 0xFF00FF},
    };
    for (const Case& c : cases) {
        CurrentColorScheme[SlotBackground] = c.background;
        EXPECT_EQ(IsDarkBackground(), c.dark) << std::hex << c.background;
        EXPECT_EQ(HighlightColor(), c.highlight);
    }
}

// Writes any length prefix before the raw body, whether or not they match, so the tests can build
// damaged input.
std::vector<std::uint8_t> WithLength(std::int32_t n, std::string_view body)
{
    BinaryWriter w;
    w.i32(n);
    w.raw(body);
    return w.take();
}

TEST_F(CommonTest, StreamStringWriteCutsTo255)
{
    struct Case { std::string text; std::int32_t storedLength; };
    // A string is a 4-byte length followed by at most 255 bytes, one byte per character. "Müller
    // €" is 8 characters, so 8 bytes, and it reads back unchanged.
    const Case cases[] = {
        {"", 0},
        {"Board 1", 7},
        {std::string(255, 'x'), 255},
        {std::string(256, 'y'), 255},
        {std::string(300, 'z'), 255},
        {"M\u00FCller \u20AC", 8},  // one byte per character in the file
    };
    for (const Case& c : cases) {
        BinaryWriter w;
        WriteStreamString(w, c.text);
        ASSERT_EQ(w.size(), 4u + c.storedLength);
        BinaryReader r(w.data());
        EXPECT_EQ(r.i32(), c.storedLength);
        r.seek(0);
        EXPECT_EQ(ReadStreamString(r), c.text.substr(0, 255));
        EXPECT_TRUE(r.atEnd());
    }

    // 300 characters of two UTF-8 bytes each are cut to 255 characters.
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "\u00E4";
    BinaryWriter w;
    WriteStreamString(w, umlauts);
    ASSERT_EQ(w.size(), 4u + 255);
    EXPECT_EQ(w.data()[4], 0xE4);
    BinaryReader r(w.data());
    EXPECT_EQ(ReadStreamString(r), umlauts.substr(0, 510));
}

TEST_F(CommonTest, StreamStringRead)
{
    // Non-positive lengths read nothing more; a NUL ends the text.
    auto bytes = WithLength(-4, "abcd");
    // A negative length consumes only the 4-byte prefix and yields an empty string.
    BinaryReader r1(bytes);
    EXPECT_EQ(ReadStreamString(r1), "");
    EXPECT_EQ(r1.position(), 4u);

    // A NUL ends the text, but all five bytes are still consumed.
    bytes = WithLength(5, std::string_view("ab\0cd", 5));
    BinaryReader r2(bytes);
    EXPECT_EQ(ReadStreamString(r2), "ab");
    EXPECT_TRUE(r2.atEnd());

    // Damaged lengths are refused, never read past the data.
    const std::vector<std::uint8_t> damaged[] = {
        WithLength(256, std::string(256, 'a')),
        WithLength(0x7FFFFFFF, "abc"),
        WithLength(10, "short"),
        {0x03, 0x00},
    };
    for (const auto& d : damaged) {
        BinaryReader r(d);
        EXPECT_THROW(ReadStreamString(r), StreamError);
    }
}

TEST_F(CommonTest, GetFileSizeByName)
{
    const auto path = std::filesystem::temp_directory_path() / "bv_common_size_test.bin";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite("0123456789", 1, 10, f);
        std::fclose(f);
    }
    // The size is the file's byte count. Once the file is removed, the same call throws
    // StreamError.
    EXPECT_EQ(GetFileSizeByName(path.string()), 10);
    std::filesystem::remove(path);
    EXPECT_THROW(GetFileSizeByName(path.string()), StreamError);
}

}  // namespace
