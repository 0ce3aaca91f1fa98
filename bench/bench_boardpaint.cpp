// Full anti-aliased paint of a 1600 x 1000 board view for synthetic boards
// of 1k, 10k and 100k elements: the whole board in view, and zoomed in so
// that a tenth of it is visible; and the whole board with automatic ground
// planes on C1 and C2, both drawn, one merged over the other. The second
// argument is the number of drawing threads of the view (0: one per core,
// 1: the one-thread pass).

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include "bench/bench_app.h"

#include <QGuiApplication>

#include <cmath>
#include <memory>
#include <string>

#include "bench/bench_boards.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "render/boardpaint.h"
#include "render/boardview.h"
#include "render/groundplane.h"
#include "render/myagg.h"
#include "render/parallelpaint.h"

namespace {

void BuildBoard(int n)
{
    ResetCommonState();
    ResetAggState();
    ResetDocumentState();
    BuildBenchBoard(n);
}

void PaintView(benchmark::State& state, double zoom, bool planes = false)
{
    EnsureApp();
    BuildBoard(static_cast<int>(state.range(0)));
    if (planes) {
        AutoGroundPlane[LayerC1] = 1;
        AutoGroundPlane[LayerC2] = 1;
        AllGroundPlanes = 1;
        PaintHooks.DrawGroundPlaneLayer = DrawGroundPlaneLayer;
        // Every fifth pad asks for thermal spokes.
        int n = 0;
        for (TObjekt* e : *ObjectList)
            if (e->Kind == KindPad && n++ % 5 == 0)
                e->Thermal = 1;
    }
    TBoardView view;
    ActiveBoardView = &view;
    AggTargetSize = [](std::uint8_t) { return ActiveBoardView->PaintBoxClientRect().size(); };
    view.Calls.Paint = [&view](const QRegion& r) { PaintBoardView(view, r, BoardPaintContext{}); };
    view.SetClientSize(1600, 1000, 1620, 1020);
    Antialias = 1;
    view.SetZoom(800000, 500000, zoom);
    const int threads = static_cast<int>(state.range(1));
    view.BandPainter = std::make_shared<TBandPainter>(threads);
    for (auto _ : state) {
        view.Repaint();
        benchmark::DoNotOptimize(view.Surface.constBits());
    }
    state.SetLabel(std::string(planes ? "whole board, planes on C1 and C2, "
                                      : zoom == 0.001 ? "whole board, " : "a tenth in view, ") +
                   std::to_string(view.BandPainter->ThreadCount()) + " threads");
    PaintHooks = BoardPaintHooks{};
    ActiveBoardView = nullptr;
    AggTargetSize = nullptr;
    ResetDocumentState();
}

void BM_PaintWholeBoard(benchmark::State& state) { PaintView(state, 0.001); }
void BM_PaintTenthOfBoard(benchmark::State& state) { PaintView(state, 0.001 * std::sqrt(10.0)); }

void BM_PaintWholeBoardWithPlanes(benchmark::State& state) { PaintView(state, 0.001, true); }

BENCHMARK(BM_PaintWholeBoard)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}})
    ->ArgNames({"elements", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTenthOfBoard)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1, 2}})
    ->ArgNames({"elements", "threads"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWholeBoardWithPlanes)
    ->ArgsProduct({{10000}, {0, 1}})
    ->ArgNames({"elements", "threads"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BV_BENCHMARK_MAIN();
