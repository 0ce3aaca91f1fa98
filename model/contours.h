#pragma once
// The copper of an element as closed contours: polygons of integer points in
// length units, round shapes approximated by arcs of a fixed number of
// points. The element outlines (model/outline.h) and the isolation outlines
// build on them.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/types.h"

struct TObjekt;

// Narrowest line the contours give tracks and zone edges.
constexpr std::int32_t MinimumLineWidth = 100;

// One point of a contour or of the isolation outline graph.
struct TOutlineNode {
    std::uint8_t Visited = 0;  // set by the outline tracer
    std::uint8_t Side = 0;     // board side mark of the milling export
    std::int32_t X = 0;        // length units, board y up
    std::int32_t Y = 0;
    // Empty in a contour; in the outline graph the node's own successor first,
    // then those of all nodes at the same position. Not owned.
    std::vector<TOutlineNode*> Successors;
    TOutlineNode* Predecessor = nullptr;  // set in the outline graph only
};

// A closed contour (the last node joins the first); it owns its nodes, whose
// addresses stay put when the contour grows or moves.
using TContour = std::vector<std::unique_ptr<TOutlineNode>>;
// An ordered list of contours that owns them.
using TContourList = std::vector<TContour>;

// Appends a node at p.
void AddNode(TContour& contour, TPoint p);

// The contours of every element in list order. Reports step 1 and the
// element index to the isolation progress window, when one is shown.
TContourList BuildOutlines(const std::vector<TObjekt*>& elements);
// Appends the contours of one element.
void ObjektOutlineContours(const TObjekt& element, TContourList& contours);

// Outline of a straight line from a to b of the given width, with round or
// square ends. A round end has width div 3000 + 3 arc points; a = b gives a
// circle of two half circles.
TContour LineOutline(TPoint a, TPoint b, std::int32_t width, bool flatStart, bool flatEnd);

// Appends n points of an arc about centre from the direction of start to the
// direction of end (start = end: a full turn), counter-clockwise unless
// clockwise is set. The start point itself is not appended; the last point
// lies at the end direction.
void AddArcPoints(TContour& contour, TPoint centre, TPoint start, TPoint end, std::int32_t diameter,
                  std::int32_t n, bool clockwise);

// Direction of b - a in radians, counter-clockwise from +x (y up), 0 <= a < 2 pi;
// equal points give 0.
double PointAngle(TPoint a, TPoint b);
// The turn at p2 on the way p1 - p2 - p3, 0 <= t < 2 pi: straight on pi,
// a left turn by theta pi + theta, a right turn pi - theta, a reversal 0.
double TurnAngle(TPoint p1, TPoint p2, TPoint p3);
// Makes every contour run clockwise (board y up).
void OrientContours(TContourList& contours);

// Crossing point of the segments a-b and c-d in whole units. Segments that
// touch at an end cross there; parallel segments (collinear overlaps
// included) never cross. Returns false with p = (0, 0) when they miss.
bool IntersectSegments(TPoint a, TPoint b, TPoint c, TPoint d, TPoint& p);

// A rectangle of zero width or height is widened by 1 on each side of that
// axis, then ordered so that Left <= Right and Top <= Bottom. Serves any
// rectangle with Left, Top, Right and Bottom members.
template <class Rect>
Rect NormalizeContourRect(Rect r)
{
    if (r.Left == r.Right) {
        --r.Left;
        ++r.Right;
    }
    if (r.Top == r.Bottom) {
        --r.Top;
        ++r.Bottom;
    }
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    return r;
}
