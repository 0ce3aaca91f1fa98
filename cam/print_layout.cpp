/*
 * Pure page arithmetic for printing, in print units of 1/1000 mm, with no shared state. It picks
 * the layer codes each board side prints, turns the scale slider into a divisor and a label, steps
 * window origins across tiles and onto the second side, and finds the origin that centres boards
 * or the printed extent. It also maps print units to printer pixels with the calibration factors,
 * parses and formats those factors, labels drill sizes, and fits the sheet into the preview panel.
 * The renderer calls PrintSideLayers, PrintTileOrigin and PrintSide2Origin for each tile.
 */
#include "cam/print_layout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <span>
#include <sstream>

namespace {

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
std::int32_t roundI(double v) { return static_cast<std::int32_t>(std::lround(v)); }

// Origins are computed in 64 bits so that products such as W * nx cannot overflow on the way, and
// only the finished coordinate is narrowed to the 32-bit point.
TPoint pt(std::int64_t x, std::int64_t y) { return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}; }

// Integer halving towards zero.
std::int64_t half(std::int64_t v) { return v / 2; }

// The classic locale makes "." the decimal separator whatever the user's locale is. Reading stops
// at the first character that cannot continue a number, so "1,05" reads as 1. A text with no
// number at all gives 0, which the calibration range check then rejects.
double readDecimal(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    if (!(in >> v))
        return 0.0;
    return v;
}

}  // namespace

// In the one-image modes only side 1 gets layers and side 2 gets an empty list. In the two-side
// modes each side draws from its own four-code list. For example, Below with every box checked
// gives {6, 3, 4, 7} for side 2.
std::vector<std::uint8_t> PrintSideLayers(TPrintSideMode mode, int side, const std::array<bool, 7>& checked)
{
    static constexpr std::uint8_t fromSide1[] = {3, 6, 5, 1, 4, 2, 7};
    static constexpr std::uint8_t fromSide2[] = {1, 5, 6, 3, 2, 4, 7};
    static constexpr std::uint8_t twoSide1[] = {5, 1, 2, 7};
    static constexpr std::uint8_t twoSide2[] = {6, 3, 4, 7};
    std::vector<std::uint8_t> out;
    // Keeps the table's drawing order and reads checked at code - 1, so codes 1..7 map to
    // checked[0..6].
    auto take = [&](const auto& codes) {
        for (std::uint8_t code : codes)
            if (checked[code - 1])
                out.push_back(code);
    };
    const bool twoSides = mode == TPrintSideMode::Below || mode == TPrintSideMode::Beside;
    if (!twoSides) {
        if (side == 1)
            take(mode == TPrintSideMode::Side1 ? std::span(fromSide1) : std::span(fromSide2));
    } else {
        take(side == 1 ? std::span(twoSide1) : std::span(twoSide2));
    }
    return out;
}

// Position 10 gives divisor 2 (label "50%"), 20 gives 1 ("100%") and 40 gives 0.5 ("200%"). A
// position of zero or below falls back to divisor 1.
double PrintScaleDivisor(int position) { return position > 0 ? 20.0 / position : 1.0; }

std::string PrintScaleLabel(int position) { return std::to_string(5 * position) + "%"; }

TPoint PrintOriginAfterScale(TPoint origin, double oldDivisor, double newDivisor)
{
    // A zero old divisor would divide by zero, so the origin is kept.
    if (oldDivisor == 0.0)
        return origin;
    const double f = newDivisor / oldDivisor;
    // Example: origin (1000, -400), old divisor 1, new divisor 2 gives (2000, -800).
    return pt(std::llround(origin.X * f), std::llround(origin.Y * f));
}

TPoint PrintTileOrigin(const TPrintTiling& t, TPoint origin, int column, int row)
{
    const std::int64_t W = t.BoardWidth, H = t.BoardHeight, g = t.TileGap, G = t.SideGap;
    std::int64_t y = (H + g) * (row - 1) + origin.Y;
    if (t.Mode == TPrintSideMode::Below)
        y += (row - 1) * (H + G);
    // Each column moves the window origin by W + g against x, and Beside adds W + G more per
    // column to leave room for side 2. Example: W 50000, g 2000, G 10000, Beside, column 3 gives
    // origin.X - 104000 - 120000 = origin.X - 224000.
    std::int64_t x = origin.X - (W + g) * (column - 1);
    if (t.Mode == TPrintSideMode::Beside)
        x -= (column - 1) * (W + G);
    return pt(x, y);
}

TPoint PrintSide2Origin(const TPrintTiling& t, TPoint tileOrigin)
{
    if (t.Mode == TPrintSideMode::Below)
        return pt(tileOrigin.X, std::int64_t(tileOrigin.Y) + t.BoardHeight + t.SideGap);
    // Every mode except Below takes this branch, including the one-image modes.
    return pt(std::int64_t(tileOrigin.X) - (t.BoardWidth + t.SideGap), tileOrigin.Y);
}

TPoint PrintCenteredOrigin(const TPrintTiling& t, double printableWidthMM, double printableHeightMM, double s,
                           bool centreBoards, const TPrintExtent& extent, bool mirrored)
{
    // Half the printable area in print units at divisor s: 200 mm wide at s = 1 gives cx = 100000.
    const std::int64_t cx = std::llround(printableWidthMM * 500 * s);
    const std::int64_t cy = std::llround(printableHeightMM * 500 * s);
    const std::int64_t W = t.BoardWidth, H = t.BoardHeight, nx = t.TilesX, ny = t.TilesY, g = t.TileGap,
                       G = t.SideGap;
    const bool twoSides = t.Mode == TPrintSideMode::Below || t.Mode == TPrintSideMode::Beside;
    // The two-side modes always centre on the boards and ignore centreBoards and the extent.
    if (centreBoards || twoSides) {
        // Half the width of the tile row (nx boards plus nx - 1 gaps), less cx. Example: W 50000,
        // nx 2, g 2000 gives 51000 - 100000 = -49000.
        std::int64_t x = half(W * nx + (nx - 1) * g) - cx;
        if (t.Mode == TPrintSideMode::Beside)
            x += half((W + G) * nx);
        std::int64_t y = cy - half(H * ny + (ny - 1) * g);
        if (t.Mode == TPrintSideMode::Below)
            y -= half((H + G) * ny);
        return pt(x, y);
    }
    const std::int64_t ew = extent.Right - extent.Left, eh = extent.Top - extent.Bottom;
    // A mirrored image carries the extent's right edge to W - Right, which then becomes the left
    // edge.
    const std::int64_t left = mirrored ? W - extent.Right : extent.Left;
    // (g + W - ew)(nx - 1) + ew * nx equals (W + g)(nx - 1) + ew, the span from the first tile's
    // extent to the last tile's extent. Its half is centred, offset by the extent's own left and
    // top.
    return pt(half((g + W - ew) * (nx - 1) + ew * nx) + left - cx,
              cy - half((g + H - eh) * (ny - 1) + eh * ny) + extent.Top);
}

TPrintPageMapping PrintPageMapping(double dpiX, double dpiY, double s, double kx, double ky)
{
    // 10 m of paper: 10000 mm.
    constexpr double mm = 10000.0;
    TPrintPageMapping m;
    // Example: 600 dpi gives 600 * 10000 / 25.4 = 236220 pixels for 10 m.
    m.ViewportX = roundI(dpiX * mm / 25.4);
    m.ViewportY = -roundI(dpiY * mm / 25.4);
    // At s = 1 and kx = 1 the window is 10,000,000 print units. A larger kx shrinks the window, so
    // each unit covers more pixels.
    m.WindowX = roundI(mm * 1000.0 * s / kx);
    m.WindowY = roundI(mm * 1000.0 * s / ky);
    return m;
}

std::optional<std::pair<double, double>> CheckPrintCalibration(const std::string& x, const std::string& y)
{
    const double kx = readDecimal(x), ky = readDecimal(y);
    // The 1e-12 slack keeps inputs typed exactly as 0.8 or 1.2 inside the range despite binary
    // rounding.
    auto inRange = [](double k) { return k >= 0.8 - 1e-12 && k <= 1.2 + 1e-12; };
    if (!inRange(kx) || !inRange(ky))
        return std::nullopt;
    return std::make_pair(kx, ky);
}

std::string FormatCalibrationFactor(double factor)
{
    char buf[32];
    // snprintf follows the C locale's decimal point, which may be a comma. Replacing it keeps the
    // text readable by readDecimal.
    std::snprintf(buf, sizeof buf, "%6.5f", factor);
    std::string s = buf;
    for (char& c : s)
        if (c == ',')
            c = '.';
    return s;
}

std::string DrillPlanLabel(double drillRadius, bool mil, char decimalPoint)
{
    char buf[64];
    // The radius is in 1/1000 mm. A radius of 400 gives "0.80" in mm, or 2 * 400 * 39.37 / 1000 =
    // 31.496, shown as "31.5", in mil.
    if (mil)
        std::snprintf(buf, sizeof buf, "%.1f", 2.0 * drillRadius * 39.37 / 1000.0);
    else
        std::snprintf(buf, sizeof buf, "%.2f", 2.0 * drillRadius / 1000.0);
    std::string s = buf;
    for (char& c : s)
        if (c == '.' || c == ',')
            c = decimalPoint;
    return s.substr(0, 10);
}

TPreviewLayout PreviewSheetLayout(int cw, int ch, double sheetWidthMM, double sheetHeightMM)
{
    TPreviewLayout l;
    // Panels of 41 pixels or less, or a sheet with no size, keep the default layout: 1 mm per
    // pixel and an empty sheet.
    if (cw <= 41 || ch <= 41 || sheetWidthMM <= 0 || sheetHeightMM <= 0)
        return l;
    // Fits the height into ch - 40 pixels first and switches to fitting the width when the width
    // would not fit. Example: a 500 x 440 panel and a 210 x 297 mm sheet give 0.7425 mm per pixel,
    // a sheet of 283 x 400 pixels, left 114 and top 25.
    double o = sheetHeightMM / (ch - 40);
    int r = roundI(sheetWidthMM / o);
    if (r > cw - 40) {
        o = sheetWidthMM / (cw - 40);
        r = roundI(sheetWidthMM / o);
    }
    const int t = roundI(sheetHeightMM / o);
    l.MMPerPixel = o;
    l.SheetLeft = (cw - 40) / 2 - r / 2 + 25;
    l.SheetTop = (ch - 40) / 2 - t / 2 + 25;
    l.SheetWidth = r;
    l.SheetHeight = t;
    return l;
}
