#pragma once
// Captions of the output dialogs: the design text (English, which the German
// form shows too) and the French text of each named control.

#include <QWidget>
#include <QString>

#include <span>

struct TDialogCaption {
    const char* Name;  // objectName of a group box, button or label
    const char* English;
    const char* French;
};

// A text in the three languages: German (null: the English one serves),
// English, French; Name is the control's objectName where one is meant.
struct TLanguageText {
    const char* Name;
    const char* German;
    const char* English;
    const char* French;
};
// The text for LanguageState.
QString LanguageTextOf(const TLanguageText& text);

class QBoxLayout;
class QDialog;
class QPushButton;
class REzuDuroVave;

// A named length or number input with its range (millimetres where it has
// a unit, which it then shows).
REzuDuroVave* NamedSpin(QWidget* parent, const char* name, float min, float max, float step, int decimals,
                        bool unit);

// Sets the caption of one named child: a group box's title, a button's or
// label's text.
void SetControlCaption(QWidget* form, const char* name, const QString& text);

// Sets the captions of the form's named children for LanguageState.
void ApplyDialogCaptions(QWidget* form, std::span<const TDialogCaption> captions);

// Gives a new control its name and hands it back.
template <typename W>
W* NamedControl(W* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// The button row of a modal output dialog: help on the left, the default
// OK button and Cancel on the right, named as given. OK accepts, Cancel
// rejects, the help button and F1 open the help at the topic.
struct TDialogButtons {
    QPushButton* Help = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};
TDialogButtons AddDialogButtons(QDialog* dialog, QBoxLayout* layout, const char* help, const char* ok,
                                const char* cancel, int helpTopic);

// The least width at which a window's title bar shows its whole title: the
// title in the title bar's bold face beside the icon and the buttons.
int TitleWidth(const QWidget* window);
// Keeps a window at least that wide.
void KeepTitleWhole(QWidget* window);
