#pragma once
// The texts of the main window's controls: the German design texts and their
// English and French replacements.

#include <QString>

#include <span>

class QAction;
class QMenu;
class QObject;

// Caption: menu item, button or label text; Hint: "short|long"; Filter: a
// file dialog's "description|pattern|..." list; FolderTitle, FolderText: the
// title and the instruction of a folder dialog.
enum class TextKind { Caption, Hint, Filter, FolderTitle, FolderText };

struct ControlText {
    const char* name;  // objectName of the control, menu or action
    TextKind kind;
    const char* german;   // design text
    const char* english;  // nullptr: keeps the design text
    const char* french;   // nullptr: keeps the design text
};

// Every row of the window's text table.
std::span<const ControlText> ControlTexts();
// The design (German) text of a control, empty when the table has none.
QString DesignText(const char* name, TextKind kind = TextKind::Caption);
// The text of a control for LanguageState (German, or where a language has
// none, the design text); empty when the table has none.
QString LanguageText(const char* name, TextKind kind = TextKind::Caption);
// A "description|pattern|description|pattern" filter as a file dialog of
// Qt takes it; each pattern matches lower and upper case.
QString QtFileFilter(const QString& filter);
// The filter of a file dialog of the window (SaveDialog, OpenDialog,
// SaveDrillDlg) for LanguageState.
QString FileDialogFilter(const char* dialog);
// Gives every control that has a design hint in the table and no hint yet
// that hint.
void ApplyDesignHints(QObject* root);
// Sets the texts of the given language (1 English, 2 French) on the
// children of root; every other language keeps the design texts.
void ApplyControlTexts(QObject* root, int language);
// A new command at the end of a menu, named and with its text for
// LanguageState.
QAction* AddMenuCommand(QMenu* menu, const char* name);
// Sets a caption or hint on one object, whatever its kind.
void SetControlText(QObject* target, TextKind kind, const QString& text);
