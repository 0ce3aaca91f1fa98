#pragma once
// The commands of the node menu on vertex NodeHandle of the track or zone
// ObjectList[NodeIndex]: delete the vertex, put it or every vertex on the
// grid, split a track at an inner vertex, and join a track at one of its
// ends with the track whose end lies closest in list order.
//
// Each command that changes the board takes one undo step; one that cannot
// act changes nothing and leaves no undo entry. All return whether the
// board changed.

#include "edit/boardcontroller.h"

// Vertices closer than this (length units) are joined.
constexpr double JoinDistance = 2000.0;

// Tracks keep at least 2 vertices, zones 3.
bool RemoveNode(TBoardController& c);
bool SnapNodeToGrid(TBoardController& c);
bool SnapAllNodesToGrid(TBoardController& c);
// Only at an inner vertex of a track; the new track runs from the old last
// vertex back to the node and takes width, layer and cut-out flag.
bool SplitTrack(TBoardController& c);
// Only at the first or last vertex of a track; tells the user when no
// other track ends near it, and when the tracks are joined.
bool JoinTracks(TBoardController& c);
