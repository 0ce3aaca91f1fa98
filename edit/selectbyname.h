#pragma once
// The board context menu's "Select: <name>" item: the name it offers and
// the selection by that name.

#include <string>

#include "edit/boardcontroller.h"

// The name of the element under the right click (index, -1 for none) when
// it has one, else that of the first selected element with a name; empty
// when neither has one.
std::string ContextMenuName(int contextObject);
// Selects every element whose name is exactly the text and deselects the
// rest; elements whose flag changes are repainted.
void SelectByName(TBoardController& c, const std::string& name);
