// Grid codes, grid captions and the value presets with their settings
// sections.

#include "edit/gridcode.h"
#include "edit/presets.h"

#include "platform/inifile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// Each code is paired with the millimetres it must decode to; a negative expectation marks a code
// that must be refused, and each refused case names its flaw beside it.
TEST(GridCodeTest, DecodesValidCodesAndRefusesMalformedOnes)
{
    struct Case {
        TGridCode code;
        double mm;  // < 0: refused
    };
    const Case cases[] = {
        {10002545, 2.54},      {10000104, 0.01},     {23968753, 0.0396875}, {20793754, 0.079375},
        {10158752, 0.15875},   {30010000, 25.4},     {10001005, 1.0},       {10002505, 2.5},
        {30000010, 0.0254},    {10123457, 12345.0},  // point behind the last digit
        {1002545, -1},         // seven digits
        {40002545, -1},        // unknown unit digit
        {100002545, -1},       // nine digits
        {10002548, -1},        // point beyond the mantissa
        {10000005, -1},        // zero grid
        {0, -1},               {-10002545, -1},
    };
    for (const Case& c : cases) {
        const auto mm = DecodeGridCode(c.code);
        if (c.mm < 0) {
            EXPECT_FALSE(mm.has_value()) << c.code;
        } else {
            // ASSERT stops the case before the optional is dereferenced when decoding failed.
            ASSERT_TRUE(mm.has_value()) << c.code;
            EXPECT_NEAR(*mm, c.mm, 1e-12) << c.code;
        }
    }
    // Every fixed grid of the menu is a valid code.
    for (TGridCode code : StandardGridCodes)
        EXPECT_TRUE(IsValidGridCode(code)) << code;
    // Both the standard and the metric menu grids must pass IsValidGridCode, so a bad entry in
    // either table fails here.
    for (TGridCode code : MetricGridCodes)
        EXPECT_TRUE(IsValidGridCode(code)) << code;
}

// Lengths are in units of 10000 per millimetre and 254 per mil, so 12700 reads 1.27 mm and 25400
// reads 100 mil; 396.875 and 1587.5 are shown in micrometres, while 100 and 3175 stay in mm.
TEST(GridCodeTest, FormatsGridValuesInMmMicrometresAndMil)
{
    struct Case {
        bool mil;
        double length;
        const char* text;
    };
    const Case cases[] = {
        {false, 12700, "1.27 mm"},       {true, 25400, "100 mil"},     {false, 396.875, "39.6875 \xC2\xB5m"},
        {false, 1587.5, "158.75 \xC2\xB5m"}, {false, 3175, "0.3175 mm"}, {false, 15875, "1.5875 mm"},
        {true, 3175, "12.5 mil"},        {false, 10000, "1 mm"},       {false, 100, "0.01 mm"},
        {true, 12700, "50 mil"},         {false, 25000, "2.5 mm"},     {true, 396.875, "1.5625 mil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGridValue(c.mil, c.length), c.text) << c.length << (c.mil ? " mil" : " mm");

    // Button captions are padded on the left: 1.27 mm and 50 mil get leading spaces, while 158.75
    // micrometres gets none.
    EXPECT_EQ(GridButtonCaption(false, 12700), "  1.27 mm");
    EXPECT_EQ(GridButtonCaption(true, 12700), "     50 mil");
    EXPECT_EQ(GridButtonCaption(false, 1587.5), "158.75 \xC2\xB5m");
    // Menu captions name the chosen unit first and the other in brackets.
    EXPECT_EQ(GridCodeMenuCaption(10001275, false), "1.27 mm (50 mil)");
    EXPECT_EQ(GridCodeMenuCaption(10001275, true), "50 mil (1.27 mm)");
    EXPECT_EQ(GridCodeCaption(10002545, true), "100 mil");
}

// Track widths show two decimals in mm and one in mil, so 8000 reads 0.80 mm and 31.5 mil, the
// 31.496 of 8000 / 254 rounded.
TEST(PresetTest, CaptionsHintsAndMatching)
{
    EXPECT_EQ(TrackWidthCaption(8000, false), "  0.80   mm");
    EXPECT_EQ(TrackWidthCaption(120000, false), "12.00   mm");
    EXPECT_EQ(TrackWidthCaption(8000, true), "    31.5   mil");
    // A pair preset is stored as %%% followed by width x height; ParsePresetHint gives (0, 0) for
    // a missing prefix, a missing or non-numeric part, or a third part.
    EXPECT_EQ(MakePresetHint(16000, 8000), "%%%16000x8000");
    EXPECT_EQ(ParsePresetHint("%%%16000x8000"), std::make_pair(16000, 8000));
    for (const char* bad : {"16000x8000", "%%%16000", "%%%ax8000", "%%%16000x", "%%%1x2x3"})
        EXPECT_EQ(ParsePresetHint(bad), std::make_pair(0, 0)) << bad;
    EXPECT_EQ(PresetPairCaption("%%%16000x8000", false), "  1.60  x  0.80   mm");
    EXPECT_EQ(PresetPairCaption("%%%120000x8000", false), "12.00  x  0.80   mm");

    // mm display: equal to 0.01 mm; mil display: within 24 units.
    EXPECT_TRUE(TrackPresetMatches(2500, 2540, false));
    // 2500 and 2540 both round to 0.25 mm, but 2560 rounds to 0.26 mm; in mil, 2516 lies 24 units
    // from 2540 and matches, while 2515 lies 25 away.
    EXPECT_FALSE(TrackPresetMatches(2500, 2560, false));
    EXPECT_TRUE(TrackPresetMatches(2540, 2516, true));
    EXPECT_FALSE(TrackPresetMatches(2540, 2515, true));
    // A pair matches only if both sizes do: 16020 and 7980 are each 20 units off in mil display,
    // but 8100 shows as 0.81 mm against 0.80.
    EXPECT_TRUE(PairPresetMatches("%%%16000x8000", 16020, 7980, true));
    EXPECT_FALSE(PairPresetMatches("%%%16000x8000", 16000, 8100, false));

    // A grid code matches only its exact length: 10000505 is 5000 units, so 5001 fails.
    EXPECT_TRUE(GridCodeMatches(10000505, 5000));
    EXPECT_FALSE(GridCodeMatches(10000505, 5001));
    EXPECT_TRUE(GridCodeMatches(10000504, 500));
    EXPECT_TRUE(GridCodeMatches(10001275, 12700));
}

// Inserts keep each list sorted and return the index of the new entry: 2500 lands between the
// default 2000 and 3000, pair presets sort by width and then by height, and a user grid equal in
// length to an existing one is not added again.
TEST(PresetTest, SortedInsertsAndUserGrids)
{
    std::vector<std::int32_t> widths = DefaultTrackWidthPresets();
    EXPECT_EQ(InsertTrackWidthPreset(widths, 2500), 2);
    EXPECT_EQ(widths[1], 2000);
    EXPECT_EQ(widths[3], 3000);
    const int last = InsertTrackWidthPreset(widths, 50000);
    EXPECT_EQ(last, int(widths.size()) - 1);

    std::vector<std::string> pads = {MakePresetHint(14000, 10000), MakePresetHint(16000, 10000)};
    EXPECT_EQ(InsertPairPreset(pads, 16000, 8000), 1);  // after 1.4 x 1.0, before 1.6 x 1.0
    EXPECT_EQ(InsertPairPreset(pads, 10000, 5000), 0);
    EXPECT_EQ(InsertPairPreset(pads, 30000, 14000), 4);

    std::vector<TGridCode> grids;
    bool added = false;
    EXPECT_EQ(AddUserGrid(grids, 10000505, &added), 0);  // 0.5 mm
    EXPECT_TRUE(added);
    EXPECT_EQ(AddUserGrid(grids, 10001005, &added), 1);  // 1 mm behind it
    EXPECT_EQ(AddUserGrid(grids, 10000254, &added), 0);  // 0.025 mm in front
    // 0.5 mm again, written another way: the existing one is chosen.
    EXPECT_EQ(AddUserGrid(grids, 10005004, &added), 1);
    // The existing 0.5 mm grid is at index 1 because 0.025 mm was inserted in front of it.
    EXPECT_FALSE(added);
    EXPECT_EQ(grids.size(), 3u);
    // An invalid code returns -1, sets added to false and leaves the list as it was.
    EXPECT_EQ(AddUserGrid(grids, 40000505, &added), -1);
    EXPECT_FALSE(added);
    EXPECT_EQ(grids.size(), 3u);
}

// Each test gets its own settings file in the temp directory, named after the process id and the
// test name, and removed before and after the test so no test sees another's file.
class PresetFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = (std::filesystem::temp_directory_path() /
                ("bv_presets_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
                   .string();
        std::remove(path.c_str());
    }
    void TearDown() override { std::remove(path.c_str()); }
    std::string path;
};

// With no sections the loaders fall back to the defaults, except grids, which have none; saving an
// empty list removes the section, here L_POPUP, so the next load yields the defaults again.
TEST_F(PresetFileTest, DefaultsWithoutSectionsAndAgainAfterEmptying)
{
    IniFile ini(path);
    EXPECT_EQ(LoadTrackWidthPresets(ini), DefaultTrackWidthPresets());
    EXPECT_EQ(LoadPadPresets(ini), DefaultPadPresets());
    EXPECT_EQ(LoadSmdPresets(ini), DefaultSmdPresets());
    EXPECT_TRUE(LoadGridPresets(ini).empty());
    EXPECT_EQ(DefaultPadPresets().size(), 10u);
    EXPECT_EQ(DefaultSmdPresets().size(), 9u);

    SaveTrackWidthPresets(ini, {});
    SavePadPresets(ini, {});
    EXPECT_FALSE(ini.SectionExists("L_POPUP"));
    EXPECT_EQ(LoadTrackWidthPresets(ini), DefaultTrackWidthPresets());
    EXPECT_EQ(LoadPadPresets(ini), DefaultPadPresets());
}

// The first IniFile writes the file and goes out of scope, and the second reads it fresh, so the
// presets must come back from disk, with pad hints under LA_POPUP keys S0 onward and grid codes
// under R_POPUP keys T0 onward.
TEST_F(PresetFileTest, PresetsSurviveARestart)
{
    {
        IniFile ini(path);
        SaveTrackWidthPresets(ini, {2500, 3000});
        SavePadPresets(ini, {MakePresetHint(16000, 8000)});
        SaveSmdPresets(ini, {MakePresetHint(5000, 6000), MakePresetHint(6000, 9000)});
        SaveGridPresets(ini, {10000505, 30025001});
        // UpdateFile must succeed for the reread below to test anything.
        ASSERT_TRUE(ini.UpdateFile());
    }
    IniFile ini(path);
    EXPECT_EQ(LoadTrackWidthPresets(ini), (std::vector<std::int32_t>{2500, 3000}));
    EXPECT_EQ(LoadPadPresets(ini), std::vector<std::string>{"%%%16000x8000"});
    EXPECT_EQ(LoadSmdPresets(ini).size(), 2u);
    EXPECT_EQ(LoadGridPresets(ini), (std::vector<TGridCode>{10000505, 30025001}));
    EXPECT_EQ(ini.ReadString("LA_POPUP", "S0", ""), "%%%16000x8000");
    EXPECT_EQ(ini.ReadInteger("R_POPUP", "T1", 0), 30025001);
}

// Track widths of 0, non-numeric or negative, hints without the prefix, without a height or with a
// zero width, and grid codes that fail decoding are dropped, and the entries after them are still
// read.
TEST_F(PresetFileTest, MalformedEntriesAreSkippedNotUsed)
{
    IniFile ini(path);
    ini.WriteString("L_POPUP", "T0", "2500");
    ini.WriteString("L_POPUP", "T1", "0");
    ini.WriteString("L_POPUP", "T2", "abc");
    ini.WriteString("L_POPUP", "T3", "-50");
    ini.WriteString("L_POPUP", "T4", "3000");
    ini.WriteString("LA_POPUP", "S0", "%%%16000x8000");
    ini.WriteString("LA_POPUP", "S1", "%%%16000");
    ini.WriteString("LA_POPUP", "S2", "16000x8000");
    ini.WriteString("LA_POPUP", "S3", "%%%0x8000");
    ini.WriteString("LA_POPUP", "S4", "%%%20000x10000");
    ini.WriteString("R_POPUP", "T0", "1002545");    // seven digits
    ini.WriteString("R_POPUP", "T1", "10002545");
    ini.WriteString("R_POPUP", "T2", "50002545");   // unknown unit
    ini.WriteString("R_POPUP", "T3", "10000005");   // zero grid
    ini.WriteString("R_POPUP", "T4", "30010000");
    EXPECT_EQ(LoadTrackWidthPresets(ini), (std::vector<std::int32_t>{2500, 3000}));
    EXPECT_EQ(LoadPadPresets(ini), (std::vector<std::string>{"%%%16000x8000", "%%%20000x10000"}));
    EXPECT_EQ(LoadGridPresets(ini), (std::vector<TGridCode>{10002545, 30010000}));
    // The list ends at the first missing key or the end mark -1.
    ini.WriteString("L_POPUP", "T6", "4000");
    ini.WriteString("L_POPUP", "T5", "-1");
    EXPECT_EQ(LoadTrackWidthPresets(ini), (std::vector<std::int32_t>{2500, 3000}));
}

}  // namespace
