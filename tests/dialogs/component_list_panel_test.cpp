// The component list in the running window: its rows, the row following the
// selection, columns that keep their width, editing in place without an
// undo step, the dialog opened from a row, and its settings.

#include "dialogs/component_list_panel.h"

#include <QCheckBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "dialogs/component_dialog.h"
#include "edit/boardcontroller.h"
#include "edit/steprepeat.h"

#include <QApplication>

#include <QLineEdit>
#include <QPushButton>
#include "dialogs/parts_list_dialog.h"
#include "model/closesave.h"
#include "model/components.h"
#include "model/undo.h"
#include "platform/inifile.h"
#include "tests/app/shown_form_fixture.h"
#include "tests/support/user_events.h"

namespace {

// Fixture on the shown main window that opens the component panel if it starts hidden. The assert
// on Shown stops any test that would otherwise drive a list that never received its data.
class ComponentListTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        ASSERT_NE(BTList, nullptr);
        if (form_->P_Bauteile->isHidden())
            form_->TB_BauteileClick();
        ASSERT_TRUE(BTList->Shown);
    }
    // Builds one component the way the list reads it: an SMD pad and two texts sharing
    // ComponentId. The text with label bit 1 holds the name and the placement data; the text with
    // bit 2 holds the value. Each id gets its own x (id × 50000), so components never overlap.
    void AddComponent(std::int16_t id, const char* name, const char* value, bool placeData, double rotation = 0,
                      std::uint8_t layer = LayerC1)
    {
        TObjekt* pad = ObjectList->Add();
        pad->InitSmdPad({float(id) * 50000.0f, -500000.0f}, 20000, 10000, layer);
        pad->ComponentId = id;
        int bit = 1;
        for (const char* text : {name, value}) {
            TObjekt* t = ObjectList->Add();
            // The text layer follows the pad: LayerS1 for a LayerC1 pad, LayerS2 otherwise.
            t->InitText({float(id) * 50000.0f, -480000.0f}, text, 0, 13000, 1, 1, layer == LayerC1 ? LayerS1 : LayerS2,
                        layer != LayerC1, 0);
            t->LabelBits() = std::uint8_t(bit);
            t->ComponentId = id;
            // Only the name text gets PlaceData, PlaceRotation and Package, so rotation and
            // package columns come from it alone.
            if (bit == 1) {
                TObjektRare& place = t->EnsureRare();
                place.PlaceData = placeData;
                place.PlaceRotation = rotation;
                place.Package = "0603";
            }
            bit = 2;
        }
    }
    QString Cell(int row, int column) const
    {
        QTableWidgetItem* item = BTList->SG1->item(row, column);
        // A missing item reads as an empty string, so checks on blank cells never dereference
        // null.
        return item ? item->text() : QString();
    }
};

// With no components the grid still keeps one blank row, and double-clicking it must neither open
// a dialog nor create entries.
TEST_F(ComponentListTest, EmptyBoardShowsOneEmptyRowThatSelectsNothing)
{
    BTList->RefreshList();
    EXPECT_EQ(BTList->SG1->rowCount(), 1);
    EXPECT_TRUE(Cell(0, 1).isEmpty());
    BTList->SG1->setCurrentCell(0, 1);
    BTList->SG1DblClick(0, 1);  // no entry: no dialog
    EXPECT_TRUE(BTList->Entries().empty());
}

TEST_F(ComponentListTest, RowsShowSortedComponentsWithTheirData)
{
    // Rows come back ordered r1, R2, R10 and not in id order: case is ignored and the numbers
    // compare by value.
    AddComponent(1, "R10", "1k", false);
    AddComponent(2, "R2", "2k", true, 90.04);
    AddComponent(3, "r1", "3k", true, 45.5, LayerC2);
    BTList->RefreshList();
    ASSERT_EQ(BTList->SG1->rowCount(), 3);
    const QStringList row0 = {Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(0, 3), Cell(0, 4), Cell(0, 5)};
    EXPECT_EQ(row0, (QStringList{"1", "r1", "3k", "BOT", "45.5°", "0603"}));
    EXPECT_EQ(Cell(1, 1), "R2");
    // The rotation is shown to one decimal, so 90.04 prints as 90° while 45.5 keeps its decimal;
    // components without PlaceData show --- for rotation and package.
    EXPECT_EQ(Cell(1, 4), "90°");
    EXPECT_EQ(Cell(2, 1), "R10");
    EXPECT_EQ(Cell(2, 4), "---");
    EXPECT_EQ(Cell(2, 5), "---");
    EXPECT_EQ(Cell(2, 3), "TOP");
}

TEST_F(ComponentListTest, RowFollowsTheSelectionAndSelectsOnTheBoard)
{
    AddComponent(1, "R1", "1k", false);
    AddComponent(2, "R2", "2k", false);
    TObjekt* loose = ObjectList->Add();
    loose->InitSmdPad({0, -100000}, 10000, 10000, LayerC1);
    BTList->RefreshList();

    // Clicking a row selects that component and nothing else.
    loose->Selected = 1;
    BTList->SG1->setCurrentCell(1, 1);
    for (TObjekt* e : *ObjectList)
        EXPECT_EQ(e->Selected, e->ComponentId == 2 ? 1 : 0);
    EXPECT_EQ(BTList->SG1->currentRow(), 1);

    // Selecting on the board moves the row; a mixed selection clears it.
    for (TObjekt* e : *ObjectList)
        e->Selected = e->ComponentId == 1;
    // UpdateCommandStates is what carries the board selection into the list; selecting only
    // component 1 makes row 0 current.
    form_->UpdateCommandStates();
    EXPECT_EQ(BTList->SG1->currentRow(), 0);
    // A pad outside any component makes the selection mixed, so the list clears its current row
    // instead of choosing one, and leaves the board selection as it was.
    loose->Selected = 1;
    form_->UpdateCommandStates();
    EXPECT_EQ(BTList->SG1->currentRow(), -1);
    EXPECT_EQ(loose->Selected, 1) << "moving the row selects nothing on the board";
}

// Step-and-repeat copies of a component form one group with it. A click on
// a row still makes that row current and selects only its component, so
// that typing or F2 edits the ID; a click on a copy on the board (which
// selects the whole group) moves the row to the copy under the pointer.
TEST_F(ComponentListTest, GroupedComponentsFollowClicksOnRowsAndOnTheBoard)
{
    form_->SetZoom(0, 0, 0.001);  // one pixel per 0.1 mm from the board's top-left corner
    AddComponent(1, "R1", "1k", false);
    for (TObjekt* e : *ObjectList)
        e->Move(100000 - 50000, 500000 - 100000);  // pad centre at pixel (100, 100)
    for (TObjekt* e : *ObjectList)
        e->Selected = 1;
    // Three columns 10 mm apart give the original plus two copies, which RunStepAndRepeat groups
    // with the original.
    TStepRepeatParams tiles;
    tiles.Columns = 3;
    tiles.DX = 10;  // mm: copies at pixels (200, 100) and (300, 100)
    RunStepAndRepeat(*form_->Controller, tiles);
    // Clears the selection step-and-repeat left behind, so the first row click starts from nothing
    // selected.
    form_->Controller->DeselectAll();
    form_->RedrawBoard();
    BTList->RefreshList();
    ASSERT_EQ(BTList->Entries().size(), 3u);
    for (const TObjekt* e : *ObjectList)
        ASSERT_FALSE(e->Groups.empty()) << "the copies form a group";
    QTableWidget* grid = BTList->SG1;

    // Clicks through the viewport at the item's centre so the grid's own mouse handling runs
    // rather than setCurrentCell; runEvents lets the queued selection updates finish.
    const auto clickCell = [grid](int row, int column) {
        const QRect cell = grid->visualItemRect(grid->item(row, column));
        UserClick(grid->viewport(), cell.center());
        runEvents(10);
    };
    // The order 1, 2, 0 makes each click move away from the previous row, including back to the
    // first.
    for (int row : {1, 2, 0}) {
        clickCell(row, 1);
        EXPECT_EQ(grid->currentRow(), row);
        const std::int16_t id = BTList->Entries()[std::size_t(row)].ComponentNo;
        for (const TObjekt* e : *ObjectList)
            EXPECT_EQ(e->Selected, e->ComponentId == id ? 1 : 0) << "row " << row;
    }

    // F2 and typing straight away both edit the ID of the current row.
    clickCell(1, 1);
    // Component numbers are read from Entries after the click, since the row order comes from the
    // name sort and not from creation order.
    const std::int16_t second = BTList->Entries()[1].ComponentNo;
    UserKey(QApplication::focusWidget(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid) << "F2 opens the cell editor";
    ASSERT_NE(editor, nullptr);
    // Ctrl+A selects the old text in the editor so the typed ID replaces all of it.
    UserKey(editor, Qt::Key_A, {}, Qt::ControlModifier);
    UserType(QStringLiteral("R20"));
    UserKey(editor, Qt::Key_Return);
    runEvents(10);
    EXPECT_EQ(ComponentNameLabel(second)->Text, "R20");

    clickCell(0, 1);
    const std::int16_t first = BTList->Entries()[0].ComponentNo;
    // No F2 here: typing on the current cell starts the editor, so the keys go to whichever widget
    // has focus.
    UserType(QStringLiteral("Q7"));
    UserKey(QApplication::focusWidget(), Qt::Key_Return);
    runEvents(10);
    EXPECT_EQ(ComponentNameLabel(first)->Text, "Q7");

    // On the board: a click on the third copy's pad selects the group, and
    // the row goes to that copy.
    BTList->RefreshList();
    // Rows are refreshed first because the two renames reorder the sorted list. Before each click
    // the selection is cleared and pushed to the list, so the previous group's row cannot stay
    // current.
    for (const QPoint at : {QPoint(300, 100), QPoint(200, 100), QPoint(100, 100)}) {
        form_->Controller->DeselectAll();
        form_->UpdateCommandStates();
        UserClick(form_->PaintBox1, at);
        runEvents(10);
        // At 0.1 mm per pixel, pixel x × 1000 is the board x; the 1000 tolerance picks one of the
        // three copies 10 mm apart, e.g. pixel 300 matches the pad centred at 300000.
        TObjekt* pad = nullptr;  // the SMD pad centred under the pointer
        for (TObjekt* e : *ObjectList)
            if (e->Kind == KindSmdPad && std::abs((e->Points[0].X + e->Points[2].X) / 2 - at.x() * 1000.0) < 1000)
                pad = e;
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->Selected, 1);
        const int row = grid->currentRow();
        ASSERT_GE(row, 0) << "pixel " << at.x();
        EXPECT_EQ(BTList->Entries()[std::size_t(row)].ComponentNo, pad->ComponentId) << "pixel " << at.x();
    }
}

// Hiding a column stores its width negated (57 becomes -57) in ColWidths, so showing it again
// restores exactly 57.
TEST_F(ComponentListTest, HiddenColumnKeepsItsWidth)
{
    BTList->SG1->setColumnWidth(0, 57);
    BTList->CB_Nummer->setChecked(false);
    // The handler takes the checkbox as its sender, so one handler serves every column box;
    // SettingsKeepWidthsAndExportColumns passes CB_Package to it.
    BTList->CB_NummerClick(BTList->CB_Nummer);
    EXPECT_TRUE(BTList->SG1->isColumnHidden(0));
    EXPECT_EQ(BTList->ColWidths()[0], -57);
    const int shownWidth = BTList->GetOptBreite();
    BTList->CB_Nummer->setChecked(true);
    BTList->CB_NummerClick(BTList->CB_Nummer);
    EXPECT_FALSE(BTList->SG1->isColumnHidden(0));
    EXPECT_EQ(BTList->SG1->columnWidth(0), 57);
    EXPECT_EQ(BTList->GetOptBreite(), shownWidth + 58);
}

// Only the value column is editable. An edit writes the text straight to the value object, which
// gets strokes again, and sets DocumentModified without pushing an undo entry.
TEST_F(ComponentListTest, EditInPlaceMarksModifiedWithoutUndoStep)
{
    AddComponent(1, "R1", "1k", false);
    BTList->RefreshList();
    DocumentModified = 0;
    const std::size_t undo = UndoList->size();
    EXPECT_TRUE(BTList->SG1->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(BTList->SG1->item(0, 3)->flags() & Qt::ItemIsEditable);
    BTList->SG1->item(0, 2)->setText(QStringLiteral("10k"));
    EXPECT_EQ(ComponentObjects(1)[2]->Text, "10k");
    EXPECT_GT(ComponentObjects(1)[2]->Strokes.Count(), 0);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(UndoList->size(), undo);
}

TEST_F(ComponentListTest, DialogFromTheListKeepsOrDropsItsSnapshot)
{
    AddComponent(1, "R1", "1k", false);
    BTList->RefreshList();
    const std::size_t undo = UndoList->size();
    // Cancel: the snapshot goes.
    QTimer::singleShot(0, [] { BezWertDlg->reject(); });
    BTList->SG1DblClick(0, 1);
    // On cancel the snapshot taken on opening is dropped, leaving the undo list unchanged.
    EXPECT_EQ(UndoList->size(), undo);
    // OK after a change: one step, and the list shows the new name.
    QTimer::singleShot(0, [] {
        BezWertDlg->E_Bez->setText(QStringLiteral("R5"));
        // The edit handler is run by hand, with E_Bez as the sender, so the dialog takes the new
        // name before OK.
        BezWertDlg->SE_TexthoeheEditChange(BezWertDlg->E_Bez);
        BezWertDlg->OKBtnClick();
    });
    BTList->SG1DblClick(0, 1);
    EXPECT_EQ(UndoList->size(), undo + 1);
    EXPECT_EQ(Cell(0, 1), "R5");
}

// The board's EditComponent hook opens the same dialog for a component number and returns whether
// it was accepted: false on reject, true on OK with the name already filled in.
TEST_F(ComponentListTest, DoubleClickOnTheBoardOpensTheDialog)
{
    AddComponent(1, "R1", "1k", false);
    ASSERT_TRUE(form_->Controller->Hooks.EditComponent);
    QTimer::singleShot(0, [] { BezWertDlg->reject(); });
    EXPECT_FALSE(form_->Controller->Hooks.EditComponent(1));
    QTimer::singleShot(0, [] {
        EXPECT_EQ(BezWertDlg->E_Bez->text(), QStringLiteral("R1"));
        EXPECT_TRUE(BezWertDlg->B_Aufloesen->isEnabled());
        BezWertDlg->OKBtnClick();
    });
    EXPECT_TRUE(form_->Controller->Hooks.EditComponent(1));
}

// On close, column widths are written under BTList/Wn and the export column order under
// BT_Export/Rn; a hidden column keeps a negative width, as W5 for the unchecked package column
// shows.
TEST_F(ComponentListTest, SettingsKeepWidthsAndExportColumns)
{
    BTList->SG1->setColumnWidth(2, 80);
    BTList->CB_Package->setChecked(false);
    BTList->CB_NummerClick(BTList->CB_Package);
    TBT_ExportDlg& x = *BTList->ExportDlg;
    x.CB_Bezeichner->setChecked(false);
    x.CB_NummerClick(x.CB_Bezeichner);
    RunCloseSaves();
    EXPECT_EQ(SettingsIni->ReadInteger("BTList", "W2", 0), 80);
    EXPECT_EQ(SettingsIni->ReadInteger("BTList", "W5", 0), -62);
    // With CB_Bezeichner unchecked the name drops out of the export order, so the second slot
    // holds ColValue.
    EXPECT_EQ(SettingsIni->ReadInteger("BT_Export", "R0", 0), ColNumber);
    EXPECT_EQ(SettingsIni->ReadInteger("BT_Export", "R1", 0), ColValue);

    SettingsIni->WriteInteger("BTList", "W0", -30);
    // An out-of-range stored width falls back to DefaultWidths, while a negative one hides the
    // column and unchecks its box on load.
    SettingsIni->WriteInteger("BTList", "W1", 999999);  // damaged
    BTList->LoadSettings();
    EXPECT_FALSE(BTList->CB_Nummer->isChecked());
    EXPECT_TRUE(BTList->SG1->isColumnHidden(0));
    EXPECT_EQ(BTList->ColWidths()[0], -30);
    EXPECT_EQ(BTList->ColWidths()[1], TBTList::DefaultWidths[1]);
    EXPECT_FALSE(BTList->CB_Package->isChecked());
    EXPECT_EQ(x.ColumnOrder(), (std::vector<int>{ColNumber, ColValue, ColLayer, ColPosition, ColRotation}));
}

TEST_F(ComponentListTest, FitButtonSizesThePanel)
{
    form_->FitComponentListWidth();
    runEvents(20);
    EXPECT_FALSE(form_->P_Bauteile->isHidden());
    // Fitting sizes the panel to the optimal width but never below 120, after which the fit button
    // is disabled.
    EXPECT_EQ(form_->P_Bauteile->width(), std::max(BTList->GetOptBreite(), 120));
    EXPECT_FALSE(BTList->SB_BreiteAnpassen->isEnabled());
}

}  // namespace
