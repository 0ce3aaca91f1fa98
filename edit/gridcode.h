#pragma once
// Grid codes and the texts of grid and length values.
//
// A grid code packs a grid into an 8-digit decimal number d1 d2..d7 d8:
// d1 the unit (1 mm, 2 µm, 3 mil), d2..d7 six mantissa digits, d8 the
// position of the decimal point (it stands before the d8-th mantissa digit;
// 0 means no point). 10002545 is 2.54 mm, 23968753 is 39.6875 µm.

#include <cstdint>
#include <optional>
#include <string>

using TGridCode = std::int32_t;

// Codes above this value are grid codes; smaller menu tags are other items.
constexpr TGridCode GridCodeTagLimit = 10;

// The grid in millimetres, or nothing for a code that is not a grid: fewer
// or more than eight digits, an unknown unit digit, a point position beyond
// the mantissa, or a grid of zero.
std::optional<double> DecodeGridCode(TGridCode code);
bool IsValidGridCode(TGridCode code);

// A length (length units, 0.0001 mm) as the grid captions show it: mil, mm,
// or µm for small metric values with more than four decimals in mm. Up to
// six significant digits, trailing zeros dropped: "1.27 mm", "100 mil",
// "39.6875 µm".
std::string FormatGridValue(bool inMil, double length);
// The caption of the grid button: FormatGridValue padded on the left with
// blanks to 11 characters (mil) or 9 (mm).
std::string GridButtonCaption(bool inMil, double length);
// A grid code in the display unit; the menu caption adds the other unit in
// brackets: "1.27 mm (50 mil)".
std::string GridCodeCaption(TGridCode code, bool inMil);
std::string GridCodeMenuCaption(TGridCode code, bool inMil);

// The fixed grids of the grid menu: the classic inch grids and the metric
// ones, both as codes.
extern const TGridCode StandardGridCodes[8];
extern const TGridCode MetricGridCodes[11];
