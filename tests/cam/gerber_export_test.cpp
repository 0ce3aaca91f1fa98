// What the Gerber export dialog computes: the outputs a board offers, the
// enabled controls, the stored endings and offsets, the messages and one run
// with its log.

#include "cam/gerber_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/inifile.h"
#include "tests/cam/gerber_fixture.h"

using namespace gerber_test;

namespace {

// Output codes count from 1, so code c sets index c - 1; an empty list gives a set with nothing in
// it.
TGerberOutputFlags Flags(std::initializer_list<int> codes)
{
    TGerberOutputFlags f{};
    for (int c : codes)
        f[std::size_t(c - 1)] = true;
    return f;
}

// Each test gets a reset document with one 50 x 40 mm board. The helpers add elements to the
// global ObjectList at fixed places below the top edge, where y is negative.
class GerberExportTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Export", 500000, 400000);
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }
    TObjekt* Track(std::uint8_t layer)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(3000, layer);
        e->Points = {{10000, -10000}, {50000, -10000}};
        return e;
    }
    // A round pad with Via set as given; plating decides whether both copper sides and both masks
    // are offered.
    TObjekt* Pad(std::uint8_t layer, bool via)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad({100000, -100000}, layer, 8000, 4000, FormRound);
        e->Via = via;
        return e;
    }
    TObjekt* Smd(std::uint8_t layer)
    {
        TObjekt* e = ObjectList->Add();
        e->InitSmdPad({200000, -100000}, 10000, 6000, layer);
        return e;
    }
};

TEST_F(GerberExportTest, OutputsOfferedByTheBoard)
{
    using C = GerberOutputCode;
    struct Case {
        const char* name;
        std::function<void(GerberExportTest&)> build;
        TGerberOutputFlags offered;
    };
    // A plated pad on C1 is offered on both copper sides and both masks, and on I1 and I2 as well
    // when inner layers are on. An SMD pad offers its own side's SMD mask whatever its mask flag;
    // the flag adds only the solder mask.
    const std::vector<Case> cases = {
        {"empty board", [](GerberExportTest&) {}, Flags({})},
        {"silkscreen and outline", [](GerberExportTest& t) { t.Track(LayerS2); t.Track(LayerO); },
         Flags({C::GerberSilkBottom, C::GerberOutline})},
        {"track on I1 only", [](GerberExportTest& t) { t.Track(LayerI1); }, Flags({C::GerberCopperInner1})},
        {"unplated pad on C2 without mask", [](GerberExportTest& t) { t.Pad(LayerC2, false)->SolderMask = 0; },
         Flags({C::GerberCopperBottom})},
        {"plated pad with mask: both sides", [](GerberExportTest& t) { t.Pad(LayerC1, true)->SolderMask = 1; },
         Flags({C::GerberCopperTop, C::GerberCopperBottom, C::GerberSolderMaskTop, C::GerberSolderMaskBottom})},
        {"plated pad with inner layers",
         [](GerberExportTest& t) {
             InnerLayersEnabled = 1;
             t.Pad(LayerC1, true)->SolderMask = 0;
         },
         Flags({C::GerberCopperTop, C::GerberCopperBottom, C::GerberCopperInner1, C::GerberCopperInner2})},
        {"SMD pad on C1 without mask flag", [](GerberExportTest& t) { t.Smd(LayerC1)->SolderMask = 0; },
         Flags({C::GerberCopperTop, C::GerberSmdMaskTop})},
        {"SMD pad on C2 with mask flag", [](GerberExportTest& t) { t.Smd(LayerC2)->SolderMask = 1; },
         Flags({C::GerberCopperBottom, C::GerberSolderMaskBottom, C::GerberSmdMaskBottom})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list and InnerLayersEnabled are reset for each case, since one case turns inner
        // layers on.
        ClearObjectList(*ObjectList);
        InnerLayersEnabled = 0;
        c.build(*this);
        EXPECT_EQ(AvailableGerberOutputs(*ObjectList), c.offered);
    }
}

TEST(GerberControlStatesTest, FollowTheTickedOutputs)
{
    using C = GerberOutputCode;
    struct Case {
        const char* name;
        TGerberOutputFlags ticked;
        bool punchTicked;
        bool drillPunch, centrePunch, solderMask, smdMask, create;
    };
    // Drill punch needs copper top or bottom ticked, and centre punch needs that and a ticked
    // punch. An inner layer alone enables only Create, which any ticked output enables.
    const Case cases[] = {
        {"nothing", Flags({}), false, false, false, false, false, false},
        {"nothing, punch still ticked", Flags({}), true, false, false, false, false, false},
        {"only I1", Flags({C::GerberCopperInner1}), true, false, false, false, false, true},
        {"copper top", Flags({C::GerberCopperTop}), false, true, false, false, false, true},
        {"copper bottom, punch ticked", Flags({C::GerberCopperBottom}), true, true, true, false, false, true},
        {"solder mask bottom", Flags({C::GerberSolderMaskBottom}), false, false, false, true, false, true},
        {"SMD mask top and outline", Flags({C::GerberSmdMaskTop, C::GerberOutline}), false, false, false, false, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TGerberControlStates s = GerberControlStates(c.ticked, c.punchTicked);
        EXPECT_EQ(s.DrillPunch, c.drillPunch);
        EXPECT_EQ(s.CentrePunch, c.centrePunch);
        EXPECT_EQ(s.SolderMask, c.solderMask);
        EXPECT_EQ(s.SmdMask, c.smdMask);
        EXPECT_EQ(s.Create, c.create);
    }
}

TEST(GerberSettingsTest, EndingsAndOffsetsWithTheirDefaults)
{
    TempFolder dir;
    IniFile ini(dir.File("settings.ini"));
    // An empty file gives the default endings, indexed by output code minus one.
    const TGerberSuffixes defaults = LoadGerberSuffixes(ini);
    EXPECT_EQ(defaults[0], "_copper_top.gbr");
    EXPECT_EQ(defaults[6], "_outline.gbr");
    EXPECT_EQ(defaults[10], "_smdmask_bottom.gbr");
    EXPECT_STREQ(GerberSuffixKey(GerberSolderMaskTop), "LS1");
    EXPECT_STREQ(DefaultGerberSuffix(GerberCopperInner2), "_copper_inner2.gbr");

    TGerberSuffixes changed = defaults;
    changed[GerberSmdMaskTop - 1] = ".gtp";
    // Saving writes one key per output into the Gerber section, and loading returns the changed
    // endings.
    SaveGerberSuffixes(ini, changed);
    EXPECT_EQ(ini.ReadString("Gerber", "SMD1", ""), ".gtp");
    EXPECT_EQ(ini.ReadSection("Gerber").size(), std::size_t(GerberOutputCount));
    EXPECT_EQ(LoadGerberSuffixes(ini), changed);

    TGerberOptions o;
    o.MaskPadOffset = o.MaskSmdOffset = o.MaskOthersOffset = o.SmdMaskOffset = 9;
    // Reading offsets from a file that holds none replaces the 9s with the defaults 0.30, 0.10,
    // 0.10 and 0.
    ReadGerberOffsets(ini, o);
    EXPECT_DOUBLE_EQ(o.MaskPadOffset, 0.30);
    EXPECT_DOUBLE_EQ(o.MaskSmdOffset, 0.10);
    EXPECT_DOUBLE_EQ(o.MaskOthersOffset, 0.10);
    EXPECT_DOUBLE_EQ(o.SmdMaskOffset, 0.0);

    o.MaskPadOffset = 0.25;
    o.SmdMaskOffset = -0.07;
    // Offsets are stored in hundredths of a millimetre: 0.25 is written "25" and -0.07 "-7", and
    // both read back to the same values.
    WriteGerberOffsets(ini, o);
    EXPECT_EQ(ini.ReadString("Gerber", "LS_Offset_LA", ""), "25");
    EXPECT_EQ(ini.ReadString("Gerber", "SMD_Maske_Offset", ""), "-7");
    TGerberOptions back;
    ReadGerberOffsets(ini, back);
    EXPECT_DOUBLE_EQ(back.MaskPadOffset, 0.25);
    EXPECT_DOUBLE_EQ(back.SmdMaskOffset, -0.07);
}

TEST(GerberTextsTest, PrefixAndMessagesInTheLanguages)
{
    // The folder and the last extension are dropped: "amp.v2.bvl6" gives "amp.v2". A name without
    // an extension stays whole, and an empty path gives an empty prefix.
    EXPECT_EQ(GerberFilePrefix(""), "");
    EXPECT_EQ(GerberFilePrefix("/home/u/boards/amp.v2.bvl6"), "amp.v2");
    EXPECT_EQ(GerberFilePrefix("relay"), "relay");

    ResetCommonState();
    // Languages 0 and 2 pick the texts checked below; ResetCommonState at the end puts the
    // language back for later tests.
    LanguageState = 0;  // German uses the English texts
    EXPECT_EQ(GerberLogTitle(), "Created files:");
    EXPECT_EQ(MissingFolderMessage("/x/y"), "The directory: \"/x/y\" does not exist.\n\nPlease select a new output folder.");
    EXPECT_EQ(OverwriteQuestion("/x/a.gbr"), "The file \"/x/a.gbr\" already exists.\n\nOverwrite?");
    EXPECT_EQ(FilesCreatedLine(0), "0 files created.");
    EXPECT_EQ(ResetSuffixesQuestion(), "Reset all filenames to default values ?");
    LanguageState = 2;
    EXPECT_EQ(GerberLogTitle(), "Fichiers créés:");
    EXPECT_EQ(MissingFolderMessage("/x"),
              "Le répertoire: \"/x\" n’existe pas.\n\nSélectionnez s’il vous plait un autre répertoire de sortie.");
    EXPECT_EQ(OverwriteQuestion("/a"), "Le fichier \"/a\" existe déja.\n\nDoit on écrire par dessus ?");
    EXPECT_EQ(FilesCreatedLine(3), "3 fichiers créés.");
    ResetCommonState();
}

TEST_F(GerberExportTest, RunWritesTheFilesAndLogsThem)
{
    Track(LayerC1);
    Track(LayerO);
    TempFolder dir;
    // A log block is an empty line, the time text, 48 dashes, one "-> path" per written file and
    // the count. An empty optional means the run had no error.
    const std::string folder = dir.Path().string();  // without the trailing '/'
    TGerberOutputWriter writer;
    std::vector<std::string> log;
    EXPECT_FALSE(CreateGerberFiles(writer, folder,
                                   {{GerberCopperTop, "b_copper_top.gbr"}, {GerberOutline, "b_outline.gbr"}},
                                   "13.12.26 10:00:00", log));
    const std::vector<std::string> expected = {"",
                                               "13.12.26 10:00:00",
                                               std::string(48, '-'),
                                               "-> " + folder + "/b_copper_top.gbr",
                                               "-> " + folder + "/b_outline.gbr",
                                               "2 files created."};
    EXPECT_EQ(log, expected);
    // In the outline file, the layer name stands on the third line.
    EXPECT_EQ(IndexOf(ReadLines(folder + "/b_outline.gbr"), "%LNOUTLINE*%"), 2);

    // A second run appends a block; every overwrite refused: nothing written.
    std::vector<std::string> asked;
    // Each existing file is passed to ConfirmOverwrite by its full path; returning false skips it.
    writer.ConfirmOverwrite = [&](const std::string& path) {
        asked.push_back(path);
        return false;
    };
    std::ofstream(folder + "/b_copper_top.gbr") << "kept";
    // The folder now ends in '/', yet the paths asked about carry a single slash.
    EXPECT_FALSE(CreateGerberFiles(writer, folder + "/",
                                   {{GerberCopperTop, "b_copper_top.gbr"}, {GerberOutline, "b_outline.gbr"}}, "t2",
                                   log));
    EXPECT_EQ(asked, (std::vector<std::string>{folder + "/b_copper_top.gbr", folder + "/b_outline.gbr"}));
    // The second block adds four lines after the first six: blank, "t2", dashes and "0 files
    // created.", with no "->" lines.
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[6], "");
    EXPECT_EQ(log[7], "t2");
    EXPECT_EQ(log[9], "0 files created.");
    EXPECT_EQ(ReadText(folder + "/b_copper_top.gbr"), "kept");
}

TEST_F(GerberExportTest, WriteErrorIsLoggedAndTheBoardRestored)
{
    TObjekt* track = Track(LayerC1);
    Track(LayerS1);
    // With CamOrigin set, the writer moves coordinates by Origin. The last check shows that the
    // track's points are back as before after an error stops the run.
    CamOrigin = 1;
    Origin = {123000, -300000};
    const std::vector<TFloatPoint> before = track->Points;
    TempFolder dir;
    std::ofstream(dir.File("plain-file")) << "x";
    TGerberOutputWriter writer;
    std::vector<std::string> log;
    // The first file goes into the folder, the second under a regular file.
    const std::optional<std::string> error =
        CreateGerberFiles(writer, dir.Path().string(),
                          {{GerberCopperTop, "top.gbr"}, {GerberSilkTop, "plain-file/silk.gbr"}}, "t", log);
    // The error names the file that could not be made, and the log still closes with a count of
    // the one file written.
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("plain-file/silk.gbr"), std::string::npos);
    EXPECT_EQ(log.back(), "1 files created.");
    EXPECT_EQ(log[log.size() - 2], "-> " + dir.File("top.gbr"));
    EXPECT_EQ(track->Points, before);
}

}  // namespace
