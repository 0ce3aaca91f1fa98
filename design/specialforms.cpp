/*
 * Builds the special-form tool's drawings into a TObjectList and offers helpers that size and fit
 * the result. BuildSpecialForm dispatches on Kind to a polygon, spiral or frame builder in the
 * anonymous namespace. Each builder turns millimetre parameters into length units and appends
 * tracks, zones, circle arcs or stroke texts on ActiveLayer. The polygon builder uses the public
 * PolygonCorner, and the frame's labels use AddCentredLabel. ShapeSize, ShapeFitsBoard and
 * FitZoomFor then measure a finished list for placement and display.
 */
#include "design/specialforms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/common.h"
#include "model/document.h"
#include "model/stroketext.h"

namespace {

// Millimetres to length units at 10000 per millimetre, rounded half to even: 0.40 mm gives 4000.
std::int32_t Units(double mm) { return RoundHalfEven(mm * 10000.0); }

// Returns the new two-point track so that callers can set further fields on it, as the polygon's
// rays set Clearance.
TObjekt* AddLine(TObjectList& list, TFloatPoint a, TFloatPoint b, std::int32_t width)
{
    TObjekt* e = list.Add();
    e->InitTrack(width, ActiveLayer);
    e->AddPoint(a);
    e->AddPoint(b);
    return e;
}

// One element holds the outline: a zone when filled, else a track. The track gets n + 1 points and
// the zone n. With Corners 6 the track runs through corners 0..6, where corner 6 lies at 360
// degrees and so repeats corner 0 and closes the outline. The zone stops at corner 5.
void BuildPolygon(const TSpecialFormParams& p, TObjectList& list)
{
    const std::int32_t width = Units(p.LineWidth);
    TObjekt* e = list.Add();
    if (p.Filled)
        e->InitZone(width, ActiveLayer);
    else
        e->InitTrack(width, ActiveLayer);
    e->Clearance = CurrentClearance;
    // Only the loop count is rounded; PolygonCorner divides 360 by the unrounded Corners.
    const int n = RoundHalfEven(p.Corners);
    for (int i = 0; i <= n; ++i) {
        if (i == n && p.Filled)
            break;
        e->AddPoint(PolygonCorner(p, i));
    }
    // Each ray is a separate track from the shape's origin to one corner, with the outline's width
    // and clearance.
    if (p.Rays)
        for (int i = 0; i < n; ++i)
            AddLine(list, {0, 0}, PolygonCorner(p, i), width)->Clearance = CurrentClearance;
}

// Quarter-circle ring elements, one per quarter. Their outer and inner radii lie w*5000 units,
// half the track width, either side of the running radius c. After each quarter the centre shifts
// by b along the next axis and c grows by b, so the arcs join into a spiral.
void BuildRoundSpiral(const TSpecialFormParams& p, TObjectList& list, int quarters)
{
    const double w = p.TrackWidth;
    // A quarter of (gap + width) in length units: gap 2 mm and width 0.4 mm give b = 6000, so one
    // full turn adds 24000.
    const std::int32_t b = RoundHalfEven((p.Gap + w) * 2500.0);
    // With StartRadius 2 and b = 6000 this gives c = |10000 - 3000| = 7000.
    double c = std::abs(RoundHalfEven(p.StartRadius * 5000.0 - b / 2.0));
    TFloatPoint centre{0, 0};
    for (int i = 1; i <= quarters; ++i) {
        TObjekt* e = list.Add();
        const double outer = w * 5000.0 + c;
        // A track wider than the start radius would reach past the centre:
        // the inner edge stops there.
        const double inner = std::max(0.0, c - w * 5000.0);
        e->InitCircle(centre, RoundHalfEven(outer), RoundHalfEven(inner), ActiveLayer);
        e->Clearance = CurrentClearance;
        // Angles step by 90000 per quarter. Quarter 1 spans 0..90000, and quarter 4 runs from
        // 270000 back to 0.
        e->StartAngle() = ((i - 1) % 4) * 90000;
        e->StopAngle() = (i % 4) * 90000;
        // The centre moves -Y, +X, +Y, -X in turn after quarters 1, 2, 3 and 4.
        switch (i % 4) {
        case 1: centre.Y -= b; break;
        case 2: centre.X += b; break;
        case 3: centre.Y += b; break;
        default: centre.X -= b; break;
        }
        c += b;
    }
}

// A single polyline track that starts at the origin. Each leg moves c along -X, +Y, +X and -Y in
// turn, then c grows by b, half of (gap + width) in length units. Gap 2 mm and width 0.4 mm give b
// = 12000; with StartRadius 2 the legs are 20000, 32000, 44000, and so on.
void BuildSquareSpiral(const TSpecialFormParams& p, TObjectList& list, int quarters)
{
    const std::int32_t b = RoundHalfEven((p.Gap + p.TrackWidth) * 5000.0);
    std::int32_t c = std::abs(RoundHalfEven(p.StartRadius * 10000.0));
    TObjekt* e = list.Add();
    e->InitTrack(Units(p.TrackWidth), ActiveLayer);
    e->Clearance = CurrentClearance;
    TFloatPoint at{0, 0};
    e->AddPoint(at);
    for (int i = 1; i <= quarters; ++i) {
        // The last leg is shortened by 2b. With 4 quarters and the numbers above, c would be 56000
        // and the last leg is 32000.
        if (i == quarters)
            c -= 2 * b;
        switch (i % 4) {
        case 1: at.X -= c; break;
        case 2: at.Y += c; break;
        case 3: at.X += c; break;
        default: at.Y -= c; break;
        }
        e->AddPoint(at);
        c += b;
    }
}

// The outline runs from the origin to (W, -H), so the frame lies below the x axis. Bands of depth
// h sit inside the chosen sides, each closed by a line, and they are split into labelled cells.
void BuildFrame(const TSpecialFormParams& p, TObjectList& list)
{
    // A list that already holds elements is left unchanged.
    if (!list.Empty())
        return;
    const std::int32_t W = Units(p.Width);
    const std::int32_t H = Units(p.Height);
    const std::int32_t h = FrameBandDepth;
    const std::int32_t labelHeight = RoundHalfEven(0.6 * h);
    // The band values work as two flags: 1 and 3 select the first side, 2 and 3 the second, and
    // any other value gives no band there.
    const bool top = p.ColumnBands == 1 || p.ColumnBands == 3;
    const bool bottom = p.ColumnBands == 2 || p.ColumnBands == 3;
    const bool left = p.RowBands == 1 || p.RowBands == 3;
    const bool right = p.RowBands == 2 || p.RowBands == 3;
    auto pt = [](double x, double y) { return FloatPoint(x, y); };

    TObjekt* frame = list.Add();
    frame->InitTrack(FrameLineWidth, ActiveLayer);
    for (TFloatPoint q : {pt(0, 0), pt(W, 0), pt(W, -H), pt(0, -H), pt(0, 0)})
        frame->AddPoint(q);

    if (top || bottom) {
        // With a left or right band the column band lines start or end at h from that edge, so
        // they stop at the row band lines.
        const double x1 = left ? h : 0;
        const double x2 = right ? W - h : W;
        if (top)
            AddLine(list, pt(x1, -h), pt(x2, -h), FrameTickWidth);
        if (bottom)
            AddLine(list, pt(x1, -H + h), pt(x2, -H + h), FrameTickWidth);
        // The loop count is |Columns| rounded, while the cell length uses the unrounded value. A
        // negative count numbers from the far end: Columns -3 with letters gives C, B, A from left
        // to right.
        if (p.Columns != 0) {
            const int n = RoundHalfEven(std::fabs(p.Columns));
            const bool reverse = p.Columns < 0;
            const double l = (x2 - x1) / std::fabs(p.Columns);
            for (int i = 1; i <= n; ++i) {
                const double m = x1 + i * l;
                const int k = reverse ? n - i + 1 : i;
                const std::string text = FrameCellLabel(k, p.ColumnDigits);
                // The last cell ends at x2, where the band's own end line already is, so it gets
                // no tick.
                if (i < n) {
                    if (top)
                        AddLine(list, pt(m, 0), pt(m, -h), FrameTickWidth);
                    if (bottom)
                        AddLine(list, pt(m, -H + h), pt(m, -H), FrameTickWidth);
                }
                // The label cell spans the column horizontally. Vertically it is inset 2000 from
                // the outer edge and 1000 from the band line at -h.
                if (top)
                    AddCentredLabel(list, {RoundHalfEven(m - l), -2000, RoundHalfEven(m), RoundHalfEven(1000.0 - h)},
                                    labelHeight, text);
                if (bottom)
                    AddCentredLabel(list,
                                    {RoundHalfEven(m - l), RoundHalfEven(-H + h - 1000.0), RoundHalfEven(m), -H + 2000},
                                    labelHeight, text);
            }
        }
    }

    // The same scheme runs down the rows. m decreases from y1 because y grows upwards, and l takes
    // the absolute value because y2 lies below y1.
    if (left || right) {
        const double y1 = top ? -h : 0;
        const double y2 = bottom ? -H + h : -H;
        if (left)
            AddLine(list, pt(h, y1), pt(h, y2), FrameTickWidth);
        if (right)
            AddLine(list, pt(W - h, y1), pt(W - h, y2), FrameTickWidth);
        if (p.Rows != 0) {
            const int n = RoundHalfEven(std::fabs(p.Rows));
            const bool reverse = p.Rows < 0;
            const double l = std::fabs((y2 - y1) / p.Rows);
            for (int i = 1; i <= n; ++i) {
                const double m = y1 - i * l;
                const int k = reverse ? n - i + 1 : i;
                const std::string text = FrameCellLabel(k, p.RowDigits);
                if (i < n) {
                    if (left)
                        AddLine(list, pt(0, m), pt(h, m), FrameTickWidth);
                    if (right)
                        AddLine(list, pt(W - h, m), pt(W, m), FrameTickWidth);
                }
                // The label cell spans the row vertically, between m + l and m. Horizontally it is
                // inset 2000 from the outer edge and 1000 from the band line.
                if (left)
                    AddCentredLabel(list, {2000, RoundHalfEven(m + l), RoundHalfEven(h - 1000.0), RoundHalfEven(m)},
                                    labelHeight, text);
                if (right)
                    AddCentredLabel(list,
                                    {RoundHalfEven(W - h + 1000.0), RoundHalfEven(m + l), W - 2000, RoundHalfEven(m)},
                                    labelHeight, text);
            }
        }
    }
}

}  // namespace

// The angle in degrees is 360 / Corners * i + AngleOffset. Radius 12 mm, i = 0 and offset 0 give
// (120000, 0).
TFloatPoint PolygonCorner(const TSpecialFormParams& p, int i)
{
    const double a = (360.0 / p.Corners * i + p.AngleOffset) * std::numbers::pi / 180.0;
    return FloatPoint(RoundHalfEven(std::cos(a) * p.Radius * 10000.0), RoundHalfEven(std::sin(a) * p.Radius * 10000.0));
}

// 2.3 turns are 9.2 quarters, which round to 9 and give 2.25. 2.375 turns are 9.5 quarters, which
// round half to even to 10 and give 2.5.
double RoundToQuarterTurns(double turns) { return RoundHalfEven(turns / 0.25) * 0.25; }

std::string FrameCellLabel(int k, bool digits)
{
    if (digits)
        return std::to_string(k);
    // The double modulo keeps k <= 0 in range: k = 27 gives A, k = 0 gives Z.
    return std::string(1, static_cast<char>('A' + ((k - 1) % 26 + 26) % 26));
}

// The text is built at the origin and its strokes are generated so that its outline can be
// measured. It is then moved by the cell's centre less half the outline's width and height, both
// measured from the cell's Left and Bottom edges. Both offsets add half the first stroke's width,
// which is 0 when there are no strokes.
TObjekt* AddCentredLabel(TObjectList& list, const TIntRect& cell, std::int32_t height, const std::string& text)
{
    TObjekt* t = list.Add();
    t->InitText({0, 0}, text, 0, height, 1, 1, ActiveLayer, 0, 0);
    BuildTextStrokes(*t, false);
    const TIntRect r = t->GetOutlineRect();
    const double s = t->Strokes.Empty() ? 0.0 : t->Strokes[0]->Width;
    const double dx = cell.Left + (cell.Right - cell.Left) / 2.0 - (static_cast<double>(r.Right) - r.Left) / 2.0 + s / 2.0;
    const double dy = cell.Bottom + std::fabs(static_cast<double>(cell.Bottom) - cell.Top) / 2.0 -
                      std::fabs(static_cast<double>(r.Bottom) - r.Top) / 2.0 + s / 2.0;
    t->Move(dx, dy);
    return t;
}

// A spiral's quarters are Turns * 4 rounded half to even, so 6 turns give 24.
void BuildSpecialForm(const TSpecialFormParams& p, TObjectList& list)
{
    switch (p.Kind) {
    case TSpecialFormKind::Polygon:
        BuildPolygon(p, list);
        break;
    case TSpecialFormKind::Spiral: {
        const int quarters = RoundHalfEven(p.Turns * 4.0);
        if (p.Square)
            BuildSquareSpiral(p, list, quarters);
        else
            BuildRoundSpiral(p, list, quarters);
        break;
    }
    case TSpecialFormKind::Frame:
        BuildFrame(p, list);
        break;
    }
}

// Inside the inner block SelectedOnly is 0, so ListRect measures the whole list rather than a
// selection.
std::int32_t ShapeSize(const TObjectList& list)
{
    TIntRect r;
    {
        ScopedValue<std::uint8_t> all(SelectedOnly, 0);
        r = ListRect(list);
    }
    return std::max(std::abs(r.Right - r.Left), std::abs(r.Top - r.Bottom));
}

// Comparing absolute sides makes the rectangle's corner order irrelevant. A shape exactly as large
// as the board fits.
bool ShapeFitsBoard(const TIntRect& r, std::int32_t boardWidth, std::int32_t boardHeight)
{
    return boardWidth >= std::abs(r.Right - r.Left) && boardHeight >= std::abs(r.Top - r.Bottom);
}

// A rectangle 1000 wide and 500 tall in a 520 x 270 view gives zx = zy = 0.5. A zero-length side
// does not limit the zoom, and when both sides are zero the result is 0.
double FitZoomFor(const TIntRect& r, int viewWidth, int viewHeight)
{
    const double w = std::abs(static_cast<double>(r.Right) - r.Left);
    const double h = std::abs(static_cast<double>(r.Top) - r.Bottom);
    constexpr double none = std::numeric_limits<double>::infinity();
    const double zx = w > 0 ? std::fabs((viewWidth - 20) / w) : none;
    const double zy = h > 0 ? std::fabs((viewHeight - 20) / h) : none;
    const double z = std::min(zx, zy);
    return z == none ? 0.0 : z;
}
