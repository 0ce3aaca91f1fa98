/*
 * Defines the editor's shared globals and ResetCommonState, which sets them to their defaults.
 * Alongside are free helpers: half-even rounding, conversion between board units and screen pixels
 * through Zoom and the draw-target offset, angles and rotation, segment intersection, spoke-mask
 * bit permutations, colour tests, locale-free length text and cp1252 length-prefixed stream
 * strings. The conversions read Zoom, DrawTarget, the scroll positions and DrawOffset on each
 * call, so they always follow the view that is current.
 */
#include "model/common.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include <sys/stat.h>

#include "platform/binstream.h"
#include "platform/cp1252.h"

// Read as 0 for German and 2 for French; any other value means English.
std::uint8_t LanguageState = 0;

std::int32_t BoardWidth = 0;
std::int32_t BoardHeight = 0;
double Grid = 0.0;
double Zoom = 0.0;
TPoint Origin;
std::uint8_t ActiveLayer = 0;
// Indexed directly by layer code, hence one entry more than LayerCount.
std::array<std::uint8_t, LayerCount + 1> AutoGroundPlane{};
std::uint8_t InnerLayersEnabled = 0;
std::uint8_t Tool = 0;
std::uint8_t DrawTarget = 0;
TPoint DrawOffset;
std::uint8_t ShowMil = 0;
std::string UnitCaption;
double RotationAngle = 0.0;
std::uint8_t DocumentModified = 0;
TPoint PopupPoint;
double ViewScrollX = 0.0;
double ViewScrollY = 0.0;

std::array<TColorScheme, 4> ColorSchemes{};
TColorScheme CurrentColorScheme{};
TColor CurrentContrastColor = 0;
TColor CurrentHighlightColor = 0;
std::uint8_t ForceColor = 0;
TColor ForcedColor = 0;
TColor CurrentPlaneColor = 0;
TColor RealBoardColor = 0;
TColor RealMaskedCopperColor = 0;
TColor RealSilkColor = 0;
TColor RealFarSideColor = 0;
TColor HintColor = 0;

std::uint8_t RealView = 0;
std::uint8_t MirrorView = 0;
std::uint8_t Antialias = 0;
std::uint8_t TransparentLayers = 0;
std::uint8_t DarkenGroundPlane = 0;
std::uint8_t AllGroundPlanes = 0;
std::uint8_t SolderMaskView = 0;
std::uint8_t MonochromeMask = 0;
std::uint8_t DragGhost = 0;
std::uint8_t BlackWhiteExport = 0;
std::uint8_t MaskPrint = 0;
std::uint8_t MacroThroughPlated = 0;

double PrintUnitFactor = 0.0;
std::array<std::int32_t, 3> PrintSolderMaskOffsets{};

std::uint8_t SuppressThermals = 0;
std::int32_t PadGrowth = 0;
std::uint8_t DrcGrowSpokes = 0;
std::uint8_t DrcCornerCut = 0;
double DrcCornerCutLength = 0.0;
std::uint8_t DrcRunning = 0;
std::uint8_t TestFloodRunning = 0;

std::int32_t DrillHoleColor = 0;
std::uint8_t LimitTextHeight = 0;
std::uint8_t FlipLabels = 0;
std::uint8_t OptimizeTracks = 0;
std::uint8_t OriginAtTop = 0;
std::uint8_t CtrlToCapture = 0;
std::uint8_t CaptureOn = 0;
std::int32_t RubberBandMode = 0;
std::uint8_t BlinkTest = 0;
std::uint8_t TestFollowsConnections = 0;
std::uint8_t CamOrigin = 0;
std::int32_t ImaxCopperThickness = 0;
std::int32_t ImaxTemperatureRise = 0;
std::uint8_t NameLabelVisibleDefault = 0;
std::uint8_t ValueLabelVisibleDefault = 0;
std::string ToolHotkeys;
std::array<std::int32_t, 9> GridHotkeys{};

IniFile* SettingsIni = nullptr;
std::string SettingsFolder;
std::string DocumentsFolder;

std::uint8_t MovingSelection = 0;
std::uint8_t DraggingOrigin = 0;
std::uint8_t NodeEditing = 0;
std::int32_t NodeIndex = 0;
std::int32_t NodeHandle = 0;
TFloatPoint* NodeObject = nullptr;
std::uint8_t SingleSelection = 0;
// Pointers into the current element list; the board code clears them before that list is
// exchanged.
std::vector<TFloatPoint*> RubberBandPoints;
std::vector<TObjekt*> RubberBandTracks;
std::uint8_t Panning = 0;
std::uint8_t EscapePressed = 0;
std::uint8_t IsNT = 0;

// Language 1 has T and L swapped at the second and ninth place; every other language gets the
// second string.
std::string DefaultToolHotkeys(std::uint8_t language)
{
    return language == 1 ? "ZTPSRQFNLCAXMVO" : "ZLPSRQFNTCAXMVO";
}

// Order matters here. The contrast and highlight colours read CurrentColorScheme, ToolHotkeys
// reads LanguageState, and Origin reads OriginAtTop and BoardHeight, so each is set after what it
// reads.
void ResetCommonState()
{
    LanguageState = 0;

    BoardWidth = 1600000;
    BoardHeight = 1000000;
    Grid = 12700;
    Zoom = 0.001;
    ActiveLayer = LayerC2;
    AutoGroundPlane.fill(0);
    InnerLayersEnabled = 0;
    Tool = 0;
    DrawTarget = DrawTargetBoard;
    DrawOffset = {};
    ShowMil = 0;
    UnitCaption = "mm";
    RotationAngle = 450 / 10.0;
    DocumentModified = 0;
    PopupPoint = {};
    ViewScrollX = 0.0;
    ViewScrollY = 0.0;

    ColorSchemes.fill(DefaultColorScheme);
    CurrentColorScheme = ColorSchemes[0];
    CurrentContrastColor = InvertColor(CurrentColorScheme[SlotBackground]);
    CurrentHighlightColor = HighlightColor();
    ForceColor = 0;
    ForcedColor = 0;
    CurrentPlaneColor = 0;
    RealBoardColor = 0x167516;
    RealMaskedCopperColor = 0x00BE00;
    RealSilkColor = 0xDCDCDC;
    RealFarSideColor = 0x006400;
    HintColor = 0xE1FFFF;

    RealView = 0;
    MirrorView = 0;
    Antialias = 1;
    TransparentLayers = 0;
    DarkenGroundPlane = 1;
    AllGroundPlanes = 1;
    SolderMaskView = 0;
    MonochromeMask = 0;
    DragGhost = 0;
    BlackWhiteExport = 0;
    MaskPrint = 0;
    MacroThroughPlated = 0;

    PrintUnitFactor = 0.0;
    PrintSolderMaskOffsets.fill(0);

    SuppressThermals = 0;
    PadGrowth = 0;
    DrcGrowSpokes = 0;
    DrcCornerCut = 0;
    DrcCornerCutLength = 0.0;
    DrcRunning = 0;
    TestFloodRunning = 0;

    DrillHoleColor = 0;
    LimitTextHeight = 0;
    FlipLabels = 1;
    OptimizeTracks = 1;
    OriginAtTop = 0;
    CtrlToCapture = 1;
    CaptureOn = 1;
    RubberBandMode = 0;
    BlinkTest = 1;
    TestFollowsConnections = 0;
    CamOrigin = 1;
    ImaxCopperThickness = 35;
    ImaxTemperatureRise = 20;
    NameLabelVisibleDefault = 1;
    ValueLabelVisibleDefault = 1;
    ToolHotkeys = DefaultToolHotkeys(LanguageState);
    GridHotkeys = DefaultGridHotkeys;

    // With OriginAtTop off this gives (0, -1000000) for the default height.
    Origin = OriginAtTop ? TPoint{0, 0} : TPoint{0, -BoardHeight};

    SettingsIni = nullptr;
    SettingsFolder.clear();
    DocumentsFolder.clear();

    MovingSelection = 0;
    DraggingOrigin = 0;
    NodeEditing = 0;
    NodeIndex = 0;
    NodeHandle = 0;
    NodeObject = nullptr;
    SingleSelection = 0;
    RubberBandPoints.clear();
    RubberBandTracks.clear();
    Panning = 0;
    EscapePressed = 0;
    IsNT = 0;
}

std::int32_t RoundHalfEven(double v)
{
    // Values from damaged files must not overflow the conversion.
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Clamps to the int32 range before converting, so infinities give the range ends. Under the
    // default rounding mode nearbyint rounds ties to even: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(std::clamp(v, lo, hi)));
}

// ---------------------------------------------------------------------------
// Points and conversions

TFloatPoint FloatPoint(double x, double y)
{
    // Narrows to float, which holds integers exactly only up to 16777216; 16777217 becomes
    // 16777216.
    return {static_cast<float>(x), static_cast<float>(y)};
}

TPoint RoundPoint(TFloatPoint p)
{
    return {RoundHalfEven(p.X), RoundHalfEven(p.Y)};
}

TFloatPoint PointToFloat(TPoint p)
{
    return FloatPoint(p.X, p.Y);
}

TFloatPoint PixelCentre(TFloatPoint p)
{
    // Rounds to whole pixels and adds half a pixel: (3.4, 7.6) gives (3.5, 8.5).
    return FloatPoint(RoundHalfEven(p.X) + 0.5, RoundHalfEven(p.Y) + 0.5);
}

TFloatPoint ScreenToBoard(TPoint p)
{
    // Only scales and negates Y; unlike BoardToScreen it subtracts no scroll or draw offset.
    return FloatPoint(p.X / Zoom, -p.Y / Zoom);
}

namespace {

// Pixel offset of the current draw target.
void DrawTargetOffset(double& ox, double& oy)
{
    // Board drawing follows the scroll position, and macro and preview drawing use DrawOffset.
    // Every other target, export included, draws at offset 0.
    switch (DrawTarget) {
    case DrawTargetBoard:
        ox = ViewScrollX;
        oy = ViewScrollY;
        return;
    case DrawTargetMacro:
    case DrawTargetPreview:
        ox = DrawOffset.X;
        oy = DrawOffset.Y;
        return;
    default:
        ox = 0.0;
        oy = 0.0;
        return;
    }
}

}  // namespace

TFloatPoint BoardToScreen(TFloatPoint p)
{
    double ox, oy;
    DrawTargetOffset(ox, oy);
    // Y is negated. With Zoom 0.001 and no offset, (12700, -25400) becomes (12.7, 25.4).
    return FloatPoint(p.X * Zoom - ox, -p.Y * Zoom - oy);
}

float BoardToScreenX(double x)
{
    double ox, oy;
    DrawTargetOffset(ox, oy);
    return static_cast<float>(x * Zoom - ox);
}

float BoardToScreenY(double y)
{
    double ox, oy;
    DrawTargetOffset(ox, oy);
    return static_cast<float>(-y * Zoom - oy);
}

double PointDistance(TFloatPoint a, TFloatPoint b)
{
    return std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
}

bool SamePoint(TPoint a, TPoint b)
{
    return a == b;
}

bool PointsNear(TPoint a, TPoint b, std::int32_t tolerance)
{
    // Differences are taken in 64 bits so extreme coordinates cannot overflow. The test is per
    // axis, a square whose side is twice the tolerance, not a distance.
    return std::abs(static_cast<std::int64_t>(a.X) - b.X) <= tolerance &&
           std::abs(static_cast<std::int64_t>(a.Y) - b.Y) <= tolerance;
}

bool SameFloatPoint(TFloatPoint a, TFloatPoint b)
{
    // Equal after each coordinate is rounded: 2.4 and 2.5 both round to 2 and match, while 2.5 and
    // 2.6 give 2 and 3 and do not.
    return RoundPoint(a) == RoundPoint(b);
}

bool FloatPointsNear(TFloatPoint a, TFloatPoint b, double tolerance)
{
    // Each coordinate is rounded to a whole number before the per-axis comparison.
    return std::abs(std::nearbyint(a.X) - std::nearbyint(b.X)) <= tolerance &&
           std::abs(std::nearbyint(a.Y) - std::nearbyint(b.Y)) <= tolerance;
}

TFloatPoint InterpolatePoint(TFloatPoint a, TFloatPoint b, double tx, double ty)
{
    // Measured from b: a factor of 0 gives b and 1 gives a, with separate factors for X and Y.
    return FloatPoint(b.X - (static_cast<double>(b.X) - a.X) * tx, b.Y - (static_cast<double>(b.Y) - a.Y) * ty);
}

// ---------------------------------------------------------------------------
// Angles and rotation

double VectorAngle(TFloatPoint a, TFloatPoint b)
{
    // Gives the angle from a to b in radians in [0, 2π), turning clockwise from +X with Y growing
    // upwards. Direction (1, 0) gives 0, (0, -1) gives π/2, (-1, 0) gives π and (0, 1) gives 3π/2;
    // equal points give 0.
    constexpr double pi = std::numbers::pi;
    const double dx = static_cast<double>(b.X) - a.X;
    const double dy = static_cast<double>(b.Y) - a.Y;
    double angle;
    if (dx == 0.0 && dy == 0.0)
        angle = 0.0;
    else if (dy == 0.0)
        angle = dx > 0.0 ? 0.0 : pi;
    else if (dx == 0.0)
        angle = dy < 0.0 ? pi / 2 : 3 * pi / 2;
    else if (dx > 0.0 && dy < 0.0)
        angle = std::atan(-dy / dx);              // right and down
    else if (dx < 0.0 && dy < 0.0)
        angle = pi / 2 + std::atan(dx / dy);      // left and down
    else if (dx < 0.0)
        angle = pi + std::atan(dy / -dx);         // left and up
    else
        angle = 3 * pi / 2 + std::atan(dx / dy);  // right and up
    if (angle >= 2 * pi)
        angle -= 2 * pi;
    return angle;
}

TFloatPoint RotatePoint(TFloatPoint p, TFloatPoint c, double angle)
{
    // Degrees, counter-clockwise with Y up: (1, 0) turned 90 about the origin gives (0, 1).
    const double a = angle * std::numbers::pi / 180.0;
    const double s = std::sin(a), co = std::cos(a);
    const double dx = static_cast<double>(p.X) - c.X, dy = static_cast<double>(p.Y) - c.Y;
    return FloatPoint(c.X + co * dx - s * dy, c.Y + s * dx + co * dy);
}

void RotatePointList(std::vector<TFloatPoint>& points, TFloatPoint c, double angle)
{
    // Uses the same formula as RotatePoint, with sine and cosine computed once for the whole list.
    const double a = angle * std::numbers::pi / 180.0;
    const double s = std::sin(a), co = std::cos(a);
    for (TFloatPoint& p : points) {
        const double dx = static_cast<double>(p.X) - c.X, dy = static_cast<double>(p.Y) - c.Y;
        p = FloatPoint(c.X + co * dx - s * dy, c.Y + s * dx + co * dy);
    }
}

std::array<TFloatPoint, 4> ResizeRotatedRect(const std::array<TFloatPoint, 4>& corners, double width,
                                             double height)
{
    // The midpoint of the diagonal 0-2 is the centre.
    const TFloatPoint centre =
        FloatPoint((static_cast<double>(corners[0].X) + corners[2].X) / 2, (static_cast<double>(corners[0].Y) + corners[2].Y) / 2);
    // Clockwise direction of edge 0-1 in degrees; the new rectangle is built
    // axis-parallel and turned clockwise by it.
    const double angle = VectorAngle(corners[0], corners[1]) * 180.0 / std::numbers::pi;
    // Corners run top left, top right, bottom right, bottom left (Y up). VectorAngle measures
    // clockwise and RotatePointList turns counter-clockwise, hence the negated angle.
    std::vector<TFloatPoint> r = {
        FloatPoint(centre.X - width / 2, centre.Y + height / 2),
        FloatPoint(centre.X + width / 2, centre.Y + height / 2),
        FloatPoint(centre.X + width / 2, centre.Y - height / 2),
        FloatPoint(centre.X - width / 2, centre.Y - height / 2),
    };
    RotatePointList(r, centre, -angle);
    return {r[0], r[1], r[2], r[3]};
}

bool SegmentIntersection(TFloatPoint a1, TFloatPoint a2, TFloatPoint b1, TFloatPoint b2, TFloatPoint& point)
{
    const double ax = static_cast<double>(a2.X) - a1.X, ay = static_cast<double>(a2.Y) - a1.Y;
    const double bx = static_cast<double>(b2.X) - b1.X, by = static_cast<double>(b2.Y) - b1.Y;
    // Zero for parallel or collinear segments, which never count as crossing.
    const double denom = by * ax - bx * ay;
    if (denom == 0.0)
        return false;
    const double ox = static_cast<double>(a1.X) - b1.X, oy = static_cast<double>(a1.Y) - b1.Y;
    const double ua = (bx * oy - by * ox) / denom;
    const double ub = (ax * oy - ay * ox) / denom;
    // Both parameters must lie in [0, 1], so touching at an end point counts. For (0,0)-(2,2)
    // against (0,2)-(2,0): denom is -8, ua and ub are 0.5, and the point is (1, 1).
    if (ua < 0.0 || ua > 1.0 || ub < 0.0 || ub > 1.0)
        return false;
    point = FloatPoint(b1.X + ub * bx, b1.Y + ub * by);
    return true;
}

// ---------------------------------------------------------------------------
// Spoke masks

std::uint8_t RotateSpokeMask(std::uint8_t mask)
{
    // Rotates the eight bits left by one, with bit 7 wrapping to bit 0: 0x81 gives 0x03.
    return static_cast<std::uint8_t>((mask << 1) | (mask >> 7));
}

namespace {

// Moves bit k of the byte to bit map(k).
template <typename Map>
std::uint8_t PermuteBits(std::uint8_t mask, Map map)
{
    std::uint8_t out = 0;
    for (int k = 0; k < 8; ++k)
        if (mask & (1u << k))
            out = static_cast<std::uint8_t>(out | (1u << map(k)));
    return out;
}

}  // namespace

std::uint8_t FlipSpokeMaskUpDown(std::uint8_t mask)
{
    // Bit k goes to (12 - k) mod 8, so bits 0 and 4 swap, as do 1 and 3 and 5 and 7, while bits 2
    // and 6 stay. 0x01 gives 0x10.
    return PermuteBits(mask, [](int k) { return (12 - k) % 8; });
}

std::uint8_t FlipSpokeMaskLeftRight(std::uint8_t mask)
{
    // Bit k goes to (8 - k) mod 8, so bits 1 and 7 swap, as do 2 and 6 and 3 and 5, while bits 0
    // and 4 stay. 0x02 gives 0x80.
    return PermuteBits(mask, [](int k) { return (8 - k) % 8; });
}

// ---------------------------------------------------------------------------
// Colours

TColor LayerColor(std::uint8_t layer)
{
    // An invalid layer code gets 0xFFFFFF instead of a scheme slot.
    return IsValidLayer(layer) ? CurrentColorScheme[layer] : 0xFFFFFF;
}

TColor GetLayerColor(std::uint8_t layer)
{
    return LayerColor(layer);
}

TColor InvertColor(TColor c)
{
    // Only the low 24 bits are kept: 0x167516 gives 0xE98AE9.
    return ~c & 0xFFFFFF;
}

bool IsDarkBackground()
{
    const TColor bg = CurrentColorScheme[SlotBackground];
    // Dark when the three bytes add up to less than 383, about half of 765. 0x7F7F7F (381) is dark
    // and 0x808080 (384) is not.
    return (bg & 0xFF) + ((bg >> 8) & 0xFF) + ((bg >> 16) & 0xFF) < 383;
}

TColor HighlightColor()
{
    return IsDarkBackground() ? 0xFFAAFF : 0xFF00FF;
}

// ---------------------------------------------------------------------------
// Text and files

namespace {

// Fixed-point text with at most six significant digits and the given number
// of decimals (missing digits become zeros); scientific beyond six integer
// digits. Ties are rounded away from zero on the decimal digits. Always '.'
// as decimal separator, whatever the locale.
std::string FormatFixed6(double v, int decimals)
{
    constexpr int precision = 6;
    if (!std::isfinite(v))
        return std::isnan(v) ? "NAN" : (v > 0 ? "INF" : "-INF");
    char buf[400];
    // Enough decimals that a value which is no tie never looks like one.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 40);
    const std::string exact(buf, r.ptr);
    const std::size_t point = exact.find('.');
    const std::string intPart = exact.substr(0, point);
    const std::string frac = exact.substr(point + 1);

    // Position of the first significant digit: integer digits, or minus the
    // zeros after the point.
    int integerDigits = 1;
    if (intPart != "0") {
        integerDigits = static_cast<int>(intPart.size());
    } else {
        const std::size_t nz = frac.find_first_not_of('0');
        if (nz != std::string::npos)
            integerDigits = -static_cast<int>(nz);
    }
    // More than six integer digits switch to scientific notation with six significant digits and
    // the sign kept: 1234567 gives 1.23457e+06.
    if (integerDigits > precision) {
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1);
        return std::string(buf, r.ptr);
    }

    // Decimals are cut so that at most six significant digits remain. 12.345678 with 4 decimals
    // keeps 4 and gives 12.3457; 123456.7 with 3 keeps none and is padded to 123457.000.
    const int used = std::min(decimals, precision - integerDigits);
    std::string digits = intPart + frac.substr(0, static_cast<std::size_t>(used));
    // Rounds half up on the first dropped digit of the long expansion and carries through nines:
    // 9.9996 with 3 decimals becomes 10000, printed as 10.000.
    if (frac[static_cast<std::size_t>(used)] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i)
            digits[static_cast<std::size_t>(i)] = '0';
        if (i >= 0)
            ++digits[static_cast<std::size_t>(i)];
        else
            digits.insert(digits.begin(), '1');
    }
    const std::size_t intLen = digits.size() - static_cast<std::size_t>(used);
    std::string out = digits.substr(0, intLen);
    if (decimals > 0) {
        out += '.';
        out += digits.substr(intLen);
        out.append(static_cast<std::size_t>(decimals - used), '0');
    }
    // No minus sign when every printed digit is zero: -0.0004 with 3 decimals gives 0.000.
    if (v < 0 && digits.find_first_not_of('0') != std::string::npos)
        out.insert(out.begin(), '-');
    return out;
}

}  // namespace

// Length units are 10000 per mm and 254 per mil. 12700 gives 1.270 mm, or 50.0 mil, with the
// defaults that apply when decimals is negative.
std::string FormatLength(double length, int decimals)
{
    if (ShowMil) {
        if (decimals < 0)
            decimals = 1;
        return FormatFixed6(length / 254.0, decimals) + " mil";
    }
    if (decimals < 0)
        decimals = 3;
    return FormatFixed6(length / 10000.0, decimals) + " mm";
}

// Throws StreamError when the file cannot be opened, and returns 0 when its status cannot be read.
std::int64_t GetFileSizeByName(const std::string& fileName)
{
    std::FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f)
        throw StreamError("Cannot open file \"" + fileName + "\"");
    struct stat st {};
    const bool ok = ::fstat(fileno(f), &st) == 0;
    std::fclose(f);
    return ok ? static_cast<std::int64_t>(st.st_size) : 0;
}

void WriteStreamString(BinaryWriter& out, std::string_view text)
{
    // The cut comes after the cp1252 conversion, so MaxStreamStringLength counts stored bytes. The
    // text is written as an i32 length followed by the raw bytes, with no terminator.
    const std::string bytes = Utf8ToCp1252(text);
    const std::string_view stored =
        std::string_view(bytes).substr(0, static_cast<std::size_t>(MaxStreamStringLength));
    out.i32(static_cast<std::int32_t>(stored.size()));
    out.raw(stored);
}

std::string ReadStreamString(BinaryReader& in)
{
    const std::int32_t n = in.i32();
    // A zero or negative length reads nothing more and gives an empty string; a length above the
    // limit throws before any text is read.
    if (n <= 0)
        return {};
    if (n > MaxStreamStringLength)
        throw StreamError("Damaged text length " + std::to_string(n));
    std::string s = in.raw(static_cast<std::size_t>(n));
    // The text stops at the first NUL byte, whatever the stored length.
    const auto nul = s.find('\0');
    if (nul != std::string::npos)
        s.resize(nul);
    return Cp1252ToUtf8(s);
}
