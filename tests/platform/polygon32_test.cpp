#include "platform/polygon32.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

TPolygon32 MakePolygon(std::initializer_list<std::initializer_list<TFixedPoint>> contours)
{
    TPolygon32 poly;
    for (const auto& contour : contours) {
        for (const TFixedPoint& p : contour)
            poly.Add(p);
        poly.NewContour();
    }
    return poly;
}

TEST(Polygon32, ContoursAndBounds)
{
    TPolygon32 poly;
    EXPECT_TRUE(poly.Empty());
    EXPECT_EQ(poly.BoundsFixed(), TFixedRect{});
    poly.NewContour();  // nothing to end yet: no empty contour appears
    poly.Add({10, 20});
    poly.Add({-5, 40});
    poly.NewContour();
    poly.NewContour();
    poly.Add({100, -7});
    ASSERT_EQ(poly.Contours().size(), 2u);
    EXPECT_EQ(poly.Contours()[0].size(), 2u);
    EXPECT_EQ(poly.Contours()[1].size(), 1u);
    EXPECT_EQ(poly.BoundsFixed(), (TFixedRect{-5, -7, 100, 40}));
    EXPECT_EQ(poly.ContourBounds(0), (TFixedRect{-5, 20, 10, 40}));
    EXPECT_EQ(poly.ContourBounds(1), (TFixedRect{100, -7, 100, -7}));
}

TEST(Polygon32, PointInsideAnyContourEvenOddEach)
{
    // A U shape (concave), a square overlapping the U's right arm, and a
    // pentagram whose centre is covered twice (outside by even-odd).
    const TPolygon32 poly = MakePolygon({
        {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},
        {{25, 25}, {45, 25}, {45, 45}, {25, 45}},
        {{100, 0}, {129, 90}, {53, 35}, {147, 35}, {71, 90}},
    });
    struct Case {
        TFixedPoint p;
        bool inside;
    } cases[] = {
        {{5, 5}, true},      // U base
        {{15, 20}, false},   // notch of the U
        {{5, 25}, true},     // left arm
        {{27, 27}, true},    // U arm and square overlap: inside either counts
        {{40, 40}, true},    // square only
        {{40, 10}, false},   // right of everything
        {{-1, 5}, false},
        {{100, 50}, false},  // pentagram centre (covered twice)
        {{100, 10}, true},   // pentagram tip
        {{1000000000, 1000000000}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(poly.ContainsPoint(c.p), c.inside) << c.p.X << "," << c.p.Y;
    EXPECT_FALSE(TPolygon32().ContainsPoint({0, 0}));
}

TEST(Polygon32, LargeCoordinatesDoNotOverflow)
{
    // Differences of full-range coordinates multiply beyond 64 bits.
    const TFixed big = 2000000000;
    const TPolygon32 poly = MakePolygon({{{-big, -big}, {big, -big}, {big, big}, {-big, big}}});
    EXPECT_TRUE(poly.ContainsPoint({0, 0}));
    EXPECT_TRUE(poly.ContainsPoint({big - 1, -big + 1}));
    EXPECT_FALSE(poly.ContainsPoint({big, big + 1}));
}

}  // namespace
