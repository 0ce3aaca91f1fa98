// The anti-aliased board pass painted in horizontal bands by the worker
// threads of the view gives the very frame of the one-thread pass: for the
// benchmark boards and for a board with every kind of element and ground
// planes, at three zooms and in the colour modes that change the blending.

#include "tests/support/qt_app.h"
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

#include <string>
#include <vector>

#include "bench/bench_boards.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/stroketext.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/boardview.h"
#include "render/myagg.h"
#include "render/painters.h"
#include "render/parallelpaint.h"

namespace {

// One of each kind of element, shifted by (dx, dy), some selected, some
// cut out, some with mask openings.
void AddEveryKind(double dx, double dy, int copy)
{
    auto at = [&](double x, double y) { return FloatPoint(dx + x, dy + y); };
    auto add = [&] { return ObjectList->Add(); };
    int form = 0;
    for (std::uint8_t f : {FormRound, FormOctagon, FormSquare, FormRoundedH, FormOctagonH, FormRectH, FormRoundedV,
                           FormOctagonV, FormRectV}) {
        TObjekt* pad = add();
        pad->InitPad(at(20000 + 30000 * form, -20000), form % 2 ? LayerC1 : LayerC2, 9000, 4000, f);
        pad->Via = form == 3 ? 1 : 0;
        pad->Clearance = 5000;
        ++form;
    }
    TObjekt* bare = add();
    bare->InitPad(at(300000, -20000), LayerC1, 6000, 6000, FormRound);
    TObjekt* smd = add();
    smd->InitSmdPad(at(20000, -60000), 16000, 8000, LayerC1);
    smd->Clearance = 3000;
    TObjekt* tilted = add();
    tilted->InitSmdPad(at(60000, -60000), 16000, 8000, LayerC2);
    RotatePointList(tilted->Points, at(60000, -60000), 30);
    for (int i = 0; i < 3; ++i) {
        TObjekt* t = add();
        t->InitTrack(2500 + 1500 * i, i == 1 ? LayerC2 : LayerC1);
        t->AddPoint(at(100000 + 40000 * i, -50000));
        t->AddPoint(at(130000 + 40000 * i, -50000));
        t->AddPoint(at(120000 + 40000 * i, -90000));
        t->EndFlags() = std::uint8_t(i);  // round, flat start, flat end
        t->Autorouted = i == 2 ? 1 : 0;
        t->Clearance = 4000;
        t->Selected = (copy == 1 && i == 0) ? 1 : 0;
    }
    TObjekt* dot = add();
    dot->InitTrack(5000, LayerI1);
    dot->AddPoint(at(230000, -60000));
    dot->AddPoint(at(230000, -60000));
    TObjekt* full = add();
    full->InitCircle(at(40000, -130000), 20000, 15000, LayerS1);
    TObjekt* arc = add();
    arc->InitCircle(at(100000, -130000), 22000, 18000, LayerC1);
    arc->StartAngle() = 30000;
    arc->StopAngle() = 250000;
    TObjekt* filled = add();
    filled->InitCircle(at(160000, -130000), 18000, 14000, LayerC2);
    filled->StartAngle() = 10000;
    filled->StopAngle() = 200000;
    filled->Filled() = 1;
    filled->Selected = copy == 2 ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        TObjekt* z = add();
        z->InitZone(1500, i == 0 ? LayerC1 : LayerI2);
        for (auto [x, y] : {std::pair{0, 0}, {60000, 10000}, {50000, -50000}, {-10000, -30000}})
            z->AddPoint(at(200000 + 70000 * i + x, -110000 + y));
        z->Closed = 1;
        z->Hatch() = i == 1 ? 1 : 0;
        z->HatchAuto = 1;
        z->Cutout = i == 2 ? 1 : 0;
        z->Clearance = 3000;
    }
    TObjekt* open = add();
    open->InitZone(2000, LayerS2);
    for (auto [x, y] : {std::pair{0, 0}, {40000, 5000}, {30000, -30000}})
        open->AddPoint(at(420000 + x, -40000 + y));
    TObjekt* text = add();
    text->InitText(at(20000, -190000), "Brenvale 0.6", 0, 15000, 2000, 0, LayerS1, 0, 0);
    BuildTextStrokes(*text, false);
    TObjekt* turned = add();
    turned->InitText(at(300000, -170000), "R12", 45000, 12000, 1500, 0, LayerC2, 0, 0);
    BuildTextStrokes(*turned, false);
    turned->Selected = copy == 3 ? 1 : 0;
    TObjekt* label = add();
    label->Kind = KindLabel;
    label->Layer = LayerS1;
    label->Pos = at(250000, -200000);
    label->Size = at(330000, -220000);
    label->FontHeight() = -12000;
    label->Text = "Lbl";
}

class BandPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetAggState();
        ResetDocumentState();
        Antialias = 1;
        DrawTarget = DrawTargetBoard;
        ActiveBoardView = &view_;
        AggTargetSize = [](std::uint8_t) { return ActiveBoardView->PaintBoxClientRect().size(); };
        view_.SetClientSize(1600, 1000, 1620, 1020);
    }
    void TearDown() override
    {
        PaintHooks = BoardPaintHooks{};
        ActiveBoardView = nullptr;
        AggTargetSize = nullptr;
        ResetDocumentState();
        ResetBoardState();
        ResetAggState();
        ResetCommonState();
    }

    // The board with every kind, four times over, with ground planes on
    // both outer layers drawn by a plane painter of the test: the plane's
    // colour over the board with the clearances cut out.
    void BuildEveryKindBoard()
    {
        AddBoard("Kinds", 1000000, 600000);
        CurrentBoardRecord()->LayerVisible.fill(1);
        for (int i = 0; i < 36; ++i)
            AddEveryKind(10000 + 90000 * (i % 6), -10000 - 60000 * (i / 6), i);
        AutoGroundPlane[LayerC1] = 1;
        AutoGroundPlane[LayerC2] = 1;
        AllGroundPlanes = 1;
        PaintHooks.DrawGroundPlaneLayer = [](GdiCanvas& canvas, TObjectList& list, int layer, bool) {
            if (!AutoGroundPlane[std::size_t(layer)])
                return;
            AggPath plane;
            const TFloatPoint a = BoardToScreen(FloatPoint(5000, -5000));
            const TFloatPoint b = BoardToScreen(FloatPoint(BoardWidth - 5000, -(BoardHeight - 5000)));
            plane.move_to(a.X, a.Y);
            plane.line_to(b.X, a.Y);
            plane.line_to(b.X, b.Y);
            plane.line_to(a.X, b.Y);
            plane.close_polygon();
            AggFillPath(plane, GroundPlaneColor(std::uint8_t(layer)));
            for (TObjekt* e : list)
                if (e->Layer == layer)
                    DrawObjectClearance(*e, canvas);
        };
    }

    // The frame of one pass over the whole view, in bands or not.
    QImage PaintFrame(double zoom, bool bands)
    {
        view_.SetZoom(-1, -1, zoom);
        view_.Canvas.setClipRect(QRect(0, 0, view_.ClientWidth(), view_.ClientHeight()));
        BoardPaintContext context;
        context.TargetRegion = QRegion(view_.PaintBoxClientRect());
        context.BoardViewCanvas = true;
        context.Bands = bands ? &pool_ : nullptr;
        PaintBoard(view_.Canvas, context);
        view_.Canvas.clearClip();
        return FrameBitmap.copy();
    }

    TBoardView view_;
    TBandPainter pool_{4};
};

// The frames of both passes must be equal; the band pass must really have
// run, or the comparison would prove nothing.
void ExpectSameFrames(const QImage& serial, const QImage& bands, const std::string& what)
{
    ASSERT_EQ(serial.size(), bands.size()) << what;
    int differing = 0, firstRow = -1;
    for (int y = 0; y < serial.height(); ++y)
        if (std::memcmp(serial.constScanLine(y), bands.constScanLine(y), std::size_t(serial.bytesPerLine())) != 0) {
            ++differing;
            if (firstRow < 0)
                firstRow = y;
        }
    EXPECT_EQ(differing, 0) << what << ": first differing row " << firstRow;
}

TEST_F(BandPaintTest, BenchBoardsEqualTheOneThreadFrame)
{
    for (int n : {1000, 10000, 100000}) {
        ResetDocumentState();
        BuildBenchBoard(n);
        for (double zoom : {0.001, 0.00316, 0.02}) {
            const std::string what = std::to_string(n) + " elements at zoom " + std::to_string(zoom);
            const QImage serial = PaintFrame(zoom, false);
            const std::uint64_t runs = pool_.RunCount();
            const QImage bands = PaintFrame(zoom, true);
            if (zoom < 0.02 || n == 100000) {
                EXPECT_GE(pool_.RunCount(), runs + 2) << what;
            }
            ExpectSameFrames(serial, bands, what);
        }
    }
}

TEST_F(BandPaintTest, EveryKindWithGroundPlanesEqualsTheOneThreadFrame)
{
    BuildEveryKindBoard();
    struct Mode {
        const char* name;
        std::uint8_t transparent, mask;
        TColor background;
    } modes[] = {
        {"normal", 0, 0, 0x000000},
        {"transparent on dark", 1, 0, 0x000000},
        {"transparent on light", 1, 0, 0xFFFFFF},
        {"solder-mask view", 0, 1, 0x000000},
    };
    for (const Mode& m : modes) {
        TransparentLayers = m.transparent;
        SolderMaskView = m.mask;
        CurrentColorScheme[SlotBackground] = m.background;
        // From elements below a pixel to elements of many rows.
        for (double zoom : {0.0002, 0.0016, 0.004, 0.01}) {
            const std::string what = std::string(m.name) + " at zoom " + std::to_string(zoom);
            const QImage serial = PaintFrame(zoom, false);
            const std::uint64_t runs = pool_.RunCount();
            const QImage bands = PaintFrame(zoom, true);
            EXPECT_GE(pool_.RunCount(), runs + 2) << what;
            ExpectSameFrames(serial, bands, what);
        }
    }
}

// The paint handler of the view paints in bands with workers the view
// keeps from paint to paint; a region repaint changes just the region, to
// the pixels of a whole one-thread frame; suspended painting does nothing.
TEST_F(BandPaintTest, BoardViewKeepsItsWorkersAndRepaintsOnlyTheRegion)
{
    BuildBenchBoard(10000);
    const QImage serial = PaintFrame(0.001, false);
    const QRect all = view_.PaintBoxClientRect();
    PaintBoardView(view_, QRegion(all), BoardPaintContext{});
    ASSERT_TRUE(view_.BandPainter);
    TBandPainter* workers = view_.BandPainter.get();
    const std::uint64_t runs = workers->RunCount();
    EXPECT_GT(runs, 0u);
    ExpectSameFrames(serial, view_.Surface.copy(all), "whole view");

    const QRgb marker = qRgb(0x12, 0x34, 0x56);
    view_.Surface.fill(marker);
    const QRect part(100, 150, 500, 300);
    PaintBoardView(view_, QRegion(part), BoardPaintContext{});
    EXPECT_EQ(view_.BandPainter.get(), workers);
    EXPECT_GT(workers->RunCount(), runs);
    int wrong = 0;
    for (int y = 0; y < all.height(); ++y)
        for (int x = 0; x < all.width(); ++x)
            wrong += view_.Surface.pixel(x, y) != (part.contains(x, y) ? serial.pixel(x, y) : marker);
    EXPECT_EQ(wrong, 0);
    for (TObjekt* e : *ObjectList)
        ASSERT_EQ(e->InView, -1);

    const QImage before = view_.Surface.copy();
    const std::uint64_t runsBefore = workers->RunCount();
    PaintingSuspended = 1;
    PaintBoardView(view_, QRegion(all), BoardPaintContext{});
    EXPECT_EQ(view_.Surface, before);
    EXPECT_EQ(workers->RunCount(), runsBefore);
}

}  // namespace
