/*
 * Small calculations for the properties panel. They turn spoke masks in 45-degree steps, estimate
 * a track's current, work out spoke widths, circle radii, the hatch pitch limit and the least text
 * height, and build area, width and kind texts in three languages. Lengths come in length units,
 * 10000 per millimetre. Texts are formatted with %g, so trailing zeros are dropped.
 */
#include "design/properties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/common.h"
#include "model/element.h"

namespace {

std::string general(double v, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

}  // namespace

int SpokeRotationSteps(double angle)
{
    const int n = RoundHalfEven(angle / 45.0);
    // In C++ the remainder keeps the dividend's sign, so the extra + 8 maps a turn of -45 degrees
    // (n = -1) to 7.
    return ((n % 8) + 8) % 8;
}

std::uint8_t SpokeMaskLeft(std::uint8_t mask, int n)
{
    for (int i = 0; i < n; ++i)
        mask = RotateSpokeMask(mask);
    return mask;
}

std::uint8_t SpokeMaskRight(std::uint8_t mask, int n)
{
    // Each step moves every bit one place right, and bit 0 wraps to bit 7: 0x01 becomes 0x80.
    for (int i = 0; i < n; ++i)
        mask = std::uint8_t((mask >> 1) | ((mask & 1) << 7));
    return mask;
}

double ImaxEstimate(std::int32_t width, std::int32_t copperMicrons, std::int32_t deltaT)
{
    // Thickness and width in mm. Example: 35 µm, a 1 mm width (10000 units) and 20 degrees give
    // √(1.035 · 1 · 0.035 · 20) ≈ 0.851, then × 5.25 ≈ 4.47, then × 0.7 ≈ 3.13 A.
    const double t = copperMicrons / 1000.0;
    const double w = width / 10000.0;
    const double dT = deltaT;
    return 0.7 * (5.25 * std::sqrt((t + w) * w * t * dT));
}

std::string ImaxText(double amperes) { return general(amperes, 3) + " A"; }

std::string ImaxSettingsText(std::int32_t copperMicrons, std::int32_t deltaT)
{
    return " * (" + std::to_string(copperMicrons) + "µ / " + std::to_string(deltaT) + "°)";
}

double PadSpokeWidthMm(double outerRadius, int percent)
{
    // Two thirds of the radius, taken as a percentage and rounded to hundredths of a mm: radius
    // 8000 at 100 % gives 53.33, rounded to 53, so 0.53 mm.
    return RoundHalfEven(outerRadius / 1.5 / 10000.0 * percent) / 100.0;
}

double SmdSpokeWidthMm(double sizeX, double sizeY, int percent)
{
    // A third of the smaller edge: 8000 × 16000 at 100 % gives 26.67, rounded to 27, so 0.27 mm.
    return RoundHalfEven(std::min(sizeX, sizeY) / 3.0 / 10000.0 * percent) / 100.0;
}

std::string SpokeWidthText(double mm, bool mil)
{
    // At 39.37 mil per mm, rounded to tenths, 0.4 mm gives 157.48, rounded to 157, so 15.7 mil.
    if (mil)
        return general(RoundHalfEven(mm * 39.37 * 10.0) / 10.0, 8) + " mil";
    return general(mm, 8) + " mm";
}

std::string BoardAreaText(double widthMm, double heightMm, bool mil)
{
    // Each side is divided by 10 for cm² or by 25.4 for in². The area is rounded to thousandths
    // and shown with four significant digits: 160 × 100 mm gives 160 cm².
    const double a = mil ? (widthMm / 25.4) * (heightMm / 25.4) : (widthMm / 10.0) * (heightMm / 10.0);
    return general(RoundHalfEven(a * 1000.0) / 1000.0, 4) + (mil ? " in²" : " cm²");
}

CircleRadii CircleRadiiFor(double diameterMm, double widthMm)
{
    CircleRadii r;
    r.Outer = RoundHalfEven((diameterMm + widthMm) / 2.0 * 10000.0);
    r.Inner = std::max(0, RoundHalfEven((diameterMm - widthMm) / 2.0 * 10000.0));
    return r;
}

std::int32_t HatchPitchLimit(const std::vector<TObjekt*>& zones)
{
    // 9999999 stands for no limit when no hatched zone has a pitch of its own.
    std::int32_t limit = 9999999;
    for (const TObjekt* z : zones)
        if (z->Hatch() && !z->HatchAuto)
            limit = std::min(limit, 2 * z->Width);
    return limit;
}

double LeastTextHeightMm(int thickness)
{
    switch (thickness) {
    case 0: return 2.5;
    case 1: return 1.5;
    default: return 1.0;
    }
}

std::string PanelKindWord(PanelKind kind, int count, int language)
{
    struct Words {
        const char* one[3];
        const char* more[3];
    };
    // German, English, French.
    static const Words words[PanelKindCount] = {
        {{"; Lötauge", "; Pad", "; Pastille"}, {"; Lötaugen", "; Pads", "; Pastilles"}},
        {{"; SMD-Pad", "; SMD pad", "; Pastille CMS"}, {"; SMD-Pads", "; SMD pads", "; Pastilles CMS"}},
        {{"; Text", "; Text", "; Texte"}, {"; Texte", "; Texts", "; Textes"}},
        {{"; Kreis", "; Circle", "; Cercle"}, {"; Kreise", "; Circles", "; Cercles"}},
        {{"; Leiterbahn", "; Track", "; Piste"}, {"; Leiterbahnen", "; Tracks", "; Pistes"}},
        {{"; Fläche", "; Zone", "; Zone"}, {"; Flächen", "; Zones", "; Zones"}},
    };
    // A language outside 0..2 takes the nearest column. Any count but 1, including 0, takes the
    // plural.
    const int lang = std::clamp(language, 0, 2);
    const Words& w = words[static_cast<int>(kind)];
    return count == 1 ? w.one[lang] : w.more[lang];
}

double TrackLength(const TObjekt& track, int draggedPoint, double cursorX, double cursorY)
{
    double length = 0.0;
    const auto point = [&](int i) {
        // The dragged index replaces its stored point, so the length follows the cursor. An index
        // outside the points leaves every stored point in place.
        if (i == draggedPoint)
            return FloatPoint(cursorX, cursorY);
        return track.Points[static_cast<std::size_t>(i)];
    };
    for (int i = 1; i < static_cast<int>(track.Points.size()); ++i)
        length += PointDistance(point(i - 1), point(i));
    return length;
}
