#pragma once
// Qt helpers shared by the test programs.

#include <QApplication>
#include <QRgb>

#include "model/types.h"

// Creates the one application object of a test program, once, and keeps it
// for the whole run. A widget application serves every test, also those that
// only draw into images.
inline void EnsureTestApplication()
{
    static int argc = 1;
    static char name[] = "brenvale-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

// A pixel of a picture as a program colour ($00BBGGRR).
inline TColor ToColor(QRgb p) { return TColor(qRed(p)) | TColor(qGreen(p)) << 8 | TColor(qBlue(p)) << 16; }
