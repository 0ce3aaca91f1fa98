#pragma once
// The median of a benchmark's rounds with the lowest and highest beside it,
// kept in the benchmark's counters as name_low, name_median and name_high.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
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

// The console table, then one line per benchmark with the spreads it counted
// under the given names: each column "heading: median (low-high)".
class SpreadTableReporter : public benchmark::ConsoleReporter {
public:
    // (counted name, column heading) for each column.
    explicit SpreadTableReporter(std::vector<std::pair<std::string, std::string>> columns)
        : columns_(std::move(columns))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            std::vector<BenchSpread> line(columns_.size());
            bool all = true;
            for (std::size_t c = 0; c < columns_.size() && all; ++c)
                all = CountedSpread(r, columns_[c].first, line[c]);
            if (!all)
                continue;
            // "BM_Name/50000/iterations:10/manual_time" shows as "Name/50000".
            const std::string name = r.benchmark_name();
            lines_.emplace_back(name.substr(3, name.find("/iter") - 3), std::move(line));
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-26s", "");
        for (const auto& column : columns_)
            std::printf(" %36s", (column.second + ": median (low-high)").c_str());
        std::printf("\n");
        for (const auto& [name, line] : lines_) {
            std::printf("%-26s", name.c_str());
            for (const BenchSpread& s : line)
                std::printf(" %14.2f (%9.2f-%9.2f)", s.median, s.low, s.high);
            std::printf("\n");
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> columns_;
    std::vector<std::pair<std::string, std::vector<BenchSpread>>> lines_;
};
