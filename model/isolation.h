#pragma once
// Tool paths for isolation milling: for every pass the elements of one board
// side are grown, their contours merged into one graph at the crossings, the
// closed boundary paths traced through the graph, the paths that separate
// nothing dropped, and the elements shrunk back.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/contours.h"
#include "model/geometry.h"
#include "model/types.h"

class TPolygon32;
struct TObjekt;

// Outline graph: a flat list of nodes that owns them. Each node lists as
// successors first the next node of its own contour, then the next nodes of
// all other nodes at the same position; its predecessor is the previous node
// of its own contour.
using TOutlineGraph = std::vector<std::unique_ptr<TOutlineNode>>;
// A traced path: references to graph nodes, closed implicitly.
using TTracedContour = std::vector<TOutlineNode*>;

// During a pass the growth of the elements; afterwards the tool width, with
// which the paths are drawn and written.
extern std::int32_t IsolationWidth;

// Results of the last computation: the kept paths of all passes, in the order
// of the passes and of tracing, and the graph nodes they refer to. Each new
// computation replaces both; a caller that wants to keep an earlier result
// moves it out first.
extern std::vector<TTracedContour> IsolationContours;
extern TOutlineGraph IsolationNodes;

// Computes the paths around elements for tool width w (length units), passes
// passes and overlap percent between passes. The elements are grown during
// each pass and restored afterwards, also when the computation ends by an
// exception, which leaves both result lists empty. Reports to
// IsolationProgressWindow when one is set.
void ComputeIsolationOutlines(const std::vector<TObjekt*>& elements, std::int32_t w, std::int32_t passes,
                              std::int32_t overlap);

// Snaps the contours' nodes to multiples of 10, splits their edges at the
// crossings with other contours and joins coincident nodes into a new graph.
// The contours stay the caller's (changed by the snapping and splitting).
TOutlineGraph BuildOutlineGraph(TContourList& contours);

// A new node at p, no successors, flags 0.
std::unique_ptr<TOutlineNode> NewOutlineNode(TPoint p);

// Follows the sharpest left turns from node start until the path closes.
// Nothing when the path runs into a node of an earlier trace; the whole path
// when it does not close within 50001 steps or the graph's node count,
// whichever is more.
std::optional<TTracedContour> TraceContour(TOutlineGraph& graph, int start);
// The successor the tracer takes from node: the one turning furthest left
// (a reversal counts as the sharpest left turn, except for the own successor).
TOutlineNode* NextContourNode(const TOutlineNode* node);

// Removes from IsolationContours the paths whose inside is as much copper (or
// as little) as the ring around them, and the paths without a test point.
void DropInnerContours(const std::vector<TObjekt*>& elements);
// State of path number of IsolationContours: 1 its test point lies in the
// copper of elements, 0 outside, -1 no test point found.
std::int32_t ContourInCopper(const std::vector<TObjekt*>& elements, int number, TPoint& testPoint);
// The square of half size h about p lies inside polygon (its four corners do).
bool SquareInsidePolygon(const TPolygon32& polygon, TPoint p, std::int32_t h);
// Crossing-number test of p against a path of any length.
bool PointInContour(const TTracedContour& contour, TPoint p);

// Bounding rectangle of the nodes, widened where it has no width or height.
TIntRect ContourRect(const TTracedContour& contour);
// The rectangles of c1 and c2 (enlarged by 1) meet with positive area.
bool ContourRectsOverlap(const TTracedContour& c1, const TTracedContour& c2);
// The rectangle of c2 lies inside that of c1.
bool ContourRectInside(const TTracedContour& c1, const TTracedContour& c2);
// p lies in the closed bounding box of segment s-e.
bool PointInSegmentBox(TPoint s, TPoint e, TPoint p);
