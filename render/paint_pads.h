#pragma once
// Painters of through-hole pads and SMD pads, on the plain canvas (board
// coordinates through the canvas mapping) or into the open anti-aliased
// frame (frame pixels; the canvas then only carries the colour).
//
// The normal and clearance painters take the pad's colour from the canvas
// pen colour, which the dispatch in render/painters.h sets. The spoke
// geometry comes from model/spokes.h.

#include <cstdint>

#include "model/types.h"

class GdiCanvas;
struct TObjekt;

// Normal pad painter: the pad shape, grown by the pads' solder-mask print
// offset while a mask layer is printed.
void PaintPad(TObjekt& pad, GdiCanvas& canvas);
// The pad grown by its clearance; nothing for clearance 0.
void PaintPadClearance(TObjekt& pad, GdiCanvas& canvas);
// The pad shape grown by grow (length units) in the given colour; vias take
// the plating colour unless they are selected, printed, cut or in one of the
// photo and mask views; bare holes show only as a drill mark in drag previews.
void DrawPad(TObjekt& pad, GdiCanvas& canvas, TColor color, bool clearanceMode, std::int32_t grow);

// Normal SMD pad painter (grown by the SMD print offset on each side while a
// mask layer is printed).
void PaintSmdPad(TObjekt& smd, GdiCanvas& canvas);
// The SMD pad grown by its clearance on each side; nothing for clearance 0.
void PaintSmdPadClearance(TObjekt& smd, GdiCanvas& canvas);

// The thermal spokes of a pad on one copper layer, and of an SMD pad, in the
// colour of the ground plane being painted (CurrentPlaneColor).
void DrawPadThermals(TObjekt& pad, GdiCanvas& canvas, std::uint8_t layer);
void DrawSmdThermals(TObjekt& smd, GdiCanvas& canvas);
