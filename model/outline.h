#pragma once
// Element outlines as fixed-point polygons and the tests between polygons,
// rectangles and segments that picking, selection, the design-rule check and
// the connected-copper search use.
//
// A board length v at scale s becomes round(v / 10000 x s x 65536) in the
// polygon: millimetres times s in 16.16 fixed point. The tests below read the
// fixed coordinates as floats (value / 65536); rectangles and segments given
// to them are in the same unit.

#include <vector>

#include "model/types.h"
#include "platform/polygon32.h"

struct TObjekt;

// A rectangle of four floats; normalised means X1 <= X2 and Y1 <= Y2.
struct TFloatRect {
    float X1 = 0.0f;
    float Y1 = 0.0f;
    float X2 = 0.0f;
    float Y2 = 0.0f;
    friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

// A board length at a scale in polygon units.
TFixed BoardToFixed(double v, double scale);
// A polygon coordinate as the tests read it.
TFloatPoint FixedToFloat(TFixedPoint p);

TFloatRect NormalizeFloatRect(TFloatRect r);

// The polygon overlaps the rectangle: it lies inside it, or an edge crosses
// one of its sides. A rectangle wholly inside a contour does not count.
bool PolygonTouchesRect(TFloatRect rect, const TPolygon32& polygon);
// Every point of a lies inside b; an empty a counts as inside.
bool PolygonInsidePolygon(const TPolygon32& a, const TPolygon32& b);
// The segment crosses an edge of the polygon.
bool SegmentCrossesPolygon(TFloatPoint p1, TFloatPoint p2, const TPolygon32& polygon);
// The polygons overlap: a contour of one lies inside the other, or an edge
// of a crosses b. An empty polygon touches nothing.
bool PolygonsTouch(const TPolygon32& a, const TPolygon32& b);
// Appends every point where the segment crosses an edge of the polygon.
void AddSegmentCrossings(TFloatPoint p1, TFloatPoint p2, const TPolygon32& polygon, std::vector<TFloatPoint>& list);
// The points where edges of a cross edges of b; empty when one lies inside
// the other or either is empty.
std::vector<TFloatPoint> PolygonCrossings(const TPolygon32& a, const TPolygon32& b);

// What an element's points and sizes tell of its outline rectangle
// (TObjekt::GetOutlineRect) without building the outline: Empty when the
// outline certainly has no points, Known with bounds of each side when the
// rectangle certainly is not empty, Unknown otherwise (only the outline itself
// can tell).
struct TOutlineRectBounds {
    enum TState : std::uint8_t { Unknown, Empty, Known };
    // Rectangle sides in length units; Left <= Right and Top <= Bottom need
    // not hold.
    struct TSides {
        double Left = 0.0, Top = 0.0, Right = 0.0, Bottom = 0.0;
    };
    TState State = Unknown;
    // With Known, for the outline rectangle r: Outer.Left <= r.Left <=
    // Inner.Left and Inner.Right <= r.Right <= Outer.Right, and the same for
    // Top and Bottom. Inner comes from points the outline surely reaches, so
    // it may be a single point, or turned inside out by the rounding margin.
    TSides Outer, Inner;
};
TOutlineRectBounds OutlineRectBounds(const TObjekt& e);
