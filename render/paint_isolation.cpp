/*
 * Draws the traced isolation contours in two ways. DrawMillingContours keeps only the contours
 * with an edge near the frame, converts their nodes to frame pixels, gathers them into one path
 * and strokes that path white in a single call. DrawIsolationOutlines draws every segment directly
 * on a canvas in board coordinates, switching between white and red from one segment to the next.
 * OutlineHairline picks thin lines over tool-width lines in both.
 */
#include "render/paint_isolation.h"

#include <algorithm>
#include <cmath>

#include "model/common.h"
#include "platform/canvas.h"
#include "render/myagg.h"

// Nonzero gives 1.5-pixel strokes and no window growth in the anti-aliased pass, and a width-0 pen
// on the canvas.
std::uint8_t OutlineHairline = 0;

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;

TFloatPoint ScreenOf(const TOutlineNode& n)
{
    const TFloatPoint s = BoardToScreen(FloatPoint(n.X, n.Y));
    // Rounds to whole frame pixels, so the visibility test works on pixel positions and not on
    // fractions.
    return FloatPoint(std::nearbyint(s.X), std::nearbyint(s.Y));
}

// Whether an edge of the contour meets the window (frame pixels).
bool ContourVisible(const TTracedContour& c, double left, double top, double right, double bottom)
{
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo pairs the last node with the first, so the closing edge is tested too. An
        // edge counts when its bounding box overlaps the window, so an edge that passes near a
        // corner can count without crossing the window.
        const TFloatPoint a = ScreenOf(*c[i]), b = ScreenOf(*c[(i + 1) % n]);
        if (std::max(a.X, b.X) >= left && std::min(a.X, b.X) <= right && std::max(a.Y, b.Y) >= top &&
            std::min(a.Y, b.Y) <= bottom)
            return true;
    }
    return false;
}

}  // namespace

void DrawMillingContours(const std::vector<TTracedContour>& contours)
{
    if (contours.empty())
        return;
    // Half the stroke width in pixels, so a contour lying just outside the frame still shows its
    // stroke edge. For example, IsolationWidth 10 at Zoom 0.3 gives nearbyint(1.5) = 2.
    const double grow = OutlineHairline ? 0.0 : std::nearbyint(IsolationWidth * Zoom / 2.0);
    const double left = -grow, top = -grow;
    const double right = FrameBitmap.width() + grow, bottom = FrameBitmap.height() + grow;
    AggPath path;
    bool any = false;
    for (const TTracedContour& c : contours) {
        if (c.empty() || !ContourVisible(c, left, top, right, bottom))
            continue;
        const TFloatPoint first = BoardToScreen(FloatPoint(c[0]->X, c[0]->Y));
        path.move_to(first.X, first.Y);
        for (std::size_t i = 1; i < c.size(); ++i) {
            const TFloatPoint p = BoardToScreen(FloatPoint(c[i]->X, c[i]->Y));
            path.line_to(p.X, p.Y);
        }
        path.line_to(first.X, first.Y);
        any = true;
    }
    // Nothing is stroked when every contour is empty or lies outside the window.
    if (any)
        AggStrokePath(path, kWhite, OutlineHairline ? 1.5 : std::max(1.0, IsolationWidth * Zoom));
}

void DrawIsolationOutlines(GdiCanvas& canvas, const std::vector<TTracedContour>& contours)
{
    canvas.pen.width = OutlineHairline ? 0 : IsolationWidth;
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.mode = PenMode::Copy;
    bool white = true;
    for (const TTracedContour& c : contours) {
        if (c.empty())
            continue;
        const std::size_t n = c.size();
        for (std::size_t i = 0; i < n; ++i) {
            const TOutlineNode& a = *c[i];
            const TOutlineNode& b = *c[(i + 1) % n];
            // The colour is not reset between contours, so the colour of a contour's first segment
            // depends on how many segments came before it.
            canvas.pen.color = white ? kWhite : kRed;
            white = !white;
            canvas.moveTo(a.X, a.Y);
            canvas.lineTo(b.X, b.Y);
        }
    }
}
