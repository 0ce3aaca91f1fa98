// Linked into every benchmark: the main of those that let Google Benchmark
// count the rounds (BV_BENCHMARK_MAIN).

#include "bench/bench_main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr const char* DefaultRounds = "--benchmark_repetitions=5";

// Shows only the median of a benchmark's rounds, with the lowest and the
// highest round's real time beside it (in the benchmark's time unit).
class MedianAndSpreadReporter : public benchmark::ConsoleReporter {
public:
    // The rounds of a repeated benchmark arrive one by one, their aggregates
    // after them.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1 && !r.error_occurred)
                rounds_[r.run_name.str()].push_back(r.GetAdjustedRealTime());
            else if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median" || r.report_big_o ||
                     r.report_rms)
                shown.push_back(r);
        }
        for (const Run& r : shown) {
            ConsoleReporter::ReportRuns({r});
            const auto found = rounds_.find(r.run_name.str());
            if (r.aggregate_name != "median" || found == rounds_.end() || found->second.empty())
                continue;
            const auto [low, high] = std::minmax_element(found->second.begin(), found->second.end());
            const char* unit = benchmark::GetTimeUnitString(r.time_unit);
            GetOutputStream() << "    " << found->second.size() << " rounds: lowest " << *low << ' ' << unit
                              << ", highest " << *high << ' ' << unit << '\n';
            rounds_.erase(found);
        }
    }

private:
    std::map<std::string, std::vector<double>> rounds_;
};

}  // namespace

int RunBenchmarksWithSpread(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    const bool roundsGiven = std::any_of(args.begin(), args.end(), [](const char* a) {
        return std::strncmp(a, "--benchmark_repetitions", std::strlen("--benchmark_repetitions")) == 0;
    });
    std::string rounds = DefaultRounds;
    if (!roundsGiven)
        args.insert(args.begin() + (argc > 0 ? 1 : 0), rounds.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    MedianAndSpreadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
