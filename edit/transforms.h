#pragma once
// Commands that move, turn and mirror the selection of the current board as
// a whole: rotate by RotationAngle, mirror, put on the grid, align edges or
// centres, move by one grid step, change the board side and move to a
// layer. Vertices of unselected tracks near a moved pad follow it as rubber
// bands (RubberBandPoints / RubberBandTracks), a collection the mouse drag
// uses as well.
//
// Every command takes its undo snapshot through the controller first,
// changes the elements of ObjectList and invalidates what changed. Modifier
// keys come in as arguments.

#include <cstdint>
#include <vector>

#include "model/types.h"

class TMatesIndex;
struct TObjekt;
class TBoardController;

// Capture distance of a rubber-band mode (0 when off).
double RubberBandDistance(std::int32_t mode);

// Fills RubberBandPoints and RubberBandTracks: the vertices of unselected
// tracks of ObjectList that lie within the capture distance of the centre
// of a selected pad or SMD pad of the source (ObjectList when null) on the
// track's layer. Empties both lists first; collects nothing while the
// rubber-band mode is off.
void CollectRubberBandTracks(const std::vector<TObjekt*>* source);
// Shifts the collected vertices (their tracks invalidated before and after)
// and empties both lists.
void MoveRubberBandPoints(double dx, double dy);

// Asks before a wholly selected component is mirrored or changes side;
// true to go on (true without asking when no component is wholly selected).
bool ConfirmComponentMirror();

// The centre of the selection's extent without thermal spokes: the pivot of
// rotation and mirroring.
TFloatPoint SelectionPivot();

// Turns the selection clockwise by RotationAngle (counter-clockwise while
// Shift is held), keeps name and value labels readable when FlipLabels is
// on, and updates the placement data of wholly selected components.
void RotateSelection(TBoardController& c, bool shiftHeld);
// Mirrors the selection about the pivot in x (horizontal) or y; false when
// the confirmation was cancelled (no undo entry then).
bool MirrorSelection(TBoardController& c, bool horizontal);
// The shift that puts an element's group or component on the grid.
TFloatPoint GridOffsetOfGroup(TObjekt* e, const TMatesIndex* index = nullptr);
void AlignSelectionToGrid(TBoardController& c);
// Align modes: 1 top, 2 bottom, 3 left, 4 right, 5 centre in x, 6 centre in
// y. Every group or component of the selection moves once, as a whole.
void AlignSelection(TBoardController& c, int mode);
// One grid step (a tenth with Ctrl): 1 +x, 2 -x, 3 -y, 4 +y.
void MoveSelectionByStep(TBoardController& c, int direction, bool ctrlHeld);
// Puts the selection on the other board side (C1/C2, S1/S2 swap; inner
// layers and the outline stay); false when cancelled.
bool ChangeSelectionSide(TBoardController& c);
// Puts the selection on a layer; off copper, cut-out, via and thermal flags
// are cleared.
void MoveSelectionToLayer(TBoardController& c, std::uint8_t layer);

// The angle menu: which of the preset tags (degrees) is checked for an
// angle; 0 when none is (the free angle item is checked then).
int CheckedRotationPreset(double angle, const std::vector<int>& tags);
// A free angle as entered, kept to 1/1000 degree.
double RoundUserRotationAngle(double degrees);
