#pragma once
// What the properties panel computes: the spoke buttons turned with the pad,
// the spoke width and current-estimate texts, the board area, the circle
// radii from diameter and width, the hatch pitch limit of zones, the least
// text height of a stroke thickness and the lines of the list of kinds.
// Plain functions, so that the panel's arithmetic is testable without it.

#include <cstdint>
#include <string>
#include <vector>

struct TObjekt;

// Steps of 45 degrees a pad is turned by: round(angle / 45), 8 counting as 0.
int SpokeRotationSteps(double angle);
// A spoke byte turned left (towards higher bits) / right by n steps.
std::uint8_t SpokeMaskLeft(std::uint8_t mask, int n);
std::uint8_t SpokeMaskRight(std::uint8_t mask, int n);

// The current a track of this width (length units) carries for the copper
// thickness (micrometres) and the allowed temperature rise (degrees), in A.
double ImaxEstimate(std::int32_t width, std::int32_t copperMicrons, std::int32_t deltaT);
// "3.13 A": three significant digits.
std::string ImaxText(double amperes);
// The settings shown under the estimate: " * (35µ / 20°)".
std::string ImaxSettingsText(std::int32_t copperMicrons, std::int32_t deltaT);

// Spoke width in mm of a pad of that outer radius / of an SMD pad of those
// edge lengths (length units) at a width percentage.
double PadSpokeWidthMm(double outerRadius, int percent);
double SmdSpokeWidthMm(double sizeX, double sizeY, int percent);
// "0.4 mm" or "15.7 mil".
std::string SpokeWidthText(double mm, bool mil);

// The board's area label: "160 cm²" or "24.8 in²" for a size in mm.
std::string BoardAreaText(double widthMm, double heightMm, bool mil);

// Outer and inner radius (length units) of a circle of centre-line diameter
// and line width in mm. The inner radius never goes below 0: a width beyond
// the diameter gives a filled disc of radius (D + W) / 2.
struct CircleRadii {
    std::int32_t Outer = 0;
    std::int32_t Inner = 0;
};
CircleRadii CircleRadiiFor(double diameterMm, double widthMm);

// The greatest own hatch pitch (length units) the zones allow: twice the
// smallest outline width of the hatched zones with an own pitch, 9999999
// when there is none.
std::int32_t HatchPitchLimit(const std::vector<TObjekt*>& zones);

// Least text height in mm for stroke thickness 0 (thin), 1, 2 (bold) while
// text heights are limited.
double LeastTextHeightMm(int thickness);

// The element kinds of the panel's list, in list order.
enum class PanelKind { Pads, SmdPads, Texts, Circles, Tracks, Zones };
constexpr int PanelKindCount = 6;
// "; Pads", "; Pastille" ...: the kind word of a line for a count.
std::string PanelKindWord(PanelKind kind, int count, int language);

// Length of a track along its points; while a node of it is dragged the
// dragged point counts at the cursor.
double TrackLength(const TObjekt& track, int draggedPoint, double cursorX, double cursorY);
