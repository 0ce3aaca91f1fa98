// The main window goes as at the end of the program, with the side panels
// open and used: nothing of it may reach a widget that is already on its
// way out (the sanitizer build checks every such call).

#include "tests/app/shown_form_fixture.h"
#include "dialogs/selector_panel.h"

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

TEST_F(ShownFormTest, WindowWithTheSelectorShownClosesAndGoesCleanly)
{
    auto* button = form_->findChild<QToolButton*>(QStringLiteral("TB_Selector"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    runEvents(50);
    ASSERT_TRUE(form_->P_Selector->isVisible());
    QTreeWidget* tree = form_->Selector->TV1;
    ASSERT_TRUE(tree->isVisible());
    // The panel's event watching is in use: the pointer in and out of the
    // tree, a click with Ctrl in it, the focus on it.
    QTest::mouseMove(tree->viewport(), QPoint(10, 10));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    tree->setFocus();
    QTest::mouseMove(form_.get(), QPoint(5, 5));
    runEvents(20);
    // The other panels open as well.
    for (const char* name : {"TB_Bauteile", "TB_Eigenschaften", "TB_DRC", "TB_Makro"}) {
        auto* other = form_->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(other, nullptr) << name;
        QTest::mouseClick(other, Qt::LeftButton);
    }
    runEvents(50);
    EXPECT_TRUE(form_->close());
    runEvents(20);
    form_.reset();
}
