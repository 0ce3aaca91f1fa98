/*
 * Serves the board context menu's "Select: <name>" item. ContextMenuName takes the right-clicked
 * element's name, or else the name ProposedSelectionName finds. SelectByName sets each element's
 * flag by exact name match and repaints only the elements whose flag changed.
 */
#include "edit/selectbyname.h"

#include "edit/steprepeat.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"

std::string ContextMenuName(int contextObject)
{
    if (contextObject >= 0 && contextObject < ObjectList->Count() && !(*ObjectList)[contextObject]->Name().empty())
        return (*ObjectList)[contextObject]->Name();
    return ProposedSelectionName();
}

void SelectByName(TBoardController& c, const std::string& name)
{
    for (TObjekt* e : *ObjectList) {
        const std::uint8_t selected = e->Name() == name ? 1 : 0;
        if (e->Selected != selected) {
            e->Selected = selected;
            InvalidateObject(e);
        }
    }
    // The view is refreshed once, after every flag is set, and the command states are updated
    // last.
    c.View.Update();
    CallHook(c.Hooks.UpdateCommandStates);
}
