// The special-form tool's dialog, the step-and-repeat command with its
// dialog, and the naming commands of the board context menu: naming the
// selection and selecting every element of one name.

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "dialogs/design_form_controls.h"
#include "dialogs/special_forms_dialog.h"
#include "dialogs/step_repeat_dialog.h"
#include "dialogs/value_input_dialog.h"
#include "edit/boardcontroller.h"
#include "edit/steprepeat.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "render/previews.h"
#include "render/scrollboxex.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

// Sets up the special-form and step-and-repeat dialogs, then adds the step-and-repeat and naming
// commands to the Funktionen1 menu and to the board context menu.
void TForm1::BuildDesignForms()
{
    VielEckDlg = new TVielEckDlg(this);
    Kachel2Dlg = new TKachel2Dlg(this);
    // The special-form dialog calls this whenever it needs the size of the visible board area, so
    // it gets the size at that moment rather than the size at start-up.
    VielEckDlg->BoardViewClientSize = [this] { return ScrollBoxEx1->viewport()->size(); };
    Controller->Hooks.StartSpecialForm = [this] { return StartSpecialForm(); };

    // The menu item and the context menu item built below both use the same Kacheln1Click handler.
    connect(AddMenuCommand(Funktionen1, "Kacheln2"), &QAction::triggered, this, &TForm1::Kacheln1Click);
    // In the board context menu these follow the clipboard commands (before
    // the group commands when those are missing).
    QAction* groups = PopupMenu->findChild<QAction*>(QStringLiteral("Gruppieren2"));
    // Gruppieren2 is the fallback anchor. If an item named Lschen2 has an item after it, that item
    // becomes the anchor, so the new entries land right after the delete command. The loop stops
    // one item short of the end so that items[i + 1] always exists; if Lschen2 is the last item,
    // the fallback stays.
    const QList<QAction*> items = PopupMenu->actions();
    for (int i = 0; i + 1 < items.size(); ++i)
        if (items[i]->objectName() == QLatin1String("Lschen2"))
            groups = items[i + 1];
    // Moves the action in front of the anchor. With no anchor, or a null action, the action is
    // left where it is. It returns the action so that the call can be nested in connect.
    auto place = [this, groups](QAction* a) {
        if (groups && a) {
            PopupMenu->removeAction(a);
            PopupMenu->insertAction(groups, a);
        }
        return a;
    };
    // Goes in front of the anchor when there is one, otherwise at the end of the menu.
    auto separator = [this, groups] { groups ? PopupMenu->insertSeparator(groups) : PopupMenu->addSeparator(); };
    // Every insertion goes in front of the same anchor, so the entries appear in call order:
    // separator, step-and-repeat, separator, naming, select-by-name, separator.
    separator();
    connect(place(AddMenuCommand(PopupMenu, "Kacheln1")), &QAction::triggered, this, &TForm1::Kacheln1Click);
    separator();
    connect(place(AddMenuCommand(PopupMenu, "Benennen1")), &QAction::triggered, this, &TForm1::Benennen1Click);
    place(MarkiereNamen1);  // selecting by name follows naming
    separator();
}

// Returns false when the dialog is cancelled. On acceptance, PasteList holds only the new shape,
// with every element selected, ready to be placed.
bool TForm1::StartSpecialForm()
{
    // The preview hook is set again before each run of the dialog.
    VielEckDlg->OnPreview = [this](TVielEckDlg& d) { SpecialFormPreview(d); };
    if (VielEckDlg->exec() != QDialog::Accepted)
        return false;
    // The old paste contents are emptied first, so the shape is not added to an earlier paste.
    ClearObjectList(PasteList);
    VielEckDlg->BuildShape(PasteList);
    for (TObjekt* e : PasteList)
        e->Selected = 1;
    // This only ever zooms out. For example, with FitZoom 0.5 and Zoom 1 the view zooms to 0.5,
    // while a FitZoom of 2, or of 0, leaves the zoom alone.
    if (VielEckDlg->FitZoom > 0 && VielEckDlg->FitZoom < Zoom)
        SetZoom(-1, -1, VielEckDlg->FitZoom);
    ConfineCursorToView();
    return true;
}

void TForm1::SpecialFormPreview(TVielEckDlg& dialog)
{
    TObjectList list;
    dialog.BuildShape(list);
    // PreviewBox points at the dialog's preview image until the scope ends, when ScopedValue puts
    // back the old target.
    ScopedValue<QImage*> box(PreviewBox, &dialog.PB_Vorschau->Image);
    DrawPreviewList(list);
    ClearObjectList(list);
}

void TForm1::StepAndRepeatPreview(TKachel2Dlg& dialog)
{
    if (!Controller)
        return;
    // The copies are built into a separate list for the preview only. That list is freed even when
    // it is empty and nothing is drawn.
    TObjectList list = StepAndRepeat(*Controller, dialog.Params(), true);
    ScopedValue<QImage*> box(PreviewBox, &dialog.PB_Vorschau->Image);
    if (!list.Empty())
        DrawPreviewList(list);
    ClearObjectList(list);
}

void TForm1::Kacheln1Click()
{
    if (!Controller)
        return;
    // Without a selection there is nothing to multiply (the command is
    // disabled then; a key or a late menu click still lands here).
    bool any = false;
    for (TObjekt* e : *ObjectList)
        any = any || e->Selected;
    if (!any)
        return;
    Kachel2Dlg->OnPreview = [this](TKachel2Dlg& d) { StepAndRepeatPreview(d); };
    if (Kachel2Dlg->exec() != QDialog::Accepted)
        return;
    // The hourglass stays up while the copies are made and the view is refreshed.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunStepAndRepeat(*Controller, Kachel2Dlg->Params());
    View.Update();
    UpdateCommandStates();
    QApplication::restoreOverrideCursor();
}

void TForm1::Benennen1Click()
{
    if (!Controller)
        return;
    const std::string proposed = ProposedSelectionName();
    if (WertEingabeDlg->ExecuteText(QStringLiteral("Name:"), QString::fromStdString(proposed)) != QDialog::Accepted)
        return;
    // Whatever text the field holds, even empty text, is passed to NameSelection.
    const std::string name = WertEingabeDlg->Edit1->text().toStdString();
    NameSelection(*Controller, name);
    UpdateCommandStates();
}

