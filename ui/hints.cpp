/*
 * Splits hints of the form "short|long" into tooltip and status text and stores the whole hint on
 * the object. For "Open|Opens a file" the short part is "Open" and the long part is "Opens a
 * file". For "|help", the tooltip is empty.
 */
#include "ui/hints.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

QString ShortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint)
{
    // Without a bar the whole hint serves both parts.
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QObject* target, const QString& hint)
{
    if (!target)
        return;
    // Storing the whole string lets HintOf return it unchanged later.
    target->setProperty("hint", hint);
    if (auto* widget = qobject_cast<QWidget*>(target)) {
        widget->setToolTip(ShortHint(hint));
        widget->setStatusTip(LongHint(hint));
    } else if (auto* action = qobject_cast<QAction*>(target)) {
        action->setToolTip(ShortHint(hint));
        action->setStatusTip(LongHint(hint));
    }
}

QString HintOf(const QObject* target)
{
    return target ? target->property("hint").toString() : QString();
}
