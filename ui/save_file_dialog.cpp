/*
 * Runs a modal Qt save dialog and returns the first selected path as a std::string, or nothing
 * when the dialog is not accepted or selects no file.
 */
#include "ui/save_file_dialog.h"

#include <QFileDialog>

std::optional<std::string> AskSaveFileName(QWidget* parent, const QString& start, const QString& filter,
                                           const QString& ending, const QString& name, bool confirmOverwrite)
{
    QFileDialog dialog(parent, QString(), start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt appends this suffix only when the chosen name has none.
    dialog.setDefaultSuffix(ending);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}
