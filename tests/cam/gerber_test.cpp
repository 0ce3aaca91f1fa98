// The Gerber file writer: file layout, apertures, arcs and element output.

#include "cam/gerber.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/element.h"
#include "model/spokes.h"
#include "model/stroketext.h"
#include "platform/binstream.h"
#include "render/paint_ctz.h"
#include "tests/cam/gerber_fixture.h"

using namespace gerber_test;

namespace {

// Each test starts and ends with ResetCommonState, so shared settings that one test changes do not
// reach the next test.
class GerberFileTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCommonState(); }
    void TearDown() override { ResetCommonState(); }

    // The body lines written by one call, without the leading "%LPD*%".
    static std::vector<std::string> Written(const TGerberFile& f)
    {
        // SplitLines breaks the buffered body into lines. Only a first line equal to the polarity
        // statement is removed, so a body that begins otherwise is returned whole and an empty
        // body stays empty.
        std::vector<std::string> lines = SplitLines(f.Body());
        if (!lines.empty() && lines.front() == "%LPD*%")
            lines.erase(lines.begin());
        return lines;
    }
};

// Checks the whole file byte for byte: the header, the aperture table that Finish places before
// the polarity line, the body, and M02, with every line ended by CR LF. Coordinates are in units
// of 0.1 µm (four decimals of a millimetre), so the pad radius 8000 becomes the diameter 1.60 mm.
TEST_F(GerberFileTest, RoundPadExampleComesOutLineForLine)
{
    TempFolder dir;
    TGerberFile f;
    f.FileName = dir.File("top.gbr");
    // A written y is the element's y plus YOffset: -300000 + 800000 gives Y500000, while x passes
    // through unchanged.
    f.YOffset = 800000;  // board 80 mm high
    f.BeginFile("COPPER_TOP");
    TObjekt pad;
    pad.InitPad({200000, -300000}, LayerC1, 8000, 4000, FormRound);
    // Offset 0 writes the pad at its own size, and false selects the normal pass rather than the
    // clearance pass.
    f.WriteObject(pad, 0, false);
    f.Finish();

    // The move to the pad comes before the aperture is selected, and the D03 flash carries no
    // coordinates of its own.
    const std::string expected =
        "%FSLAX34Y34*%\r\n%MOMM*%\r\n%LNCOPPER_TOP*%\r\nG71*\r\nG01*\r\n%ADD10C,1.60*%\r\n%LPD*%\r\n"
        "X200000Y500000D02*\r\nG54D10*\r\nD03*\r\nM02*\r\n";
    EXPECT_EQ(ReadText(f.FileName), expected);
}

// Aperture numbers belong to one TGerberFile, so the third writer starts at D10 again although the
// first used D10 and D11. A file with no apertures gets no definition lines between G01 and the
// polarity line.
TEST_F(GerberFileTest, EmptyFileAndNumberingRestartPerFile)
{
    TempFolder dir;
    // A first file uses two apertures; the second, empty, file has none and a
    // third file starts again at D10.
    TGerberFile first;
    first.FileName = dir.File("a.gbr");
    first.BeginFile("A");
    first.SetPenwidth(1000);
    first.SetPenwidth(2000);
    first.Finish();

    TGerberFile empty;
    empty.FileName = dir.File("b.gbr");
    empty.BeginFile("SILK_TOP");
    empty.Finish();
    EXPECT_EQ(ReadLines(empty.FileName),
              (std::vector<std::string>{"%FSLAX34Y34*%", "%MOMM*%", "%LNSILK_TOP*%", "G71*", "G01*", "%LPD*%",
                                        "M02*"}));

    TGerberFile third;
    third.FileName = dir.File("c.gbr");
    third.BeginFile("C");
    third.SetPenwidth(2000);
    third.Finish();
    const auto lines = ReadLines(third.FileName);
    // The header fills indices 0 to 4, so the single definition is at index 5, the polarity line
    // at 6 and the selection at 7.
    EXPECT_EQ(lines[5], "%ADD10C,0.20*%");
    EXPECT_EQ(lines[7], "G54D10*");
}

// An aperture is matched by its kind and its exact sizes, never by its printed text. 2540 and 2549
// both print as 0.25 mm yet get D10 and D11, and a round flash of the same diameter gets a new
// code rather than the pen D10. Codes are handed out from D10 in order of first use.
TEST_F(GerberFileTest, AperturesAreIdentifiedByKindAndAllSizes)
{
    TGerberFile f;
    f.BeginFile("X");
    f.SetPenwidth(2540);         // D10 "0.25"
    f.SetPenwidth(2549);         // D11, same text
    f.SetPenwidth(2540);         // D10 again
    // The second argument of FlashRound is the radius, so 1270 gives the 0.25 mm diameter. The
    // first argument is part of the aperture's identity, which is why 3000 instead of 4000 makes
    // D13.
    f.FlashRound(4000, 1270);    // D12: a pad of 0.254 mm diameter
    f.SetPenwidth(2540);         // the pen of that diameter stays D10
    f.FlashRound(3000, 1270);    // D13: another drill, same text
    // FlashRect takes the full width and height. Swapping them makes a different aperture,
    // R,0.80X1.50, rather than reusing D14.
    f.FlashRect(15000, 8000);    // D14
    f.FlashRect(8000, 15000);    // D15
    f.FlashRect(15000, 8000);    // D14 again
    // Sizes are printed with two decimals of a millimetre and keep their sign, so -300 gives
    // -0.03. Penwidth records the last width requested.
    f.SetPenwidth(-300);         // a negative size keeps its sign

    struct Case {
        int d;
        const char* definition;
    } const cases[] = {
        {10, "%ADD10C,0.25*%"}, {11, "%ADD11C,0.25*%"}, {12, "%ADD12C,0.25*%"}, {13, "%ADD13C,0.25*%"},
        {14, "%ADD14R,1.50X0.80*%"}, {15, "%ADD15R,0.80X1.50*%"}, {16, "%ADD16C,-0.03*%"},
    };
    // Apertures() lists the definitions in the order their codes were given, so index i pairs with
    // row i of the case table.
    ASSERT_EQ(f.Apertures().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(f.Apertures()[i].DCode, cases[i].d);
        EXPECT_EQ(TGerberFile::ApertureDefinition(f.Apertures()[i]), cases[i].definition);
    }
    // Every request writes a selection line, also for the selected aperture.
    const auto lines = Written(f);
    // D10 is selected three times: at its first request, again after D11, and for the pen request
    // after the D12 flash. Each of the five flashes ends in its own D03.
    EXPECT_EQ(CountLines(lines, "G54D10*"), 3);
    EXPECT_EQ(CountLines(lines, "G54D14*"), 2);
    EXPECT_EQ(CountLines(lines, "D03*"), 5);
    EXPECT_EQ(f.Penwidth, -300);
}

// An SMD pad becomes a rectangle flash only when its angle lies within a small tolerance of a
// multiple of 90 degrees: 90.05 still flashes, while 89.8 does not. At 90 and 270 degrees the
// width and height swap in the aperture. Any other angle is written as a filled region of the four
// corners.
TEST_F(GerberFileTest, SmdPadIsFlashedOnlyNearRightAngles)
{
    struct Case {
        double angle;
        const char* aperture;  // nullptr: a region
    } const cases[] = {
        {0, "R,2.00X1.00"},    {90, "R,1.00X2.00"},  {90.05, "R,1.00X2.00"}, {180, "R,2.00X1.00"},
        {270, "R,1.00X2.00"},  {45, nullptr},        {89.8, nullptr},        {30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TGerberFile f;
        // With YOffset 100, the SMD centre y of -2000 is written as Y-1900.
        f.YOffset = 100;
        f.BeginFile("X");
        TObjekt smd;
        MakeSmd(smd, {5000, -2000}, 20000, 10000, c.angle, LayerC1);
        f.WriteObject(smd, 0, false);
        const auto lines = Written(f);
        if (c.aperture) {
            ASSERT_EQ(f.Apertures().size(), 1u);
            EXPECT_EQ(TGerberFile::ApertureDefinition(f.Apertures()[0]), std::string("%ADD10") + c.aperture + "*%");
            EXPECT_EQ(lines, (std::vector<std::string>{"X5000Y-1900D02*", "G54D10*", "D03*"}));
        } else {
            EXPECT_TRUE(f.Apertures().empty());
            // The seven lines are G36, a move to the first corner, three draws, a draw back to the
            // first corner, and G37. The last check proves that the contour closes on its starting
            // coordinates.
            ASSERT_EQ(lines.size(), 7u);
            EXPECT_EQ(lines.front(), "G36*");
            EXPECT_EQ(lines.back(), "G37*");
            EXPECT_EQ(lines[1].substr(lines[1].size() - 4), "D02*");
            EXPECT_EQ(lines[1].substr(0, lines[1].size() - 4), lines[5].substr(0, lines[5].size() - 4));
        }
    }
}

TEST_F(GerberFileTest, ArcsAndCircles)
{
    struct Case {
        const char* name;
        std::int32_t start, stop;
        bool filled, mirror;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> quarter = {"G54D10*", "G75*", "G01X10000Y0D02*",
                                              "G03X0Y10000I-10000J0D01*", "G01*"};
    std::vector<std::string> filledQuarter = quarter;
    for (const char* l : {"G36*", "G75*", "G01X10000Y0D02*", "G03X0Y10000I-10000J0D01*", "G01*", "X10000Y0D01*",
                          "G37*", "X0Y10000D02*", "X10000Y0D01*"})
        filledQuarter.push_back(l);
    const std::vector<std::string> full = {"G54D10*", "G75*", "G01X10000Y0D02*", "G03X10000Y0I-10000J0D01*",
                                           "G01*"};
    std::vector<std::string> filledFull = full;
    for (const char* l : {"G36*", "G75*", "G01X10000Y0D02*", "G03X10000Y0I-10000J0D01*", "G01*", "G37*",
                          "X10000Y0D01*"})
        filledFull.push_back(l);

    // Mirrored, the start (10000, 0) lands on (-10000, 0) and the end stays at (0, 10000). The
    // writer therefore begins at (0, 10000), so G03 still turns counter-clockwise, with the centre
    // at I0 J-10000.
    const Case cases[] = {
        {"quarter", 0, 90000, false, false, quarter},
        // Mirrored about x = 0: start and end swap so that it stays counter-clockwise.
        {"mirrored", 0, 90000, false, true,
         {"G54D10*", "G75*", "G01X0Y10000D02*", "G03X-10000Y0I0J-10000D01*", "G01*"}},
        {"filled arc", 0, 90000, true, false, filledQuarter},
        {"full circle", 0, 0, false, false, full},
        {"span under 0.1 degree", 45000, 45050, false, false, full},
        {"span over 359.9 degrees", 0, 359950, false, false, full},
        {"filled disc", 0, 0, true, false, filledFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGerberFile f;
        f.Mirror = c.mirror;
        f.BeginFile("X");
        TObjekt circle;
        circle.InitCircle({0, 0}, 11000, 9000, LayerS1);  // line 0.2 mm on radius 1 mm
        circle.StartAngle() = c.start;
        circle.StopAngle() = c.stop;
        circle.Filled() = c.filled;
        f.WriteObject(circle, 0, false);
        EXPECT_EQ(Written(f), c.expected);
        // Only the 0.20 mm pen is defined, even for filled shapes, because regions need no
        // aperture and the chord reuses D10.
        ASSERT_EQ(f.Apertures().size(), 1u);
        EXPECT_EQ(TGerberFile::ApertureDefinition(f.Apertures()[0]), "%ADD10C,0.20*%");
    }
}

TEST_F(GerberFileTest, CircleLineIsCentredOnItsRadiusAtEveryOffset)
{
    // The pen is the rounded ring width; the circle is drawn on the outer
    // radius less half that width rounded, so growing keeps the line centred.
    struct Case {
        float outer, inner;
        std::int32_t offset;
        std::int32_t pen;
        std::int32_t radius;
    } const cases[] = {
        {11000, 9000, 0, 2000, 10000},     {11000, 9000, 500, 3000, 10000},  {11000, 9000, -500, 1000, 10000},
        {11000, 8999, 0, 2001, 10000},     {11000, 8997, 0, 2003, 9998},     {11000.4f, 9000, 0, 2000, 10000},
        {11000, 8999, 1000, 4001, 10000},  {11001, 9000, 0, 2001, 10001},
    };
    // The pen is outer minus inner plus twice the offset: the ring width grown on both sides. The
    // radius is the grown outer radius less half the pen, with a half rounding to the even
    // neighbour in these cases. Inner 8997 gives pen 2003, half 1001.5 taken as 1002, radius 9998.
    // Inner 8999 gives pen 2001, half 1000.5 taken as 1000, radius 10000. An outer radius of
    // 11000.4 counts as 11000.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outer << " / " << c.inner << " offset " << c.offset);
        TObjekt circle;
        circle.InitCircle({0, 0}, 0, 0, LayerS1);
        circle.Size = {c.outer, c.inner};
        TGerberFile f;
        f.BeginFile("X");
        f.WriteObject(circle, c.offset, false);
        const std::string r = std::to_string(c.radius);
        EXPECT_EQ(Written(f), (std::vector<std::string>{"G54D10*", "G75*", "G01X" + r + "Y0D02*",
                                                         "G03X" + r + "Y0I-" + r + "J0D01*", "G01*"}));
        ASSERT_EQ(f.Apertures().size(), 1u);
        EXPECT_EQ(f.Apertures()[0].Size, c.pen);
        // Writing with an offset does not store the grown size in the element.
        EXPECT_EQ(circle.Size, (TFloatPoint{c.outer, c.inner}));
    }
}

// EndFlags bit 0 makes the start flat and bit 1 the end. Each flat end is a square region laid
// over the round pen end. The 400-unit segment, shorter than the 1000 width, gets no cap even with
// both bits set.
TEST_F(GerberFileTest, TracksWithRoundAndFlatEnds)
{
    struct Case {
        const char* name;
        std::uint8_t flags;
        float lastX;
        int regions;
    } const cases[] = {
        {"round ends", 0, 10000, 0},
        {"flat start", 1, 10000, 1},
        {"flat both", 3, 10000, 2},
        {"segment too short for a flat end", 3, 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGerberFile f;
        f.BeginFile("X");
        TObjekt track;
        track.InitTrack(1000, LayerC1);
        track.Points = {{0, 0}, {c.lastX, 0}};
        track.EndFlags() = c.flags;
        f.WriteObject(track, 0, false);
        const auto lines = Written(f);
        EXPECT_EQ(CountLines(lines, "G36*"), c.regions);
        // The pen is selected before the move to the first point and the stroke follows as one
        // draw, so the caps start at index 3.
        EXPECT_EQ(lines[0], "G54D10*");
        EXPECT_EQ(lines[1], "X0Y0D02*");
        if (c.flags & 1 && c.regions > 0) {
            // The square start reaches half the width behind the first point.
            const std::vector<std::string> cap = {"G36*",          "X0Y500D02*",    "X0Y-500D01*", "X-500Y-500D01*",
                                                  "X-500Y500D01*", "X0Y500D01*",    "G37*"};
            EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 10), cap);
        }
    }
}

TEST_F(GerberFileTest, PadsOfEveryForm)
{
    // Pads of radius 0.8 mm at (10, 20) mm, unrotated and turned by 30 degrees,
    // at their own size and grown by 0.1 mm per side.
    struct Case {
        std::uint8_t form;
        int regionPoints;  // 0: not a region
    } const cases[] = {
        {FormRound, 0}, {FormOctagon, 8}, {FormSquare, 4},   {FormRoundedH, 0}, {FormOctagonH, 8},
        {FormRectH, 4}, {FormRoundedV, 0}, {FormOctagonV, 8}, {FormRectV, 4},
    };
    // Round pads are flashed with a RoundFlash aperture whose size grows by the offset while the
    // hole radius is kept. Rounded H and V pads are one stroke from Points[0] to Points[1] with a
    // pen of twice the grown radius. Octagons and rectangles are regions of 8 or 4 corners plus
    // the closing corner.
    for (const Case& c : cases) {
        for (double angle : {0.0, 30.0}) {
            for (std::int32_t offset : {0, 1000}) {
                SCOPED_TRACE(testing::Message() << "form " << int(c.form) << " angle " << angle << " offset " << offset);
                TObjekt pad;
                pad.InitPad({100000, 200000}, LayerC1, 8000, 4000, c.form);
                if (angle != 0) {
                    // The grown copy below calls Rotate again without setting RotationAngle, so
                    // both pads turn by the same angle.
                    RotationAngle = angle;
                    pad.Rotate(pad.Pos);
                }
                const std::vector<TFloatPoint> before = pad.Points;
                TGerberFile f;
                f.YOffset = 7;
                f.BeginFile("X");
                f.WriteObject(pad, offset, false);
                const auto lines = Written(f);
                // The writer grows the pad without changing the element's own points.
                EXPECT_EQ(pad.Points, before);

                if (c.form == FormRound) {
                    EXPECT_EQ(lines, (std::vector<std::string>{"X100000Y200007D02*", "G54D10*", "D03*"}));
                    EXPECT_EQ(f.Apertures()[0].Kind, TBlende::RoundFlash);
                    EXPECT_EQ(f.Apertures()[0].Size, 8000 + offset);
                    EXPECT_EQ(f.Apertures()[0].HoleRadius, 4000);
                    continue;
                }
                if (c.regionPoints == 0) {
                    // Rounded pads: a pen as wide as the pad along the stored centre line.
                    ASSERT_EQ(lines.size(), 3u);
                    EXPECT_EQ(f.Apertures()[0].Size, 2 * (8000 + offset));
                    const TPoint a = RoundPoint(pad.Points[0]), b = RoundPoint(pad.Points[1]);
                    EXPECT_EQ(lines[1], CoordLine(a.X, a.Y + 7, "D02*"));
                    EXPECT_EQ(lines[2], CoordLine(b.X, b.Y + 7, "D01*"));
                    continue;
                }
                // Regions: the key points of the pad grown by the offset, in the
                // pad's own rotation, closed.
                TObjekt grown;
                grown.InitPad({100000, 200000}, LayerC1, 8000, 4000, c.form);
                if (angle != 0)
                    grown.Rotate(grown.Pos);
                // RebuildPadPoints on a separate copy gives the expected corners. The writer's own
                // computation may round one unit differently, which the loop below tolerates.
                grown.RebuildPadPoints(-1, offset);
                // G36, the corners, the repeated first corner and G37 make regionPoints + 3 lines.
                ASSERT_EQ(static_cast<int>(lines.size()), c.regionPoints + 3);
                EXPECT_EQ(lines.front(), "G36*");
                EXPECT_EQ(lines.back(), "G37*");
                for (int i = 0; i <= c.regionPoints; ++i) {
                    const TPoint p = RoundPoint(grown.Points[static_cast<std::size_t>(i % c.regionPoints)]);
                    const char* code = i == 0 ? "D02*" : "D01*";
                    const std::string& got = lines[static_cast<std::size_t>(i + 1)];
                    const std::string want = CoordLine(p.X, p.Y + 7, code);
                    // One unit of rounding difference between the two paths is allowed.
                    if (got != want) {
                        int gx = 0, gy = 0;
                        ASSERT_EQ(std::sscanf(got.c_str(), "X%dY%d", &gx, &gy), 2) << got;
                        EXPECT_LE(std::abs(gx - p.X), 1) << got << " vs " << want;
                        EXPECT_LE(std::abs(gy - p.Y - 7), 1) << got << " vs " << want;
                    }
                }
            }
        }
    }
}

TEST_F(GerberFileTest, ThermalSpokesAreRegionsAfterTheirPen)
{
    // A pad of radius 0.8 mm and an SMD pad of 1.0 x 0.6 mm, both turned by
    // 30 degrees; the spokes of a pad come from the byte of the layer
    // written, those of an SMD pad always from the low byte.
    struct Case {
        const char* name;
        bool smd;
        std::uint32_t spokes;
        std::int32_t spokeWidth;  // percent
        std::uint8_t layer;
        const char* pen;
        std::vector<int> written;  // spoke numbers
    };
    // Each layer owns one byte of Spokes, and bit n of that byte selects spoke n + 1. C1 reads the
    // low byte, C2 the next (0x82 gives spokes 2 and 8), and I2 the top byte (0x10 gives spoke 5).
    // The pen follows SpokeWidth as a percentage: 50 turns 0.53 mm into 0.27 mm, and 150 turns
    // 0.20 mm into 0.30 mm.
    const Case cases[] = {
        {"pad, default spokes", false, DefaultPadSpokes, 100, LayerC1, "%ADD10C,0.53*%", {1, 3, 5, 7}},
        {"pad, all eight on C1", false, 0x000000FF, 100, LayerC1, "%ADD10C,0.53*%", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"pad, C1 byte when writing C2", false, 0x000000FF, 100, LayerC2, "%ADD10C,0.53*%", {}},
        {"pad, C2 byte", false, 0x00008200, 50, LayerC2, "%ADD10C,0.27*%", {2, 8}},
        {"pad, I2 byte", false, 0x10000000, 100, LayerI2, "%ADD10C,0.53*%", {5}},
        {"SMD pad, default spokes", true, DefaultSmdSpokes, 100, LayerC1, "%ADD10C,0.20*%", {1, 3, 5, 7}},
        {"SMD pad, only the low byte counts", true, 0x0000FF05, 150, LayerC2, "%ADD10C,0.30*%", {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RotationAngle = 30;
        TObjekt e;
        if (c.smd) {
            MakeSmd(e, {100000, -200000}, 10000, 6000, 30, c.layer);
        } else {
            e.InitPad({100000, -200000}, LayerC1, 8000, 4000, FormRectH);
            e.Rotate(e.Pos);
        }
        e.Clearance = 4000;
        e.Thermal = 1;
        e.Spokes = static_cast<std::int32_t>(c.spokes);
        e.SpokeWidth = c.spokeWidth;

        TGerberFile f;
        f.YOffset = 300000;
        f.BeginFile("X");
        if (c.smd)
            f.WriteSmdPadSpokes(e);
        else
            f.WritePadSpokes(e, c.layer);

        // The pen is selected, and so defined, even when no spoke follows.
        std::vector<std::string> expected = {"G54D10*"};
        for (int i : c.written) {
            // The expected corners come from the spoke polygon functions at the element's own
            // angle. Each contour is closed on its first corner and shifted by YOffset.
            const TSpokeCorners corners =
                c.smd ? SmdThermalSpokePolygon(e, i, e.SmdAngle()) : PadThermalSpokePolygon(e, i, e.PadAngle());
            expected.push_back("G36*");
            for (std::size_t k = 0; k <= corners.size(); ++k) {
                const TPoint p = RoundPoint(corners[k % corners.size()]);
                expected.push_back(CoordLine(p.X, p.Y + 300000, k == 0 ? "D02*" : "D01*"));
            }
            expected.push_back("G37*");
        }
        EXPECT_EQ(Written(f), expected);
        ASSERT_EQ(f.Apertures().size(), 1u);
        EXPECT_EQ(TGerberFile::ApertureDefinition(f.Apertures()[0]), c.pen);
    }
}

// A copper radius equal to the hole radius leaves no ring. The normal pass then writes nothing,
// while the clearance pass with an offset of 3000 writes output.
TEST_F(GerberFileTest, BareHoleOnlyInClearancePass)
{
    TObjekt hole;
    hole.InitPad({0, 0}, LayerC1, 4000, 4000, FormRound);
    for (bool clearance : {false, true}) {
        TGerberFile f;
        f.BeginFile("X");
        f.WriteObject(hole, clearance ? 3000 : 0, clearance);
        EXPECT_EQ(Written(f).empty(), !clearance);
    }
}

// A solid zone is a region of its outline followed by the outline drawn with the zone's width as
// pen. A hatched zone draws hatch lines with a pen of half the pitch instead of a region, but it
// is filled solid in the clearance pass and when it is a cut-out.
TEST_F(GerberFileTest, ZonesSolidHatchedAndCutOut)
{
    struct Case {
        const char* name;
        std::uint8_t hatch, cutout;
        bool clearance;
        bool region;
    } const cases[] = {
        {"solid", 0, 0, false, true},
        {"hatched", 1, 0, false, false},
        {"hatched, clearance pass", 1, 0, true, true},
        {"hatched cut-out", 1, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TObjekt zone;
        zone.InitZone(1000, LayerC1);
        zone.Points = {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}};
        zone.Hatch() = c.hatch;
        zone.HatchAuto = 0;
        zone.HatchWidth() = 3000;
        zone.Cutout = c.cutout;
        TGerberFile f;
        f.BeginFile("X");
        f.WriteObject(zone, 0, c.clearance);
        const auto lines = Written(f);
        const std::vector<std::string> outline = {"X0Y0D02*", "X20000Y0D01*", "X20000Y20000D01*", "X0Y20000D01*",
                                                  "X0Y0D01*"};
        // The outline with the zone's width always ends the zone.
        ASSERT_GE(lines.size(), outline.size() + 1);
        // The last five lines are the outline, closed by a draw back to (0, 0).
        EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), outline);
        if (c.region) {
            std::vector<std::string> region = {"G36*"};
            region.insert(region.end(), outline.begin(), outline.end());
            region.push_back("G37*");
            EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), region);
            ASSERT_EQ(f.Apertures().size(), 1u);
            EXPECT_EQ(f.Apertures()[0].Size, 1000);
        } else {
            EXPECT_EQ(CountLines(lines, "G36*"), 0);
            ASSERT_EQ(f.Apertures().size(), 2u);
            EXPECT_EQ(f.Apertures()[0].Size, 1500);  // half the hatch pitch
            EXPECT_GT(lines.size(), 20u);            // hatch lines
        }
    }
}

TEST_F(GerberFileTest, ZoneHatchPitchAndClosingOfTheOutline)
{
    // The hatch lines are those of the zone's hatch for the pitch, drawn with
    // a pen of half the pitch; an outline already closed is not closed twice.
    struct Case {
        const char* name;
        std::uint8_t hatchAuto;
        std::int32_t width, hatchWidth;
        bool closed;
        std::int32_t pitch;  // 0: a solid zone
    } const cases[] = {
        {"pitch as set", 0, 1000, 3000, false, 3000},
        {"automatic pitch: twice the width", 1, 1300, 3000, false, 2600},
        {"automatic pitch of a thin zone", 1, 700, 9000, true, 1400},
        {"odd pitch: the pen is rounded down", 0, 1000, 2501, true, 2501},
        {"pitch no finer than 10 units", 0, 1000, 3, false, 10},
        {"solid, closed", 0, 1000, 0, true, 0},
    };
    // The pitch is HatchWidth, or twice the zone width when HatchAuto is set (1300 gives 2600),
    // and never finer than 10 units (3 becomes 10). The hatch pen is pitch/2 rounded down, so 2501
    // gives 1250. A closed outline, whose last point equals its first, gives the same five outline
    // lines as an open one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TObjekt zone;
        zone.InitZone(c.width, LayerC1);
        zone.Points = {{0, 0}, {20000, 0}, {20000, 15000}, {0, 15000}};
        if (c.closed)
            zone.Points.push_back({0, 0});
        zone.Hatch() = c.pitch != 0;
        zone.HatchAuto = c.hatchAuto;
        zone.HatchWidth() = c.hatchWidth;
        TGerberFile f;
        // Mirroring maps x to MirrorAxis - x, so corners at x 0 and 20000 are written at 30000 and
        // 10000. YOffset adds 50000 to every y.
        f.Mirror = 1;
        f.MirrorAxis = 30000;
        f.YOffset = 50000;
        f.BeginFile("X");
        f.WriteObject(zone, 0, false);

        std::vector<std::string> expected;
        const std::vector<std::string> corners = {
            CoordLine(30000, 50000, "D01*"), CoordLine(10000, 50000, "D01*"), CoordLine(10000, 65000, "D01*"),
            CoordLine(30000, 65000, "D01*"), CoordLine(30000, 50000, "D01*")};
        auto outline = [&] {
            expected.push_back(CoordLine(30000, 50000, "D02*"));
            expected.insert(expected.end(), corners.begin() + 1, corners.end());
        };
        if (c.pitch == 0) {
            expected.push_back("G36*");
            outline();
            expected.push_back("G37*");
        } else {
            expected.push_back("G54D10*");
            // BuildZoneHatch returns segments as pairs of points, and each pair is written as a
            // move then a draw with x mirrored.
            const std::vector<TPoint> hatch = BuildZoneHatch(zone, c.pitch);
            ASSERT_GE(hatch.size(), 2u);
            for (std::size_t i = 0; i + 1 < hatch.size(); i += 2) {
                expected.push_back(CoordLine(30000 - hatch[i].X, hatch[i].Y + 50000, "D02*"));
                expected.push_back(CoordLine(30000 - hatch[i + 1].X, hatch[i + 1].Y + 50000, "D01*"));
            }
        }
        // An automatic pitch draws the hatch with the outline's own pen.
        const bool ownPen = c.pitch != 0 && c.pitch / 2 != c.width;
        expected.push_back(ownPen ? "G54D11*" : "G54D10*");
        outline();
        EXPECT_EQ(Written(f), expected);
        ASSERT_EQ(f.Apertures().size(), ownPen ? 2u : 1u);
        if (c.pitch != 0) {
            EXPECT_EQ(f.Apertures()[0].Size, c.pitch / 2);
        }
        // The outline's pen is always the last aperture defined, whether or not a hatch pen came
        // first.
        EXPECT_EQ(f.Apertures().back().Size, c.width);
    }
}

// A text with LabelBits set is left out when LabelVisible is 0. Plain text is written whatever its
// visibility.
TEST_F(GerberFileTest, TextsWriteTheirStrokesUnlessHiddenLabels)
{
    struct Case {
        const char* name;
        std::uint8_t labelBits, visible;
        bool written;
    } const cases[] = {
        {"plain text", 0, 1, true},      {"hidden plain text", 0, 0, true},
        {"visible value label", 2, 1, true}, {"hidden value label", 2, 0, false},
        {"hidden name label", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TObjekt text;
        text.InitText({0, 0}, "R1", 0, 20000, 1, 1, LayerS1, 0, 0);
        BuildTextStrokes(text, false);
        ASSERT_GT(text.Strokes.Count(), 0);
        text.LabelBits() = c.labelBits;
        text.LabelVisible() = c.visible;
        text.Cutout = 1;
        TGerberFile f;
        f.BeginFile("X");
        f.WriteObject(text, 0, false);
        const auto lines = Written(f);
        if (!c.written) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        // A stroke polyline of n points gives n - 1 draws, so the D01 count must equal the sum
        // over all strokes. After writing, every stroke also carries the text's Cutout.
        int draws = 0;
        for (const TObjekt* s : text.Strokes) {
            EXPECT_EQ(s->Cutout, 1);
            draws += static_cast<int>(s->Points.size()) - 1;
        }
        int d01 = 0;
        for (const std::string& l : lines)
            d01 += l.ends_with("D01*");
        EXPECT_EQ(d01, draws);
    }
}

// Writing every element at offsets 0, 777 and -1500 must leave all points, widths and sizes, and
// the widths of the text's strokes, exactly as they were. The fractional coordinates make any
// rounded write-back show up.
TEST_F(GerberFileTest, GrowingLeavesEveryElementAsItWas)
{
    TObjectList list;
    TObjekt* track = list.Add();
    track->InitTrack(2540, LayerC1);
    track->Points = {{1.25f, 3.5f}, {10000.75f, -333.3f}, {12345.6f, 7000.1f}};
    TObjekt* zone = list.Add();
    zone->InitZone(500, LayerC1);
    zone->Points = {{0, 0}, {9000.5f, 0}, {4000, 7000.25f}};
    TObjekt* circle = list.Add();
    circle->InitCircle({500.5f, 700.25f}, 12000, 10000, LayerC1);
    TObjekt* smd = list.Add();
    MakeSmd(*smd, {1234.5f, 6789.25f}, 15000, 8000, 33.3, LayerC1);
    TObjekt* text = list.Add();
    text->InitText({100, 200}, "Ab", 15, 20000, 1, 1, LayerC1, 0, 0);
    BuildTextStrokes(*text, false);

    auto snapshot = [&] {
        std::vector<std::vector<TFloatPoint>> points;
        std::vector<std::int32_t> widths;
        std::vector<TFloatPoint> sizes;
        for (const TObjekt* e : list) {
            points.push_back(e->Points);
            widths.push_back(e->Width);
            sizes.push_back(e->Size);
        }
        for (const TObjekt* s : text->Strokes)
            widths.push_back(s->Width);
        return std::make_tuple(points, widths, sizes);
    };
    const auto before = snapshot();
    TGerberFile f;
    f.BeginFile("X");
    for (TObjekt* e : list)
        for (std::int32_t offset : {0, 777, -1500})
            f.WriteObject(*e, offset, false);
    EXPECT_EQ(snapshot(), before);
}

// Element points get both changes, x' = 100000 - x and y' = y + 500. So (10000, -400) is written
// at (90000, 100) and (-5000, 100) at (105000, 600).
TEST_F(GerberFileTest, MirroringAndYOffsetApplyToEveryWrittenPoint)
{
    TGerberFile f;
    f.Mirror = 1;
    f.MirrorAxis = 100000;
    f.YOffset = 500;
    f.BeginFile("X");
    f.MoveTo(30000, -20);  // primitives mirror x but take y as given
    TObjekt track;
    track.InitTrack(1000, LayerC1);
    track.Points = {{10000, -400}, {-5000, 100}};
    f.WriteObject(track, 0, false);
    EXPECT_EQ(Written(f), (std::vector<std::string>{"X70000Y-20D02*", "G54D10*", "X90000Y100D02*",
                                                     "X105000Y600D01*"}));
}

// Finish raises StreamError when the target folder does not exist, and no file is left behind.
TEST_F(GerberFileTest, FinishReportsAFileThatCannotBeWritten)
{
    TempFolder dir;
    TGerberFile f;
    f.FileName = dir.File("missing/folder/x.gbr");
    f.BeginFile("X");
    EXPECT_THROW(f.Finish(), StreamError);
    EXPECT_FALSE(std::filesystem::exists(f.FileName));
}

}  // namespace
