#pragma once
// The macro library's plain work: the natural order of the tree, the names a
// rename may give, turning and mirroring the macro shown, and the calls into
// the component dialog that placement and the component command make.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/element.h"

// The leading digit run of s as a 64-bit number, cut off s; a run that does
// not fit gives 0.
std::int64_t TakeLeadingNumber(std::string_view& s);
// -1, 0 or 1: both texts lowered (A to Z only), digit runs compared as
// numbers, other characters by code; a used-up text sorts first.
int NaturalCompare(std::string_view a, std::string_view b);

// Whether a node may be renamed to this text: not empty, no "/", not "." or
// "..".
bool IsAllowedMacroName(const QString& name);

// Layer codes 1 <-> 3 (copper) and 2 <-> 4 (silkscreen).
void SwapMacroSides(TObjectList& list);
// Mirrors every element left-right about the origin, moves the list so that
// its reference point is the origin again, and negates the pick-and-place X
// offset of the name labels.
void MirrorMacro(TObjectList& list);
// Mirrors and swaps the list when its side differs from the wanted one;
// true when it did.
bool MatchMacroSide(TObjectList& list, bool topSide);
// The first component-name label of the list, or none.
TObjekt* FirstMacroNameLabel(TObjectList& list);
// The shown flag of every name and value label.
void SetMacroLabelsShown(TObjectList& list, bool shown);
// Whether a name or value label at this rotation (degrees, any value) reads
// upside down and gets a further half turn: 46..224 degrees with equal
// mirror flags, 135..314 with different ones.
bool LabelReadsUpsideDown(int rotation, bool mirrorsEqual);
// Turns the macro by 90 degrees about the origin: labels kept readable with
// flipLabels, the list moved back to its reference point, the first name
// label's pick-and-place rotation turned (minus on the top side, plus on the
// bottom side).
void TurnMacro(TObjectList& list, bool topSide, bool flipLabels);

// What the macro panel and the component command ask of the component
// dialog. Empty members leave the labels as they are; a dialog that does
// not exist counts as confirmed.
struct ComponentDialogCalls {
    // The two labels of the list's component stand within 1000 units of
    // their automatic places.
    std::function<bool(TObjectList& list)> LabelsAtAutoPlaces;
    // Puts the two labels of the list's component at their automatic places.
    std::function<void(TObjectList& list)> AlignLabels;
    // Writes the dialog's texts into the two labels of the list's (selected)
    // component, creating a missing one.
    std::function<void(TObjectList& list)> ApplyTexts;
    // The dialog for the macro's component, its dissolve button disabled;
    // true on OK (the labels are then written).
    std::function<bool(TObjectList& list)> EditMacro;
    // The dialog for a component just placed from a macro: its visibility
    // boxes take the default settings.
    std::function<void(std::int16_t componentId)> ShowPlaced;
};
extern ComponentDialogCalls ComponentDialog;

// How many distinct non-zero component ids the list holds.
int ComponentCount(const TObjectList& list);
