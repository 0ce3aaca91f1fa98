// The crosshair over the view's screen surface: one crosshair after many
// moves, erasing byte for byte on both drawing paths, the place of the
// coordinate box, the box colours, the measured angle, the capture
// highlight while hidden, and the name-hint sprite.

#include "tests/support/qt_app.h"
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "render/boardview.h"
#include "render/crosshair.h"
#include "render/myagg.h"

namespace {

class CrosshairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetDocumentState();
        ResetAggState();
        AddBoard("Board 1", 1000000, 1000000);
        ActiveBoardView = &view_;
        Zoom = 0.001;
        view_.SetClientSize(600, 400, 620, 420);
        view_.SizePaintBox();
        view_.Calls.Show = [this](const QRegion& r) {
            shown_ += r;
            shownRegions_.push_back(r);
        };
        Fill();
    }
    void TearDown() override
    {
        ScreenSnapshot.reset();
        ActiveBoardView = nullptr;
        ResetDocumentState();
        ResetBoardState();
        ResetAggState();
        ResetCommonState();
    }

    // A picture that differs from pixel to pixel, as a board would.
    void Fill(int grey = -1)
    {
        ScreenSnapshot.reset();
        QImage& s = view_.Surface;
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                s.setPixel(x, y, grey >= 0 ? qRgb(grey, grey, grey) : qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF));
    }

    static TFloatPoint At(int px, int py) { return FloatPoint(px * 1000.0, -py * 1000.0); }

    TBoardView view_;
    QRegion shown_;
    std::vector<QRegion> shownRegions_;
};

TEST_F(CrosshairTest, TwoMovesLeaveExactlyOneCrosshair)
{
    for (int aa : {1, 0}) {
        SCOPED_TRACE(aa);
        Antialias = std::uint8_t(aa);
        TCrosshair twice;
        twice.Diagonals = 1;
        twice.ShowMeasure = 1;
        twice.ShowStartTick = 1;
        twice.Start = At(100, 100);
        Fill();
        twice.CrosshairMove(view_, At(200, 150));
        twice.CrosshairMove(view_, At(320, 220));
        const QImage afterTwo = view_.Surface.copy();

        TCrosshair once;
        once.Diagonals = 1;
        once.ShowMeasure = 1;
        once.ShowStartTick = 1;
        once.Start = At(100, 100);
        Fill();
        once.CrosshairMove(view_, At(320, 220));
        EXPECT_EQ(afterTwo, view_.Surface);
        EXPECT_EQ(twice.Last, once.Last);
    }
}

TEST_F(CrosshairTest, ErasingRestoresTheSurfaceByteForByte)
{
    struct Case {
        const char* name;
        std::uint8_t antialias, mode, measure, tick, diagonals, highlight, box, arc;
    };
    const Case cases[] = {
        {"plain cross", 0, 0, 0, 0, 0, 0, 1, 0},
        {"plain distance with highlight", 0, 1, 1, 0, 1, 1, 1, 0},
        {"plain origin drag", 0, 2, 0, 0, 0, 0, 0, 0},
        {"smooth cross with box", 1, 0, 0, 0, 1, 0, 1, 0},
        {"smooth measurement with tick", 1, 0, 1, 1, 1, 1, 1, 0},
        {"smooth arc values", 1, 0, 1, 0, 0, 0, 1, 1},
        {"smooth distance", 1, 1, 1, 0, 0, 0, 0, 0},
        {"smooth origin drag", 1, 2, 0, 0, 1, 0, 0, 0},
        {"smooth without box", 1, 0, 1, 1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        const QImage before = view_.Surface.copy();
        Antialias = c.antialias;
        TCrosshair x;
        x.Mode = c.mode;
        x.ShowMeasure = c.measure;
        x.ShowStartTick = c.tick;
        x.Diagonals = c.diagonals;
        x.Highlight = c.highlight;
        x.TextBox = c.box;
        x.ArcValues = c.arc;
        x.Start = At(150, 300);
        x.CrosshairMove(view_, At(420, 120));
        EXPECT_NE(view_.Surface, before);
        EXPECT_EQ(x.Shown, 1);
        x.CrosshairMove(view_, At(90, 350));
        x.CrosshairErase(view_);
        EXPECT_EQ(x.Shown, 0);
        EXPECT_EQ(view_.Surface, before);
    }
}

TEST_F(CrosshairTest, EveryChangedPixelIsShownOnTheScreen)
{
    for (int aa : {1, 0}) {
        SCOPED_TRACE(aa);
        Antialias = std::uint8_t(aa);
        Fill();
        const QImage before = view_.Surface.copy();
        TCrosshair x;
        x.Diagonals = 1;
        x.Mode = 1;
        x.ShowMeasure = 1;
        x.Start = At(100, 350);
        shown_ = QRegion();
        x.CrosshairMove(view_, At(380, 90));
        int changed = 0, unshown = 0;
        for (int py = 0; py < before.height(); ++py)
            for (int px = 0; px < before.width(); ++px)
                if (before.pixel(px, py) != view_.Surface.pixel(px, py)) {
                    ++changed;
                    unshown += !shown_.contains(QPoint(px, py));
                }
        EXPECT_GT(changed, 1000);
        EXPECT_EQ(unshown, 0);
        // Each region handed to the screen is a well-formed one (the screen
        // paints a malformed rectangle list only in part).
        for (const QRegion& r : shownRegions_) {
            QRegion rebuilt;
            for (const QRect& rect : r)
                rebuilt += rect;
            EXPECT_EQ(rebuilt, r);
        }
        x.CrosshairErase(view_);
    }
}

TEST_F(CrosshairTest, EraseAfterTheViewWasRepaintedDrawsNothing)
{
    Antialias = 1;
    TCrosshair x;
    x.CrosshairMove(view_, At(200, 200));
    x.Forget();  // what SetZoom reports
    Fill(90);
    const QImage repainted = view_.Surface.copy();
    x.CrosshairErase(view_);
    EXPECT_EQ(view_.Surface, repainted);
}

TEST_F(CrosshairTest, HighlightWhileHiddenChangesNoPixel)
{
    Antialias = 1;
    TCrosshair x;
    x.TextBox = 0;
    const QImage before = view_.Surface.copy();
    x.CrosshairSetHighlight(view_, 1);
    EXPECT_EQ(view_.Surface, before);
    x.CrosshairMove(view_, At(300, 200));
    // Red flanking line above the horizontal line, left of the gap.
    EXPECT_EQ(ToColor(view_.Surface.pixel(100, 199)), 0x0000FFu);
    EXPECT_NE(ToColor(view_.Surface.pixel(290, 199)), 0x0000FFu);  // the gap round the cursor
}

TEST_F(CrosshairTest, CoordinateBoxPlacement)
{
    Antialias = 1;
    TCrosshair x;
    x.CrosshairMove(view_, At(100, 100));
    EXPECT_EQ(x.BoxLeft, 120);  // below right of the cursor
    EXPECT_EQ(x.BoxTop, 120);
    const int width = x.BoxWidth;
    EXPECT_GT(width, 40);

    x.CrosshairMove(view_, At(590, 100));  // 10 px from the right edge of 600
    EXPECT_EQ(x.BoxLeft, 590 - width - 20);
    x.CrosshairMove(view_, At(100, 395));  // near the bottom
    EXPECT_LT(x.BoxTop, 395);

    // While a segment is drawn towards the upper left the box stays on the
    // cursor's left, also far from the edges.
    x.SegmentBeingDrawn = [] { return true; };
    x.ShowMeasure = 1;
    x.Start = At(300, 300);
    x.CrosshairMove(view_, At(200, 200));
    EXPECT_EQ(x.BoxLeft, 200 - width - 20);
    x.CrosshairMove(view_, At(400, 200));  // up and to the right: the usual side
    EXPECT_EQ(x.BoxLeft, 420);
    x.CrosshairErase(view_);
}

TEST_F(CrosshairTest, BoxColours)
{
    Antialias = 1;
    struct Case {
        std::uint8_t dark, translucent;
        TColor expected;
    };
    // Over a grey of 128: opaque black, black at alpha 180, light yellow at
    // alpha 240 and opaque light yellow.
    const Case cases[] = {
        {1, 0, 0x000000},
        {1, 1, 0x262626},
        {0, 1, 0xDBF8F8},
        {0, 0, 0xE1FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.dark) * 10 + c.translucent);
        Fill(128);
        TCrosshair x;
        x.DarkBox = c.dark;
        x.TranslucentBox = c.translucent;
        x.CrosshairMove(view_, At(100, 100));
        const TColor got = ToColor(view_.Surface.pixel(x.BoxLeft + 2, x.BoxTop + 27));
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 2) << std::hex << got;
        x.CrosshairErase(view_);
    }
}

TEST_F(CrosshairTest, MeasuredAngleIsTheAngleToTheNearerHorizontal)
{
    struct Case {
        double x, y, degrees;
    };
    const Case cases[] = {
        {100000, 100000, 45.0}, {-100000, 100000, 45.0}, {100000, -10000, 5.7106},
        {-100000, -10000, 5.7106}, {0, 50000, 90.0}, {50000, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TCrosshair::MeasuredAngle(FloatPoint(0, 0), FloatPoint(c.x, c.y)), c.degrees, 1e-3)
            << c.x << "," << c.y;
}

TEST_F(CrosshairTest, SpriteLeavesTheScreenAsItWas)
{
    const QImage before = view_.Surface.copy();
    TMovePanel sprite(100, 16);
    sprite.SpriteImage.fill(Qt::yellow);
    sprite.MovePanelHide(view_);  // hiding when hidden does nothing
    EXPECT_EQ(view_.Surface, before);
    sprite.MovePanelShowAt(view_, TPoint{50, 60});
    EXPECT_EQ(view_.Surface.pixel(60, 65), QColor(Qt::yellow).rgb());
    sprite.MovePanelShowAt(view_, TPoint{80, 70});  // overlaps the old place
    sprite.MovePanelShowAt(view_, TPoint{560, 395});  // partly outside the view
    sprite.MovePanelHide(view_);
    EXPECT_EQ(view_.Surface, before);
    EXPECT_EQ(sprite.SpriteShown, 0);
}

}  // namespace
