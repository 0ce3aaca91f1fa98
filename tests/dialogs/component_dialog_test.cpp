// The component dialog: automatic label places, labels created at OK,
// Cancel putting the list back without stale references, the mixed-mode
// copy of changed fields, and breaking a component up as one undo step.

#include "dialogs/component_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "model/boards.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/undo.h"
#include "platform/messagebox.h"
#include "tests/support/qt_app.h"
#include "ui/layout_spin_edit.h"

namespace {

// Lengths are in units of 0.1 µm, so 100000 is 10 mm. For a wide body with its top edge at 40000,
// the value goes to 40000 + 6500 = 46500 and the name to 40000 + 26000 = 66000. For a tall body
// the labels sit beside it at right + q = 46500, with the name one height below the top (100000 −
// 13000 = 87000) and the value 19500 lower. On S2 or C2 the X moves to the right edge, or to left
// − q = −6500 for a tall body.
TEST(ComponentLabelPlaces, AutomaticPlacesTable)
{
    struct Case {
        const char* what;
        TIntRect body;
        int nameLayer, valueLayer;
        TFloatPoint name, value;
    };
    // Both labels 1.3 mm high: s = 2.6 mm, q = 0.65 mm.
    const Case cases[] = {
        {"wide 10 x 4 mm", {0, 0, 100000, 40000}, LayerS1, LayerS1, {0, 66000}, {0, 46500}},
        {"square", {0, 0, 40000, 40000}, LayerS1, LayerS1, {0, 66000}, {0, 46500}},
        {"wide, bottom side", {0, 0, 100000, 40000}, LayerS2, LayerS2, {100000, 66000}, {100000, 46500}},
        {"tall 4 x 10 mm", {0, 0, 40000, 100000}, LayerS1, LayerS1, {46500, 87000}, {46500, 67500}},
        {"tall, bottom side", {0, 0, 40000, 100000}, LayerS2, LayerC2, {-6500, 87000}, {-6500, 67500}},
        {"tall, name only mirrored", {0, 0, 40000, 100000}, LayerC2, LayerS1, {-6500, 87000}, {46500, 67500}},
    };
    for (const Case& c : cases) {
        const TLabelPlaces p = AutomaticLabelPlaces(c.body, 13000, 13000, c.nameLayer, c.valueLayer);
        EXPECT_EQ(p.Name.X, c.name.X) << c.what;
        EXPECT_EQ(p.Name.Y, c.name.Y) << c.what;
        EXPECT_EQ(p.Value.X, c.value.X) << c.what;
        EXPECT_EQ(p.Value.Y, c.value.Y) << c.what;
    }
    // Index −1, meaning no entry is chosen, falls back to S1.
    EXPECT_EQ(LayerOfComboIndex(4), LayerO);
    EXPECT_EQ(LayerOfComboIndex(7), LayerS1);
    EXPECT_EQ(LayerOfComboIndex(-1), LayerS1);
    EXPECT_EQ(ComboIndexOfLayer(LayerS2), 3);
}

// Each test gets a fresh 160 × 100 mm board and its own dialog, set as the global BezWertDlg.
// Every message box shows up in questions_ with its text and returns answer_.
class ComponentDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetDocumentState();
        ResetDesignHooks();
        AddBoard("Components", 1600000, 1000000);
        dialog_ = std::make_unique<TBezWertDlg>();
        BezWertDlg = dialog_.get();
        oldHook_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            questions_.push_back(r.text);
            return answer_;
        });
    }
    void TearDown() override
    {
        // The hook is restored first because its lambda captures this, which would dangle in later
        // tests.
        SetMessageBoxHook(oldHook_);
        dialog_.reset();
        ResetDesignHooks();
        ResetDocumentState();
        ResetCommonState();
    }

    // A component: one SMD pad of w x h (length units) with its lower left
    // corner at x, y, and its labels when names are given.
    void AddComponent(std::int16_t id, float x, float y, float w, float h, const char* name = nullptr,
                      const char* value = nullptr, std::int32_t height = 13000, bool selected = false)
    {
        TObjekt* pad = ObjectList->Add();
        // The pad's centre is x + w/2, y + h/2, so its lower left corner lands at x, y.
        pad->InitSmdPad({x + w / 2, y + h / 2}, std::int32_t(w), std::int32_t(h), LayerC1);
        pad->ComponentId = id;
        pad->Selected = selected;
        int bit = 1;
        for (const char* text : {name, value}) {
            if (text) {
                TObjekt* t = ObjectList->Add();
                t->InitText({x, y - 30000}, text, 0, height, 1, 1, LayerS1, 0, 0);
                // Bit 1 marks the name label and bit 2 the value label.
                t->LabelBits() = std::uint8_t(bit);
                t->ComponentId = id;
                t->Selected = selected;
                TObjektRare& place = t->EnsureRare();
                // PlaceData is set only on the name label. Comment "old" lets the tests see which
                // labels a change left untouched.
                place.PlaceData = bit == 1;
                place.Comment = "old";
            }
            // The bit moves to 2 even when no name is given, so a lone value label is still marked
            // as a value.
            bit = 2;
        }
    }
    TObjekt* Label(std::int16_t id, bool name)
    {
        for (TObjekt* e : *ObjectList)
            if (e->ComponentId == id && (name ? e->IsNameLabel() : e->IsValueLabel()))
                return e;
        return nullptr;
    }

    std::unique_ptr<TBezWertDlg> dialog_;
    MessageBoxHook oldHook_;
    std::vector<std::string> questions_;
    int answer_ = IDYES;
};

TEST_F(ComponentDialogTest, ComponentWithoutLabelsGetsThemAtOk)
{
    AddComponent(1, 0, -500000, 100000, 40000);
    TBezWertDlg& d = *dialog_;
    d.LoadComponent(ObjectList, 1);
    d.E_Bez->setText(QStringLiteral("R7"));
    d.SE_TexthoeheEditChange(d.E_Bez);  // no name label: nothing happens yet
    EXPECT_EQ(ObjectList->Count(), 1);
    d.E_Wert->setText(QStringLiteral("4k7"));
    // The OK button creates both missing labels, which takes the list from one object to three.
    d.OKBtnClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(ObjectList->Count(), 3);
    TObjekt* name = Label(1, true);
    TObjekt* value = Label(1, false);
    ASSERT_TRUE(name && value);
    EXPECT_EQ(name->Text, "R7");
    EXPECT_EQ(value->Text, "4k7");
    EXPECT_EQ(name->Layer, LayerS1);  // a top-side component
    const TIntRect body = d.Body();
    // The value 0.65 mm and the name 2.6 mm above the body's upper edge.
    EXPECT_FLOAT_EQ(value->Pos.X, float(body.Left));
    EXPECT_FLOAT_EQ(value->Pos.Y, float(body.Bottom + 6500));
    EXPECT_FLOAT_EQ(name->Pos.Y, float(body.Bottom + 26000));
    EXPECT_GT(name->Strokes.Count(), 0);
    EXPECT_TRUE(d.AlignTexts(false));
}

TEST_F(ComponentDialogTest, LayerFourLabelsAreMirroredAtTheRightEdge)
{
    AddComponent(1, 0, -500000, 100000, 40000, "R1", "1k");
    TBezWertDlg& d = *dialog_;
    d.LoadComponent(ObjectList, 1);
    // Both labels are moved to S2. The change handler then runs for the value combo, and the align
    // button places the mirrored labels at the body's right edge, as in the bottom-side rows of
    // the table.
    d.CB_Layer_Bez->setCurrentIndex(ComboIndexOfLayer(LayerS2));
    d.CB_Layer_Wert->setCurrentIndex(ComboIndexOfLayer(LayerS2));
    d.SE_TexthoeheEditChange(d.CB_Layer_Wert);
    d.B_TexteAusrichten1Click();
    TObjekt* name = Label(1, true);
    EXPECT_EQ(name->Layer, LayerS2);
    EXPECT_EQ(name->MirrorH(), 1);
    EXPECT_EQ(Label(1, false)->MirrorH(), 1);
    EXPECT_FLOAT_EQ(name->Pos.X, float(d.Body().Right));
}

TEST_F(ComponentDialogTest, CancelRestoresAndLeavesNoStaleReferences)
{
    AddComponent(1, 0, -500000, 100000, 40000, "R1", "1k", 13000, true);
    const TFloatPoint namePos = Label(1, true)->Pos;
    int hoverCleared = 0, panelRefreshed = 0;
    DesignHooks.ClearConnectionHover = [&] { ++hoverCleared; };
    DesignHooks.RefreshPropertiesPanel = [&] { ++panelRefreshed; };
    TBezWertDlg& d = *dialog_;
    // Number 0 tells LoadComponent to use the selected component.
    d.LoadComponent(ObjectList, 0);  // finds the selected component
    EXPECT_EQ(d.Number(), 1);
    d.E_Bez->setText(QStringLiteral("X9"));
    d.SE_TexthoeheEditChange(d.E_Bez);
    d.CB_Layer_Bez->setCurrentIndex(ComboIndexOfLayer(LayerC2));
    d.SE_TexthoeheEditChange(d.CB_Layer_Bez);
    d.SE_X->SetValue(1.5f);
    // An X of 1.5 mm becomes a place offset of 15000 units.
    d.SE_XEditChange(d.SE_X);
    d.B_TexteAusrichten1Click();
    EXPECT_EQ(Label(1, true)->Text, "X9");
    EXPECT_FLOAT_EQ(Label(1, true)->PlaceOffset().X, 15000.0f);

    // Cancel puts back the text, layer, offset and position, and the dialog forgets both labels.
    // Each hook runs exactly once, and the selection is cleared on every object.
    d.reject();
    EXPECT_EQ(d.NameLabel(), nullptr);
    EXPECT_EQ(d.ValueLabel(), nullptr);
    EXPECT_EQ(hoverCleared, 1);
    EXPECT_EQ(panelRefreshed, 1);
    TObjekt* name = Label(1, true);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text, "R1");
    EXPECT_EQ(name->Layer, LayerS1);
    EXPECT_FLOAT_EQ(name->PlaceOffset().X, 0.0f);
    EXPECT_FLOAT_EQ(name->Pos.X, namePos.X);
    EXPECT_FLOAT_EQ(name->Pos.Y, namePos.Y);
    for (const TObjekt* e : *ObjectList)
        EXPECT_EQ(e->Selected, 0);
}

TEST_F(ComponentDialogTest, MixedSelectionCopiesOnlyChangedFields)
{
    AddComponent(1, 0, -500000, 100000, 40000, "R1", "1k", 13000, true);
    AddComponent(2, 200000, -500000, 100000, 40000, "R2", "2k", 20000, true);
    AddComponent(3, 400000, -500000, 100000, 40000, "R3", "3k", 20000, false);  // not selected
    TBezWertDlg& d = *dialog_;
    // Components 1 and 2 are selected with heights 13000 and 20000, so the dialog is in mixed mode
    // and leaves the height field empty.
    d.LoadComponent(ObjectList, 0);
    EXPECT_EQ(d.Number(), 1);
    EXPECT_TRUE(d.Mixed());
    EXPECT_TRUE(d.SE_Texthoehe->Text().trimmed().isEmpty()) << "different heights leave the field empty";
    d.E_Kommentar->setText(QStringLiteral("new"));
    // Only marked fields are copied. After Yes, component 2 gets the new comment but keeps its
    // texts and its 20000 height, and the unselected component 3 keeps "old".
    d.MultiEinfaerben(d.E_Kommentar);
    EXPECT_TRUE(d.IsMarked(d.E_Kommentar));
    EXPECT_FALSE(d.IsMarked(d.E_Bez));
    d.OKBtnClick();
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0], "Apply changes for all selected components ?");
    EXPECT_EQ(Label(1, true)->Comment(), "new");
    EXPECT_EQ(Label(2, true)->Comment(), "new");
    EXPECT_EQ(Label(2, true)->Text, "R2");
    EXPECT_EQ(Label(2, false)->Text, "2k");
    EXPECT_FLOAT_EQ(Label(2, true)->Size.X, 20000.0f);
    EXPECT_EQ(Label(3, true)->Comment(), "old");

    // A No leaves the others alone.
    answer_ = IDNO;
    // With No, only the loaded component 1 takes the new package.
    d.LoadComponent(ObjectList, 0);
    d.E_Package->setText(QStringLiteral("SOT23"));
    d.MultiEinfaerben(d.E_Package);
    d.OKBtnClick();
    EXPECT_EQ(Label(1, true)->Package(), "SOT23");
    EXPECT_EQ(Label(2, true)->Package(), "");
}

TEST_F(ComponentDialogTest, MarksOnlyInMixedModeAndClearedWhenShown)
{
    AddComponent(1, 0, -500000, 100000, 40000, "R1", "1k", 13000, true);
    TBezWertDlg& d = *dialog_;
    d.LoadComponent(ObjectList, 0);
    // With one component the dialog is not mixed, so MarkEdited leaves no mark.
    d.MarkEdited(d.E_Kommentar);
    EXPECT_FALSE(d.IsMarked(d.E_Kommentar));
    AddComponent(2, 200000, -500000, 100000, 40000, "R2", "2k", 13000, true);
    d.LoadComponent(ObjectList, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{d.E_Bez, d.CB_Layer_Bez, d.CB_Bez, d.SE_Texthoehe, d.RB_Best,
                                                      d.B_TexteAusrichten}) {
        d.MarkEdited(w);
        EXPECT_TRUE(d.IsMarked(w)) << w->objectName().toStdString();
    }
    // Showing the form clears every mark set while in mixed mode.
    d.FormShow();
    for (QWidget* w : std::initializer_list<QWidget*>{d.E_Bez, d.CB_Layer_Bez, d.CB_Bez, d.SE_Texthoehe, d.RB_Best,
                                                      d.B_TexteAusrichten})
        EXPECT_FALSE(d.IsMarked(w)) << w->objectName().toStdString();
}

TEST_F(ComponentDialogTest, BreakUpIsOneUndoStep)
{
    AddComponent(1, 0, -500000, 100000, 40000, "R1", "1k", 13000, true);
    AddComponent(2, 200000, -500000, 100000, 40000, "R2", "2k", 13000, false);
    int listRefreshed = 0;
    DesignHooks.RefreshComponentList = [&] { ++listRefreshed; };
    // The hook answers every question with IDOK, including any confirmation of the break-up.
    answer_ = IDOK;
    // As the double click does: a snapshot, the dialog, the snapshot
    // dropped unless the dialog ends with OK.
    PushUndo();
    // RunComponentDialog blocks until the dialog ends. The click is queued so it runs inside the
    // dialog's event loop.
    QTimer::singleShot(0, [this] { dialog_->B_AufloesenClick(); });
    const int result = RunComponentDialog(*ObjectList, 1, true);
    // The result is not Accepted, so the outer snapshot is dropped. The single step left is the
    // break-up's own, and undoing it brings back the labels, the id and the empty groups.
    EXPECT_EQ(result, BreakUpResult);
    if (result != QDialog::Accepted)
        DropLastUndo();
    EXPECT_EQ(listRefreshed, 1);
    ASSERT_EQ(ObjectList->Count(), 4);  // the first component's labels are gone
    const TObjekt* pad = (*ObjectList)[0];
    EXPECT_EQ(pad->ComponentId, 0);
    ASSERT_EQ(pad->Groups.size(), 1u);
    EXPECT_EQ(Label(2, true)->Text, "R2");
    ASSERT_EQ(UndoList->size(), 1u);
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(Label(1, true)->Text, "R1");
    EXPECT_EQ((*ObjectList)[0]->ComponentId, 1);
    EXPECT_TRUE((*ObjectList)[0]->Groups.empty());
}

TEST_F(ComponentDialogTest, MacroListHasNoComponentNumber)
{
    TObjectList macro;
    TObjekt* pad = macro.Add();
    pad->InitSmdPad({0, 0}, 20000, 10000, LayerC1);
    pad->ComponentId = 5;
    int repaints = 0;
    dialog_->RepaintMacroPreview = [&] { ++repaints; };
    // In a macro list the dialog reports no component number, although the pad carries id 5.
    dialog_->LoadComponent(&macro, 0);
    EXPECT_EQ(dialog_->Number(), 0);
    dialog_->E_Bez->setText(QStringLiteral("U1"));
    dialog_->ApplyTexts();
    // Applying the texts adds both labels to the macro, pad plus two. Reject removes them again,
    // leaving only the pad.
    EXPECT_EQ(macro.Count(), 3);
    EXPECT_GT(repaints, 0);
    dialog_->reject();
    EXPECT_EQ(macro.Count(), 1);
}

}  // namespace
