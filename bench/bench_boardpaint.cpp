// Full anti-aliased paint of a 1600 x 1000 board view for synthetic boards
// of 1k, 10k and 100k elements: the whole board in view, and zoomed in so
// that a tenth of it is visible; and the whole board with automatic ground
// planes on C1 and C2, both drawn, one merged over the other.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <random>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "render/boardpaint.h"
#include "render/boardview.h"
#include "render/groundplane.h"
#include "render/myagg.h"

namespace {

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "bench_boardpaint";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// A 160 x 100 mm board with n elements of every kind spread over it.
void BuildBoard(int n)
{
    ResetCommonState();
    ResetAggState();
    ResetDocumentState();
    AddBoard("Bench", 1600000, 1000000);
    CurrentBoardRecord()->LayerVisible.fill(1);
    ObjectList->Reserve(n);
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> ux(20000, 1580000), uy(-980000, -20000);
    for (int i = 0; i < n; ++i) {
        const double x = ux(rng), y = uy(rng);
        TObjekt* e = ObjectList->Add();
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3: {
            e->InitTrack(3000, i % 2 ? LayerC1 : LayerC2);
            e->AddPoint(FloatPoint(x, y));
            e->AddPoint(FloatPoint(x + 15000, y));
            e->AddPoint(FloatPoint(x + 25000, y - 10000));
            break;
        }
        case 4:
        case 5:
            e->InitPad(FloatPoint(x, y), LayerC1, 8000, 4000, i % 4 == 0 ? FormRound : FormSquare);
            e->Via = i % 20 == 5 ? 1 : 0;
            break;
        case 6:
        case 7:
            e->InitSmdPad(FloatPoint(x, y), 12000, 6000, LayerC1);
            break;
        case 8:
            e->InitCircle(FloatPoint(x, y), 10000, 8000, LayerS1);
            break;
        default:
            e->InitZone(1000, LayerC2);
            for (auto [dx, dy] : {std::pair{0, 0}, {20000, 0}, {20000, -15000}, {0, -15000}})
                e->AddPoint(FloatPoint(x + dx, y + dy));
            break;
        }
        e->Clearance = 4000;
    }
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
    for (auto _ : state) {
        view.Repaint();
        benchmark::DoNotOptimize(view.Surface.constBits());
    }
    state.SetLabel(planes ? "whole board, planes on C1 and C2" : zoom == 0.001 ? "whole board" : "a tenth in view");
    PaintHooks = BoardPaintHooks{};
    ActiveBoardView = nullptr;
    AggTargetSize = nullptr;
    ResetDocumentState();
}

void BM_PaintWholeBoard(benchmark::State& state) { PaintView(state, 0.001); }
void BM_PaintTenthOfBoard(benchmark::State& state) { PaintView(state, 0.001 * std::sqrt(10.0)); }

void BM_PaintWholeBoardWithPlanes(benchmark::State& state) { PaintView(state, 0.001, true); }

BENCHMARK(BM_PaintWholeBoard)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTenthOfBoard)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWholeBoardWithPlanes)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
