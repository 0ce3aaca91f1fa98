#pragma once
// Copy, cut, paste, duplicate and delete through the document's own paste
// buffer PasteList (deep copies of elements; the desktop clipboard is not
// involved), the removal of elements so that no other element keeps a
// reference to them, and the groups that lie wholly outside the board.
//
// The step-and-repeat copies use CopySelectionToPasteList and PasteAt with
// keepPasting set.

#include <cstdint>
#include <vector>

#include "model/document.h"

class TBoardController;

// Replaces PasteList by deselected deep copies of the selection: links
// among the copies are kept, links to elements left behind are dropped. The
// copies of a component that is not wholly selected lose the component id,
// and its labels among them become plain texts.
void CopySelectionToPasteList(TBoardController& c);

// Inserts copies of PasteList, shifted by DragState.LastShift, with group
// and component ids above every id in use and the links among them kept.
// The inserted elements are selected. With keepPasting clear they become
// one group (when they form two units or more) and the edit tool returns
// with nothing selected; with keepPasting set they stay selected and the
// tool stays. PasteList keeps its copies. An empty PasteList inserts
// nothing and returns to the edit tool.
void PasteAt(TBoardController& c, bool keepPasting);

// Removes and frees list[index] after removing every link to it (pad
// connections, autoroute pad links) from the other elements; takes no undo
// snapshot and invalidates nothing.
void DeleteObject(int index, TObjectList& list);

// Deletes the selection with its links (nothing in the connection and
// autoroute tools). The labels of a component go only with its last other
// element. The undo snapshot is taken before anything changes.
void DeleteSelection(TBoardController& c);

// The elements of the current board that DeleteGroupsOutsideBoard deletes:
// those of the groups, components and single elements whose extent lies
// wholly outside the board (touching the board edge counts as inside), one
// flag per element in list order; empty when there are none. With firstOnly
// the flags name the first such unit only. Changes nothing.
std::vector<std::uint8_t> GroupsOutsideBoard(bool firstOnly = false);
// Finds (erase false: 1 when there is such a unit, else 0) or deletes
// (erase true: returns 0, the scratch marks of the board left clear) the
// units GroupsOutsideBoard names.
int DeleteGroupsOutsideBoard(bool erase);
