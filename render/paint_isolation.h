#pragma once
// The isolation-milling contours of the last milling export on the board:
// white paths at the tool width (or hairlines), drawn over the elements by
// the anti-aliased pass and, in plain mode, after the renderer.

#include <cstdint>
#include <vector>

#include "model/isolation.h"

class GdiCanvas;

// Hairlines instead of the tool width (the main window's hairline button).
extern std::uint8_t OutlineHairline;

// Anti-aliased: strokes the contours that meet the frame into FrameBitmap
// (board view frame open).
void DrawMillingContours(const std::vector<TTracedContour>& contours);

// Plain: the contours on a canvas with the board mapping, each segment in
// turn white and red so that the segment ends show.
void DrawIsolationOutlines(GdiCanvas& canvas, const std::vector<TTracedContour>& contours);
