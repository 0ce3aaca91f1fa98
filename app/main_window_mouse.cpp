// The board's mouse events: the paint box hands button, modifiers and
// paint-box pixel to the editing engine; entering and leaving the board and
// the application's idle moments are passed on as well.

#include "app/main_window.h"
#include "edit/boardcontroller.h"
#include "render/scrollboxex.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QThread>

namespace {

// Passes the paint box's enter and leave events, the board panel's Esc
// and the hints of the controls under the mouse to the window.
class PaintBoxWatcher : public QObject {
public:
    PaintBoxWatcher(TForm1* form, QObject* parent) : QObject(parent), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Nothing reaches a window that is being taken down.
        if (MainWindow != form_ || !form_->Controller)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Enter:
            if (watched == form_->PaintBox1)
                form_->PaintBox1MouseEnter();
            break;
        case QEvent::Leave:
            if (watched == form_->PaintBox1)
                form_->PaintBox1MouseLeave();
            break;
        case QEvent::ShortcutOverride: {
            // The keys of an open track or zone go to the board, not to a
            // menu shortcut.
            auto* key = static_cast<QKeyEvent*>(event);
            if (watched == form_->Panel4 && !(key->modifiers() & Qt::AltModifier) &&
                form_->WantsDrawingKey(key->key())) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            // Esc and the keys of an open track or zone, while the board
            // panel has the focus.
            auto* key = static_cast<QKeyEvent*>(event);
            if (watched == form_->Panel4 && form_->BoardHasFocus() &&
                (key->key() == Qt::Key_Escape || form_->WantsDrawingKey(key->key())) &&
                form_->Controller->KeyDown(key->key(), ShiftStateOf(key->modifiers(), Qt::NoButton)))
                return true;
            break;
        }
        case QEvent::StatusTip:
            // The help line shows the hint in place of the status bar's
            // passing message.
            if (watched == form_) {
                form_->ApplicationHint = static_cast<QStatusTipEvent*>(event)->tip();
                form_->UpdateHelpLine();
                return true;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1* form_;
};

}  // namespace

void TForm1::PaintBox1MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The second press of a double click: the double click comes first and
    // may swallow the press that follows it.
    if (button == TMouseButton::Left && (shift & ssDouble))
        PaintBox1DblClick(shift, x, y);
    Controller->MouseDown(button, shift, x, y);
}

void TForm1::PaintBox1MouseMove(TShiftState shift, int x, int y) { Controller->MouseMove(shift, x, y); }

void TForm1::PaintBox1MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    Controller->MouseUp(button, shift, x, y);
}

void TForm1::PaintBox1DblClick(TShiftState shift, int x, int y) { Controller->DoubleClick(shift, x, y); }

void TForm1::PaintBox1MouseEnter() { Controller->MouseEnter(); }

void TForm1::PaintBox1MouseLeave() { Controller->MouseLeave(); }

void TForm1::VistaAltFix1YourOwnIdle()
{
    if (!Controller || !ScrollBoxEx1->isVisible())
        return;
    const QPoint p = ScrollBoxEx1->viewport()->mapFromGlobal(QCursor::pos());
    Controller->Idle(ScrollBoxEx1->viewport()->rect().contains(p));
}

void TForm1::AttachBoardMouse()
{
    TScrollBoxEx* box = ScrollBoxEx1;
    box->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { PaintBox1MouseDown(b, s, x, y); };
    box->OnMouseMove = [this](TShiftState s, int x, int y) { PaintBox1MouseMove(s, x, y); };
    box->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { PaintBox1MouseUp(b, s, x, y); };
    box->OnKeyDown = [this](int key, TShiftState s) { Controller->KeyDown(key, s); };
    if (!box->OnWantSpecialKey)
        box->OnWantSpecialKey = [](int key, bool& wanted) { wanted = wanted || key == Qt::Key_Escape; };
    auto* watcher = new PaintBoxWatcher(this, this);
    PaintBox1->installEventFilter(watcher);
    Panel4->installEventFilter(watcher);
    installEventFilter(watcher);
    // The application's idle moments: when the mouse has left the view, the
    // overlays go.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (MainWindow == this)
                VistaAltFix1YourOwnIdle();
        });
}
