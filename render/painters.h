#pragma once
// The four ways of drawing one element and the colour rules behind them.
//
// Every painter takes a canvas. On the plain path (Antialias clear) it draws
// on that canvas in board coordinates through the canvas mapping; on the
// anti-aliased path it draws into the open frame (render/myagg.h) and the
// canvas only carries the element's colour in its pen and brush. The entry
// points below set those colours (DrawObjectPlain keeps the caller's) and
// hand the element to the painter of its kind:
//   pads and SMD pads       render/paint_pads.h
//   circles, zones, tracks  render/paint_ctz.h
//   labels and stroke texts here.

#include <functional>

#include "model/types.h"

class GdiCanvas;
struct TObjekt;

// Normal painting in the colour of SetObjectColors; nothing while the
// element is not shown. The pen mode is restored afterwards.
void DrawObject(TObjekt& element, GdiCanvas& canvas);
// Painting with the canvas's current pen and brush (drag previews).
void DrawObjectPlain(TObjekt& element, GdiCanvas& canvas);
// The element grown by its ground-plane clearance in the colour that cuts it
// out of the plane (ClearanceCutColor); nothing while it is not shown.
void DrawObjectClearance(TObjekt& element, GdiCanvas& canvas);
// The element in one colour, drawn as unselected and marked Forced for the
// call (printing); also when it is not shown.
void DrawObjectInColor(TObjekt& element, GdiCanvas& canvas, TColor color);

// Brings the transient state the painters write into an element (its
// Forced flag, a stroke text's state on its strokes) to what they would
// write, so that several threads may then paint it at once.
void PrepareConcurrentPaint(TObjekt& element);

// Pen and brush colour (and, for transparent layers on the plain path, the
// pen mode) of normal painting.
void SetObjectColors(const TObjekt& element, GdiCanvas& canvas);
// The element's colour before the selection and export rules.
TColor ObjectPaintColor(const TObjekt& element);
// The colour that cuts an element's clearance out of a ground plane.
TColor ClearanceCutColor(const TObjekt& element);

// Windows-font labels, drawn with plain canvas operations on both paths.
void PaintLabel(TObjekt& label, GdiCanvas& canvas);
void PaintLabelClearance(TObjekt& label, GdiCanvas& canvas);
// Stroke texts, drawn through their stroke tracks.
void PaintText(TObjekt& text, GdiCanvas& canvas);
void PaintTextClearance(TObjekt& text, GdiCanvas& canvas);

// Colours of the photo-view panel that the anti-aliased photo view paints
// copper in: copper under the mask, the finish of mask openings, the dark
// colour of the far side, and whether the top side is viewed.
struct TRealViewPaintColors {
    TColor MaskedCopper = 0;
    TColor Finish = 0;
    TColor Dark = 0;
    bool TopSide = true;
    bool XRay = true;        // the far side and inner layers shine through
    bool Silkscreen = true;  // silkscreen shown
};
// Filled by the photo-view panel; while unset the painters take the plain
// photo colours, the gold finish and the top side unless MirrorView is set.
extern std::function<TRealViewPaintColors()> RealViewPanelColors;
// The panel's colours, or those defaults while it has not set the hook.
TRealViewPaintColors CurrentRealViewColors();
