#pragma once
// The printed image of a board: the print copy of the element list in
// print units (1/1000 mm, y upwards, the board at x 0..W, y 0..-H), and
// its rendering onto any canvas whose mapping the caller has set: the
// print preview, the printer page and the clipboard bitmap. The same
// renderer serves all three, so the preview shows what is printed.

#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "cam/print_layout.h"
#include "model/element.h"
#include "model/types.h"

class GdiCanvas;

// Indexes of the ten print colours.
enum TPrintColorIndex : int {
    PrintColorC1, PrintColorS1, PrintColorC2, PrintColorS2, PrintColorI1, PrintColorI2, PrintColorO,
    PrintColorMask1, PrintColorMask2, PrintColorDrillPlan,
};

// Everything the print dialog has chosen.
struct TPrintOptions {
    std::array<bool, 7> Layers{};  // layer code n at index n - 1
    bool Mask1 = false, Mask2 = false, DrillPlan = false;
    bool MirrorSide2 = false;
    bool BlackWhite = false;
    bool Mirror = false;
    bool Targets = false;
    bool Frame = false;
    bool Invert = false;
    bool InfoLine = true;
    bool ScannedCopy = false;  // the scanned copies of C1 and C2 under their copper
    std::array<TColor, 10> Colors{0x000000, 0x0000FF, 0x000000, 0x0000FF, 0x808000, 0x800080, 0x00FF00, 0, 0, 0};
    TPrintTiling Tiling;
    double ScaleDivisor = 1.0;
    std::int32_t DrillTextHeight = 1000;
    bool MaskPads = true, MaskSmd = true, MaskOthers = true;
    std::string Title;
};

// Layer print colour of a code 1..7 (black in black and white, else black
// for other codes).
TColor PrintLayerColor(const TPrintOptions& o, int code);

// Converts one element of the print copy from length units to print units.
void ScaleForPrint(TObjekt& element, double factor = 0.1);
// A deep copy of the list in print units.
void MakePrintCopy(TObjectList& dest, const TObjectList& source, double factor = 0.1);
// Mirrors every element about the board's vertical centre line; twice
// restores it.
void MirrorPrintCopy(TObjectList& copy, std::int32_t boardWidth, std::int32_t boardHeight);

// Renders the board onto the canvas; origin is the window origin of the
// first tile. limit, in device pixels, bounds the clipping (the printable
// area of the preview). A mirrored print (o.Mirror) mirrors the copy for
// the run; the copy is left as found, and so are the painters' global
// switches.
void RenderPrintBoard(GdiCanvas& canvas, TObjectList& copy, const TPrintOptions& o, TPoint origin,
                      std::optional<QRect> limit = std::nullopt);

// The information line at the bottom of a device rectangle (pixels): title,
// scale and the date and time.
void DrawPrintInfoLine(GdiCanvas& canvas, const QRect& rect, const TPrintOptions& o, const std::string& dateTime);
