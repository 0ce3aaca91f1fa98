#pragma once
// Geometry of track ends shared by the track painters, the Gerber writer and
// the contour builder.

#include <array>

#include "model/types.h"

struct TObjekt;

// Whether the start (or end) of a track is drawn square: its flat flag is set
// and the end segment is longer than half the track's own width. Tracks of
// fewer than two points have no square ends.
bool TrackEndIsFlat(const TObjekt& track, bool atStart);
// The same rule for a track taken as width wide.
bool TrackEndIsFlat(const TObjekt& track, bool atStart, double width);

// The square cap at a track end q: its near edge, width long, crosses the
// direction angle (radians, measured as VectorAngle measures) with its middle
// at q, and it reaches width / 2 beyond q in that direction. With angle
// pointing out of the track it covers the round cap completely.
// Corners: the two sides of the track at q, then the far side.
std::array<TFloatPoint, 4> SegmentRectangle(TFloatPoint q, double width, double angle);
