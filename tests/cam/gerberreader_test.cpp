// The Gerber reader: format and unit, macro expressions, what each aperture
// and macro primitive becomes, regions and arcs, the clean-ups, and the
// malformed files it must survive with a note naming the line.

#include "cam/gerberreader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/document.h"
#include "model/geometry.h"
#include "tests/cam/gerber_fixture.h"

namespace {

class GerberReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        GerberFormat = TGerberFormat{};
        GerberLastOmission = false;
    }
    void TearDown() override { ResetCommonState(); }

    // Imports text on C1 into list; returns the result.
    bool Import(const std::string& text, std::uint8_t layer = LayerC1)
    {
        log.Clear();
        return ImportGerberText(text, layer, list, log);
    }
    // The notes of the log as "line:kind" pairs.
    bool HasNote(int line, CamNote note) const
    {
        for (const CamReadEntry& e : log.Entries())
            if (e.Line == line && e.Note == note)
                return true;
        return false;
    }

    TObjectList list;
    CamReadLog log;
};

constexpr const char* MmHeader = "%FSLAX34Y34*%\n%MOMM*%\n";

// ---------------------------------------------------------------------------
// Format and unit

struct FormatCase {
    const char* name;
    const char* text;
    float x, y;  // expected flash position, length units
};

class GerberFormatTest : public GerberReaderTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(GerberFormatTest, FlashLandsWhereTheFormatSays)
{
    const FormatCase& c = GetParam();
    ASSERT_TRUE(Import(c.text)) << CamEntryText(log.Error());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Kind, KindPad);
    EXPECT_NEAR(list[0]->Pos.X, c.x, 0.5);
    EXPECT_NEAR(list[0]->Pos.Y, c.y, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GerberFormatTest,
    ::testing::Values(
        // leading zeros omitted, inch: 1.2345 in and -0.0500 in
        FormatCase{"leading_inch", "%FSLAX24Y24*%\n%ADD10C,0.01*%\nD10*\nX12345Y-500D03*\n", 313563, -12700},
        // trailing zeros omitted: X12 is 12.0000, Y5 is 50.0000 (mm)
        FormatCase{"trailing_mm", "%FSTAX24Y24*%\n%MOMM*%\n%ADD10C,0.1*%\nD10*\nX12Y5D03*\n", 120000, 500000},
        // %MOMM*% wins over G70
        FormatCase{"mo_beats_g70", "%FSLAX24Y24*%\n%MOMM*%\nG70*\n%ADD10C,0.1*%\nD10*\nX10000Y20000D03*\n", 10000,
                   20000},
        // without %MO any G71 makes the file metric
        FormatCase{"g71_means_mm", "%FSLAX33Y33*%\nG71*\n%ADD10C,0.1*%\nD10*\nX1500Y-2500D03*\n", 15000, -25000},
        // modal coordinates: only X changes, Y stays; D3* is a flash
        FormatCase{"modal_and_d3", "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,0.1*%\nD10*\nX0Y50000D02*\nX70000D3*\n", 70000,
                   50000},
        // the whole file on one line without breaks
        FormatCase{"no_line_breaks", "%FSLAX34Y34*%%MOMM*%%ADD10C,0.1*%D10*X30000Y40000D03*M02*", 30000, 40000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GerberReaderTest, NumberConversionPadsByOmission)
{
    EXPECT_DOUBLE_EQ(ConvertGerberNumber("12345", 2, 4, true), 1.2345);
    EXPECT_DOUBLE_EQ(ConvertGerberNumber("-500", 2, 4, true), -0.05);
    EXPECT_DOUBLE_EQ(ConvertGerberNumber("12", 2, 4, false), 12.0);
    EXPECT_TRUE(std::isnan(ConvertGerberNumber("", 2, 4, true)));
    EXPECT_TRUE(std::isnan(ConvertGerberNumber("1a", 2, 4, true)));
    EXPECT_TRUE(std::isnan(ConvertGerberNumber(std::string(40, '9'), 2, 4, true)));
}

TEST_F(GerberReaderTest, OmissionLetterCarriesOverToTheNextFile)
{
    ASSERT_TRUE(Import("%FSTAX24Y24*%\n%MOMM*%\n"));
    EXPECT_FALSE(GerberFormat.LeadingOmission);
    ASSERT_TRUE(Import("%FSDAX24Y24*%\n%MOMM*%\n%ADD10C,0.1*%\nD10*\nX12Y5D03*\n"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_NEAR(list[0]->Pos.X, 120000, 0.5);
}

// ---------------------------------------------------------------------------
// Expressions

TEST_F(GerberReaderTest, MacroExpressionsFollowPrecedence)
{
    const std::array<double, 10> p = {3, 0.5, 0, 0, 0, 0, 0, 0, 0, 10};
    const struct {
        const char* expr;
        float value;
    } cases[] = {
        // precedence, parentheses and signs
        {"2+3x4", 14}, {"2+3X4", 14}, {"(2+3)x4", 20}, {"-2x3", -6}, {"$1/2+$2", 2}, {"$1X2+1", 7},
        {"1+$1x$2", 2.5}, {"10-2-3", 5}, {"12/2/3", 2}, {"2x-3", -6}, {"--2", 2}, {"-(1+2)x2", -6},
        {"((1+2))x(3)", 9}, {"$1+$1", 6},
        // single operators as layout programs write them
        {"-$1", -3}, {"$10-$1", 7}, {"1.5x2", 3}, {"$1/$2", 6},
        // what cannot be read
        {"$2/0", 0}, {"$11+1", 1}, {"", 0}, {"7", 7}, {"2x(3", 6}, {"1+2)x9", 3}, {"2?3", 2},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(EvalMacroExpression(c.expr, p), c.value) << c.expr;
    // Deep nesting neither overflows the stack nor gives a value.
    EXPECT_FLOAT_EQ(EvalMacroExpression(std::string(200000, '(') + "1", p), 0);
    EXPECT_FLOAT_EQ(EvalMacroExpression(std::string(200000, '-') + "1", p), 0);
    EXPECT_FLOAT_EQ(EvalMacroExpression("1" + std::string(100, '0') + "x1" + std::string(300, '0'), p), 0);
}

// ---------------------------------------------------------------------------
// Apertures and primitives to elements

struct ElementCase {
    const char* name;
    const char* definitions;  // aperture (and macro) lines, all in mm; D10 is flashed at (10 mm, 20 mm)
    std::uint8_t kind;
    int count;            // elements made
    std::uint8_t form;    // pads: form
    double size1, size2;  // pad: outer and drill radius; SMD: sizes; track: width and length; zone: points, 0
};

class GerberApertureTest : public GerberReaderTest, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(GerberApertureTest, FlashBecomesTheRightElement)
{
    const ElementCase& c = GetParam();
    const std::string text = std::string(MmHeader) + c.definitions + "\nD10*\nX100000Y200000D03*\nM02*\n";
    ASSERT_TRUE(Import(text)) << CamEntryText(log.Error());
    ASSERT_EQ(list.Count(), c.count);
    if (c.count == 0)
        return;
    const TObjekt* e = list[0];
    EXPECT_EQ(e->Kind, c.kind);
    EXPECT_EQ(e->Layer, LayerC1);
    EXPECT_EQ(e->Clearance, DefaultClearance);
    switch (c.kind) {
    case KindPad:
        EXPECT_EQ(e->Form, c.form);
        EXPECT_NEAR(e->Size.X, c.size1, 0.5);
        EXPECT_NEAR(e->Size.Y, c.size2, 0.5);
        break;
    case KindSmdPad:
        EXPECT_NEAR(e->Size.X, c.size1, 0.5);
        EXPECT_NEAR(e->Size.Y, c.size2, 0.5);
        break;
    case KindTrack:
        ASSERT_EQ(e->Points.size(), 2u);
        EXPECT_EQ(e->Width, c.size1);
        EXPECT_NEAR(PointDistance(e->Points[0], e->Points[1]), c.size2, 0.5);
        break;
    case KindZone:
        EXPECT_EQ(static_cast<double>(e->Points.size()), c.size1);
        break;
    case KindCircle:
        EXPECT_NEAR(e->Size.X, c.size1, 0.5);
        EXPECT_NEAR(e->Size.Y, c.size2, 0.5);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GerberApertureTest,
    ::testing::Values(
        ElementCase{"circle", "%ADD10C,1.6*%", KindPad, 1, FormRound, 8000, 0},
        ElementCase{"circle_with_hole", "%ADD10C, 1.6X0.8*%", KindPad, 1, FormRound, 8000, 4000},
        ElementCase{"square", "%ADD10R,1.2X1.2X0.6*%", KindPad, 1, FormSquare, 6000, 3000},
        ElementCase{"rectangle", "%ADD10R,1.5X0.8*%", KindSmdPad, 1, 0, 15000, 8000},
        ElementCase{"oblong_twice_as_wide", "%ADD10O,1.524X0.762*%", KindPad, 1, FormRoundedH, 3810, 0},
        ElementCase{"oblong_twice_as_high", "%ADD10O,0.8X1.6X0.4*%", KindPad, 1, FormRoundedV, 4000, 2000},
        ElementCase{"oblong_other", "%ADD10O,1.524X1.016*%", KindTrack, 1, 0, 10160, 5080},
        ElementCase{"polygon", "%ADD10P,2.0X6X0*%", KindZone, 1, 0, 6, 0},
        ElementCase{"polygon_too_many", "%ADD10P,2.0X200*%", KindZone, 0, 0, 0, 0},
        ElementCase{"other_letter", "%ADD10T,1.0*%", KindZone, 0, 0, 0, 0},
        ElementCase{"macro_circle", "%AMCIRC*1,1,$1,0,0*%\n%ADD10CIRC,2.0*%", KindCircle, 1, 0, 10000, 0},
        ElementCase{"macro_small_circle", "%AMCIRC*1,1,0.02,0,0*%\n%ADD10CIRC*%", KindCircle, 0, 0, 0, 0},
        // a vector line is a rectangle with square ends (see MacroPadsKeepTheirTrueOutline)
        ElementCase{"macro_vector_line", "%AMLINE*20,1,0.5,-1,0,1,0,0*%\n%ADD10LINE*%", KindZone, 1, 0, 4, 0},
        ElementCase{"macro_outline", "%AMOUT*4,1,3,0,0,1,0,1,1,0,0,0*%\n%ADD10OUT*%", KindZone, 1, 0, 3, 0},
        ElementCase{"macro_polygon", "%AMPOLY*5,1,6,0,0,$1,0*%\n%ADD10POLY,2.0*%", KindZone, 1, 0, 6, 0},
        ElementCase{"macro_centre_line", "%AMRECT*21,1,$1,$2,0,0,0*%\n%ADD10RECT,2X1*%", KindZone, 1, 0, 4, 0},
        ElementCase{"macro_lower_left", "%AMRECT*22,1,2,1,0,0,0*%\n%ADD10RECT*%", KindZone, 1, 0, 4, 0},
        // 2 rings and the cross hair
        ElementCase{"macro_moire", "%AMMOIRE*6,0,0,2.0,0.2,0.2,2,0.1,2.4,0*%\n%ADD10MOIRE*%", KindCircle, 4, 0, 10000,
                    8000},
        // a variable definition and a comment statement
        ElementCase{"macro_variable", "%AMVAR*0 half of the diameter*$2=$1/2*1,1,$2,0,0*%\n%ADD10VAR,4.0*%", KindCircle,
                    1, 0, 10000, 0},
        // a regular octagon becomes an octagon pad (flats 2 mm apart)
        ElementCase{"macro_octagon", "%AMOC8*5,1,8,0,0,2.1648,22.5*%\n%ADD10OC8*%", KindPad, 1, FormOctagon, 10000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GerberReaderTest, MacroElementsSitAtTheFlashPoint)
{
    ASSERT_TRUE(Import(std::string(MmHeader) + "%AMRECT*22,1,2,1,0.5,0.5,0*%\n%ADD10RECT*%\nD10*\nX100000Y200000D03*\n"));
    ASSERT_EQ(list.Count(), 1);
    const std::vector<TFloatPoint> expected = {{105000, 205000}, {105000, 215000}, {125000, 215000}, {125000, 205000}};
    EXPECT_EQ(list[0]->Points, expected);
}

// ---------------------------------------------------------------------------
// Macro pads against their true outline

// Whether the union of the elements covers p: filled circles and zones.
bool Covered(const TObjectList& list, double x, double y)
{
    for (const TObjekt* e : list) {
        if (e->Kind == KindCircle && e->Filled()) {
            if (std::hypot(x - e->Pos.X, y - e->Pos.Y) <= e->Size.X)
                return true;
        } else if (e->Kind == KindZone) {
            bool in = false;
            const auto& q = e->Points;
            for (std::size_t i = 0, j = q.size() - 1; i < q.size(); j = i++)
                if ((q[i].Y > y) != (q[j].Y > y) &&
                    x < (q[j].X - q[i].X) * (y - q[i].Y) / (static_cast<double>(q[j].Y) - q[i].Y) + q[i].X)
                    in = !in;
            if (in)
                return true;
        }
    }
    return false;
}

// Signed distance (mm) of p to a rectangle of half sizes hx, hy whose
// corners are rounded by r, centred at the origin.
double RoundedBox(double x, double y, double hx, double hy, double r)
{
    const double qx = std::fabs(x) - (hx - r), qy = std::fabs(y) - (hy - r);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

struct OutlineCase {
    const char* name;
    std::string definitions;  // mm; D10 is flashed at (10 mm, 20 mm)
    int elements;
    // Signed distance (mm, negative inside) to the true outline, in
    // coordinates relative to the flash point.
    double (*distance)(double x, double y);
};

// (x, y) turned by -deg, to measure in the frame of a shape turned by deg.
std::pair<double, double> Unturned(double x, double y, double deg)
{
    const double t = -deg * std::acos(-1.0) / 180;
    return {x * std::cos(t) - y * std::sin(t), x * std::sin(t) + y * std::cos(t)};
}

class GerberOutlineTest : public GerberReaderTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(GerberOutlineTest, MacroPadsKeepTheirTrueOutline)
{
    const OutlineCase& c = GetParam();
    ASSERT_TRUE(Import(std::string(MmHeader) + c.definitions + "\nD10*\nX100000Y200000D03*\nM02*\n"))
        << CamEntryText(log.Error());
    EXPECT_EQ(list.Count(), c.elements);
    EXPECT_TRUE(log.Skips().empty());
    // Every point more than 0.01 mm inside the outline is copper, every
    // point more than 0.01 mm outside is not (sampled every 0.005 mm).
    int wrong = 0;
    for (double y = -2.0; y <= 2.0; y += 0.005)
        for (double x = -2.0; x <= 2.0; x += 0.005) {
            const double d = c.distance(x, y);
            if (std::fabs(d) <= 0.01)
                continue;
            if (Covered(list, 100000 + x * 10000, 200000 + y * 10000) != (d < 0) && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << ", " << y << " mm, " << d << " mm from the outline";
        }
    EXPECT_EQ(wrong, 0);
}

// KiCad's rounded rectangle: an outline through the four corner centres,
// circles on them and vector lines of twice the radius between them.
constexpr const char* KiCadRoundRect =
    "%AMRoundRect*0 Rectangle with rounded corners*0 $1 Rounding radius*\n"
    "0 $2 $3 $4 $5 $6 $7 $8 $9 X,Y pos of 4 corners*\n4,1,4,$2,$3,$4,$5,$6,$7,$8,$9,$2,$3,0*\n"
    "1,1,$1+$1,$2,$3*1,1,$1+$1,$4,$5*1,1,$1+$1,$6,$7*1,1,$1+$1,$8,$9*\n"
    "20,1,$1+$1,$2,$3,$4,$5,0*20,1,$1+$1,$4,$5,$6,$7,0*20,1,$1+$1,$6,$7,$8,$9,0*20,1,$1+$1,$8,$9,$2,$3,0*%\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, GerberOutlineTest,
    ::testing::Values(
        // 2.0 x 1.5 mm, corners rounded by 0.25 mm
        OutlineCase{"kicad_round_rect",
                    std::string(KiCadRoundRect) + "%ADD10RoundRect,0.25X-0.75X-0.5X0.75X-0.5X0.75X0.5X-0.75X0.5*%",
                    9, [](double x, double y) { return RoundedBox(x, y, 1.0, 0.75, 0.25); }},
        // the same pad turned by 30 degrees: KiCad turns the corners itself
        OutlineCase{"kicad_round_rect_turned",
                    std::string(KiCadRoundRect) +
                        "%ADD10RoundRect,0.25X-0.399519X-0.808013X0.899519X-0.058013X0.399519X0.808013X-0.899519X"
                        "0.058013*%",
                    9,
                    [](double x, double y) {
                        const auto [u, v] = Unturned(x, y, 30);
                        return RoundedBox(u, v, 1.0, 0.75, 0.25);
                    }},
        // an outline of a 2 x 1 mm rectangle turned by 30 degrees about the macro origin
        OutlineCase{"outline_turned", "%AMROT*4,1,4,-1,-0.5,1,-0.5,1,0.5,-1,0.5,-1,-0.5,30*%\n%ADD10ROT*%", 1,
                    [](double x, double y) {
                        const auto [u, v] = Unturned(x, y, 30);
                        return RoundedBox(u, v, 1.0, 0.5, 0);
                    }},
        // an outline whose last point does not close it: that point is a corner too
        OutlineCase{"outline_not_closed", "%AMQ*4,1,3,0,0,0,0.5,0.5,0.5,0.5,0,-25*%\n%ADD10Q*%", 1,
                    [](double x, double y) {
                        const auto [u, v] = Unturned(x, y, -25);
                        return RoundedBox(u - 0.25, v - 0.25, 0.25, 0.25, 0);
                    }},
        // a rectangle off the origin turned about the origin, not about its centre
        OutlineCase{"centre_line_turned", "%AMR*21,1,1.0,0.4,1.0,0,90*%\n%ADD10R*%", 1,
                    [](double x, double y) { return RoundedBox(x, y - 1.0, 0.2, 0.5, 0); }},
        OutlineCase{"lower_left_line_turned", "%AMR*22,1,1.0,0.4,0.5,0,90*%\n%ADD10R*%", 1,
                    [](double x, double y) { return RoundedBox(x + 0.2, y - 1.0, 0.2, 0.5, 0); }},
        // a vector line ends flush with its end points, and turns about the origin
        OutlineCase{"vector_line_turned", "%AMV*20,1,0.4,0.5,0,1.5,0,90*%\n%ADD10V*%", 1,
                    [](double x, double y) { return RoundedBox(x, y - 1.0, 0.2, 0.5, 0); }},
        OutlineCase{"vector_line_slanted", "%AMV*2,1,0.3,-1,-1,1,1,0*%\n%ADD10V*%", 1,
                    [](double x, double y) {
                        const auto [u, v] = Unturned(x, y, 45);
                        return RoundedBox(u, v, std::sqrt(2.0), 0.15, 0);
                    }},
        // a circle off the origin with the optional rotation
        OutlineCase{"circle_turned", "%AMC*1,1,0.8,1.0,0,90*%\n%ADD10C*%", 1,
                    [](double x, double y) { return std::hypot(x, y - 1.0) - 0.4; }},
        // a polygon off the origin, turned about the origin
        OutlineCase{"polygon_turned", "%AMP*5,1,4,1.0,0,1.0,90*%\n%ADD10P*%", 1,
                    [](double x, double y) {
                        const auto [u, v] = Unturned(x, y - 1.0, 45);
                        return RoundedBox(u, v, std::sqrt(0.125), std::sqrt(0.125), 0);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// What the reader leaves out is counted once per file

struct SkipCase {
    const char* name;
    std::string text;
    CamNote note;
    std::size_t times;
    const char* named;  // what the English note names
    int elements;
};

class GerberSkipTest : public GerberReaderTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(GerberSkipTest, SkippedConstructIsNotedOnceWithItsCount)
{
    const SkipCase& c = GetParam();
    LanguageState = 1;
    ASSERT_TRUE(Import(c.text)) << CamEntryText(log.Error());
    EXPECT_EQ(list.Count(), c.elements);
    ASSERT_EQ(log.Skips().size(), 1u);
    EXPECT_EQ(log.Skips()[0].Note, c.note);
    EXPECT_EQ(log.Skips()[0].Times, c.times);
    const std::string text = CamEntryText(log.Skips()[0]);
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
    EXPECT_NE(text.find(c.times == 1 ? "(once)" : "(" + std::to_string(c.times) + " times)"), std::string::npos)
        << text;
}

const std::string Pad = std::string(MmHeader) + "%ADD10C,1*%\nD10*\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, GerberSkipTest,
    ::testing::Values(
        SkipCase{"step_and_repeat",
                 Pad + "%SRX3Y2I5.0J4.0*%\nX0Y0D03*\n%SR*%\n%SRX2Y1I1J0*%\nX0Y0D03*\n%SRX1Y1I0J0*%\nM02*\n",
                 CamNote::StepRepeat, 2, "Step and repeat (%SR)", 2},
        SkipCase{"negative_image", "%FSLAX34Y34*%\n%MOMM*%\n%IPNEG*%\n%ADD10C,1*%\nD10*\nX0Y0D03*\nM02*\n",
                 CamNote::ImagePolarity, 1, "%IPNEG", 1},
        SkipCase{"clear_polarity",
                 Pad + "X0Y0D03*\n%LPC*%\nX0Y0D03*\nX10000Y0D01*\nG75*\nG03X0Y0I-5000J0D01*\nG01*\n"
                       "G36*\nX0Y0D02*\nX1000Y0D01*\nG03X1000Y1000I0J500D01*\nG01*\nX0Y1000D01*\nG37*\n%LPD*%\n"
                       "X0Y0D03*\nM02*\n",
                 CamNote::ClearPolarity, 4, "%LPC", 2},
        SkipCase{"thermal", std::string(MmHeader) + "%AMT*7,0,0,1.0,0.6,0.2,45*%\n%ADD10T*%\nD10*\nX0Y0D03*\nX10000Y0D03*\n",
                 CamNote::ThermalPrimitive, 2, "Thermal", 0},
        SkipCase{"exposure_off",
                 std::string(MmHeader) + "%AMH*1,1,1.0,0,0*1,0,0.4,0,0*%\n%ADD10H*%\nD10*\nX0Y0D03*\n",
                 CamNote::ExposureOff, 1, "exposure off", 1},
        SkipCase{"unknown_primitive", std::string(MmHeader) + "%AMU*9,1,2,3*%\n%ADD10U*%\nD10*\nX0Y0D03*\n",
                 CamNote::UnknownPrimitive, 1, "Unknown macro primitive", 0},
        SkipCase{"arc_in_region",
                 Pad + "G75*\nG36*\nX0Y0D02*\nX10000Y0D01*\nG03X10000Y10000I0J5000D01*\nG01*\nX0Y10000D01*\n"
                       "G37*\nM02*\n",
                 CamNote::ArcInRegion, 1, "Arc in a region outline", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GerberReaderTest, SkipNotesSpeakEveryLanguage)
{
    for (const CamNote note : {CamNote::StepRepeat, CamNote::ImagePolarity, CamNote::ClearPolarity,
                               CamNote::ThermalPrimitive, CamNote::ExposureOff, CamNote::UnknownPrimitive,
                               CamNote::ArcInRegion}) {
        std::set<std::string> texts;
        for (int language = 0; language < 3; ++language) {
            LanguageState = language;
            texts.insert(CamEntryText({0, note, 3}));
        }
        EXPECT_EQ(texts.size(), 3u);
        for (const std::string& t : texts)
            EXPECT_TRUE(t.find("3") != std::string::npos && t.back() == '.') << t;
    }
}

// ---------------------------------------------------------------------------
// Draws, arcs, regions, polarity

TEST_F(GerberReaderTest, DrawsArcsAndRegions)
{
    const std::string text = std::string(MmHeader) +
                             "%ADD10C,0.25*%\nD10*\n"
                             "X0Y0D02*\nX100000Y0D01*\n"              // a track
                             "G75*\nX200000Y0D02*\nG03X300000Y100000I0J100000D01*\nG01*\n"  // a quarter arc
                             "G02X300000Y100000I0J-100000D01*\n"     // clockwise full circle
                             "G36*\nX0Y200000D02*\nX100000Y200000D01*\nX100000Y300000D01*\nX0Y300000D01*\n"
                             "X0Y400000D02*\nX50000Y400000D01*\nX50000Y450000D01*\n"  // a second contour
                             "G37*\n%LPC*%\nX0Y0D02*\nX100000Y100000D01*\nG03X0Y0I1000J0D01*\nD03*\n%LPD*%\nM02*\n";
    ASSERT_TRUE(Import(text)) << CamEntryText(log.Error());
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list[0]->Kind, KindTrack);
    EXPECT_EQ(list[0]->Width, 2500);

    const TObjekt* arc = list[1];
    ASSERT_EQ(arc->Kind, KindCircle);
    EXPECT_EQ(arc->Pos, (TFloatPoint{200000, 100000}));
    EXPECT_EQ(arc->Size.X, 101250);
    EXPECT_EQ(arc->Size.Y, 98750);
    EXPECT_EQ(arc->StartAngle(), 270000);
    EXPECT_EQ(arc->StopAngle(), 0);

    const TObjekt* full = list[2];
    ASSERT_EQ(full->Kind, KindCircle);
    EXPECT_EQ(full->StartAngle(), full->StopAngle());

    // each contour a zone of its own
    const TObjekt* zone = list[3];
    ASSERT_EQ(zone->Kind, KindZone);
    EXPECT_EQ(zone->Width, 0);
    EXPECT_EQ(zone->Points.size(), 4u);
    ASSERT_EQ(list[4]->Kind, KindZone);
    EXPECT_EQ(list[4]->Points,
              (std::vector<TFloatPoint>{{0, 400000}, {50000, 400000}, {50000, 450000}}));
}

// A region of several contours, each begun by a move: every contour is a
// zone of its own, and nothing joins one to the next. A move right after
// another only shifts the start; a contour of fewer than three points gives
// nothing; a clear region is skipped once, however many contours it has.
TEST_F(GerberReaderTest, EachContourOfARegionIsAZoneOfItsOwn)
{
    // Two 2.5 mm squares 127 mm apart, then a stray move and a two-point
    // contour, then a square whose move comes twice.
    const std::string text = std::string(MmHeader) +
                             "%ADD10C,0.1*%\nD10*\nG36*\n"
                             "X0Y0D02*\nX25000D01*\nY25000D01*\nX0D01*\nY0D01*\n"
                             "X1270000Y0D02*\nX1295000D01*\nY25000D01*\nX1270000D01*\nY0D01*\n"
                             "X0Y100000D02*\nX10000Y100000D01*\n"
                             "X500000Y500000D02*\nX600000Y600000D02*\nX625000D01*\nY625000D01*\nX600000D01*\n"
                             "G37*\n%LPC*%\nG36*\nX0Y0D02*\nX1000D01*\nY1000D01*\nX0Y10000D02*\nX1000D01*\n"
                             "Y11000D01*\nG37*\n%LPD*%\nM02*\n";
    ASSERT_TRUE(Import(text)) << CamEntryText(log.Error());
    ASSERT_EQ(list.Count(), 3);
    const std::vector<TFloatPoint> expected[] = {
        {{0, 0}, {25000, 0}, {25000, 25000}, {0, 25000}},
        {{1270000, 0}, {1295000, 0}, {1295000, 25000}, {1270000, 25000}},
        {{600000, 600000}, {625000, 600000}, {625000, 625000}, {600000, 625000}},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(list[i]->Kind, KindZone);
        EXPECT_EQ(list[i]->Points, expected[i]);  // the closing points dropped
    }
    // A few millimetres across each (with the margin of the extent), not
    // 130 mm: no copper between the squares.
    const TIntRect first = list[0]->GetExtent(), second = list[1]->GetExtent();
    EXPECT_LT(std::abs(first.Right - first.Left), 50000);
    EXPECT_LT(std::abs(second.Right - second.Left), 50000);
    // the clear region, once
    ASSERT_EQ(log.Skips().size(), 1u);
    EXPECT_EQ(log.Skips()[0].Note, CamNote::ClearPolarity);
    EXPECT_EQ(log.Skips()[0].Times, 1u);
}

TEST_F(GerberReaderTest, ArcInsideARegionIsACircleOfThePen)
{
    const std::string text = std::string(MmHeader) +
                             "%ADD10C,0.5*%\nD10*\nG75*\nX0Y0D02*\nG36*\nX100000Y0D01*\n"
                             "G03X0Y100000I-100000J0D01*\nG01*\nX0Y100000D01*\nG37*\nM02*\n";
    ASSERT_TRUE(Import(text));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->Kind, KindCircle);
    EXPECT_EQ(list[0]->Size.X - list[0]->Size.Y, 5000);
    EXPECT_EQ(list[1]->Kind, KindZone);
    EXPECT_EQ(list[1]->Points.size(), 3u);
}

TEST_F(GerberReaderTest, ArcModeAloneDrawsNoCircle)
{
    // "G02*" on a line of its own only switches the mode; the full circle needs I or J.
    const std::string text = std::string(MmHeader) +
                             "%ADD10C,0.5*%\nD10*\nX0Y0D02*\nX10000Y0D01*\nG75*\nG02*\nX20000Y10000I0J10000D01*\n"
                             "G01*\nM02*\n";
    ASSERT_TRUE(Import(text));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->Kind, KindTrack);
    EXPECT_EQ(list[1]->Kind, KindCircle);
    EXPECT_NE(list[1]->StartAngle(), list[1]->StopAngle());
}

TEST_F(GerberReaderTest, SingleQuadrantArcFindsItsCentre)
{
    // G74: I and J unsigned; from (10, 0) to (0, 10) counter-clockwise about the origin.
    const std::string text = std::string(MmHeader) +
                             "%ADD10C,0.2*%\nD10*\nG74*\nX100000Y0D02*\nG03X0Y100000I100000J0D01*\nM02*\n";
    ASSERT_TRUE(Import(text));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Pos, (TFloatPoint{0, 0}));
    EXPECT_EQ(list[0]->StartAngle(), 0);
    EXPECT_EQ(list[0]->StopAngle(), 90000);
}

// ---------------------------------------------------------------------------
// Clean-ups

TEST_F(GerberReaderTest, OctagonRegionBecomesPadRectangleStaysZone)
{
    std::string text = std::string(MmHeader) + "%ADD10C,0.1*%\nD10*\nG36*\n";
    // A regular octagon with flats 2 mm apart, its first point repeated at the end.
    const double r = 10000 / std::cos(std::acos(-1.0) / 8);
    for (int k = 0; k <= 8; ++k) {
        const double a = (22.5 + 45 * k) * std::acos(-1.0) / 180;
        text += "X" + std::to_string(std::lround(500000 + r * std::cos(a))) + "Y" +
                std::to_string(std::lround(500000 + r * std::sin(a))) + (k == 0 ? "D02*\n" : "D01*\n");
    }
    text += "G37*\nG36*\nX0Y0D02*\nX20000Y0D01*\nX20000Y10000D01*\nX0Y10000D01*\nX0Y0D01*\nG37*\nM02*\n";
    ASSERT_TRUE(Import(text));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->Kind, KindZone);
    EXPECT_EQ(list[0]->Points.size(), 4u);  // the closing point dropped
    const TObjekt* pad = list[1];
    ASSERT_EQ(pad->Kind, KindPad);
    EXPECT_EQ(pad->Form, FormOctagon);
    EXPECT_NEAR(pad->Size.X, 10000, 2);
    EXPECT_NEAR(pad->Pos.X, 500000, 2);
    EXPECT_NEAR(pad->Pos.Y, 500000, 2);
}

TEST_F(GerberReaderTest, CloseZonePointsAreDropped)
{
    TObjekt* z = list.Add();
    z->InitZone(0, LayerC1);
    z->Points = {{0, 0}, {30, 20}, {10000, 0}, {10040, 10}, {10000, 10000}, {20, 40}};
    DropCloseZonePoints(list);
    const std::vector<TFloatPoint> expected = {{0, 0}, {10000, 0}, {10000, 10000}};
    EXPECT_EQ(z->Points, expected);
}

// ---------------------------------------------------------------------------
// Malformed and hostile files

struct MalformedCase {
    const char* name;
    std::string text;
    bool fails;         // the whole file is refused
    int line;           // line named by the note / error
    CamNote note;
    int elements;       // elements left (not failed)
};

class GerberMalformedTest : public GerberReaderTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(GerberMalformedTest, IsRefusedOrSkippedWithANote)
{
    const MalformedCase& c = GetParam();
    TObjekt* earlier = list.Add();  // an element of a file read before into the same list
    earlier->InitTrack(100, LayerC2);
    earlier->Points = {{0, 0}, {1, 1}};
    const bool ok = Import(c.text);
    EXPECT_EQ(ok, !c.fails);
    if (c.fails) {
        EXPECT_TRUE(log.Failed());
        EXPECT_EQ(log.Error().Line, c.line);
        EXPECT_EQ(log.Error().Note, c.note);
        EXPECT_EQ(list.Count(), 0) << "a failed file empties the list";
    } else {
        EXPECT_TRUE(HasNote(c.line, c.note)) << CamEntryText({c.line, c.note}) << " missing";
        EXPECT_EQ(list.Count(), 1 + c.elements);
    }
    EXPECT_FALSE(CamEntryText(c.fails ? log.Error() : log.Entries().front()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GerberMalformedTest,
    ::testing::Values(
        MalformedCase{"no_format", "%MOMM*%\nX0Y0D03*\n", false, 0, CamNote::NoFormat, 0},
        MalformedCase{"bad_format", "G04 x*\n%FSLAXabYcd*%\n%ADD10C,1*%\nD10*\nX1Y1D03*\n", true, 2,
                      CamNote::BadFormat, 0},
        MalformedCase{"undefined_aperture", std::string(MmHeader) + "%ADD10C,1*%\nD15*\nX1Y1D03*\nD10*\nX2Y2D03*\n",
                      false, 5, CamNote::ApertureUndefined, 1},
        MalformedCase{"aperture_number_huge", std::string(MmHeader) + "%ADD10C,1*%\nD10*\nD99999*\nX1Y1D03*\n",
                      false, 5, CamNote::ApertureNumber, 0},
        MalformedCase{"aperture_definition_huge", std::string(MmHeader) + "%ADD99999C,1*%\n%ADD10C,1*%\nD10*\nX1Y1D03*\n",
                      false, 3, CamNote::ApertureNumber, 1},
        MalformedCase{"aperture_twice", std::string(MmHeader) + "%ADD10C,1*%\n%ADD10R,1X2*%\nD10*\nX1Y1D03*\n", false,
                      4, CamNote::ApertureDuplicate, 1},
        MalformedCase{"million_ring_moire",
                      std::string(MmHeader) + "%AMM*6,0,0,2,0.001,0,1000000,0.1,2,0*%\n%ADD10M*%\nD10*\nX1Y1D03*\n",
                      false, 6, CamNote::PrimitiveTooLarge, 0},
        MalformedCase{"million_vertex_polygon",
                      std::string(MmHeader) + "%AMP*5,1,1000000,0,0,2,0*%\n%ADD10P*%\nD10*\nX1Y1D03*\n", false, 6,
                      CamNote::PrimitiveTooLarge, 0},
        MalformedCase{"coordinate_far_away",
                      "%FSLAX66Y66*%\n%MOIN*%\n%ADD10C,0.01*%\nD10*\nX999999000000Y0D03*\nX1Y1D03*\n", false, 5,
                      CamNote::CoordinateRange, 1},
        MalformedCase{"coordinate_no_number", std::string(MmHeader) + "%ADD10C,1*%\nD10*\nX*\nX1Y1D03*\n", false, 5,
                      CamNote::BadCoordinate, 1},
        MalformedCase{"size_huge", std::string(MmHeader) + "%ADD10C,99999999*%\nD10*\nX1Y1D03*\n", false, 5,
                      CamNote::SizeRange, 0},
        MalformedCase{"eleven_parameters",
                      std::string(MmHeader) + "%ADD10C,1X0X0X0X0X0X0X0X0X0X0X0*%\nD10*\nX1Y1D03*\n", false, 3,
                      CamNote::TooManyParameters, 1},
        MalformedCase{"variable_beyond_ten",
                      std::string(MmHeader) + "%AMV*$11=2*1,1,1,0,0*%\n%ADD10V*%\nD10*\nX1Y1D03*\n", false, 4,
                      CamNote::VariableRange, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GerberReaderTest, FileAtTheSizeLimitIsRefused)
{
    std::string text = std::string(MmHeader) + "%ADD10C,1*%\nD10*\nX1Y1D03*\n";
    text.resize(GerberMaxFileSize, '\n');
    EXPECT_FALSE(Import(text));
    EXPECT_EQ(log.Error().Note, CamNote::FileTooLarge);
    EXPECT_EQ(list.Count(), 0);
    text.resize(GerberMaxFileSize - 1);
    EXPECT_TRUE(Import(text));
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(GerberReaderTest, ElementCountIsBounded)
{
    // Each flash of this macro makes 100 zones; 11 flashes pass a bound of 1000.
    ScopedValue<int> limit(GerberElementLimit, 1000);
    std::string macro = "%AMMANY*";
    for (int i = 0; i < 100; ++i)
        macro += "21,1,0.5,0.5,0,0,0*";
    std::string text = std::string(MmHeader) + macro + "%\n%ADD10MANY*%\nD10*\n";
    for (int i = 0; i < 10; ++i)
        text += "X" + std::to_string(i * 100) + "Y0D03*\n";
    ASSERT_TRUE(Import(text));
    EXPECT_EQ(list.Count(), 1000);
    for (int i = 0; i < 11; ++i)
        text += "X" + std::to_string(i * 100) + "Y0D03*\n";
    EXPECT_FALSE(Import(text));
    EXPECT_EQ(log.Error().Note, CamNote::TooManyElements);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(GerberReaderTest, NotesAreBoundedButCounted)
{
    std::string text = std::string(MmHeader);
    for (int i = 0; i < 500; ++i)
        text += "X*\n";
    ASSERT_TRUE(Import(text));
    EXPECT_EQ(log.Entries().size(), CamReadLog::MaxEntries);
    EXPECT_EQ(log.Count(), 500u);
}

TEST_F(GerberReaderTest, FileTestLooksForFormatStatement)
{
    gerber_test::TempFolder dir;
    const std::string yes = dir.File("a.gbr"), no = dir.File("b.gbr");
    {
        std::ofstream(yes) << "G04 test*\n%FSLAX24Y24*%\nM02*\n";
        std::ofstream(no) << "G04 test*\nM02*\n";
    }
    EXPECT_TRUE(IsGerberFile(yes));
    EXPECT_FALSE(IsGerberFile(no));
    EXPECT_FALSE(IsGerberFile(dir.File("missing.gbr")));
}

}  // namespace
