// Time of painting a synthetic board of mixed elements into a 1600 x 1000
// picture (the whole 160 x 100 mm board at zoom 0.001), on the anti-aliased
// frame and on the plain canvas, normal painting and the clearance pass.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include "bench/bench_app.h"

#include <QGuiApplication>
#include <QImage>

#include "model/common.h"
#include "model/element.h"
#include "model/stroketext.h"
#include "platform/canvas.h"
#include "render/myagg.h"
#include "render/painters.h"

namespace {

// The picture size in pixels, which AggTargetSize also returns.
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// n elements spread over the board: pads of several forms (every tenth a
// via), SMD pads, tracks, zones (every fourth hatched), rings and arcs, and
// stroke texts.
void BuildBoard(TObjectList& list, int n)
{
    list.Clear();
    list.Reserve(n);
    // With 600 columns 2640 apart, i = 601 lands at x = 4640, y = -4640; rows wrap after 370, so
    // positions repeat only after 222000 elements.
    const int columns = 600;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(2000 + (i % columns) * 2640);
        const float y = static_cast<float>(-(2000 + ((i / columns) % 370) * 2640));
        TObjekt* e = list.Add();
        // Out of every 20 elements, six are pads, three are SMD pads, six are tracks, two are
        // zones, two are circles and one is a text.
        switch (i % 20) {
        case 0: case 1: case 2: case 3: case 4: case 5:
            e->InitPad({x, y}, i % 2 ? LayerC1 : LayerC2, 8000, 4000,
                       static_cast<std::uint8_t>(1 + i % 9));
            // Because this case only takes i % 20 below 6, only pads with i % 20 == 0 become vias,
            // which is one pad in six.
            e->Via = i % 10 == 0;
            e->Clearance = 4000;
            break;
        case 6: case 7: case 8:
            e->InitSmdPad({x, y}, 10000, 6000, LayerC1);
            e->Clearance = 4000;
            break;
        case 9: case 10: case 11: case 12: case 13: case 14:
            e->InitTrack(2540, LayerC2);
            e->Points = {{x, y}, {x + 15000, y}, {x + 25000, y - 10000}};
            e->Clearance = 4000;
            break;
        case 15: case 16:
            e->InitZone(1000, LayerC1);
            e->Points = {{x, y}, {x + 30000, y}, {x + 30000, y - 20000}, {x, y - 20000}};
            e->Closed = 1;
            // Only zones with i % 20 == 16 meet i % 4 == 0, so half of the zones are hatched.
            e->Hatch() = i % 4 == 0;
            e->HatchAuto = 1;
            e->Clearance = 4000;
            break;
        case 17: case 18:
            e->InitCircle({x, y}, 10000, 8000, LayerS1);
            // Circles with i divisible by 3 get a stop angle of 270000, and the rest keep their
            // defaults.
            if (i % 3 == 0)
                e->StopAngle() = 270000;
            e->Clearance = 4000;
            break;
        default:
            e->InitText({x, y}, "R12", 0, 15000, 1, 1, LayerS1, 0, 0);
            BuildTextStrokes(*e, false);
            e->Clearance = 4000;
            break;
        }
    }
}

// The constructor sets shared global painting state before the board is built, and the destructor
// resets that state again.
struct Board {
    TObjectList list;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    GdiCanvas canvas;

    explicit Board(int n)
    {
        EnsureApp();
        ResetCommonState();
        ResetAggState();
        DrawTarget = DrawTargetExport;
        Zoom = 0.001;
        // The size lambda ignores its argument, so every target is the full picture.
        AggTargetSize = [](std::uint8_t) { return QSize(kWidth, kHeight); };
        BuildBoard(list, n);
        // Isotropic mapping of 100000 window units to 100 pixels gives the 0.001 zoom, and the
        // negative window height flips y so negative board y lands inside the picture.
        canvas.setDevice(&image);
        canvas.setMapMode(MapMode::Isotropic);
        canvas.setWindowExt(100000, -100000);
        canvas.setViewportExt(100, 100);
    }
    ~Board()
    {
        ResetAggState();
        ResetCommonState();
    }

    void Paint(bool antialias, bool clearance)
    {
        // The Antialias global decides which path DrawObject and DrawObjectClearance take.
        Antialias = antialias ? 1 : 0;
        if (antialias) {
            AggBeginFrame();
            AggSelectBlender(AggBlenderNormal);
        } else {
            // The plain canvas does not clear itself, so each round blacks the picture first.
            image.fill(Qt::black);
            canvas.begin();
        }
        for (TObjekt* e : list) {
            if (clearance)
                DrawObjectClearance(*e, canvas);
            else
                DrawObject(*e, canvas);
        }
        if (antialias)
            AggEndFrame();
        else
            canvas.end();
    }
};

void Run(benchmark::State& state, bool antialias, bool clearance)
{
    Board board(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        board.Paint(antialias, clearance);
        // The anti-aliased path paints into FrameBitmap rather than the image, so the check
        // follows whichever buffer was painted.
        benchmark::DoNotOptimize(antialias ? FrameBitmap.constBits() : board.image.constBits());
    }
    // Items processed are the iterations times the element count, which gives elements per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PaintAntialiased(benchmark::State& state) { Run(state, true, false); }
void BM_PaintPlain(benchmark::State& state) { Run(state, false, false); }
void BM_ClearanceAntialiased(benchmark::State& state) { Run(state, true, true); }
void BM_ClearancePlain(benchmark::State& state) { Run(state, false, true); }

}  // namespace

BENCHMARK(BM_PaintAntialiased)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPlain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The clearance passes run only at 10000 elements.
BENCHMARK(BM_ClearanceAntialiased)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearancePlain)->Arg(10000)->Unit(benchmark::kMillisecond);

BV_BENCHMARK_MAIN();
