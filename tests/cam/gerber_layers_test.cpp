// The eleven Gerber outputs of a board.

#include "cam/gerber_layers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cam/gerber.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/element.h"
#include "model/stroketext.h"
#include "platform/binstream.h"
#include "tests/cam/gerber_fixture.h"

using namespace gerber_test;

namespace {

// Board width in drawing units. The clamp test converts millimetres with a factor of 10000, so
// 1000000 units is the 100 mm of the comment and H below is 80 mm.
constexpr std::int32_t W = 1000000;  // 100 x 80 mm
constexpr std::int32_t H = 800000;

// Fixture around global document state: each test starts with the common and document state reset,
// a single board of W by H and CamOrigin cleared. TearDown resets both again so no element, origin
// or flag leaks into the next test. Tests add elements to the global ObjectList and drive the
// member writer.
class GerberLayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Board 1", W, H);
        // Cleared so coordinates stay board-relative unless a test turns the manufacturing origin
        // on.
        CamOrigin = 0;
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }

    // Adds a round pad with Size 8000 by 4000. X is the copper size and Y the hole: setting Y
    // equal to X makes a bare hole, and the 1.60 mm aperture in the ground-plane test is twice X.
    // The via flag puts it on both outer coppers, as the membership table shows.
    TObjekt* addPad(float x, float y, std::uint8_t layer, bool via = false)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad({x, y}, layer, 8000, 4000, FormRound);
        e->Clearance = DefaultClearance;
        e->Via = via;
        return e;
    }
    // Adds an SMD pad of full size sx by sy, so 10000 by 6000 is written as a 1.00 by 0.60 mm
    // rectangle aperture.
    TObjekt* addSmd(float x, float y, float sx, float sy, std::uint8_t layer)
    {
        TObjekt* e = ObjectList->Add();
        MakeSmd(*e, {x, y}, sx, sy, 0, layer);
        e->Clearance = DefaultClearance;
        return e;
    }
    // Adds a 2000-unit (0.2 mm) track from (100000, -100000) to (200000, -100000). Document Y is
    // negative and the output adds the board height, so the track is written at Y700000.
    TObjekt* addTrack(std::uint8_t layer)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(2000, layer);
        e->Points = {{100000, -100000}, {200000, -100000}};
        e->Clearance = DefaultClearance;
        return e;
    }

    // Writes one output as the export run does and returns its lines.
    std::vector<std::string> write(int code)
    {
        // The file is named after the output's layer name; the frame test expects OUTLINE.gbr for
        // the outline output.
        const std::string path = dir.File(std::string(GerberOutput(code).LayerName) + ".gbr");
        writer.WriteOutputs({{code, path}});
        return ReadLines(path);
    }
    // The body, from "%LPD*%" to "M02*".
    std::vector<std::string> body(int code)
    {
        std::vector<std::string> lines = write(code);
        // Five fixed header lines come before any aperture definition, so %LPD*% cannot sit
        // earlier than index 5; the check catches a body start that lands inside the header.
        const int start = IndexOf(lines, "%LPD*%");
        EXPECT_GE(start, 5);
        return std::vector<std::string>(lines.begin() + start, lines.end());
    }

    TempFolder dir;
    TGerberOutputWriter writer;
};

// The board outline as written with the default origin: a move to the top-left corner at Y = H,
// then draws clockwise through the other three corners and back to the start.
const std::vector<std::string> BoardRect = {"X0Y800000D02*", "X1000000Y800000D01*", "X1000000Y0D01*", "X0Y0D01*",
                                            "X0Y800000D01*"};

TEST_F(GerberLayersTest, FrameRunsAroundTheBoard)
{
    // With the frame on and no elements, the outline file is just the header, one zero-width pen
    // and the board rectangle.
    writer.Options.Frame = true;
    std::vector<std::string> expected = {"%FSLAX34Y34*%", "%MOMM*%", "%LNOUTLINE*%", "G71*", "G01*",
                                         "%ADD10C,0.00*%", "%LPD*%", "G54D10*"};
    expected.insert(expected.end(), BoardRect.begin(), BoardRect.end());
    expected.push_back("M02*");
    EXPECT_EQ(write(GerberOutline), expected);
    // FileCount counts the files written and Log gets one "-> path" line per file.
    EXPECT_EQ(writer.FileCount, 1);
    ASSERT_EQ(writer.Log.size(), 1u);
    EXPECT_EQ(writer.Log[0], "-> " + dir.File("OUTLINE.gbr"));
}

TEST_F(GerberLayersTest, ZeroPointAndMirroring)
{
    // A pad at the user origin and one 10 mm right of it.
    Origin = {300000, -500000};
    addPad(300000, -500000, LayerC1);
    addPad(400000, -500000, LayerC1);
    // With CamOrigin off, 300000,-500000 is written as X300000Y300000 (Y plus the 800000 height),
    // and mirroring reflects X across the width: 1000000 - 300000 = 700000. With CamOrigin on, the
    // pad at Origin becomes X0Y0 and the lower-left board corner moves to -300000,-300000.
    // Mirroring then negates X about the origin, so the second pad lands at X-100000.
    struct Case {
        bool camOrigin, mirror;
        const char* first;
        const char* second;
        const char* frameCorner;  // the board's lower-left corner
    } const cases[] = {
        {false, false, "X300000Y300000D02*", "X400000Y300000D02*", "X0Y0D01*"},
        {false, true, "X700000Y300000D02*", "X600000Y300000D02*", "X1000000Y0D01*"},
        {true, false, "X0Y0D02*", "X100000Y0D02*", "X-300000Y-300000D01*"},
        {true, true, "X0Y0D02*", "X-100000Y0D02*", "X300000Y-300000D01*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CAM origin " << c.camOrigin << " mirror " << c.mirror);
        CamOrigin = c.camOrigin;
        writer.Options.Mirror = c.mirror;
        writer.Options.Frame = true;
        const auto lines = body(GerberCopperTop);
        EXPECT_EQ(CountLines(lines, c.first), 1);
        EXPECT_EQ(CountLines(lines, c.second), 1);
        // The frame comes right after %LPD*% and a pen select, so body index 5 is the fourth
        // BoardRect point, the lower-left corner.
        EXPECT_EQ(lines[5], c.frameCorner);
        // The board is back in place after the run.
        EXPECT_EQ((*ObjectList)[0]->Pos, (TFloatPoint{300000, -500000}));
        EXPECT_EQ((*ObjectList)[1]->Pos, (TFloatPoint{400000, -500000}));
    }
}

TEST_F(GerberLayersTest, GroundPlaneDarkBoardThenClearanceThenSpokesAndElements)
{
    // A ground plane on C1 makes the top copper body start with the whole board as a dark region.
    // It then switches to clear polarity to cut clearances and returns to dark for thermal spokes
    // and elements.
    AutoGroundPlane[LayerC1] = 1;
    TObjekt* pad = addPad(100000, -700000, LayerC1);
    pad->Thermal = 1;
    TObjekt* cut = ObjectList->Add();
    cut->InitZone(0, LayerC1);
    cut->Points = {{500000, -500000}, {600000, -500000}, {600000, -400000}};
    cut->Cutout = 1;
    // This large clearance is ignored: the head below draws the cut-out at its own outline.
    cut->Clearance = 9999;
    addTrack(LayerC1);
    // Both tracks share the same points, so a single Y700000 run in the clearance pass shows the
    // C2 track is left out.
    addTrack(LayerC2);  // not on this output

    const auto lines = body(GerberCopperTop);
    std::vector<std::string> head = {"%LPD*%", "G36*"};
    head.insert(head.end(), BoardRect.begin(), BoardRect.end());
    head.insert(head.end(), {"G37*", "%LPC*%",
                             // clearance pass: the pad grown by its clearance, the cut-out at its own size,
                             // the track grown on both sides
                             "X100000Y100000D02*", "G54D10*", "D03*", "G36*", "X500000Y300000D02*",
                             "X600000Y300000D01*", "X600000Y400000D01*", "X500000Y300000D01*", "G37*",
                             "G54D11*", "X500000Y300000D02*", "X600000Y300000D01*", "X600000Y400000D01*",
                             "X500000Y300000D01*", "G54D12*", "X100000Y700000D02*", "X200000Y700000D01*",
                             "%LPD*%"});
    ASSERT_GT(lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head);
    // Then the four default spokes as regions, then the pad and the track at their own size.
    const int spokesFrom = static_cast<int>(head.size());
    // One region for the board, one for the cut-out and four for the pad's thermal spokes.
    EXPECT_EQ(CountLines(lines, "G36*"), 1 + 1 + 4);
    // The first spoke region opens one line after the head ends.
    EXPECT_EQ(IndexOf(lines, "G36*", spokesFrom), spokesFrom + 1);
    const std::vector<std::string> tail = {"X100000Y100000D02*", "G54D14*", "D03*", "G54D15*",
                                           "X100000Y700000D02*", "X200000Y700000D01*", "M02*"};
    EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()), tail);

    const auto file = write(GerberCopperTop);
    // Pad 8000 plus clearance 4000 is 12000 units, 1.2 mm, doubled to a 2.40 mm circle; the tail
    // flashes the pad itself with D14 at 1.60 mm.
    EXPECT_EQ(IndexOf(file, "%ADD10C,2.40*%"), 5);   // pad radius + clearance
    EXPECT_EQ(IndexOf(file, "%ADD11C,0.00*%"), 6);   // the cut-out zone's outline pen
    EXPECT_EQ(IndexOf(file, "%ADD12C,1.00*%"), 7);   // track 0.2 mm + 2 x 0.4 mm
    EXPECT_EQ(IndexOf(file, "%ADD14C,1.60*%"), 9);   // the pad itself
}

TEST_F(GerberLayersTest, WhichElementsGoIntoWhichOutput)
{
    // One element of each kind that matters for membership; each writes a
    // line that tells it apart.
    addPad(10000, -10000, LayerC1, true);        // via: X10000Y790000
    addPad(20000, -10000, LayerC1);              // X20000Y790000
    addSmd(30000, -10000, 10000, 6000, LayerC2);  // X30000Y790000
    TObjekt* silk = addTrack(LayerS1);
    silk->Points = {{40000, -10000}, {41000, -10000}};  // X40000Y790000
    TObjekt* outline = addTrack(LayerO);
    outline->Points = {{50000, -10000}, {51000, -10000}};  // X50000Y790000
    TObjekt* inner = addTrack(LayerI1);
    inner->Points = {{60000, -10000}, {61000, -10000}};  // X60000Y790000

    // Each mark is the D02 move to an element's first point; Y is 800000 - 10000.
    const char* marks[] = {"X10000Y790000D02*", "X20000Y790000D02*", "X30000Y790000D02*",
                           "X40000Y790000D02*", "X50000Y790000D02*", "X60000Y790000D02*"};
    // Expected count of each mark per output. The via reaches both outer coppers and both solder
    // masks, and inner copper only when InnerLayersEnabled is set. The C1 pad stays on top and the
    // C2 SMD on bottom. The inner track reaches Inner1 either way. The top SMD mask stays empty
    // because the only SMD is on C2.
    struct Case {
        int code;
        bool inner;
        std::array<int, 6> present;  // via, pad, SMD pad, silk, outline, inner track
    } const cases[] = {
        {GerberCopperTop, false, {1, 1, 0, 0, 0, 0}},       {GerberCopperBottom, false, {1, 0, 1, 0, 0, 0}},
        {GerberSilkTop, false, {0, 0, 0, 1, 0, 0}},         {GerberSilkBottom, false, {0, 0, 0, 0, 0, 0}},
        {GerberCopperInner1, false, {0, 0, 0, 0, 0, 1}},    {GerberCopperInner1, true, {1, 0, 0, 0, 0, 1}},
        {GerberCopperInner2, true, {1, 0, 0, 0, 0, 0}},     {GerberOutline, false, {0, 0, 0, 0, 1, 0}},
        {GerberSolderMaskTop, false, {1, 1, 0, 0, 0, 0}},   {GerberSolderMaskBottom, false, {1, 0, 1, 0, 0, 0}},
        {GerberSmdMaskTop, false, {0, 0, 0, 0, 0, 0}},      {GerberSmdMaskBottom, false, {0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GerberOutput(c.code).LayerName << " inner " << c.inner);
        // InnerLayersEnabled is global, so each case sets it before writing.
        InnerLayersEnabled = c.inner;
        const auto lines = body(c.code);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(CountLines(lines, marks[i]), c.present[i]) << marks[i];
    }
}

TEST_F(GerberLayersTest, DrillPunchAndCentrePunch)
{
    // Inner layers on, so the via also reaches Inner1.
    InnerLayersEnabled = 1;
    TObjekt* via = addPad(10000, -10000, LayerC1, true);
    via->Cutout = 1;  // punched all the same
    TObjekt* hole = addPad(20000, -10000, LayerC1);
    hole->Size.Y = 8000;  // a bare hole: not in the copper, but punched
    addPad(30000, -10000, LayerC2);

    struct Case {
        int code;
        bool centre;
        std::vector<std::string> tail;
    };
    // With DrillPunch, a punch layer is appended after the copper under its own %LN line in clear
    // polarity, flashing each hole. On top copper the via (even as a cut-out) and the bare hole
    // are punched but the C2 pad is not; on Inner1 only the via is.
    const Case cases[] = {
        {GerberCopperTop, false,
         {"%LNAUGENFREISTANZEN*%", "%LPC*%", "X10000Y790000D02*", "G54D10*", "D03*", "X20000Y790000D02*",
          "G54D11*", "D03*", "M02*"}},
        {GerberCopperInner1, true,
         {"%LNAUGENFREISTANZEN*%", "%LPC*%", "X10000Y790000D02*", "G54D10*", "D03*", "M02*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GerberOutput(c.code).LayerName);
        writer.Options.DrillPunch = true;
        writer.Options.CentrePunch = c.centre;
        const auto lines = write(c.code);
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.tail.size()), lines.end()), c.tail);
        // The first aperture after the five header lines is the punch pen: 0.30 mm for a centre
        // punch, otherwise 0.80 mm, twice the via's 4000-unit hole.
        const std::string pen = c.centre ? "C,0.30*%" : "C,0.80*%";
        EXPECT_EQ(lines[5], "%ADD10" + pen);
    }
}

TEST_F(GerberLayersTest, SolderMaskOffsetsPerKindAndInversion)
{
    TObjekt* pad = addPad(10000, -10000, LayerC1);
    addSmd(30000, -10000, 10000, 6000, LayerC1);
    addTrack(LayerC1)->SolderMask = 1;
    addTrack(LayerC1);  // no mask opening
    TObjekt* cut = addPad(50000, -10000, LayerC1);
    cut->Cutout = 1;
    (void)pad;
    // Left out as in the copper: a bare hole and a hidden value label.
    TObjekt* hole = addPad(60000, -10000, LayerC1);
    hole->Size.Y = hole->Size.X;
    hole->SolderMask = 1;
    TObjekt* label = ObjectList->Add();
    label->InitText({70000, -10000}, "10k", 0, 20000, 1, 1, LayerC1, 0, 0);
    BuildTextStrokes(*label, false);
    label->LabelBits() = 2;
    label->LabelVisible() = 0;
    label->SolderMask = 1;

    // Offsets are in mm and applied on every side. The pad's 1.60 mm grows by 2 x 0.3 to 2.20, the
    // 1.00 x 0.60 SMD grows by 2 x 0.2 to 1.40 x 1.00, and the 0.2 mm masked track grows by 2 x
    // 0.2 to 0.60. The unmasked track, cut-out, bare hole and hidden label add no aperture, so the
    // list holds only the kinds switched on.
    struct Case {
        const char* name;
        bool pads, smd, others, inverted;
        std::vector<std::string> apertures;
    } const cases[] = {
        {"all", true, true, true, false, {"%ADD10C,2.20*%", "%ADD11R,1.40X1.00*%", "%ADD12C,0.60*%"}},
        {"pads only", true, false, false, false, {"%ADD10C,2.20*%"}},
        {"others only, inverted", false, false, true, true, {"%ADD10C,0.60*%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writer.Options.MaskPads = c.pads;
        writer.Options.MaskPadOffset = 0.3;
        writer.Options.MaskSmdPads = c.smd;
        writer.Options.MaskSmdOffset = 0.2;
        writer.Options.MaskOthers = c.others;
        writer.Options.MaskOthersOffset = 0.2;
        writer.Options.MaskInverted = c.inverted;
        const auto lines = write(GerberSolderMaskTop);
        const int lpd = IndexOf(lines, "%LPD*%");
        // Apertures sit between the five header lines and the single %LPD*%.
        ASSERT_EQ(lpd, 5 + static_cast<int>(c.apertures.size()));
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.begin() + lpd), c.apertures);
        EXPECT_EQ(CountLines(lines, "%LPD*%"), 1);
        EXPECT_EQ(CountLines(lines, "X50000Y790000D02*"), 0);  // cut-outs open no mask
        // Inverted, the mask begins with the board as a dark region and switches to clear
        // polarity, so the openings are cut out of it.
        if (c.inverted) {
            std::vector<std::string> dark = {"G36*"};
            dark.insert(dark.end(), BoardRect.begin(), BoardRect.end());
            dark.insert(dark.end(), {"G37*", "%LPC*%"});
            EXPECT_EQ(std::vector<std::string>(lines.begin() + lpd + 1, lines.begin() + lpd + 9), dark);
        }
    }
}

TEST_F(GerberLayersTest, SmdMaskClampKeepsHalfATenthOfAMillimetre)
{
    // The SMD paste offset changes each side but never leaves the smaller side under 500 units,
    // 0.05 mm. For 6000 at -0.3 mm, -3000 per side would leave nothing, so it clamps to -2750 and
    // 6000 - 5500 = 500. A pad already under 500 grows instead: 400 + 2 x 50 = 500, and its other
    // side becomes 2000 + 100 = 2100, or 0.21 mm.
    struct Case {
        float sx, sy;
        double offset;  // mm
        std::int32_t clamped;
        const char* aperture;
    } const cases[] = {
        {10000, 6000, -0.3, -2750, "R,0.45X0.05"},
        {10000, 6000, -0.2, -2000, "R,0.60X0.20"},
        {10000, 6000, 0.1, 1000, "R,1.20X0.80"},
        {10000, 6000, 0.0, 0, "R,1.00X0.60"},
        {6000, 10000, -0.3, -2750, "R,0.05X0.45"},
        {400, 2000, -0.1, 50, "R,0.05X0.21"},  // already smaller than the minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << " x " << c.sy << " offset " << c.offset);
        ObjectList->Clear();
        TObjekt* smd = addSmd(10000, -10000, c.sx, c.sy, LayerC1);
        // The offset is converted from mm to units, 10000 per mm, before the clamp.
        EXPECT_EQ(SmdMaskOffset(*smd, RoundHalfEven(c.offset * 10000)), c.clamped);
        smd->SolderMask = 0;  // not asked for in the paste mask
        writer.Options.SmdMaskOffset = c.offset;
        const auto lines = write(GerberSmdMaskTop);
        EXPECT_EQ(lines[5], std::string("%ADD10") + c.aperture + "*%");
        // The shrink is undone after the run.
        EXPECT_EQ(smd->Size, (TFloatPoint{c.sx, c.sy}));
    }
}

TEST_F(GerberLayersTest, InvertedSmdMaskEndsInClearPolarity)
{
    // Only this SMD reaches the bottom paste mask. Inverted, the dark board comes first and the
    // file ends in clear polarity without a return to %LPD*%.
    addSmd(10000, -10000, 10000, 6000, LayerC2);
    addSmd(20000, -10000, 10000, 6000, LayerC2)->Cutout = 1;  // no paste
    addSmd(30000, -10000, 10000, 6000, LayerC1);             // the other side
    writer.Options.SmdMaskInverted = true;
    std::vector<std::string> expected = {"%LPD*%", "G36*"};
    expected.insert(expected.end(), BoardRect.begin(), BoardRect.end());
    expected.insert(expected.end(), {"G37*", "%LPC*%", "X10000Y790000D02*", "G54D10*", "D03*", "M02*"});
    EXPECT_EQ(body(GerberSmdMaskBottom), expected);
}

TEST_F(GerberLayersTest, RefusedOverwriteAndWriteErrorLeaveTheBoardInPlace)
{
    // CamOrigin is on, so the run moves coordinates to Origin; the checks below show they are back
    // in place after both a refusal and a throw.
    CamOrigin = 1;
    Origin = {123400, -432100};
    addPad(10000, -10000, LayerC1);
    addTrack(LayerS1);

    std::vector<std::string> asked;
    // The callback gets each target path. Returning false skips that output with no file and no
    // log line, and the run goes on to the next.
    writer.ConfirmOverwrite = [&](const std::string& path) {
        asked.push_back(path);
        return path.find("refused") == std::string::npos;
    };
    writer.WriteOutputs({{GerberCopperTop, dir.File("refused.gbr")}, {GerberSilkTop, dir.File("silk.gbr")}});
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("refused.gbr")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("silk.gbr")));
    EXPECT_EQ(writer.FileCount, 1);
    EXPECT_EQ(writer.Log, (std::vector<std::string>{"-> " + dir.File("silk.gbr")}));
    // ZeroPoint holds the user origin because CamOrigin is on.
    EXPECT_EQ(writer.ZeroPoint, Origin);

    writer.Log.clear();
    // The second target's folder does not exist, so StreamError ends the run and the outline is
    // never written. FileCount is 1 again, from this run's silk file, so it counts per run; Log
    // holds one line because the test cleared it.
    EXPECT_THROW(writer.WriteOutputs({{GerberSilkTop, dir.File("silk.gbr")},
                                      {GerberCopperTop, dir.File("no/such/folder/top.gbr")},
                                      {GerberOutline, dir.File("outline.gbr")}}),
                 StreamError);
    EXPECT_EQ(writer.FileCount, 1);
    EXPECT_EQ(writer.Log.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("outline.gbr")));
    // Coordinates match the originals even though the throw interrupted a run under CamOrigin.
    EXPECT_EQ((*ObjectList)[0]->Pos, (TFloatPoint{10000, -10000}));
    EXPECT_EQ((*ObjectList)[1]->Points[0], (TFloatPoint{100000, -100000}));
}

// An export changes nothing: grown pads, shrunk masks and the move to the
// manufacturing origin are undone by restoring the saved values, so the
// element list is bit for bit what it was and a second export writes the
// same bytes. A 45-degree SMD pad and coordinates off the unit grid are
// where growing and shrinking back would not return the same floats.
TEST_F(GerberLayersTest, ExportLeavesTheElementListBitIdentical)
{
    // Serialises the whole element list to bytes as the comparison baseline.
    auto image = [] {
        BinaryWriter out;
        WriteObjectList(out, *ObjectList);
        return out.take();
    };
    Origin = {123457, -432101};
    AutoGroundPlane[LayerC1] = 1;
    for (std::uint8_t layer : {LayerC1, LayerC2}) {
        // Rotated SMD pads at off-grid positions, plus four pad forms with thermals, on each
        // copper side.
        MakeSmd(*ObjectList->Add(), {150001.37f, -200003.71f}, 9000, 18000, 45, layer);
        MakeSmd(*ObjectList->Add(), {250000.5f, -250000.25f}, 6001, 3001, 30, layer);
        for (std::uint8_t form : {FormRound, FormOctagon, FormRoundedH, FormRectV}) {
            TObjekt* p = ObjectList->Add();
            p->InitPad({100000.3f + 20000 * form, -300000.7f}, layer, 8001, 4000, form);
            p->Clearance = 4001;
            p->Thermal = 1;
        }
        TObjekt* c = ObjectList->Add();
        c->InitCircle({400000.1f, -400000.9f}, 30001, 20003, layer);
        c->StopAngle() = 123457;
        TObjekt* z = ObjectList->Add();
        z->InitZone(1001, layer);
        for (TFloatPoint p : {TFloatPoint{500000.3f, -100000.1f}, TFloatPoint{600000.7f, -100000.9f},
                              TFloatPoint{550000.5f, -150000.5f}})
            z->AddPoint(p);
        TObjekt* t = ObjectList->Add();
        t->InitText({70000.3f, -10000.7f}, "R1", 37, 20001, 1, 1, layer, 0, 0);
        BuildTextStrokes(*t, false);
        addTrack(layer)->Points[1] = {200000.77f, -100000.33f};
    }
    const std::vector<std::uint8_t> before = image();
    // Drill punch and nonzero mask offsets are on, so growing, shrinking and punching all run.
    writer.Options.DrillPunch = true;
    writer.Options.MaskSmdOffset = 0.13;
    writer.Options.SmdMaskOffset = -0.07;
    for (const bool camOrigin : {false, true}) {
        SCOPED_TRACE(camOrigin);
        CamOrigin = camOrigin;
        // Two runs per origin setting: each must leave the list byte-identical, and both must
        // produce the same lines for every output.
        std::vector<std::vector<std::string>> files[2];
        for (auto& run : files) {
            std::vector<std::pair<int, std::string>> outputs;
            // Output codes run from 1 to GerberOutputCount, so every output is written in one
            // call.
            for (int code = 1; code <= GerberOutputCount; ++code)
                outputs.push_back({code, dir.File(std::to_string(code) + ".gbr")});
            writer.WriteOutputs(outputs);
            EXPECT_EQ(image(), before);
            for (const auto& [code, path] : outputs)
                run.push_back(ReadLines(path));
        }
        EXPECT_EQ(files[0], files[1]);
    }
}

}  // namespace
