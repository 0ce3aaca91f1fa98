#pragma once
// Hints of controls: "short|long". The short part becomes the tooltip, the
// long part the text of the help line; a hint starting with "|" has no
// tooltip. The full hint stays on the object as property "hint".

#include <QString>

class QObject;

void SetHint(QObject* target, const QString& hint);
QString HintOf(const QObject* target);
QString ShortHint(const QString& hint);
QString LongHint(const QString& hint);
