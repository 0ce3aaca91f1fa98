// A full design-rule check of the synthetic 160 x 100 mm board (tracks,
// pads, vias, SMD pads, silkscreen circles and zones on two copper layers)
// with an automatic ground plane on the top copper, and the time from a
// cancel request to the end of the run.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>

#include "bench/bench_boards.h"
#include "model/element.h"
#include "design/connectivity.h"
#include "design/drc.h"

namespace {

void Prepare(int n)
{
    ResetCommonState();
    ResetDocumentState();
    BuildBenchBoard(n);
    AutoGroundPlane[LayerC1] = 1;
}

void EnsureApp()
{
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_drc";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    InstallConnectivityBitmaps();
}

void BM_FullCheck(benchmark::State& state)
{
    EnsureApp();
    Prepare(static_cast<int>(state.range(0)));
    std::size_t findings = 0;
    for (auto _ : state) {
        TDrcRun run(*ObjectList, TDrcRules{}, {0, -BoardHeight, BoardWidth, 0});
        findings = run.Run().size();
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_FullCheck)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Escape is pressed 200 ms into the run; measured is what follows it.
void BM_CancelLatency(benchmark::State& state)
{
    EnsureApp();
    Prepare(10000);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        Clock::time_point pressed{};
        TDrcRun run(*ObjectList, TDrcRules{}, {0, -BoardHeight, BoardWidth, 0});
        run.Cancelled = [&] {
            if (pressed == Clock::time_point{} && Clock::now() - start > std::chrono::milliseconds(200))
                pressed = Clock::now();
            return pressed != Clock::time_point{};
        };
        run.Run();
        const auto end = Clock::now();
        if (pressed == Clock::time_point{})
            pressed = end;
        state.SetIterationTime(std::chrono::duration<double>(end - pressed).count());
    }
}
BENCHMARK(BM_CancelLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
