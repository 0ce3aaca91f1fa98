// The element selector panel, the new-board dialog and the footprint wizard
// as the user reaches them in the main window.

#include "tests/app/fresh_form_fixture.h"
#include "tests/app/modal_answer.h"
#include "dialogs/footprint_wizard_dialog.h"
#include "dialogs/new_board_dialog.h"
#include "dialogs/selector_panel.h"
#include "edit/toolmodes.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Fixture on a fresh form. pad() places each new pad 30000 further right according to the list
// count and halves the drill argument before InitPad; the selector lists pad(8000) as 0.80 mm.
class DesignWizardsTest : public FreshFormTest {
protected:
    void SetUp() override { ASSERT_TRUE(StartForm()); }

    TObjekt* pad(double drill, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad({float(ObjectList->Count() * 30000), 100000}, layer, 8000, drill / 2, FormRound);
        e->Clearance = DefaultClearance;
        return e;
    }
    // Collects the first-column text of the top-level nodes in tree order.
    static std::vector<QString> topTexts(QTreeWidget* tree)
    {
        std::vector<QString> out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out.push_back(tree->topLevelItem(i)->text(0));
        return out;
    }
    static std::vector<TObjekt*> selected()
    {
        // Collects the selected elements in list order, so they can be compared with an expected
        // vector.
        std::vector<TObjekt*> out;
        for (TObjekt* e : *ObjectList)
            if (e->Selected)
                out.push_back(e);
        return out;
    }
};

// ---------------------------------------------------------------------------
// New board

TEST_F(DesignWizardsTest, NewBoardFromTheBoardMenuWithRectangleDefaults)
{
    // Runs once with the origin at the bottom and once at the top. The rectangle defaults give a
    // 2000000 × 1400000 workspace with one outline on LayerO. The origin sits 200000 in from the
    // edge: y is -200000 from the top, or -(1400000 - 200000) = -1200000 from the bottom.
    for (const std::uint8_t top : {0, 1}) {
        OriginAtTop = top;
        const int boards = int(Boards.size());
        ScopedMessageBoxHook answer(1);
        EXPECT_TRUE(RunMenuAndAnswer<TNeuDlg>(form_.get(), "NeuePlatine1", [](TNeuDlg& d) {
            d.SpeedButton2->click();
            EXPECT_EQ(d.PC1->currentIndex(), NewBoardRectangle);
            EXPECT_EQ(d.GetWorkspaceSize(), (TPoint{2000000, 1400000}));
            d.E_Name->setText(QStringLiteral("Panel"));
            d.OKBtn->click();
        }));
        ASSERT_EQ(int(Boards.size()), boards + 1);
        EXPECT_EQ(BoardWidth, 2000000);
        EXPECT_EQ(BoardHeight, 1400000);
        ASSERT_EQ(ObjectList->Count(), 1);
        EXPECT_EQ((*ObjectList)[0]->Layer, LayerO);
        EXPECT_EQ(Origin, top ? (TPoint{200000, -200000}) : (TPoint{200000, -1200000}));
    }
}

TEST_F(DesignWizardsTest, NewBoardTooBigIsRefusedAndTheDialogStays)
{
    // A width of 480 turns only the X label red.
    TNeuDlg& d = *form_->NeuDlg;
    d.SpeedButton1Click(NewBoardRectangle);
    d.SE_Rect_X->SetValue(480);
    d.UpdateSizeLabels();
    EXPECT_TRUE(d.L_Rect_X->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(d.L_Rect_Y->styleSheet().contains(QStringLiteral("red")));
    {
        ScopedMessageBoxHook answer(1);
        // The result is set to Rejected first, so a refused OK can be told apart from an accepted
        // one.
        d.setResult(QDialog::Rejected);
        d.OKBtnClick();
        ASSERT_EQ(answer.requests().size(), 1u);
        EXPECT_EQ(answer.requests()[0].text, "Die Arbeitsfläche darf max. 500x500 mm betragen!");
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    d.SE_Rect_X->SetValue(460);
    {
        ScopedMessageBoxHook answer(1);
        d.OKBtnClick();
        EXPECT_TRUE(answer.requests().empty());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
}

TEST_F(DesignWizardsTest, PicturesFlipOncePerOriginChange)
{
    // FormShow mirrors the pictures vertically only when OriginAtTop differs from PicturesFlipped,
    // so a second FormShow leaves them alone and going back to 0 restores the originals.
    TNeuDlg& d = *form_->NeuDlg;
    const QImage before = d.Pictures[1];
    OriginAtTop = 1;
    d.FormShow();
    d.FormShow();
    EXPECT_EQ(d.PicturesFlipped, 1);
    EXPECT_EQ(d.Pictures[1], before.mirrored(false, true));
    OriginAtTop = 0;
    d.FormShow();
    EXPECT_EQ(d.PicturesFlipped, 0);
    EXPECT_EQ(d.Pictures[1], before);
}

// ---------------------------------------------------------------------------
// Footprint wizard

TEST_F(DesignWizardsTest, WizardEnablesOnlyThePatternsControls)
{
    // Each pattern enables only its own count and spacing fields, and disabling a field keeps its
    // value. The SMD and round buttons switch between the SMD and pad size fields.
    TBTWizardDlg& w = *form_->BTWizardDlg;
    struct Case {
        int pattern;
        bool vertical, y, x;
    } cases[] = {
        {PatternSip, false, false, false}, {PatternDip, false, true, false},  {PatternQuad, true, true, true},
        {PatternCircle, false, false, false}, {PatternDualCircle, false, true, false},
    };
    w.SE_X->SetValue(12.5f);
    for (const Case& c : cases) {
        w.CB_Typ->setCurrentIndex(c.pattern);
        EXPECT_EQ(w.SE_VAnz->isEnabled(), c.vertical) << c.pattern;
        EXPECT_EQ(w.L_VAnz->isEnabled(), c.vertical) << c.pattern;
        EXPECT_EQ(w.SE_Y->isEnabled(), c.y) << c.pattern;
        EXPECT_EQ(w.SE_X->isEnabled(), c.x) << c.pattern;
    }
    EXPECT_FLOAT_EQ(w.SE_X->GetValue(), 12.5f);  // disabled values stay
    w.SB_SMD->click();
    EXPECT_FALSE(w.SE_XPad->isEnabled());
    EXPECT_TRUE(w.SE_SMDX->isEnabled());
    w.SB_Rund->click();
    EXPECT_TRUE(w.SE_YPad->isEnabled());
    EXPECT_FALSE(w.SE_SMDY->isEnabled());
}

TEST_F(DesignWizardsTest, WizardOkDropsThePadsInPasteMode)
{
    // DIP defaults give 16 pads. grab() forces a paint so Image holds the preview, and OK puts the
    // 16 pads in PasteList, selected, in paste mode.
    EXPECT_TRUE(RunMenuAndAnswer<TBTWizardDlg>(form_.get(), "BauteilAssistent1", [](TBTWizardDlg& w) {
        w.CB_Typ->setCurrentIndex(PatternDip);
        w.B_DefaultClick();
        EXPECT_EQ(w.L_Total->text(), QStringLiteral("16"));
        // The preview shows the pads on the background.
        w.PB_Vorschau->resize(200, 200);
        w.PB_Vorschau->grab();
        const QImage& img = w.PB_Vorschau->Image;
        ASSERT_FALSE(img.isNull());
        const QRgb background = img.pixel(0, 0);
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += img.pixel(x, y) != background;
        EXPECT_GT(drawn, 100);
        w.OKBtn->click();
    }));
    EXPECT_EQ(PasteList.Count(), 16);
    for (TObjekt* e : PasteList)
        EXPECT_TRUE(e->Selected);
    EXPECT_EQ(Tool, ToolPaste);
}

TEST_F(DesignWizardsTest, WizardCancelKeepsTheEditToolAndThePreviewPads)
{
    // Cancel leaves Tool at 0, while the 8 SIP pads drawn for the preview stay in PasteList.
    EXPECT_TRUE(RunMenuAndAnswer<TBTWizardDlg>(form_.get(), "BauteilAssistent1", [](TBTWizardDlg& w) {
        w.CB_Typ->setCurrentIndex(PatternSip);
        w.B_DefaultClick();
        w.CancelBtn->click();
    }));
    EXPECT_EQ(Tool, 0);
    EXPECT_EQ(PasteList.Count(), 8);
}

// ---------------------------------------------------------------------------
// Element selector

TEST_F(DesignWizardsTest, SelectorGroupSelectsExactlyItsElements)
{
    // Pads group by drill size in ascending order, each with its count. Selecting a group selects
    // exactly its elements and clears b; a child node selects one element, here c, the second 0.80
    // pad.
    TObjekt* a = pad(8000);
    TObjekt* b = pad(10000);
    TObjekt* c = pad(8000);
    b->Selected = 1;
    form_->TB_SelectorClick();
    TSelector& s = *form_->Selector;
    EXPECT_EQ(topTexts(s.TV1), (std::vector<QString>{"0.80 mm   x 2", "1.00 mm   x 1"}));
    EXPECT_EQ(s.P_Anzahl->text(), QStringLiteral("3 Elements"));
    s.TV1->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(selected(), (std::vector<TObjekt*>{a, c}));
    EXPECT_TRUE(s.HighlightOn());

    // One element node among the children.
    s.TV1->clearSelection();
    s.TV1->setCurrentItem(s.TV1->topLevelItem(0)->child(1));
    EXPECT_EQ(selected(), (std::vector<TObjekt*>{c}));
}

TEST_F(DesignWizardsTest, SelectorRegroupsWhenTheDisplayUnitChanges)
{
    // 8000 and 8040 both round to 0.80 mm and share a group. In mil they round to 31.5 and 31.7
    // (0.804 mm is about 31.65 mil), so they split into two groups, and switching back merges them
    // again.
    pad(8000);
    pad(8040);
    form_->TB_SelectorClick();
    TSelector& s = *form_->Selector;
    EXPECT_EQ(topTexts(s.TV1), (std::vector<QString>{"0.80 mm   x 2"}));
    form_->SB_EinheitClick();
    EXPECT_EQ(topTexts(s.TV1), (std::vector<QString>{"31.5 mil   x 1", "31.7 mil   x 1"}));
    form_->SB_EinheitClick();
    EXPECT_EQ(topTexts(s.TV1), (std::vector<QString>{"0.80 mm   x 2"}));
}

TEST_F(DesignWizardsTest, SelectorLayerFilterAndKinds)
{
    pad(8000, LayerC1);
    TObjekt* t = ObjectList->Add();
    t->InitText({0, 0}, "R1", 0, 20000, 2000, 0, LayerS1, 0, 0);
    t->Strokes.Add()->InitTrack(2000, LayerS1);
    // The text gets a stroke track on LayerS1. For texts, CB_Sort offers three entries; sort index
    // 2 alone lists nothing, and the silk-only filter then lists the R1 text and not the pad.
    form_->TB_SelectorClick();
    TSelector& s = *form_->Selector;
    s.CB_Typ->setCurrentIndex(SelectTexts);
    EXPECT_EQ(s.CB_Sort->count(), 3);
    s.CB_Sort->setCurrentIndex(2);
    EXPECT_EQ(s.TV1->topLevelItemCount(), 0);
    s.CB_Layer->setCurrentIndex(SelectSilkOnly);
    EXPECT_EQ(topTexts(s.TV1), (std::vector<QString>{"\"R1\"   x 1"}));
    EXPECT_EQ(s.P_Anzahl->text(), QStringLiteral("1 Element"));
}

TEST_F(DesignWizardsTest, SelectorGreysAfterAnEditAndKeepsTheChoiceOnRebuild)
{
    pad(8000);
    pad(10000);
    form_->TB_SelectorClick();
    TSelector& s = *form_->Selector;
    QTreeWidgetItem* second = s.TV1->topLevelItem(1);
    s.TV1->setCurrentItem(second);
    second->setExpanded(true);
    EXPECT_FALSE(s.Outdated());

    // An edit through the document greys the tree and ends the highlight.
    CallHook(DesignHooks.MarkSelectorOutdated);
    EXPECT_TRUE(s.Outdated());
    EXPECT_FALSE(s.HighlightOn());
    EXPECT_TRUE(s.TV1->styleSheet().contains(QStringLiteral("128")));
    TObjekt* added = pad(10000);
    pad(6000);  // a new smaller group comes first

    // Entering the tree rebuilds it. The choice follows its group value: the 1.00 mm node, now
    // third behind the new 0.60 group, stays selected and expanded.
    s.TV1MouseEnter();
    EXPECT_FALSE(s.Outdated());
    EXPECT_EQ(topTexts(s.TV1), (std::vector<QString>{"0.60 mm   x 1", "0.80 mm   x 1", "1.00 mm   x 2"}));
    const auto chosen = s.TV1->selectedItems();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0], s.TV1->topLevelItem(2));
    EXPECT_TRUE(chosen[0]->isExpanded());
    (void)added;
}

TEST_F(DesignWizardsTest, SelectorNodesNeverReachRemovedElements)
{
    pad(8000);
    pad(8000);
    form_->TB_SelectorClick();
    TSelector& s = *form_->Selector;
    // The first pad is deleted after the tree was built, yet selecting its group reaches only the
    // pad that is left.
    ObjectList->Delete(0);
    s.TV1->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(selected().size(), 1u);
}

TEST_F(DesignWizardsTest, SelectorSettingsRoundTrip)
{
    TSelector& s = *form_->Selector;
    s.CB_Typ->setCurrentIndex(SelectTexts);
    s.CB_Sort->setCurrentIndex(1);
    s.CB_Layer->setCurrentIndex(SelectAllLayers);
    s.TB_AutoZoom->setValue(8);
    // Values are changed after saving, so the load has to restore the saved combobox indexes and
    // the auto-zoom level.
    s.SaveSettings();
    s.CB_Typ->setCurrentIndex(0);
    s.TB_AutoZoom->setValue(2);
    s.LoadSettings();
    EXPECT_EQ(s.CB_Typ->currentIndex(), SelectTexts);
    EXPECT_EQ(s.CB_Sort->currentIndex(), 1);
    EXPECT_EQ(s.CB_Layer->currentIndex(), SelectAllLayers);
    EXPECT_EQ(s.TB_AutoZoom->value(), 8);
}

}  // namespace
