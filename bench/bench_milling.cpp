// The whole milling set of a synthetic board: the isolation of the top side
// with three passes (contours computed, ordered, cleaned and written), all
// holes drilled with one pen and the board outline. Half the elements are
// pads, half bent tracks joining neighbours; the outline is a rectangle and
// a round cut-out.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include <cmath>
#include <string>
#include <vector>

#include "cam/hpgl_milling.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/isolation.h"
#include "model/element.h"

namespace {

// With joined set, each track runs to its neighbour and the copper forms
// one net; without, the tracks are short stubs and every pad with its stub
// stands alone, so that the contour ordering has many contours to sort.
void BuildBoard(int elementCount, bool joined)
{
    ResetCommonState();
    ResetDocumentState();
    const int pads = elementCount / 2;
    const int columns = static_cast<int>(std::ceil(std::sqrt(pads)));
    const float pitch = 50800;  // 5.08 mm
    const float size = columns * pitch + 100000;
    AddBoard("Bench", static_cast<std::int32_t>(size), static_cast<std::int32_t>(size));
    const float y0 = 50000 - size;
    for (int i = 0; i < pads; ++i) {
        const float x = 50000 + (i % columns) * pitch, y = y0 + (i / columns) * pitch;
        TObjekt* pad = ObjectList->Add();
        pad->InitPad({x, y}, LayerC1, 8000, 4000, i % 3 == 0 ? FormSquare : FormRound);
        pad->Clearance = DefaultClearance;
    }
    for (int i = 0; i < elementCount - pads; ++i) {
        const float x = 50000 + (i % columns) * pitch, y = y0 + (i / columns) * pitch;
        TObjekt* track = ObjectList->Add();
        track->InitTrack(3000, LayerC1);
        track->Clearance = DefaultClearance;
        if (!joined)
            track->Points = {{x, y}, {x + pitch / 4, y + pitch / 8}, {x + pitch / 3, y}};
        else if (i % columns + 1 < columns)
            track->Points = {{x, y}, {x + pitch / 2, y + pitch / 4}, {x + pitch, y}};
        else
            track->Points = {{x, y}, {x + pitch / 4, y + pitch / 2}, {x, y + pitch}};
    }
    TObjekt* outline = ObjectList->Add();
    outline->InitTrack(2000, LayerO);
    outline->Points = {{0, 0}, {size, 0}, {size, -size}, {0, -size}, {0, 0}};
    TObjekt* hole = ObjectList->Add();
    hole->InitCircle({size / 2, -size / 2}, 20000, 18000, LayerO);
}

void BM_MillingSet(benchmark::State& state)
{
    BuildBoard(static_cast<int>(state.range(0)), state.range(1) != 0);
    TMillingOptions o;
    o.WidthMm = 0.2;
    o.Top = true;
    o.Passes = 3;
    o.Overlap = 25;
    o.DrillSide = SideTop;
    o.DrillMode = TMillDrillMode::OnePen;
    o.OutlineSide = SideTop;
    std::size_t lines = 0;
    for (auto _ : state) {
        FreeIsolationOverlay();
        const std::vector<std::string> hpgl = BuildHpglList(o, {JobIsolationTop, JobDrills, JobOutline});
        lines = hpgl.size();
        benchmark::DoNotOptimize(hpgl.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["contours"] = static_cast<double>(IsolationContours.size());
    FreeIsolationOverlay();
    ResetDocumentState();
}
BENCHMARK(BM_MillingSet)->Args({1000, 1})->Args({1000, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BV_BENCHMARK_MAIN();
