// The selection commands in the running window: menu items with their
// shortcuts, the command bar, the angle drop-down with the one-value
// dialog, the arrow and Delete keys, and the removal of elements outside
// the board from the Extras menu.

#include "tests/app/shown_form_fixture.h"
#include "dialogs/value_input_dialog.h"
#include "edit/toolmodes.h"
#include "model/element.h"
#include "model/undo.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

class TransformCommandsTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        // The grid of 10000 sets the arrow-key step traced below: Right moves a pad from
        // (20000,-20000) to (30000,-20000).
        Grid = 10000;
        // Starting at 45 degrees is why the angle menu first shows N451 checked.
        RotationAngle = 45;
        RubberBandMode = 0;
    }
    // Looks up an action by object name and gives null when no child has that name, which the
    // first test asserts against.
    QAction* Item(const char* name) { return form_->findChild<QAction*>(QLatin1String(name)); }
    // Adds a round 8000 by 4000 pad on LayerC1, selects it, and refreshes the command states,
    // because setting Selected directly does not update the enabled state of menu items and
    // buttons.
    TObjekt* SelectedPad(float x, float y)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad({x, y}, LayerC1, 8000, 4000, FormRound);
        e->Clearance = DefaultClearance;
        e->Selected = 1;
        form_->UpdateCommandStates();
        return e;
    }
    // Sends the key straight to the board handler; the result tells whether the window took the
    // key.
    bool Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { return form_->BoardKeyDown(key, m, 0, false); }
};

TEST_F(TransformCommandsTest, MenuItemsCarryTheirShortcutsAndFollowTheSelection)
{
    // Each named action must carry exactly this shortcut; the loop below reports the name of any
    // item that is missing or differs.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"Kopieren1", QKeySequence(Qt::CTRL | Qt::Key_C)},     {"Ausschneiden1", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Einfgen1", QKeySequence(Qt::CTRL | Qt::Key_V)},      {"Duplizieren1", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"Rotieren1", QKeySequence(Qt::CTRL | Qt::Key_R)},     {"Horizontalspiegeln2", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {"Vertikalspiegeln2", QKeySequence(Qt::CTRL | Qt::Key_T)}, {"Layerwechseln1", QKeySequence(Qt::CTRL | Qt::Key_W)},
    };
    for (const auto& [name, key] : shortcuts) {
        ASSERT_NE(Item(name), nullptr) << name;
        EXPECT_EQ(Item(name)->shortcut(), key) << name;
    }
    for (const char* name : {"Lschen2", "Rotieren2", "Horizontalspiegeln1", "AufLayer1", "AmRasterausrichten3",
                             "SetzeaufLayer1", "amRasterausrichten1", "K12", "U1", "LscheElementeausserhalb1"})
        EXPECT_NE(Item(name), nullptr) << name;
    // With an empty board nothing is selected, so rotate and copy are disabled.
    form_->UpdateCommandStates();
    EXPECT_FALSE(Item("Rotieren1")->isEnabled());
    EXPECT_FALSE(form_->findChild<QToolButton*>(QStringLiteral("TB_Copy"))->isEnabled());
    SelectedPad(20000, -20000);
    EXPECT_TRUE(Item("Rotieren1")->isEnabled());
    EXPECT_TRUE(form_->findChild<QToolButton*>(QStringLiteral("TB_Copy"))->isEnabled());
    // The rotate button opens the angle menu as its drop-down.
    EXPECT_EQ(form_->findChild<QToolButton*>(QStringLiteral("TB_Rotieren"))->menu(), form_->WinkelPopup);
}

TEST_F(TransformCommandsTest, CopyPasteDuplicateAndDeleteFromTheMenus)
{
    TObjekt* pad = SelectedPad(20000, -20000);
    Item("Kopieren1")->trigger();
    EXPECT_EQ(PasteList.Count(), 1);
    EXPECT_TRUE(Item("Einfgen1")->isEnabled());
    Item("Einfgen1")->trigger();
    EXPECT_EQ(Tool, ToolPaste);
    EXPECT_EQ(pad->Selected, 0);  // paste mode starts with nothing selected

    // Leaving paste mode keeps the selection empty, so the pad is selected again and the states
    // refreshed before the duplicate button is clicked.
    form_->SB_StandardClick();
    pad->Selected = 1;
    form_->UpdateCommandStates();
    form_->findChild<QToolButton*>(QStringLiteral("TB_Duplizieren"))->click();
    EXPECT_EQ(Tool, ToolPaste);

    form_->SB_StandardClick();
    pad->Selected = 1;
    form_->UpdateCommandStates();
    // Cut both removes the pad and fills the paste list, recorded as one undo step.
    Item("Ausschneiden1")->trigger();
    EXPECT_EQ(ObjectList->Count(), 0);
    EXPECT_EQ(PasteList.Count(), 1);
    EXPECT_EQ(UndoList->size(), 1u);
}

TEST_F(TransformCommandsTest, RotateAndMirrorFromTheCommandBar)
{
    TObjekt* t = ObjectList->Add();
    t->InitTrack(2000, LayerC1);
    t->Points = {{10000, -10000}, {30000, -10000}};
    t->Selected = 1;
    // At 90 degrees the end (30000,-10000) turns about the midpoint (20000,-10000) to
    // (20000,-20000); the vertical mirror about Y -10000 then takes -20000 to 0.
    RotationAngle = 90;
    form_->UpdateCommandStates();
    form_->findChild<QToolButton*>(QStringLiteral("TB_Rotieren"))->click();
    EXPECT_NEAR(t->Points[1].X, 20000, 1);
    EXPECT_NEAR(t->Points[1].Y, -20000, 1);
    form_->findChild<QToolButton*>(QStringLiteral("TB_VSpiegeln"))->click();
    EXPECT_NEAR(t->Points[1].Y, 0, 1);
    // One undo step for the rotation and one for the mirror.
    EXPECT_EQ(UndoList->size(), 2u);
}

TEST_F(TransformCommandsTest, AngleMenuAndTheFreeAngle)
{
    // Opening the menu sets the check marks from RotationAngle; N40 is the item for the free
    // angle.
    form_->WinkelPopupPopup();
    EXPECT_TRUE(Item("N451")->isChecked());
    EXPECT_FALSE(Item("N40")->isChecked());
    Item("N901")->trigger();
    EXPECT_EQ(RotationAngle, 90);

    // 22.5 matches no fixed item, so the free-angle item is checked and its text shows that value.
    form_->UserRotationAngle = 22.5;
    RotationAngle = 22.5;
    form_->WinkelPopupPopup();
    EXPECT_FALSE(Item("N451")->isChecked());
    EXPECT_TRUE(Item("N40")->isChecked());
    EXPECT_EQ(Item("N40")->text(), QString::fromUtf8("22.5° ..."));

    // The free angle: "400" is refused and the dialog stays; "12,5" is 12.5.
    QStringList messages;
    TWertEingabeDlg& dialog = *form_->WertEingabeDlg;
    // Range messages are collected here instead of being shown, so a refused value can be counted.
    dialog.ShowMessage = [&](const QString& text) { messages << text; };
    struct Case {
        const char* typed;
        bool accepted;
        double angle;
    } cases[] = {{"400", false, 22.5}, {"12,5", true, 12.5}, {"-360", true, -360}, {"33.12345", true, 33.123}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        // Stands in for running the dialog: it types the value, accepts, and reports Accepted only
        // when accepting raised no message.
        dialog.Run = [&](TWertEingabeDlg& d) {
            EXPECT_EQ(d.Minimum, -360);
            EXPECT_EQ(d.Maximum, 360);
            d.Edit1->setText(QString::fromLatin1(c.typed));
            d.accept();
            return d.result() == QDialog::Accepted && messages.isEmpty() ? int(QDialog::Accepted)
                                                                         : int(QDialog::Rejected);
        };
        const double before = RotationAngle;
        Item("N40")->trigger();
        EXPECT_EQ(messages.size(), c.accepted ? 0 : 1);
        EXPECT_DOUBLE_EQ(RotationAngle, c.accepted ? c.angle : before);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(form_->UserRotationAngle, c.angle);
        }
        // Clears the dialog result so the next case does not start out accepted.
        dialog.setResult(0);
    }
    EXPECT_EQ(ValueRangeMessage(-360, 360), QStringLiteral("Der Wert muss zwischen -360 ... 360 liegen."));
}

TEST_F(TransformCommandsTest, ArrowKeysMoveTheSelectionByGridSteps)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        TFloatPoint to;
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, {30000, -20000}},
        {Qt::Key_Left, Qt::NoModifier, {10000, -20000}},
        {Qt::Key_Up, Qt::NoModifier, {20000, -10000}},
        {Qt::Key_Down, Qt::NoModifier, {20000, -30000}},
        {Qt::Key_Up, Qt::ControlModifier, {20000, -19000}},
    };
    for (const Case& c : cases) {
        // Each case starts from a single pad at (20000,-20000).
        ObjectList->Clear();
        TObjekt* pad = SelectedPad(20000, -20000);
        EXPECT_TRUE(Key(c.key, c.mods));
        EXPECT_EQ(pad->Pos, c.to) << c.key;
    }

    // The track tool keeps the arrows for its width; without a selection
    // nothing moves and no undo step is made.
    ObjectList->Clear();
    TObjekt* pad = SelectedPad(20000, -20000);
    // The pad is selected again after the switch to the line tool; Right is still taken but leaves
    // the pad where it is.
    form_->SB_LineClick();
    pad->Selected = 1;
    EXPECT_TRUE(Key(Qt::Key_Right));
    EXPECT_EQ(pad->Pos, (TFloatPoint{20000, -20000}));
    form_->SB_StandardClick();
    // Emptying the undo list makes it visible that Right with nothing selected adds no step.
    UndoList->clear();
    EXPECT_TRUE(Key(Qt::Key_Right));
    EXPECT_TRUE(UndoList->empty());
}

TEST_F(TransformCommandsTest, DeleteKeyDeletesOutsideTheDrawingTools)
{
    SelectedPad(20000, -20000);
    form_->SB_LineClick();
    ObjectList->First()->Selected = 1;
    form_->UpdateCommandStates();
    // In the line tool Delete is taken but removes nothing.
    EXPECT_TRUE(Key(Qt::Key_Delete));
    EXPECT_EQ(ObjectList->Count(), 1);
    form_->SB_StandardClick();
    ObjectList->First()->Selected = 1;
    form_->UpdateCommandStates();
    EXPECT_TRUE(Key(Qt::Key_Delete));
    EXPECT_EQ(ObjectList->Count(), 0);
}

TEST_F(TransformCommandsTest, ExtrasMenuOffersToDeleteWhatLiesOutsideTheBoard)
{
    QAction* item = Item("LscheElementeausserhalb1");
    // A pad inside the board leaves the item disabled; the pad far outside, added next, enables
    // it.
    SelectedPad(20000, -20000)->Selected = 0;
    // Emitting aboutToShow runs the menu's state refresh without opening the menu.
    emit form_->Extras1->aboutToShow();
    EXPECT_FALSE(item->isEnabled());
    SelectedPad(-500000, 200000)->Selected = 0;
    emit form_->Extras1->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // Only the pad outside the board is removed, in a single undo step.
    EXPECT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(UndoList->size(), 1u);
}

}  // namespace
