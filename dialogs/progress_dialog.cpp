/*
 * Frameless, always-on-top progress window that, while shown, installs itself as an
 * application-wide event filter: Escape sets a flag, and other key presses and mouse button
 * presses are swallowed. The long-running caller polls EscapePressed, which processes pending
 * events so the filter sees input and the window repaints.
 */
#include "dialogs/progress_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFortschrittDlg::TFortschrittDlg(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("TFortschrittDlg"));
    setFixedSize(431, 75);
    auto* bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(bevel);
    auto* layout = new QVBoxLayout(bevel);
    Label1 = new QLabel(bevel);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar = new QProgressBar(bevel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFixedWidth(413);
    ProgressBar->setTextVisible(false);
    Label2 = new QLabel(bevel);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar);
    layout->addWidget(Label2);
}

bool TFortschrittDlg::EscapePressed()
{
    // Socket notifier events are left unprocessed here so they are not handled in the middle of
    // the caller's loop.
    QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    return escape_;
}

bool TFortschrittDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is consumed so no other widget acts on it; the flag stays set until the next show.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        escape_ = true;
        return true;
    }
    // No other input reaches the program while the joining runs.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFortschrittDlg::showEvent(QShowEvent* event)
{
    // Reset on each show so an Escape from an earlier run cannot cancel the new one; hideEvent
    // removes the filter again.
    escape_ = false;
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void TFortschrittDlg::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}
