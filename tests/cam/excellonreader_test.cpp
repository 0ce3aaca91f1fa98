// The Excellon reader: number formats and their detection (decimal points
// included), the tool table, and what a hit does to the pads, tracks and
// bare holes of the list; hostile tool numbers and sizes.

#include "cam/excellonreader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/common.h"
#include "platform/messagebox.h"

namespace {

// Each test starts from reset common state and fresh Excellon settings. Their Target is this
// fixture's list, so an import places its holes there. The helpers below build pads and tracks in
// that list before a read.
class ExcellonReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ExcellonSettings = TExcellonSettings{};
        // Reads go into list through this pointer, not through the list passed to
        // ImportExcellonText alone.
        ExcellonSettings.Target = &list;
    }
    void TearDown() override
    {
        // The settings are reset before the common state, so no setting keeps pointing at list
        // once the fixture is gone.
        ExcellonSettings = TExcellonSettings{};
        ResetCommonState();
    }

    // Reads in millimetres with the given digit counts and zero mode; all other settings keep the
    // values SetUp gave them.
    void Metric(int integer, int decimals, int mode)
    {
        ExcellonSettings.Inch = false;
        ExcellonSettings.IntegerDigits = integer;
        ExcellonSettings.DecimalDigits = decimals;
        ExcellonSettings.ZeroMode = mode;
    }
    bool Import(const std::string& text)
    {
        // The log is cleared first, so every entry a test checks came from this import only.
        log.Clear();
        return ImportExcellonText(text, list, log);
    }
    // A round pad with DefaultClearance; the argument after r is 0 here, where the Gerber fixture
    // passes a drill.
    TObjekt* Pad(float x, float y, std::uint8_t layer, double r)
    {
        TObjekt* e = list.Add();
        e->InitPad({x, y}, layer, r, 0, FormRound);
        e->Clearance = DefaultClearance;
        return e;
    }
    // A straight two-point track, on C1 unless a layer is given.
    TObjekt* Track(TFloatPoint a, TFloatPoint b, std::int32_t width, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = list.Add();
        e->InitTrack(width, layer);
        e->Points = {a, b};
        return e;
    }

    TObjectList list;
    CamReadLog log;
};

// ---------------------------------------------------------------------------
// Numbers

struct NumberCase {
    bool inch;
    int integer, decimals, mode;
    const char* text;
    // units is the expected result in board units, 10000 to the millimetre; for example 0.492 in =
    // 12.4968 mm = 124968.
    double units;
};

TEST_F(ExcellonReaderTest, CoordinateFormats)
{
    // Trailing suppression fills the missing right-hand digits: "0123" at 2.4 becomes 01.2300 mm =
    // 12300. A 3.2 number "01234" reads 012.34 mm = 123400. With a point, "7" means 7 whole
    // millimetres = 70000.
    const NumberCase cases[] = {
        {false, 2, 4, ExcellonLeadingSuppressed, "45", 45},          // 0.0045 mm
        {false, 2, 4, ExcellonLeadingSuppressed, "12345", 12345},    // 1.2345 mm
        {false, 2, 4, ExcellonLeadingSuppressed, "-12345", -12345},
        {false, 2, 4, ExcellonTrailingSuppressed, "0123", 12300},    // 1.23 mm
        {false, 2, 4, ExcellonNoSuppression, "012345", 12345},       // 1.2345 mm
        {false, 3, 2, ExcellonNoSuppression, "01234", 123400},       // our writer, mm 3.2
        {true, 2, 4, ExcellonNoSuppression, "+004920", 124968},      // 0.492 in
        {true, 2, 4, ExcellonDecimalPoint, "1.5", 381000},           // with a point
        {false, 3, 3, ExcellonDecimalPoint, "-12.5", -125000},
        {false, 3, 3, ExcellonDecimalPoint, "7", 70000},             // no point: whole units
        {false, 3, 2, ExcellonNoSuppression, "012.50", 125000},      // a point wins in any mode
        {false, 2, 4, ExcellonLeadingSuppressed, "-.50", -5000},
    };
    // All four settings are set for each case, so no case takes over the format of the one before.
    for (const NumberCase& c : cases) {
        ExcellonSettings.Inch = c.inch;
        ExcellonSettings.IntegerDigits = c.integer;
        ExcellonSettings.DecimalDigits = c.decimals;
        ExcellonSettings.ZeroMode = c.mode;
        EXPECT_NEAR(ParseExcellonCoordinate(c.text), c.units, 1e-6) << c.text << " mode " << c.mode;
    }
    // An empty text, a second point, a letter, a bare sign or 21 digits all give NaN rather than a
    // number.
    for (const char* bad : {"", "1.2.3", "12a", "-", "123456789012345678901"})
        EXPECT_TRUE(std::isnan(ParseExcellonCoordinate(bad))) << bad;
}

TEST_F(ExcellonReaderTest, SuppressionDetection)
{
    const struct {
        const char* text;
        int mode;
        // recognised tells whether the detector reports the format as found. The ambiguous
        // "X0120Y45" and a file without coordinates give NoSuppression and are not recognised.
        bool recognised;
    } cases[] = {
        {"X0123Y0456\nX1230Y4560\n", ExcellonNoSuppression, true},
        {"X123Y45600\n", ExcellonLeadingSuppressed, true},
        {"X0123Y045\n", ExcellonTrailingSuppressed, true},
        {"X1.5Y2.5\n", ExcellonDecimalPoint, true},
        {"X-1,5Y2\n", ExcellonDecimalPoint, true},
        {"X0120Y45\n", ExcellonNoSuppression, false},  // both ends have zeros
        {"M48\nT01C0.8\n", ExcellonNoSuppression, false},
    };
    for (const auto& c : cases) {
        // The hook answers any message box with OK and records it. With the second argument true,
        // the check below demands that nothing was asked.
        ScopedMessageBoxHook quiet(IDOK);
        // Starts as the opposite of the expectation, so the check passes only if the detector
        // writes the flag.
        bool recognised = !c.recognised;
        EXPECT_EQ(DetectExcellonZeroSuppression(LoadExcellonLines(c.text), true, &recognised), c.mode) << c.text;
        EXPECT_EQ(recognised, c.recognised) << c.text;
        EXPECT_TRUE(quiet.requests().empty());
    }
    ScopedMessageBoxHook asked(IDOK);
    // With false, the same ambiguous file asks the user exactly once.
    DetectExcellonZeroSuppression(LoadExcellonLines("X0120Y45\n"), false);
    ASSERT_EQ(asked.requests().size(), 1u);
}

// ---------------------------------------------------------------------------
// Tools

TEST_F(ExcellonReaderTest, ToolTableUnitsDefaultsAndHostileNumbers)
{
    const std::vector<TExcellonLine> lines = LoadExcellonLines(
        "; comment\nM48\nT01C0.8\nT3C1.0\nT0C1.0\nT201C0.5\nT99999999999999999999C1\nT02C99999\nTCST ON\n%\n");
    TExcellonTools tools;
    CamReadLog metric;
    // Only T01 and T3 are accepted, so two tools are read; T02 is refused for its size and keeps
    // the default.
    EXPECT_EQ(ReadExcellonToolTable(lines, false, tools, metric), 2);
    EXPECT_EQ(tools[0], 8000);
    EXPECT_EQ(tools[2], 10000);
    EXPECT_EQ(tools[1], ExcellonDefaultDrill);  // C99999 is no drill
    EXPECT_EQ(tools[6], ExcellonDefaultDrill);  // tool 7 never defined
    // tool 0, tool 201, a huge number and a huge size, each named by its line
    ASSERT_EQ(metric.Entries().size(), 4u);
    EXPECT_EQ(metric.Entries()[0].Line, 5);
    EXPECT_EQ(metric.Entries()[0].Note, CamNote::ToolNumber);
    EXPECT_EQ(metric.Entries()[1].Line, 6);
    EXPECT_EQ(metric.Entries()[2].Line, 7);
    EXPECT_EQ(metric.Entries()[3].Line, 8);
    EXPECT_EQ(metric.Entries()[3].Note, CamNote::SizeRange);

    CamReadLog inch;
    // The same table read as inches overwrites tools: 0.8 in = 20.32 mm = 203200.
    ReadExcellonToolTable(lines, true, tools, inch);
    EXPECT_EQ(tools[0], 203200);
}

// ---------------------------------------------------------------------------
// Hits

TEST_F(ExcellonReaderTest, HitDrillsPadsAndMergesVias)
{
    // The second pad lies 200 units off in x and in y, about 0.028 mm away, so the first hit
    // drills both pads. With vias they merge into one via pad and the list holds 2 elements;
    // without vias it holds 3.
    Metric(3, 3, ExcellonDecimalPoint);
    for (bool vias : {true, false}) {
        SCOPED_TRACE(vias ? "vias" : "no vias");
        list.Clear();
        ExcellonSettings.CreateVias = vias;
        Pad(100000, 100000, LayerC1, 8000);
        Pad(100200, 99800, LayerC2, 8000);  // within 0.03 mm
        Pad(100000, 200000, LayerC1, 2000); // smaller than the drill
        ASSERT_TRUE(Import("M48\nMETRIC\nT1C1.0\n%\nT1\nX10.0Y10.0\nX10.0Y20.0\nM30\n"));
        ASSERT_EQ(list.Count(), vias ? 2 : 3);
        // Size.Y takes half the 1.0 mm drill, 5000. The 2000 pad is grown to Size.X 5000 so that
        // the hole fits.
        EXPECT_EQ(list[0]->Size.Y, 5000);
        EXPECT_EQ(list[0]->Via, vias ? 1 : 0);
        const TObjekt* small = list[list.Count() - 1];
        EXPECT_EQ(small->Size.Y, 5000);
        EXPECT_EQ(small->Size.X, 5000);
        if (!vias)
            EXPECT_EQ(list[1]->Size.Y, 5000);
    }
}

TEST_F(ExcellonReaderTest, HitOnAShortTrackMakesAnOblongPad)
{
    Metric(3, 3, ExcellonDecimalPoint);
    ExcellonSettings.CreateVias = false;
    Track({0, 0}, {100000, 0}, 2000);                // long: stays
    Track({200000, 0}, {216000, 0}, 16000);          // 1.6 mm wide, 1.6 mm between end centres
    Track({300000, 0}, {300000, 16000}, 16000, LayerC2);  // vertical
    // The second track is 16000 long and 16000 wide, and X20.8 = 208000 is its middle, so it
    // becomes a horizontal oblong pad there with half-width 8000 and drill half 4000. The long
    // first track stays as it is. X50.0 = 500000 meets nothing and makes a bare hole on C2 without
    // clearance.
    ASSERT_TRUE(Import("T1C0.8\nT1\nX20.8Y0\nX30.0Y0.8\nX50.0Y0\nM30\n"));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0]->Kind, KindTrack);
    const TObjekt* h = list[1];
    ASSERT_EQ(h->Kind, KindPad);
    EXPECT_EQ(h->Form, FormRoundedH);
    EXPECT_EQ(h->Pos, (TFloatPoint{208000, 0}));
    EXPECT_EQ(h->Size.X, 8000);
    EXPECT_EQ(h->Size.Y, 4000);
    EXPECT_EQ(h->Layer, LayerC1);
    EXPECT_EQ(h->Clearance, DefaultClearance);
    const TObjekt* v = list[2];
    ASSERT_EQ(v->Kind, KindPad);
    EXPECT_EQ(v->Form, FormRoundedV);
    EXPECT_EQ(v->Layer, LayerC2);
    // far from anything: a bare hole on C2
    const TObjekt* hole = list[3];
    EXPECT_EQ(hole->Kind, KindPad);
    EXPECT_EQ(hole->Layer, LayerC2);
    EXPECT_EQ(hole->Size.X, 4000);
    EXPECT_EQ(hole->Size.Y, 4000);
    EXPECT_EQ(hole->Clearance, 0);
    EXPECT_TRUE(hole->IsBareHole());
}

TEST_F(ExcellonReaderTest, ReadingEndsAndSkips)
{
    // 3.2 digits without suppression: "01000" is 010.00 mm = 100000 units.
    Metric(3, 2, ExcellonNoSuppression);
    const struct {
        const char* name;
        const char* text;
        int holes;
        // noteLine is the line of the first log note, counting from 1. A value of 0 demands an
        // empty log, and note is then not checked.
        int noteLine;
        CamNote note;
    } cases[] = {
        // hits before the first tool end the read
        {"no_tool", "T1C1.0\nX01000Y01000\nT1\nX02000Y02000\n", 0, 2, CamNote::HitBeforeTool},
        // tool 0 selects nothing, the earlier tool stays
        {"tool_zero", "T1C1.0\nT1\nX01000Y01000\nT0\nX02000Y02000\n", 2, 0, CamNote::BadCoordinate},
        {"tool_201", "T1C1.0\nT1\nT201\nX01000Y01000\n", 1, 3, CamNote::ToolNumber},
        {"tool_huge", "T1C1.0\nT1\nT123456789012345\nX01000Y01000\n", 1, 3, CamNote::ToolNumber},
        {"bad_number", "T1C1.0\nT1\nX-Y01000\nX02000Y02000\n", 1, 3, CamNote::BadCoordinate},
        {"far_away", "T1C1.0\nT1\nX123456.0Y0\nX02000Y02000\n", 1, 3, CamNote::CoordinateRange},
        // at 500 mm and beyond no bare hole
        {"beyond_500mm", "T1C1.0\nT1\nX60000Y01000\n", 0, 0, CamNote::BadCoordinate},
        // modal: Y only keeps X
        {"modal", "T1C1.0\nT1\nX01000Y01000\nY02000\n", 2, 0, CamNote::BadCoordinate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        ASSERT_TRUE(Import(c.text));
        EXPECT_EQ(list.Count(), c.holes);
        if (c.noteLine > 0) {
            ASSERT_FALSE(log.Entries().empty());
            EXPECT_EQ(log.Entries()[0].Line, c.noteLine);
            EXPECT_EQ(log.Entries()[0].Note, c.note);
        } else {
            EXPECT_TRUE(log.Entries().empty());
        }
    }
    list.Clear();
    ASSERT_TRUE(Import("T1C1.0\nT1\nX01000Y01000\nY02000\n"));
    ASSERT_EQ(list.Count(), 2);
    // The modal hit keeps X at 10.00 mm and takes Y at 20.00 mm.
    EXPECT_EQ(list[1]->Pos, (TFloatPoint{100000, 200000}));
}

TEST_F(ExcellonReaderTest, FileOfTheSizeLimitIsRefusedAndEmptiesTheList)
{
    Pad(0, 0, LayerC1, 1000);
    std::string text = "T1C1.0\nT1\nX01000Y01000\n";
    // The text is padded with newlines to exactly ExcellonMaxFileSize. It is refused with
    // FileTooLarge, and the pad added beforehand is gone too, so a refused read leaves the list
    // empty.
    text.resize(ExcellonMaxFileSize, '\n');
    EXPECT_FALSE(Import(text));
    EXPECT_EQ(log.Error().Note, CamNote::FileTooLarge);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
