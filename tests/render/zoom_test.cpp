// Zoom and scrolling of the board view: zoom limits and steps, paint-box
// size, pixel to board conversion, centring, the wheel, the zoom commands,
// the zoom history, edge scrolling, the surface moving with the scroll, and
// the scroll box's turning of scroll-bar commands into zoom events.

#include "tests/support/qt_app.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/geometry.h"
#include "render/boardview.h"
#include "render/scrollboxex.h"

namespace {

// Each test gets a fresh 1600000 x 1000000 board shown at zoom 0.001 in an 800 x 600 client area.
// Sleeps are skipped, cursor moves are recorded in cursorMovedTo_, and painted regions are
// collected in painted_.
class ZoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetDocumentState();
        AddBoard("Board 1", 1600000, 1000000);
        // Edge scrolling sleeps between steps; a no-op keeps the tests fast, and
        // EdgeScrollingInEachDirection replaces it to record the delays.
        view_.Calls.Sleep = [](int) {};
        view_.Calls.MoveCursor = [this](TPoint p) { cursorMovedTo_ = p; };
        view_.Calls.Paint = [this](const QRegion& r) { painted_ += r; };
        // Client size 800 x 600 inside an outer 820 x 620; ZoomToBoard fits against the outer
        // size.
        view_.SetClientSize(800, 600, 820, 620);
        view_.SetZoom(-1, -1, 0.001);
        // The initial zoom paints; clearing here leaves painted_ with only what the test itself
        // causes.
        painted_ = QRegion();
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetBoardState();
        ResetCommonState();
    }

    // Board point in the middle of the client area.
    TFloatPoint Centre()
    {
        // ScreenToBoard takes paint-box pixels, so the client centre (400, 300) is offset by the
        // scroll position.
        return view_.ScreenToBoard(TPoint{static_cast<int>(view_.ScrollX() + 400),
                                          static_cast<int>(view_.ScrollY() + 300)},
                                   false);
    }

    TBoardView view_;
    TPoint cursorMovedTo_{-1, -1};
    QRegion painted_;
};

// QuantiseZoom clamps to 0.0001..2.0 and keeps three significant digits, half to even. So
// 0.0012345 becomes 0.00123, 0.000125 becomes 0.00012, and 0.00011/1.3 (about 0.0000846) becomes
// 0.0001.
TEST(ZoomValue, QuantisedAndLimited)
{
    struct Case {
        double in, out;
    } cases[] = {
        {0.00004, 0.0001}, {3.0, 2.0}, {0.0012345, 0.00123}, {0.001, 0.001},
        {0.00011 / 1.3, 0.0001}, {2.0, 2.0}, {0.000125, 0.00012},  // half to even
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(QuantiseZoom(c.in), c.out) << c.in;
}

TEST_F(ZoomTest, PaintBoxIsTheBoardAtTheZoom)
{
    // 1600000 * 0.001 + 1 = 1601 pixels; the maximum scroll is 1601 - 800 = 801.
    EXPECT_EQ(view_.PaintBoxWidth, 1601);
    EXPECT_EQ(view_.PaintBoxHeight, 1001);
    EXPECT_EQ(view_.MaxScrollX(), 801);
    // Scroll increments are a sixteenth of the client size: 50 and 37 pixels.
    EXPECT_EQ(view_.IncrementX, 800 / 16);
    EXPECT_EQ(view_.IncrementY, 600 / 16);
    view_.SetZoom(-1, -1, 0.0012345);
    EXPECT_DOUBLE_EQ(Zoom, 0.00123);
    EXPECT_EQ(view_.PaintBoxWidth, std::llround(1600000 * 0.00123 + 1));
    // Without a zoom yet, keeping the centre means the top-left corner.
    Zoom = 0;
    view_.SetZoom(-1, -1, 0.001);
    EXPECT_EQ(view_.ScrollX(), 0);
    EXPECT_DOUBLE_EQ(Zoom, 0.001);
}

TEST_F(ZoomTest, PixelToBoardIgnoresTheScrollPosition)
{
    // At zoom 0.001 pixel (150, 80) is board (150000, -80000) whatever the scroll; board y grows
    // upward, so it is negated.
    for (auto [sx, sy] : {std::pair{0, 0}, {120, 45}, {801, 401}}) {
        view_.SetScrollX(sx);
        view_.SetScrollY(sy);
        const TFloatPoint p = view_.ScreenToBoard(TPoint{150, 80}, false);
        EXPECT_FLOAT_EQ(p.X, 150000) << sx;
        EXPECT_FLOAT_EQ(p.Y, -80000) << sx;
        EXPECT_DOUBLE_EQ(ViewScrollX, sx);
    }
    // Grid of 12700: 150000/12700 ≈ 11.8 rounds to 12, giving 152400; -80000/12700 ≈ -6.3 rounds
    // to -6, giving -76200.
    view_.Calls.SnapPointToGrid = [](TFloatPoint p) {
        return FloatPoint(std::nearbyint(p.X / 12700) * 12700, std::nearbyint(p.Y / 12700) * 12700);
    };
    const TFloatPoint snapped = view_.ScreenToBoard(TPoint{150, 80}, true);
    EXPECT_FLOAT_EQ(snapped.X, 152400);
    EXPECT_FLOAT_EQ(snapped.Y, -76200);
}

TEST_F(ZoomTest, MirroredPlainPhotoViewMapsToTheTrueBoardPoint)
{
    RealView = 1;
    MirrorView = 1;
    Antialias = 0;
    // The mirrored plain photo view flips x about the board width: 1600000 - 150000.
    const TFloatPoint p = view_.ScreenToBoard(TPoint{150, 80}, false);
    EXPECT_FLOAT_EQ(p.X, 1600000 - 150000);
    EXPECT_FLOAT_EQ(p.Y, -80000);
}

TEST_F(ZoomTest, SetZoomCentresTheViewPointAndClamps)
{
    struct Case {
        double x, y;
        std::int64_t sx, sy;
    } cases[] = {
        {800000, 500000, 400, 200},  // the board centre
        {0, 0, 0, 0},                // clamped at the top-left corner
        {1600000, 1000000, 801, 401},  // and at the bottom-right one
    };
    // The board centre (800, 500 px) minus half the client (400, 300) gives scroll (400, 200). The
    // corners clamp to 0 and to the maxima 801 and 1001 - 600 = 401.
    for (const Case& c : cases) {
        view_.SetZoom(c.x, c.y, 0.001);
        EXPECT_EQ(view_.ScrollX(), c.sx) << c.x;
        EXPECT_EQ(view_.ScrollY(), c.sy) << c.x;
    }
    // x = -1 keeps the centre of the view.
    view_.SetZoom(800000, 500000, 0.001);
    const TFloatPoint before = Centre();
    view_.SetZoom(-1, -1, 0.002);
    const TFloatPoint after = Centre();
    EXPECT_NEAR(after.X, before.X, 1000);
    EXPECT_NEAR(after.Y, before.Y, 1000);
}

// Anti-aliased, the one paint runs with OuterFillSuspended set and the area beside the board is
// filled once afterwards. Plain painting neither suspends nor fills. Both modes report the
// crosshair lost once.
TEST_F(ZoomTest, SetZoomFillsBesideTheBoardOnceAtTheEnd)
{
    struct Case {
        std::uint8_t antialias;
        std::uint8_t suspendedWhilePainting;
        int outerFills;
    } cases[] = {{1, 1, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        Antialias = c.antialias;
        std::vector<std::uint8_t> suspended;
        int outerFills = 0, crosshairLost = 0;
        view_.Calls.Paint = [&](const QRegion&) { suspended.push_back(OuterFillSuspended); };
        view_.Calls.PaintOuterArea = [&] {
            // The outer fill must come after suspension is lifted.
            EXPECT_EQ(OuterFillSuspended, 0);
            ++outerFills;
        };
        view_.Calls.CrosshairLost = [&] { ++crosshairLost; };
        view_.SetZoom(-1, -1, 0.0005);
        EXPECT_EQ(suspended, std::vector<std::uint8_t>{c.suspendedWhilePainting}) << int(c.antialias);
        EXPECT_EQ(outerFills, c.outerFills) << int(c.antialias);
        EXPECT_EQ(OuterFillSuspended, 0);
        EXPECT_EQ(crosshairLost, 1);
    }
}

TEST_F(ZoomTest, WheelStepsAndTheirRefusals)
{
    // Over the board the point under the cursor comes to the middle and the
    // cursor follows it.
    view_.SetZoom(800000, 500000, 0.001);
    const TPoint cursor{300, 250};
    const TFloatPoint under = view_.ScreenToBoard(TPoint{static_cast<int>(view_.ScrollX() + 300),
                                                         static_cast<int>(view_.ScrollY() + 250)},
                                                  false);
    // One step up multiplies by 1.3 (0.0013). The board point under the cursor moves to the view
    // centre, and the cursor is moved to where that point now is.
    ASSERT_TRUE(view_.MouseWheel(true, cursor));
    EXPECT_DOUBLE_EQ(Zoom, QuantiseZoom(0.001 * 1.3));
    EXPECT_NEAR(Centre().X, under.X, 2 / Zoom);
    EXPECT_NEAR(Centre().Y, under.Y, 2 / Zoom);
    const TPoint back = view_.BoardToClient(RoundPoint(under));
    EXPECT_EQ(cursorMovedTo_, back);

    struct Case {
        double zoom;
        bool up;
        TPoint cursor;
        double expected;
    } cases[] = {
        {2.0, true, {100, 100}, 2.0},           // zoom in at the limit
        {0.000105, false, {100, 100}, 0.000105},  // zoom out at the limit
        {0.00011, false, {10, 10}, 0.0001},     // one step out, clamped
        {0.01, true, {-1, 100}, 0.01},          // outside the view
    };
    for (const Case& c : cases) {
        Zoom = c.zoom;
        // Zoom is set directly here, so the paint box is resized by hand to match it.
        view_.SizePaintBox();
        // A zero stamp lies in the past, so the wheel rate limit never drops these steps.
        view_.LastWheelZoomCount = 0;
        view_.MouseWheel(c.up, c.cursor);
        EXPECT_DOUBLE_EQ(Zoom, c.expected) << c.zoom;
    }
    // Right of a board narrower than the view nothing happens.
    view_.SetZoom(-1, -1, 0.0002);  // board 321 pixels wide
    view_.LastWheelZoomCount = 0;
    EXPECT_TRUE(view_.MouseWheel(true, TPoint{500, 50}));
    EXPECT_DOUBLE_EQ(Zoom, 0.0002);
    // While panning the wheel is taken and ignored.
    Panning = 1;
    view_.LastWheelZoomCount = 0;
    EXPECT_TRUE(view_.MouseWheel(true, TPoint{50, 50}));
    EXPECT_DOUBLE_EQ(Zoom, 0.0002);
}

TEST_F(ZoomTest, HistoryIsLastInFirstOut)
{
    struct View {
        double zoom, x, y;
    } views[] = {{0.001, 800000, 500000}, {0.002, 300000, 200000}, {0.004, 1200000, 900000}};
    std::vector<std::pair<std::int64_t, std::int64_t>> scrolls;
    int commandStateUpdates = 0;
    view_.Calls.UpdateCommandStates = [&] { ++commandStateUpdates; };
    // Each view is recorded and pushed, then replaced by zoom 0.0003, so each pop must restore
    // something that differs from the current view.
    for (const View& v : views) {
        view_.SetZoom(v.x, v.y, v.zoom);
        scrolls.emplace_back(view_.ScrollX(), view_.ScrollY());
        view_.PushZoomHistory();
        view_.SetZoom(-1, -1, 0.0003);
    }
    // One command-state update per push, counted before any pop.
    EXPECT_EQ(commandStateUpdates, 3);
    ASSERT_EQ(ZoomHistory->size(), 3u);
    // Pops return the views newest first, with the exact scroll positions, and leave painting
    // unsuspended.
    for (int i = 2; i >= 0; --i) {
        view_.PopZoomHistory();
        EXPECT_DOUBLE_EQ(Zoom, views[i].zoom) << i;
        EXPECT_EQ(view_.ScrollX(), scrolls[size_t(i)].first) << i;
        EXPECT_EQ(view_.ScrollY(), scrolls[size_t(i)].second) << i;
    }
    EXPECT_TRUE(ZoomHistory->empty());
    EXPECT_EQ(PaintingSuspended, 0);
    // Popping an empty history changes nothing.
    view_.PopZoomHistory();  // empty: nothing
    EXPECT_DOUBLE_EQ(Zoom, views[0].zoom);
}

TEST_F(ZoomTest, ZoomToObjectsAndSelection)
{
    // Nothing to zoom to: no change.
    view_.ZoomToObjects();
    EXPECT_DOUBLE_EQ(Zoom, 0.001);

    TObjekt* pad = ObjectList->Add();
    pad->InitPad(FloatPoint(400000, -300000), LayerC1, 10000, 4000, FormRound);
    TObjekt* far = ObjectList->Add();
    far->InitPad(FloatPoint(1200000, -700000), LayerC1, 10000, 4000, FormRound);

    view_.ZoomToObjects();
    // 800020 x 400020 units of outline into 780 x 580 pixels.
    const TIntRect all = AllObjectsRect();
    const double w = all.Right - all.Left, h = all.Bottom - all.Top;
    // The object outline is fitted into 780 x 580, while ZoomToSelection below fits into the full
    // 800 x 600.
    EXPECT_DOUBLE_EQ(Zoom, QuantiseZoom(std::min(780 / w, 580 / h)));

    pad->Selected = 1;
    view_.ZoomToSelection(80);
    const TIntRect s = SelectionRect();
    // ZoomToSelection(80) enlarges the selection extent by 100/80 = 125 % before fitting it.
    const double sw = (s.Right - s.Left) * 100.0 / 80, sh = (s.Bottom - s.Top) * 100.0 / 80;
    EXPECT_DOUBLE_EQ(Zoom, QuantiseZoom(std::min(800 / sw, 600 / sh)));
    // The selection's centre is in the middle of the view (within a pixel).
    EXPECT_NEAR(Centre().X, 400000, 1 / Zoom + 1);
    EXPECT_NEAR(Centre().Y, -300000, 1 / Zoom + 1);

    // A selection narrower than 10 units does nothing.
    const double before = Zoom;
    pad->Selected = 0;
    TObjekt* line = ObjectList->Add();
    // A pad 6 units wide gives a selection under 10 units, which ZoomToSelection ignores.
    line->InitSmdPad(FloatPoint(100000, -300000), 6, 400000, LayerC1);
    line->Selected = 1;
    ASSERT_LT(SelectionRect().Right - SelectionRect().Left, 10);
    view_.ZoomToSelection(80);
    EXPECT_DOUBLE_EQ(Zoom, before);
}

TEST_F(ZoomTest, SelectionNeverWiderThanAllObjectsAndBottomViewMirrors)
{
    TObjekt* a = ObjectList->Add();
    a->InitPad(FloatPoint(200000, -300000), LayerC1, 10000, 4000, FormRound);
    // The only element selected: enlarged to 125 % it would exceed all
    // objects, so their extent is used.
    a->Selected = 1;
    view_.ZoomToSelection(80);
    const TIntRect r = AllObjectsRect();
    // A lone pad grown to 125 % would exceed the extent of all objects, so that extent is fitted
    // without the enlargement.
    EXPECT_DOUBLE_EQ(Zoom, QuantiseZoom(std::min(800.0 / (r.Right - r.Left), 600.0 / (r.Bottom - r.Top))));

    TObjekt* b = ObjectList->Add();
    b->InitPad(FloatPoint(600000, -500000), LayerC1, 10000, 4000, FormRound);
    b->Selected = 1;
    // The bottom photo view shows the board mirrored: the view point is
    // mirrored in either mode; the plain mapping mirrors as well, so there
    // the true centre lands in the middle.
    RealView = 1;
    MirrorView = 1;
    struct Case {
        std::uint8_t antialias;
        bool selection;
        double centreX;
    } cases[] = {{1, false, 1200000}, {0, false, 400000}, {1, true, 1200000}, {0, true, 400000}};
    for (const Case& c : cases) {
        Antialias = c.antialias;
        view_.SetZoom(0, 0, 0.0002);
        if (c.selection)
            view_.ZoomToSelection(80);
        else
            view_.ZoomToObjects();
        EXPECT_NEAR(Centre().X, c.centreX, 2 / Zoom) << int(c.antialias) << c.selection;
        EXPECT_NEAR(Centre().Y, -400000, 2 / Zoom) << int(c.antialias) << c.selection;
    }
}

TEST_F(ZoomTest, ZoomToolFrameAndClick)
{
    // A frame wider than 8 pixels each way fills the view.
    auto none = view_.ZoomToolLeftUp(FloatPoint(100000, -100000), FloatPoint(500000, -300000), TPoint{});
    EXPECT_FALSE(none.has_value());
    // A 400000 x 200000 frame gives min(800/400000, 600/200000) = 0.002, centred on the frame's
    // middle (300000, -200000).
    EXPECT_DOUBLE_EQ(Zoom, QuantiseZoom(std::min(800 / 400000.0, 600 / 200000.0)));
    EXPECT_NEAR(Centre().X, 300000, 1 / Zoom + 1);
    EXPECT_NEAR(Centre().Y, -200000, 1 / Zoom + 1);
    // A click zooms by 1.4 about the clicked point.
    const double z = Zoom;
    const TPoint pixel{static_cast<int>(view_.ScrollX() + 100), static_cast<int>(view_.ScrollY() + 100)};
    const TFloatPoint clicked = view_.ScreenToBoard(pixel, false);
    // A click (same start and end) zooms by 1.4 about the clicked point and returns it as the
    // anchor; the frame returns nothing.
    auto anchor = view_.ZoomToolLeftUp(clicked, clicked, pixel);
    ASSERT_TRUE(anchor.has_value());
    EXPECT_FLOAT_EQ(anchor->X, clicked.X);
    EXPECT_DOUBLE_EQ(Zoom, QuantiseZoom(z * 1.4));
    EXPECT_NEAR(Centre().X, clicked.X, 1 / Zoom + 1);
    // Each zoom-tool action leaves one history entry.
    EXPECT_EQ(ZoomHistory->size(), 2u);
}

TEST_F(ZoomTest, EdgeScrollingStepsUntilTheBoardEdge)
{
    view_.SetZoom(0, 0, 0.001);
    view_.PanAnchor = TPoint{10, 10};
    int steps = 0;
    // Loops until a call no longer moves the scroll, capped at 100 calls.
    for (std::int64_t last = -1; steps < 100 && view_.ScrollX() != last; ++steps) {
        last = view_.ScrollX();
        view_.AutoScrollAtEdge(static_cast<int>(view_.ScrollX() + 798), 300);
    }
    // It stops once the board's right edge (x = 1600 pixels) is in view.
    EXPECT_EQ(view_.ScrollX(), 800);
    EXPECT_EQ(steps, 17);
    EXPECT_EQ(view_.PanAnchor.X, 10 + 16 * 50);
    EXPECT_EQ(view_.ScrollY(), 0);  // the top edge of the board: no scroll up
    // Away from the edges nothing moves.
    const std::int64_t x = view_.ScrollX();
    view_.AutoScrollAtEdge(static_cast<int>(x + 400), 300);
    EXPECT_EQ(view_.ScrollX(), x);
}

TEST_F(ZoomTest, EdgeScrollingInEachDirection)
{
    std::vector<int> sleeps;
    view_.Calls.Sleep = [&](int ms) { sleeps.push_back(ms); };
    struct Case {
        double centreX, centreY;  // view point the view starts on
        int x, y;                 // cursor, client pixels
        int dx, dy;               // expected scroll
    } cases[] = {
        {800000, 500000, 795, 300, 50, 0},   // right edge
        {800000, 500000, 3, 300, -50, 0},    // left edge
        {800000, 500000, 400, 595, 0, 37},   // bottom edge
        {800000, 500000, 400, 2, 0, -37},    // top edge
        {800000, 500000, 799, 599, 50, 37},  // a corner: both bars, one step each
        {800000, 500000, 400, 300, 0, 0},    // away from the edges
        {0, 0, 2, 2, 0, 0},                  // the board's top-left corner is in view
    };
    // Near an edge one call scrolls one increment (50 across, 37 down) toward it and moves
    // PanAnchor by the same amount. A moving call sleeps 30 ms once, even at a corner that scrolls
    // both ways.
    for (const Case& c : cases) {
        view_.SetZoom(c.centreX, c.centreY, 0.001);
        const std::int64_t sx = view_.ScrollX(), sy = view_.ScrollY();
        view_.PanAnchor = TPoint{100, 100};
        sleeps.clear();
        view_.AutoScrollAtEdge(static_cast<int>(sx + c.x), static_cast<int>(sy + c.y));
        EXPECT_EQ(view_.ScrollX() - sx, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(view_.ScrollY() - sy, c.dy) << c.x << "," << c.y;
        EXPECT_EQ(view_.PanAnchor, (TPoint{100 + c.dx, 100 + c.dy})) << c.x << "," << c.y;
        EXPECT_EQ(sleeps, (c.dx || c.dy) ? std::vector<int>{30} : std::vector<int>{}) << c.x << "," << c.y;
    }
}

TEST_F(ZoomTest, WheelStepsCloserThanTheLimitAreDropped)
{
    view_.SetZoom(800000, 500000, 0.001);
    // The same steady-clock nanosecond count that the view stores in LastWheelZoomCount.
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // The previous step ended later than this event: dropped, yet taken.
    view_.LastWheelZoomCount = now() + 1000000;
    // A stamp later than now drops the step, yet the event counts as handled.
    EXPECT_TRUE(view_.MouseWheel(true, TPoint{400, 300}));
    EXPECT_DOUBLE_EQ(Zoom, 0.001);
    // Long enough after it the step runs and the time is taken afresh.
    view_.LastWheelZoomCount = now() - 1000000;
    const std::int64_t before = now();
    EXPECT_TRUE(view_.MouseWheel(true, TPoint{400, 300}));
    EXPECT_DOUBLE_EQ(Zoom, QuantiseZoom(0.001 * 1.3));
    // A step that runs stamps the time again.
    EXPECT_GE(view_.LastWheelZoomCount, before);
}

TEST_F(ZoomTest, ZoomOutKeepsTheCursorOverItsBoardPoint)
{
    view_.SetZoom(800000, 500000, 0.002);
    const TPoint cursor{300, 250};
    const TPoint under = RoundPoint(view_.ScreenToBoard(
        TPoint{static_cast<int>(view_.ScrollX() + 300), static_cast<int>(view_.ScrollY() + 250)}, false));
    const TFloatPoint centre = Centre();
    // Zooming out divides by 1.3 and keeps the view centre; the cursor is moved so it stays over
    // the board point it was over.
    view_.ZoomOutStep(1.3, cursor);
    EXPECT_DOUBLE_EQ(Zoom, QuantiseZoom(0.002 / 1.3));
    // The view centre stays; the cursor is moved onto the same board point.
    EXPECT_NEAR(Centre().X, centre.X, 2 / Zoom);
    EXPECT_NEAR(Centre().Y, centre.Y, 2 / Zoom);
    EXPECT_EQ(cursorMovedTo_, view_.BoardToClient(under));
    const TFloatPoint back = view_.ScreenToBoard(
        TPoint{static_cast<int>(view_.ScrollX() + cursorMovedTo_.X), static_cast<int>(view_.ScrollY() + cursorMovedTo_.Y)},
        false);
    EXPECT_NEAR(back.X, under.X, 1 / Zoom);
    EXPECT_NEAR(back.Y, under.Y, 1 / Zoom);
}

TEST_F(ZoomTest, ZoomToBoardFitsTheOuterSize)
{
    view_.SetZoom(0, 0, 0.01);
    view_.ZoomToBoard();
    // (820 - 10) / 1600000 is smaller than (620 - 10) / 1000000.
    EXPECT_DOUBLE_EQ(Zoom, QuantiseZoom(810.0 / 1600000));
    EXPECT_EQ(view_.PaintBoxWidth, std::llround(1600000 * Zoom + 1));
}

TEST_F(ZoomTest, ScrollingMovesTheSurfaceAndRepaintsOnlyTheNewStrip)
{
    view_.Surface.fill(Qt::black);
    view_.Surface.setPixel(100, 100, qRgb(255, 0, 0));
    view_.Invalid = QRegion();
    // Scrolling by 30 shifts the surface 30 pixels left (pixel 100 moves to 70) and invalidates
    // only the uncovered right strip, x 770..799.
    view_.SetScrollX(30);
    EXPECT_EQ(view_.Surface.pixel(70, 100), qRgb(255, 0, 0));
    EXPECT_EQ(view_.Invalid, QRegion(770, 0, 30, 600));
    // Update hands exactly the invalid region to the Paint hook.
    view_.Update();
    EXPECT_EQ(painted_, QRegion(770, 0, 30, 600));
}

// With WillsteZoom set and no left button, scroll commands become zooms: LineUp zooms up, PageDown
// zooms down. On the vertical bar this happens at once. On the horizontal bar the command is only
// armed and fires at ScrollEnd, once per armed command. Thumb tracking and an unarmed ScrollEnd do
// nothing, and the left button gives ordinary scrolling.
TEST(ScrollBoxEx, ScrollCommandsWithoutTheLeftButtonZoom)
{
    EnsureTestApplication();
    ResetCommonState();
    TBoardView view;
    TScrollBoxEx box(&view);
    box.WillsteZoom = true;
    std::vector<char> zooms;
    box.OnZoomUp = [&] { zooms.push_back('+'); };
    box.OnZoomDown = [&] { zooms.push_back('-'); };
    struct Case {
        bool horizontal;
        int code;
        bool left;
        bool scrolls;
        const char* zoomsAfter;
    } cases[] = {
        {true, ScrollLineUp, true, true, ""},      // left button down: scrolls
        {false, ScrollPageDown, true, true, ""},
        {false, ScrollLineUp, false, false, "+"},   // vertical: at once
        {false, ScrollPageDown, false, false, "+-"},
        {false, ScrollThumbTrack, false, false, "+-"},
        {true, ScrollLineUp, false, false, "+-"},   // horizontal: armed...
        {true, ScrollEnd, false, false, "+-+"},     // ...fires with the end
        {true, ScrollEnd, false, false, "+-+"},     // and is gone
        {true, ScrollPageDown, false, false, "+-+"},
        {true, ScrollEnd, false, false, "+-+-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.ScrollMessage(c.horizontal, c.code, c.left), c.scrolls) << c.code;
        EXPECT_EQ(std::string(zooms.begin(), zooms.end()), c.zoomsAfter) << c.code;
    }
    box.WillsteZoom = false;
    // With WillsteZoom cleared the command scrolls and no zoom is added.
    EXPECT_TRUE(box.ScrollMessage(false, ScrollLineUp, false));
    EXPECT_EQ(zooms.size(), 4u);
}

TEST(ScrollBoxEx, BarsFollowTheViewAndMoveIt)
{
    EnsureTestApplication();
    ResetCommonState();
    TBoardView view;
    TScrollBoxEx box(&view);
    box.resize(420, 320);
    box.show();
    QCoreApplication::processEvents();
    view.SetZoom(-1, -1, 0.001);
    // The bars take their range and step from the view; moving a bar scrolls the view and calls
    // OnScroll, and scrolling the view moves the bar.
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), view.MaxScrollX());
    EXPECT_EQ(box.horizontalScrollBar()->singleStep(), view.IncrementX);
    int scrolled = 0;
    box.OnScroll = [&](int, bool horizontal) { scrolled += horizontal ? 1 : 0; };
    box.horizontalScrollBar()->setValue(77);
    EXPECT_EQ(view.ScrollX(), 77);
    EXPECT_EQ(scrolled, 1);
    view.SetScrollY(55);
    EXPECT_EQ(box.verticalScrollBar()->value(), 55);
    EXPECT_EQ(box.PaintBox()->geometry(), view.PaintBoxClientRect());
}

}  // namespace

namespace {

TEST_F(ZoomTest, InvalidatedElementAreaIsItsExtentPlusFivePixels)
{
    view_.SetScrollX(100);
    view_.SetScrollY(50);
    view_.Invalid = QRegion();
    TObjekt track;
    track.InitTrack(2000, LayerC1);
    track.AddPoint(FloatPoint(200000, -100000));
    track.AddPoint(FloatPoint(300000, -100000));
    view_.InvalidateBoardRect(track.GetExtent(), 5);
    // Extent x 199000..301000, y -101000..-99000: pixels 199..301, 99..101.
    EXPECT_EQ(view_.Invalid.boundingRect(), QRect(QPoint(199 - 100 - 5, 99 - 50 - 5), QPoint(301 - 100 + 5 - 1, 101 - 50 + 5 - 1)));
}

TEST(ScrollBoxEx, MouseAndWheelReachTheHandlersInPaintBoxPixels)
{
    EnsureTestApplication();
    ResetCommonState();
    TBoardView view;
    TScrollBoxEx box(&view);
    box.resize(420, 320);
    box.show();
    QCoreApplication::processEvents();
    view.SetZoom(-1, -1, 0.001);
    view.SetScrollX(300);
    view.SetScrollY(200);
    struct Seen {
        char what;
        TMouseButton button;
        TShiftState shift;
        int x, y;
    };
    std::vector<Seen> seen;
    box.OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) { seen.push_back({'d', b, s, x, y}); };
    box.OnMouseMove = [&](TShiftState s, int x, int y) { seen.push_back({'m', TMouseButton::Left, s, x, y}); };
    box.OnMouseUp = [&](TMouseButton b, TShiftState s, int x, int y) { seen.push_back({'u', b, s, x, y}); };
    QWidget* pb = box.PaintBox();
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 20), pb->mapToGlobal(QPointF(10, 20)), Qt::RightButton,
                     Qt::RightButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(pb, &down);
    QMouseEvent move(QEvent::MouseMove, QPointF(15, 25), pb->mapToGlobal(QPointF(15, 25)), Qt::NoButton,
                     Qt::RightButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(pb, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(15, 25), pb->mapToGlobal(QPointF(15, 25)), Qt::RightButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pb, &up);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].what, 'd');
    EXPECT_EQ(seen[0].button, TMouseButton::Right);
    // Handlers get paint-box pixels, (10, 20) plus scroll (300, 200) = (310, 220), and a shift
    // state that adds held buttons (ssRight) to the modifiers.
    EXPECT_EQ(seen[0].shift, ssCtrl | ssRight);
    EXPECT_EQ(seen[0].x, 310);
    EXPECT_EQ(seen[0].y, 220);
    EXPECT_EQ(seen[1].shift, ssShift | ssRight);
    EXPECT_EQ(seen[1].x, 315);
    EXPECT_EQ(seen[2].what, 'u');
    // The release has no buttons held and no modifiers, so its shift state is empty.
    EXPECT_EQ(seen[2].shift, 0);

    std::vector<std::pair<bool, int>> wheels;
    box.OnMouseWheel = [&](bool up, TPoint client) {
        wheels.emplace_back(up, client.X);
        return true;
    };
    // A negative vertical angle delta is reported as wheel down, at the viewport x (40) without
    // the scroll added.
    QWheelEvent wheel(QPointF(40, 30), box.viewport()->mapToGlobal(QPointF(40, 30)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box.viewport(), &wheel);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_FALSE(wheels[0].first);
    EXPECT_EQ(wheels[0].second, 40);
    EXPECT_EQ(view.ScrollY(), 200);  // the wheel zooms, it does not scroll
}

}  // namespace
