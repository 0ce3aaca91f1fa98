/*
 * Prints a board copy onto a canvas, tile by tile and side by side. RenderPrintBoard sets the
 * painters' global switches, mirrors the copy when asked and runs a Renderer. For each image the
 * Renderer draws the ground plane or scanned-copy background, then the layer elements, holes,
 * solder masks and drill plan inside a board clip, then the targets and frame without it.
 * Mirroring and the objects' Forced flags change the copy in place and are undone afterwards, so
 * it works on a copy such as MakePrintCopy builds. DrawPrintInfoLine draws the title line
 * separately in text mapping.
 */
#include "cam/print_render.h"

#include <cmath>

#include "model/common.h"
#include "model/document.h"
#include "model/undo.h"
#include "platform/canvas.h"
#include "render/paint_pads.h"
#include "render/painters.h"
#include "render/scannedcopy.h"

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;

// Only the copper codes get ground planes, inverted fills and holes, and they draw before the silk
// codes.
bool isCopper(int code) { return code == 1 || code == 3 || code == 5 || code == 6; }
bool isSilk(int code) { return code == 2 || code == 4; }

std::int32_t scaleLen(std::int32_t v, double f) { return static_cast<std::int32_t>(std::lround(v * f)); }
TFloatPoint scalePoint(TFloatPoint p, double f) { return {float(p.X * f), float(p.Y * f)}; }

// Scales track points together with width, hatch width and clearance. Text strokes are scaled
// through this too.
void scaleTrack(TObjekt& e, double f)
{
    for (TFloatPoint& p : e.Points)
        p = scalePoint(p, f);
    e.Width = scaleLen(e.Width, f);
    e.HatchWidth() = scaleLen(e.HatchWidth(), f);
    e.Clearance = scaleLen(e.Clearance, f);
}

// Keeps the painters' switches and restores them on every way out.
struct PaintStateGuard {
    // The member initialisers copy the globals at construction, and the destructor writes them
    // back even when drawing throws.
    std::uint8_t antialias = Antialias, force = ForceColor, mask = MaskPrint, target = DrawTarget;
    TColor forced = ForcedColor;
    ~PaintStateGuard()
    {
        Antialias = antialias;
        ForceColor = force;
        MaskPrint = mask;
        DrawTarget = target;
        ForcedColor = forced;
    }
};

// Draws one run over the copy. mirrored_ follows the copy's current mirror state so the scanned
// bitmap is placed on the matching edge.
class Renderer {
public:
    // mirrored_ starts as o.Mirror because RenderPrintBoard has already mirrored the copy before
    // the Renderer is built.
    Renderer(GdiCanvas& c, TObjectList& l, const TPrintOptions& o, std::optional<QRect> limit)
        : canvas(c), list(l), opt(o), limit_(limit), mirrored_(o.Mirror)
    {
    }

    void run(TPoint origin)
    {
        const TPrintTiling& t = opt.Tiling;
        const bool twoSides = t.Mode == TPrintSideMode::Below || t.Mode == TPrintSideMode::Beside;
        // The side lists are computed once per run. In the one-image modes side2 is empty and is
        // never drawn.
        const auto side1 = PrintSideLayers(t.Mode, 1, opt.Layers);
        const auto side2 = PrintSideLayers(t.Mode, 2, opt.Layers);
        for (int r = 1; r <= t.TilesY; ++r)
            for (int c = 1; c <= t.TilesX; ++c) {
                const TPoint o = PrintTileOrigin(t, origin, c, r);
                canvas.setWindowOrg(o.X, o.Y);
                clipToBoard();
                background(side1);
                layers(side1);
                if (opt.Mask1)
                    solderMask(1);
                // A one-image print puts both masks on the same image. In the two-side modes mask
                // 2 is drawn on the side-2 image.
                if (!twoSides && opt.Mask2)
                    solderMask(3);
                if (opt.DrillPlan)
                    drillPlan();
                // The clip is reset before the marks so that the target arms, which reach 10 mm
                // past the corners, are not cut at the board edge.
                resetClip();
                marks();
                if (!twoSides)
                    continue;
                const TPoint o2 = PrintSide2Origin(t, o);
                canvas.setWindowOrg(o2.X, o2.Y);
                // Side 2 is mirrored for its pass and turned back afterwards, with mirrored_
                // toggled both times, so the next tile starts from the same state.
                if (opt.MirrorSide2) {
                    MirrorPrintCopy(list, t.BoardWidth, t.BoardHeight);
                    mirrored_ = !mirrored_;
                }
                clipToBoard();
                background(side2);
                layers(side2);
                if (opt.Mask2)
                    solderMask(3);
                if (opt.DrillPlan)
                    drillPlan();
                if (opt.MirrorSide2) {
                    MirrorPrintCopy(list, t.BoardWidth, t.BoardHeight);
                    mirrored_ = !mirrored_;
                }
                resetClip();
                marks();
            }
    }

private:
    GdiCanvas& canvas;
    TObjectList& list;
    const TPrintOptions& opt;
    std::optional<QRect> limit_;
    bool mirrored_;  // the copy is mirrored at the moment (whole print or side 2)

    int W() const { return opt.Tiling.BoardWidth; }
    int H() const { return opt.Tiling.BoardHeight; }
    TColor color(int code) const { return PrintLayerColor(opt, code); }

    void clipToBoard()
    {
        // The board runs from (0, 0) to (W, -H) with y upwards. The device rectangle is normalised
        // for the flipped y and widened by one pixel so edge lines survive.
        QRect r = QRect(canvas.toDevice({0, 0}), canvas.toDevice({W(), -H()})).normalized().adjusted(-1, -1, 1, 1);
        if (limit_)
            r = r.intersected(*limit_);
        canvas.setClipRect(r);
    }

    void resetClip()
    {
        if (limit_)
            canvas.setClipRect(*limit_);
        else
            canvas.clearClip();
    }

    void fillBoard(TColor c)
    {
        // A zero-width pen in the fill colour gives an outline the same colour as the fill.
        canvas.pen = CanvasPen{};
        canvas.pen.color = c;
        canvas.pen.width = 0;
        canvas.brush = CanvasBrush{};
        canvas.brush.color = c;
        canvas.rectangle(0, 0, W(), -H());
    }

    void background(const std::vector<std::uint8_t>& codes)
    {
        // Walks the codes from the last drawn back. The last checked copper layer with an
        // automatic ground plane wins and sets ForcedColor, which stays set until the guard
        // restores it.
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            if (isCopper(*it) && AutoGroundPlane[*it]) {
                ForcedColor = color(*it);
                groundPlane(*it);
                return;
            }
        // Without inversion only a scanned copy of C1 or C2 forms the background. With inversion
        // the last copper layer's colour fills the board first. With no copper at all, a mask
        // colour fills it.
        if (!opt.Invert) {
            for (auto it = codes.rbegin(); it != codes.rend(); ++it)
                if (*it == LayerC1 || *it == LayerC2) {
                    scannedCopy(*it);
                    return;
                }
            return;
        }
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            if (isCopper(*it)) {
                fillBoard(color(*it));
                scannedCopy(*it);
                return;
            }
        if (opt.Mask1 || opt.Mask2)
            fillBoard(opt.BlackWhite ? kBlack : opt.Colors[opt.Mask1 ? PrintColorMask1 : PrintColorMask2]);
    }

    // The scanned copy of the side of C1 or C2, at its resolution and offset
    // from the board's top left corner, or from its right edge while the copy
    // is mirrored. A 1-bit copy prints its black pixels in the layer colour on
    // white, or white on the layer colour when inverted.
    void scannedCopy(int layer)
    {
        // Returns when scanned copies are off, the layer is neither C1 nor C2, or that layer is
        // not checked for printing.
        if (!opt.ScannedCopy || (layer != LayerC1 && layer != LayerC2) || !opt.Layers[std::size_t(layer - 1)])
            return;
        const TScannedCopy& scan = ScannedCopy[layer == LayerC1 ? 0 : 1];
        if (!scan.Loaded() || scan.Dpi <= 0)
            return;
        QImage image = scan.Bitmap;
        if (scan.Monochrome())
            ColorMonochrome(image, opt.Invert ? kWhite : color(layer), opt.Invert ? color(layer) : kWhite);
        const auto length = [&](int pixels) {
            // Pixels / dpi gives inches, * 25.4 gives mm, * 1000 gives print units. Example: 3000
            // pixels at 300 dpi give 254000.
            return int(std::lround(pixels / double(scan.Dpi) * 25.4 * 10000 * 0.1));
        };
        const int wl = length(image.width()), hl = length(image.height());
        // Each offset step is 100 print units, that is 0.1 mm.
        const int ox = scan.OffsetX * 100, oy = scan.OffsetY * 100;
        int left = ox;
        if (mirrored_) {
            image = image.mirrored(true, false);
            // While mirrored, the bitmap is flipped and its right edge sits ox from the board's
            // right edge. Example: W 160000, wl 100000, ox 5000 gives left 55000.
            left = W() - wl - ox;
        }
        // The negative height runs the image downwards from -oy, because y points upwards.
        canvas.copyRect(QRect(left, -oy, wl, -hl), image, image.rect());
    }

    void groundPlane(int layer)
    {
        if (!opt.Invert)
            fillBoard(ForcedColor);
        scannedCopy(layer);
        // Every object on the layer first draws its clearance with Forced set, cutting the plane.
        // Forced is cleared again so the copy's flags stay as they were.
        for (TObjekt* e : list)
            if (LiesOnLayer(e, layer)) {
                e->Forced = 1;
                DrawObjectClearance(*e, canvas);
                e->Forced = 0;
            }
        // Only objects flagged Thermal draw thermals, then through-hole pads and SMD pads, each
        // with its own painter.
        for (TObjekt* e : list) {
            if (!LiesOnLayer(e, layer) || !e->Thermal)
                continue;
            e->Forced = 1;
            if (e->Kind == KindPad)
                DrawPadThermals(*e, canvas, std::uint8_t(layer));
            else if (e->Kind == KindSmdPad)
                DrawSmdThermals(*e, canvas);
            e->Forced = 0;
        }
    }

    void layerElements(int layer)
    {
        // Inverted copper draws white over the board filled in the layer colour.
        const TColor c = isCopper(layer) && opt.Invert ? kWhite : color(layer);
        // Pads are drawn after every other element so they sit above tracks. Zone cutouts are
        // skipped.
        for (TObjekt* e : list)
            if (e->Kind != KindPad && !(e->Kind == KindZone && e->Cutout) && LiesOnLayer(e, layer))
                DrawObjectInColor(*e, canvas, c);
        for (TObjekt* e : list)
            if (e->Kind == KindPad && LiesOnLayer(e, layer))
                DrawObjectInColor(*e, canvas, c);
    }

    void holes(int layer)
    {
        // Inversion swaps the drill fill and the ring colour.
        const TColor fill = opt.Invert ? color(layer) : kWhite;
        const TColor ring = opt.Invert ? kWhite : color(layer);
        for (TObjekt* e : list) {
            if (e->Kind != KindPad || !LiesOnLayer(e, layer))
                continue;
            const PadParams p = e->GetPadParams();
            const int x = int(std::lround(p.X)), y = int(std::lround(p.Y));
            const int d = int(std::lround(p.DrillRadius));
            canvas.pen = CanvasPen{};
            canvas.pen.width = 0;
            canvas.brush = CanvasBrush{};
            canvas.brush.color = fill;
            // A pad whose outer radius equals its drill radius has no copper ring: its hole gets a
            // ring-coloured outline and two diagonal strokes.
            const bool bare = p.OuterRadius == p.DrillRadius;
            canvas.pen.color = bare ? ring : fill;
            canvas.ellipse(x - d, y - d, x + d + 1, y + d + 1);
            if (bare) {
                const int c = int(std::lround(p.OuterRadius / 2));
                // s shifts the second stroke by about one device step: divisor 0.5 gives 2,
                // divisor 1 gives 1.
                const int s = int(std::lround(1.0 / opt.ScaleDivisor));
                canvas.moveTo(x - c, y + c);
                canvas.lineTo(x + c, y - c);
                canvas.moveTo(x + c - s, y + c);
                canvas.lineTo(x - c - s, y - c);
            }
        }
    }

    void layers(const std::vector<std::uint8_t>& codes)
    {
        // Draws all copper, then silk, then LayerO. Holes come last so they show through
        // everything drawn before.
        for (auto code : codes)
            if (isCopper(code))
                layerElements(code);
        for (auto code : codes)
            if (isSilk(code))
                layerElements(code);
        for (auto code : codes)
            if (code == LayerO)
                layerElements(code);
        for (auto code : codes)
            if (isCopper(code))
                holes(code);
    }

    void solderMask(int layer)
    {
        // Inversion takes priority over black-and-white, which takes priority over the side's mask
        // colour. Layer 1 uses mask colour 1 and every other layer uses mask colour 2.
        const TColor c = opt.Invert       ? kWhite
                         : opt.BlackWhite ? kBlack
                                          : opt.Colors[layer == 1 ? PrintColorMask1 : PrintColorMask2];
        // MaskPrint stays set only while the mask objects draw and is cleared before returning.
        MaskPrint = 1;
        for (TObjekt* e : list) {
            if (!e->SolderMask || !LiesOnLayer(e, layer))
                continue;
            // Through-hole pads, SMD pads and all other kinds each have their own option.
            const bool take = e->Kind == KindPad ? opt.MaskPads : e->Kind == KindSmdPad ? opt.MaskSmd : opt.MaskOthers;
            if (take)
                DrawObjectInColor(*e, canvas, c);
        }
        MaskPrint = 0;
    }

    void drillPlan()
    {
        const TColor c = opt.BlackWhite ? kBlack : opt.Colors[PrintColorDrillPlan];
        canvas.pen = CanvasPen{};
        canvas.pen.color = c;
        canvas.pen.width = 0;
        canvas.brush = CanvasBrush{};
        canvas.brush.style = BrushStyle::Clear;
        canvas.font = CanvasFont{};
        canvas.font.name = "Arial";
        canvas.font.height = opt.DrillTextHeight;
        canvas.font.color = c;
        // The half-size of the cross is 300 print units, 0.3 mm.
        const int k = int(std::lround(3000 * 0.1));
        for (TObjekt* e : list) {
            // Pads on LayerS1 or LayerS2, and pads without a drill, get no mark.
            if (e->Kind != KindPad || e->Layer == LayerS1 || e->Layer == LayerS2)
                continue;
            const PadParams p = e->GetPadParams();
            if (p.DrillRadius <= 0)
                continue;
            const int x = int(std::lround(p.X)), y = int(std::lround(p.Y));
            canvas.moveTo(x - k, y + k);
            canvas.lineTo(x + k, y - k);
            canvas.lineTo(x - k, y + k);
            canvas.moveTo(x + k, y + k);
            canvas.lineTo(x - k, y - k);
            canvas.lineTo(x + k, y + k);
            const std::string label = DrillPlanLabel(p.DrillRadius, ShowMil != 0);
            // The label is centred under the cross, DrillTextHeight + 300 units from the pad
            // centre. The global ShowMil picks the unit.
            canvas.textOut(x - canvas.textWidth(label) / 2, y + opt.DrillTextHeight + 300, label);
        }
    }

    void marks()
    {
        // The targets are crosses at the four board corners, 10 mm each way, drawn with a 100-unit
        // (0.1 mm) pen.
        if (opt.Targets) {
            canvas.pen = CanvasPen{};
            canvas.pen.width = 100;
            for (TPoint p : {TPoint{0, 0}, TPoint{0, -H()}, TPoint{W(), 0}, TPoint{W(), -H()}}) {
                canvas.moveTo(p.X, p.Y + 10000);
                canvas.lineTo(p.X, p.Y - 10000);
                canvas.moveTo(p.X - 10000, p.Y);
                canvas.lineTo(p.X + 10000, p.Y);
            }
            canvas.pen.width = 0;
        }
        if (opt.Frame) {
            canvas.pen = CanvasPen{};
            canvas.pen.width = 0;
            canvas.moveTo(0, 0);
            canvas.lineTo(W(), 0);
            canvas.lineTo(W(), -H());
            canvas.lineTo(0, -H());
            canvas.lineTo(0, 0);
        }
    }
};

}  // namespace

TColor PrintLayerColor(const TPrintOptions& o, int code)
{
    // Codes outside 1..7 and black-and-white prints give black. Otherwise the colour is
    // Colors[code - 1].
    if (o.BlackWhite || code < 1 || code > 7)
        return kBlack;
    return o.Colors[code - 1];
}

// Scales the geometry of each kind by f. Pads rebuild their points after the new size. Every kind,
// including those left unscaled, drops its cached outline so it is rebuilt at the new geometry.
void ScaleForPrint(TObjekt& e, double f)
{
    switch (e.Kind) {
    case KindPad:
        e.Pos = scalePoint(e.Pos, f);
        e.Size = scalePoint(e.Size, f);
        e.Clearance = scaleLen(e.Clearance, f);
        e.RebuildPadPoints(-1, 0);
        break;
    case KindZone:
    case KindTrack: scaleTrack(e, f); break;
    case KindCircle:
        e.Pos = scalePoint(e.Pos, f);
        e.Size = scalePoint(e.Size, f);
        e.Clearance = scaleLen(e.Clearance, f);
        break;
    case KindText:
        for (TObjekt* s : e.Strokes)
            scaleTrack(*s, f);
        e.Clearance = scaleLen(e.Clearance, f);
        break;
    case KindSmdPad:
        e.Pos = scalePoint(e.Pos, f);
        e.Size = scalePoint(e.Size, f);
        for (TFloatPoint& p : e.Points)
            p = scalePoint(p, f);
        e.Clearance = scaleLen(e.Clearance, f);
        break;
    default: break;
    }
    e.Outline.reset();
}

void MakePrintCopy(TObjectList& dest, const TObjectList& source, double factor)
{
    CopyObjectList(dest, source);
    for (TObjekt* e : dest)
        ScaleForPrint(*e, factor);
}

void MirrorPrintCopy(TObjectList& copy, std::int32_t boardWidth, std::int32_t boardHeight)
{
    // The pivot is the board centre, so mirroring places a point at x at W - x.
    const TFloatPoint pivot{float(boardWidth / 2.0), float(boardHeight / 2.0)};
    for (TObjekt* e : copy) {
        e->MirrorH(pivot);
        e->Outline.reset();
    }
}

void RenderPrintBoard(GdiCanvas& canvas, TObjectList& copy, const TPrintOptions& o, TPoint origin,
                      std::optional<QRect> limit)
{
    PaintStateGuard guard;
    Antialias = 0;
    // ForceColor is on only for inverted prints.
    ForceColor = o.Invert ? 1 : 0;
    MaskPrint = 0;
    DrawTarget = DrawTargetExport;
    // A mirrored print turns the copy for the run and back after it.
    if (o.Mirror)
        MirrorPrintCopy(copy, o.Tiling.BoardWidth, o.Tiling.BoardHeight);
    Renderer(canvas, copy, o, limit).run(origin);
    if (o.Mirror)
        MirrorPrintCopy(copy, o.Tiling.BoardWidth, o.Tiling.BoardHeight);
    // The caller gets the canvas back with no clip at all, even when a limit was given.
    canvas.clearClip();
}

void DrawPrintInfoLine(GdiCanvas& canvas, const QRect& rect, const TPrintOptions& o, const std::string& dateTime)
{
    if (!o.InfoLine || rect.height() <= 0)
        return;
    // QRect's bottom is inclusive, so b is the first row below the rectangle.
    const int ht = rect.height(), wd = rect.width(), b = rect.bottom() + 1;
    // The band is 1/60 of the height, with margin and pen 5% of it (at least 1), the font 80% and
    // the side margins 30%. Example: a height of 6000 gives a 100-high band, a 5 margin and an
    // 80-high font.
    const int a = int(std::lround(ht / 60.0));
    const int p = int(std::lround(a * 0.05));
    canvas.setMapMode(MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(rect.left(), 0);
    canvas.pen = CanvasPen{};
    canvas.pen.width = std::max(p, 1);
    canvas.brush = CanvasBrush{};
    canvas.brush.style = BrushStyle::Clear;
    canvas.rectangle(p, b - a - p, wd - p, b - p);
    canvas.font = CanvasFont{};
    canvas.font.name = "Arial";
    canvas.font.height = int(std::lround(a * 0.8));
    const int m = int(std::lround(a * 0.3));
    const int y = int(std::lround((a - canvas.font.height) / 2.0)) + b - a - p;
    // The percentage is worked out from the divisor: divisor 0.5 shows "200 %".
    const int percent = int(std::lround(100.0 / o.ScaleDivisor));
    canvas.textOut(m, y, o.Title + " - " + std::to_string(percent) + " %");
    canvas.textOut(wd - m - canvas.textWidth(dateTime), y, dateTime);
    canvas.setViewportOrg(0, 0);
}
