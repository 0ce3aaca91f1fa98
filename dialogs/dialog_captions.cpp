/*
 * Helpers that the output dialogs share to name their controls, give them captions for
 * LanguageState and build their common button row. Captions go through SetControlCaption, which
 * picks the setter by the control's kind, so one table of TDialogCaption rows serves group boxes,
 * buttons and labels alike. ApplyDialogCaptions shows French for 2 and English otherwise, while
 * LanguageTextOf also shows German for 0.
 */
#include "dialogs/dialog_captions.h"

#include "ui/layout_spin_edit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

#include "model/common.h"
#include "model/designhooks.h"

void SetControlCaption(QWidget* form, const char* name, const QString& text)
{
    // findChild searches every descendant, so the name need only be unique under form; a missing
    // name gives null, every cast then fails and nothing changes.
    QObject* target = form->findChild<QObject*>(QLatin1String(name));
    if (auto* box = qobject_cast<QGroupBox*>(target))
        box->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
}

void ApplyDialogCaptions(QWidget* form, std::span<const TDialogCaption> captions)
{
    for (const TDialogCaption& c : captions)
        SetControlCaption(form, c.Name, QString::fromUtf8(LanguageState == 2 ? c.French : c.English));
}

TDialogButtons AddDialogButtons(QDialog* dialog, QBoxLayout* layout, const char* help, const char* ok,
                                const char* cancel, int helpTopic)
{
    TDialogButtons b;
    auto* row = new QHBoxLayout;
    b.Help = NamedControl(new QPushButton(dialog), help);
    b.Ok = NamedControl(new QPushButton(dialog), ok);
    b.Cancel = NamedControl(new QPushButton(dialog), cancel);
    // Help is kept from becoming the default button when it has focus, so Enter still reaches OK.
    b.Help->setAutoDefault(false);
    b.Ok->setDefault(true);
    row->addWidget(b.Help);
    row->addStretch();
    row->addWidget(b.Ok);
    row->addWidget(b.Cancel);
    layout->addLayout(row);
    QObject::connect(b.Ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    const auto showHelp = [helpTopic] { CallHook(Shell.ShowHelpTopic, helpTopic); };
    QObject::connect(b.Help, &QPushButton::clicked, dialog, showHelp);
    // F1 runs the same handler as the help button, so both open the topic captured when the row
    // was built.
    QObject::connect(new QShortcut(QKeySequence::HelpContents, dialog), &QShortcut::activated, dialog, showHelp);
    return b;
}

QString LanguageTextOf(const TLanguageText& text)
{
    if (LanguageState == 2)
        return QString::fromUtf8(text.French);
    // German (0) falls back to English when the German text is null; every state other than 0 and
    // 2 gets English.
    if (LanguageState == 0 && text.German)
        return QString::fromUtf8(text.German);
    return QString::fromUtf8(text.English);
}

REzuDuroVave* NamedSpin(QWidget* parent, const char* name, float min, float max, float step, int decimals, bool unit)
{
    auto* spin = NamedControl(new REzuDuroVave(parent), name);
    spin->SetRange(min, max, step, decimals);
    spin->SetMitEinheit(unit);
    return spin;
}

int TitleWidth(const QWidget* window)
{
    QFont bold = window->font();
    bold.setBold(true);
    constexpr int kIconAndButtons = 110;
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + kIconAndButtons;
}

void KeepTitleWhole(QWidget* window)
{
    // The larger value wins, so a wider minimum that the window already has is kept.
    window->setMinimumWidth(std::max(window->minimumWidth(), TitleWidth(window)));
}
