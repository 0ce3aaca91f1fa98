/*
 * Turns the wizard's settings into pads. It sets the defaults for each pattern, counts the pads of
 * a pattern, and places pads along rows, round the four sides of a square, or on one or two
 * circles. Lengths in millimetres are scaled by 10000 into length units, and diameters by 5000
 * into radii. Pad counts pass through count, which rounds them and keeps them at zero or above.
 * Each pad is appended through addPad, which makes a round through-hole pad or an SMD pad turned
 * by the given angle.
 */
#include "design/footprint_wizard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/common.h"
#include "model/element.h"

namespace {

int count(double n)
{
    // Counts are edited as doubles, so they are rounded here, and a negative value gives 0.
    return std::max(0, RoundHalfEven(n));
}

void addPad(const TFootprintSettings& s, TObjectList& list, std::uint8_t layer, double x, double y, double rotation)
{
    TObjekt* pad = list.Add();
    const TFloatPoint at{static_cast<float>(x), static_cast<float>(y)};
    if (!s.Smd) {
        // Round pads do not turn. A drill wider than the pad would leave a
        // negative ring; it is held at the pad's size.
        const double outer = std::max(0.0, s.PadDiameter) * 5000.0;
        const double drill = std::clamp(s.DrillDiameter * 5000.0, 0.0, outer);
        pad->InitPad(at, layer, outer, drill, FormRound);
    } else {
        // SMD sizes are whole edge lengths, so they scale by 10000: 0.8 × 1.6 mm gives 8000 ×
        // 16000.
        pad->InitSmdPad(at, RoundHalfEven(s.SmdX * 10000.0), RoundHalfEven(s.SmdY * 10000.0), layer);
        if (rotation != 0.0) {
            // RotationAngle is held at the given rotation while the pad turns about its own
            // centre, as found by Centre.
            ScopedValue<double> angle(RotationAngle, rotation);
            TFloatPoint centre = at;
            pad->Centre(centre);
            pad->Rotate(centre);
        }
    }
    pad->Clearance = DefaultClearance;
}

}  // namespace

void FootprintDefaults(TFootprintSettings& s)
{
    switch (s.Pattern) {
    case PatternSip:
        s.Horizontal = 8;
        s.D = 2.54;
        break;
    case PatternDip:
        s.Horizontal = 8;
        s.D = 2.54;
        s.Y = 2.54;
        break;
    case PatternQuad:
        s.Horizontal = 8;
        s.Vertical = 8;
        s.D = 2.54;
        s.Y = 25.4;
        s.X = 25.4;
        break;
    case PatternCircle:
        s.Horizontal = 16;
        s.D = 25.4;
        break;
    case PatternDualCircle:
        s.Horizontal = 16;
        s.D = 25.4;
        s.Y = 2.54;
        break;
    default:
        break;
    }
    // The pad sizes are reset for every pattern, even an unknown one whose other values stay as
    // they were.
    s.PadDiameter = 1.6;
    s.DrillDiameter = 0.8;
    s.SmdX = 0.8;
    s.SmdY = 1.6;
}

int FootprintPadTotal(const TFootprintSettings& s)
{
    switch (s.Pattern) {
    case PatternSip:
    case PatternCircle:
        return count(s.Horizontal);
    case PatternDip:
    case PatternDualCircle:
        // Dual patterns have two pads at each position.
        return count(2 * s.Horizontal);
    case PatternQuad:
        // The square has two rows of Horizontal pads and two columns of Vertical pads: 8 and 8
        // give 32.
        return count(2 * s.Horizontal) + count(2 * s.Vertical);
    default:
        return 0;
    }
}

void GenerateFootprintPads(const TFootprintSettings& s, TObjectList& list, std::uint8_t layer)
{
    const double d = s.D * 10000.0;
    const double Y = s.Y * 10000.0;
    const double X = s.X * 10000.0;
    const int n = count(s.Horizontal);
    const int m = count(s.Vertical);
    switch (s.Pattern) {
    case PatternSip:
        for (int i = 0; i < n; ++i)
            addPad(s, list, layer, d * i, 0, 0);
        break;
    case PatternDip:
        for (int i = 0; i < n; ++i) {
            addPad(s, list, layer, d * i, 0, 0);
            addPad(s, list, layer, d * i, Y, 0);
        }
        break;
    case PatternQuad: {
        // The pads are centred on (X/2, Y/2), and lx and ly are the lengths of a row and of a
        // column. Example: 8 pads at a pitch of 2.54 mm give lx = 7 × 25400 = 177800, so a row
        // starts 88900 left of the centre. The rows lie at y 0 and Y, and the columns at x 0 and X
        // with their pads turned 90 degrees.
        const double cx = X / 2, cy = Y / 2;
        const double lx = d * (n - 1), ly = d * (m - 1);
        for (int i = 0; i < n; ++i) {
            const double x = d * i + cx - lx / 2;
            addPad(s, list, layer, x, cy - Y / 2, 0);
            addPad(s, list, layer, x, cy + Y / 2, 0);
        }
        for (int j = 0; j < m; ++j) {
            const double y = d * j + cy - ly / 2;
            addPad(s, list, layer, cx - X / 2, y, 90);
            addPad(s, list, layer, cx + X / 2, y, 90);
        }
        break;
    }
    case PatternCircle:
    case PatternDualCircle: {
        // Without pads, step would divide by zero.
        if (n <= 0)
            break;
        // D is the circle's diameter, so r1 is its radius. The outer circle lies Y further out.
        const double r1 = s.D * 5000.0;
        const double r2 = Y + r1;
        const double step = 2 * std::numbers::pi / n;
        for (int i = 0; i < n; ++i) {
            const double t = i * step;
            // Each pad is turned by 180 minus its polar angle in degrees, so the pad at 90 degrees
            // turns by 90. Only SMD pads use the turn.
            const double rotation = 180.0 - t * 180.0 / std::numbers::pi;
            addPad(s, list, layer, std::cos(t) * r1, std::sin(t) * r1, rotation);
            if (s.Pattern == PatternDualCircle)
                addPad(s, list, layer, std::cos(t) * r2, std::sin(t) * r2, rotation);
        }
        break;
    }
    default:
        break;
    }
}
