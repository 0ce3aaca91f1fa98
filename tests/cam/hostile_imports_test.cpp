// Imports from an unlucky world: elements far apart painted after the
// import, and names that are pipes or devices instead of files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "cam/excellonreader.h"
#include "cam/gerberimport.h"
#include "cam/gerberreader.h"
#include "model/geometry.h"
#include "render/painters.h"
#include "tests/cam/gerber_fixture.h"
#include "tests/render/paint_fixture.h"

using namespace painttest;

namespace {

class HostileImports : public PaintFixture {
protected:
    void SetUp() override
    {
        PaintFixture::SetUp();
        GerberFormat = TGerberFormat{};
        ExcellonSettings = TExcellonSettings{};
    }
    void TearDown() override
    {
        GerberFormat = TGerberFormat{};
        ExcellonSettings = TExcellonSettings{};
        PaintFixture::TearDown();
    }
};

}  // namespace

// A flash and a region 864 mm apart, imported and placed as the import
// command does it, then painted whole on both paths at the smallest, a middle
// and the largest zoom: the far one lies beyond what the rasteriser's integer
// coordinates hold at zoom 2.
TEST_F(HostileImports, FlashAndRegionFarApartArePaintedAfterTheImport)
{
    const std::string text =
        "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.6*%\nD10*\nX0Y0D03*\n"
        "G36*\nX8640000Y0D02*\nX8650000Y0D01*\nX8650000Y10000D01*\nX8640000Y0D01*\nG37*\nM02*\n";
    TObjectList list;
    CamReadLog log;
    ASSERT_TRUE(ImportGerberText(text, LayerC1, list, log));
    ASSERT_EQ(list.Count(), 2);
    OptimizeConnectedTracks(list);
    const TImportPlacement place = ComputeImportPlacement(list);
    for (TObjekt* e : list)
        e->Move(place.Dx, place.Dy);
    BoardWidth = place.Width;
    BoardHeight = place.Height;
    EXPECT_GT(BoardWidth, 8640000);
    for (const TObjekt* e : list) {
        const TIntRect r = e->GetExtent();
        EXPECT_GE(std::min(r.Left, r.Right), 0);
        EXPECT_LE(std::max(r.Left, r.Right), BoardWidth);
    }
    for (const double zoom : {0.00001, 0.2, 2.0})
        for (const bool aa : {false, true}) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << (aa ? " anti-aliased" : " plain"));
            Zoom = zoom;
            Begin(aa);
            for (TObjekt* e : list) {
                DrawObject(*e, canvas);
                DrawObjectClearance(*e, canvas);
            }
            if (aa)
                AggEndFrame();
        }
}

// A pipe without a writer or an endless device named as a Gerber or drill
// file is refused as unreadable before anything is read (a read would
// wait for good or never end).
TEST_F(HostileImports, PipesAndDevicesAreRefused)
{
    gerber_test::TempFolder dir;
    const std::string fifo = dir.File("pipe.gbr");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    LanguageState = 1;
    TObjectList target;
    GerberTargetList = &target;
    ExcellonSettings.Target = &target;
    for (const std::string& name : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(name);
        CamReadLog gerber, drill;
        EXPECT_FALSE(ImportGerberFile(name, LayerC1, gerber));
        EXPECT_FALSE(ImportExcellonFile(name, drill));
        EXPECT_FALSE(IsGerberFile(name));
        EXPECT_FALSE(ExcellonFileHasTools(name));
        for (const CamReadLog* log : {&gerber, &drill}) {
            EXPECT_TRUE(log->Failed());
            EXPECT_EQ(CamEntryText(log->Error()), "The file cannot be read.");
        }
    }
    GerberTargetList = nullptr;
}
