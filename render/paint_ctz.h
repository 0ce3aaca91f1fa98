#pragma once
// Painters of circles and arcs, zones and tracks (also the strokes of a
// stroke text), on the plain canvas or into the open anti-aliased frame
// (global Antialias), each at its own size or grown by a clearance or a print
// offset. The element's colour is the canvas pen colour.
//
// The plain path draws in board coordinates on a canvas that carries the
// board mapping; the anti-aliased path turns board points into frame pixels
// with BoardToScreen and uses the canvas only for its colour.
//
// Track end geometry (TrackEndIsFlat, SegmentRectangle) lives in
// model/trackgeom.h; the direction of a point seen from a circle
// (CircleAngleOfPoint) in model/geometry.h.

#include <cstdint>
#include <vector>

#include "model/types.h"

class GdiCanvas;
struct TObjekt;

// ---- circles and arcs (kind 5) ----
// Normal painter: nothing for an unselected cut-out outside a drag preview;
// grown by the print offset while a solder mask is printed; the centre
// marker for a selected circle that stands alone.
void PaintCircle(const TObjekt& circle, GdiCanvas& canvas);
// Clearance painter: grown by the clearance (a cut-out at its own size);
// nothing for a selected cut-out.
void PaintCircleClearance(const TObjekt& circle, GdiCanvas& canvas);
// The ring, disc or arc in colour, its line widened by grow on each side,
// with the centre marker when asked. A full circle (equal angles) goes all
// the way round.
void DrawCircle(const TObjekt& circle, GdiCanvas& canvas, TColor color, bool marker, double grow);
// The point at radius r and angle a (degrees, counter-clockwise from +x)
// about the circle's centre.
TFloatPoint CirclePointAtAngle(const TObjekt& circle, double r, double a);

// ---- zones (kind 4) ----
void PaintZone(const TObjekt& zone, GdiCanvas& canvas);
void PaintZoneClearance(const TObjekt& zone, GdiCanvas& canvas);
// The zone grown by grow: outline only while it is being drawn (or a
// selected cut-out outside clearance mode), otherwise filled, with the
// cross-hatch of a hatched zone.
void DrawZone(const TObjekt& zone, GdiCanvas& canvas, TColor color, bool clearanceMode, double grow);

// Hatch pitch of a zone drawn with a pen of penWidth: twice the pen width
// with automatic hatching, else HatchWidth; at least 0.5 mm on the board,
// or 0.5 mm in print units while printing (Forced).
std::int32_t ZoneHatchPitch(const TObjekt& zone, std::int32_t penWidth);
// The hatch segments of a zone on the grid of multiples of pitch, two points
// (start, end) per segment, vertical lines first (sorted by y), then the
// horizontal ones (sorted by x). Empty for other kinds or a pitch below 1.
std::vector<TPoint> BuildZoneHatch(const TObjekt& zone, std::int32_t pitch);

// ---- tracks (kind 6) ----
void PaintTrack(const TObjekt& track, GdiCanvas& canvas);
void PaintTrackClearance(const TObjekt& track, GdiCanvas& canvas);
// The track widened by grow on each side, with round or square ends; a track
// whose vertices all coincide is a dot of its width. markAutorouted draws
// the connection-coloured middle line while the autoroute tool is active.
void DrawTrack(const TObjekt& track, GdiCanvas& canvas, TColor color, bool markAutorouted, double grow);
