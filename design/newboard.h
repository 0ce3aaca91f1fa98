#pragma once
// The working space and outline of a new board: an empty working space, a
// rectangular board with a margin round it, or a round board with a margin.
// The new-board dialog reads its inputs into TNewBoardSettings.

#include <cstdint>
#include <string>

#include "model/types.h"

class TObjectList;

enum TNewBoardPage : int {
    NewBoardEmpty = 0,
    NewBoardRectangle = 1,
    NewBoardRound = 2,
};

// Lengths in millimetres as the dialog shows them.
struct TNewBoardSettings {
    int Page = NewBoardEmpty;
    double EmptyX = 160, EmptyY = 100;
    double RectX = 160, RectY = 100, RectMargin = 20;
    double RoundDiameter = 100, RoundMargin = 20;
};

// The largest working space either way: 500 mm.
constexpr std::int32_t NewBoardLimit = 5000000;

// Resulting working space of the rectangle page (width, height) and of the
// round page (both the diameter plus the margins), in length units.
TPoint RectangleWorkspace(const TNewBoardSettings& s);
std::int32_t RoundWorkspace(const TNewBoardSettings& s);

// The working-space size of the chosen page in length units.
TPoint NewBoardWorkspaceSize(const TNewBoardSettings& s);

// Whether the chosen page asks for a working space above 500 mm either way
// (the empty page never does: its inputs end at 500 mm).
bool NewBoardTooBig(const TNewBoardSettings& s);

// The message that refuses a working space above the limit.
std::string NewBoardTooBigMessage();

// Appends the chosen page's outline to the list (width 0 / zero-width ring
// on the outline layer, clearance 0) and sets origin to the outline's
// lower-left corner, or its upper-left corner with the origin at the top.
// The empty page adds nothing and leaves origin alone.
void CreateNewBoardOutline(const TNewBoardSettings& s, TObjectList& list, bool originAtTop, TPoint& origin);
