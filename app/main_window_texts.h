#pragma once
// The texts of the main window's controls: the German design texts and their
// English and French replacements.

#include <QString>

class QAction;
class QMenu;
class QObject;

enum class TextKind { Caption, Hint };

struct ControlText {
    const char* name;  // objectName of the control, menu or action
    TextKind kind;
    const char* german;   // design text
    const char* english;  // nullptr: keeps the design text
    const char* french;   // nullptr: keeps the design text
};

// The design (German) text of a control, empty when the table has none.
QString DesignText(const char* name, TextKind kind = TextKind::Caption);
// Sets the texts of the given language (1 English, 2 French) on the
// children of root; every other language keeps the design texts.
void ApplyControlTexts(QObject* root, int language);
// A new command at the end of a menu, named and with its design text.
QAction* AddMenuCommand(QMenu* menu, const char* name);
// Sets a caption or hint on one object, whatever its kind.
void SetControlText(QObject* target, TextKind kind, const QString& text);
