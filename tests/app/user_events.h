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
#include <QtTest/qtestspontaneevent.h>

inline void UserMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

// Press and release of one button at a widget's pixel.
inline void UserClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    UserMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, mods);
    UserMouse(w, QEvent::MouseButtonPress, at, button, button, mods);
    UserMouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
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
