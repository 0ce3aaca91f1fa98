// Drag previews and overlays: a preview draws only what moves over the
// saved view and never runs the board renderer, the XOR overlays erase
// themselves and keep the screen opaque, a drag stays on the board, and a
// dragged pad shows its hole.

#include "tests/edit/controller_fixture.h"

#include "edit/tracktool.h"
#include "model/snap.h"

namespace {

class PreviewTest : public ControllerFixture {};

TEST_F(PreviewTest, PreviewsNeverRunTheBoardRenderer)
{
    for (std::uint8_t aa : {1, 0}) {
        SCOPED_TRACE(int(aa));
        Antialias = aa;
        ObjectList->Clear();
        AddPad(50000, -50000);
        AddPad(80000, -50000);
        AddTrack({{10000, -150000}, {200000, -150000}});
        view_.Repaint();

        // A selection drag: the renderer runs once when the selection is
        // hidden at the first move, then never again.
        controller_.MouseDown(TMouseButton::Left, ssLeft, 50, 50);
        controller_.MouseMove(ssLeft, 50, 50);
        controller_.MouseMove(ssLeft, 90, 70);
        const int afterFirst = paints_;
        for (int i = 0; i < 20; ++i)
            controller_.MouseMove(ssLeft, 100 + 3 * i, 80 + i);
        EXPECT_EQ(paints_, afterFirst);
        controller_.MouseUp(TMouseButton::Left, 0, 160, 100);

        // Drawing a track: every move is a preview.
        InstallTrackZoneTool(controller_);
        controller_.SetTool(ToolTrack);
        controller_.MouseMove(0, 20, 200);
        controller_.MouseDown(TMouseButton::Left, ssLeft, 20, 200);
        controller_.MouseUp(TMouseButton::Left, 0, 20, 200);
        const int drawing = paints_;
        for (int i = 0; i < 20; ++i)
            controller_.MouseMove(0, 40 + 7 * i, 210 + i);
        EXPECT_EQ(paints_, drawing);
        controller_.SetTool(ToolEdit);
    }
}

TEST_F(PreviewTest, XorOverlaysDrawnTwiceLeaveTheScreenAsItWas)
{
    TObjekt* pad = AddPad(50000, -50000);
    view_.Repaint();
    const QImage before = view_.Surface.copy();

    DragState.Anchor = {20000, -20000};
    DragState.CursorPoint = {180000, -120000};
    DragState.ConnectionStart = IndexOf(pad);
    struct Overlay {
        const char* name;
        void (TBoardController::*draw)();
        std::uint8_t* shown;
    };
    const Overlay overlays[] = {
        {"selection frame", &TBoardController::DrawXorSelectionFrame, &DragState.FrameShown},
        {"connection line", &TBoardController::DrawXorConnectionLine, &DragState.ConnectionLineShown},
    };
    for (const Overlay& o : overlays) {
        SCOPED_TRACE(o.name);
        (controller_.*o.draw)();
        EXPECT_EQ(*o.shown, 1);
        EXPECT_NE(view_.Surface, before);
        (controller_.*o.draw)();
        EXPECT_EQ(*o.shown, 0);
        EXPECT_EQ(view_.Surface, before);
    }

    // No first pad: nothing is drawn.
    DragState.ConnectionStart = -1;
    controller_.DrawXorConnectionLine();
    EXPECT_EQ(DragState.ConnectionLineShown, 0);
}

TEST_F(PreviewTest, DragIsClampedToTheBoard)
{
    // The dragged things lie 1000 units from the left edge.
    DragState.DragRect = TIntRect{1000, -60000, 20000, -40000};
    struct Case {
        double grid;
        TShiftState shift;
        TFloatPoint in;
        TFloatPoint out;
    };
    const Case cases[] = {
        {12700, ssCtrl, {-3000, -500}, {-1000, -500}},
        {1000, 0, {-3000, -500}, {-1000, -500}},
        {12700, 0, {-3000, -500}, {0, -500}},  // snapped: up to half a step over the edge
        {12700, ssCtrl, {990000, 50000}, {980000, 40000}},  // right and upper edges
        {12700, ssCtrl, {5000, -950000}, {5000, -940000}},  // lower edge
        {12700, ssCtrl, {5000, -5000}, {5000, -5000}},      // inside: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.X << ", " << c.in.Y << " grid " << c.grid);
        Grid = c.grid;
        EXPECT_EQ(controller_.ClampDragToBoard(c.in, c.shift), c.out);
    }
}

TEST_F(PreviewTest, DraggedPadShowsItsHoleAndComesBackUnmoved)
{
    TObjekt* pad = AddPad(100000, -100000);
    pad->Size = {30000, 12000};
    view_.Repaint();
    DragState.CursorPoint = {50000, 0};
    std::vector<TObjekt*> list{pad};
    const int paints = paints_;
    controller_.DrawDragPreview(list, true);
    EXPECT_EQ(paints_, paints);
    // The ghost at (150, 100) px: its ring is painted, its hole is dark.
    const QColor ring = view_.Surface.pixelColor(150 + 22, 100);
    const QColor hole = view_.Surface.pixelColor(150, 100);
    EXPECT_GT(ring.red() + ring.green() + ring.blue(), hole.red() + hole.green() + hole.blue() + 60);
    EXPECT_EQ(pad->Pos, (TFloatPoint{100000, -100000}));
    EXPECT_EQ(pad->Shown, 0);  // hidden in the board while the drag goes on
    EXPECT_EQ(DragState.LastShift, (TFloatPoint{50000, 0}));
    pad->Shown = 1;
}

TEST_F(PreviewTest, NodePreviewMovesTheVertexAndKeepsTheRest)
{
    TObjekt* t = AddTrack({{50000, -50000}, {150000, -50000}, {150000, -150000}});
    NodeIndex = IndexOf(t);
    view_.Repaint();
    const int paints = paints_;

    NodeHandle = 1;
    DragState.CursorPoint = {170000, -60000};
    controller_.PreviewNodeDrag();
    EXPECT_EQ(t->Points, (std::vector<TFloatPoint>{{50000, -50000}, {170000, -60000}, {150000, -150000}}));

    // A whole edge is shown moved and comes back.
    NodeHandle = 10000;
    DragState.WholeEdge = 1;
    DragState.DragReference = {100000, -50000};
    DragState.CursorPoint = {100000, -30000};
    controller_.PreviewNodeDrag();
    EXPECT_EQ(t->Points, (std::vector<TFloatPoint>{{50000, -50000}, {170000, -60000}, {150000, -150000}}));
    EXPECT_EQ(paints_, paints);
    EXPECT_TRUE(controller_.DragList.empty());

    // An arc handle: the crosshair shows the arc's angles and diameter.
    TObjekt* arc = ObjectList->Add();
    arc->InitCircle({200000, -200000}, 22000, 18000, LayerC1);
    arc->StartAngle() = 45000;
    arc->StopAngle() = 180000;
    NodeIndex = IndexOf(arc);
    NodeHandle = 0;
    controller_.PreviewNodeDrag();
    EXPECT_EQ(controller_.Crosshair.StartAngle, 45);
    EXPECT_EQ(controller_.Crosshair.StopAngle, 180);
    EXPECT_EQ(controller_.Crosshair.Diameter, 40000);
    EXPECT_EQ(arc->Pos, (TFloatPoint{200000, -200000}));
}

bool AllOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

TEST_F(PreviewTest, PlainPreviewAndXorOverlaysKeepTheScreenOpaque)
{
    Antialias = 0;
    TObjekt* pad = AddPad(100000, -100000);
    TObjekt* track = AddTrack({{50000, -200000}, {250000, -150000}});
    for (TColor background : {TColor(0x000000), TColor(0xFFFFFF)}) {
        SCOPED_TRACE(background);
        CurrentColorScheme[SlotBackground] = background;
        view_.Repaint();
        DragState.CursorPoint = {30000, -20000};
        std::vector<TObjekt*> list{pad, track};
        controller_.DrawDragPreview(list, false);
        EXPECT_TRUE(AllOpaque(view_.Surface));
        DragState.Anchor = {20000, -20000};
        controller_.DrawXorSelectionFrame();
        EXPECT_TRUE(AllOpaque(view_.Surface));
        controller_.DrawXorSelectionFrame();
        ScreenSnapshot.reset();
    }
}

}  // namespace
