#pragma once
// Commands on the document state as a whole: undo and redo with their
// refusals, group and ungroup of the selection, and select all.

#include "edit/boardcontroller.h"

// One step back (redo false) or forward. Overlays and the connection hover
// go first in any case; refused (false, nothing changed) when there is no
// step, while a track or zone is being drawn, and in the text and paste
// tools. Nothing is selected afterwards; the modified mark stays.
bool UndoStep(TBoardController& c, bool redo);
// Shows a board that came back from a snapshot as a whole: view size,
// picture, rulers, component list, selector and command states.
void ShowRestoredBoard(TBoardController& c);
// Both take an undo snapshot, even when nothing changes.
void GroupSelected(TBoardController& c);
void UngroupSelected(TBoardController& c);
// Selects every element on a visible layer, with its group mates; nothing in
// the connection and autoroute tools.
void SelectAllVisible(TBoardController& c);
