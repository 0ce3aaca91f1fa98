#pragma once
// Snapping of the points the user gives with the mouse: capture onto a
// nearby characteristic point of an element (pad and SMD-pad centres
// first, then track and zone vertices, circle centres and arc ends), the
// grid through the user origin, and the two angle snaps of node editing.
//
// The modifier keys come in as arguments: Ctrl switches the grid off, Ctrl
// and Shift together switch capture off, Shift alone halves the grid.

#include <cstdint>

#include "model/types.h"
#include "render/boardview.h"

struct TObjekt;

// Whether a modifier key or button is held in a shift state.
inline bool Held(TShiftState shift, TShiftFlag flag) { return (shift & flag) != 0; }

// Capture radius of an element in length units at the zoom, limited to
// 8..50 screen pixels; 0 for the kinds that offer no capture point.
std::int32_t CaptureRadius(const TObjekt& e, double zoom);

// Moves p onto the nearest capture point; true when one was found. While
// MovingSelection is set the drag reference alone is tried first (10
// pixels). With skipSelected the selected elements offer nothing.
bool CapturePoint(TFloatPoint& p, bool skipSelected, TShiftState shift);

// p captured, or else put on the grid (halved with Shift alone, not with
// Ctrl) and captured near the grid point; true when captured.
bool SnapPoint(TFloatPoint& p, TShiftState shift);

// Angle of p seen from a circle's centre, 1/1000 degree 0..359999, in
// 15-degree steps unless Ctrl is held.
std::int32_t SnapAngleToPoint(const TObjekt& circle, TFloatPoint p, TShiftState shift);

// Puts p, the dragged vertex NodeHandle of ObjectList[NodeIndex], where the
// edges at it run horizontally, vertically or diagonally; with withCtrl
// first onto the nearest 45-degree ray from its reference neighbour when it
// lies within 0.8 mm of it. True when p was moved.
bool SnapNodeAngle(TFloatPoint& p, bool withCtrl);
