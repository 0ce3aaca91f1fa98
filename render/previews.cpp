/*
 * Renders element lists outside the board view by lending the global paint state to RenderLayers
 * for one call. RenderMacroPreview draws into a canvas the caller has prepared, swapping in
 * ordinary colours and a given zoom, and via flags on copper pads while MacroThroughPlated is set,
 * through two scope classes whose destructors put things back. DrawPreviewList fits a list's
 * extent into PreviewBox with its own isotropic mapping and scoped globals.
 */
#include "render/previews.h"

#include <cmath>
#include <cstdlib>

#include "model/common.h"
#include "model/document.h"
#include "platform/canvas.h"
#include "render/boardview.h"
#include "render/myagg.h"

QImage* PreviewBox = nullptr;
MacroPreviewCalls MacroPreview;

namespace {

// Calls fn only when it converts to true, so an empty std::function member of MacroPreview is
// skipped rather than called.
template <class Fn, class... Args>
void call(const Fn& fn, Args&&... args)
{
    if (fn)
        fn(std::forward<Args>(args)...);
}

// Pads on copper drawn as vias for the time of one macro preview; the
// elements that were vias before keep their flag.
class ThroughPlatedScope {
public:
    explicit ThroughPlatedScope(TObjectList& list) : list_(list), active_(MacroThroughPlated != 0)
    {
        if (!active_)
            return;
        // WasVia is cleared on every element first so the destructor can tell the pads this scope
        // turned into vias from those that already were vias.
        for (TObjekt* e : list_)
            e->WasVia = 0;
        for (TObjekt* e : list_) {
            if (e->Kind != KindPad || !IsCopperLayer(e->Layer))
                continue;
            if (e->Via)
                e->WasVia = 1;
            else
                e->Via = 1;
        }
    }
    ~ThroughPlatedScope()
    {
        if (!active_)
            return;
        for (TObjekt* e : list_) {
            if (e->Kind == KindPad && e->Via && !e->WasVia)
                e->Via = 0;
            e->WasVia = 0;
        }
    }
    ThroughPlatedScope(const ThroughPlatedScope&) = delete;
    ThroughPlatedScope& operator=(const ThroughPlatedScope&) = delete;

private:
    TObjectList& list_;
    bool active_;
};

// The photo view's colours put aside for the preview and back afterwards.
class OrdinaryColorsScope {
public:
    // Built before RenderMacroPreview sets RealView to 0, so photo_ records whether the photo view
    // was on when the preview began.
    OrdinaryColorsScope() : photo_(RealView != 0)
    {
        if (photo_)
            call(MacroPreview.OrdinaryColors);
    }
    ~OrdinaryColorsScope()
    {
        if (photo_)
            call(MacroPreview.PhotoColors);
    }
    OrdinaryColorsScope(const OrdinaryColorsScope&) = delete;
    OrdinaryColorsScope& operator=(const OrdinaryColorsScope&) = delete;

private:
    bool photo_;
};

}  // namespace

void RenderMacroPreview(GdiCanvas& canvas, TObjectList& list, double zoom, const BoardPaintContext& context)
{
    {
        // The inner block ends these scopes, pad flags and colours included, before the active
        // view's board mapping is set again.
        OrdinaryColorsScope colors;
        ScopedValue<std::uint8_t> realView(RealView, 0);
        ScopedValue<std::uint8_t> maskView(SolderMaskView, 0);
        ScopedValue<double> savedZoom(Zoom, zoom);
        call(MacroPreview.PanelColor, CurrentColorScheme[SlotBackground]);
        ThroughPlatedScope plated(list);
        RenderLayers(canvas, list, context);
    }
    if (ActiveBoardView)
        SetBoardMapping(ActiveBoardView->Canvas);
}

void SetPreviewMapping(GdiCanvas& canvas, const PreviewMapping& m)
{
    canvas.setMapMode(MapMode::Isotropic);
    canvas.setWindowExt(100000, -100000);
    canvas.setViewportExt(m.ViewportExtent, m.ViewportExtent);
    canvas.setWindowOrg(m.WindowOrigin.X, m.WindowOrigin.Y);
    canvas.setViewportOrg(m.ViewportOrigin.X, m.ViewportOrigin.Y);
}

void DrawPreviewList(TObjectList& list)
{
    // With no picture to draw into, or nothing to fit, the box is left untouched.
    if (!PreviewBox || PreviewBox->isNull() || list.Count() == 0)
        return;
    TIntRect r;
    {
        ScopedValue<std::uint8_t> selectedOnly(SelectedOnly, 0);
        r = ListRect(list);
    }
    NormalizeRect(r);
    const double w = static_cast<double>(r.Left) - r.Right;
    const double h = static_cast<double>(r.Top) - r.Bottom;
    // Nothing to fit: the scale would divide by zero.
    if (w == 0.0 || h == 0.0)
        return;

    QImage& box = *PreviewBox;
    const int bw = box.width(), bh = box.height();
    GdiCanvas canvas(&box);
    // Only the plain path fills the background here; with Antialias set this function does not
    // clear the box.
    if (!Antialias) {
        canvas.brush.style = BrushStyle::Solid;
        canvas.brush.color = CurrentColorScheme[SlotBackground];
        canvas.fillRect(0, 0, bw, bh);
    }
    // Scale in pixels per board unit, leaving 5 pixels on each side: a 110 x 60 box and an extent
    // of 1000 x 250 give min(100/1000, 50/250) = 0.1, so dw = 100, dh = 25, cx = 5, cy = 17 and
    // extent = 10000.
    double s = std::min(std::fabs((bw - 10) / w), std::fabs((bh - 10) / h));
    // The negated test also catches NaN and floors the scale at 0.0001.
    if (!(s >= 0.0001))
        s = 0.0001;
    const int dw = std::abs(RoundHalfEven(w * s));
    const int dh = std::abs(RoundHalfEven(h * s));
    const int cx = (bw - dw) / 2;
    const int cy = (bh - dh) / 2;
    const int extent = RoundHalfEven(s * 100000.0);
    canvas.setMapMode(MapMode::Isotropic);
    // A negative window y extent makes board y run upwards on the picture.
    canvas.setWindowExt(100000, -100000);
    canvas.setWindowOrg(r.Left - 10, r.Bottom + 10);
    canvas.setViewportExt(extent, extent);
    canvas.setViewportOrg(cx, cy);

    ScopedValue<TPoint> offset(DrawOffset, TPoint{RoundHalfEven(r.Left * s) - cx, -RoundHalfEven(s * r.Bottom) - cy});
    ScopedValue<double> zoom(Zoom, s);
    ScopedValue<std::uint8_t> target(DrawTarget, DrawTargetPreview);
    // Painters that ask for the frame size get the box's size, whatever their argument.
    ScopedValue<std::function<QSize(std::uint8_t)>> frameSize(AggTargetSize,
                                                              [bw, bh](std::uint8_t) { return QSize(bw, bh); });
    BoardPaintContext context;
    context.GridVisible = false;
    RenderLayers(canvas, list, context);
}
