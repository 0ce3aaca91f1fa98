// The board painting pipeline: the paint pass of the board view and the
// layered renderer with its layer passes.

#include "render/boardpaint.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/common.h"
#include "model/components.h"
#include "model/document.h"
#include "model/geometry.h"
#include "platform/canvas.h"
#include "render/aggcanvas.h"
#include "render/boardview.h"
#include "render/groundplane.h"
#include "render/handles.h"
#include "render/myagg.h"
#include "render/painters.h"
#include "render/parallelpaint.h"

BoardPaintHooks PaintHooks;
std::function<void(TObjekt&, GdiCanvas&)> PaintElement = DrawObject;
std::function<void(TObjekt&, GdiCanvas&)> PaintNodeHandles = DrawNodeHandles;

namespace {

template <class Fn, class... Args>
void call(const Fn& fn, Args&&... args)
{
    if (fn)
        fn(std::forward<Args>(args)...);
}

// Band passes: the fewest elements worth handing to the workers, the
// fewest rows of a band, and how many bands and runs of recorded jobs each
// drawing thread gets (more than one, so that a slow thread holds up less).
constexpr std::size_t kLeastBandElements = 64;
constexpr int kLeastBandRows = 24;
constexpr int kBandsPerThread = 2;
constexpr int kRunsPerThread = 4;
constexpr std::size_t kLeastParallelList = 4096;


// The outline of a pad's hole: the highlight when selected, else the
// contrast colour for a bare hole, else the hole colour.
TColor DrillHoleOutline(const TObjekt& e, TColor hole)
{
    if (e.Selected)
        return CurrentHighlightColor;
    return e.IsBareHole() ? CurrentContrastColor : hole;
}

// The anti-aliased hole of a pad that has one, in the hole colour.
void DrawDrillHoleAntialiased(TObjekt& e, TColor hole)
{
    const double drill = e.Size.Y, outer = e.Size.X;
    const bool bare = e.IsBareHole();
    const TColor outline = DrillHoleOutline(e, hole);
    double r = drill * Zoom;
    if (RealView) {
        AggDrawPadDisc(e.Pos, false, 0, 0x000000, std::max(r, 0.5));
    } else if (bare) {
        const TColor cross = e.Selected ? CurrentHighlightColor : GetLayerColor(e.Layer);
        AggDrawDrillMark(e.Pos, outline, hole, cross, r);
    } else {
        if (outer * Zoom - r < 1)
            r = outer * Zoom - 1;
        AggDrawPadDisc(e.Pos, false, 0, hole, r);
    }
}

// What the band pass paints into the frame: an element in its normal
// colours, or the hole of a pad, with the blender selected at the time.
struct PaintJob {
    TObjekt* element;
    TAggBlender blender;
    TColor hole;
    bool drill;
};

// The layer passes of one renderer run: they share its canvas, element
// list and clip rectangle.
class LayerRenderer {
public:
    LayerRenderer(GdiCanvas& canvas, TObjectList& list, const BoardPaintContext& context)
        : canvas_(canvas), list_(list), context_(context)
    {
    }

    void Run();

private:
    void runAntialiased();
    void renderFrame();
    void runPlain();
    void resetInView();
    void drawLayersInOrder();
    void drawRealViewLayers();
    void drawGroundPlanes();
    void drawFrameGrid();
    void copyFrameOut();
    void drawMacroComponentMarker();

    bool objectInClip(TObjekt* e);
    bool drawLayerObjects(int layer);
    void drawPlatedPads();
    void drawSelectedObjects();
    void drawSolderMaskObjects(int layer);
    void drawSingleSelectionHandles();
    void drawDrillHoles();
    void drawComponentMarkers();
    void drawOriginMarker();
    // Paints an element, or makes it a job of the band pass. Labels are
    // drawn on the target canvas, not into the frame: always at once.
    void paint(TObjekt* e)
    {
        if (jobs_ && e->Kind != KindLabel)
            jobs_->push_back(PaintJob{e, AggSelectedBlender(), 0, false});
        else
            call(PaintElement, *e, canvas_);
    }
    // The element passes of the anti-aliased frame, from the layers to the
    // drill holes, over the elements of candidates().
    void drawElementPasses();
    // The same passes in horizontal bands on the view's worker threads;
    // false when this pass is not one for bands (nothing drawn then).
    bool drawElementPassesInBands();
    // The elements the layer passes look at: for the board view only those
    // that meet the clip rectangle (found once per run, in list order),
    // for the other targets the whole list.
    const std::vector<TObjekt*>& candidates() const { return candidates_; }
    void findCandidates();
    bool photoView() const { return RealView != 0; }

    GdiCanvas& canvas_;
    TObjectList& list_;
    const BoardPaintContext& context_;
    std::array<std::uint8_t, 7> order_{};
    TIntRect clip_{};
    std::vector<TObjekt*> candidates_;
    std::vector<PaintJob>* jobs_ = nullptr;  // set while the passes hand out band jobs
};

void LayerRenderer::findCandidates()
{
    candidates_.clear();
    candidates_.reserve(static_cast<std::size_t>(list_.Count()));
    // On a long list the view's workers work out which elements meet the
    // clip rectangle, each for a run of the list (one element's clip cache
    // is written by one thread only).
    TBandPainter* pool = context_.Bands;
    const std::size_t count = static_cast<std::size_t>(list_.Count());
    if (pool && pool->ThreadCount() > 1 && Antialias && DrawTarget == DrawTargetBoard && count >= kLeastParallelList) {
        const std::size_t runs = std::size_t(kRunsPerThread * pool->ThreadCount());
        pool->Run(int(runs), [&](int run, int) {
            const std::size_t end = count * std::size_t(run + 1) / runs;
            for (std::size_t i = count * std::size_t(run) / runs; i < end; ++i)
                objectInClip(list_[int(i)]);
        });
    }
    for (TObjekt* e : list_)
        if (objectInClip(e))
            candidates_.push_back(e);
}

void LayerRenderer::resetInView()
{
    for (TObjekt* e : list_)
        e->InView = -1;
}

bool LayerRenderer::objectInClip(TObjekt* e)
{
    if (DrawTarget != DrawTargetBoard)
        return true;
    if (e->InView == 0)
        return false;
    if (e->InView == 1)
        return true;
    const TIntRect r = e->GetExtent();
    const bool in = RectsTouch(r, clip_);
    e->InView = in ? 1 : 0;
    return in;
}

bool LayerRenderer::drawLayerObjects(int layer)
{
    if (DrawTarget != DrawTargetMacro && !IsLayerVisible(layer))
        return false;
    bool painted = false;
    for (TObjekt* e : candidates()) {
        if (e->Layer != layer || e->Selected || (SolderMaskView && e->HasMaskOpening()) || e->IsViaOnCopper())
            continue;
        if (!objectInClip(e))
            continue;
        paint(e);
        painted = true;
    }
    return painted;
}

void LayerRenderer::drawPlatedPads()
{
    for (TObjekt* e : candidates()) {
        if ((SolderMaskView && e->HasMaskOpening()) || !e->IsViaOnCopper() || e->Selected || !IsObjectShown(e))
            continue;
        if (objectInClip(e))
            paint(e);
    }
}

void LayerRenderer::drawSelectedObjects()
{
    for (TObjekt* e : candidates())
        if (e->Selected && objectInClip(e))
            paint(e);
}

void LayerRenderer::drawSolderMaskObjects(int layer)
{
    for (TObjekt* e : candidates()) {
        if (!e->HasMaskOpening())
            continue;
        const bool shown = layer == 0 ? IsObjectShown(e) : IsVisibleOnLayer(e, layer);
        if (shown && objectInClip(e))
            paint(e);
    }
}

void LayerRenderer::drawSingleSelectionHandles()
{
    if (Tool == 11 || DrawTarget == DrawTargetMacro)
        return;
    int count = 0;
    TObjekt* selected = nullptr;
    for (TObjekt* e : list_)
        if (e->Selected) {
            ++count;
            selected = e;
        }
    SingleSelection = count == 1 ? 1 : 0;
    if (count != 1 || !IsObjectShown(selected))
        return;
    if (selected->Kind != KindZone && selected->Kind != KindCircle && selected->Kind != KindTrack)
        return;
    if (objectInClip(selected))
        call(PaintNodeHandles, *selected, canvas_);
}

void LayerRenderer::drawDrillHoles()
{
    TColor hole = CurrentColorScheme[SlotBackground];
    if (DrillHoleColor == 1)
        hole = 0xFFFFFF;
    else if (DrillHoleColor == 2)
        hole = 0x000000;
    if (!Antialias) {
        canvas_.pen.width = 0;
        canvas_.pen.style = PenStyle::Solid;
        canvas_.brush.style = BrushStyle::Solid;
        canvas_.brush.color = hole;
    }
    for (TObjekt* e : candidates()) {
        if (e->Kind != KindPad || !e->Shown)
            continue;
        if (!IsObjectShown(e) && DrawTarget != DrawTargetMacro)
            continue;
        const double drill = e->Size.Y;
        if (!(drill > 0) || !objectInClip(e))
            continue;
        if (Antialias) {
            if (jobs_)
                jobs_->push_back(PaintJob{e, AggSelectedBlender(), hole, true});
            else
                DrawDrillHoleAntialiased(*e, hole);
            continue;
        }
        const bool bare = e->IsBareHole();
        const TColor outline = DrillHoleOutline(*e, hole);
        const double p = 1 / Zoom, d = drill;
        const double x = e->Pos.X, y = e->Pos.Y;
        canvas_.pen.color = outline;
        canvas_.pen.width = 0;
        canvas_.ellipse(RoundHalfEven(x - d + p), RoundHalfEven(y + d - p), RoundHalfEven(x + d - p),
                        RoundHalfEven(y - d + p));
        if (bare && !photoView()) {
            canvas_.pen.color = e->Selected ? 0xFF00FF : GetLayerColor(e->Layer);
            const double m = (d - p) / 1.6 - 2 * p;
            canvas_.moveTo(RoundHalfEven(x - m), RoundHalfEven(y + m));
            canvas_.lineTo(RoundHalfEven(x + m), RoundHalfEven(y - m));
            canvas_.moveTo(RoundHalfEven(x + m - p), RoundHalfEven(y + m));
            canvas_.lineTo(RoundHalfEven(x - m - p), RoundHalfEven(y - m));
        }
    }
}

void LayerRenderer::drawComponentMarkers()
{
    if (photoView() || &list_ != ObjectList)
        return;
    const std::int32_t last = NextFreeId(1);
    const TComponentIndexScope index;
    for (std::int32_t id = 1; id <= last; ++id) {
        const auto cid = static_cast<std::int16_t>(id);
        if (!ComponentUsesPlacement(cid))
            continue;
        const std::vector<TObjekt*> parts = ComponentObjects(cid);
        if (parts.empty() || !std::all_of(parts.begin(), parts.end(), [](TObjekt* e) { return e->Shown != 0; }))
            continue;
        call(PaintHooks.DrawComponentMarker, canvas_, ComponentReferencePoint(cid));
    }
}

void LayerRenderer::drawOriginMarker()
{
    if (photoView())
        return;
    const TColor bg = CurrentColorScheme[SlotBackground];
    if (Antialias) {
        const TFloatPoint c = PixelCentre(BoardToScreen(PointToFloat(Origin)));
        AggCanvas.lineWidth(3);
        AggCanvas.lineColor(AggRgba(bg, 255));
        AggCanvas.line(c.X - 16, c.Y, c.X + 16, c.Y);
        AggCanvas.line(c.X, c.Y - 16, c.X, c.Y + 16);
        AggCanvas.lineWidth(1);
        AggCanvas.lineColor(AggRgba(CurrentContrastColor, 255));
        AggCanvas.line(c.X - 15, c.Y, c.X + 15, c.Y);
        AggCanvas.line(c.X, c.Y - 15, c.X, c.Y + 15);
        AggCanvas.lineWidth(3);
        AggCanvas.fillColor(AggRgba(bg, 255));
        AggCanvas.ellipse(c.X, c.Y, 2, 2);
        return;
    }
    const int d = RoundHalfEven(15 / Zoom), p = RoundHalfEven(1 / Zoom);
    const int ox = Origin.X, oy = Origin.Y;
    auto cross = [&] {
        canvas_.moveTo(ox - d, oy);
        canvas_.lineTo(ox + d + p, oy);
        canvas_.moveTo(ox, oy + d);
        canvas_.lineTo(ox, oy - d - p);
    };
    canvas_.pen.style = PenStyle::Solid;
    canvas_.pen.color = bg;
    canvas_.pen.width = RoundHalfEven(3 / Zoom);
    cross();
    canvas_.pen.width = 0;
    canvas_.pen.color = CurrentContrastColor;
    cross();
}

void LayerRenderer::drawLayersInOrder()
{
    for (std::uint8_t layer : order_)
        if (IsCopperLayer(layer))
            drawLayerObjects(layer);
    drawPlatedPads();
    for (std::uint8_t layer : order_)
        if (!IsCopperLayer(layer))
            drawLayerObjects(layer);
}

// The photo view: the viewed copper on its plane, the far side and inner
// layers darkening the board in one batch (no overdraw between overlapping
// shapes), plated pads, mask openings, silkscreen and outline.
void LayerRenderer::drawRealViewLayers()
{
    const TRealViewPaintColors panel = CurrentRealViewColors();
    const int copper = panel.TopSide ? 1 : 3, farCopper = panel.TopSide ? 3 : 1;
    const int farSilk = panel.TopSide ? 4 : 2, nearSilk = panel.TopSide ? 2 : 4;
    call(PaintHooks.DrawGroundPlaneLayer, canvas_, list_, copper, false);
    drawLayerObjects(copper);
    if (panel.XRay) {
        AggSelectBlender(AggBlenderMinus);
        AggImmediate = 0;
        for (int layer : {farCopper, 5, 6})
            drawLayerObjects(layer);
        if (panel.Silkscreen)
            drawLayerObjects(farSilk);
        AggRenderBatch(GetLayerColor(farSilk));
        AggImmediate = 1;
        AggSelectBlender(AggBlenderNormal);
    }
    drawPlatedPads();
    drawSolderMaskObjects(copper);
    if (panel.Silkscreen)
        drawLayerObjects(nearSilk);
    drawLayerObjects(7);
}

void LayerRenderer::drawGroundPlanes()
{
    if (AllGroundPlanes) {
        bool merge = false;
        for (int layer = 1; layer <= LayerCount; ++layer)
            if (AutoGroundPlane[static_cast<std::size_t>(layer)] && IsLayerVisible(layer))
                merge = true;
        for (std::uint8_t layer : order_)
            call(PaintHooks.DrawGroundPlaneLayer, canvas_, list_, int(layer), merge);
    } else {
        call(PaintHooks.DrawGroundPlaneLayer, canvas_, list_, int(ActiveLayer), false);
    }
}

void LayerRenderer::drawFrameGrid()
{
    if (!PaintHooks.DrawGrid || (DrawTarget != DrawTargetBoard && DrawTarget != DrawTargetMacro))
        return;
    GdiCanvas frame(&FrameBitmap);
    frame.setMapMode(MapMode::Isotropic);
    frame.setWindowExt(100000, -100000);
    frame.setWindowOrg(0, 0);
    const int v = std::max(1, RoundHalfEven(100000 * Zoom));
    frame.setViewportExt(v, v);
    if (DrawTarget == DrawTargetBoard) {
        frame.setViewportOrg(RoundHalfEven(-ViewScrollX), RoundHalfEven(-ViewScrollY));
        const TBoardView* view = ActiveBoardView;
        PaintHooks.DrawGrid(frame, Origin, view ? view->ClientWidth() : FrameBitmap.width(),
                            view ? view->ClientHeight() : FrameBitmap.height(), std::int64_t(ViewScrollX),
                            std::int64_t(ViewScrollY), true);
    } else {
        frame.setViewportOrg(0, 0);
        const TPoint origin{-RoundHalfEven(DrawOffset.X / Zoom), RoundHalfEven(DrawOffset.Y / Zoom)};
        PaintHooks.DrawGrid(frame, origin, FrameBitmap.width(), FrameBitmap.height(), 0, 0, false);
    }
}

void LayerRenderer::drawMacroComponentMarker()
{
    if (context_.MacroComponentMarker && ComponentUsesPlacement(0))
        call(PaintHooks.DrawComponentMarker, canvas_, ComponentReferencePoint(0));
}

void LayerRenderer::copyFrameOut()
{
    if (DrawTarget == DrawTargetBoard) {
        // The frame covers the visible part of the paint box; only the
        // region being painted reaches the target.
        QPaintDevice* device = canvas_.device();
        if (!device)
            return;
        QPainter p(device);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        QRegion region = context_.TargetRegion.isEmpty() ? QRegion(FrameBitmap.rect()) : context_.TargetRegion;
        region &= QRegion(FrameBitmap.rect());
        p.setClipRegion(region);
        p.drawImage(0, 0, FrameBitmap);
        return;
    }
    if (DrawTarget == DrawTargetMacro)
        drawMacroComponentMarker();
    canvas_.setMapMode(MapMode::Text);
    canvas_.setWindowOrg(0, 0);
    canvas_.setViewportOrg(0, 0);
    canvas_.draw(0, 0, FrameBitmap);
}

// The bottom photo view mirrors the elements for the pass and back
// afterwards, also when a painter fails; the frame is closed likewise.
class FramePassScope {
public:
    FramePassScope(TObjectList& list, bool mirrored) : list_(list), mirrored_(mirrored)
    {
        AggBeginFrame();
        AggSelectBlender(AggBlenderNormal);
        mirror();
    }
    ~FramePassScope()
    {
        mirror();
        if (AggFrameOpen)
            AggEndFrame();
    }
    FramePassScope(const FramePassScope&) = delete;
    FramePassScope& operator=(const FramePassScope&) = delete;

private:
    void mirror()
    {
        if (mirrored_)
            for (TObjekt* e : list_)
                MirrorForBottomView(*e);
    }
    TObjectList& list_;
    bool mirrored_;
};

void LayerRenderer::runAntialiased()
{
    {
        FramePassScope scope(list_, RealView && MirrorView);
        renderFrame();
    }
    if (context_.DrcPanelVisible && !photoView() && context_.BoardViewCanvas)
        call(PaintHooks.DrawDrcMarkers, canvas_);
}

void LayerRenderer::renderFrame()
{
    findCandidates();
    if (!photoView() && (DrawTarget == DrawTargetBoard || DrawTarget == DrawTargetExport))
        drawGroundPlanes();
    // With the active layer's plane drawn the scanned copy already lies on
    // its fill; a hidden active layer (scan only) draws no plane.
    if (DrawTarget == DrawTargetBoard && !(HasAutoGroundPlane(ActiveLayer) && IsLayerVisible(ActiveLayer)))
        call(PaintHooks.DrawScannedCopy, canvas_);
    if (context_.GridVisible && !photoView())
        drawFrameGrid();
    if (!drawElementPassesInBands())
        drawElementPasses();
    drawSingleSelectionHandles();
    drawComponentMarkers();
    if (!photoView())
        call(PaintHooks.DrawConnections, canvas_, list_);
    if (DrawTarget == DrawTargetBoard) {
        call(PaintHooks.DrawMillingContours);
        drawOriginMarker();
    }
    copyFrameOut();
    if (DrawTarget == DrawTargetBoard || DrawTarget == DrawTargetExport)
        SetBoardMapping(canvas_);
}

void LayerRenderer::drawElementPasses()
{
    const bool transparent = TransparentLayers && !photoView();
    if (transparent)
        AggSelectBlender(AggBlenderTransparent);
    if (!photoView())
        drawLayersInOrder();
    else
        drawRealViewLayers();
    if (transparent)
        AggSelectBlender(AggBlenderNormal);
    drawSelectedObjects();
    if (SolderMaskView)
        drawSolderMaskObjects(0);
    drawDrillHoles();
}

bool LayerRenderer::drawElementPassesInBands()
{
    TBandPainter* pool = context_.Bands;
    const auto* painter = PaintElement.target<void (*)(TObjekt&, GdiCanvas&)>();
    // Printing-only growths, a photo view (whose layer sequence batches
    // across elements) and painters other than the normal one keep to one
    // thread; so do passes too small to be worth the hand-over.
    if (!pool || pool->ThreadCount() < 2 || DrawTarget != DrawTargetBoard || photoView() || MaskPrint ||
        !AggImmediate || !painter || *painter != &DrawObject || candidates_.size() < kLeastBandElements)
        return false;
    const AggFrameSettings frame = AggCurrentFrameSettings();
    if (!frame.bits || frame.height < 2 * kLeastBandRows)
        return false;
    // The passes run as always on this thread, but hand out what they would
    // paint into the frame as jobs, each with the blender of its moment.
    std::vector<PaintJob> jobs;
    jobs.reserve(candidates_.size() + candidates_.size() / 4);
    jobs_ = &jobs;
    drawElementPasses();
    jobs_ = nullptr;
    for (const PaintJob& job : jobs)
        PrepareConcurrentPaint(*job.element);

    // Step one: runs of jobs are recorded on the workers, in any order.
    const int threads = pool->ThreadCount();
    const std::size_t runs = std::min<std::size_t>(jobs.size(), std::size_t(kRunsPerThread * threads));
    std::vector<AggCoverageRecord>& records = pool->Records();
    if (records.size() < runs)
        records.resize(runs);
    const CanvasPen pen = canvas_.pen;
    const CanvasBrush brush = canvas_.brush;
    const CanvasFont font = canvas_.font;
    pool->Run(int(runs), [&](int run, int slot) {
        AggCoverageRecord& record = records[std::size_t(run)];
        record.Clear();
        const AggRecordScope scope(pool->Memory(slot), record, frame);
        GdiCanvas& canvas = pool->Canvas(slot);
        canvas.pen = pen;
        canvas.brush = brush;
        canvas.font = font;
        const std::size_t first = jobs.size() * std::size_t(run) / runs, end = jobs.size() * std::size_t(run + 1) / runs;
        for (std::size_t i = first; i < end; ++i) {
            const PaintJob& job = jobs[i];
            AggSelectBlender(job.blender);
            if (job.drill)
                DrawDrillHoleAntialiased(*job.element, job.hole);
            else
                DrawObject(*job.element, canvas);
        }
    });

    // Step two: every band blends all records in order into its rows.
    std::vector<std::pair<int, int>> rows;
    rows.reserve(jobs.size());
    for (std::size_t run = 0; run < runs; ++run)
        records[run].AddRows(rows);
    const std::vector<int> tops = BalancedBandTops(rows, frame.height, kBandsPerThread * threads, kLeastBandRows);
    pool->Run(int(tops.size()) - 1, [&](int band, int) {
        for (std::size_t run = 0; run < runs; ++run)
            records[run].Replay(frame, tops[std::size_t(band)], tops[std::size_t(band) + 1]);
    });
    return true;
}

void LayerRenderer::runPlain()
{
    findCandidates();
    drawLayersInOrder();
    drawSelectedObjects();
    if (MonochromeMask)
        return;
    if (SolderMaskView)
        drawSolderMaskObjects(0);
    drawDrillHoles();
    drawSingleSelectionHandles();
    if (DrawTarget == DrawTargetBoard && !photoView())
        drawComponentMarkers();
    if (DrawTarget == DrawTargetMacro)
        drawMacroComponentMarker();
    if (context_.DrcPanelVisible && !photoView() && context_.BoardViewCanvas)
        call(PaintHooks.DrawDrcMarkers, canvas_);
    drawOriginMarker();
}

void LayerRenderer::Run()
{
    order_ = GetLayerDrawOrder(ActiveLayer);
    resetInView();
    const QRect c = canvas_.clipBox();
    clip_ = TIntRect{c.left(), c.top(), c.right(), c.bottom()};
    NormalizeRect(clip_);
    if (Antialias)
        runAntialiased();
    else
        runPlain();
    resetInView();
}

}  // namespace

std::array<std::uint8_t, 7> GetLayerDrawOrder(std::uint8_t activeLayer)
{
    switch (activeLayer) {
    case LayerC1:
    case LayerS1: return {5, 6, 3, 1, 4, 2, 7};
    case LayerI1: return {1, 3, 6, 5, 2, 4, 7};
    case LayerI2: return {1, 3, 5, 6, 2, 4, 7};
    default: return {5, 6, 1, 3, 2, 4, 7};
    }
}

TColor FarSideColor(TColor board)
{
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int c = int((board >> shift) & 0xFF) - 20;
        result |= TColor(c < 1 ? 0 : c) << shift;
    }
    return result;
}

void MirrorForBottomView(TObjekt& element)
{
    if (Antialias)
        element.MirrorH(FloatPoint(BoardWidth / 2.0, BoardHeight / 2.0));
    if (element.Kind == KindCircle)
        std::swap(element.StartAngle(), element.StopAngle());
}

void RenderLayers(GdiCanvas& canvas, TObjectList& list, const BoardPaintContext& context)
{
    LayerRenderer(canvas, list, context).Run();
}

void PaintBoard(GdiCanvas& canvas, const BoardPaintContext& context)
{
    if (DrawTarget == DrawTargetBoard)
        SetBoardMapping(canvas);
    if (!RealView) {
        if (!Antialias) {
            call(PaintHooks.FillBoardArea, canvas);
            call(PaintHooks.DrawScannedCopy, canvas);
            call(PaintHooks.DrawGroundPlaneCutouts, canvas);
            if (context.GridVisible && PaintHooks.DrawGrid) {
                const TBoardView* view = ActiveBoardView;
                PaintHooks.DrawGrid(canvas, Origin, view ? view->ClientWidth() : 0, view ? view->ClientHeight() : 0,
                                    std::int64_t(ViewScrollX), std::int64_t(ViewScrollY), true);
            }
        }
        RenderLayers(canvas, *ObjectList, context);
        if (!Antialias) {
            call(PaintHooks.DrawConnections, canvas, *ObjectList);
            call(PaintHooks.DrawIsolationOutlines, canvas);
        }
        return;
    }
    if (!Antialias) {
        call(PaintHooks.TakeRealViewColors);
        RealFarSideColor = FarSideColor(RealBoardColor);
        call(PaintHooks.FillBoardArea, canvas);
        call(PaintHooks.DrawGroundPlaneCutouts, canvas);
        call(PaintHooks.DrawRealViewLayers, canvas);
        return;
    }
    RenderLayers(canvas, *ObjectList, context);
}

void PaintBoardView(TBoardView& view, const QRegion& region, BoardPaintContext context)
{
    if (PaintingSuspended)
        return;
    const QRegion board = region & QRegion(view.PaintBoxClientRect());
    if (Boards.empty()) {
        QPainter p(&view.Surface);
        for (const QRect& r : region)
            p.fillRect(r, QtColor(CurrentColorScheme[SlotBackground]));
        return;
    }
    if (board.isEmpty())
        return;
    context.TargetRegion = board;
    context.BoardViewCanvas = true;
    if (Antialias && !context.Bands) {
        if (!view.BandPainter)
            view.BandPainter = std::make_shared<TBandPainter>();
        context.Bands = view.BandPainter.get();
    }
    GdiCanvas& canvas = view.Canvas;
    if (Antialias) {
        canvas.setClipRect(board.boundingRect());
        PaintBoard(canvas, context);
    } else {
        // Plain drawing has no region clip: each rectangle of the region
        // is painted on its own, on the background colour.
        for (const QRect& r : board) {
            {
                QPainter p(&view.Surface);
                p.fillRect(r, QtColor(CurrentColorScheme[SlotBackground]));
            }
            canvas.setClipRect(r);
            PaintBoard(canvas, context);
        }
    }
    canvas.clearClip();
    ScreenSnapshot.reset();
}
