// The side panels keep their fixed order from the right edge whatever order
// they are opened in; the properties command only opens.

#include "tests/app/shown_form_fixture.h"
#include "ui/panel_splitter.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <array>

namespace {

// Each test runs on the shown window of ShownFormTest. panels() pairs every side panel with the
// form member that toggles it, so the tests can open and close panels through the same calls the
// program uses.
class SidePanelsTest : public ShownFormTest {
protected:
    using Toggle = void (TForm1::*)();
    // A panel widget together with its toggle, which is a pointer to a TForm1 member and is called
    // as (form_.get()->*toggle)().
    struct Panel {
        QWidget* widget;
        Toggle toggle;
    };
    // From the right edge inwards.
    std::array<Panel, 5> panels()
    {
        // The list is rebuilt from the form's members on every call, and its order is the expected
        // layout. Index 0 is the outermost panel at the right edge, and each later index sits
        // further inwards.
        TForm1& f = *form_;
        return {{{f.P_Makro, &TForm1::SB_MakrofensterClick},
                 {f.P_DRC, &TForm1::TB_DRCClick},
                 {f.P_Eigenschaften, &TForm1::TB_EigenschaftenClick},
                 {f.P_Bauteile, &TForm1::TB_BauteileClick},
                 {f.P_Selector, &TForm1::TB_SelectorClick}}};
    }
    // Toggles only panels that are not hidden, so every panel ends up hidden. Toggling a panel
    // that is already hidden would open it instead.
    void closeAll()
    {
        for (const Panel& p : panels())
            if (!p.widget->isHidden())
                (form_.get()->*p.toggle)();
    }
};

// next_permutation starts from the sorted order 0,1,2,3,4 and returns false after the last order,
// 4,3,2,1,0. The loop therefore tries all 120 opening orders, each one once.
TEST_F(SidePanelsTest, EveryOpeningOrderGivesTheFixedOrder)
{
    std::array<int, 5> order = {0, 1, 2, 3, 4};
    do {
        // Every order starts from all panels closed, so each toggle in the loop below opens its
        // panel.
        closeAll();
        for (int i : order)
            (form_.get()->*panels()[std::size_t(i)].toggle)();
        // Lets the layout settle before the geometry is read.
        runEvents(20);
        // The loop checks the four neighbouring pairs. For example, pair 0/1 checks that P_DRC's
        // left edge lies left of P_Makro's left edge. The failure message names the order that
        // broke it.
        for (std::size_t i = 0; i + 1 < 5; ++i) {
            const QWidget* outer = panels()[i].widget;
            const QWidget* inner = panels()[i + 1].widget;
            ASSERT_TRUE(outer->isVisible() && inner->isVisible());
            // mapTo gives each panel's left edge in the form's coordinates, so panels with
            // different parents can still be compared.
            EXPECT_LT(inner->mapTo(form_.get(), QPoint(0, 0)).x(), outer->mapTo(form_.get(), QPoint(0, 0)).x())
                << "opening order " << order[0] << order[1] << order[2] << order[3] << order[4];
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// Opening the macro and parts panels shows both splitters. Closing the macro panel must hide
// Splitter1, leave Splitter2 shown, and keep Splitter2 against the parts panel.
TEST_F(SidePanelsTest, SplittersFollowTheirPanels)
{
    closeAll();
    form_->SB_MakrofensterClick();
    form_->TB_BauteileClick();
    runEvents(20);
    EXPECT_TRUE(form_->Splitter1->isVisible());
    EXPECT_TRUE(form_->Splitter2->isVisible());
    form_->SB_MakrofensterClick();  // closing the macro library
    runEvents(20);
    EXPECT_FALSE(form_->Splitter1->isVisible());
    ASSERT_TRUE(form_->Splitter2->isVisible());
    // Mapping the point (width, 0) gives the x just past the splitter's last column. The one-pixel
    // tolerance below accepts the panel starting there or one column earlier.
    const int splitterRight = form_->Splitter2->mapTo(form_.get(), QPoint(form_->Splitter2->width(), 0)).x();
    const int panelLeft = form_->P_Bauteile->mapTo(form_.get(), QPoint(0, 0)).x();
    EXPECT_LE(std::abs(splitterRight - panelLeft), 1);
}

// A second trigger of the same action must leave the panel open, because this command never hides
// it.
TEST_F(SidePanelsTest, PropertiesCommandOpensButNeverCloses)
{
    closeAll();
    QAction* command = form_->findChild<QAction*>(QStringLiteral("Eigenschaften1"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    EXPECT_FALSE(form_->P_Eigenschaften->isHidden());
    command->trigger();
    EXPECT_FALSE(form_->P_Eigenschaften->isHidden());
}

TEST_F(SidePanelsTest, OptionsMenuItemsToggleTheirPanels)
{
    closeAll();
    // Each options menu action, by object name, and the panel it is expected to toggle. Every
    // action must belong to Optionen1, open its panel on the first trigger and hide it on the
    // second.
    const std::pair<const char*, QWidget*> items[] = {{"DRCCheck1", form_->P_DRC},
                                                      {"Makrofenster1", form_->P_Makro},
                                                      {"Selector1", form_->P_Selector},
                                                      {"Bauteile1", form_->P_Bauteile}};
    for (const auto& [name, panel] : items) {
        // Tags any failure in this iteration with the action's name.
        SCOPED_TRACE(name);
        QAction* item = form_->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(form_->Optionen1->actions().contains(item));
        item->trigger();
        EXPECT_FALSE(panel->isHidden());
        item->trigger();
        EXPECT_TRUE(panel->isHidden());
    }
    // The properties item in the options menu is a separate action from Eigenschaften1, but it
    // keeps the same open-only rule.
    QAction* properties = form_->findChild<QAction*>(QStringLiteral("Eigenschaften2"));
    ASSERT_NE(properties, nullptr);
    properties->trigger();
    properties->trigger();
    EXPECT_FALSE(form_->P_Eigenschaften->isHidden()) << "the properties item only opens";
}

// Checks SelectorZoomPercent for all ten track bar positions against a fixed table, reporting the
// position on any mismatch.
TEST(SelectorZoom, TrackBarPositionsGiveTheFillPercent)
{
    const int expected[10] = {2, 6, 11, 16, 22, 29, 38, 49, 65, 92};
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(SelectorZoomPercent(p), expected[p - 1]) << p;
}

}  // namespace
