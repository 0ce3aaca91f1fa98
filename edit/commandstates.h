#pragma once
// Which commands of the main window apply to the current board: one pass over
// the element list gives the conditions the menus and buttons follow.

#include <cstdint>
#include <string>
#include <vector>

class TObjectList;

struct TCommandInput {
    const TObjectList* Objects = nullptr;
    std::uint8_t Tool = 0;
    bool PasteFilled = false;
    bool UndoFilled = false;
    bool RedoFilled = false;
    bool ZoomHistoryFilled = false;
    int BoardCount = 1;
};

struct TCommandConditions {
    bool Selection = false;   // a selection the edit commands may act on
    bool Several = false;     // more than one unit (group, component, loose element) selected
    bool Grouped = false;     // a selected element belongs to a group
    bool Paste = false;
    bool Undo = false;
    bool Redo = false;
    bool Previous = false;    // an earlier zoom to go back to
    bool Objects = false;
    bool Boards = false;      // two boards or more
    bool Connections = false; // some pad has a rubber band
    // Among the selected, shown elements: what the tool inputs apply to.
    bool WidthShown = false;
    bool PadShown = false;
    bool SmdShown = false;
    bool ClearanceShown = false;
    int GroupCount = 0;
    int ComponentCount = 0;
    int LooseCount = 0;
};

TCommandConditions ComputeCommandConditions(const TCommandInput& input);

enum class TCommandRule : std::uint8_t { Selection, Several, Grouped, Paste, Undo, Redo, Previous, Objects, Boards, Connections };

struct TCommandControl {
    const char* Name;   // objectName of the button or menu item
    TCommandRule Rule;
};

// Every control whose enabled state follows the board, in the order they
// are set.
const std::vector<TCommandControl>& CommandControls();

bool RuleHolds(const TCommandConditions& c, TCommandRule rule);
