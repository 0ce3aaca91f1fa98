// The properties panel inside the running main window: refreshed from the
// selection by the command states, one undo snapshot per edit through the
// main window, the board-properties command and the undo of the inner layers.

#include "tests/app/shown_form_fixture.h"

#include "dialogs/properties_panel.h"
#include "model/boards.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

namespace {

// Fixture over the shown main window. The helpers add objects straight to ObjectList and leave
// their selection to the caller, so a test decides what the panel sees.
class PropertiesWindowTest : public ShownFormTest {
protected:
    TEigenschaftenDlg& panel() { return *form_->EigenschaftenDlg; }
    QAction* action(const char* name) { return form_->findChild<QAction*>(QLatin1String(name)); }
    // Adds a round pad at (x, 0), 8000 by 4000, with DefaultClearance; LayerC1 unless an inner
    // layer is passed.
    TObjekt* addPad(float x, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad({x, 0}, layer, 8000, 4000, FormRound);
        e->Clearance = DefaultClearance;
        return e;
    }
    // Adds a two-point horizontal track from (0, y) to (50000, y); the points are set after
    // InitTrack.
    TObjekt* addTrack(float y, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(2540, layer);
        e->Points = {{0, y}, {50000, y}};
        return e;
    }
};

// pads[2] is widened to 12000, so the three selected pads have no common outer size and SE_Aussen
// stays empty.
TEST_F(PropertiesWindowTest, MixedSelectionShownAndEditedWithOneUndoStep)
{
    ASSERT_NE(form_->EigenschaftenDlg, nullptr);
    std::vector<TObjekt*> pads;
    for (int i = 0; i < 3; ++i) {
        pads.push_back(addPad(float(i * 30000)));
        pads.back()->Selected = 1;
    }
    pads[2]->Size.X = 12000;
    addTrack(50000)->Selected = 1;
    addTrack(60000)->Selected = 1;
    action("Eigenschaften1")->trigger();
    // The panel is checked only after UpdateCommandStates, which refreshes it from the current
    // selection.
    form_->UpdateCommandStates();

    EXPECT_EQ(panel().CurrentPage(), TEigenschaftenDlg::PagePad);
    EXPECT_EQ(panel().LB1->count(), 2);
    EXPECT_TRUE(panel().P_Multi->isVisible());
    EXPECT_TRUE(panel().SE_Aussen->Text().isEmpty()) << "different outer diameters";

    // OnBackup comes before the edit; the whole three-pad change must add exactly one undo entry.
    const std::size_t before = UndoList->size();
    emit panel().SE_Innen->OnBackup();
    panel().SE_Innen->SetText("1.2");
    emit panel().SE_Innen->OnEditChange();
    EXPECT_EQ(UndoList->size(), before + 1);
    // Every selected pad gets the same Size.Y, whatever its outer size was.
    for (TObjekt* p : pads)
        EXPECT_EQ(p->Size.Y, 6000);
    EXPECT_EQ(panel().Locked, 0);

    action("Undo")->trigger();
    EXPECT_EQ((*ObjectList)[0]->Size.Y, 4000);
    EXPECT_EQ(panel().CurrentPage(), TEigenschaftenDlg::PageBoard) << "undo deselects; the panel follows";
}

TEST_F(PropertiesWindowTest, BoardPropertiesCommandAndInnerLayerUndo)
{
    addPad(0)->Selected = 1;
    QAction* command = action("Platinengrsse1");
    ASSERT_NE(command, nullptr);
    // The board command clears the pad's selection and shows P_Eigenschaften on the board page.
    command->trigger();
    EXPECT_FALSE(form_->P_Eigenschaften->isHidden());
    EXPECT_EQ((*ObjectList)[0]->Selected, 0);
    EXPECT_EQ(panel().CurrentPage(), TEigenschaftenDlg::PageBoard);

    // Inner layers are switched on before the LayerI1 pad and LayerI2 track are added, so
    // switching them off has two objects to delete.
    panel().CB_InnerLayer->click();
    ASSERT_EQ(InnerLayersEnabled, 1);
    addPad(10000, LayerI1);
    addTrack(5000, LayerI2);
    {
        // IDOK answers the box that the second click raises; afterwards only the outer pad
        // remains.
        ScopedMessageBoxHook ok(IDOK);
        panel().CB_InnerLayer->click();
    }
    ASSERT_EQ(ObjectList->Count(), 1);
    ASSERT_EQ(InnerLayersEnabled, 0);

    // One undo restores both inner objects, the switch and the visibility of both layers.
    action("Undo")->trigger();
    EXPECT_EQ(ObjectList->Count(), 3);
    EXPECT_EQ(InnerLayersEnabled, 1);
    EXPECT_TRUE(IsLayerVisible(LayerI1) && IsLayerVisible(LayerI2));
    EXPECT_TRUE(panel().CB_InnerLayer->isChecked()) << "the panel shows the board as it is again";
}

}  // namespace
