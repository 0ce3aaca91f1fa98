// The tool column and the status line in each of the three languages, used
// as a user uses them: the overview map, switched on in the options, sits in
// the middle of the tool column however wide its captions make it; both rows
// of the layer strip name the layers alike; and the strip keeps its place
// while the cursor read-outs change length.

#include "tests/app/language_form_fixture.h"
#include "tests/app/modal_answer.h"
#include "tests/support/user_events.h"
#include "dialogs/options_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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
    // Left edge of a control in window coordinates.
    int WindowX(const char* name) const { return Child(name)->mapTo(form_.get(), QPoint(0, 0)).x(); }
    // The pointer over a pixel of the board view, as the window system
    // reports a move.
    void PointAt(QPoint client)
    {
        UserMouse(form_->PaintBox1, QEvent::MouseMove, client, Qt::NoButton, Qt::NoButton);
    }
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

TEST_P(ToolColumnAndStatusLineTest, BothLayerRowsNameTheLayersAlike)
{
    const QStringList names = {QStringLiteral("C1"), QStringLiteral("S1"), QStringLiteral("C2"), QStringLiteral("S2"),
                               QStringLiteral("I1"), QStringLiteral("I2"), QStringLiteral("O")};
    QStringList visible, active;
    for (const char* layer : {"K1", "B1", "K2", "B2", "I1", "I2", "U"}) {
        visible << form_->findChild<QToolButton*>(QStringLiteral("SB_") + QLatin1String(layer))->text();
        active << form_->findChild<QToolButton*>(QStringLiteral("RB_") + QLatin1String(layer))->text();
    }
    EXPECT_EQ(visible, names);
    EXPECT_EQ(active, names);
    // A click on a layer of the "Active:" row makes that layer the one drawn
    // on, whatever the row calls it.
    UserClick(Child("RB_B2"));
    EXPECT_EQ(ActiveLayer, LayerS2);
}

TEST_P(ToolColumnAndStatusLineTest, LayerStripKeepsItsPlaceWhileTheReadOutsChangeLength)
{
    form_->SetZoom(0, 0, 0.0001);  // one pixel per millimetre: the 160 x 100 mm board in view
    const char* strip[] = {"P_LayerSichtbar", "SB_K1", "P_LayerAktiv", "RB_K1", "RB_U"};
    auto places = [&] {
        std::vector<int> x;
        for (const char* name : strip)
            x.push_back(WindowX(name));
        return x;
    };
    auto* xPos = form_->findChild<QLabel*>(QStringLiteral("L_XPos"));
    auto* yPos = form_->findChild<QLabel*>(QStringLiteral("L_YPos"));

    PointAt({0, 99});
    runEvents(20);
    ASSERT_EQ(xPos->text(), QStringLiteral("X: 0.000 mm"));
    const std::vector<int> start = places();

    struct Step {
        QPoint at;
        bool mil;
        const char* x;
        const char* y;
    };
    const Step steps[] = {
        {{155, 1}, false, "X: 155.000 mm", "Y: 99.000 mm"},
        {{155, 1}, true, "X: 6102.4 mil", "Y: 3897.6 mil"},
        {{3, 97}, true, "X: 118.1 mil", "Y: 118.1 mil"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        if (s.mil != (ShowMil != 0))
            UserClick(form_->SB_Einheit);
        PointAt(s.at);
        runEvents(20);
        EXPECT_EQ(xPos->text(), QString::fromLatin1(s.x));
        EXPECT_EQ(yPos->text(), QString::fromLatin1(s.y));
        EXPECT_EQ(places(), start);
        // Each read-out shows its whole text.
        for (const QLabel* l : {xPos, yPos})
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ToolColumnAndStatusLineTest, ::testing::Values(0, 1, 2), LanguageCode);

}  // namespace
