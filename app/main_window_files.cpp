// The document commands of the File menu and toolbar, and the hooks through
// which the layout-file code asks the window for dialogs and updates.
#include "app/main_window.h"
#include "ui/save_file_dialog.h"
#include "app/foreign_names.h"
#include "dialogs/control_texts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QToolButton>

#include "edit/boardcontroller.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/layoutfile.h"

void TForm1::AttachFileHooks()
{
    LayoutHooks.OpenFileDialog = [this](const std::string& folder) -> std::optional<std::string> {
        // Any name is taken, so that a missing file gets the program's own
        // message rather than the dialog's.
        QFileDialog dialog(this, QString(), QFile::decodeName(QByteArray::fromStdString(folder)),
                           FileDialogFilter("OpenDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Documents whose names are not UTF-8 are listed too, and the name
        // handed on is the file's own bytes.
        TForeignNamesProxy* names = ShowForeignNames(dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return names->NativePath(dialog.selectedFiles().first());
    };
    LayoutHooks.SaveFileDialog = [this](const std::string& folder,
                                        const std::string& name) -> std::optional<std::string> {
        return AskSaveFileName(this, QString::fromStdString(folder), FileDialogFilter("SaveDialog"),
                               QStringLiteral("bvl6"), QString::fromStdString(name));
    };
    LayoutHooks.SetBusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    LayoutHooks.SetCaption = [this](const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); };
    LayoutHooks.AddRecentFile = [this](const std::string& path) { AddRecentFile(path); };
    // The pointer tool as its button selects it: after the header check of
    // an open, and before a save that cannot be written selects the
    // elements that keep it from the file.
    Shell.ReturnToEditTool = [this] {
        if (Controller)
            Controller->ReturnToEditTool();
    };

    // Menu items and toolbar buttons of the same command share one handler.
    const auto bind = [this](std::initializer_list<const char*> names, void (*command)()) {
        for (const char* name : names) {
            if (auto* action = findChild<QAction*>(name))
                connect(action, &QAction::triggered, this, [this, command] { RunFileCommand(command); });
            else if (auto* button = findChild<QToolButton*>(name))
                connect(button, &QToolButton::clicked, this, [this, command] { RunFileCommand(command); });
        }
    };
    bind({"Neu1", "TB_Neu"}, &SB_NeuClick);
    bind({"ffnen1", "TB_Open"}, &SB_LoadClick);
    bind({"Speichern1", "TB_Save"}, &SB_SaveClick);
    bind({"Speichernals1"}, &SaveDocumentAs);
}

void TForm1::RunFileCommand(void (*command)())
{
    command();
    ShowBoardTabs();
    UpdateCaption();
    RedrawBoard();
    UpdateCommandStates();
}
