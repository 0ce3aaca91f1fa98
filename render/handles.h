#pragma once
// Edit handles of the one selected track, zone or circle, and the guides
// that show whether the segments at a dragged vertex run at a multiple of
// 45 degrees.

#include "model/types.h"

class GdiCanvas;
struct TObjekt;

// Filled handles on the vertices of a track or zone, blue rings on the edge
// midpoints, handles on both ends of a circle or arc. Plain canvas or the
// open anti-aliased frame, as Antialias says. Leaves the canvas with black
// pen and brush colours and solid styles.
void DrawNodeHandles(TObjekt& element, GdiCanvas& canvas);

// The guides of the dragged vertex (NodeHandle) of a track or zone, green
// along segments at a multiple of 45 degrees, red otherwise; drawn into the
// open anti-aliased frame only.
void DrawNodeAngleGuides(TObjekt& element);

// The two lines parallel to the segment from vertex i to vertex j of the
// element, d length units to either side; green when green is set.
void DrawSegmentGuides(const TObjekt& element, int i, int j, bool green, double d);

// A guide ring of radius r pixels around a frame point, stroked 2 pixels wide.
void DrawGuideRing(TFloatPoint centre, bool green, double r);

// Whether a direction (degrees) counts as a multiple of 45 degrees: within
// 0.1 degree of one.
bool IsGuideAngle(double degrees);
