#pragma once
// Rounding a board point onto the grid whose lines pass through the user origin.

#include "model/types.h"

// P on the grid of pitch `Grid` through `Origin`.
TFloatPoint SnapPointToGrid(TFloatPoint p);
