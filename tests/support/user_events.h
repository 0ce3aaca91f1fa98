#pragma once
// Mouse and key events as the window system delivers them: through the
// application, so that a press moves the keyboard focus (the mouse events
// are marked as coming from the window system) and a key press tries the
// window's shortcuts first.

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

inline void UserMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

// Press and release of one button at a widget's pixel. A click first
// activates its window, as the window system does.
inline void UserClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (!w->window()->isActiveWindow()) {
        w->window()->activateWindow();
        QApplication::processEvents();
    }
    UserMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, mods);
    UserMouse(w, QEvent::MouseButtonPress, at, button, button, mods);
    UserMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
}

// A mouse event as the window system hands it to the widget's window: the
// window finds the widget under the pointer, tells widgets that the pointer
// entered or left them, and passes it to an open menu first.
inline void WindowMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QWidget* top = w->window();
    QMouseEvent e(type, QPointF(w->mapTo(top, at)), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::sendEvent(top->windowHandle(), &e);
}

// A left click through the window, the pointer moved there first.
inline void WindowClick(QWidget* w, QPoint at)
{
    QCursor::setPos(w->mapToGlobal(at));
    WindowMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    WindowMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    WindowMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// A left click at the widget's centre.
inline void UserClick(QWidget* w) { UserClick(w, w->rect().center()); }

// A double click as the window system reports it: press, release, double
// click, release.
inline void UserDoubleClick(QWidget* w, QPoint at)
{
    UserClick(w, at);
    UserMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    UserMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// One key pressed and released on the given widget.
inline void UserKey(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(type, key, mods, text);
        QApplication::sendEvent(w, &e);
    }
}

// Typed text, each key to the given widget, or to the widget that has the
// focus when it is pressed.
inline void UserType(const QString& text, QWidget* to = nullptr)
{
    for (QChar c : text)
        UserKey(to ? to : QApplication::focusWidget(), c.toUpper().unicode(), QString(c));
}

// A key to the widget with the keyboard focus (press, release or both).
inline void UserKeyPress(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    if (QWidget* w = QApplication::focusWidget()) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &e);
    }
}
inline void UserKeyRelease(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    if (QWidget* w = QApplication::focusWidget()) {
        QKeyEvent e(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &e);
    }
}
inline void UserKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    UserKeyPress(key, mods, text);
    UserKeyRelease(key, mods, text);
}

// The text a printable key carries.
inline QString KeyText(int key, Qt::KeyboardModifiers mods)
{
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return QString();
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key)).toLower();
    return QString();
}

// Makes a window the active one, as the user's click on it would, and
// waits until the window system says so.
inline bool MakeActive(QWidget* window)
{
    window->activateWindow();
    for (int i = 0; i < 100 && !window->isActiveWindow(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return window->isActiveWindow();
}

// Puts the pointer beside the window, over none of its controls.
inline void MovePointerAway(QWidget* window)
{
    QCursor::setPos(window->mapToGlobal(QPoint(window->width() + 60, window->height() + 60)));
}
