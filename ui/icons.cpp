#include "ui/icons.h"

#include <QFile>
#include <QString>

static void InitIconResource()
{
    // The resource lives in a static library; it must be registered by hand.
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

QIcon ProgramIcon(const char* name)
{
    InitIconResource();
    const QString path = QStringLiteral(":/icons/") + QLatin1String(name) + QStringLiteral(".svg");
    if (!QFile::exists(path))
        return {};
    return QIcon(path);
}
