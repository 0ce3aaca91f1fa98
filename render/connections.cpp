/*
 * Draws the rats-nest lines between connected pads and the pick-and-place cross. Antialias chooses
 * between two ways of drawing: through the rasteriser in screen pixels, or with the canvas pen in
 * rounded board coordinates that the canvas mapping places. DrawConnections walks a whole list and
 * draws each line from both of its ends. DrawObjectConnections draws one pad's lines shifted for a
 * drag, in plain mode only, and can use the pen's NotXor mode. ImmediateScope forces immediate
 * rasteriser output for the length of a call and puts the global flag back on every return.
 */
#include "render/connections.h"

#include <algorithm>
#include <cmath>

#include "model/common.h"
#include "model/document.h"
#include "model/isolation.h"
#include "platform/canvas.h"
#include "render/myagg.h"


namespace {

constexpr std::uint8_t ToolTrack = 1;
constexpr std::uint8_t ToolConnection = 9;
constexpr std::uint8_t ToolAutoroute = 11;


TFloatPoint CentreOf(const TObjekt& e)
{
    TFloatPoint c;
    e.Centre(c);
    return c;
}

// Renders the rasteriser's content at once, whatever the batch mode of the
// element painters is.
class ImmediateScope {
public:
    // Keeps the previous value and restores it, so nested scopes leave the outer setting as it
    // was.
    ImmediateScope() : saved_(AggImmediate) { AggImmediate = 1; }
    ~ImmediateScope() { AggImmediate = saved_; }
private:
    std::uint8_t saved_;
};

}  // namespace

TColor ConnectionLineColor(const TObjekt& a, const TObjekt& b)
{
    // Later checks override earlier ones: the both-selected colour wins over the drag highlight,
    // which wins over the scheme colour.
    TColor color = CurrentColorScheme[SlotConnections];
    if (DragGhost)
        color = CurrentHighlightColor;
    if ((Tool == ToolConnection || Tool == ToolAutoroute) && a.Selected && b.Selected)
        color = ConnectionBothSelectedColor;
    return color;
}

void DrawConnections(GdiCanvas& canvas, TObjectList& list)
{
    // The photo view shows no rats-nest lines.
    if (RealView)
        return;
    ImmediateScope immediate;
    // In plain mode the pen style and width are set once for all lines; only the colour changes
    // per line.
    if (!Antialias) {
        canvas.pen.style = PenStyle::Solid;
        canvas.pen.width = 0;
    }
    for (TObjekt* e : list) {
        if (!e->IsPadOrSmdPad() || e->Connections.empty() || !e->Shown)
            continue;
        const TFloatPoint from = CentreOf(*e);
        for (TObjekt* c : e->Connections) {
            // A null or hidden partner suppresses its line.
            if (!c || !c->Shown)
                continue;
            const TFloatPoint to = CentreOf(*c);
            const TColor color = ConnectionLineColor(*e, *c);
            if (Antialias) {
                // Anti-aliased lines are stroked 1.5 pixels wide in screen coordinates.
                const TFloatPoint a = BoardToScreen(from);
                const TFloatPoint b = BoardToScreen(to);
                AggPath path;
                path.move_to(a.X, a.Y);
                path.line_to(b.X, b.Y);
                AggStrokePath(path, color, 1.5);
            } else {
                canvas.pen.color = color;
                const TPoint a = RoundPoint(from), b = RoundPoint(to);
                canvas.moveTo(a.X, a.Y);
                canvas.lineTo(b.X, b.Y);
            }
        }
    }
}

void DrawObjectConnections(GdiCanvas& canvas, TObjekt& element, double dx, double dy)
{
    // Plain mode only. i is the pad's index in ObjectList, or -1 without a list.
    if (Antialias || RealView || !element.IsPadOrSmdPad() || element.Connections.empty())
        return;
    canvas.pen.style = PenStyle::InsideFrame;
    canvas.pen.width = 0;
    const int i = ObjectList ? ObjectList->IndexOf(&element) : -1;
    const TFloatPoint from = CentreOf(element);
    for (TObjekt* c : element.Connections) {
        if (!c)
            continue;
        canvas.pen.color = CurrentColorScheme[SlotConnections];
        // Here the tools ToolAutoroute and ToolTrack select the both-selected colour.
        if ((Tool == ToolAutoroute || Tool == ToolTrack) && element.Selected && c->Selected)
            canvas.pen.color = ConnectionBothSelectedColor;
        // For two selected pads, the pad at the later index draws the line and the other skips it.
        // With pads at indices 3 and 7, pad 3 sees j = 7 and skips, while pad 7 sees j = 3 and
        // draws. Without ObjectList both indices are -1, so such lines are always skipped.
        if (canvas.pen.mode == PenMode::NotXor) {
            const int j = ObjectList ? ObjectList->IndexOf(c) : -1;
            if (c->Selected && !(j < i))
                continue;
            canvas.pen.color = ConnectionXorColor;
        }
        TFloatPoint to = CentreOf(*c);
        double tx = to.X, ty = to.Y;
        // A selected partner moves with the drag, so its end is shifted too; an unselected partner
        // stays where it is.
        if (c->Selected) {
            tx += dx;
            ty += dy;
        }
        canvas.moveTo(RoundHalfEven(from.X + dx), RoundHalfEven(from.Y + dy));
        canvas.lineTo(RoundHalfEven(tx), RoundHalfEven(ty));
    }
}

void DrawComponentMarker(GdiCanvas& canvas, TFloatPoint p)
{
    if (Antialias) {
        ImmediateScope immediate;
        const TFloatPoint s = PixelCentre(BoardToScreen(p));
        // Arm length in pixels; zoom 0.002 gives 10 pixels each way from the centre.
        const double d = RoundHalfEven(Zoom * 5000);
        AggDrawLine(FloatPoint(s.X - d, s.Y), FloatPoint(s.X + d, s.Y), CurrentContrastColor, false, 1.0);
        AggDrawLine(FloatPoint(s.X, s.Y - d), FloatPoint(s.X, s.Y + d), CurrentContrastColor, false, 1.0);
        return;
    }
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.width = 0;
    canvas.pen.color = CurrentContrastColor;
    // The plain arms reach one extra pixel, converted to length units, at their far ends; zoom
    // 0.002 adds 500 units. The conversion is skipped at zero zoom.
    const double onePixel = Zoom > 0 ? 1.0 / Zoom : 0.0;
    canvas.moveTo(RoundHalfEven(p.X - 5000.0), RoundHalfEven(p.Y));
    canvas.lineTo(RoundHalfEven(p.X + 5000.0 + onePixel), RoundHalfEven(p.Y));
    canvas.moveTo(RoundHalfEven(p.X), RoundHalfEven(p.Y - 5000.0));
    canvas.lineTo(RoundHalfEven(p.X), RoundHalfEven(p.Y + 5000.0 + onePixel));
}

