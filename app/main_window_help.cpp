// Help, the about box and the start-up splash.

#include "dialogs/about_box.h"
#include "dialogs/help_window.h"
#include "app/main_window.h"
#include "model/designhooks.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QMenu>

// The topic hook is set on every call. The bvWired property makes the shortcut and connections
// happen only once, so calling this again does not connect the handlers twice.
void TForm1::AttachHelp()
{
    Shell.ShowHelpTopic = [this](int topic) { WMHelpTopic(topic); };
    if (Index1->property("bvWired").toBool())
        return;
    Index1->setProperty("bvWired", true);
    Index1->setShortcut(QKeySequence(Qt::Key_F1));
    connect(Index1, &QAction::triggered, this, &TForm1::Index1Click);
    connect(Info2, &QAction::triggered, this, &TForm1::Info2Click);
    // A ShowHelpPage that is already set is kept.
    if (!ShowHelpPage)
        ShowHelpPage = [this, help = QPointer<THelpWindow>()](const QUrl& page) mutable {
            // Help asked for from a modal dialog belongs to that dialog, or
            // the dialog would block it until it closes.
            QWidget* owner = QApplication::activeModalWidget();
            if (!owner)
                owner = this;
            // One help window is made on first use. The QPointer turns null if that window is
            // deleted, and then a new one is made. Reparenting with Qt::Window keeps it a
            // top-level window under its new owner.
            if (!help)
                help = new THelpWindow(owner);
            else if (help->parentWidget() != owner)
                help->setParent(owner, Qt::Window);
            help->ShowPage(page);
        };
}

void TForm1::WMHelpTopic(int topic)
{
    if (ShowHelpPage)
        ShowHelpPage(HelpPageForTopic(topic));
}

void TForm1::Index1Click()
{
    if (ShowHelpPage)
        ShowHelpPage(HelpContentsPage());
}

void TForm1::Info2Click()
{
    // The XOR overlays are removed before the modal box opens over the board.
    EraseXorOverlays();
    TInfoDlg box(this);
    // The TitlePicture hook is used when it is set, otherwise PaintTitlePicture.
    box.SetTitlePicture(TitlePicture ? TitlePicture() : PaintTitlePicture());
    box.OnHomepage = [this] { Index1Click(); };
    box.exec();
}

void TForm1::ShowSplash()
{
    // Any earlier splash is deleted first, so there is only ever one.
    FreeSplash();
    Splash = new TInfoDlg(this);
    Splash->SetSplashMode();
    Splash->SetTitlePicture(TitlePicture ? TitlePicture() : PaintTitlePicture());
    Splash->FrameColor = 0xFFFFFF;
    Splash->show();
    // Paints the splash right away, without waiting for the event loop.
    Splash->repaint();
}

void TForm1::FreeSplash()
{
    delete Splash;
    Splash = nullptr;
}
