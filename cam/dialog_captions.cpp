/*
 * Sets the captions of a form's named group boxes, buttons and labels from a table, using the
 * French text when LanguageState is 2 and the English text otherwise.
 */
#include "cam/dialog_captions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "model/common.h"

void ApplyDialogCaptions(QWidget* form, std::span<const TDialogCaption> captions)
{
    for (const TDialogCaption& c : captions) {
        QObject* target = form->findChild<QObject*>(QLatin1String(c.Name));
        const QString text = QString::fromUtf8(LanguageState == 2 ? c.French : c.English);
        // A name that is not found, or that belongs to another kind of widget, is passed over.
        if (auto* box = qobject_cast<QGroupBox*>(target))
            box->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(target))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(target))
            label->setText(text);
    }
}
