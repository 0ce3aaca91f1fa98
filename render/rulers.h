#pragma once
// The two rulers of the board view: which ticks and labels they show at a
// zoom and scroll position, relative to the user's origin in millimetres
// (values in micrometres) or mils (values in tenths of a mil), and their
// painting.

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "model/geometry.h"

enum class RulerTick : std::uint8_t { None, Short, Middle, Long };

struct RulerScale {
    int Density = 0;     // pixels per mm, or per 100 mil
    int LabelStep = 0;   // ruler values between two labels
    int TickStep = 0;    // ruler values between two ticks
    double Unit = 10.0;  // length units per ruler value: 10 (mm) or 25.4 (mil)
};

RulerScale GetRulerScale(double zoom, bool mil);
// The mark at ruler value v for label step e.
RulerTick RulerTickAt(std::int64_t v, int labelStep);
// The label of ruler value v: millimetres or mils, up to seven digits.
std::string RulerLabel(std::int64_t v, bool mil);

struct RulerMark {
    int Pos = 0;          // pixel along the ruler
    std::int64_t Value = 0;
    RulerTick Kind = RulerTick::None;
};

// What the view shows: zoom, scroll positions and client size of the view,
// the view's offset against the ruler (pixels from the ruler's start to the
// view's first client pixel), the origin and the unit.
struct RulerView {
    double Zoom = 0.001;
    std::int64_t ScrollX = 0, ScrollY = 0;
    int ClientWidth = 0, ClientHeight = 0;
    int OffsetX = 24;   // horizontal ruler: view left of the ruler's start
    int OffsetY = 2;    // vertical ruler: view top below the ruler's start
    TPoint Origin;
    bool Mil = false;
};

// The marks from the left (top) value to one step beyond the right (bottom)
// one; the horizontal values are board x relative to the origin, the
// vertical ones the negated board y relative to it.
std::vector<RulerMark> HorizontalRulerMarks(const RulerView& view);
std::vector<RulerMark> VerticalRulerMarks(const RulerView& view);

constexpr int HorizontalRulerHeight = 20;
constexpr int VerticalRulerWidth = 21;
// The start of the horizontal ruler lies under the unit button.
constexpr int HorizontalRulerHidden = 25;

// Paints a ruler onto its picture (already filled with its background).
// Labels too close to the start of the horizontal ruler (x <= 22) and
// label ticks above the top of the vertical one are left out.
void PaintHorizontalRuler(QImage& image, const RulerView& view);
void PaintVerticalRuler(QImage& image, const RulerView& view);
