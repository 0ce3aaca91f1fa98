// Enabling the commands from the state of the current board, after every
// change of the selection, the lists, the tool or the boards.

#include "app/main_window.h"
#include "edit/commandstates.h"
#include "app/tool_parameter_bar.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/document.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

// Looks the name up as a tool button, then as an action, then as a menu, and enables only the
// first match. A menu is switched through its menuAction so its entry in the parent greys out. An
// unknown name changes nothing.
void SetControlEnabled(QObject* root, const char* name, bool enabled)
{
    const QString objectName = QLatin1String(name);
    if (auto* button = root->findChild<QToolButton*>(objectName))
        button->setEnabled(enabled);
    else if (auto* item = root->findChild<QAction*>(objectName))
        item->setEnabled(enabled);
    else if (auto* menu = root->findChild<QMenu*>(objectName))
        menu->menuAction()->setEnabled(enabled);
}

}  // namespace

// Collects the board's state into a TCommandInput, lets ComputeCommandConditions derive the
// conditions, and enables every listed control whose rule holds under them.
void TForm1::UpdateCommandStates()
{
    TCommandInput input;
    input.Objects = ObjectList;
    input.Tool = Tool;
    input.PasteFilled = PasteList.Count() > 0;
    input.UndoFilled = UndoList && !UndoList->empty();
    input.RedoFilled = RedoList && !RedoList->empty();
    input.ZoomHistoryFilled = ZoomHistory && !ZoomHistory->empty();
    input.BoardCount = int(Boards.size());
    const TCommandConditions c = ComputeCommandConditions(input);
    for (const TCommandControl& control : CommandControls())
        SetControlEnabled(this, control.Name, RuleHolds(c, control.Rule));

    // Inputs lit for a selection that no longer applies go dark.
    if (Bar) {
        const auto dim = [this](REzuDuroVave* input) {
            // Only an input whose edit background is pure red (255, 0, 0) is unhighlighted; other
            // inputs keep their colour.
            if (input && input->EditBKColor() == QColor(255, 0, 0))
                Bar->HighlightSpinEdit(input, false);
        };
        if (!c.WidthShown)
            dim(SE_Breite);
        if (!c.PadShown) {
            dim(SE_Aussen);
            dim(SE_Innen);
        }
        if (!c.SmdShown) {
            dim(SE_SMDPad_X);
            dim(SE_SMDPad_Y);
        }
        // The clearance input is dimmed only when the active layer has an automatic ground plane.
        if (!c.ClearanceShown && HasAutoGroundPlane(ActiveLayer))
            dim(SE_FreistanzOffset);
    }

    // While a drawing is under way, the properties panel is not rebuilt.
    if (!DragState.Drawing)
        RefreshPropertiesPanel();
    SyncComponentListRow();
}

void TForm1::RefreshPropertiesPanel()
{
    if (PropertiesRefresh && P_Eigenschaften && P_Eigenschaften->isVisible())
        PropertiesRefresh();
}
