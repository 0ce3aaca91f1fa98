#pragma once
// Step-and-repeat: copies of the selection in rows and columns at fixed
// distances, or on a circle, optionally turned with their place. Every copy
// is pasted with new group and component ids and its own connections, so it
// is a unit of its own. Also the naming of the selection and the selection
// of elements by name.

#include <string>
#include <utility>
#include <vector>

#include "model/element.h"
#include "model/types.h"

class TBoardController;

// What the step-and-repeat dialog hands over; lengths in millimetres,
// angles in degrees.
struct TStepRepeatParams {
    bool Tiles = true;          // rows and columns; else a circle
    double Columns = 2;         // copies per row, the selection included
    double Rows = 1;
    double DX = 2.54;           // columns go to the right
    double DY = 2.54;           // rows go downwards
    double Places = 2;          // places on the circle, the selection included
    double Angle = 15;          // clockwise step between neighbouring places
    double Radius = 10;
    bool RotateCopies = true;
    double PivotOffsetX = 0;    // turning centre from the selection centre,
    double PivotOffsetY = 0;    // y counted downwards
};

// The largest number of places for a selection of that many elements:
// 3000 divided among them, never below 2 (and 3000 for an empty selection).
int MaxCopiesFor(int selectedCount);

// Rows x columns above the maximum: the count just changed is cut back to
// what the other one leaves. Returns (columns, rows).
std::pair<int, int> CutBackTiles(int columns, int rows, int maxCopies, bool columnsChanged);

// Offsets of every place of the rows-and-columns pattern except the
// selection's own, in row order (length units).
std::vector<TFloatPoint> TileOffsets(const TStepRepeatParams& p);
// Offset of place i on the circle (length units).
TFloatPoint CircleOffset(const TStepRepeatParams& p, int i);

// Builds the copies (with the preview flag the selection's own place and,
// on a circle, the guide lines too) and returns them in a new list; the
// board is as before afterwards, the selection selected again. The paste
// list holds the selection's copies. Takes no undo snapshot.
TObjectList StepAndRepeat(TBoardController& c, const TStepRepeatParams& p, bool preview);

// The whole command after the dialog: inserts the copies as one undo step
// and groups them with the selection. Does nothing without a selection.
void RunStepAndRepeat(TBoardController& c, const TStepRepeatParams& p);

// The name of the first selected element that has one, else empty.
std::string ProposedSelectionName();
// Gives every selected element the name, blanks at the ends removed; one
// undo step. An empty name clears the names.
void NameSelection(TBoardController& c, const std::string& name);
