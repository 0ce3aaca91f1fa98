// The tool column and the status line in each of the three languages, used
// as a user uses them: the overview map, switched on in the options, sits in
// the middle of the tool column however wide its captions make it.

#include "tests/app/language_form_fixture.h"
#include "tests/app/modal_answer.h"
#include "tests/support/user_events.h"
#include "dialogs/options_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ToolColumnAndStatusLineTest : public LanguageFormTest {
protected:
    void SetUp() override
    {
        LanguageFormTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(LanguageState, language_);
        ASSERT_TRUE(MakeActive(form_.get()));
    }
    void TearDown() override
    {
        if (form_)
            MovePointerAway(form_.get());
        LanguageFormTest::TearDown();
    }

    QWidget* Child(const char* name) const { return form_->findChild<QWidget*>(QLatin1String(name)); }
};

TEST_P(ToolColumnAndStatusLineTest, OverviewMapSitsInTheMiddleOfTheToolColumn)
{
    ASSERT_FALSE(form_->SH_Platine->isVisible());
    const bool answered = TriggerAndAnswer<TOptionsDlg>(form_->Grundeinstellungen1, [](TOptionsDlg& d) {
        // On the box itself, where a user clicks it.
        UserClick(d.CB_Zoomfenster, QPoint(8, d.CB_Zoomfenster->height() / 2));
        UserClick(d.findChild<QAbstractButton*>(QStringLiteral("Button2")));  // OK
    });
    ASSERT_TRUE(answered);
    runEvents(50);
    ASSERT_TRUE(form_->SH_Platine->isVisible());

    QWidget* column = form_->FlowPanel1;
    const QRect map(form_->SH_Platine->mapTo(column, QPoint(0, 0)), form_->SH_Platine->size());
    EXPECT_EQ(map.size(), QSize(80, 50));  // the 160 x 100 mm board
    // Centred to the pixel: twice the left gap plus the map is the column.
    EXPECT_LE(std::abs(2 * map.left() + map.width() - column->width()), 1)
        << "map at " << map.left() << ".." << map.right() << " in a column " << column->width() << " wide";
    // Where a button's caption widens the column, the map follows it.
    const QWidget* text = Child("SB_LineText");
    EXPECT_LE(std::abs(2 * map.left() + map.width() - (2 * text->x() + text->width())), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolColumnAndStatusLineTest, ::testing::Values(0, 1, 2), LanguageCode);

}  // namespace
