// The rulers' scale tables, their marks and labels in mm and mil, the
// suppressed labels at the start of the horizontal ruler, and the overview
// map's size, viewport and drag.

#include "tests/support/qt_app.h"
#include <gtest/gtest.h>

#include <QImage>

#include <map>
#include <string>
#include <vector>

#include "render/overviewmap.h"
#include "render/rulers.h"

namespace {

TEST(Rulers, ScaleTable)
{
    struct Case {
        double zoom;
        bool mil;
        int density, labelStep, tickStep;
    };
    const Case cases[] = {
        {0.001, false, 10, 10000, 1000}, {0.01, false, 100, 1000, 100}, {0.0005, false, 5, 10000, 1000},
        {0.0004, false, 4, 50000, 10000}, {0.001, true, 25, 5000, 1000}, {0.2, false, 2000, 50, 10},
        {2.0, false, 20000, 5, 1},        {0.05, false, 500, 100, 10},
    };
    for (const Case& c : cases) {
        const RulerScale s = GetRulerScale(c.zoom, c.mil);
        EXPECT_EQ(s.Density, c.density) << c.zoom << (c.mil ? " mil" : " mm");
        EXPECT_EQ(s.LabelStep, c.labelStep) << c.zoom;
        EXPECT_EQ(s.TickStep, c.tickStep) << c.zoom;
    }
}

// The marks of one label step from the origin, as (value, kind, label).
std::map<std::int64_t, std::pair<RulerTick, std::string>> MarksFromOrigin(double zoom, bool mil, int width)
{
    RulerView view;
    view.Zoom = zoom;
    view.Mil = mil;
    view.ClientWidth = width;
    std::map<std::int64_t, std::pair<RulerTick, std::string>> out;
    for (const RulerMark& m : HorizontalRulerMarks(view))
        out[m.Value] = {m.Kind, m.Kind == RulerTick::Long ? RulerLabel(m.Value, mil) : ""};
    return out;
}

TEST(Rulers, TicksAndLabelsInMmAndMil)
{
    using T = RulerTick;
    struct Case {
        double zoom;
        bool mil;
        std::vector<std::tuple<std::int64_t, RulerTick, std::string>> marks;
    };
    const Case cases[] = {
        // 10 pixels per mm: labels every 10 mm, middle ticks at 5, short every mm
        {0.001, false, {{0, T::Long, "0"}, {1000, T::Short, ""}, {5000, T::Middle, ""}, {10000, T::Long, "10"},
                        {20000, T::Long, "20"}}},
        // labels every mm, middle ticks at 0.5 mm, short every 0.1 mm
        {0.01, false, {{100, T::Short, ""}, {500, T::Middle, ""}, {1000, T::Long, "1"}, {1500, T::Middle, ""}}},
        // every 50 mm, short ticks every 10 mm
        {0.0004, false, {{10000, T::Short, ""}, {40000, T::Short, ""}, {50000, T::Long, "50"}}},
        // mil: labels every 500 mil, short ticks every 100 mil
        {0.001, true, {{1000, T::Short, ""}, {4000, T::Short, ""}, {5000, T::Long, "500"}}},
    };
    for (const Case& c : cases) {
        const auto marks = MarksFromOrigin(c.zoom, c.mil, 1000);
        for (const auto& [value, kind, label] : c.marks) {
            ASSERT_TRUE(marks.count(value)) << c.zoom << " value " << value;
            EXPECT_EQ(marks.at(value).first, kind) << c.zoom << " value " << value;
            EXPECT_EQ(marks.at(value).second, label) << c.zoom << " value " << value;
        }
    }
    // The ticks follow each other at the tick step, 10 pixels apart at 0.001.
    RulerView view;
    view.ClientWidth = 200;
    const auto marks = HorizontalRulerMarks(view);
    ASSERT_GE(marks.size(), 3u);
    EXPECT_EQ(marks[1].Value - marks[0].Value, 1000);
    EXPECT_EQ(marks[1].Pos - marks[0].Pos, 10);
    EXPECT_EQ(RulerLabel(-15000, false), "-15");
    EXPECT_EQ(RulerLabel(500, false), "0.5");
}

// Positions follow scrolling and the origin; the vertical ruler counts
// downwards from the origin.
TEST(Rulers, PositionsRelativeToOriginAndScroll)
{
    RulerView view;
    view.Zoom = 0.001;
    view.ScrollX = 300;
    view.ClientWidth = 400;
    view.Origin = TPoint{100000, -1000000};
    view.OffsetX = 24;
    // 20 mm right of the origin at 10 mm is board x 30 mm: paint-box pixel
    // 300, the view's first client pixel, 24 pixels into the ruler.
    int hits = 0;
    for (const RulerMark& m : HorizontalRulerMarks(view))
        if (m.Value == 20000) {
            ++hits;
            EXPECT_EQ(m.Pos, 24);
        }
    EXPECT_EQ(hits, 1);
    view.ScrollY = 900;
    view.ClientHeight = 100;
    view.OffsetY = 2;
    const auto marks = VerticalRulerMarks(view);
    ASSERT_FALSE(marks.empty());
    bool found = false;
    for (const RulerMark& m : marks)
        if (m.Value == -10000) {  // 10 mm above the origin at the lower-left corner
            found = true;
            EXPECT_EQ(m.Pos, 2);
            EXPECT_EQ(m.Kind, RulerTick::Long);
        }
    EXPECT_TRUE(found);
}

// A label whose tick would be at x <= 22 is left out although its text
// would reach past the unit button.
TEST(Rulers, LabelsAtTheStartAreSuppressed)
{
    EnsureTestApplication();
    auto darkPixels = [](int offset) {
        QImage image(200, HorizontalRulerHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        RulerView view;
        view.ClientWidth = 170;
        view.OffsetX = offset;  // value 0 at x = offset
        PaintHorizontalRuler(image, view);
        int dark = 0;
        // Above the middle ticks, where only label text can be.
        for (int y = 0; y < HorizontalRulerHeight - 9; ++y)
            for (int x = 26; x < 40; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_EQ(darkPixels(22), 0);
    EXPECT_GT(darkPixels(23), 0);
}

TEST(OverviewMap, SizeAndPlaceByBoardShapeAndPanelWidth)
{
    struct Case {
        std::int32_t w, h;
        int panel;
        QRect expected;
    };
    const Case cases[] = {
        {1600000, 1000000, 97, QRect(8, 3, 80, 50)},
        {1000000, 1600000, 97, QRect(23, 3, 50, 80)},
        {1000000, 1000000, 97, QRect(8, 3, 80, 80)},
        // A wider panel keeps the map in its middle.
        {1600000, 1000000, 114, QRect(17, 3, 80, 50)},
        {1000000, 1600000, 105, QRect(27, 3, 50, 80)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverviewMapRect(c.w, c.h, c.panel, 3), c.expected) << c.w << " x " << c.h << " in " << c.panel;
}

TEST(OverviewMap, ViewportAndDrag)
{
    const double s = OverviewScale(1600000, 1000000);  // 20000 units per pixel
    EXPECT_FALSE(OverviewViewportRect(0, s, 0, 0, 800, 500));
    // 800 x 500 pixels at zoom 0.001 are 800 x 500 mm: larger than the map.
    EXPECT_EQ(*OverviewViewportRect(0.001, s, 0, 0, 800, 500), QRect(0, 0, 40, 25));
    EXPECT_EQ(*OverviewViewportRect(0.01, s, 4000, 2000, 800, 500), QRect(20, 10, 4, 2));  // 2.5 rounds to even

    const QSize map(80, 50);
    struct Case {
        QRect viewport;
        int dx, dy;
        std::optional<QPoint> expected;
    };
    const Case cases[] = {
        {QRect(10, 10, 20, 10), 5, -3, QPoint(15, 7)},
        {QRect(10, 10, 20, 10), 100, 100, QPoint(60, 40)},   // kept inside the map
        {QRect(10, 10, 20, 10), -50, -50, QPoint(0, 0)},
        {QRect(0, 0, 20, 10), -5, 0, std::nullopt},          // does not move
        {QRect(0, 0, 100, 60), 10, 10, std::nullopt},        // larger than the map
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragOverviewViewport(c.viewport, map, c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
    EXPECT_EQ(OverviewScrollPosition(15, s, 0.001), 300);
}

}  // namespace
