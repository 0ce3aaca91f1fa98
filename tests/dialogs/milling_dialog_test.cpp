// The milling dialog and the progress windows offscreen: which controls the
// board and the choices enable, the job list they build and its drag order,
// the stored choices, and the step window's markers, bar and blinking.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/milling_dialog.h"
#include "dialogs/isolation_progress_window.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/inifile.h"
#include "tests/cam/gerber_fixture.h"
#include "tests/support/qt_app.h"
#include "ui/layout_spin_edit.h"

namespace {

// Every test starts from reset common, document and design-hook state and one board from AddBoard.
// A settings file in a fresh temporary folder becomes SettingsIni, so stored choices never leak
// between tests. LanguageState is 1, and with it the tests expect English captions.
class MillingDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetDocumentState();
        ResetDesignHooks();
        // The board must exist before Pad and Outline run, because they read BoardHeight and
        // BoardWidth.
        AddBoard("Milling", 500000, 400000);
        dir_ = std::make_unique<gerber_test::TempFolder>();
        ini_ = std::make_unique<IniFile>(dir_->File("settings.ini"));
        SettingsIni = ini_.get();
        LanguageState = 1;
    }
    void TearDown() override
    {
        // The global is cleared here, before ini_ and dir_ are destroyed with the fixture, so it
        // never points at a freed IniFile.
        SettingsIni = nullptr;
        ResetDocumentState();
        ResetCommonState();
    }

    // Millimetres become board units by multiplying by 10000 (10 mm gives 100000), and y is
    // shifted by minus BoardHeight. Each pad is round, 8000 by 4000, and gets DefaultClearance.
    static TObjekt* Pad(double xMm, double yMm, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad(FloatPoint(xMm * 10000, yMm * 10000 - BoardHeight), layer, 8000, 4000, FormRound);
        e->Clearance = DefaultClearance;
        return e;
    }
    // A single track on LayerO along y = 0 across the board width. It is enough for the outline
    // choice in the job-list test to add its row.
    static void Outline()
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(2000, LayerO);
        e->Points = {FloatPoint(0, 0), FloatPoint(BoardWidth, 0)};
    }
    // Joins the first three columns of each top-level row with ';' so a whole row compares as one
    // string, for example "# 2;Isolation milling;Top".
    static std::vector<std::string> Rows(const TUmrissDlg& dlg)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < dlg.LB_Jobs->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = dlg.LB_Jobs->topLevelItem(i);
            rows.push_back((item->text(0) + ";" + item->text(1) + ";" + item->text(2)).toStdString());
        }
        return rows;
    }
    // FormShow is called directly and the dialog is never shown. Tests call FormShow again when
    // they need the controls refilled.
    std::unique_ptr<TUmrissDlg> Open()
    {
        auto dlg = std::make_unique<TUmrissDlg>();
        dlg->FormShow();
        return dlg;
    }

    std::unique_ptr<gerber_test::TempFolder> dir_;
    std::unique_ptr<IniFile> ini_;
};

// With no objects, every control that depends on the board stays disabled. Both hint panels are
// visible and the drill controls are hidden.
TEST_F(MillingDialogTest, NothingToMillLeavesTheListEmptyAndCreateDisabled)
{
    auto dlg = Open();
    EXPECT_TRUE(Rows(*dlg).empty());
    EXPECT_FALSE(dlg->Button1->isEnabled());
    EXPECT_FALSE(dlg->CB_K1->isEnabled());
    EXPECT_FALSE(dlg->CB_K2->isEnabled());
    EXPECT_FALSE(dlg->CB_NurMarkierte->isEnabled());
    // isVisibleTo is used because the dialog is never shown, so plain isVisible would be false for
    // every child.
    EXPECT_TRUE(dlg->P_KeineBohrungen->isVisibleTo(dlg.get()));
    EXPECT_TRUE(dlg->P_KeinePlatinenkontur->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->DrillControls->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Isolation milling"));
}

TEST_F(MillingDialogTest, ChoicesBuildTheJobListAndARebuildDropsTheDragOrder)
{
    // One pad on each copper layer enables both side boxes, and no hint about missing drill holes
    // is shown.
    Pad(10, 10, LayerC1);
    Pad(20, 10, LayerC2);
    Outline();
    auto dlg = Open();
    EXPECT_TRUE(dlg->CB_K1->isEnabled());
    EXPECT_TRUE(dlg->CB_K2->isEnabled());
    EXPECT_FALSE(dlg->P_KeineBohrungen->isVisibleTo(dlg.get()));

    dlg->CB_K1->click();
    dlg->CB_K2->click();
    // The test calls each change handler itself after setting a combo index in code, rather than
    // relying on a signal.
    dlg->CB_Platinenkontur->setCurrentIndex(1);
    dlg->CB_PlatinenkonturChange();
    // Clicking reference-hole images 0 and 4 selects two of them: the count label reads 2 and the
    // first row says "(2)".
    dlg->IM_Passbohrung1MouseDown(dlg->IM_Passbohrung[0]);
    dlg->IM_Passbohrung1MouseDown(dlg->IM_Passbohrung[4]);
    EXPECT_EQ(dlg->L_Anzahl_Passbohrungen->text(), QStringLiteral("2"));
    // The codes after '#' leave gaps. 4 and 6 are drill rows that appear only once drilling is
    // chosen, so the outline keeps code 5 whatever comes before it.
    EXPECT_EQ(Rows(*dlg), (std::vector<std::string>{"# 1 ;Reference holes (2);-", "# 2;Isolation milling;Top",
                                                    "# 3;Isolation milling;Bottom", "# 5;PCB-Outline;Top"}));
    EXPECT_TRUE(dlg->Button1->isEnabled());

    // Drag the outline row up to the top: the list reorders while the mouse moves.
    QTreeWidget* list = dlg->LB_Jobs;
    // The list is given a size so its rows have rectangles to press on and move over.
    list->resize(300, 200);
    const QPoint from = list->visualItemRect(list->topLevelItem(3)).center();
    const QPoint to = list->visualItemRect(list->topLevelItem(0)).center();
    // A press at the centre of row 3, then a move over row 0 with the left button held. No release
    // is sent, because the order already changes on the move.
    QMouseEvent press(QEvent::MouseButtonPress, from, list->viewport()->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent move(QEvent::MouseMove, to, list->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    // JobCodes reads the codes in displayed order: 5 has moved from last to first.
    EXPECT_EQ(dlg->JobCodes(), (std::vector<int>{5, 1, 2, 3}));
    EXPECT_EQ(Rows(*dlg).front(), "# 5;PCB-Outline;Top");

    // Any choice that rebuilds the list brings back the built order.
    dlg->IM_Passbohrung1MouseDown(dlg->IM_Passbohrung[4]);
    // Clicking image 4 again deselects it and rebuilds the list, so the drag is lost and the order
    // is 1, 2, 3, 5 again.
    EXPECT_EQ(dlg->JobCodes(), (std::vector<int>{1, 2, 3, 5}));

    // Drill rows follow the combo box and the radio buttons.
    EXPECT_FALSE(dlg->RB_Bohrungen_CI->isEnabled());
    dlg->CB_Bohrungen->setCurrentIndex(2);
    dlg->CB_BohrungenChange();
    // Combo index 2 enables the drill radio buttons. Either drill row lands at position 3, between
    // the bottom isolation row and the outline.
    EXPECT_TRUE(dlg->RB_Bohrungen_CI->isEnabled());
    dlg->RB_Bohrungen_CI->click();
    EXPECT_TRUE(dlg->SE_CI_Breite->isEnabled());
    EXPECT_EQ(Rows(*dlg)[3], "# 4;Drillings with milling cutter (2);Bottom");
    dlg->RB_Bohrungen_Separat->click();
    EXPECT_FALSE(dlg->SE_CI_Breite->isEnabled());
    EXPECT_EQ(Rows(*dlg)[3], "# 6;Drillings 0.8 mm (2);Bottom");

    // Unchecking a side drops its row.
    dlg->CB_K2->click();
    // Job 3 goes with its side. Drill job 6 stays and keeps its place before 5.
    EXPECT_EQ(dlg->JobCodes(), (std::vector<int>{1, 2, 6, 5}));
}

TEST_F(MillingDialogTest, PunchBoxesAreExclusiveAndFollowTheirSide)
{
    Pad(10, 10, LayerC1)->Via = 1;  // a plated pad: both sides can be milled
    auto dlg = Open();
    // A punch box is disabled until its side is checked. Checking one punch box unchecks the
    // other.
    EXPECT_FALSE(dlg->CB_Koernen_K1->isEnabled());
    dlg->CB_K1->click();
    dlg->CB_K2->click();
    ASSERT_TRUE(dlg->CB_Koernen_K1->isEnabled());
    ASSERT_TRUE(dlg->CB_Koernen_K2->isEnabled());
    dlg->CB_Koernen_K1->click();
    dlg->CB_Koernen_K2->click();
    EXPECT_FALSE(dlg->CB_Koernen_K1->isChecked());
    EXPECT_TRUE(dlg->CB_Koernen_K2->isChecked());
    dlg->CB_Koernen_K1->click();
    EXPECT_TRUE(dlg->CB_Koernen_K1->isChecked());
    EXPECT_FALSE(dlg->CB_Koernen_K2->isChecked());
    // Unchecking the side disables and unchecks its punch box.
    dlg->CB_K1->click();
    EXPECT_FALSE(dlg->CB_Koernen_K1->isEnabled());
    EXPECT_FALSE(dlg->CB_Koernen_K1->isChecked());
    EXPECT_FALSE(dlg->Options().PunchTop);
}

TEST_F(MillingDialogTest, OverlapOnlyWithSeveralPasses)
{
    // SE_Anzahl starts at 1. The overlap edit and its labels are enabled only while the pass count
    // is above 1.
    auto dlg = Open();
    EXPECT_FALSE(dlg->SE_Overlap->isEnabled());
    EXPECT_FALSE(dlg->L_Abstand->isEnabled());
    // A click on the knob steps up, a right click down.
    dlg->SE_Anzahl->KnobMouseDown(Qt::LeftButton, 5);
    // A left-button knob press and release steps 1 to 2. The later right-button release alone
    // steps back to 1.
    dlg->SE_Anzahl->KnobMouseUp(Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(dlg->SE_Anzahl->GetValue(), 2.0f);
    EXPECT_TRUE(dlg->SE_Overlap->isEnabled());
    EXPECT_TRUE(dlg->L_Prozent->isEnabled());
    dlg->SE_Overlap->SetValue(40);
    dlg->SE_Anzahl->KnobMouseUp(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(dlg->SE_Anzahl->GetValue(), 1.0f);
    EXPECT_FALSE(dlg->SE_Overlap->isEnabled());
    EXPECT_EQ(dlg->SE_Overlap->GetValue(), 40.0f);  // the value stays
}

TEST_F(MillingDialogTest, SelectedOnlyAndTextModes)
{
    TObjekt* pad = Pad(10, 10, LayerC1);
    TObjekt* text = ObjectList->Add();
    // Text on LayerC1 only counts once CB_K1 is checked, which is why the text-mode buttons start
    // disabled.
    text->InitText(FloatPoint(200000, -200000), "X", 0, 20000, 2000, 1, LayerC1, 0, 0);
    auto dlg = Open();
    EXPECT_FALSE(dlg->CB_NurMarkierte->isEnabled());
    EXPECT_FALSE(dlg->RB_Text_Outline_Normal->isEnabled());
    dlg->CB_K1->click();
    EXPECT_TRUE(dlg->RB_Text_Singleline_Normal->isEnabled());
    // The selected-text variant stays disabled while nothing is selected.
    EXPECT_FALSE(dlg->RB_Text_Singleline_Markiert->isEnabled());
    pad->Selected = 1;
    // Changing Selected on an object does not refresh the dialog by itself; UpdateEnabledState
    // does.
    dlg->UpdateEnabledState();
    ASSERT_TRUE(dlg->CB_NurMarkierte->isEnabled());
    dlg->CB_NurMarkierte->click();
    // Only the selected pad counts now: the text is filtered out.
    EXPECT_FALSE(dlg->RB_Text_Singleline_Normal->isEnabled());
    EXPECT_TRUE(dlg->Options().SelectedOnly);
    pad->Selected = 0;
    // With no selection left, UpdateEnabledState also unchecks CB_NurMarkierte, so a stale filter
    // cannot stay on.
    dlg->UpdateEnabledState();
    EXPECT_FALSE(dlg->CB_NurMarkierte->isChecked());
}

TEST_F(MillingDialogTest, StoredChoicesRoundTripAndHelp)
{
    {
        auto dlg = Open();
        dlg->SE_Breite->SetValue(0.25f);
        dlg->SE_CI_Breite->SetValue(0.8f);
        dlg->SE_Passbohrungen_Abstand->SetValue(4.5f);
        dlg->CB_Skalierung->setCurrentIndex(0);
        dlg->CB_JobListe->setChecked(true);
        dlg->CB_GetrennteDateien->setChecked(true);
        dlg->CB_Bohrungen_Vorschub->setChecked(true);
        dlg->RB_Bohrungen_Separat->setChecked(true);
        dlg->IM_Passbohrung1MouseDown(dlg->IM_Passbohrung[2]);
        dlg->CB_Bohrungen->setCurrentIndex(1);  // lasts for the run only
        dlg->SaveSettings();
    }
    // The width is stored times 10000: 0.25 becomes 2500. Image index 2 is kept under key
    // Passbohrung3.
    EXPECT_EQ(ini_->ReadInteger("Fraesen", "Breite", 0), 2500);
    EXPECT_EQ(ini_->ReadInteger("Fraesen", "Passbohrung3", 0), 1);
    auto dlg = Open();
    EXPECT_FLOAT_EQ(dlg->SE_Breite->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(dlg->SE_CI_Breite->GetValue(), 0.8f);
    EXPECT_FLOAT_EQ(dlg->SE_Passbohrungen_Abstand->GetValue(), 4.5f);
    EXPECT_EQ(dlg->CB_Skalierung->currentIndex(), 0);
    EXPECT_TRUE(dlg->CB_JobListe->isChecked() && dlg->CB_GetrennteDateien->isChecked() &&
                dlg->CB_Bohrungen_Vorschub->isChecked());
    EXPECT_TRUE(dlg->RB_Bohrungen_Separat->isChecked());
    EXPECT_EQ(dlg->IM_Passbohrung[2]->Tag, 1);
    EXPECT_EQ(dlg->L_Anzahl_Passbohrungen->text(), QStringLiteral("1"));
    // The drill combo is not restored and reopens at 0. CB_Spiegeln_K2 reads 1 without ever being
    // set here.
    EXPECT_EQ(dlg->CB_Bohrungen->currentIndex(), 0);
    EXPECT_EQ(dlg->CB_Spiegeln_K2->currentIndex(), 1);

    int topic = 0;
    // The help button passes its topic number to Shell.ShowHelpTopic, which the test captures.
    Shell.ShowHelpTopic = [&](int t) { topic = t; };
    dlg->HelpBtn->click();
    EXPECT_EQ(topic, 32);

    // Mil display: the widths show mils, the stored value stays.
    ShowMil = 1;
    // With ShowMil set, a new FormShow switches the spin edit to mil display while GetValue still
    // returns millimetres.
    dlg->FormShow();
    EXPECT_TRUE(dlg->SE_Breite->MIL());
    EXPECT_FLOAT_EQ(dlg->SE_Breite->GetValue(), 0.25f);
}

// ---------------------------------------------------------------------------

class ProgressWindowTest : public ::testing::Test {
protected:
    // Clock is replaced by a lambda reading now_, so the tests move time in milliseconds by hand,
    // starting at 1000.
    void SetUp() override
    {
        EnsureTestApplication();
        window_ = std::make_unique<TF_VAnzeige>();
        window_->Clock = [this] { return now_; };
    }
    std::unique_ptr<TF_VAnzeige> window_;
    std::int64_t now_ = 1000;
};

TEST_F(ProgressWindowTest, RefusesToCloseWhileShown)
{
    // While shown, both close() and Escape are refused, so the test hides the window itself.
    window_->show();
    QApplication::processEvents();
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &escape);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Isolation outlines"));
    window_->hide();
}

TEST_F(ProgressWindowTest, BarMovesOnlyByMoreThanAHundredth)
{
    // With range 0 to 1000, a hundredth is 10. The bar moves only when a report exceeds the last
    // shown value by more than 10. So 10 is not shown, 11 is, 20 is not (9 more) and 22 is (11
    // more).
    window_->SetStep(1);
    window_->SetBarRange(0, 1000);
    window_->SetBarPosition(0);
    window_->SetProgress(10);  // exactly a hundredth: not shown
    EXPECT_EQ(window_->Anzeige->value(), 0);
    window_->SetProgress(11);
    EXPECT_EQ(window_->Anzeige->value(), 11);
    window_->SetProgress(20);
    EXPECT_EQ(window_->Anzeige->value(), 11);
    window_->SetProgress(22);
    EXPECT_EQ(window_->Anzeige->value(), 22);
}

TEST_F(ProgressWindowTest, BlinksOnlyAfterHalfASecondAndStepsLeaveDoneMarkers)
{
    window_->show();
    // ResetSteps empties all six markers. SetStep then makes the label of its step bold and its
    // marker active.
    window_->ResetSteps();
    for (int step = 1; step <= 6; ++step)
        EXPECT_EQ(window_->StepMarker(step), TF_VAnzeige::MarkerEmpty);
    // The blink timing counts from this step change, at now_ = 1000.
    window_->SetStep(1);
    EXPECT_TRUE(window_->Labels[0]->font().bold());
    EXPECT_EQ(window_->StepMarker(1), TF_VAnzeige::MarkerActive);
    QLabel* marker = window_->Images[0];
    // Reports every 100 ms up to 500 ms after the step change: no blink.
    for (int i = 1; i <= 5; ++i) {
        now_ += 100;
        window_->SetProgress(i);
        EXPECT_FALSE(marker->isHidden()) << i;
    }
    // Each toggle needs more than 500 ms since the last change. The marker hides at 1501, stays
    // hidden at 1601 (100 ms later), shows at 2102 (601 ms) and hides at 2603 (501 ms).
    now_ += 1;  // 501 ms: the first blink hides the active marker
    window_->SetProgress(6);
    EXPECT_TRUE(marker->isHidden());
    now_ += 100;
    window_->SetProgress(7);
    EXPECT_TRUE(marker->isHidden());
    now_ += 501;
    window_->SetProgress(8);
    EXPECT_FALSE(marker->isHidden());
    now_ += 501;
    window_->SetProgress(9);
    ASSERT_TRUE(marker->isHidden());

    // The next step shows the hidden marker again, as done.
    window_->SetStep(2);
    EXPECT_FALSE(marker->isHidden());
    EXPECT_EQ(window_->StepMarker(1), TF_VAnzeige::MarkerDone);
    EXPECT_EQ(window_->StepMarker(2), TF_VAnzeige::MarkerActive);
    EXPECT_FALSE(window_->Labels[0]->font().bold());
    EXPECT_TRUE(window_->Labels[1]->font().bold());
    window_->hide();
}

}  // namespace
