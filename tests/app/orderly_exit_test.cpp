// The main window goes as at the end of the program, with the side panels
// open and used: nothing of it may reach a widget that is already on its
// way out (the sanitizer build checks every such call).

#include "tests/app/shown_form_fixture.h"
#include "dialogs/selector_panel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>

namespace {

void click(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
        QApplication::sendEvent(w, &e);
    }
}

void clickButton(QWidget* form, const char* name)
{
    auto* button = form->findChild<QToolButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    click(button, button->rect().center());
}

}  // namespace

TEST_F(ShownFormTest, WindowWithTheSelectorShownClosesAndGoesCleanly)
{
    clickButton(form_.get(), "TB_Selector");
    runEvents(50);
    ASSERT_TRUE(form_->P_Selector->isVisible());
    QTreeWidget* tree = form_->Selector->TV1;
    ASSERT_TRUE(tree->isVisible());
    // The panel's event watching is in use: the pointer into the tree, a
    // click with Ctrl in it, the focus on it, the pointer out again.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(tree->mapToGlobal(QPoint(10, 10))));
    QApplication::sendEvent(tree, &enter);
    click(tree->viewport(), QPoint(10, 10), Qt::ControlModifier);
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(tree, &focus);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tree, &leave);
    // The other panels open as well.
    for (const char* name : {"TB_Bauteile", "TB_Eigenschaften", "TB_DRC", "TB_Makro"})
        clickButton(form_.get(), name);
    runEvents(50);
    EXPECT_TRUE(form_->close());
    runEvents(20);
    form_.reset();
}
