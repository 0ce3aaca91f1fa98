#pragma once
// Generated drawings of the special-form tool: a regular polygon (outline or
// filled, optionally with rays from the centre), a spiral (quarter-circle
// arcs or a square polyline) and a lettered frame as on technical drawings.
// Every element lies on ActiveLayer, relative to the shape's own origin
// (0, 0) with y growing upwards. Lengths in the parameters are millimetres.

#include <string>

#include "model/geometry.h"
#include "model/element.h"
#include "model/types.h"

enum class TSpecialFormKind { Polygon = 0, Spiral = 1, Frame = 2 };

struct TSpecialFormParams {
    TSpecialFormKind Kind = TSpecialFormKind::Polygon;
    // polygon
    double Corners = 6;
    double Radius = 12.0;
    double LineWidth = 0.40;
    double AngleOffset = 0.0;  // degrees
    bool Rays = false;
    bool Filled = false;
    // spiral
    double StartRadius = 2.0;
    double Gap = 2.0;
    double TrackWidth = 0.40;
    double Turns = 6.0;
    bool Square = false;
    // frame: a negative count numbers the cells in reverse order
    double Columns = 8;
    int ColumnBands = 3;       // 0 none, 1 top, 2 bottom, 3 both
    bool ColumnDigits = false; // "1,2, ..." instead of "A,B, ..."
    double Rows = 8;
    int RowBands = 3;          // 0 none, 1 left, 2 right, 3 both
    bool RowDigits = true;
    double Width = 90.0;
    double Height = 50.0;
};

// Depth of the label bands, widths of the frame and of bands and ticks, and
// the label height of the lettered frame, length units.
constexpr std::int32_t FrameBandDepth = 38100;
constexpr std::int32_t FrameLineWidth = 4000;
constexpr std::int32_t FrameTickWidth = 2000;

// Appends the shape's elements to the list. The frame is built only into an
// empty list.
void BuildSpecialForm(const TSpecialFormParams& p, TObjectList& list);

// Corner i of the polygon, whole length units.
TFloatPoint PolygonCorner(const TSpecialFormParams& p, int i);

// Turns snap to whole quarter turns.
double RoundToQuarterTurns(double turns);

// The label of cell number k (1-based): a letter A..Z, starting again after
// Z, or the number itself.
std::string FrameCellLabel(int k, bool digits);

// Appends a stroke text of the given height centred in the cell.
TObjekt* AddCentredLabel(TObjectList& list, const TIntRect& cell, std::int32_t height, const std::string& text);

// The larger side of the list's bounding rectangle, length units.
std::int32_t ShapeSize(const TObjectList& list);

// Whether a shape with that bounding rectangle fits a board of that size.
bool ShapeFitsBoard(const TIntRect& r, std::int32_t boardWidth, std::int32_t boardHeight);

// The zoom (pixels per length unit) at which the rectangle fills a view of
// that client size less a 20-pixel margin.
double FitZoomFor(const TIntRect& r, int viewWidth, int viewHeight);
