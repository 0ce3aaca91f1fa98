#pragma once
// The photo view's colours and its plain painter. The photo view writes its
// colours into the current colour scheme so that the ordinary painters draw
// in them; the panel that switches it keeps the scheme from before.

#include "model/element.h"
#include "model/types.h"

class GdiCanvas;

// The colours of one photo-view setting.
struct TRealViewColors {
    TColor Board = 0x167516;
    TColor MaskedCopper = 0x00BE00;
    TColor Dark = 0x191919;
    TColor Finish = 0x14AADC;
    TColor Silk = 0xE6E6E6;
    TColor Outline = 0x000000;
};

// The colours for the board-colour item (0 green, 1 blue, 2 copper) and
// the finish item (0 gold, 1 silver, 2 none: like masked copper). An item
// outside its table keeps the previous colours.
TRealViewColors RealViewColorsFor(int boardItem, int finishItem, const TRealViewColors& previous);

// Writes the photo colours into a scheme: background, outline and inner
// layers, and the viewed side's copper and silkscreen; the far side dark.
void WriteRealViewScheme(TColorScheme& scheme, const TRealViewColors& colors, bool topSide);

// What the plain painter shows.
struct TRealViewPlainOptions {
    bool TopSide = true;
    bool XRay = true;
    bool Silkscreen = true;
    TColor Finish = 0x14AADC;
};

// The plain (not anti-aliased) photo layers of an element list on a canvas
// with the board mapping: far side, masked copper, opened copper in the
// finish, silkscreen, outline and black drill holes. The scheme is the same
// afterwards.
void DrawRealViewLayers(GdiCanvas& canvas, TObjectList& list, const TRealViewPlainOptions& options);
