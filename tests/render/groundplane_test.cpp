// Board rectangle and automatic ground planes through the whole paint pass:
// which plane shows in whose clearances on both drawing paths, hidden layers,
// the monochrome mask, and thermal spokes where the spoke routine the Gerber
// writer uses puts them.

#include "tests/render/board_fixture.h"
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <string>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/spokes.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/boardview.h"
#include "render/groundplane.h"
#include "render/myagg.h"
#include "render/painters.h"

namespace {

constexpr int kSize = 100;  // pixels; the board is 100 x 100 mm at zoom 0.001

class GroundPlaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartWithOneBoard("Planes", kSize * 1000, kSize * 1000);
        Zoom = 0.001;
        DarkenGroundPlane = 1;
        AggTargetSize = [](std::uint8_t) { return QSize(kSize, kSize); };
        PaintHooks.FillBoardArea = [](GdiCanvas& c) { FillBoardArea(c, false); };
        PaintHooks.DrawGroundPlaneCutouts = DrawGroundPlaneCutouts;
        PaintHooks.DrawGroundPlaneLayer = DrawGroundPlaneLayer;
    }
    void TearDown() override
    {
        PaintHooks = BoardPaintHooks{};
        ResetDocumentState();
        ResetBoardState();
        ResetAggState();
        ResetCommonState();
    }

    static TObjekt* Track(std::uint8_t layer, TFloatPoint a, TFloatPoint b)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(4000, layer);
        e->AddPoint(a);
        e->AddPoint(b);
        e->Clearance = 6000;
        return e;
    }

    // One export pass of the board into a picture.
    QImage Paint(bool antialias)
    {
        Antialias = antialias ? 1 : 0;
        QImage image(kSize, kSize, QImage::Format_RGB32);
        const TColor bg = CurrentColorScheme[SlotBackground];
        image.fill(qRgb(int(bg & 0xFF), int((bg >> 8) & 0xFF), int((bg >> 16) & 0xFF)));
        GdiCanvas canvas(&image);
        DrawTarget = DrawTargetExport;
        SetBoardMapping(canvas);
        PaintBoard(canvas, BoardPaintContext{});
        DrawTarget = DrawTargetBoard;
        return image;
    }
};

// A C1 track running down and a C2 track running across, crossing at pixel
// (30, 60); each has a clearance of 8 pixels from its centre line.
TEST_F(GroundPlaneTest, WhichPlaneShowsInWhoseClearance)
{
    Track(LayerC1, FloatPoint(30000, -10000), FloatPoint(30000, -90000));
    Track(LayerC2, FloatPoint(10000, -60000), FloatPoint(90000, -60000));
    const QPoint far(80, 85), inC2Clearance(80, 55), inC1Clearance(25, 30), inBoth(25, 55);
    enum Shows { P1, P2, Bg, White, Black };
    struct Case {
        const char* what;
        bool antialias, all, c1Visible, c1Plane, c2Plane, monochrome;
        std::uint8_t active;
        Shows far, c2Clear, c1Clear, both;
    } cases[] = {
        {"C2 over C1", true, true, true, true, true, false, LayerC2, P2, P1, P2, Bg},
        {"C1 over C2", true, true, true, true, true, false, LayerC1, P1, P1, P2, Bg},
        {"active plane only", true, false, true, true, true, false, LayerC2, P2, Bg, P2, Bg},
        {"C1 hidden", true, true, false, true, true, false, LayerC2, P2, Bg, P2, Bg},
        {"only a hidden plane", true, true, false, true, false, false, LayerC2, Bg, Bg, Bg, Bg},
        {"plain", false, true, true, true, true, false, LayerC2, P2, Bg, P2, Bg},
        {"plain, active without plane", false, true, true, true, false, false, LayerC2, Bg, Bg, Bg, Bg},
        {"plain monochrome", false, true, true, false, true, true, LayerC2, White, Black, White, Black},
    };
    for (const Case& c : cases) {
        AllGroundPlanes = c.all ? 1 : 0;
        CurrentBoardRecord()->LayerVisible[LayerC1 - 1] = c.c1Visible ? 1 : 0;
        AutoGroundPlane.fill(0);
        AutoGroundPlane[LayerC1] = c.c1Plane ? 1 : 0;
        AutoGroundPlane[LayerC2] = c.c2Plane ? 1 : 0;
        MonochromeMask = c.monochrome ? 1 : 0;
        ActiveLayer = c.active;
        const QImage image = Paint(c.antialias);
        auto colour = [](Shows s) {
            switch (s) {
            case P1: return GroundPlaneColor(LayerC1);
            case P2: return GroundPlaneColor(LayerC2);
            case White: return TColor(0xFFFFFF);
            case Black: return TColor(0x000000);
            default: return CurrentColorScheme[SlotBackground];
            }
        };
        EXPECT_EQ(ToColor(image.pixel(far)), colour(c.far)) << c.what << ": plane";
        EXPECT_EQ(ToColor(image.pixel(inC2Clearance)), colour(c.c2Clear)) << c.what << ": C2 clearance";
        EXPECT_EQ(ToColor(image.pixel(inC1Clearance)), colour(c.c1Clear)) << c.what << ": C1 clearance";
        EXPECT_EQ(ToColor(image.pixel(inBoth)), colour(c.both)) << c.what << ": both clearances";
    }
}

// The spokes of a pad and of an SMD pad in the plane lie where the spoke
// routine puts them: each switched-on spoke joins the pad to the plane across
// its clearance, each switched-off direction stays cut.
TEST_F(GroundPlaneTest, ThermalSpokesWhereTheSpokeRoutinePutsThem)
{
    ActiveLayer = LayerC1;
    AutoGroundPlane[LayerC1] = 1;
    TObjekt* pad = ObjectList->Add();
    pad->InitPad(FloatPoint(30000, -30000), LayerC1, 8000, 3000, FormRound);
    pad->Clearance = 6000;
    pad->Thermal = 1;
    SetThermalSpokeMask(*pad, 0b00010011, LayerC1);  // up, up-right, down
    TObjekt* smd = ObjectList->Add();
    smd->InitSmdPad(FloatPoint(70000, -70000), 14000, 8000, LayerC1);
    smd->Clearance = 6000;
    smd->Thermal = 1;
    SetThermalSpokeMask(*smd, 0b01000100, LayerC1);  // right, left
    for (bool antialias : {false, true}) {
        const QImage image = Paint(antialias);
        const TColor plane = GroundPlaneColor(LayerC1);
        for (int spoke = 1; spoke <= 8; ++spoke) {
            for (TObjekt* e : {pad, smd}) {
                const TSpokeCorners c = e == pad ? PadThermalSpokePolygon(*e, spoke, e->PadAngle())
                                                 : SmdThermalSpokePolygon(*e, spoke, e->SmdAngle());
                // Near the far end of the spoke, in the middle of its width:
                // inside the clearance, beyond the pad.
                const double fx = (c[1].X + c[2].X) / 2, fy = (c[1].Y + c[2].Y) / 2;
                const double nx = (c[0].X + c[3].X) / 2, ny = (c[0].Y + c[3].Y) / 2;
                const double x = nx + 0.85 * (fx - nx), y = ny + 0.85 * (fy - ny);
                const QPoint px(int(std::floor(x / 1000)), int(std::floor(-y / 1000)));
                const TColor expected = HasThermalSpoke(*e, spoke, LayerC1) ? plane : CurrentColorScheme[SlotBackground];
                EXPECT_EQ(ToColor(image.pixel(px)), expected)
                    << (antialias ? "anti-aliased " : "plain ") << (e == pad ? "pad" : "SMD pad") << " spoke " << spoke;
            }
        }
    }
}

// With the active layer hidden (the "scan only" switch) no plane is drawn,
// so the scanned copy is drawn on its own instead of inside the plane.
TEST_F(GroundPlaneTest, ScannedCopyAlsoWhenTheActivePlaneIsNotDrawn)
{
    int scans = 0;
    PaintHooks.DrawScannedCopy = [&scans](GdiCanvas&) { ++scans; };
    AutoGroundPlane[LayerC2] = 1;
    ActiveLayer = LayerC2;
    Antialias = 1;
    for (bool visible : {true, false}) {
        CurrentBoardRecord()->LayerVisible[LayerC2 - 1] = visible ? 1 : 0;
        scans = 0;
        QImage image(kSize, kSize, QImage::Format_RGB32);
        GdiCanvas canvas(&image);
        DrawTarget = DrawTargetBoard;
        RenderLayers(canvas, *ObjectList, BoardPaintContext{});
        EXPECT_EQ(scans, 1) << (visible ? "inside the plane" : "without the plane");
    }
}

}  // namespace
