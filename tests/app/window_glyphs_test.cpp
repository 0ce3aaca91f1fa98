// Every button of the command bar and the tool column carries a glyph that
// renders, and the drop-down items that have one show it.

#include "tests/app/shown_form_fixture.h"
#include "tests/support/user_events.h"
#include "model/common.h"
#include "model/document.h"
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

#include <functional>
#include <string>
#include <vector>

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
TEST_F(WindowGlyphsTest, DropDownButtonsAreAtRestAfterACommandOfTheirMenu)
{
    ASSERT_TRUE(MakeActive(form_.get()));
    // Two pads to turn and align, so that those commands have something to do.
    for (float x : {200000.f, 300000.f}) {
        TObjekt* pad = ObjectList->Add();
        pad->InitPad({x, -200000}, LayerC1, 8000, 4000, FormRound);
        pad->Selected = 1;
    }
    form_->UpdateCommandStates();
    struct Case {
        const char* button;
        std::function<QAction*()> command;  // an item of its menu
    } cases[] = {
        {"TB_Zoom", [this] { return form_->Zoomalles1; }},
        {"TB_Rotieren", [this] { return form_->WinkelPopup->actions().value(0); }},
        {"TB_Ausrichten", [this] { return form_->AusrichtenPopup->actions().value(0); }},
    };
    const QPoint board(300, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = form_->findChild<QToolButton*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
        option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
        const QRect arrow =
            button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
        WindowMouse(form_->PaintBox1, QEvent::MouseMove, board, Qt::NoButton, Qt::NoButton);
        runEvents(20);
        const QImage rest = button->grab().toImage();

        // From the arrow, and from the button where it opens the menu too.
        const bool splitButton = button->popupMode() == QToolButton::MenuButtonPopup;
        std::vector<QPoint> places{arrow.center()};
        if (splitButton && std::string(c.button) == "TB_Zoom")
            places.push_back(QPoint(4, button->height() / 2));
        if (!splitButton)
            places = {QPoint(button->width() / 2, button->height() / 2)};
        for (QPoint at : places) {
            SCOPED_TRACE(at.x());
            form_->SetZoom(0, 0, 0.001);
            const double zoomBefore = Zoom;
            WindowMouse(button, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            ASSERT_TRUE(button->underMouse());
            QAction* command = c.command();
            ASSERT_NE(command, nullptr);
            bool chosen = false;
            QTimer::singleShot(50, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                // Under X11 the menu's grab keeps the leave from the button:
                // it still counts as under the pointer while the menu is open.
                button->setAttribute(Qt::WA_UnderMouse, true);
                chosen = true;
                WindowClick(menu, menu->actionGeometry(command).center());
                if (menu->isVisible())
                    menu->close();
            });
            WindowClick(button, at);
            runEvents(50);
            ASSERT_TRUE(chosen);
            if (button->objectName() == QLatin1String("TB_Zoom"))
                EXPECT_NE(Zoom, zoomBefore) << "Zoom board ran";
            WindowMouse(form_->PaintBox1, QEvent::MouseMove, board, Qt::NoButton, Qt::NoButton);
            runEvents(20);
            EXPECT_FALSE(button->underMouse());
            EXPECT_FALSE(button->isDown());
            EXPECT_TRUE(button->grab().toImage() == rest) << "the button is not drawn at rest";
        }
    }
}

}  // namespace
