#pragma once
// The built-in vector font of stroke texts.
//
// Each character code 0x20..0x7E has a glyph string of 6-character tokens:
// "XXXXXX" lifts the pen (the points that follow form one polyline stroke),
// "ZZZZZZ" ends the glyph, and any other token is a point "+xx+yy" on a grid
// whose origin is the left end of the baseline, y pointing up (capitals are
// 80 high). Codes without a glyph are written with the full stop.

#include <cstdint>
#include <string_view>

#include "model/types.h"

// Marker values that GetGlyphPoint returns in both coordinates.
inline constexpr float kGlyphPenUp = -100.0f;
inline constexpr float kGlyphEnd = -200.0f;

// The glyph string of a code, or "UNKNOWN" for a code without a glyph.
std::string_view GetGlyphString(std::uint8_t code);

// Token i (counted from 0) of the glyph of a code: (kGlyphPenUp, kGlyphPenUp)
// for a pen-up token, (kGlyphEnd, kGlyphEnd) for the end token, else the point
// as (x, -y): y comes with its sign turned and callers turn it back. A code
// without a glyph reads the full stop; i outside the glyph reads the end token.
TFloatPoint GetGlyphPoint(std::uint8_t code, int i);
