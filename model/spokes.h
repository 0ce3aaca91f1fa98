#pragma once
// Thermal spokes of pads and SMD pads: the strips of copper that join a pad to
// the automatic ground plane across its clearance. The painters, the outline
// builder and the Gerber writer all take their corners from here.
//
// Spoke i (1..8) points (i - 1) x 45 degrees clockwise from the pad's up
// direction after the pad's own rotation: 1 up, 3 right, 5 down, 7 left on an
// unrotated pad. On long pads the diagonal spokes turn towards the corners of
// the pad's box widened by its clearance.

#include <array>
#include <cstdint>
#include <vector>

#include "model/types.h"

struct TObjekt;

// The four corners of one spoke, seen along it from the pad centre: left at
// the centre, left at the far end, right at the far end, right at the centre.
using TSpokeCorners = std::array<TFloatPoint, 4>;

// The spoke byte of a copper layer (0 for layers without spokes).
std::uint8_t GetThermalSpokeMask(const TObjekt& pad, std::uint8_t layer);
// Stores the spoke byte of a copper layer; nothing for other layers.
void SetThermalSpokeMask(TObjekt& pad, std::uint8_t mask, std::uint8_t layer);
// Whether spoke i (1..8) is switched on for the layer.
bool HasThermalSpoke(const TObjekt& pad, int spoke, std::uint8_t layer);

// Spoke width of a through-hole pad of outer radius r: a third of its
// diameter at 100 % (not rounded).
double PadSpokeWidth(const TObjekt& pad, double outerRadius);
// Spoke width of an SMD pad, whole units.
std::int32_t SmdSpokeWidth(const TObjekt& smd);

// Corners of spoke i of a through-hole pad turned by padAngle degrees
// (clockwise). The spoke reaches 500 units beyond the clearance (500 print
// units while the pad is drawn forced). outerRadius defaults to the pad's own.
TSpokeCorners PadThermalSpokePolygon(const TObjekt& pad, int spoke, double padAngle);
TSpokeCorners PadThermalSpokePolygon(const TObjekt& pad, int spoke, double padAngle, double outerRadius);
// Corners of spoke i of an SMD pad turned by angle degrees about its centre.
TSpokeCorners SmdThermalSpokePolygon(const TObjekt& smd, int spoke, double angle);

// The corners of every spoke whose bit is set in mask (bit i - 1 for spoke i),
// in spoke order.
std::vector<TSpokeCorners> PadThermalSpokes(const TObjekt& pad, std::uint8_t mask, double padAngle,
                                            double outerRadius);
std::vector<TSpokeCorners> SmdThermalSpokes(const TObjekt& smd, std::uint8_t mask, double angle);
