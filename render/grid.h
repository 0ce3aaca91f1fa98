#pragma once
// The grid of the board view and of the macro preview: lines or dots at
// Origin + k x Grid in both directions, every n-th line counted from the
// origin line marked (a heavier line, or a small cross where two marked
// lines meet). The grid is left out when its points would lie 6 pixels or
// less apart.

#include <cstdint>

#include "model/types.h"

class GdiCanvas;

// How the grid is shown: the main window's grid type and marking menus.
struct TGridStyle {
    bool Dots = false;      // dots instead of lines
    int MarkInterval = 0;   // every n-th line marked; 0 or less marks nothing
};

// Draws the grid on a canvas that carries the board mapping. origin is the
// user zero point (length units), width and height the size of the view and
// scrollX, scrollY its scroll position (pixels); Grid and Zoom give the
// pitch and the scale. Only what lies in the canvas's clip box is drawn.
void DrawGrid(GdiCanvas& canvas, TPoint origin, int width, int height, std::int64_t scrollX,
              std::int64_t scrollY, const TGridStyle& style);

// Whether the grid line with the given index is marked: its distance to the
// origin's line (index originIndex) is a whole number of intervals. Holds on
// both sides of the origin; an interval of 0 or less marks nothing.
bool IsMarkedGridLine(long long index, long long originIndex, int interval);
