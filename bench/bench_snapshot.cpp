// Time and memory of one undo snapshot (the board's element list packed,
// with its references as positions in the list) on synthetic boards.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/undo.h"
#include "bench/bench_spread.h"

namespace {
// Bytes allocated since the counter was last cleared (this program only).
std::size_t g_allocated = 0;
}  // namespace

void* operator new(std::size_t n)
{
    g_allocated += n;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A board of n elements: pads (every tenth connected to its neighbour),
// SMD pads, tracks, zones, circles and stroke texts with four strokes.
void buildBoard(int n)
{
    ResetCommonState();
    ResetDocumentState();
    AddBoard("Bench", 1600000, 1000000);
    TObjectList& list = *ObjectList;
    list.Reserve(n);
    TObjekt* previousPad = nullptr;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>((i * 2540) % 1600000);
        const float y = static_cast<float>((i / 630) * 2540);
        TObjekt* e = list.Add();
        switch (i % 20) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6:
            e->InitPad({x, y}, LayerC1, 8000, 4000, FormRound);
            if (previousPad && i % 10 == 0) {
                e->Connections.push_back(previousPad);
                previousPad->Connections.push_back(e);
            }
            previousPad = e;
            break;
        case 7: case 8: case 9:
            e->InitSmdPad({x, y}, 10000, 6000, LayerC1);
            break;
        case 10: case 11: case 12: case 13: case 14: case 15: case 16:
            e->InitTrack(2540, LayerC2);
            e->Points = {{x, y}, {x + 5000, y}, {x + 5000, y + 5000}};
            break;
        case 17:
            e->InitZone(500, LayerC1);
            e->Points = {{x, y}, {x + 9000, y}, {x + 9000, y + 9000}, {x, y + 9000}, {x - 100, y + 4000}, {x, y + 100}};
            break;
        case 18:
            e->InitCircle({x, y}, 6000, 5000, LayerS1);
            break;
        default: {
            std::string name = std::to_string(i);
            name.insert(name.begin(), 'R');
            e->InitText({x, y}, name, 0, 20000, 1, 1, LayerS1, 0, 0);
            for (int s = 0; s < 4; ++s) {
                TObjekt* stroke = e->Strokes.Add();
                stroke->InitTrack(1500, LayerS1);
                stroke->Points = {{x + s * 100.0f, y}, {x + s * 100.0f, y + 2000}};
            }
            break;
        }
        }
        e->Clearance = DefaultClearance;
        e->Groups.push_back(1 + i / 50);
    }
}

// Snapshots one after another as edits take them: the program keeps up to
// its undo depth of them, each in memory of its own; past the depth, the
// oldest goes and the next one may reuse its memory. Timed are twice the
// depth's snapshots; printed are the median of those that filled the undo
// list and of those after it, each with the lowest and highest.
void BM_Snapshot(benchmark::State& state)
{
    buildBoard(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    std::vector<double> filling, after;
    for (auto _ : state) {
        g_allocated = 0;
        const bool full = static_cast<std::int64_t>(UndoList->size()) > UndoDepth;
        const auto start = std::chrono::steady_clock::now();
        PushUndo();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EndUncheckedCommand();  // checked after its event in the program
        state.SetIterationTime(seconds);
        (full ? after : filling).push_back(seconds * 1e3);
        bytes = g_allocated;
    }
    CountSpread(state, "filling_ms", filling);
    CountSpread(state, "after_ms", after);
    state.counters["bytes_per_snapshot"] = static_cast<double>(bytes);
    state.counters["elements"] = static_cast<double>(state.range(0));
    ResetDocumentState();
}
BENCHMARK(BM_Snapshot)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2 * (UndoDepth + 1));  // the program's depth: constant-initialised

}  // namespace

BENCHMARK_MAIN();
