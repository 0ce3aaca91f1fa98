// The band painter's pool: every band of a run is painted exactly once, by
// the workers and the caller, on the slots of the threads; a failing band
// does not stop the others and its exception reaches the caller; the pool
// serves run after run. The split into bands follows the elements.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "render/parallelpaint.h"

namespace {

TEST(BandPainter, EveryBandOnceOnTheThreadsSlots)
{
    TBandPainter pool(4);
    ASSERT_EQ(pool.ThreadCount(), 4);
    for (int run = 0; run < 50; ++run) {
        const int bands = 1 + run % 23;
        std::vector<std::atomic<int>> times(static_cast<std::size_t>(bands));
        std::vector<std::thread::id> slotThread(4);
        std::atomic<bool> slotShared{false};
        std::atomic<int> inSlot[4] = {};
        pool.Run(bands, [&](int band, int slot) {
            ASSERT_GE(slot, 0);
            ASSERT_LT(slot, 4);
            if (inSlot[slot].fetch_add(1) != 0)
                slotShared = true;  // two threads on one slot's memory at once
            times[std::size_t(band)] += 1;
            inSlot[slot].fetch_sub(1);
        });
        for (int b = 0; b < bands; ++b)
            EXPECT_EQ(times[std::size_t(b)], 1) << "run " << run << " band " << b;
        EXPECT_FALSE(slotShared);
    }
    EXPECT_EQ(pool.RunCount(), 50u);
}

TEST(BandPainter, AFailingBandReachesTheCallerAfterTheOthers)
{
    TBandPainter pool(3);
    std::atomic<int> done{0};
    EXPECT_THROW(pool.Run(12,
                          [&](int band, int) {
                              if (band == 5)
                                  throw std::runtime_error("band 5");
                              ++done;
                          }),
                 std::runtime_error);
    EXPECT_EQ(done, 11);
    done = 0;
    pool.Run(6, [&](int, int) { ++done; });  // the pool goes on serving
    EXPECT_EQ(done, 6);
}

TEST(BandPainter, BandsHoldAboutEqualNumbersOfElements)
{
    struct Case {
        std::vector<std::pair<int, int>> rows;
        int height, bands, least;
        std::vector<int> tops;
    } cases[] = {
        // Spread over the frame: two elements in each band.
        {{{0, 9}, {20, 29}, {40, 49}, {60, 69}}, 80, 2, 10, {0, 25, 80}},
        // All elements low down: the upper bands grow, the lower ones keep
        // the least height.
        {{{90, 95}, {92, 96}, {94, 99}, {96, 98}}, 100, 2, 10, {0, 90, 100}},
        {{{90, 95}, {92, 96}, {94, 99}, {96, 98}}, 100, 4, 5, {0, 85, 90, 95, 100}},
        // Too low a frame for the bands asked: fewer bands.
        {{}, 30, 8, 10, {0, 10, 20, 30}},
        // Elements beyond the frame count at its edge rows.
        {{{-50, -40}, {200, 210}}, 100, 2, 10, {0, 10, 100}},
        {{{-50, -40}, {10, 30}, {40, 50}, {200, 210}}, 100, 2, 10, {0, 21, 100}},
    };
    for (const Case& c : cases) {
        const std::vector<int> tops = BalancedBandTops(c.rows, c.height, c.bands, c.least);
        ASSERT_GE(tops.size(), 2u);
        EXPECT_EQ(tops.front(), 0);
        EXPECT_EQ(tops.back(), c.height);
        for (std::size_t i = 1; i < tops.size(); ++i)
            EXPECT_GE(tops[i] - tops[i - 1], c.least) << c.height << " band " << i;
        EXPECT_EQ(tops, c.tops) << c.height << " " << c.bands;
    }
}

}  // namespace
