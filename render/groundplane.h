#pragma once
// The underlays of the board view: the board rectangle and the automatic
// ground plane, copper over the whole board with a clearance cut around
// every element of its layer and thermal spokes to the pads that ask for
// them.
//
// Plain drawing fills the board rectangle in the active layer's plane colour
// and cuts the clearances into it on the target canvas. Anti-aliased drawing
// paints the plane of a layer into the frame; with several planes each new
// one covers the earlier ones except inside its own clearances.

#include <cstdint>

#include "model/element.h"

class GdiCanvas;

// The layer's automatic ground plane is switched on.
bool HasAutoGroundPlane(int layer);

// The board rectangle, in the plane colour when the active layer (the viewed
// side in the photo view) has a plane, else in the background colour. On the
// board view's own canvas it reaches two pixels beyond the board edge.
void FillBoardArea(GdiCanvas& canvas, bool boardViewCanvas);

// Plain drawing: the clearances and thermal spokes of the active layer's
// plane (in the photo view: of the viewed side), over the filled board
// rectangle.
void DrawGroundPlaneCutouts(GdiCanvas& canvas);

// Anti-aliased drawing: the plane of one layer into the open frame, with its
// clearances and spokes. With merge set the earlier content of the frame
// stays visible inside the clearances; otherwise the plane replaces it.
// Nothing when the layer has no plane or is hidden.
void DrawGroundPlaneLayer(GdiCanvas& canvas, TObjectList& list, int layer, bool merge);
