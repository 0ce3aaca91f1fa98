#pragma once
// Captions of the output dialogs: the design text (English, which the German
// form shows too) and the French text of each named control.

#include <QWidget>

#include <span>

struct TDialogCaption {
    const char* Name;  // objectName of a group box, button or label
    const char* English;
    const char* French;
};

// Sets the captions of the form's named children for LanguageState.
void ApplyDialogCaptions(QWidget* form, std::span<const TDialogCaption> captions);

// Gives a new control its name and hands it back.
template <typename W>
W* NamedControl(W* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}
