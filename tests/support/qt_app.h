#pragma once
// Qt helpers shared by the test programs.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRgb>

#include "model/types.h"
#include "platform/application.h"

// Creates the one application object of a test program, once, and keeps it
// for the whole run: the program's own, so that the events a test sends are
// followed by what follows every handled event in the program. It serves
// every test, also those that only draw into images.
inline void EnsureTestApplication()
{
    static int argc = 1;
    static char name[] = "brenvale-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new TApplication(argc, argv);
}

// A pixel of a picture as a program colour ($00BBGGRR).
inline TColor ToColor(QRgb p) { return TColor(qRed(p)) | TColor(qGreen(p)) << 8 | TColor(qBlue(p)) << 16; }

// Makes "Documents" in the folder the user's documents folder for every
// folder look-up while $XDG_CONFIG_HOME names that folder, so that what the
// program makes there at start-up (the macro folder) stays in the test's
// own folder.
inline void PlaceDocumentsFolderIn(const QString& configHome)
{
    const QString docs = configHome + QStringLiteral("/Documents");
    QDir().mkpath(docs);
    QFile dirs(configHome + QStringLiteral("/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
        dirs.write("XDG_DOCUMENTS_DIR=\"" + docs.toUtf8() + "\"\n");
}

// Points the settings folder ($XDG_CONFIG_HOME) at a fresh temporary folder
// for its lifetime and restores the one before; the user's documents folder
// is "Documents" in it.
class ScopedConfigHome {
public:
    ScopedConfigHome() : old_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        PlaceDocumentsFolderIn(dir_.path());
    }
    ~ScopedConfigHome() { qputenv("XDG_CONFIG_HOME", old_); }
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};
