#pragma once
// Triggers a menu item whose handler runs a modal dialog and answers that
// dialog as a user would, from the event loop the dialog runs.

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

// Returns whether the dialog came up and was answered; a dialog the answer
// leaves open is cancelled.
template <class Dialog>
bool TriggerAndAnswer(QAction* action, const std::function<void(Dialog&)>& answer)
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
    EXPECT_NE(action, nullptr);
    if (!action)
        return false;
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    return answered;
}
