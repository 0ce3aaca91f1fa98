/*
 * Computes the rectangles of thermal spokes for through-hole and SMD pads, and reads and writes
 * the per-layer spoke bytes packed into the pad's Spokes field. PadThermalSpokes and
 * SmdThermalSpokes walk the bits of a mask in spoke order and ask the matching polygon function
 * for each set bit. Each polygon function finds the spoke's length from the clearance and the
 * pad's half extents and adds SpokeOverlap. It takes a direction of (spoke - 1) x 45 degrees plus
 * the pad angle plus any diagonal correction, and SpokeRect lays an upright rectangle from the
 * centre and turns its corners.
 */
#include "model/spokes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/common.h"
#include "model/element.h"

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;
constexpr double RadToDeg = 180.0 / std::numbers::pi;

// How far a spoke reaches beyond the clearance.
double SpokeOverlap(const TObjekt& pad)
{
    return pad.Forced != 0 ? 500 * PrintUnitFactor : 500;
}

// Direction correction of a diagonal spoke towards the corner of a box;
// phi is the corner's angle above the box's x axis in degrees.
double DiagonalCorrection(int spoke, double phi)
{
    // Spokes 2 and 6 lie on one diagonal and 4 and 8 on the other, so they turn in opposite
    // senses. Example: a horizontally long pad with hx = 2r, hy = r and no clearance has phi =
    // atan2(r, 2r) = 26.57; spoke 2 turns by 18.43 to 63.43 degrees from up, which is exactly the
    // corner. A square box gives phi = 45 and no correction.
    switch (spoke) {
    case 2:
    case 6: return 45 - phi;
    case 4:
    case 8: return phi - 45;
    default: return 0;
    }
}

// The spoke rectangle of width w and length length from centre, turned
// clockwise by angle degrees.
TSpokeCorners SpokeRect(TFloatPoint centre, double w, double length, double angle)
{
    TSpokeCorners corners = {
        FloatPoint(centre.X - w / 2, centre.Y),
        FloatPoint(centre.X - w / 2, centre.Y + length),
        FloatPoint(centre.X + w / 2, centre.Y + length),
        FloatPoint(centre.X + w / 2, centre.Y),
    };
    for (TFloatPoint& p : corners)
        p = RotatePoint(p, centre, -angle);
    return corners;
}

}  // namespace

std::uint8_t GetThermalSpokeMask(const TObjekt& pad, std::uint8_t layer)
{
    const int index = SpokeMaskByteIndex(layer);
    if (index < 0)
        return 0;
    // Each copper layer owns one byte of Spokes: index 2 reads bits 16..23. A negative index marks
    // a layer without spokes.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(pad.Spokes) >> (8 * index));
}

void SetThermalSpokeMask(TObjekt& pad, std::uint8_t mask, std::uint8_t layer)
{
    const int index = SpokeMaskByteIndex(layer);
    if (index < 0)
        return;
    // Worked in unsigned arithmetic so that shifting into bits 24..31 is well defined; only the
    // addressed byte is replaced.
    std::uint32_t spokes = static_cast<std::uint32_t>(pad.Spokes);
    spokes &= ~(0xFFu << (8 * index));
    spokes |= static_cast<std::uint32_t>(mask) << (8 * index);
    pad.Spokes = static_cast<std::int32_t>(spokes);
}

bool HasThermalSpoke(const TObjekt& pad, int spoke, std::uint8_t layer)
{
    if (spoke < 1 || spoke > 8)
        return false;
    return (GetThermalSpokeMask(pad, layer) >> (spoke - 1) & 1) != 0;
}

double PadSpokeWidth(const TObjekt& pad, double outerRadius)
{
    // outerRadius / 1.5 is a third of the diameter, and SpokeWidth is a percentage. Example: r =
    // 1500 and SpokeWidth = 50 give 500.
    return outerRadius / 1.5 / 100 * pad.SpokeWidth;
}

std::int32_t SmdSpokeWidth(const TObjekt& smd)
{
    // Example: a 3000 x 1500 pad at 100 % gives 1500 / 3 = 500.
    return RoundHalfEven(std::min(smd.Size.X, smd.Size.Y) / 3.0 / 100 * smd.SpokeWidth);
}

TSpokeCorners PadThermalSpokePolygon(const TObjekt& pad, int spoke, double padAngle)
{
    return PadThermalSpokePolygon(pad, spoke, padAngle, pad.Size.X);
}

TSpokeCorners PadThermalSpokePolygon(const TObjekt& pad, int spoke, double padAngle, double outerRadius)
{
    const double r = outerRadius;
    const double c = pad.Clearance;
    const double w = PadSpokeWidth(pad, r);
    // Half extents of the pad's box; long forms double the half extent along their long axis.
    double hx = r, hy = r;
    const bool longH = pad.Form == FormRoundedH || pad.Form == FormOctagonH || pad.Form == FormRectH;
    const bool longV = pad.Form == FormRoundedV || pad.Form == FormOctagonV || pad.Form == FormRectV;
    if (longH)
        hx = 2 * r;
    if (longV)
        hy = 2 * r;

    double length = 0, correction = 0;
    if (spoke == 1 || spoke == 5)
        length = c + hy;
    else if (spoke == 3 || spoke == 7)
        length = c + hx;
    else {
        // Angle of the clearance-widened box corner above the x axis. For round pads hx = hy, so
        // phi = 45 and the correction is 0.
        const double phi = std::atan2(c + hy, c + hx) * RadToDeg;
        correction = DiagonalCorrection(spoke, phi);
        switch (pad.Form) {
        case FormSquare:
        case FormRectH:
        case FormRectV: length = std::hypot(c + hx, c + hy); break;
        case FormRoundedH:
        case FormOctagonH:
        case FormRoundedV:
        case FormOctagonV: {
            // To the corner of the box, back by the octagon's corner cut, and
            // on by what the spoke's half width needs to reach the rounded end.
            const double m = std::min(hx, hy);
            length = (c + hx) / std::cos(phi * DegToRad) - 0.707 * 0.585 * (c + m) / std::sin((135 - phi) * DegToRad) +
                     (w / 2) / std::tan((90 - std::abs(correction)) * DegToRad);
            break;
        }
        // Round and octagonal pads reach as far diagonally as straight: c + r.
        default: length = c + hx; break;  // round and octagonal pads
        }
    }
    // The same overlap is added to straight and diagonal spokes alike.
    length += SpokeOverlap(pad);
    return SpokeRect(pad.Pos, w, length, (spoke - 1) * 45 + padAngle + correction);
}

TSpokeCorners SmdThermalSpokePolygon(const TObjekt& smd, int spoke, double angle)
{
    const double c = smd.Clearance;
    const double w = SmdSpokeWidth(smd);
    const double hx = smd.Size.X / 2.0 + c, hy = smd.Size.Y / 2.0 + c;
    double length = 0, correction = 0;
    if (spoke == 1 || spoke == 5)
        length = hy;
    else if (spoke == 3 || spoke == 7)
        length = hx;
    else {
        length = std::hypot(hx, hy);
        correction = DiagonalCorrection(spoke, std::atan2(hy, hx) * RadToDeg);
    }
    length += SpokeOverlap(smd);
    TFloatPoint centre = smd.Pos;  // only a pad without its four corners has no centre
    smd.Centre(centre);
    return SpokeRect(centre, w, length, (spoke - 1) * 45 + angle + correction);
}

std::vector<TSpokeCorners> PadThermalSpokes(const TObjekt& pad, std::uint8_t mask, double padAngle,
                                            double outerRadius)
{
    std::vector<TSpokeCorners> spokes;
    for (int i = 1; i <= 8; ++i)
        if ((mask >> (i - 1) & 1) != 0)
            spokes.push_back(PadThermalSpokePolygon(pad, i, padAngle, outerRadius));
    return spokes;
}

std::vector<TSpokeCorners> SmdThermalSpokes(const TObjekt& smd, std::uint8_t mask, double angle)
{
    std::vector<TSpokeCorners> spokes;
    for (int i = 1; i <= 8; ++i)
        if ((mask >> (i - 1) & 1) != 0)
            spokes.push_back(SmdThermalSpokePolygon(smd, i, angle));
    return spokes;
}
