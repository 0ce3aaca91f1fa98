#pragma once
// Runs a menu item of a window that opens a modal dialog, and answers the
// dialog as a user would once it is shown; a dialog the answer leaves open
// is cancelled. Returns whether the dialog came up.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <functional>

template <class Dialog>
bool RunMenuAndAnswer(QObject* window, const char* item, const std::function<void(Dialog&)>& answer)
{
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        answered = true;
        answer(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    QAction* action = window->findChild<QAction*>(QLatin1String(item));
    EXPECT_NE(action, nullptr) << item;
    if (!action)
        return false;
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    return answered;
}
