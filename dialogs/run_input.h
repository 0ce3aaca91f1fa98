#pragma once
// While a long run (design-rule check, autorouting) polls the keyboard for
// Escape, no other input reaches any window: these are the events its
// application-wide filter swallows.

#include <QEvent>

inline bool IsRunBlockedInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}
