// The connected-copper search from one pad over a synthetic 160 x 100 mm
// board with automatic ground planes on both outer layers: a grid of plated
// pads (every fourth with thermal relief, the rest with clearance), each
// joined to its right neighbour by a track on C1 or C2, plus SMD pads on C1,
// some of them without clearance so that the plane joins them. Each round
// starts cold (no selection, no cached outlines) and builds the plane
// pictures anew.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include <QGuiApplication>

#include <cmath>

#include "model/boards.h"
#include "model/common.h"
#include "model/connectedcopper.h"
#include "model/document.h"
#include "model/element.h"
#include "design/connectivity.h"

namespace {

void BuildBoard(int elementCount)
{
    ResetCommonState();
    ResetDocumentState();
    AddBoard("Bench", 1600000, 1000000);
    BoardWidth = 1600000;
    BoardHeight = 1000000;
    AutoGroundPlane[LayerC1] = 1;
    AutoGroundPlane[LayerC2] = 1;
    const int cells = elementCount / 4;  // pad, track, two SMD pads per cell
    const int columns = static_cast<int>(std::ceil(std::sqrt(cells * 1.6)));
    const float pitch = 1500000.0f / columns;
    TObjectList& list = *ObjectList;
    list.Reserve(elementCount);
    for (int i = 0; i < cells; ++i) {
        const float x = 50000 + (i % columns) * pitch, y = -50000 - (i / columns) * pitch;
        TObjekt* pad = list.Add();
        pad->InitPad({x, y}, LayerC1, 6000, 3000, i % 3 ? FormRound : FormSquare);
        pad->Via = 1;
        pad->Clearance = DefaultClearance;
        pad->Thermal = i % 4 == 0;
        TObjekt* track = list.Add();
        track->InitTrack(2500, i % 2 ? LayerC1 : LayerC2);
        track->Clearance = DefaultClearance;
        track->Points = {{x, y}, {x + pitch * 0.5f, y - pitch * 0.2f}, {x + pitch, y}};
        for (int k = 0; k < 2; ++k) {
            TObjekt* smd = list.Add();
            smd->InitSmdPad({x + pitch * 0.3f, y - pitch * (0.35f + 0.2f * k)}, 8000, 4000, LayerC1);
            smd->Clearance = (i + k) % 5 == 0 ? 0 : DefaultClearance;
        }
    }
}

void BM_SelectConnectedCopper(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    BuildBoard(static_cast<int>(state.range(0)));
    InstallConnectivityBitmaps();
    int reached = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (TObjekt* e : *ObjectList) {
            e->Selected = 0;
            e->Outline.reset();
        }
        state.ResumeTiming();
        SelectConnectedCopper(0);
        reached = 0;
        for (TObjekt* e : *ObjectList)
            reached += e->Selected;
    }
    state.counters["elements"] = ObjectList->Count();
    state.counters["reached"] = reached;
    MakeConnectivityBitmap = nullptr;
    ResetDocumentState();
}
BENCHMARK(BM_SelectConnectedCopper)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The parts of one search: the picture of one layer, and a fill over a
// whole empty picture.
void BM_BuildConnectivityBitmap(benchmark::State& state)
{
    BuildBoard(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildConnectivityBitmap(LayerC1));
    ResetDocumentState();
}
BENCHMARK(BM_BuildConnectivityBitmap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FloodFillWholePicture(benchmark::State& state)
{
    ConnectivityBitmap bitmap(5000, 3125, 1600000, 1000000);
    for (auto _ : state) {
        state.PauseTiming();
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                bitmap.SetPixel(x, y, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(bitmap.FloodFill(0, 0));
    }
}
BENCHMARK(BM_FloodFillWholePicture)->Unit(benchmark::kMillisecond);

}  // namespace

BV_BENCHMARK_MAIN();
