// The text dialog behind the text tool and the double click on a text, and
// the project information (command bar button and Extras menu).

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "dialogs/project_info_dialog.h"
#include "dialogs/text_dialogs.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/undo.h"
#include "edit/boardcontroller.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

// Creates the three dialogs once, with the form as parent. The editing hooks are installed only
// when a Controller exists, the menu command only when Extras1 exists, and the button connection
// only when a TB_Info button is found.
void TForm1::BuildTextCommands()
{
    LinienText_Dlg = new TLinienText_Dlg(this);
    TXT_Dlg = new TTXT_Dlg(this);
    ProjektInfoDlg = new TProjektInfoDlg(this);
    if (Controller) {
        EditHooks& h = Controller->Hooks;
        h.NewStrokeText = [this]() -> std::optional<StrokeTextValues> {
            // A text on the bottom side is read mirrored.
            LinienText_Dlg->CB_Vert->setChecked(false);
            // The horizontal mirror box is preset only when the active layer is LayerC2 or
            // LayerS2; the vertical box is always cleared first.
            LinienText_Dlg->CB_Horz->setChecked(ActiveLayer == LayerC2 || ActiveLayer == LayerS2);
            // On cancel, std::nullopt is returned, so the caller gets no text values.
            if (LinienText_Dlg->exec() != QDialog::Accepted)
                return std::nullopt;
            return LinienText_Dlg->WriteTextObject();
        };
        h.EditStrokeText = [this](const TObjekt& text) -> std::optional<StrokeTextValues> {
            // The dialog is filled from the existing text, so accepting it unchanged returns the
            // same values.
            LinienText_Dlg->ReadTextObject(text);
            if (LinienText_Dlg->exec() != QDialog::Accepted)
                return std::nullopt;
            return LinienText_Dlg->WriteTextObject();
        };
        h.EditFontLabel = [this](TObjekt& label) { return EditFontLabel(label); };
    }
    if (Extras1)
        connect(AddMenuCommand(Extras1, "Projektinfo1"), &QAction::triggered, this, &TForm1::TB_InfoClick);
    if (auto* button = findChild<QToolButton*>(QStringLiteral("TB_Info")))
        connect(button, &QToolButton::clicked, this, &TForm1::TB_InfoClick);
}

// Overlays are erased before the modal dialog opens. The undo snapshot is taken only after Accept,
// so a cancelled edit leaves no undo step.
bool TForm1::EditFontLabel(TObjekt& label)
{
    if (Controller)
        Controller->EraseXorOverlays();
    TXT_Dlg->ReadLabel(label);
    if (TXT_Dlg->exec() != QDialog::Accepted)
        return false;
    Controller ? Controller->BeforeChange() : PushUndo();
    // The label is invalidated both before and after WriteLabel, so both the old area and the new
    // area are repainted.
    InvalidateObject(&label);
    TXT_Dlg->WriteLabel(label);
    InvalidateObject(&label);
    View.Update();
    UpdateCommandStates();
    return true;
}

// Returns the label only when exactly one object is selected and it is a label. For example, a
// label plus a track gives nullptr, and an empty selection gives nullptr too.
TObjekt* TForm1::SelectedFontLabel() const
{
    TObjekt* found = nullptr;
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        if (found || e->Kind != KindLabel)
            return nullptr;
        found = e;
    }
    return found;
}

void TForm1::TB_InfoClick()
{
    if (Controller)
        Controller->EraseXorOverlays();
    // The document is marked modified only when EditProjectInfo reports a change.
    if (EditProjectInfo(*ProjektInfoDlg))
        DocumentModified = 1;
}
