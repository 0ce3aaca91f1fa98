#pragma once
// The median of a benchmark's rounds with the lowest and highest beside it.

#include <algorithm>
#include <vector>

struct BenchSpread {
    double low = 0.0, median = 0.0, high = 0.0;
};

inline BenchSpread SpreadOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return {v.front(), v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2, v.back()};
}
