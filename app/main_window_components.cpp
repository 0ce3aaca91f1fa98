// The component dialog and the component list in the main window: creating
// them, docking the list into its side panel, the double click on a
// component, the list's row following the selection, and its settings.

#include <QCheckBox>

#include <algorithm>
#include <optional>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/component_dialog.h"
#include "dialogs/component_list_panel.h"
#include "dialogs/macro_library_panel.h"
#include "dialogs/parts_list_dialog.h"
#include "edit/limitguard.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "edit/boardcontroller.h"
#include "edit/toolmodes.h"
#include "model/closesave.h"
#include "model/common.h"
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
    // What the macro library asks of the dialog: each call prepares it for
    // the list first (on the board it finds the selection's component).
    ComponentDialog.LabelsAtAutoPlaces = [](TObjectList& list) {
        if (!BezWertDlg)
            return false;
        BezWertDlg->LoadComponent(&list, 0);
        return BezWertDlg->AlignTexts(false);
    };
    ComponentDialog.AlignLabels = [](TObjectList& list) {
        if (!BezWertDlg)
            return;
        BezWertDlg->LoadComponent(&list, 0);
        BezWertDlg->AlignTexts(true);
    };
    ComponentDialog.ApplyTexts = [](TObjectList& list) {
        if (!BezWertDlg)
            return;
        BezWertDlg->LoadComponent(&list, 0);
        BezWertDlg->ApplyTexts();
    };
    ComponentDialog.EditMacro = [](TObjectList& list) {
        return RunComponentDialog(list, 0, false) == QDialog::Accepted;
    };
    ComponentDialog.ShowPlaced = [](std::int16_t id) {
        // The placed elements stay whatever the dialog answers.
        if (!BezWertDlg)
            return;
        BezWertDlg->B_Aufloesen->setEnabled(true);
        BezWertDlg->LoadComponent(ObjectList, id);
        BezWertDlg->CB_Bez->setChecked(NameLabelVisibleDefault != 0);
        BezWertDlg->CB_Wert->setChecked(ValueLabelVisibleDefault != 0);
        BezWertDlg->exec();
    };

    BTList = new TBTList(this);
    // The form stays hidden; its main panel lives in the side panel.
    static_cast<QVBoxLayout*>(P_Bauteile->layout())->addWidget(BTList->Panel1, 1);
    BTList->OnEditComponent = [this] { EditListedComponent(); };
    BTList->OnFitWidth = [this] { FitComponentListWidth(); };
    BTList->UpdateBoard = [this] { View.Update(); };
    BTList->ExportDlg->StartFolder = [] { return PartsListStartFolder(); };
    BTList->ExportDlg->RememberFolder = [](const std::string& folder) { RememberPartsListFolder(folder); };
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
        Controller->Hooks.EditComponent = [this](std::int16_t id) {
            // The caller took the snapshot; new label texts that would reach
            // beyond the readers' limits take the whole edit back.
            if (RunComponentDialog(*ObjectList, id, true) != QDialog::Accepted)
                return false;
            TLimitGuard(*Controller, TLimitGuard::Refusal::Message, 1).Keep();
            return true;
        };
}

void TForm1::EditListedComponent()
{
    if (Tool != ToolEdit && Controller)
        Controller->SetTool(ToolEdit);
    std::optional<TLimitGuard> guard;
    if (Controller)
        guard.emplace(*Controller);
    Controller ? Controller->BeforeChange() : PushUndo();
    if (RunComponentDialog(*ObjectList, 0, true) == QDialog::Accepted) {
        if (guard)
            guard->Keep();
        CallHook(DesignHooks.RefreshComponentList);
    } else {
        DropLastUndo();
    }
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

void TForm1::SyncComponentListRow()
{
    if (!BTList || !P_Bauteile || P_Bauteile->isHidden())
        return;
    // The row follows a selection made of whole components and nothing else,
    // whether their elements also belong to a group or not: a click on a
    // step-and-repeat copy selects the whole group of copies, and the row
    // goes to the component under the click.
    std::vector<std::int16_t> ids = SelectedComponentIds();
    const bool loose = std::any_of(ObjectList->begin(), ObjectList->end(),
                                   [](const TObjekt* e) { return e->Selected && e->ComponentId == 0; });
    std::erase_if(ids, [](std::int16_t id) { return !IsComponentFullySelected(id); });
    // Several components count only as one group of them.
    std::optional<std::int32_t> group;
    bool oneGroup = true;
    for (const TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        const std::int32_t g = e->Groups.empty() ? 0 : e->Groups.front();
        if (g == 0 || (group && *group != g))
            oneGroup = false;
        group = g;
    }
    if (ids.empty() || loose || (ids.size() > 1 && !oneGroup)) {
        BTList->ClearSelection();
        return;
    }
    std::int16_t target = ids.front();
    if (ids.size() > 1) {
        const TFloatPoint at = DragState.Anchor;
        for (const TObjekt* e : *ObjectList) {
            if (!e->Selected || e->ComponentId == 0 || std::find(ids.begin(), ids.end(), e->ComponentId) == ids.end())
                continue;
            TIntRect r = e->GetExtent();
            TObjekt::NormalizeRect(r);
            if (at.X >= r.Left && at.X <= r.Right && at.Y >= r.Top && at.Y <= r.Bottom) {
                target = e->ComponentId;
                break;
            }
        }
    }
    BTList->SelectComponent(target);
}
