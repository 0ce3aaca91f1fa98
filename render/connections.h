#pragma once
// The painters of what is not an element itself: the rats-nest lines
// between connected pads (also as XOR feedback while a selection is dragged
// in plain mode) and the pick-and-place cross of a component.

#include <cstdint>

#include "model/element.h"
#include "model/types.h"

class GdiCanvas;

// Colours of rats-nest lines.
constexpr TColor ConnectionBothSelectedColor = 0xFF00FF;
constexpr TColor ConnectionXorColor = 0x00FF00;

// The colour of the line from pad a to pad b in the board view.
TColor ConnectionLineColor(const TObjekt& a, const TObjekt& b);

// Rats-nest lines of every shown pad and SMD pad of a list to its shown
// partners, anti-aliased into the frame or plainly on the canvas (which
// carries the board mapping). Each connection is drawn from both ends.
void DrawConnections(GdiCanvas& canvas, TObjectList& list);

// Plain lines from one pad to its partners, the pad shifted by (dx, dy) and
// each selected partner likewise. With the canvas pen in NotXor mode the
// lines are green and a line between two selected pads is drawn only from
// the one earlier in ObjectList, so that drawing everything twice restores
// the picture.
void DrawObjectConnections(GdiCanvas& canvas, TObjekt& element, double dx, double dy);

// The pick-and-place cross at a board point.
void DrawComponentMarker(GdiCanvas& canvas, TFloatPoint point);

