// The drill file: number formats, tool lines, hits and their mirror modes,
// the silkscreen warning and the settings section.

#include "cam/excellon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/binstream.h"
#include "platform/inifile.h"
#include "tests/cam/gerber_fixture.h"

using namespace gerber_test;

namespace {

using F = TExcellonFormat;

TExcellonOptions Opts(F format, bool noZeros = false, bool point = false)
{
    TExcellonOptions o;
    o.Format = format;
    o.DeleteLeadingZeros = noZeros;
    o.DecimalPoint = point;
    return o;
}

// Values are in tenths of a micrometre, 10000 per millimetre. So 125000 is 12.5 mm, written as
// 012.50 in the 3.2 format. In inch it is 12.5 / 25.4 = 0.49213 in, rounded to thousandths as
// 0.492 and shown with four decimals as 00.4920.
TEST(ExcellonNumberTest, FormatsEveryVariant)
{
    struct Case {
        std::int32_t v;
        F format;
        bool noZeros, point;
        const char* text;
    };
    // In the rounding cases, 150 is 1.5 hundredths and 250 is 2.5 hundredths, and both go to 2.
    // For inch, 127 is 0.0005 in and goes to 0, while 381 is 0.0015 in and goes to 2 thousandths,
    // written 20.
    const Case cases[] = {
        // 12.5 mm in the three formats, with and without zeros and point
        {125000, F::Mm32, false, false, "01250"},
        {125000, F::Mm33, false, false, "012500"},
        {125000, F::Inch, false, false, "004920"},
        {125000, F::Mm32, true, false, "1250"},
        {125000, F::Mm33, true, false, "12500"},
        {125000, F::Inch, true, false, "4920"},
        {125000, F::Mm32, false, true, "012.50"},
        {125000, F::Mm33, false, true, "012.500"},
        {125000, F::Inch, false, true, "00.4920"},
        // negative values keep the sign in front of the zeros and the point
        {-5000, F::Mm32, false, false, "-00050"},
        {-5000, F::Mm32, true, false, "-50"},
        {-5000, F::Mm32, true, true, "-.50"},
        {-5000, F::Inch, false, false, "-000200"},
        // too few digits for the point: zeros after it
        {500, F::Mm32, true, true, ".05"},
        {-500, F::Mm32, true, true, "-.05"},
        {0, F::Mm32, true, true, ".00"},
        {0, F::Mm32, false, false, "00000"},
        // hundredths of a millimetre rounded half to even; inch to 0.001
        {150, F::Mm32, false, false, "00002"},
        {250, F::Mm32, false, false, "00002"},
        {127, F::Inch, true, false, "00"},
        {254, F::Inch, true, false, "10"},
        {381, F::Inch, true, false, "20"},
        // beyond the width every digit is kept
        {12345600, F::Mm32, false, false, "123456"},
        {-12345600, F::Mm33, false, true, "-1234.560"},
    };
    for (const Case& c : cases) {
        // The format is printed as its enum number, so a failing case can be found among many
        // alike.
        SCOPED_TRACE(std::to_string(c.v) + " " + std::to_string(int(c.format)) + " zeros " +
                     std::to_string(!c.noZeros) + " point " + std::to_string(c.point));
        EXPECT_EQ(FormatExcellonNumber(c.v, Opts(c.format, c.noZeros, c.point)), c.text);
    }
}

TEST(ExcellonNumberTest, ToolNumbersAndDiameters)
{
    EXPECT_EQ(ExcellonToolNumber(1), "01");
    EXPECT_EQ(ExcellonToolNumber(9), "09");
    EXPECT_EQ(ExcellonToolNumber(10), "10");
    EXPECT_EQ(ExcellonToolNumber(123), "123");
    struct Case {
        std::int32_t d;
        F format;
        const char* text;
    };
    const Case cases[] = {
        {8000, F::Mm32, "0.8"},     {8000, F::Inch, "0.0315"},  {10000, F::Mm33, "1.0"},
        {10000, F::Inch, "0.0394"}, {31750, F::Mm32, "3.175"},  {254000, F::Inch, "1.0"},
        {123456, F::Mm32, "12.35"}, {3000, F::Mm32, "0.3"},     {200000, F::Mm32, "20.0"},
        {4, F::Mm32, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(ExcellonToolDiameter(c.d, Opts(c.format)), c.text);
    }
}

// The board, the object list, CamOrigin, Origin and LanguageState are shared globals. They are
// reset before and after each test so no case sees another's pads or zero point.
class ExcellonFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Drill", 1000000, 800000);  // 100 x 80 mm
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }
    // A pad with its hole; x and y from the board's lower-left corner.
    TObjekt* Hole(double xMm, double yMm, double drillMm, std::uint8_t layer = LayerC1, bool via = false)
    {
        TObjekt* e = ObjectList->Add();
        // The document's y of the lower-left corner is -BoardHeight. Hole(10, 20) on this 80 mm
        // board is stored at y = 200000 - 800000 = -600000.
        e->InitPad(FloatPoint(xMm * 10000, yMm * 10000 - BoardHeight), layer, drillMm * 10000, drillMm * 5000,
                   FormRound);
        // Via holes are the ones the Plated and Unplated filters treat as plated, as the tool test
        // below shows.
        e->Via = via;
        return e;
    }
    // The hit lines of a file, without the header.
    static std::vector<std::string> Hits(const std::vector<std::string>& lines)
    {
        // Tool selects (T..), the header and M30 do not start with X, so only hit lines remain, in
        // file order.
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (!l.empty() && l[0] == 'X')
                out.push_back(l);
        return out;
    }
};

TEST_F(ExcellonFileTest, WritesTheExampleFileExactly)
{
    Hole(10, 20, 0.8);
    TempFolder dir;
    const std::string path = dir.File("board.drl");
    WriteExcellonFile(path, Opts(F::Mm32));
    // The 0.8 mm hole gets tool T01 and the hit lies 10 and 20 mm from the lower-left corner,
    // written with leading zeros in 3.2. Every line ends in CR LF.
    EXPECT_EQ(ReadText(path), "; Drill file\r\n; Format: 3.2 (000.00)\r\nM48\r\nMETRIC,LZ,000.00\r\nT01C0.8\r\n%\r\nG05\r\n"
                              "G90\r\nT01\r\nX01000Y02000\r\nM30\r\n");
}

TEST_F(ExcellonFileTest, EmptyBoardAndHeaderOptions)
{
    const std::vector<std::string> plain = {"; Drill file", "; Format: 2.4 (00.0000)", "M48", "INCH,LZ", "%", "G05",
                                            "G90",          "M30"};
    // Default options give inch with leading zeros, G90 and the comment lines. An empty board
    // gives no tool lines and no hits.
    EXPECT_EQ(ExcellonFileLines(TExcellonOptions{}), plain);

    struct Case {
        F format;
        bool m71, noG90, noComments;
        std::vector<std::string> lines;
        bool deleteZeros = false, point = false;
    };
    // In each case the fields are format, M71, NoG90, NoComments and the expected lines, then
    // optionally DeleteLeadingZeros and DecimalPoint, both false by default. M71 or M72 takes the
    // place of the METRIC or INCH line.
    const Case cases[] = {
        {F::Inch, true, false, false, {"; Drill file", "; Format: 2.4 (00.0000)", "M48", "M72", "%", "G05", "G90", "M30"}},
        {F::Mm33, false, false, false,
         {"; Drill file", "; Format: 3.3 (000.000)", "M48", "METRIC,LZ,000.000", "%", "G05", "G90", "M30"}},
        {F::Mm32, true, true, false,
         {"; Drill file", "; Format: 3.2 (000.00)", "M48", "M71", ";FILE_FORMAT=3:2", "%", "G05", "M30"}},
        {F::Mm33, false, false, true, {"M48", "METRIC,LZ,000.000", "%", "G05", "G90", "M30"}},
        // The unit line says which zeros are left out; without a decimal
        // point the millimetre digits are given once more for the readers
        // that take no format from the unit line.
        {F::Mm32, false, false, true, {"M48", "METRIC,TZ,000.00", ";FILE_FORMAT=3:2", "%", "G05", "G90", "M30"}, true},
        {F::Mm32, false, false, true, {"M48", "METRIC,TZ,000.00", "%", "G05", "G90", "M30"}, true, true},
        {F::Inch, false, false, true, {"M48", "INCH,TZ", "%", "G05", "G90", "M30"}, true},
    };
    for (const Case& c : cases) {
        // Each case starts again from Opts, so no option carries over from the case before.
        TExcellonOptions o = Opts(c.format);
        o.M71 = c.m71;
        o.NoG90 = c.noG90;
        o.NoComments = c.noComments;
        o.DeleteLeadingZeros = c.deleteZeros;
        o.DecimalPoint = c.point;
        EXPECT_EQ(ExcellonFileLines(o), c.lines);
    }
}

TEST_F(ExcellonFileTest, ToolsInAscendingDiameterWithTheirHits)
{
    Hole(30, 10, 1.0);
    Hole(10, 10, 0.8);
    Hole(20, 10, 0.8, LayerC2, true);
    Hole(50, 10, 1.2, LayerC1, true);
    // Tools are numbered from 01 by ascending diameter, whatever the order of adding. The 3.3
    // digits without leading zeros write 10 mm as 10000, from 010000.
    const std::vector<std::string> lines = ExcellonFileLines(Opts(F::Mm33, true));
    const std::vector<std::string> expected = {
        "; Drill file", "; Format: 3.3 (000.000)", "M48", "METRIC,TZ,000.000", ";FILE_FORMAT=3:3", "T01C0.8",
        "T02C1.0", "T03C1.2", "%", "G05", "G90", "T01", "X10000Y10000", "X20000Y10000", "T02", "X30000Y10000", "T03", "X50000Y10000", "M30"};
    EXPECT_EQ(lines, expected);

    // Unplated or plated holes only.
    TExcellonOptions unplated = Opts(F::Mm33, true);
    unplated.Plated = false;
    EXPECT_EQ(Hits(ExcellonFileLines(unplated)), (std::vector<std::string>{"X10000Y10000", "X30000Y10000"}));
    TExcellonOptions plated = Opts(F::Mm33, true);
    plated.Unplated = false;
    const std::vector<std::string> platedLines = ExcellonFileLines(plated);
    EXPECT_EQ(Hits(platedLines), (std::vector<std::string>{"X20000Y10000", "X50000Y10000"}));
    // With unplated holes left out, the 1.0 mm tool has no hit and disappears. The 1.2 mm tool
    // moves up to T02 and follows T01 directly after the five header lines.
    EXPECT_EQ(gerber_test::IndexOf(platedLines, "T01C0.8"), 5);
    EXPECT_EQ(gerber_test::IndexOf(platedLines, "T02C1.2"), 6);
}

// These cases check the X values. Gerber-like bottom mirrors across the board width: 100 - 2 = 98
// mm. Milling-like bottom mirrors across the outline's extent: 1 + 41 - 2 = 40 mm. With the CAM
// origin the user origin is subtracted: top gives 2 - 10 = -8 and 5 - 30 = -25. Gerber bottom
// gives 10 - 2 = 8, and milling bottom gives 40 - 10 = 30.
TEST_F(ExcellonFileTest, MirrorModesAndZeroPoint)
{
    struct Case {
        const char* name;
        TDrillSide side;
        bool camOrigin;
        std::vector<std::string> hits;
    };
    // Holes at x 2 and 12 mm, y 5 mm; outline elements from x 1 to 41 mm.
    // The user origin lies at (10, 30) mm from the lower-left corner.
    const Case cases[] = {
        {"top", TDrillSide::Top, false, {"X00200Y00500", "X01200Y00500"}},
        {"bottom like Gerber", TDrillSide::BottomGerber, false, {"X09800Y00500", "X08800Y00500"}},
        {"bottom like milling", TDrillSide::BottomHpgl, false, {"X04000Y00500", "X03000Y00500"}},
        {"top, CAM origin", TDrillSide::Top, true, {"X-00800Y-02500", "X00200Y-02500"}},
        {"bottom like Gerber, CAM origin", TDrillSide::BottomGerber, true, {"X00800Y-02500", "X-00200Y-02500"}},
        {"bottom like milling, CAM origin", TDrillSide::BottomHpgl, true, {"X03000Y-02500", "X02000Y-02500"}},
    };
    Hole(2, 5, 0.8);
    Hole(12, 5, 0.8);
    TObjekt* outline = ObjectList->Add();
    outline->InitTrack(0, LayerO);
    outline->Points = {FloatPoint(10000, -BoardHeight + 20000), FloatPoint(410000, -BoardHeight + 20000)};
    // Origin is given in document coordinates, so 30 mm up from the lower-left corner is 300000 -
    // BoardHeight.
    Origin = {100000, 300000 - BoardHeight};
    const std::vector<TFloatPoint> before = {(*ObjectList)[0]->Pos, (*ObjectList)[1]->Pos};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CamOrigin = c.camOrigin;
        TExcellonOptions o = Opts(F::Mm32);
        o.Side = c.side;
        EXPECT_EQ(Hits(ExcellonFileLines(o)), c.hits);
        // Any shift or mirror used for the output must be undone afterwards. Otherwise the next
        // case would start from moved pads.
        EXPECT_EQ((*ObjectList)[0]->Pos, before[0]);
        EXPECT_EQ((*ObjectList)[1]->Pos, before[1]);
    }
}

TEST_F(ExcellonFileTest, SilkscreenDrillingsAreCountedAndLeftOut)
{
    Hole(10, 10, 0.8);
    Hole(20, 10, 0.8, LayerS1);
    Hole(30, 10, 1.0, LayerS2, true);
    Hole(40, 10, 0.00004, LayerS2);  // rounds to no hole
    Hole(50, 10, 1.0, LayerO);       // outline holes are drilled
    // The count takes the 0.8 mm hole on S1 and the 1.0 mm hole on S2, but not the tiny S2 hole.
    // Neither silkscreen layer's holes appear among the hits, while the outline hole does.
    EXPECT_EQ(CountSilkscreenDrillings(*ObjectList), 2);
    EXPECT_EQ(Hits(ExcellonFileLines(Opts(F::Mm32))), (std::vector<std::string>{"X01000Y01000", "X05000Y01000"}));

    // LanguageState 0 and 1 both give the English text, and 2 gives French. The count goes in
    // unchanged, even when it is 1.
    LanguageState = 1;
    EXPECT_EQ(SilkscreenDrillingsMessage(2),
              "There are 2 drillings on the silkscreen layer.\nThese drillings will be ignored.");
    LanguageState = 0;
    EXPECT_EQ(SilkscreenDrillingsMessage(1),
              "There are 1 drillings on the silkscreen layer.\nThese drillings will be ignored.");
    LanguageState = 2;
    EXPECT_EQ(SilkscreenDrillingsMessage(3), "Il y a 3 perçages sur la couche sérigraphie.\nCes perçages seront ignorés.");
}

TEST_F(ExcellonFileTest, WriteErrorLeavesBoardInPlace)
{
    Hole(10, 20, 0.8);
    CamOrigin = 1;
    Origin = {50000, -400000};
    const TFloatPoint before = (*ObjectList)[0]->Pos;
    TempFolder dir;
    // A plain file is put where a folder is expected, so the drill file cannot be created and
    // writing throws.
    const std::string blocker = dir.File("plain-file");
    std::ofstream(blocker) << "x";
    EXPECT_THROW(WriteExcellonFile(blocker + "/board.drl", Opts(F::Mm32)), StreamError);
    // Even when writing fails after the CAM origin was applied, the pad must be back at its old
    // place.
    EXPECT_EQ((*ObjectList)[0]->Pos, before);
}

TEST(ExcellonSettingsTest, ReadsDefaultsAndKeepsWhatWasWritten)
{
    TempFolder dir;
    {
        IniFile ini(dir.File("settings.ini"));
        TExcellonOptions o;
        o.Format = F::Mm32;
        o.M71 = true;
        // Reading an empty file overwrites what the options held before, with inch and no M71.
        ReadExcellonSettings(ini, o);
        EXPECT_EQ(o.Format, F::Inch);
        EXPECT_FALSE(o.M71);

        o.Format = F::Mm33;
        o.DeleteLeadingZeros = o.DecimalPoint = o.NoG90 = o.NoComments = true;
        o.Unplated = false;
        WriteExcellonSettings(ini, o);
        // The keys are written in this order. The format is spread over the three flags MM32, MM33
        // and Zoll, each 1 or 0.
        EXPECT_EQ(ini.ReadSection("Excellon"),
                  (std::vector<std::string>{"MM32", "MM33", "Zoll", "Zero", "Komma", "M71", "G90", "Kommentare"}));
        EXPECT_EQ(ini.ReadString("Excellon", "MM33", ""), "1");
        EXPECT_EQ(ini.ReadString("Excellon", "Zoll", ""), "0");
        // G90 reads 1 because NoG90 was set, so this key holds the option that leaves G90 out.
        EXPECT_EQ(ini.ReadString("Excellon", "G90", ""), "1");

        TExcellonOptions back;
        ReadExcellonSettings(ini, back);
        EXPECT_EQ(back.Format, F::Mm33);
        EXPECT_TRUE(back.DeleteLeadingZeros && back.DecimalPoint && back.NoG90 && back.NoComments);
        // M71 stays false because the read above cleared it before the write.
        EXPECT_FALSE(back.M71);
        EXPECT_TRUE(back.Unplated);  // the hole choice is not stored
    }
}

}  // namespace
