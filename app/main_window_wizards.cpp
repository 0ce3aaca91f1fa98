// The element selector in its side panel, the new-board dialog behind the
// new-document and new-board commands, and the footprint wizard whose pads
// are dropped in paste mode.

#include "app/main_window.h"
#include "dialogs/control_texts.h"
#include "dialogs/footprint_wizard_dialog.h"
#include "dialogs/new_board_dialog.h"
#include "dialogs/selector_panel.h"
#include "model/boards.h"
#include "model/closesave.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "render/previews.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

// Creates the new-board dialog, the footprint wizard and the selector, and adds their menu
// commands. ApplyControlTexts runs after each menu gains its item, so the new item gets its text
// too.
void TForm1::BuildDesignWizards()
{
    NeuDlg = new TNeuDlg(this);
    DesignHooks.RunNewBoardDialog = [this] { return NeuDlg->Run(); };
    DesignHooks.CreateBoardOutline = [this] { NeuDlg->CreateBoardOutline(); };
    NeuePlatine1 = AddMenuCommand(Platine1, "NeuePlatine1");
    connect(NeuePlatine1, &QAction::triggered, this, [] { NewBoardCommand(); });
    ApplyControlTexts(Platine1, LanguageState);

    BTWizardDlg = new TBTWizardDlg(this);
    BauteilAssistent1 = AddMenuCommand(Extras1, "BauteilAssistent1");
    connect(BauteilAssistent1, &QAction::triggered, this, &TForm1::BauteilAssistent1Click);
    ApplyControlTexts(Extras1, LanguageState);

    Selector = new TSelector(P_Selector, this);
    Selector->PaintNow = [this] { View.Update(); };
    // Reports false while no selector exists.
    SelectorHighlightOn = [this] { return Selector && Selector->HighlightOn(); };
    DesignHooks.MarkSelectorOutdated = [this] {
        if (Selector)
            Selector->MarkOutdated();
    };
    // The selector's settings are saved as part of the close sequence, at the
    // CloseSavePlace::Selector point.
    RegisterCloseSave(CloseSavePlace::Selector, [this] {
        if (Selector)
            Selector->SaveSettings();
    });
}

void TForm1::StartSelector()
{
    if (!Selector)
        return;
    // OnAutoZoom is attached before LoadSettings.
    Selector->OnAutoZoom = [this](int position) { SelectorAutoZoom(position); };
    Selector->LoadSettings();
}

void TForm1::RebuildSelector()
{
    if (Selector)
        Selector->BuildTree();
}

void TForm1::BauteilAssistent1Click()
{
    // Any active tool other than 0 is switched back to the standard tool before the wizard opens.
    if (Tool != 0)
        SB_StandardClick();
    BTWizardDlg->OnPreview = [this](TBTWizardDlg& wizard) { FootprintWizardPreview(wizard); };
    BTWizardDlg->FormShow();
    // Paste mode starts only when the dialog is accepted and the last preview left pads in
    // PasteList.
    if (BTWizardDlg->exec() == QDialog::Accepted && !PasteList.Empty())
        CallHook(Shell.StartPasteMode);
    View.Repaint();
}

void TForm1::FootprintWizardPreview(TBTWizardDlg& wizard)
{
    // PasteList is regenerated on each preview, so after the dialog closes it holds the last
    // preview's pads. PreviewBox points at the wizard's image only for the drawing call and is
    // restored when the ScopedValue goes.
    PasteList.Clear();
    wizard.GenerateFootprintPads(PasteList);
    if (PasteList.Empty() || wizard.PB_Vorschau->Image.isNull())
        return;
    ScopedValue<QImage*> target(PreviewBox, &wizard.PB_Vorschau->Image);
    DrawPreviewList(PasteList);
}
