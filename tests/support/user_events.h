#pragma once
// Mouse and key events sent as the window system delivers a user's clicks
// and typing: a click first activates its window and gives the focus to the
// widget that takes it by click, as Qt does for a real press.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

// A left click at the point (the widget's centre by default); with twice, a
// double click as the window system reports it.
inline void UserClick(QWidget* w, QPoint at = {-1, -1}, bool twice = false)
{
    if (at.x() < 0)
        at = w->rect().center();
    if (!w->window()->isActiveWindow()) {
        w->window()->activateWindow();
        QApplication::processEvents();
    }
    for (QWidget* f = w; f; f = f->parentWidget())
        if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus)) {
            f->setFocus(Qt::MouseFocusReason);
            break;
        }
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

// One key pressed and released on the widget.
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
