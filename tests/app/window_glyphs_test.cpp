// Every button of the command bar and the tool column carries a glyph that
// renders, and the drop-down items that have one show it.

#include "tests/app/shown_form_fixture.h"
#include "tests/support/user_events.h"
#include "model/common.h"
#include "ui/hints.h"
#include "ui/icons.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

namespace {

using WindowGlyphsTest = ShownFormTest;

TEST_F(WindowGlyphsTest, EveryCommandAndToolButtonShowsARenderedGlyph)
{
    QList<QToolButton*> buttons = form_->ToolBar1->findChildren<QToolButton*>();
    const QList<QToolButton*> tools = form_->findChild<QWidget*>(QStringLiteral("FlowPanel1"))->findChildren<QToolButton*>();
    ASSERT_EQ(tools.size(), 16);
    buttons += tools;
    int checked = 0;
    for (QToolButton* b : buttons) {
        if (b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_")))
            continue;  // the tool bar's own extension arrow
        ++checked;
        SCOPED_TRACE(b->objectName().toStdString());
        ASSERT_FALSE(b->icon().isNull());
        // A broken drawing gives an empty picture: look for painted pixels.
        const QImage image = b->icon().pixmap(24, 24).toImage();
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(painted);
        // The tool strip shows its captions beside the glyphs.
        EXPECT_EQ(b->toolButtonStyle(),
                  tools.contains(b) ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        // A hint that starts with a bar asks for no tooltip; the help
        // line shows it instead.
        if (HintOf(b).startsWith(QLatin1Char('|')))
            EXPECT_TRUE(b->toolTip().isEmpty());
        else
            EXPECT_FALSE(b->toolTip().isEmpty());
    }
    EXPECT_EQ(checked, 16 + 28);
}

TEST_F(WindowGlyphsTest, ZoomItemsAndStatusSwitchesHaveGlyphs)
{
    for (QAction* item : {form_->Zoomvorher2, form_->Zoomalles1, form_->ZoomalleObjekte1, form_->ZoomaufMarkierung1})
        EXPECT_FALSE(item->icon().isNull()) << item->objectName().toStdString();
    EXPECT_FALSE(form_->SB_Fang->icon().isNull());
    EXPECT_FALSE(form_->SB_Gummiband->icon().isNull());
    EXPECT_TRUE(ProgramIcon("no_such_glyph").isNull());
}

// A click on the zoom button of the command bar opens the zoom drop-down
// with its four commands; "Zoom board" from it zooms the view.
TEST_F(WindowGlyphsTest, ZoomButtonOpensTheZoomDropDown)
{
    ASSERT_TRUE(MakeActive(form_.get()));
    auto* zoom = form_->findChild<QToolButton*>(QStringLiteral("TB_Zoom"));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->menu(), form_->Zoom_Popup);
    // The button's arrow, as a user aims at it, and the button beside it.
    QStyleOptionToolButton option;
    option.initFrom(zoom);
    option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    const QRect arrow = zoom->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, zoom);
    ASSERT_FALSE(arrow.isEmpty()) << "the button shows its drop-down arrow";
    for (QPoint at : {arrow.center(), QPoint(4, zoom->height() / 2)}) {
        SCOPED_TRACE(at.x());
        form_->SetZoom(0, 0, 0.001);
        const double before = Zoom;
        QStringList shown;
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                shown << a->objectName();
            UserClick(menu, menu->actionGeometry(form_->Zoomalles1).center());
            if (menu->isVisible())
                menu->close();
        });
        UserClick(zoom, at);
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Zoomvorher2"), QStringLiteral("Zoomalles1"),
                                      QStringLiteral("ZoomalleObjekte1"), QStringLiteral("ZoomaufMarkierung1")}));
        EXPECT_NE(Zoom, before) << "Zoom board ran";
        EXPECT_FALSE(form_->Zoom_Popup->isVisible());
    }
}

// "Zoom board" from the zoom button's drop-down, opened by its arrow or by
// the button itself, with the pointer ending on the board: the button is
// drawn as it was at rest before, not framed as under the pointer or
// pressed.
TEST_F(WindowGlyphsTest, ZoomButtonIsAtRestAfterACommandOfItsMenu)
{
    ASSERT_TRUE(MakeActive(form_.get()));
    auto* zoom = form_->findChild<QToolButton*>(QStringLiteral("TB_Zoom"));
    ASSERT_NE(zoom, nullptr);
    QStyleOptionToolButton option;
    option.initFrom(zoom);
    option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    const QRect arrow = zoom->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, zoom);
    const QPoint board(300, 300);
    WindowMouse(form_->PaintBox1, QEvent::MouseMove, board, Qt::NoButton, Qt::NoButton);
    runEvents(20);
    const QImage rest = zoom->grab().toImage();

    for (QPoint at : {arrow.center(), QPoint(4, zoom->height() / 2)}) {
        SCOPED_TRACE(at.x());
        form_->SetZoom(0, 0, 0.001);
        const double before = Zoom;
        WindowMouse(zoom, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(zoom->underMouse());
        bool chosen = false;
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Under X11 the menu's grab keeps the leave from the button: it
            // still counts as under the pointer while the menu is open.
            zoom->setAttribute(Qt::WA_UnderMouse, true);
            chosen = true;
            WindowClick(menu, menu->actionGeometry(form_->Zoomalles1).center());
            if (menu->isVisible())
                menu->close();
        });
        WindowClick(zoom, at);
        runEvents(50);
        ASSERT_TRUE(chosen);
        EXPECT_NE(Zoom, before) << "Zoom board ran";
        WindowMouse(form_->PaintBox1, QEvent::MouseMove, board, Qt::NoButton, Qt::NoButton);
        runEvents(20);
        EXPECT_FALSE(zoom->underMouse());
        EXPECT_FALSE(zoom->isDown());
        EXPECT_TRUE(zoom->grab().toImage() == rest) << "the button is not drawn at rest";
    }
}

}  // namespace
