#pragma once
// The commands that move the user's zero point: to a clicked point (on the
// grid counted from the board's corner unless Ctrl is held), back to the
// upper-left or to the lower-left board corner.

#include <functional>

#include "model/geometry.h"

// The origin a click at board point p gives: rounded to the length unit,
// each coordinate snapped to the grid from (0, 0) unless exact.
TPoint OriginAtPoint(TFloatPoint p, bool exact);

// Moves the origin; nothing when it is there already. Otherwise
// beforeChange (the undo snapshot) runs first and changed afterwards.
// Returns whether it moved.
bool MoveOrigin(TPoint origin, const std::function<void()>& beforeChange, const std::function<void()>& changed);

TPoint UpperLeftOrigin();
TPoint LowerLeftOrigin();
