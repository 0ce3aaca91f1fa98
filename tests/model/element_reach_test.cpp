// How far an element lies, as the readers measure it: the largest magnitude
// of every value they check, its strokes' included; a value that is not a
// number lies infinitely far. Within the limits is a reach up to 10 m.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "model/element.h"
#include "model/elementstream.h"

namespace {

constexpr double kLimit = DocumentValueLimit;
constexpr double kInfinite = std::numeric_limits<double>::infinity();

TEST(ElementReach, IsTheFarthestValueTheReadersCheck)
{
    struct Case {
        const char* name;
        std::function<void(TObjekt&)> make;
        double reach;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"a track's far vertex",
         [](TObjekt& e) {
             e.InitTrack(2000, LayerC1);
             e.Points = {{0, 0}, {100030000, -5000}};
         },
         100030000},
        {"an arc's angle",
         [](TObjekt& e) {
             e.InitCircle({0, 0}, 6000, 5000, LayerS1);
             e.Spokes = -270000000;
         },
         270000000},
        {"a stroke of a text",
         [](TObjekt& e) {
             e.InitText({0, 0}, "A", 0, 20000, 1, 1, LayerS1, 0, 0);
             TObjekt* s = e.Strokes.Add();
             s->InitTrack(1500, LayerS1);
             s->Points = {{0, 0}, {0, -100030008}};
         },
         100030008},
        {"a size that is not a number",
         [nan](TObjekt& e) {
             e.InitPad({0, 0}, LayerC1, 8000, 4000, FormRound);
             e.Size.X = nan;
         },
         kInfinite},
        {"a rotation that is not finite",
         [](TObjekt& e) {
             e.InitText({0, 0}, "A", 0, 20000, 1, 1, LayerS1, 0, 0);
             e.EnsureRare().PlaceRotation = std::numeric_limits<double>::infinity();
         },
         kInfinite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TObjekt e;
        c.make(e);
        EXPECT_EQ(ElementReach(e), c.reach);
        EXPECT_EQ(ElementWithinLimits(e), c.reach <= kLimit);
    }

    // A pad's spoke mask is no length, whatever its bits.
    TObjekt pad;
    pad.InitPad({0, 0}, LayerC1, 8000, 4000, FormRound);
    const double plain = ElementReach(pad);
    EXPECT_GE(plain, 8000);
    EXPECT_LT(plain, 20000);
    pad.Spokes = 0x7FFFFFFF;
    EXPECT_EQ(ElementReach(pad), plain);
}

}  // namespace
