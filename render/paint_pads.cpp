/*
 * Paints through-hole pads, SMD pads and their thermal spokes. Each call draws either on the plain
 * canvas in board units or into the anti-aliased frame, depending on Antialias. PaintPad and
 * PaintPadClearance pass DrawPad a grow value, which is either the mask print offset or the
 * clearance. DrawPad picks the final colour, then draws a bare-hole drill mark or the form shape
 * through DrawPadForm. The SMD painters fill the four stored corners, enlarged while a mask is
 * printed or a clearance is painted. The colour comes from the canvas pen, and the pad and SMD
 * painters that draw leave the pen style at InsideFrame.
 */
#include "render/paint_pads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QPoint>

#include "model/common.h"
#include "model/geometry.h"
#include "model/element.h"
#include "model/spokes.h"
#include "platform/canvas.h"
#include "render/myagg.h"
#include "render/paint_util.h"

namespace {

using namespace paintutil;

// A closed sub-path through board points.
template <class Points>
void AddPolygon(AggPath& path, const Points& points, std::size_t count)
{
    // Closes the sub-path with close_polygon instead of a final line back to the start.
    AddPolyline(path, points, count, true);
}

template <class Points>
void PlainPolygon(GdiCanvas& canvas, const Points& points, std::size_t count)
{
    // Rounds the vertices to whole board units before the canvas polygon.
    canvas.polygon(RoundedPoints(points, count));
}

// For octagon forms the pad's turn is measured from the second and third stored points; for the
// other forms it is measured from the first two.
bool IsOctagonForm(std::uint8_t form) { return form == FormOctagon || form == FormOctagonH || form == FormOctagonV; }

// The shape of the pad's form.
void DrawPadForm(TObjekt& e, GdiCanvas& canvas, TColor k, double r, std::int32_t g)
{
    // r is the pad radius in board units, set in DrawPad as grow plus Size.X. In the anti-aliased
    // branch the centre is converted to frame pixels and the radius is scaled by Zoom.
    const double x = e.Pos.X, y = e.Pos.Y;
    switch (e.Form) {
    case FormRound:
        if (Antialias) {
            AggFillDisc(BoardToScreenX(x), BoardToScreenY(y), r * Zoom, k);
        } else {
            if (DragGhost)
                canvas.pen.style = PenStyle::Clear;
            canvas.ellipse(RoundHalfEven(x - r), RoundHalfEven(y + r), RoundHalfEven(x + r), RoundHalfEven(y - r));
        }
        break;
    case FormRoundedH:
    case FormRoundedV:
        // Rounded forms need both end points of their centre line; with fewer points nothing is
        // drawn.
        if (e.Points.size() < 2)
            break;
        if (Antialias) {
            AggPath path;
            MoveTo(path, e.Points[0]);
            LineTo(path, e.Points[1]);
            AggStrokePath(path, k, FrameWidth(2 * r));
        } else {
            canvas.pen.style = PenStyle::InsideFrame;
            // The pen width becomes the full diameter so that a single line gives the rounded pad.
            // The width goes back to 0 afterwards, so later canvas lines are hairlines again.
            canvas.pen.width = RoundHalfEven(2 * r);
            const QPoint a = Rounded(e.Points[0]), b = Rounded(e.Points[1]);
            canvas.moveTo(a.x(), a.y());
            canvas.lineTo(b.x(), b.y());
            canvas.pen.width = 0;
        }
        break;
    case FormOctagon:
    case FormSquare:
    case FormOctagonH:
    case FormRectH:
    case FormOctagonV:
    case FormRectV: {
        // Grown pads are built again from the form, turned like the stored
        // points; the stored points serve as they are otherwise.
        std::array<TFloatPoint, 8> grown{};
        const std::vector<TFloatPoint>* stored = &e.Points;
        std::size_t count = e.Points.size();
        // For grow > 0 the angle of the stored points is taken in degrees (0 when there are too
        // few points). The shape is built unturned at the grown size, and each point is then
        // turned by -a about Pos.
        if (g > 0) {
            const std::size_t from = IsOctagonForm(e.Form) ? 1 : 0;
            const double a = e.Points.size() >= from + 2
                                 ? VectorAngle(e.Points[from], e.Points[from + 1]) * 180 / kPi
                                 : 0.0;
            // The shape builder notes its growth for the outlines; painting
            // must not leave it behind.
            const ScopedValue<std::int32_t> keepGrowth(PadGrowth);
            // PadShapePoints writes at most the eight slots of grown and returns how many it used.
            count = static_cast<std::size_t>(TObjekt::PadShapePoints(e.Pos, g, e.Form, e.Size.X, grown));
            for (std::size_t i = 0; i < count; ++i)
                grown[i] = RotatePoint(grown[i], e.Pos, -a);
            stored = nullptr;
        }
        // A form that yields no points draws nothing.
        if (count == 0)
            break;
        if (Antialias) {
            AggPath path;
            if (stored)
                AddPolygon(path, *stored, count);
            else
                AddPolygon(path, grown, count);
            AggFillPath(path, k);
        } else {
            // The clear pen leaves only the brush fill, so no outline widens the polygon. The
            // solid pen is set back afterwards.
            canvas.pen.style = PenStyle::Clear;
            if (stored)
                PlainPolygon(canvas, *stored, count);
            else
                PlainPolygon(canvas, grown, count);
            canvas.pen.style = PenStyle::Solid;
        }
        break;
    }
    default:
        break;
    }
}

// A bare hole outside the clearance pass: its mark in drag previews only.
void DrawBareHoleMark(TObjekt& e, GdiCanvas& canvas)
{
    if (!DragGhost)
        return;
    const double x = e.Pos.X, y = e.Pos.Y, d = e.Size.Y;
    if (Antialias) {
        // Draws the drill mark in the highlight colour over the background, with a diameter of d *
        // Zoom - 1 pixels.
        AggDrawDrillMark(e.Pos, CurrentHighlightColor, CurrentHighlightColor, CurrentColorScheme[SlotBackground],
                         d * Zoom - 1);
        return;
    }
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.width = 0;
    canvas.brush.style = BrushStyle::Clear;
    // A circle of radius Size.Y with a clear brush, so only the outline is drawn, followed by a
    // cross whose arms span Size.X. The brush is set back to solid at the end.
    canvas.ellipse(RoundHalfEven(x - d), RoundHalfEven(y + d), RoundHalfEven(x + d), RoundHalfEven(y - d));
    const double h = e.Size.X / 2;
    canvas.moveTo(RoundHalfEven(x - h), RoundHalfEven(y + h));
    canvas.lineTo(RoundHalfEven(x + h), RoundHalfEven(y - h));
    canvas.moveTo(RoundHalfEven(x + h), RoundHalfEven(y + h));
    canvas.lineTo(RoundHalfEven(x - h), RoundHalfEven(y - h));
    canvas.brush.style = BrushStyle::Solid;
}

// The SMD pad's rectangle with both side lengths enlarged by grow (each
// length at least 0).
std::array<TFloatPoint, 4> GrownSmdRect(const TObjekt& e, double grow)
{
    // Corners 0-1 and 1-2 are adjacent sides. Callers pass twice the offset, so each side grows by
    // the offset at both ends: a 20 by 10 pad with clearance 3 gets grow 6 and becomes 26 by 16.
    const std::array<TFloatPoint, 4> corners = {e.Points[0], e.Points[1], e.Points[2], e.Points[3]};
    const double w = std::max(0.0, PointDistance(corners[0], corners[1]) + grow);
    const double h = std::max(0.0, PointDistance(corners[1], corners[2]) + grow);
    return ResizeRotatedRect(corners, w, h);
}

void FillSmdRect(GdiCanvas& canvas, const std::array<TFloatPoint, 4>& rect)
{
    if (Antialias) {
        AggPath path;
        AddPolygon(path, rect, rect.size());
        // The anti-aliased fill takes the brush colour, which the SMD painters copy from the pen
        // colour.
        AggFillPath(path, canvas.brush.color);
    } else {
        PlainPolygon(canvas, rect, rect.size());
    }
}

// Colour of the spokes on the plain path.
TColor PlainSpokeColor(const TObjekt& e)
{
    // Later rules override earlier ones. ForceColor and MonochromeMask both give white, winning
    // over the forced colour.
    TColor c = CurrentPlaneColor;
    if (e.Forced)
        c = ForcedColor;
    if (ForceColor)
        c = kWhite;
    if (MonochromeMask)
        c = kWhite;
    return c;
}

// Draws the given spokes (corners in board units) of one pad.
void DrawSpokes(const TObjekt& e, GdiCanvas& canvas, const std::vector<TSpokeCorners>& spokes)
{
    // All spokes go into one path filled once in the plane colour; the forced and monochrome rules
    // of the plain path are not applied here.
    if (Antialias) {
        if (spokes.empty())
            return;
        AggPath path;
        for (const auto& s : spokes)
            AddPolygon(path, s, s.size());
        AggFillPath(path, CurrentPlaneColor);
        return;
    }
    canvas.pen.style = PenStyle::Clear;
    canvas.brush.style = BrushStyle::Solid;
    canvas.brush.color = PlainSpokeColor(e);
    for (const auto& s : spokes)
        PlainPolygon(canvas, s, s.size());
}

}  // namespace

void PaintPad(TObjekt& pad, GdiCanvas& canvas)
{
    // The grow is the pads' solder-mask print offset while MaskPrint is set, and 0 otherwise.
    DrawPad(pad, canvas, canvas.pen.color, false, MaskPrint ? PrintSolderMaskOffsets[0] : 0);
}

void PaintPadClearance(TObjekt& pad, GdiCanvas& canvas)
{
    if (pad.Clearance == 0)
        return;
    DrawPad(pad, canvas, canvas.pen.color, true, pad.Clearance);
}

void DrawPad(TObjekt& e, GdiCanvas& canvas, TColor k, bool clearanceMode, std::int32_t g)
{
    // Size.X serves as the radius for round pads. For example, Size.X 30 with clearance 10 gives r
    // 40.
    const double r = g + static_cast<double>(e.Size.X);
    const TColor background = CurrentColorScheme[SlotBackground];
    // Only a via on copper outside the photo view takes the plating colour, and only when it is
    // neither forced, selected nor painted for clearance, and is not a mask opening while the mask
    // view is on.
    const bool plated = e.IsViaOnCopper() && !RealView && !e.Forced && !e.Selected && !clearanceMode &&
                        !(SolderMaskView && e.HasMaskOpening());
    // cut is set when the colour shows the board through the pad: a grown pad in the background
    // colour, a forced pad in white, or the photo board colour. A bare hole in such a colour is
    // drawn as its form, so it cuts out its area.
    const bool cut = (g > 0 && k == background) || (e.Forced && k == kWhite) || (RealView && k == RealBoardColor);

    canvas.pen.style = PenStyle::Solid;
    canvas.pen.width = 0;
    // The plating colour is not used for the monochrome mask or for drag previews.
    if (!MonochromeMask && plated && !DragGhost)
        k = CurrentColorScheme[SlotPlating];
    canvas.pen.color = k;
    canvas.brush.color = k;

    if (e.IsBareHole() && !cut) {
        DrawBareHoleMark(e, canvas);
    } else {
        DrawPadForm(e, canvas, k, r, g);
        canvas.brush.style = BrushStyle::Solid;
        if (DragGhost && !Antialias) {
            // Under the exclusive-or pen of the plain drag preview this paints
            // the hole area back, so the hole of the dragged pad shows through.
            const double x = e.Pos.X, y = e.Pos.Y, d = e.Size.Y, p = 1 / Zoom;
            canvas.pen.style = PenStyle::Clear;
            canvas.ellipse(RoundHalfEven(x - d + p), RoundHalfEven(y + d - p), RoundHalfEven(x + d),
                           RoundHalfEven(y - d));
            canvas.pen.style = PenStyle::Solid;
        }
    }
    canvas.pen.style = PenStyle::InsideFrame;
}

void PaintSmdPad(TObjekt& e, GdiCanvas& canvas)
{
    canvas.pen.style = PenStyle::Clear;
    canvas.brush.style = BrushStyle::Solid;
    canvas.brush.color = canvas.pen.color;
    // With fewer than four stored points nothing is filled; only the pen and brush settings
    // change.
    if (e.Points.size() >= 4) {
        if (MaskPrint) {
            // Offset slot 1 is the SMD print offset. It is doubled because GrownSmdRect adds grow
            // to the whole side length.
            FillSmdRect(canvas, GrownSmdRect(e, 2.0 * PrintSolderMaskOffsets[1]));
        } else {
            const std::array<TFloatPoint, 4> corners = {e.Points[0], e.Points[1], e.Points[2], e.Points[3]};
            FillSmdRect(canvas, corners);
        }
    }
    canvas.pen.style = PenStyle::InsideFrame;
}

void PaintSmdPadClearance(TObjekt& e, GdiCanvas& canvas)
{
    if (e.Clearance == 0)
        return;
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.width = 0;
    canvas.brush.style = BrushStyle::Solid;
    canvas.brush.color = canvas.pen.color;
    if (e.Points.size() >= 4)
        FillSmdRect(canvas, GrownSmdRect(e, 2.0 * e.Clearance));
    canvas.pen.style = PenStyle::InsideFrame;
}

void DrawPadThermals(TObjekt& e, GdiCanvas& canvas, std::uint8_t layer)
{
    if (!e.Shown || !e.Thermal)
        return;
    // The spoke mask depends on the layer; the spokes are laid out using the pad's angle and
    // Size.X.
    DrawSpokes(e, canvas, PadThermalSpokes(e, GetThermalSpokeMask(e, layer), e.PadAngle(), e.Size.X));
}

void DrawSmdThermals(TObjekt& e, GdiCanvas& canvas)
{
    if (!e.Shown || !e.Thermal)
        return;
    // The SMD spoke mask is always taken for LayerC1.
    DrawSpokes(e, canvas, SmdThermalSpokes(e, GetThermalSpokeMask(e, LayerC1), e.SmdAngle()));
}
