/*
 * Sets an element's colours and hands it to the painter for its kind. DrawObject derives the
 * colours through SetObjectColors, clears Forced, paints, and restores the pen mode.
 * DrawObjectPlain keeps the caller's colours. DrawObjectInColor paints with Selected cleared and
 * Forced set for the duration of the call. DrawObjectClearance sets the cut colour and calls the
 * clearance painters. Stroke texts copy their state onto their stroke tracks before painting them,
 * and PrepareConcurrentPaint writes that state ahead of time so that parallel paints find nothing
 * to change.
 */
#include "render/painters.h"

#include <cmath>

#include "model/common.h"
#include "model/geometry.h"
#include "model/element.h"
#include "platform/canvas.h"
#include "render/paint_ctz.h"
#include "render/paint_pads.h"
#include "render/paint_util.h"

std::function<TRealViewPaintColors()> RealViewPanelColors;

namespace {

using namespace paintutil;

constexpr TColor kGhostCut = 0x464646;
constexpr TColor kGoldFinish = 0x14AADC;
constexpr TColor kPhotoDark = 0x191919;

// While the hook is unset, the plain photo colours are used and the top side counts as viewed when
// MirrorView is 0. XRay and Silkscreen keep their struct defaults.
TRealViewPaintColors PanelColors()
{
    if (RealViewPanelColors)
        return RealViewPanelColors();
    TRealViewPaintColors c;
    c.MaskedCopper = RealMaskedCopperColor;
    c.Finish = kGoldFinish;
    c.Dark = kPhotoDark;
    c.TopSide = MirrorView == 0;
    return c;
}

void PaintNormal(TObjekt& e, GdiCanvas& canvas)
{
    switch (e.Kind) {
    case KindPad: PaintPad(e, canvas); break;
    case KindLabel: PaintLabel(e, canvas); break;
    case KindZone: PaintZone(e, canvas); break;
    case KindCircle: PaintCircle(e, canvas); break;
    case KindTrack: PaintTrack(e, canvas); break;
    case KindText: PaintText(e, canvas); break;
    case KindSmdPad: PaintSmdPad(e, canvas); break;
    // Kinds not listed here draw nothing.
    default: break;
    }
}

void PaintClearance(TObjekt& e, GdiCanvas& canvas)
{
    switch (e.Kind) {
    case KindPad: PaintPadClearance(e, canvas); break;
    case KindLabel: PaintLabelClearance(e, canvas); break;
    case KindZone: PaintZoneClearance(e, canvas); break;
    case KindCircle: PaintCircleClearance(e, canvas); break;
    case KindTrack: PaintTrackClearance(e, canvas); break;
    case KindText: PaintTextClearance(e, canvas); break;
    case KindSmdPad: PaintSmdPadClearance(e, canvas); break;
    default: break;
    }
}

}  // namespace

TRealViewPaintColors CurrentRealViewColors() { return PanelColors(); }

TColor ObjectPaintColor(const TObjekt& e)
{
    // Later rules override earlier ones: layer colour, then plating for vias outside the photo
    // view, then the O slot for mask openings in the mask view, then the panel colours in the
    // anti-aliased photo view. In that view a via that also has an opening first takes
    // MaskedCopper and ends with Finish.
    TColor c = LayerColor(e.Layer);
    const bool via = e.IsViaOnCopper();
    const bool opening = e.HasMaskOpening();
    if (via && !RealView)
        c = CurrentColorScheme[SlotPlating];
    if (SolderMaskView && opening)
        c = CurrentColorScheme[SlotO];
    if (Antialias && RealView && (via || opening)) {
        const TRealViewPaintColors panel = PanelColors();
        if (via)
            c = panel.MaskedCopper;
        if (opening) {
            const std::uint8_t viewed = panel.TopSide ? LayerC1 : LayerC2;
            // An opening shows the finish on the viewed side and on vias; elsewhere it shows the
            // dark colour.
            c = (e.Layer == viewed || via) ? panel.Finish : panel.Dark;
        }
    }
    return c;
}

void SetObjectColors(const TObjekt& e, GdiCanvas& canvas)
{
    TColor c = kWhite;
    if (!MonochromeMask) {
        // With the monochrome mask the colour is always white and the pen mode is left alone.
        c = e.Selected ? CurrentHighlightColor : ObjectPaintColor(e);
        if (TransparentLayers && !DragGhost && !RealView)
            canvas.pen.mode = IsDarkBackground() ? PenMode::Merge : PenMode::Mask;
        if (DrawTarget == DrawTargetExport && BlackWhiteExport)
            c = kBlack;
    }
    canvas.pen.color = c;
    canvas.brush.color = c;
    canvas.brush.style = BrushStyle::Solid;
}

TColor ClearanceCutColor(const TObjekt& e)
{
    return DragGhost ? kGhostCut : BoardShowColor(e);
}

void DrawObject(TObjekt& e, GdiCanvas& canvas)
{
    if (!e.Shown)
        return;
    const PenMode mode = canvas.pen.mode;
    SetObjectColors(e, canvas);
    // The flag is written only when set, so an element already prepared by PrepareConcurrentPaint
    // is not written to here.
    if (e.Forced)
        e.Forced = 0;
    PaintNormal(e, canvas);
    canvas.pen.mode = mode;
}

void DrawObjectPlain(TObjekt& e, GdiCanvas& canvas)
{
    if (!e.Shown)
        return;
    const PenMode mode = canvas.pen.mode;
    e.Forced = 0;
    PaintNormal(e, canvas);
    canvas.pen.mode = mode;
}

void DrawObjectInColor(TObjekt& e, GdiCanvas& canvas, TColor color)
{
    canvas.pen.color = color;
    canvas.brush.color = color;
    // Selected is restored afterwards, but Forced ends at 0 whatever it was before the call.
    const std::uint8_t selected = e.Selected;
    e.Selected = 0;
    e.Forced = 1;
    PaintNormal(e, canvas);
    e.Forced = 0;
    e.Selected = selected;
}

void DrawObjectClearance(TObjekt& e, GdiCanvas& canvas)
{
    if (!e.Shown)
        return;
    const TColor cut = ClearanceCutColor(e);
    canvas.pen.color = cut;
    canvas.brush.color = cut;
    PaintClearance(e, canvas);
}

void PaintLabel(TObjekt& e, GdiCanvas& canvas)
{
    // The brush is clear while the text is drawn, so the text background stays unfilled. The brush
    // is left solid black afterwards.
    canvas.font.name = "Arial";
    canvas.font.bold = true;
    canvas.font.color = canvas.pen.color;
    canvas.font.height = e.FontHeight();
    canvas.brush.style = BrushStyle::Clear;
    TObjekt::TextOutArial(canvas, RoundHalfEven(e.Pos.X), RoundHalfEven(e.Pos.Y), e.Text, e.Angle());
    canvas.brush.style = BrushStyle::Solid;
    canvas.brush.color = kBlack;
}

void PaintLabelClearance(TObjekt& e, GdiCanvas& canvas)
{
    if (e.Clearance == 0)
        return;
    // The rectangle comes from Pos and Size, is passed through NormalizeRect, and is then grown by
    // the clearance on every side.
    TIntRect r{RoundHalfEven(e.Pos.X), RoundHalfEven(e.Pos.Y), RoundHalfEven(e.Size.X), RoundHalfEven(e.Size.Y)};
    TObjekt::NormalizeRect(r);
    canvas.brush.style = BrushStyle::Solid;
    canvas.fillRect(r.Left - e.Clearance, r.Top - e.Clearance, r.Right + e.Clearance, r.Bottom + e.Clearance);
}

void PaintText(TObjekt& e, GdiCanvas& canvas)
{
    if (e.IsHiddenLabel())
        return;
    // A cut-out text is drawn only while it is selected or shown in a drag preview.
    if (e.Cutout && !e.Selected && !DragGhost)
        return;
    // Only what changes is written: texts may be painted by several band
    // threads at once (see PrepareConcurrentPaint).
    for (TObjekt* s : e.Strokes) {
        if (s->Cutout != e.Cutout)
            s->Cutout = e.Cutout;
        if (s->Selected != e.Selected)
            s->Selected = e.Selected;
        // The stroke's own Forced value is saved here and put back after painting.
        const std::uint8_t forced = s->Forced;
        if (forced != e.Forced)
            s->Forced = e.Forced;
        PaintTrack(*s, canvas);
        if (s->Forced != forced)
            s->Forced = forced;
    }
}

void PrepareConcurrentPaint(TObjekt& e)
{
    e.Forced = 0;
    // Uses the same skip conditions as PaintText, so only the strokes that PaintText would touch
    // are prepared. Forced is cleared as DrawObject would clear it.
    if (e.Kind != KindText || !e.Shown || e.IsHiddenLabel() || (e.Cutout && !e.Selected && !DragGhost))
        return;
    for (TObjekt* s : e.Strokes) {
        s->Cutout = e.Cutout;
        s->Selected = e.Selected;
        s->Forced = 0;
    }
}

void PaintTextClearance(TObjekt& e, GdiCanvas& canvas)
{
    if (e.IsHiddenLabel())
        return;
    // The strokes take the text's cut-out and selection state here too, so a
    // text deselected since its last normal paint is cut out at once.
    for (TObjekt* s : e.Strokes) {
        s->Cutout = e.Cutout;
        s->Selected = e.Selected;
        // Cut-out strokes get clearance 0, so they cut nothing from the plane.
        s->Clearance = e.Cutout ? 0 : e.Clearance;
        const std::uint8_t forced = s->Forced;
        s->Forced = e.Forced;
        PaintTrackClearance(*s, canvas);
        s->Forced = forced;
    }
}
