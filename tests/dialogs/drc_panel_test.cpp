// The design-rule check panel in the running window: opened by its toolbar
// button, a run over the whole board, the list lines with their swatches,
// the hatched markers on the board, the zoom to a finding, the board
// switch, and the properties panel after a run that cleared the selection.

#include "tests/app/shown_form_fixture.h"
#include "tests/support/user_events.h"

#include "dialogs/drc_panel.h"
#include "dialogs/properties_panel.h"
#include "model/boards.h"
#include "model/element.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace {

class DrcPanelTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        LanguageState = 1;
        auto* button = form_->findChild<QToolButton*>(QStringLiteral("TB_DRC"));
        ASSERT_NE(button, nullptr);
        button->click();
        runEvents(50);
        dlg_ = form_->DRC_Dlg;
        ASSERT_NE(dlg_, nullptr);
        ASSERT_FALSE(form_->P_DRC->isHidden());
    }

    // A pad with a too small drill on the bottom copper near the left edge,
    // and a thin track on the top copper.
    void buildBoard()
    {
        TObjekt* pad = ObjectList->Add();
        pad->InitPad({3000, -300000}, LayerC2, 6000, 1400, FormRound);
        pad->SolderMask = 1;
        TObjekt* track = ObjectList->Add();
        track->InitTrack(1000, LayerC1);
        track->Points = {{100000, -300000}, {200000, -300000}};
        TDrcRules rules;
        rules.Copper = rules.DrillDistance = rules.DrillMax = rules.RingMin = rules.SilkMin = false;
        rules.SilkOnPad = rules.HoleOnSmd = rules.PadWithoutMask = rules.MaskOnNonPad = false;
        dlg_->SetRules(rules);
    }

    void runComplete()
    {
        dlg_->B_Komplett->click();
        form_->View.Repaint();
    }

    // Outline-colour pixels (the hatch) inside a finding's marker.
    int hatchPixels(const TDrcError& e)
    {
        const TPoint a = form_->View.BoardToClient({e.Rect.Left, e.Rect.Top});
        const TPoint b = form_->View.BoardToClient({e.Rect.Right, e.Rect.Bottom});
        const QRect r = QRect(QPoint(a.X, a.Y), QPoint(b.X, b.Y)).normalized() &
                        form_->View.Surface.rect();
        const QRgb outline = qRgb(255, 255, 255);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if ((form_->View.Surface.pixel(x, y) & 0xFFFFFF) == (outline & 0xFFFFFF))
                    ++n;
        return n;
    }

    TDRC_Dlg* dlg_ = nullptr;
};

TEST_F(DrcPanelTest, EmptyBoardGivesNoEntries)
{
    runComplete();
    EXPECT_EQ(dlg_->LB_Errors->count(), 0);
    EXPECT_EQ(dlg_->PB_Fortschritt->format(), QStringLiteral("0 Entries"));
    EXPECT_FALSE(dlg_->B_SelectAll->isEnabled());
}

TEST_F(DrcPanelTest, RunListsSelectsAndMarksEveryFinding)
{
    buildBoard();
    runComplete();
    ASSERT_EQ(dlg_->LB_Errors->count(), 2);
    EXPECT_EQ(dlg_->LB_Errors->item(0)->text(), QStringLiteral("Drilling too small"));
    EXPECT_EQ(dlg_->LB_Errors->item(1)->text(), QStringLiteral("Track too thin"));
    EXPECT_EQ(dlg_->PB_Fortschritt->format(), QStringLiteral("2 Entries"));
    EXPECT_TRUE(dlg_->B_SelectAll->isEnabled());
    EXPECT_TRUE(dlg_->LineSelected(0) && dlg_->LineSelected(1));
    EXPECT_GT(hatchPixels(dlg_->Errors()[0]), 0);
    EXPECT_GT(hatchPixels(dlg_->Errors()[1]), 0);

    // One line clicked: only its marker stays.
    dlg_->LB_Errors->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    runEvents(20);
    EXPECT_EQ(hatchPixels(dlg_->Errors()[0]), 0);
    EXPECT_GT(hatchPixels(dlg_->Errors()[1]), 0);

    dlg_->B_SelectAll->click();
    runEvents(20);
    EXPECT_GT(hatchPixels(dlg_->Errors()[0]), 0);
}

TEST_F(DrcPanelTest, SwatchShowsTheLayerColour)
{
    buildBoard();
    runComplete();
    dlg_->LB_Errors->clearSelection();
    const QImage list = dlg_->LB_Errors->viewport()->grab().toImage();
    const QRect row = dlg_->LB_Errors->visualItemRect(dlg_->LB_Errors->item(0));
    EXPECT_EQ(row.height(), 13);
    const TColor c2 = CurrentColorScheme[LayerC2];
    const QColor swatch = list.pixelColor(row.left() + 6, row.top() + 6);
    EXPECT_EQ(swatch, QColor(int(c2 & 0xFF), int(c2 >> 8 & 0xFF), int(c2 >> 16 & 0xFF)));
    EXPECT_EQ(list.pixelColor(row.left() + 1, row.top() + 1), QColor(Qt::white));
}

TEST_F(DrcPanelTest, DoubleClickZoomsToTheFindingClampedAtTheLeftEdge)
{
    const double before = Zoom;
    dlg_->LB_ErrorsDblClick();  // empty list: nothing happens
    EXPECT_EQ(Zoom, before);

    buildBoard();
    runComplete();
    ObjectList->First()->Selected = 1;
    dlg_->LB_Errors->setCurrentRow(0);
    dlg_->LB_ErrorsDblClick();
    // The pad's marker grown by twice its width reaches past x = 0; the
    // clamped rectangle fills the view.
    const TIntRect m = dlg_->Errors()[0].Rect;
    const double w = m.Right + 2.0 * (m.Right - m.Left);
    const double h = (m.Bottom - m.Top) * 5.0;
    const double expected = std::min((form_->View.OuterWidth() - 20) / w, (form_->View.OuterHeight() - 20) / h);
    EXPECT_NEAR(Zoom, expected, 1e-9);
    EXPECT_GT(Zoom, before);
    EXPECT_EQ(ObjectList->First()->Selected, 0);
}

TEST_F(DrcPanelTest, BoardSwitchEmptiesTheList)
{
    buildBoard();
    runComplete();
    ASSERT_GT(dlg_->LB_Errors->count(), 0);
    AddBoard("Board 2", 1000000, 800000);
    SwitchBoard(int(Boards.size()) - 1);
    EXPECT_EQ(dlg_->LB_Errors->count(), 0);
    EXPECT_TRUE(dlg_->Errors().empty());
    EXPECT_EQ(dlg_->List, ObjectList);
}

// A component picked on the board fills the properties panel; the full
// check clears the board's selection, and so does a double click on a
// finding: the panel goes back to the board page each time (and the
// commands of a selection go grey).
TEST_F(DrcPanelTest, PropertiesPanelFollowsTheSelectionTheCheckCleared)
{
    UserClick(form_->findChild<QToolButton*>(QStringLiteral("TB_Eigenschaften")));
    runEvents(30);
    ASSERT_FALSE(form_->P_Eigenschaften->isHidden());
    TEigenschaftenDlg& panel = *form_->EigenschaftenDlg;

    // Two SMD pads with their name and value, component 1.
    for (float x : {200000.0f, 260000.0f}) {
        TObjekt* pad = ObjectList->Add();
        pad->InitSmdPad({x, -300000.0f}, 20000, 30000, LayerC1);
        pad->ComponentId = 1;
    }
    int bit = 1;
    for (const char* text : {"R1", "10k"}) {
        TObjekt* t = ObjectList->Add();
        t->InitText({200000.0f, -260000.0f + 20000.0f * float(bit)}, text, 0, 13000, 1, 1, LayerS1, false, 0);
        t->LabelBits() = std::uint8_t(bit);
        t->ComponentId = 1;
        bit = 2;
    }
    // A track too thin, far from it: one finding to click.
    TObjekt* track = ObjectList->Add();
    track->InitTrack(1000, LayerC1);
    track->Points = {{500000, -600000}, {600000, -600000}};
    form_->SetZoom(0, 0, 0.001);  // a pixel for 0.1 mm, the board's top-left corner in view
    form_->RedrawBoard();
    runEvents(20);

    QAction* remove = form_->findChild<QAction*>(QStringLiteral("Lschen1"));
    ASSERT_NE(remove, nullptr);
    auto pickComponent = [&] {
        const TPoint pad = form_->View.BoardToClient(TPoint{200000, -300000});
        UserClick(form_->PaintBox1, QPoint(pad.X, pad.Y));
        runEvents(20);
        int selected = 0;
        for (TObjekt* e : *ObjectList)
            selected += e->Selected;
        EXPECT_EQ(selected, 4);
        EXPECT_TRUE(panel.P_Multi->isVisible());
        EXPECT_EQ(panel.LB1->count(), 2);  // SMD pads, texts
        EXPECT_TRUE(remove->isEnabled());
    };
    auto expectNoSelection = [&] {
        for (TObjekt* e : *ObjectList)
            EXPECT_EQ(e->Selected, 0);
        EXPECT_EQ(panel.CurrentPage(), TEigenschaftenDlg::PageBoard);
        EXPECT_FALSE(panel.P_Multi->isVisible());
        EXPECT_FALSE(remove->isEnabled());
    };

    pickComponent();
    UserClick(dlg_->B_Komplett);
    runEvents(20);
    ASSERT_GE(dlg_->LB_Errors->count(), 1);
    expectNoSelection();

    pickComponent();
    QListWidget* list = dlg_->LB_Errors;
    UserDoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
    runEvents(20);
    expectNoSelection();
}

}  // namespace
