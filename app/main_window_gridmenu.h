#pragma once
// Drawing of the grid menu and its submenus (see main_window_gridmenu.cpp).
// Grid items carry their grid code as the action's data; the group heads
// carry the property "gridHead".

#include <QProxyStyle>

class QAction;

// The tag of a menu item: its data as a whole number, 0 without one.
int GridMenuTag(const QAction* action);

class TGridMenuStyle : public QProxyStyle {
public:
    explicit TGridMenuStyle(QObject* owner);
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

private:
    static QAction* actionFor(const QStyleOption* option, const QWidget* widget);
};
