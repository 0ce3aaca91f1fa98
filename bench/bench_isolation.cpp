// Isolation outlines of synthetic boards: rows of round pads, every pair of
// neighbours joined by a bent track, so that tracks cross pads and each
// other's ends. Half the elements are pads, half tracks.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include <cmath>
#include <vector>

#include "model/common.h"
#include "model/isolation.h"
#include "model/element.h"

namespace {

void BuildBoard(int elementCount, TObjectList& board, std::vector<TObjekt*>& elements)
{
    const int pads = elementCount / 2;
    const int columns = static_cast<int>(std::ceil(std::sqrt(pads)));
    const float pitch = 50800;  // 5.08 mm
    for (int i = 0; i < pads; ++i) {
        const float x = (i % columns) * pitch, y = (i / columns) * pitch;
        TObjekt* pad = board.Add();
        pad->InitPad({x, y}, LayerC1, 8000, 4000, i % 3 == 0 ? FormSquare : FormRound);
        pad->Clearance = DefaultClearance;
        elements.push_back(pad);
    }
    for (int i = 0; i < elementCount - pads; ++i) {
        const float x = (i % columns) * pitch, y = (i / columns) * pitch;
        TObjekt* track = board.Add();
        track->InitTrack(3000, LayerC1);
        track->Clearance = DefaultClearance;
        // Towards the right neighbour, or up at the end of a row.
        if (i % columns + 1 < columns)
            track->Points = {{x, y}, {x + pitch / 2, y + pitch / 4}, {x + pitch, y}};
        else
            track->Points = {{x, y}, {x + pitch / 4, y + pitch / 2}, {x, y + pitch}};
        elements.push_back(track);
    }
}

void BM_IsolationOutlines(benchmark::State& state)
{
    ResetCommonState();
    TObjectList board;
    std::vector<TObjekt*> elements;
    BuildBoard(static_cast<int>(state.range(0)), board, elements);
    for (auto _ : state) {
        ComputeIsolationOutlines(elements, 2000, 1, 0);
        benchmark::DoNotOptimize(IsolationContours.data());
    }
    state.counters["paths"] = static_cast<double>(IsolationContours.size());
    state.counters["nodes"] = static_cast<double>(IsolationNodes.size());
    state.SetComplexityN(state.range(0));
    IsolationContours.clear();
    IsolationNodes.clear();
}
BENCHMARK(BM_IsolationOutlines)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

// Three passes, as a milling job usually runs.
void BM_IsolationThreePasses(benchmark::State& state)
{
    ResetCommonState();
    TObjectList board;
    std::vector<TObjekt*> elements;
    BuildBoard(static_cast<int>(state.range(0)), board, elements);
    for (auto _ : state) {
        ComputeIsolationOutlines(elements, 2000, 3, 50);
        benchmark::DoNotOptimize(IsolationContours.data());
    }
    IsolationContours.clear();
    IsolationNodes.clear();
}
BENCHMARK(BM_IsolationThreePasses)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BV_BENCHMARK_MAIN();
