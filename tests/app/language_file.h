#pragma once
// The language file a test's settings folder starts with.

#include <QDir>
#include <QFile>
#include <QString>

// Writes "SPRACHE.INI" choosing the language (0 German, 1 English, 2
// French) into the program's settings folder under configHome; false when
// it could not be written.
inline bool WriteLanguageFile(const QString& configHome, int language)
{
    const QString folder = configHome + QStringLiteral("/Brenvale60");
    if (!QDir().mkpath(folder))
        return false;
    QFile file(folder + QStringLiteral("/SPRACHE.INI"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(QStringLiteral("[Sprache]\r\nSprache=%1\r\n").arg(language).toLatin1()) > 0;
}
