#pragma once
// The save dialog of the commands that write a file: a name typed without an
// ending gets the command's own ending, and an existing file is confirmed
// unless the command asks otherwise.

#include <QString>

#include <optional>
#include <string>

class QWidget;

// The chosen path; nothing when the dialog was cancelled. start is the
// folder (or a file in it) the dialog opens in, name the name it proposes.
std::optional<std::string> AskSaveFileName(QWidget* parent, const QString& start, const QString& filter,
                                           const QString& ending, const QString& name = {},
                                           bool confirmOverwrite = true);
