// A full design-rule check of the synthetic 160 x 100 mm board (tracks,
// pads, vias, SMD pads, silkscreen circles and zones on two copper layers)
// with an automatic ground plane on the top copper, the same for a crowded
// board that breaks most rules thousands of times, and the time from a
// cancel request to the end of the run.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include <QGuiApplication>

#include <chrono>
#include <random>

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

// 10k elements crowded on 60 x 50 mm: thin copper and silkscreen tracks,
// pads without mask opening, tracks with one, silkscreen over pads and
// copper of different nets closer than the clearance everywhere.
void BuildCrowdedBoard(int n)
{
    AddBoard("Crowded", 600000, 500000);
    ObjectList->Reserve(n);
    std::mt19937 rng(4711);
    std::uniform_real_distribution<double> ux(20000, 580000), uy(-480000, -20000);
    for (int i = 0; i < n; ++i) {
        const double x = ux(rng), y = uy(rng);
        TObjekt* e = ObjectList->Add();
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
            e->InitTrack(i % 3 == 0 ? 1500 : 2500, i % 2 ? LayerC1 : LayerC2);
            e->AddPoint(FloatPoint(x, y));
            e->AddPoint(FloatPoint(x + 12000, y));
            e->AddPoint(FloatPoint(x + 18000, y - 6000));
            e->SolderMask = i % 7 == 0 ? 1 : 0;
            break;
        case 3:
        case 4:
            e->InitPad(FloatPoint(x, y), LayerC1, 7000, i % 4 == 0 ? 2500 : 4000,
                       i % 3 == 0 ? FormRound : (i % 3 == 1 ? FormSquare : FormOctagon));
            e->Via = i % 20 == 3 ? 1 : 0;
            e->SolderMask = i % 3 == 0 ? 0 : 1;
            break;
        case 5:
        case 6:
            e->InitSmdPad(FloatPoint(x, y), 10000, 5000, i % 2 ? LayerC1 : LayerC2);
            e->SolderMask = i % 5 == 0 ? 0 : 1;
            break;
        case 7:
            e->InitTrack(i % 2 ? 1000 : 2000, i % 4 == 1 ? LayerS2 : LayerS1);
            e->AddPoint(FloatPoint(x, y));
            e->AddPoint(FloatPoint(x + 10000, y + 4000));
            break;
        case 8:
            e->InitCircle(FloatPoint(x, y), 9000, 7000, LayerS1);
            break;
        default:
            e->InitCircle(FloatPoint(x, y), 6000, 4500, i % 2 ? LayerC1 : LayerC2);
            break;
        }
        e->Clearance = i % 4 == 0 ? 0 : 4000;
    }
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

void BM_FullCheckCrowded(benchmark::State& state)
{
    EnsureApp();
    ResetCommonState();
    ResetDocumentState();
    BuildCrowdedBoard(static_cast<int>(state.range(0)));
    AutoGroundPlane[LayerC1] = state.range(1) != 0 ? 1 : 0;
    std::size_t findings = 0;
    for (auto _ : state) {
        TDrcRun run(*ObjectList, TDrcRules{}, {0, -BoardHeight, BoardWidth, 0});
        findings = run.Run().size();
    }
    state.counters["findings"] = static_cast<double>(findings);
}
// Without and with an automatic ground plane on the top copper.
BENCHMARK(BM_FullCheckCrowded)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(2);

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

BV_BENCHMARK_MAIN();
