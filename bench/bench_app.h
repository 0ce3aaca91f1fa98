#pragma once
// The benchmarks that draw need a GUI application object; they run without a
// display.

#include <QGuiApplication>

inline void EnsureApp()
{
    static int argc = 1;
    static char name[] = "brenvale-bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}
