#pragma once
// Dragging the handles of the single selected track, zone or circle in the
// edit tool: a vertex moves alone, an edge midpoint inserts a new vertex
// (with Alt the whole edge moves), an arc handle turns its end of the arc
// in 15-degree steps (Ctrl: freely) or, with Alt, changes the radius in
// grid steps (Alt and Ctrl: freely). The first change takes the undo
// snapshot; a press and release without a change leaves the document alone.

#include "edit/boardcontroller.h"

// Fills the controller's node-drag slot.
void InstallNodeEditing(TBoardController& c);
