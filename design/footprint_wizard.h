#pragma once
// The pad patterns of the footprint wizard: a single or dual row, a square
// with pads on all four sides, one circle or two concentric circles, with
// through-hole or SMD pads. The dialog reads its controls into
// TFootprintSettings; the pads are generated here.

#include <cstdint>

class TObjectList;

// The item index of the wizard's pattern box.
enum TFootprintPattern : int {
    PatternSip = 0,         // single row
    PatternDip = 1,         // dual row
    PatternQuad = 2,        // square, pads on all four sides
    PatternCircle = 3,      // single circular
    PatternDualCircle = 4,  // dual circular
};

// Lengths in millimetres as the dialog shows them.
struct TFootprintSettings {
    int Pattern = PatternSip;
    bool Smd = false;
    double PadDiameter = 1.6;    // through-hole outer diameter
    double DrillDiameter = 0.8;  // through-hole drill diameter
    double SmdX = 0.8;
    double SmdY = 1.6;
    double Horizontal = 8;  // pads per row, or pads per circle
    double Vertical = 8;    // pads per column (square only)
    double D = 2.54;   // pitch; for the circular patterns the circle diameter
    double Y = 2.54;   // row distance; dual circular: distance between the circles
    double X = 25.4;   // column distance (square only)
};

// The values the Default button sets for a pattern (the pad sizes too).
void FootprintDefaults(TFootprintSettings& s);

// The total number of pads of the pattern.
int FootprintPadTotal(const TFootprintSettings& s);

// Appends the pads of the pattern to the list, on the given layer.
void GenerateFootprintPads(const TFootprintSettings& s, TObjectList& list, std::uint8_t layer);
