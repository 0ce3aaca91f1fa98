#pragma once
// The program's own mouse cursors, drawn at start-up. Index 1 to 7 in the
// order "LUPE", "TEST", "CHANGER", "CONNECT", "AUTOROUTE", "RING", "TRENNEN";
// index 0 and every other index give the arrow.

#include <QCursor>

#include "edit/toolmodes.h"


// Draws the seven cursors once; later calls do nothing.
void LoadProgramCursors();
// Needs LoadProgramCursors() first for indices 1 to 7.
QCursor ScreenCursor(int index);
// The resource name of a cursor index ("" outside 1..7).
const char* ScreenCursorName(int index);
