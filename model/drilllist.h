#pragma once
// The holes of a board grouped by drill diameter, for the drill file, the
// drill jobs of the milling export and the drill list window.

#include <cstdint>
#include <vector>

struct TObjekt;
class TObjectList;

// One drill diameter with the pads drilled with it, in drilling order. The
// pads belong to the element list the drill list was built from.
struct TDrillGroup {
    std::int32_t Diameter = 0;  // length units, rounded as asked; 0 in the single-group form
    std::vector<TObjekt*> Pads;
};

// Groups sorted by ascending diameter, each diameter at most once.
using TDrillList = std::vector<TDrillGroup>;

// Rounding of the drill diameters.
enum TDrillRounding : std::int32_t {
    DrillRoundExact = 0,  // one length unit
    DrillRound01mm = 1,   // 0.1 mm
    DrillRound02mm = 2,   // 0.2 mm
};

// The holes of the pads of elements: plated holes (vias) and/or unplated
// ones, only selected pads when selectedOnly is set. Duplicate holes and holes
// lying within a bigger one are left out; every group is ordered so that the
// drill travels from the board's lower-left corner (0, -BoardHeight) always to
// the nearest hole next. With singleGroup all holes form one group of
// diameter 0.
TDrillList BuildDrillList(const TObjectList& elements, bool unplatedWanted, bool platedWanted, bool singleGroup,
                          std::int32_t rounding, bool selectedOnly);
// The same for the current board (ObjectList).
TDrillList BuildDrillList(bool unplatedWanted, bool platedWanted, bool singleGroup, std::int32_t rounding,
                          bool selectedOnly);

// Releases the groups (not the pads) and leaves the list empty.
void FreeDrillList(TDrillList& list);
