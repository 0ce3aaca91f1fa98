// Manufacturing output from the File menu: the Gerber export dialog, the
// Excellon drill file and the drill list window.
#include "app/main_window.h"
#include "ui/save_file_dialog.h"
#include "dialogs/control_texts.h"
#include "app/settings.h"
#include "model/closesave.h"

#include <QAction>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QCheckBox>

#include <exception>

#include "dialogs/drill_info_dialog.h"
#include "cam/excellon.h"
#include "dialogs/excellon_export_dialog.h"
#include "dialogs/gerber_export_dialog.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/drilllist.h"
#include "model/layoutfile.h"
#include "platform/messagebox.h"

// Wires manufacturing output into the menus and runs it: Gerber export through its dialog, an
// Excellon drill file, and a drill list window. Both exports first return to the edit tool when
// another tool is active. The drill file takes its options from the drill dialog, then asks for a
// name through AskDrillFileName, writes the file and remembers its folder. The Gerber dialog reads
// and stores that same folder through CamLastFolder and RememberCamFolder. Both dialogs save their
// settings at close through the callbacks registered in CreateCamDialogs.
void TForm1::BuildCamMenus()
{
    // Without an "Exportieren1" submenu, the Gerber and Excellon items are not added and only the
    // drill list item exists.
    if (auto* exportMenu = findChild<QMenu*>(QStringLiteral("Exportieren1"))) {
        connect(AddMenuCommand(exportMenu, "GerberFormat1"), &QAction::triggered, this,
                &TForm1::Gerber274Xerzeugen1Click);
        connect(AddMenuCommand(exportMenu, "BohrDatenExcellon1"), &QAction::triggered, this, &TForm1::Bohrdaten1Click);
    }
    connect(AddMenuCommand(Extras1, "BohrungenAuflisten1"), &QAction::triggered, this,
            &TForm1::BohrungenAuflisten1Click);

    AskDrillFileName = [this](const std::string& folder, const std::string& name) -> std::optional<std::string> {
        return AskSaveFileName(this, QString::fromStdString(folder), FileDialogFilter("SaveDrillDlg"),
                               QStringLiteral("drl"), QString::fromStdString(name));
    };
}

void TForm1::CreateCamDialogs()
{
    GerberDateinamenDlg = new TGerberDateinamenDlg(this);
    // The file name dialog is created first because the Gerber dialog is given it at construction.
    GerberDlg = new TGerberDlg(GerberDateinamenDlg, this);
    GerberDlg->LastFolder = [this] { return CamLastFolder(); };
    GerberDlg->RememberFolder = [this](const std::string& folder) { RememberCamFolder(folder); };
    LochDlg = new TLochDlg(this);
    RegisterCloseSave(CloseSavePlace::DrillFile, [this] {
        // Each saver checks its dialog, so it does nothing if that dialog was never created.
        if (LochDlg)
            LochDlg->SaveSettings();
    });
    RegisterCloseSave(CloseSavePlace::Gerber, [this] {
        if (GerberDlg)
            GerberDlg->SaveSettings();
    });
}

void TForm1::SaveCamDialogSettings()
{
    if (LochDlg)
        LochDlg->SaveSettings();
    if (GerberDlg)
        GerberDlg->SaveSettings();
}

std::string TForm1::CamLastFolder() const
{
    // The drill file and Gerber output share one folder kind, so either export starts where the
    // last one saved.
    return OutputStartFolder(FolderKind::Gerber);
}

void TForm1::RememberCamFolder(const std::string& folder)
{
    RememberOutputFolder(FolderKind::Gerber, folder);
}

void TForm1::Gerber274Xerzeugen1Click()
{
    if (Tool != 0)
        CallHook(Shell.ReturnToEditTool);
    ConvertLegacyTextsAllBoards();
    GerberDlg->exec();
    RedrawBoard();
}

void TForm1::WarnSilkscreenDrillings()
{
    const int n = CountSilkscreenDrillings(*ObjectList);
    if (n > 0)
        ShowMessageBox(SilkscreenDrillingsMessage(n), "Brenvale", MsgIcon::Information, MsgButtons::Ok, 0, true, this);
}

void TForm1::Bohrdaten1Click()
{
    if (Tool != 0)
        CallHook(Shell.ReturnToEditTool);
    WarnSilkscreenDrillings();
    if (LochDlg->exec() != QDialog::Accepted)
        return;
    const std::string start = CamLastFolder();
    // A remembered folder that no longer exists gives an empty start folder, and the suggested
    // name comes from the document file name.
    const std::optional<std::string> path =
        AskDrillFileName(FolderExists(start) ? start : std::string(), GerberFilePrefix(DocumentFileName));
    // A cancelled dialog or an empty name ends here, with nothing written and the folder
    // unchanged.
    if (!path || path->empty())
        return;
    try {
        WriteExcellonFile(*path, LochDlg->Options());
    } catch (const std::exception& e) {
        // A failed write is reported and returns before the folder is remembered.
        ShowMessageBox(e.what(), "Brenvale", MsgIcon::Error, MsgButtons::Ok, 0, false, this);
        return;
    }
    RememberCamFolder(QFileInfo(QString::fromStdString(*path)).absolutePath().toStdString());
}

void TForm1::BohrungenAuflisten1Click()
{
    WarnSilkscreenDrillings();
    TBohrInfoDlg dialog(this);
    // Refresh refills through the same FillDrillList, so later fills read the checkboxes the same
    // way as the first.
    dialog.Refresh = [this](TBohrInfoDlg& d) { FillDrillList(d); };
    FillDrillList(dialog);
    dialog.exec();
}

void TForm1::FillDrillList(TBohrInfoDlg& dialog)
{
    TDrillList drills = BuildDrillList(dialog.CB_Bohrungen->isChecked(), dialog.CB_Vias->isChecked(), false,
                                       DrillRoundExact, false);
    const QString point = QLocale::system().decimalPoint();
    // A single ASCII decimal point is used as it is, so ',' stays ','; a longer or non-ASCII one
    // falls back to '.'.
    const char separator = point.size() == 1 && point[0].unicode() < 128 ? char(point[0].unicode()) : '.';
    QStringList text;
    for (const std::string& line : DrillListLines(drills, ShowMil != 0, separator))
        text << QString::fromStdString(line);
    dialog.Memo1->setPlainText(text.join(QLatin1Char('\n')));
    // The list is freed only after its lines have been copied into the text.
    FreeDrillList(drills);
}
