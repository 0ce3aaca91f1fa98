/*
 * Chooses and applies the photo view's colours. RealViewColorsFor maps two menu items to a
 * TRealViewColors set, and WriteRealViewScheme copies a set into a scheme's slots for one side.
 * DrawRealViewLayers paints a list in successive passes. Before each pass it overwrites slots of
 * CurrentColorScheme, and at the end it puts back the scheme it found.
 */
#include "render/realview.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "model/common.h"
#include "model/document.h"
#include "model/geometry.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/painters.h"

namespace {

struct BoardChoice {
    TColor Board;
    TColor MaskedCopper;
};
// Rows follow board items 0, 1 and 2; each row pairs the board colour with the colour of copper
// under the mask on that board.
constexpr std::array<BoardChoice, 3> kBoards = {{{0x167516, 0x00BE00}, {0xC85224, 0xE4A484}, {0x16749C, 0x76B7E7}}};
constexpr TColor kGold = 0x14AADC;
constexpr TColor kSilver = 0xD2D2D2;

// Used by the hole pass; these are the layers whose slots take the copper colours in the copper
// passes.
bool IsCopper(int layer) { return layer == 1 || layer == 3 || layer == 5 || layer == 6; }

}  // namespace

TRealViewColors RealViewColorsFor(int boardItem, int finishItem, const TRealViewColors& previous)
{
    TRealViewColors c = previous;
    if (boardItem >= 0 && boardItem < int(kBoards.size())) {
        c.Board = kBoards[std::size_t(boardItem)].Board;
        c.MaskedCopper = kBoards[std::size_t(boardItem)].MaskedCopper;
    }
    // Board colours are set first because finish item 2 copies the masked copper just chosen:
    // boardItem 7 with finishItem 2 keeps the previous board and gives Finish the previous
    // MaskedCopper.
    if (finishItem == 0)
        c.Finish = kGold;
    else if (finishItem == 1)
        c.Finish = kSilver;
    else if (finishItem == 2)
        c.Finish = c.MaskedCopper;
    // Outline, dark and silk are fixed, whatever previous held.
    c.Outline = 0x000000;
    c.Dark = 0x191919;
    c.Silk = 0xE6E6E6;
    return c;
}

void WriteRealViewScheme(TColorScheme& scheme, const TRealViewColors& colors, bool topSide)
{
    scheme[SlotBackground] = colors.Board;
    scheme[SlotO] = colors.Outline;
    scheme[SlotI1] = colors.Dark;
    scheme[SlotI2] = colors.Dark;
    // topSide swaps the copper and silk slots of the two sides: the viewed side gets masked copper
    // and silk, the other side the dark colour.
    scheme[SlotC1] = topSide ? colors.MaskedCopper : colors.Dark;
    scheme[SlotS1] = topSide ? colors.Silk : colors.Dark;
    scheme[SlotC2] = topSide ? colors.Dark : colors.MaskedCopper;
    scheme[SlotS2] = topSide ? colors.Dark : colors.Silk;
}

void DrawRealViewLayers(GdiCanvas& canvas, TObjectList& list, const TRealViewPlainOptions& options)
{
    // Every pass overwrites slots of the global scheme, so this copy is put back at the end.
    const TColorScheme saved = CurrentColorScheme;
    QRect box = canvas.clipBox();
    TIntRect clip{box.left(), box.top(), box.right(), box.bottom()};
    NormalizeRect(clip);
    // Culling by the clip box applies only to the board target; every other target draws all
    // elements.
    auto inView = [&](const TObjekt* e) {
        if (DrawTarget != DrawTargetBoard)
            return true;
        const TIntRect r = e->GetExtent();
        return RectsTouch(r, clip);
    };
    auto draw = [&](TObjekt* e) {
        if (MirrorView)
            MirrorForBottomView(*e);
        if (PaintElement)
            PaintElement(*e, canvas);
        if (MirrorView)
            MirrorForBottomView(*e);
    };
    auto setSlots = [](std::initializer_list<int> which, TColor c) {
        for (int s : which)
            CurrentColorScheme[std::size_t(s)] = c;
    };
    const int copper = options.TopSide ? 1 : 3;
    const int farCopper = options.TopSide ? 3 : 1;
    const int silk = options.TopSide ? 2 : 4;
    const int farSilk = options.TopSide ? 4 : 2;

    // Passes paint over one another in this order: far side, copper without SolderMask, copper
    // with SolderMask in the finish colour, silkscreen, layer 7 in black, then the holes.
    setSlots({1, 2, 3, 4, 5, 6}, RealFarSideColor);
    canvas.pen.mode = PenMode::Copy;
    if (options.XRay)
        for (TObjekt* e : list)
            if (!e->Cutout && inView(e) &&
                (LiesOnLayer(e, farCopper) || LiesOnLayer(e, 5) || LiesOnLayer(e, 6) ||
                 (options.Silkscreen && LiesOnLayer(e, farSilk))))
                draw(e);
    setSlots({1, 3, 5, 6}, RealMaskedCopperColor);
    // Cutouts are left out of the copper passes but not out of the silkscreen or layer 7 passes.
    for (TObjekt* e : list)
        if (!e->SolderMask && !e->Cutout && LiesOnLayer(e, copper) && inView(e))
            draw(e);
    setSlots({1, 3, 5, 6}, options.Finish);
    for (TObjekt* e : list)
        if (e->SolderMask && !e->Cutout && LiesOnLayer(e, copper) && inView(e))
            draw(e);
    if (options.Silkscreen) {
        setSlots({2, 4}, RealSilkColor);
        for (TObjekt* e : list)
            if (LiesOnLayer(e, silk) && inView(e))
                draw(e);
    }
    setSlots({7}, 0x000000);
    for (TObjekt* e : list)
        if (LiesOnLayer(e, 7) && inView(e))
            draw(e);
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.width = 0;
    canvas.pen.color = 0x000000;
    canvas.brush.style = BrushStyle::Solid;
    canvas.brush.color = 0xFFFFFF;
    // Each pad on a copper layer gets an ellipse reaching Size.Y from its position in each
    // direction, painted after all layers so it lies on top.
    for (TObjekt* e : list) {
        if (e->Kind != KindPad || !IsCopper(e->Layer) || !inView(e))
            continue;
        const int d = int(std::lround(e->Size.Y));
        const int x = int(std::lround(e->Pos.X)), y = int(std::lround(e->Pos.Y));
        canvas.ellipse(x - d, y + d, x + d, y - d);
    }
    CurrentColorScheme = saved;
}
