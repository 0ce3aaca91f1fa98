#pragma once
// Page arithmetic of printing, in print units of 1/1000 mm: the layers
// printed for each board side, the scale slider, placing tiles and the
// second side, centring on the page, the page mapping with the calibration
// factors, the calibration check and the drill-plan labels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/types.h"

// How the board sides are laid out on the page.
enum class TPrintSideMode : std::uint8_t {
    Side1,   // one image seen from side 1
    Side2,   // one image seen from side 2
    Below,   // side 2 below side 1
    Beside,  // side 2 beside side 1
};

// Layer codes printed for a side (1 or 2), first drawn first; checked[i]
// tells whether layer code i + 1 is printed.
std::vector<std::uint8_t> PrintSideLayers(TPrintSideMode mode, int side, const std::array<bool, 7>& checked);

// Scale slider: divisor 20 / position, label 5 x position "%".
double PrintScaleDivisor(int position);
std::string PrintScaleLabel(int position);
// The page origin after the divisor changes, so that the board keeps its
// place on the scaled page.
TPoint PrintOriginAfterScale(TPoint origin, double oldDivisor, double newDivisor);

// Board size, tiles and side layout of one print.
struct TPrintTiling {
    std::int32_t BoardWidth = 0;   // W
    std::int32_t BoardHeight = 0;  // H
    std::int32_t TilesX = 1;
    std::int32_t TilesY = 1;
    std::int32_t TileGap = 0;      // g
    std::int32_t SideGap = 10000;  // G
    TPrintSideMode Mode = TPrintSideMode::Side1;
};

// Window origin of tile (column c, row r), both from 1, given the first
// tile's origin; and the window origin of that tile's side 2.
TPoint PrintTileOrigin(const TPrintTiling& t, TPoint origin, int column, int row);
TPoint PrintSide2Origin(const TPrintTiling& t, TPoint tileOrigin);

// Extent of the printed elements, y upwards (Left, Right, Bottom, Top).
struct TPrintExtent {
    std::int64_t Left = 0, Right = 0, Bottom = 0, Top = 0;
};

// The page origin that centres the print in the printable area (mm) at the
// divisor s: the boards themselves when centreBoards is set, else the
// printed extent (mirrored: measured from the right edge).
TPoint PrintCenteredOrigin(const TPrintTiling& t, double printableWidthMM, double printableHeightMM, double s,
                           bool centreBoards, const TPrintExtent& extent, bool mirrored);

// Window extent of the printed page for a printer resolution: the page is
// mapped so that print units become millimetres on paper at the divisor s
// and the calibration factors kx, ky (above 1 enlarges). The viewport holds
// the device pixels of 10 m, the window that length in print units, so the
// rounding of the pixel count stays far below a printer dot.
struct TPrintPageMapping {
    std::int32_t ViewportX = 0, ViewportY = 0;  // y negative: upwards
    std::int32_t WindowX = 0, WindowY = 0;
};
TPrintPageMapping PrintPageMapping(double dpiX, double dpiY, double s, double kx, double ky);

// The calibration inputs checked on OK: both factors when each lies in
// 0.8..1.2, nothing otherwise. A decimal point is the separator; an empty or
// unreadable text counts as 0.
std::optional<std::pair<double, double>> CheckPrintCalibration(const std::string& x, const std::string& y);
// A factor as the calibration inputs show it ("1.00000").
std::string FormatCalibrationFactor(double factor);

// Drill-plan label of a drill radius in print units: the diameter in mm
// with two decimals, or in mil with one, at most 10 characters.
std::string DrillPlanLabel(double drillRadius, bool mil, char decimalPoint = '.');

// Layout of the preview: the sheet in a panel of cw x ch pixels.
struct TPreviewLayout {
    double MMPerPixel = 1.0;
    int SheetLeft = 0, SheetTop = 0, SheetWidth = 0, SheetHeight = 0;
};
TPreviewLayout PreviewSheetLayout(int cw, int ch, double sheetWidthMM, double sheetHeightMM);
