#pragma once
// The copper of one element as the clearance check measures it: straight
// edges as polygons, and everything round (round pads and vias, round track
// and line ends, circles and arcs) as true circles, so that no gap hides
// between a circle and the chords the drawing outline puts in its place.
// Coordinates are length units in doubles.

#include <vector>

#include "design/drc.h"
#include "model/types.h"

struct TObjekt;

struct TDrcPoint {
    double X = 0;
    double Y = 0;
};

// A circle, or the arc of it from angle From (radians) counter-clockwise
// over Span; a Span of 0 is the whole circle.
struct TDrcArc {
    TDrcPoint Centre;
    double Radius = 0;
    double From = 0;
    double Span = 0;
};

struct TDrcShape {
    std::vector<std::vector<TDrcPoint>> Polygons;  // closed contours
    std::vector<TDrcArc> Arcs;
    // Bounds of everything above (whole circles for arcs), normalised.
    TIntRect Bounds;
};

// The shape of an element as it stands (callers grow it first), on
// ActiveLayer for its thermal spokes. Empty for elements without copper
// outline (hidden labels, lines, labels).
TDrcShape DrcClearanceShape(const TObjekt& e);

// Points where a boundary of a crosses a boundary of b, in millimetres;
// empty when they stay apart, touch only, or one lies inside the other.
std::vector<TFloatPoint> DrcShapeCrossings(const TDrcShape& a, const TDrcShape& b);
