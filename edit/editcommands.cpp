// Undo, redo, group, ungroup and select all.

#include "edit/editcommands.h"

#include "edit/limitguard.h"

#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/undo.h"

bool UndoStep(TBoardController& c, bool redo)
{
    // A command still waiting for its check has it first: taken back, it
    // is the step.
    if (!SettleCommand(c))
        return true;
    c.EraseXorOverlays();
    CallHook(DesignHooks.ClearConnectionHover);
    // Undo moves a step from UndoList to RedoList, redo the other way.
    TUndoList& from = redo ? *RedoList : *UndoList;
    TUndoList& to = redo ? *UndoList : *RedoList;
    // Overlays and hover are already cleared when any of these refusals returns.
    if (from.empty())
        return false;
    if ((Tool == ToolTrack || Tool == ToolZone) && DragState.Drawing)
        return false;
    if (Tool == ToolText || Tool == ToolPaste)
        return false;
    if (!StepUndoHistory(from, to))
        return false;
    ShowRestoredBoard(c);
    return true;
}

void ShowRestoredBoard(TBoardController& c)
{
    // Painting is held off while the paint box is resized, then the view is repainted once as a
    // whole.
    PaintingSuspended = 1;
    c.View.SizePaintBox();
    PaintingSuspended = 0;
    c.View.Repaint();
    c.OverlaysLost();
    CallHook(c.Hooks.RepaintRulers);
    CallHook(c.Hooks.RefreshComponentList);
    CallHook(DesignHooks.MarkSelectorOutdated);
    CallHook(c.Hooks.UpdateCommandStates);
}

void GroupSelected(TBoardController& c)
{
    c.BeforeChange();
    GroupSelection(0);
    CallHook(c.Hooks.UpdateCommandStates);
}

void UngroupSelected(TBoardController& c)
{
    c.BeforeChange();
    UngroupSelection();
    c.View.Update();
    CallHook(c.Hooks.UpdateCommandStates);
}

void SelectAllVisible(TBoardController& c)
{
    if (Tool == ToolConnection || Tool == ToolAutoroute)
        return;
    // One mates index is built before the loop and handed to every SelectObjectAndMates call.
    const TMatesIndex mates(*ObjectList);
    for (int i = 0; i < ObjectList->Count(); ++i)
        if (IsOnVisibleLayer((*ObjectList)[i]))
            SelectObjectAndMates(i, true, false, &mates);
    c.View.Repaint();
    c.OverlaysLost();
    // Lets the toolbar follow what is now selected.
    CallHook(c.Hooks.ToolbarFromSelection);
    CallHook(c.Hooks.UpdateCommandStates);
}
