#pragma once
// The median of a benchmark's rounds with the lowest and highest beside it,
// kept in the benchmark's counters as name_low, name_median and name_high.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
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

inline void CountSpread(benchmark::State& state, const std::string& name, const std::vector<double>& v)
{
    const BenchSpread s = SpreadOf(v);
    state.counters[name + "_low"] = s.low;
    state.counters[name + "_median"] = s.median;
    state.counters[name + "_high"] = s.high;
}

// The spread a run counted under name; nothing when it counted none.
inline bool CountedSpread(const benchmark::BenchmarkReporter::Run& run, const std::string& name, BenchSpread& s)
{
    const auto low = run.counters.find(name + "_low"), median = run.counters.find(name + "_median"),
               high = run.counters.find(name + "_high");
    if (low == run.counters.end() || median == run.counters.end() || high == run.counters.end())
        return false;
    s = {low->second.value, median->second.value, high->second.value};
    return true;
}
