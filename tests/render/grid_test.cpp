// The grid display: the 6-pixel rule, the line and dot colours, and the
// marking of every n-th line counted from the origin on both sides of it.

#include "tests/support/qt_app.h"
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <string>
#include <vector>

#include "model/common.h"
#include "platform/canvas.h"
#include "render/grid.h"

namespace {

constexpr int kW = 240, kH = 160;

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        CurrentColorScheme[SlotBackground] = 0x000000;
        CurrentColorScheme[SlotGridLines] = 0x404040;
        CurrentColorScheme[SlotGridDots] = 0xC0C0C0;
    }
    void TearDown() override { ResetCommonState(); }

    // The grid of a view at scroll (0, 0) in a picture of the view's size,
    // the board mapping as the board view has it.
    QImage Draw(double grid, double zoom, TPoint origin, TGridStyle style)
    {
        Grid = grid;
        Zoom = zoom;
        QImage image(kW, kH, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0));
        GdiCanvas canvas(&image);
        canvas.setMapMode(MapMode::Isotropic);
        canvas.setWindowExt(100000, -100000);
        const int v = RoundHalfEven(100000 * zoom);
        canvas.setViewportExt(v, v);
        DrawGrid(canvas, origin, kW, kH, 0, 0, style);
        return image;
    }
    static int Lit(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != qRgb(0, 0, 0);
        return n;
    }
};

TEST_F(GridTest, LeftOutWhenPointsWouldBeSixPixelsOrCloser)
{
    struct Case {
        double grid, zoom;
        bool drawn;
    } cases[] = {
        {12700, 0.001, true},   // 12.7 pixels
        {5000, 0.001, false},   // 5 pixels
        {6000, 0.001, false},   // exactly 6 pixels
        {6100, 0.001, true},
        {6, 2.0, false},        // above zoom 1 a pixel counts as one unit
        {7, 2.0, true},         // also the dots, whose pixel is half a unit there
    };
    for (const Case& c : cases)
        for (bool dots : {false, true}) {
            const QImage image = Draw(c.grid, c.zoom, TPoint{0, 0}, TGridStyle{dots, 0});
            EXPECT_EQ(Lit(image) > 0, c.drawn) << c.grid << " at " << c.zoom << (dots ? " dots" : " lines");
        }
}

bool Dark(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

// Width in pixels of the grid line through column (vertical) or row `at`,
// measured across it on a row (column) that no crossing line covers.
int LineWidth(const QImage& image, int at, bool vertical)
{
    const int length = vertical ? image.height() : image.width();
    const int across = vertical ? image.width() : image.height();
    auto lit = [&](int along, int a) { return vertical ? !Dark(image, a, along) : !Dark(image, along, a); };
    for (int along = 2; along < length - 2; ++along) {
        int count = 0;
        for (int a = 0; a < across; ++a)
            count += lit(along, a);
        if (count >= across / 3)
            continue;  // a crossing line
        int width = 0;
        for (int a = at - 2; a <= at + 2; ++a)
            width += lit(along, a);
        return width;
    }
    return -1;
}

// Every line of the view lies at Origin + k x Grid; with marking 5 the lines
// at k = 5m are two pixels wide, the others one, also with the origin left
// of or above the board.
TEST_F(GridTest, EveryFifthLineFromTheOriginIsHeavier)
{
    const double g = 12700;
    const TPoint origins[] = {
        {0, -1000000},         // bottom-left corner of a 100 mm board
        {-38600, -500},        // left of the board
        {25000, 26000},        // above the board
        {-51000, 64000},       // left of and above
    };
    for (const TPoint o : origins) {
        const QImage image = Draw(g, 0.001, o, TGridStyle{false, 5});
        const std::string what = std::to_string(o.X) + ", " + std::to_string(o.Y);
        int checked = 0;
        for (long k = -100; k <= 100; ++k) {
            const bool marked = ((k % 5) + 5) % 5 == 0;
            // Board x = Origin.X + k x Grid lies at pixel column x / 1000, board
            // y = Origin.Y + k x Grid at pixel row -y / 1000.
            const int column = int(std::lround((o.X + k * g) / 1000));
            const int row = int(std::lround(-(o.Y + k * g) / 1000));
            if (column >= 2 && column <= kW - 3) {
                EXPECT_EQ(LineWidth(image, column, true), marked ? 2 : 1) << what << ": column " << k;
                ++checked;
            }
            if (row >= 2 && row <= kH - 3) {
                EXPECT_EQ(LineWidth(image, row, false), marked ? 2 : 1) << what << ": row " << k;
                ++checked;
            }
        }
        EXPECT_GT(checked, 25) << what;
        int otherColours = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                otherColours += !Dark(image, x, y) && ToColor(image.pixel(x, y)) != CurrentColorScheme[SlotGridLines];
        EXPECT_EQ(otherColours, 0) << what << ": lines in the grid line colour";
    }
}

// Dot grid: a one-pixel dot at each grid point, a small cross where two
// marked lines meet, in the dot colour.
TEST_F(GridTest, DotGridMarksCrossingsOfMarkedLines)
{
    const double g = 12700;
    const TPoint o{-38600, 26000};
    const QImage image = Draw(g, 0.001, o, TGridStyle{true, 4});
    int crosses = 0, dots = 0;
    for (long i = -10; i <= 30; ++i)
        for (long j = -30; j <= 10; ++j) {
            const double x = o.X + i * g, y = o.Y + j * g;
            const int px = int(std::lround(x / 1000)), py = int(std::lround(-y / 1000));
            if (px < 3 || py < 3 || px > kW - 4 || py > kH - 4)
                continue;
            const bool marked = ((i % 4) + 4) % 4 == 0 && ((j % 4) + 4) % 4 == 0;
            // A dot is one pixel; a cross has arms of two pixels each way.
            int lit = 0;
            QPoint any;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    if (image.pixel(px + dx, py + dy) != qRgb(0, 0, 0)) {
                        ++lit;
                        any = QPoint(px + dx, py + dy);
                    }
            if (marked)
                EXPECT_GE(lit, 8) << "grid point " << i << ", " << j;
            else
                EXPECT_EQ(lit, 1) << "grid point " << i << ", " << j;
            if (lit > 0)
                EXPECT_EQ(ToColor(image.pixel(any)), CurrentColorScheme[SlotGridDots]);
            (marked ? crosses : dots)++;
        }
    EXPECT_GT(crosses, 1);
    EXPECT_GT(dots, 50);
}

TEST(GridMarking, CountsFromTheOriginOnBothSides)
{
    struct Case {
        long long index, origin;
        int interval;
        bool marked;
    } cases[] = {
        {0, 0, 5, true},   {5, 0, 5, true},    {3, 0, 5, false},  {-5, 0, 5, true},
        {2, -3, 5, true},  {-8, -3, 5, true},  {-7, -3, 5, false}, {7, 2, 5, true},
        {4, 4, 0, false},  {4, 4, -2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMarkedGridLine(c.index, c.origin, c.interval), c.marked)
            << c.index << " from " << c.origin << " every " << c.interval;
}

}  // namespace
