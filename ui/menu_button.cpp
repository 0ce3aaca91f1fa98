/*
 * Hooks a tool button's menu so that, after the menu hides and its command has run, the button
 * gets a Leave event and repaints if the pointer has moved off it.
 */
#include "ui/menu_button.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

void RestAfterMenu(QToolButton* button)
{
    QMenu* menu = button ? button->menu() : nullptr;
    if (!menu)
        return;
    QObject::connect(menu, &QMenu::aboutToHide, button, [button] {
        // Once the menu is gone and its command has run.
        QTimer::singleShot(0, button, [button] {
            // Nothing to do when Qt already cleared the hover state or the pointer really is back
            // over the button.
            if (!button->underMouse() || button->rect().contains(button->mapFromGlobal(QCursor::pos())))
                return;
            button->setAttribute(Qt::WA_UnderMouse, false);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button, &leave);
            button->update();
        });
    });
}
