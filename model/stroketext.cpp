#include "model/stroketext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "model/common.h"
#include "model/document.h"
#include "model/strokefont.h"
#include "model/undo.h"
#include "platform/cp1252.h"

std::int32_t CurrentTrackWidth = 0;
std::int32_t CurrentClearance = 0;

namespace {

// Horizontal stretch of the glyphs by style: 0 narrow, 1 normal, 2 wide. Any
// other style (possible from files) is drawn as normal.
double styleFactor(std::int32_t style)
{
    switch (style) {
    case 0: return 0.8;
    case 2: return 1.6;
    default: return 1.2;
    }
}

// Stroke width and gap after each character for a thickness index (0 thin,
// 1 normal, 2 bold) at r = height / 90. The index is stored as a float; any
// other value is drawn as normal.
struct Thickness {
    std::int32_t strokeWidth;
    std::int32_t gap;
};

Thickness thicknessFor(float index, double r)
{
    double divisor = 1.0;
    double gapFactor = 22.0;
    if (index == 0.0f) {
        divisor = 1.8;
        gapFactor = 16.0;
    } else if (index == 2.0f) {
        divisor = 0.7;
        gapFactor = 28.0;
    }
    return {RoundHalfEven(r / divisor * 10.0), RoundHalfEven(gapFactor * r)};
}

bool isBlank(const std::string& singleByte)
{
    return std::all_of(singleByte.begin(), singleByte.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// The characters to write: the text as single-byte characters, or a full
// stop when nothing but blanks and control characters is left.
std::string glyphCodes(const std::string& text)
{
    std::string s = Utf8ToCp1252(text);
    return isBlank(s) ? std::string(1, '.') : s;
}

// Bounding rectangle of the strokes, each widened by half its width: the
// outline the strokes draw. Only its centre is used.
struct Bounds {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;

    double centreX() const { return left + (right - left) / 2; }
    double centreY() const { return bottom + (top - bottom) / 2; }
};

Bounds strokeBounds(const TObjekt& text)
{
    Bounds b;
    for (const TObjekt* stroke : text.Strokes) {
        const double h = stroke->Width / 2.0;
        for (const TFloatPoint& p : stroke->Points) {
            const double x1 = p.X - h, x2 = p.X + h, y1 = p.Y - h, y2 = p.Y + h;
            if (b.empty) {
                b = {x1, y1, x2, y2, false};
                continue;
            }
            b.left = std::min(b.left, x1);
            b.right = std::max(b.right, x2);
            b.bottom = std::min(b.bottom, y1);
            b.top = std::max(b.top, y2);
        }
    }
    return b;
}

}  // namespace

bool IsBlankStrokeText(const std::string& text) { return isBlank(Utf8ToCp1252(text)); }

int AddNewTrack(TObjectList& list)
{
    PushUndo();
    TObjekt* track = list.Add();
    track->InitTrack(CurrentTrackWidth, ActiveLayer);
    track->Clearance = CurrentClearance;
    return list.Count() - 1;
}

std::int32_t GlyphAdvance(std::uint8_t ch)
{
    if (ch == 0x20) return 1;
    std::int32_t advance = 0;
    for (int i = 0;; ++i) {
        const TFloatPoint p = GetGlyphPoint(ch, i);
        if (p.X == kGlyphEnd) break;
        advance = std::max(advance, RoundHalfEven(p.X));
    }
    return advance;
}

void AddGlyphStrokes(TFloatPoint pen, std::uint8_t ch, TObjectList& strokes, double r, double f)
{
    TObjekt* stroke = nullptr;
    for (int i = 0;; ++i) {
        const TFloatPoint p = GetGlyphPoint(ch, i);
        if (p.X == kGlyphEnd) break;
        if (p.X == kGlyphPenUp) {
            // The caller takes its own snapshot before the change.
            ScopedValue<std::uint8_t> suspend(UndoSuspended, 1);
            stroke = strokes[AddNewTrack(strokes)];
            continue;
        }
        // Every glyph starts with a pen-up; a point before it has no stroke.
        if (stroke == nullptr) continue;
        stroke->AddPoint(FloatPoint(pen.X + p.X * r * f, pen.Y - p.Y * r));
    }
}

void BuildTextStrokes(TObjekt& text, bool keepCentre)
{
    const bool hadStrokes = !text.Strokes.Empty();
    Bounds oldBounds;
    if (hadStrokes) {
        oldBounds = strokeBounds(text);
        text.Strokes.Clear();
    }

    const double f = styleFactor(text.Style());
    const std::string codes = glyphCodes(text.Text);
    const double r = text.Size.X / 90.0;
    const Thickness thickness = thicknessFor(text.Size.Y, r);

    {
        ScopedValue<std::int32_t> width(CurrentTrackWidth, thickness.strokeWidth);
        TFloatPoint pen = text.Pos;
        for (const char c : codes) {
            const auto ch = static_cast<std::uint8_t>(c);
            AddGlyphStrokes(pen, ch, text.Strokes, r, f);
            pen.X = static_cast<float>(pen.X + static_cast<double>(RoundHalfEven(GlyphAdvance(ch) * r * f)));
            pen.X = static_cast<float>(pen.X + static_cast<double>(thickness.gap));
        }
    }

    // Mirror top-bottom first, then left-right, both about the anchor; then
    // turn clockwise by the text's rotation about the anchor.
    for (TObjekt* stroke : text.Strokes) {
        if (text.MirrorV()) stroke->MirrorV(text.Pos);
        if (text.MirrorH()) stroke->MirrorH(text.Pos);
    }
    for (TObjekt* stroke : text.Strokes) RotatePointList(stroke->Points, text.Pos, -text.Rotation());

    if (hadStrokes && keepCentre) {
        const Bounds newBounds = strokeBounds(text);
        if (!oldBounds.empty && !newBounds.empty) {
            text.Move(oldBounds.centreX() - newBounds.centreX(), oldBounds.centreY() - newBounds.centreY());
        }
    }
}
