// The component dialog and the component list in the main window: creating
// them, docking the list into its side panel, the double click on a
// component, the list's row following the selection, and its settings.

#include <QVBoxLayout>

#include "app/component_dlg.h"
#include "app/component_list.h"
#include "app/main_window.h"
#include "edit/boardcontroller.h"
#include "edit/toolmodes.h"
#include "model/closesave.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/undo.h"

void TForm1::CreateComponentTools()
{
    BezWertDlg = new TBezWertDlg(this);
    BezWertDlg->UpdateBoard = [this] { View.Update(); };
    BezWertDlg->RepaintBoard = [this] { RedrawBoard(); };
    BezWertDlg->RepaintMacroPreview = [this] {
        if (PB_Makro)
            PB_Makro->update();
    };

    BTList = new TBTList(this);
    // The form stays hidden; its main panel lives in the side panel.
    static_cast<QVBoxLayout*>(P_Bauteile->layout())->addWidget(BTList->Panel1, 1);
    BTList->OnEditComponent = [this] { EditListedComponent(); };
    BTList->OnFitWidth = [this] { FitComponentListWidth(); };
    BTList->UpdateBoard = [this] { View.Update(); };
    BTList->LoadSettings();
    RegisterCloseSave(CloseSavePlace::ComponentList, [] {
        if (BTList)
            BTList->SaveSettings();
    });

    DesignHooks.RefreshComponentList = [] {
        if (BTList)
            BTList->RefreshList();
    };
    if (Controller)
        Controller->Hooks.EditComponent = [](std::int16_t id) {
            return RunComponentDialog(*ObjectList, id, true) == QDialog::Accepted;
        };
}

void TForm1::EditListedComponent()
{
    if (Tool != ToolEdit && Controller)
        Controller->SetTool(ToolEdit);
    Controller ? Controller->BeforeChange() : PushUndo();
    if (RunComponentDialog(*ObjectList, 0, true) == QDialog::Accepted)
        CallHook(DesignHooks.RefreshComponentList);
    else
        DropLastUndo();
    UpdateCommandStates();
    RedrawBoard();
}

void TForm1::FitComponentListWidth()
{
    if (!BTList)
        return;
    const int w = std::max(BTList->GetOptBreite(), 120);
    if (P_Bauteile->contentsRect().width() == w)
        return;
    TB_BauteileClick();  // hides it
    P_Bauteile->setFixedWidth(w);
    TB_BauteileClick();  // shows it again and rebuilds the list
}

void TForm1::SyncComponentListRow(int componentCount, int looseCount)
{
    if (!BTList || !P_Bauteile || P_Bauteile->isHidden())
        return;
    const std::vector<std::int16_t> ids = SelectedComponentIds();
    if (componentCount == 1 && looseCount == 0 && ids.size() == 1 && IsComponentFullySelected(ids.front()))
        BTList->SelectComponent(ids.front());
    else
        BTList->ClearSelection();
}
