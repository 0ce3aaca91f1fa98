// The editing engine on a 1600 x 1000 board view: one mouse move over a
// 10k-element board with the crosshair on (pick, snap, overlay), one move
// while a selection of 1000 elements is dragged, one preview frame of 1000
// dragged elements of every kind (anti-aliased and plain), and one move
// while a track is drawn.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include "bench/bench_app.h"
#include "bench/bench_boards.h"

#include <QGuiApplication>

#include <random>

#include "edit/boardcontroller.h"
#include "edit/tracktool.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "render/boardpaint.h"
#include "render/boardview.h"
#include "render/myagg.h"

namespace {

// A 160 x 100 mm board with n elements of every kind spread over it.
void BuildBoard(int n)
{
    ResetCommonState();
    ResetAggState();
    ResetDocumentState();
    BuildBenchBoard(n);
}

struct Editor {
    TBoardView view;
    TBoardController controller{view};

    Editor()
    {
        EnsureApp();
        Antialias = 1;
        ActiveBoardView = &view;
        AggTargetSize = [this](std::uint8_t target) {
            return target == DrawTargetBoard ? view.PaintBoxClientRect().size() : FrameBitmap.size();
        };
        view.Calls.Paint = [this](const QRegion& r) { PaintBoardView(view, r, BoardPaintContext{}); };
        ViewHooks.InvalidateObjectArea = [this](const TObjekt& e) { view.InvalidateBoardRect(e.GetExtent(), 5); };
        view.SetClientSize(1600, 1000, 1620, 1020);
        Zoom = 0.001;
        view.SizePaintBox();
        controller.AttachToView();
        view.Repaint();
    }
    ~Editor()
    {
        ScreenSnapshot.reset();
        ActiveBoardView = nullptr;
        AggTargetSize = nullptr;
        ViewHooks = DocumentViewHooks{};
    }
};

// Hovering with the crosshair: the pick of the edit tool, the grid snap and
// the crosshair with its coordinate box, at a new pixel every time.
void BM_MouseMoveWithCrosshair(benchmark::State& state)
{
    BuildBoard(static_cast<int>(state.range(0)));
    Editor ed;
    ed.controller.Crosshair.Diagonals = 1;
    int i = 0;
    for (auto _ : state) {
        const int x = 100 + (i * 37) % 1400, y = 100 + (i * 23) % 800;
        ++i;
        ed.controller.MouseMove(0, x, y);
        std::uint8_t captured = 0;
        const TFloatPoint p = ed.controller.SnapPoint(ed.view.ScreenToBoard(TPoint{x, y}, false), 0, captured);
        ed.controller.Crosshair.CrosshairMove(ed.view, p);
        benchmark::DoNotOptimize(p);
    }
    ed.controller.Crosshair.CrosshairErase(ed.view);
}
BENCHMARK(BM_MouseMoveWithCrosshair)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Dragging a selection of 1000 elements over a board of n: every move
// changes the offset by a grid step, so each draws a preview.
void BM_DragSelection(benchmark::State& state)
{
    BuildBoard(static_cast<int>(state.range(0)));
    Editor ed;
    Grid = 1000;
    // Select 1000 pads and SMD pads near the middle.
    int picked = 0;
    TObjekt* grab = nullptr;
    for (TObjekt* e : *ObjectList) {
        if (picked < 1000 && (e->Kind == KindPad || e->Kind == KindSmdPad)) {
            e->Selected = 1;
            grab = grab ? grab : e;
            ++picked;
        }
    }
    const TPoint at{int(grab->Pos.X * Zoom), int(-grab->Pos.Y * Zoom)};
    ed.controller.MouseDown(TMouseButton::Left, ssLeft, at.X, at.Y);
    ed.controller.MouseMove(ssLeft, at.X, at.Y);  // taken by the pick
    ed.controller.MouseMove(ssLeft | ssCtrl, at.X + 1, at.Y);  // first move hides the selection
    int i = 0;
    for (auto _ : state) {
        ++i;
        ed.controller.MouseMove(ssLeft | ssCtrl, at.X + 2 + i % 40, at.Y + (i / 40) % 20);
    }
    ed.controller.CancelGesture();
}
BENCHMARK(BM_DragSelection)->Arg(10000)->Unit(benchmark::kMillisecond);

// One frame of the drag preview: 1000 elements of every kind shifted over
// the saved view of a board of n. Argument 2: 1 anti-aliased, 0 plain.
void BM_DragPreviewFrame(benchmark::State& state)
{
    BuildBoard(static_cast<int>(state.range(0)));
    Editor ed;
    Antialias = static_cast<std::uint8_t>(state.range(1));
    ed.view.Repaint();
    std::vector<TObjekt*> list;
    for (int i = 0; i < ObjectList->Count() && list.size() < 1000; i += ObjectList->Count() / 1000)
        list.push_back((*ObjectList)[i]);
    for (TObjekt* e : list)
        e->Selected = 1;
    ed.view.GrabBoardBitmap();
    int i = 0;
    for (auto _ : state) {
        ++i;
        DragState.CursorPoint = FloatPoint(1000.0 * (i % 50), -1000.0 * (i % 30));
        ed.controller.DrawDragPreview(list, true);
    }
    for (TObjekt* e : list)
        e->Shown = 1;
    ScreenSnapshot.reset();
}
BENCHMARK(BM_DragPreviewFrame)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond);

// Drawing a track over a board of n: each move snaps the cursor and shows
// the next segment with its bend.
void BM_TrackSegmentMove(benchmark::State& state)
{
    BuildBoard(static_cast<int>(state.range(0)));
    Editor ed;
    InstallTrackZoneTool(ed.controller);
    ed.controller.SetTool(ToolTrack);
    ed.controller.MouseMove(0, 300, 300);
    ed.controller.MouseDown(TMouseButton::Left, ssLeft, 300, 300);
    ed.controller.MouseUp(TMouseButton::Left, 0, 300, 300);
    int i = 0;
    for (auto _ : state) {
        ++i;
        ed.controller.MouseMove(0, 400 + (i * 37) % 1000, 200 + (i * 23) % 600);
    }
    ed.controller.SetTool(ToolEdit);
}
BENCHMARK(BM_TrackSegmentMove)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BV_BENCHMARK_MAIN();
