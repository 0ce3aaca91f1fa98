#pragma once
// Stroke texts: a text element (kind 7) is drawn, outlined, checked and
// output through its strokes, track elements that the text owns. This builds
// those strokes from the text's string, height, thickness, style, mirror
// flags and rotation with the glyphs of the stroke font.

#include <cstdint>
#include <string>

#include "model/element.h"

// Tool values of the parameter bar that new tracks take: the track width and
// the ground-plane clearance, length units.
extern std::int32_t CurrentTrackWidth;
extern std::int32_t CurrentClearance;

// Regenerates the strokes of a text element. With keepCentre a text that had
// strokes before is moved afterwards so that the centre of its outline
// rectangle stays where it was; otherwise its position stays fixed.
// Pushes no undo snapshot; the text's flags and rotation are unchanged.
void BuildTextStrokes(TObjekt& text, bool keepCentre);

// True when the text holds nothing but blanks and control characters: its
// strokes are then those of a lone full stop, standing for no text at all.
bool IsBlankStrokeText(const std::string& text);

// Appends the strokes of one glyph with its baseline origin at pen: glyph x
// is scaled by r * f, glyph y by r.
void AddGlyphStrokes(TFloatPoint pen, std::uint8_t ch, TObjectList& strokes, double r, double f);

// Advance of a glyph in glyph units: 1 for the blank, else the largest x of
// its points (0 when all lie at x = 0).
std::int32_t GlyphAdvance(std::uint8_t ch);

// Takes an undo snapshot (nothing while undo is suspended), appends a new
// empty track with CurrentTrackWidth, ActiveLayer and CurrentClearance to the
// list and returns its index.
int AddNewTrack(TObjectList& list);
