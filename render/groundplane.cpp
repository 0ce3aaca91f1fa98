// Board rectangle and automatic ground planes on both drawing paths.

#include "render/groundplane.h"

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/common.h"
#include "model/document.h"
#include "model/geometry.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/myagg.h"
#include "render/paint_pads.h"
#include "render/painters.h"

namespace {

constexpr TColor kWhite = 0xFFFFFF;

TIntRect ClipRect(const GdiCanvas& canvas)
{
    const QRect c = canvas.clipBox();
    TIntRect r{c.left(), c.top(), c.right(), c.bottom()};
    NormalizeRect(r);
    return r;
}

// The element's extent (with its clearance) meets the rectangle; touching
// counts.
bool MeetsRect(const TObjekt& e, const TIntRect& r)
{
    TIntRect x = e.GetExtent();
    NormalizeRect(x);
    return RectsTouch(x, r);
}

// The clip test of the renderer's layer passes: every element for the
// targets other than the board view, else the cached answer of the pass.
bool InRendererClip(TObjekt& e, const TIntRect& clip)
{
    if (DrawTarget != DrawTargetBoard)
        return true;
    if (e.InView < 0)
        e.InView = MeetsRect(e, clip) ? 1 : 0;
    return e.InView == 1;
}

bool IsPad(const TObjekt& e) { return e.Kind == KindPad; }
bool IsSmdPad(const TObjekt& e) { return e.Kind == KindSmdPad; }

void DrawThermals(TObjekt& e, GdiCanvas& canvas, int layer)
{
    if (IsPad(e))
        DrawPadThermals(e, canvas, static_cast<std::uint8_t>(layer));
    else
        DrawSmdThermals(e, canvas);
}


// The colour of a layer's plane in the anti-aliased frame.
TColor PlaneColor(int layer)
{
    if (!RealView)
        return GroundPlaneColor(static_cast<std::uint8_t>(layer));
    const TRealViewPaintColors photo = CurrentRealViewColors();
    const bool viewedSide = (layer == LayerC1 && photo.TopSide) || (layer == LayerC2 && !photo.TopSide);
    return viewedSide ? photo.MaskedCopper : photo.Dark;
}

// A canvas on the frame with the mapping of the target canvas, for the
// painters that draw with canvas calls (labels) also on this path.
void MapLikeTarget(GdiCanvas& frame, const GdiCanvas& target)
{
    frame.setMapMode(target.mapMode());
    frame.setWindowExt(target.windowExt().width(), target.windowExt().height());
    frame.setViewportExt(target.viewportExt().width(), target.viewportExt().height());
    frame.setWindowOrg(target.windowOrg().x(), target.windowOrg().y());
    frame.setViewportOrg(target.viewportOrg().x(), target.viewportOrg().y());
}

// Puts the saved content back wherever the frame shows the background: the
// new plane then covers the earlier planes except inside its clearances.
// Edge pixels, which the rasteriser mixed from plane and background, mix the
// plane with the saved content instead, so no dark seam rims the clearances.
void MergeUnderClearances(const QImage& saved, TColor background, TColor plane)
{
    const QRgb bg = QtRgb(background), fg = QtRgb(plane);
    const int bc[3] = {qRed(bg), qGreen(bg), qBlue(bg)};
    const int pc[3] = {qRed(fg), qGreen(fg), qBlue(fg)};
    int dominant = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(pc[c] - bc[c]) > std::abs(pc[dominant] - bc[dominant]))
            dominant = c;
    const int span = pc[dominant] - bc[dominant];
    const int w = FrameBitmap.width(), h = FrameBitmap.height();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(FrameBitmap.scanLine(y));
        const auto* old = reinterpret_cast<const QRgb*>(saved.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = row[x];
            if (px == bg) {
                row[x] = old[x];
                continue;
            }
            if (px == fg || span == 0)
                continue;
            const int v[3] = {qRed(px), qGreen(px), qBlue(px)};
            const double a = double(v[dominant] - bc[dominant]) / span;
            if (a < 0 || a > 1)
                continue;
            bool mixed = true;
            for (int c = 0; c < 3 && mixed; ++c)
                mixed = std::abs(v[c] - (bc[c] + a * (pc[c] - bc[c]))) <= 3;
            if (!mixed)
                continue;  // a scanned copy's own pixel
            const int o[3] = {qRed(old[x]), qGreen(old[x]), qBlue(old[x])};
            int r[3];
            for (int c = 0; c < 3; ++c)
                r[c] = int(std::lround(a * pc[c] + (1 - a) * o[c]));
            row[x] = qRgb(r[0], r[1], r[2]);
        }
    }
}

}  // namespace

bool HasAutoGroundPlane(int layer)
{
    return layer >= 1 && layer <= LayerCount && AutoGroundPlane[static_cast<std::size_t>(layer)] != 0;
}

void FillBoardArea(GdiCanvas& canvas, bool boardViewCanvas)
{
    const int a = boardViewCanvas ? RoundHalfEven(2 / Zoom) : 1;
    TColor color = CurrentColorScheme[SlotBackground];
    if (RealView) {
        const bool top = CurrentRealViewColors().TopSide;
        const bool plane = (top && HasAutoGroundPlane(LayerC1)) || (!top && HasAutoGroundPlane(LayerC2));
        color = plane ? RealMaskedCopperColor : RealBoardColor;
        CurrentPlaneColor = color;
    } else if (HasAutoGroundPlane(ActiveLayer)) {
        color = MonochromeMask ? kWhite : GroundPlaneColor(ActiveLayer);
        CurrentPlaneColor = color;
    }
    canvas.brush.style = BrushStyle::Solid;
    canvas.brush.color = color;
    canvas.fillRect(0, 0, BoardWidth + a, -BoardHeight - a);
}

void DrawGroundPlaneCutouts(GdiCanvas& canvas)
{
    if (!ObjectList)
        return;
    const TIntRect clip = ClipRect(canvas);
    int layer = ActiveLayer;
    if (RealView)
        layer = CurrentRealViewColors().TopSide ? LayerC1 : LayerC2;
    if (!HasAutoGroundPlane(layer))
        return;
    // In the photo view the viewed side's elements count whether or not
    // their layer is shown; otherwise only those visible on the layer.
    auto onPlane = [layer](const TObjekt* e) {
        return RealView ? LiesOnLayer(e, layer) : IsVisibleOnLayer(e, layer);
    };
    for (TObjekt* e : *ObjectList) {
        if (!onPlane(e) || !MeetsRect(*e, clip))
            continue;
        const bool mirror = RealView && MirrorView;
        if (mirror)
            MirrorForBottomView(*e);
        DrawObjectClearance(*e, canvas);
        if (mirror)
            MirrorForBottomView(*e);
    }
    for (TObjekt* e : *ObjectList)
        if ((IsPad(*e) || IsSmdPad(*e)) && e->Thermal && onPlane(e) && MeetsRect(*e, clip))
            DrawThermals(*e, canvas, layer);
}

void DrawGroundPlaneLayer(GdiCanvas& canvas, TObjectList& list, int layer, bool merge)
{
    if (!HasAutoGroundPlane(layer) || !IsLayerVisible(layer) || FrameBitmap.isNull())
        return;
    const TColor background = CurrentColorScheme[SlotBackground];
    if (merge) {
        if (LayerBitmap.size() != FrameBitmap.size() || LayerBitmap.format() != FrameBitmap.format())
            LayerBitmap = QImage(FrameBitmap.size(), FrameBitmap.format());
        std::memcpy(LayerBitmap.bits(), FrameBitmap.constBits(), std::size_t(FrameBitmap.sizeInBytes()));
    }
    CurrentPlaneColor = PlaneColor(layer);
    FrameBitmap.fill(QtRgb(CurrentPlaneColor));

    GdiCanvas frame(&FrameBitmap);
    MapLikeTarget(frame, canvas);
    if (DrawTarget == DrawTargetBoard && layer == ActiveLayer && PaintHooks.DrawScannedCopy)
        PaintHooks.DrawScannedCopy(canvas);

    const TIntRect clip = ClipRect(canvas);
    for (TObjekt* e : list)
        if (IsVisibleOnLayer(e, layer) && InRendererClip(*e, clip))
            DrawObjectClearance(*e, frame);
    for (TObjekt* e : list)
        if ((IsPad(*e) || IsSmdPad(*e)) && e->Thermal && IsVisibleOnLayer(e, layer) && InRendererClip(*e, clip))
            DrawThermals(*e, frame, layer);
    if (!AggImmediate)
        AggRenderBatch(background);
    if (merge)
        MergeUnderClearances(LayerBitmap, background, CurrentPlaneColor);
}
