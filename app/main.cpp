// Program entry: the application, the main window and the message loop.

#include "app/main_window.h"
#include "model/common.h"
#include "platform/application.h"
#include "platform/heapsettings.h"

int main(int argc, char** argv)
{
    UseProgramHeapSettings();
    TApplication app(argc, argv);
    // Qt's own options are gone from argv now; the rest keeps its bytes,
    // which Qt's decoded copy would lose for a name that is not UTF-8.
    if (argc > 1)
        TForm1::ProgramArguments.assign(argv + 1, argv + argc);
    // Every Linux system is a platform this program runs on.
    IsNT = 1;
    QApplication::setApplicationName(QStringLiteral("Brenvale 6.0"));

    TForm1 form;
    // The dialogs that live for the whole run are created here, after the
    // main window, in the order of their creation list.
    form.show();
    return app.exec();
}
