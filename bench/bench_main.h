#pragma once
// The main of the benchmarks that time a command with Google Benchmark's own
// loop: every benchmark runs in several rounds (5 unless
// --benchmark_repetitions says otherwise), and the table shows the median
// round with the lowest and the highest round beside it.

int RunBenchmarksWithSpread(int argc, char** argv);

#define BV_BENCHMARK_MAIN()                                                                                            \
    int main(int argc, char** argv) { return RunBenchmarksWithSpread(argc, argv); }
