// The board painting pipeline: layer order by active layer on both drawing
// paths, selection on top, node handles only for a single selection, the
// drill-hole colours, the clip cache, the paint region, suspended painting,
// an empty document, the bottom-view mirror and the far-side colour.

#include "tests/render/board_fixture.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <string>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/boardview.h"
#include "render/myagg.h"
#include "render/painters.h"

namespace {

// Fixture for whole paint passes on a 1600000 by 1000000 board. It swaps the global element and
// handle painters for recorders in individual tests, and restores them and every global state in
// TearDown so no case leaks into the next.
class BoardPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartWithOneBoard("Board 1", 1600000, 1000000);
        // PaintElement and PaintNodeHandles are global hooks that tests overwrite, so the
        // originals are kept for TearDown.
        savedPainter_ = PaintElement;
        savedHandles_ = PaintNodeHandles;
        // The anti-aliased path asks this hook for its frame size: the board target follows the
        // active view's paint box once a view is set, and any other target gets 100 by 100, the
        // size of the images the tests draw into.
        AggTargetSize = [](std::uint8_t target) {
            if (target == DrawTargetBoard && ActiveBoardView)
                return ActiveBoardView->PaintBoxClientRect().size();
            return QSize(100, 100);
        };
    }
    // Resets run after the hooks are restored, and ActiveBoardView is cleared so no view outlives
    // the BoardViewPaintTest member it points to.
    void TearDown() override
    {
        PaintElement = savedPainter_;
        PaintNodeHandles = savedHandles_;
        PaintHooks = BoardPaintHooks{};
        ActiveBoardView = nullptr;
        AggTargetSize = nullptr;
        ResetDocumentState();
        ResetBoardState();
        ResetAggState();
        ResetCommonState();
    }

    // A straight two-point track of width 2000 running 20000 units to the right of (x, y); the
    // default start sits near the middle of a 100 by 100 target.
    TObjekt* AddTrack(std::uint8_t layer, double x = 50000, double y = -50000)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(2000, layer);
        e->AddPoint(FloatPoint(x, y));
        e->AddPoint(FloatPoint(x + 20000, y));
        return e;
    }
    // A round pad on LayerC1; when drill equals outer, no copper ring is left, which
    // BareHoleRingInContrastOrHighlight relies on.
    TObjekt* AddPad(double outer, double drill, double x = 50000, double y = -50000)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad(FloatPoint(x, y), LayerC1, outer, drill, FormRound);
        return e;
    }

    // Records the elements the renderer paints, in order.
    std::vector<TObjekt*> Record(bool antialias, std::uint8_t drawTarget = DrawTargetExport)
    {
        std::vector<TObjekt*> painted;
        // The recorder only notes each element, so only the order and membership of the paint
        // calls are checked and nothing reaches the image.
        PaintElement = [&](TObjekt& e, GdiCanvas&) { painted.push_back(&e); };
        Antialias = antialias ? 1 : 0;
        QImage target(100, 100, QImage::Format_RGB32);
        GdiCanvas canvas(&target);
        // DrawTarget is global, so it is set only for this one pass and put back to
        // DrawTargetBoard afterwards.
        DrawTarget = drawTarget;
        RenderLayers(canvas, *ObjectList, BoardPaintContext{});
        DrawTarget = DrawTargetBoard;
        return painted;
    }

    std::function<void(TObjekt&, GdiCanvas&)> savedPainter_, savedHandles_;
};

// Each row lists the copper layers painted before the via and the other layers after it. For
// active LayerI1 the order is 1, 3, 6, 5, via, 2, 4, 7, then the selected track.
TEST_F(BoardPaintTest, LayerOrderFollowsTheActiveLayer)
{
    // Indexed by layer number 1 to 7; slot 0 stays null.
    TObjekt* byLayer[8] = {};
    // The selected track is added first yet must come last, so list order alone cannot explain the
    // result.
    TObjekt* selected = AddTrack(LayerC1);
    selected->Selected = 1;
    for (std::uint8_t layer = 1; layer <= 7; ++layer)
        byLayer[layer] = AddTrack(layer);
    TObjekt* via = AddPad(10000, 4000);
    via->Via = 1;
    struct Case {
        std::uint8_t active;
        std::vector<int> copper, other;
    } cases[] = {
        {LayerI1, {1, 3, 6, 5}, {2, 4, 7}},
        {LayerI2, {1, 3, 5, 6}, {2, 4, 7}},
        {LayerC1, {5, 6, 3, 1}, {4, 2, 7}},
        {LayerS1, {5, 6, 3, 1}, {4, 2, 7}},
        {LayerC2, {5, 6, 1, 3}, {2, 4, 7}},
        {LayerO, {5, 6, 1, 3}, {2, 4, 7}},
    };
    for (const Case& c : cases) {
        ActiveLayer = c.active;
        std::vector<TObjekt*> expected;
        for (int l : c.copper)
            expected.push_back(byLayer[l]);
        expected.push_back(via);
        for (int l : c.other)
            expected.push_back(byLayer[l]);
        expected.push_back(selected);  // the selection lies over everything
        // Both drawing paths must produce the same sequence.
        for (bool antialias : {false, true})
            EXPECT_EQ(Record(antialias), expected) << int(c.active) << (antialias ? " antialiased" : " plain");
    }
    // A hidden layer is left out of the board view, not of the macro preview.
    CurrentBoardRecord()->LayerVisible[LayerS2 - 1] = 0;
    ActiveLayer = LayerC2;
    for (bool antialias : {false, true}) {
        const std::vector<TObjekt*> painted = Record(antialias);
        EXPECT_EQ(std::count(painted.begin(), painted.end(), byLayer[LayerS2]), 0) << antialias;
        // The macro preview ignores the board's visibility flags, so the hidden track still
        // appears exactly once there.
        const std::vector<TObjekt*> preview = Record(antialias, DrawTargetMacro);
        EXPECT_EQ(std::count(preview.begin(), preview.end(), byLayer[LayerS2]), 1) << antialias;
    }
}

TEST_F(BoardPaintTest, SolderMaskViewDrawsMaskOpeningsAfterTheSelection)
{
    // The pad is added before the track but must be painted after it once the solder mask view is
    // on.
    TObjekt* pad = AddPad(10000, 4000);  // opens the mask
    TObjekt* track = AddTrack(LayerC1);
    SolderMaskView = 1;
    EXPECT_EQ(Record(true), (std::vector<TObjekt*>{track, pad}));
}

TEST_F(BoardPaintTest, HandlesOnlyForASingleSelection)
{
    TObjekt* track = AddTrack(LayerC1);
    TObjekt* other = AddTrack(LayerC2);
    TObjekt* pad = AddPad(10000, 4000);
    TObjekt* hidden = AddTrack(LayerS2);
    CurrentBoardRecord()->LayerVisible[LayerS2 - 1] = 0;
    int handles = 0;
    PaintNodeHandles = [&](TObjekt&, GdiCanvas&) { ++handles; };
    // Each row gives the selected elements, the tool, the expected number of handle calls and the
    // expected SingleSelection value the renderer leaves behind.
    struct Case {
        std::vector<TObjekt*> selected;
        std::uint8_t tool;
        int handles;
        std::uint8_t single;
    } cases[] = {
        {{track}, 0, 1, 1},
        {{track, other}, 0, 0, 0},
        {{pad}, 0, 0, 1},       // a pad has no node handles
        {{hidden}, 0, 0, 1},    // nor an element on a hidden layer
        {{track}, 11, 0, 0},    // not in the autoroute tool
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Selections are cleared on every element before each row, so rows do not inherit earlier
        // selections.
        for (TObjekt* e : *ObjectList)
            e->Selected = 0;
        for (TObjekt* e : c.selected)
            e->Selected = 1;
        Tool = c.tool;
        // Reset so the value checked afterwards is the one the render pass wrote.
        SingleSelection = 0;
        handles = 0;
        Record(true);
        EXPECT_EQ(handles, c.handles) << c.selected.size() << " tool " << int(c.tool);
        EXPECT_EQ(SingleSelection, c.single) << c.selected.size();
    }
}

// DrillHoleColor picks the hole fill: 0 gives the background colour, 1 white and 2 black. The
// copper ring must keep its layer colour in every case and on both paths.
TEST_F(BoardPaintTest, DrillHoleColours)
{
    PaintElement = DrawObject;
    CurrentColorScheme[SlotBackground] = 0x404040;
    CurrentContrastColor = InvertColor(0x404040);
    CurrentHighlightColor = HighlightColor();
    AddPad(20000, 8000);  // hole of 8 pixels radius at pixel (50, 50)
    struct Case {
        std::int32_t option;
        TColor hole;
    } cases[] = {{0, 0x404040}, {1, 0xFFFFFF}, {2, 0x000000}};
    for (bool antialias : {true, false}) {
        Antialias = antialias ? 1 : 0;
        for (const Case& c : cases) {
            DrillHoleColor = c.option;
            QImage target(100, 100, QImage::Format_RGB32);
            // An unusual fill colour, so an unpainted pixel cannot pass for any expected colour.
            target.fill(qRgb(1, 2, 3));
            GdiCanvas canvas(&target);
            DrawTarget = DrawTargetExport;
            // Maps board units to pixels, so the pad centre lands on pixel (50, 50).
            SetBoardMapping(canvas);
            RenderLayers(canvas, *ObjectList, BoardPaintContext{});
            DrawTarget = DrawTargetBoard;
            EXPECT_EQ(ToColor(target.pixel(50, 50)), c.hole) << c.option << (antialias ? " aa" : " plain");
            // The copper ring keeps the layer's colour.
            EXPECT_EQ(ToColor(target.pixel(50 + 15, 50)), CurrentColorScheme[SlotC1]) << c.option;
        }
    }
}

// A pad with drill equal to outer is a bare hole. Its rim is drawn in the contrast colour, or in
// the highlight colour when selected.
TEST_F(BoardPaintTest, BareHoleRingInContrastOrHighlight)
{
    PaintElement = DrawObject;
    TObjekt* hole = AddPad(20000, 20000);
    Antialias = 1;
    for (std::uint8_t selected : {0, 1}) {
        hole->Selected = selected;
        QImage target(100, 100, QImage::Format_RGB32);
        GdiCanvas canvas(&target);
        DrawTarget = DrawTargetExport;
        RenderLayers(canvas, *ObjectList, BoardPaintContext{});
        DrawTarget = DrawTargetBoard;
        const TColor ring = selected ? CurrentHighlightColor : CurrentContrastColor;
        // Column 69 is 19 pixels right of the centre, on the hole's rim.
        const TColor got = ToColor(target.pixel(50 + 19, 50));
        // Each RGB channel is compared separately with a tolerance of 12.
        for (int shift : {0, 8, 16})  // the edge of a polygonal circle may blend a little
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((ring >> shift) & 0xFF), 12) << int(selected);
    }
    // Plain: the ring likewise, and a cross in the layer colour, magenta
    // when selected.
    Antialias = 0;
    for (std::uint8_t selected : {0, 1}) {
        hole->Selected = selected;
        QImage target(100, 100, QImage::Format_RGB32);
        GdiCanvas canvas(&target);
        DrawTarget = DrawTargetExport;
        SetBoardMapping(canvas);
        RenderLayers(canvas, *ObjectList, BoardPaintContext{});
        DrawTarget = DrawTargetBoard;
        // Column 31 is 19 pixels left of the centre, the mirror of the anti-aliased probe.
        EXPECT_EQ(ToColor(target.pixel(31, 50)), selected ? CurrentHighlightColor : CurrentContrastColor)
            << int(selected);
        // The cross runs diagonally: (45, 45) lies on it, while (50, 45), straight above the
        // centre, stays background.
        EXPECT_EQ(ToColor(target.pixel(45, 45)), selected ? TColor(0xFF00FF) : GetLayerColor(LayerC1))
            << int(selected);
        EXPECT_EQ(ToColor(target.pixel(50, 45)), CurrentColorScheme[SlotBackground]) << int(selected);
    }
}

// Which painters of the other parts run, and whether the origin marker is
// drawn, for each drawing path, draw target and the photo view.
TEST_F(BoardPaintTest, WhatEachTargetAndModeDraws)
{
    std::string calls;
    // Each hook becomes a generic lambda that ignores its arguments and appends its name,
    // space-separated, so one string shows which hooks ran and in what order.
    auto note = [&calls](const char* what) {
        return [&calls, what](auto&&...) { calls += calls.empty() ? what : std::string(" ") + what; };
    };
    PaintHooks.FillBoardArea = note("fill");
    PaintHooks.DrawScannedCopy = note("scan");
    PaintHooks.DrawGroundPlaneCutouts = note("cutouts");
    PaintHooks.DrawGrid = note("grid");
    PaintHooks.DrawGroundPlaneLayer = note("plane");
    PaintHooks.DrawConnections = note("connections");
    PaintHooks.DrawMillingContours = note("milling");
    PaintHooks.DrawIsolationOutlines = note("isolation");
    PaintHooks.DrawRealViewLayers = note("photo");
    PaintHooks.TakeRealViewColors = note("colours");
    // With this off, only the active layer's ground plane is requested (see
    // GroundPlanesInDrawOrder).
    AllGroundPlanes = 0;
    Origin = TPoint{50000, -50000};  // pixel (50, 50)
    struct Case {
        bool antialias;
        std::uint8_t target;
        bool photo, monochrome;
        const char* calls;
        bool originMarker;
    } cases[] = {
        {true, DrawTargetBoard, false, false, "plane scan grid connections milling", true},
        {true, DrawTargetMacro, false, false, "grid connections", false},
        {true, DrawTargetExport, false, false, "plane connections", false},
        {true, DrawTargetPreview, false, false, "connections", false},
        {true, DrawTargetBoard, true, false, "scan plane milling", false},
        {false, DrawTargetBoard, false, false, "fill scan cutouts grid connections isolation", true},
        {false, DrawTargetMacro, false, false, "", true},
        {false, DrawTargetExport, false, false, "fill scan cutouts grid connections isolation", true},
        {false, DrawTargetPreview, false, false, "", true},
        {false, DrawTargetExport, false, true, "fill scan cutouts grid connections isolation", false},
        {false, DrawTargetBoard, true, false, "colours fill cutouts photo", false},
    };
    const QRgb background = qRgb(0x20, 0x30, 0x40);
    for (const Case& c : cases) {
        Antialias = c.antialias ? 1 : 0;
        RealView = c.photo ? 1 : 0;
        MonochromeMask = c.monochrome ? 1 : 0;
        CurrentColorScheme[SlotBackground] = ToColor(background);
        CurrentContrastColor = 0x00FFFF;
        calls.clear();
        QImage target(100, 100, QImage::Format_RGB32);
        target.fill(background);
        GdiCanvas canvas(&target);
        DrawTarget = c.target;
        SetBoardMapping(canvas);
        // Only the board and export targets go through the full PaintBoard; the macro and preview
        // targets render the layers alone.
        if (c.target == DrawTargetBoard || c.target == DrawTargetExport)
            PaintBoard(canvas, BoardPaintContext{});
        else
            RenderLayers(canvas, *ObjectList, BoardPaintContext{});
        DrawTarget = DrawTargetBoard;
        const std::string what = std::string(c.antialias ? "aa" : "plain") + " target " + std::to_string(c.target) +
                                 (c.photo ? " photo" : "") + (c.monochrome ? " monochrome" : "");
        EXPECT_EQ(calls, c.calls) << what;
        // The origin marker counts as drawn when the contrast colour appears both 10 pixels right
        // of and 10 pixels above the origin pixel.
        const bool marker = ToColor(target.pixel(60, 50)) == CurrentContrastColor &&
                            ToColor(target.pixel(50, 40)) == CurrentContrastColor;
        EXPECT_EQ(marker, c.originMarker) << what;
    }
}

// All ground planes: every layer in draw order, merged when any visible
// layer has its plane on; otherwise only the active layer's, unmerged.
TEST_F(BoardPaintTest, GroundPlanesInDrawOrder)
{
    std::vector<std::pair<int, bool>> planes;
    // Each call records its layer and whether planes are merged.
    PaintHooks.DrawGroundPlaneLayer = [&](GdiCanvas&, TObjectList&, int layer, bool merge) {
        planes.emplace_back(layer, merge);
    };
    Antialias = 1;
    ActiveLayer = LayerI1;
    struct Case {
        std::uint8_t all;
        int planeOn;  // layer with its auto ground plane on, 0 none
        std::vector<std::pair<int, bool>> expected;
    } cases[] = {
        {1, 0, {{1, false}, {3, false}, {6, false}, {5, false}, {2, false}, {4, false}, {7, false}}},
        {1, LayerC2, {{1, true}, {3, true}, {6, true}, {5, true}, {2, true}, {4, true}, {7, true}}},
        {0, LayerC2, {{LayerI1, false}}},
    };
    for (const Case& c : cases) {
        AllGroundPlanes = c.all;
        // AutoGroundPlane is indexed by layer number directly, unlike LayerVisible, and is cleared
        // for every row.
        AutoGroundPlane.fill(0);
        if (c.planeOn)
            AutoGroundPlane[std::size_t(c.planeOn)] = 1;
        planes.clear();
        Record(true);
        EXPECT_EQ(planes, c.expected) << int(c.all) << " " << c.planeOn;
    }
}


// Runs paints through a real TBoardView, so region clipping and the view's own surface are
// exercised.
class BoardViewPaintTest : public BoardPaintTest {
protected:
    void SetUp() override
    {
        BoardPaintTest::SetUp();
        ActiveBoardView = &view_;
        view_.SetClientSize(300, 200, 320, 220);
        // At zoom 0.001 one pixel is 1000 board units, so (20000, -20000) maps to pixel (20, 20).
        view_.SetZoom(0, 0, 0.001);
        // The view starts with an empty invalid region, leaving only the region passed to Paint.
        view_.Invalid = QRegion();
    }
    void Paint(const QRegion& region) { PaintBoardView(view_, region, BoardPaintContext{}); }

    TBoardView view_;
};

TEST_F(BoardViewPaintTest, OnlyTheRegionChangesAndOnlyItsElementsArePainted)
{
    // Only this track lies inside the 60 by 40 region; the other two map to pixels (200, 150) and
    // (250, 30).
    TObjekt* inside = AddTrack(LayerC1, 20000, -20000);
    AddTrack(LayerC1, 200000, -150000);
    AddTrack(LayerC2, 250000, -30000);
    std::vector<TObjekt*> painted;
    // The recorder still draws each element, so pixel colours can be checked as well.
    PaintElement = [&](TObjekt& e, GdiCanvas& c) {
        painted.push_back(&e);
        DrawObject(e, c);
    };
    for (bool antialias : {true, false}) {
        Antialias = antialias ? 1 : 0;
        painted.clear();
        // A sentinel fill shows which pixels the paint pass touched.
        view_.Surface.fill(qRgb(0x12, 0x34, 0x56));
        Paint(QRegion(0, 0, 60, 40));
        EXPECT_EQ(painted, std::vector<TObjekt*>{inside}) << antialias;
        EXPECT_EQ(view_.Surface.pixel(100, 100), qRgb(0x12, 0x34, 0x56)) << antialias;
        // Column 61 is just right of the region's edge and must keep the sentinel.
        EXPECT_EQ(view_.Surface.pixel(61, 20), qRgb(0x12, 0x34, 0x56)) << antialias;
        EXPECT_EQ(ToColor(view_.Surface.pixel(5, 5)), CurrentColorScheme[SlotBackground]) << antialias;
        EXPECT_EQ(ToColor(view_.Surface.pixel(30, 20)), CurrentColorScheme[SlotC1]) << antialias;
        // After the pass, each element's InView reads -1, whether it was painted or not.
        for (TObjekt* e : *ObjectList)
            EXPECT_EQ(e->InView, -1);
    }
}

TEST_F(BoardViewPaintTest, ScrolledViewDrawsAtTheScrolledPlace)
{
    PaintElement = DrawObject;
    // With a scroll of (400, 300) the track lands at view pixels 20 to 40 on row 20.
    AddTrack(LayerC1, 420000, -320000);  // pixels 420..440, row 320
    view_.SetScrollX(400);
    view_.SetScrollY(300);
    for (bool antialias : {true, false}) {
        Antialias = antialias ? 1 : 0;
        Paint(QRegion(0, 0, 300, 200));
        EXPECT_EQ(ToColor(view_.Surface.pixel(30, 20)), CurrentColorScheme[SlotC1]) << antialias;
        EXPECT_EQ(ToColor(view_.Surface.pixel(30, 40)), CurrentColorScheme[SlotBackground]) << antialias;
    }
}

// With PaintingSuspended set, the surface must stay identical pixel for pixel.
TEST_F(BoardViewPaintTest, SuspendedPaintChangesNothing)
{
    AddTrack(LayerC1, 20000, -20000);
    view_.Surface.fill(qRgb(0x12, 0x34, 0x56));
    const QImage before = view_.Surface.copy();
    PaintingSuspended = 1;
    Paint(QRegion(0, 0, 300, 200));
    EXPECT_EQ(view_.Surface, before);
}

TEST_F(BoardViewPaintTest, DocumentWithoutBoardsShowsTheBackground)
{
    // Removes the board added in SetUp, so the paint runs with no board at all.
    ResetDocumentState();
    view_.Surface.fill(qRgb(0x12, 0x34, 0x56));
    Paint(QRegion(0, 0, 300, 200));
    EXPECT_EQ(ToColor(view_.Surface.pixel(150, 100)), CurrentColorScheme[SlotBackground]);
}

// Uses no fixture, only the common state, and checks both drawing paths in turn.
TEST(BottomView, MirrorTwiceRestoresAndFarSideIsDarker)
{
    ResetCommonState();
    for (std::uint8_t antialias : {0, 1}) {
        Antialias = antialias;
        TObjekt arc;
        arc.InitCircle(FloatPoint(100000, -200000), 30000, 20000, LayerC1);
        arc.StartAngle() = 10000;
        arc.StopAngle() = 80000;
        MirrorForBottomView(arc);
        // Plain: only the arc's direction turns (the mapping mirrors); with
        // anti-aliasing the geometry is mirrored as well.
        EXPECT_EQ(arc.StartAngle(), antialias ? 170000 : 80000);
        EXPECT_EQ(arc.StopAngle(), antialias ? 100000 : 10000);
        // Anti-aliased mirroring also moves X to 1600000 - X; the plain path leaves it alone.
        EXPECT_FLOAT_EQ(arc.Pos.X, antialias ? 1600000 - 100000 : 100000);
        // Mirroring a second time must restore angles and position exactly.
        MirrorForBottomView(arc);
        EXPECT_EQ(arc.StartAngle(), 10000);
        EXPECT_FLOAT_EQ(arc.Pos.X, 100000);
        EXPECT_FLOAT_EQ(arc.Pos.Y, -200000);
    }
    struct Case {
        TColor in, out;
    } cases[] = {{0x167516, 0x026102}, {0x141414, 0x000000}, {0x150A20, 0x01000C}, {0xFFFFFF, 0xEBEBEB}};
    for (const Case& c : cases)
        EXPECT_EQ(FarSideColor(c.in), c.out) << std::hex << c.in;
}

}  // namespace
