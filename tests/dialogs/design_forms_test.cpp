// The special-forms and step-and-repeat dialogs in the running window: the
// special-form tool ending in paste mode or back at the pointer, the size
// refusal, the dialog's limits and pad stepping, the multiply command from
// the Functions menu, and naming and selecting by name from the context menu.

#include "tests/app/fresh_form_fixture.h"
#include "tests/app/modal_answer.h"

#include "dialogs/design_form_controls.h"
#include "dialogs/special_forms_dialog.h"
#include "dialogs/step_repeat_dialog.h"
#include "dialogs/value_input_dialog.h"
#include "edit/boardcontroller.h"
#include "edit/toolmodes.h"
#include "model/undo.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Fixture on a fresh form; TearDown empties PasteList, which the special-form tool fills, so one
// test's shape does not reach the next.
class DesignFormsTest : public FreshFormTest {
protected:
    void SetUp() override { ASSERT_TRUE(StartForm()); }
    void TearDown() override
    {
        ClearObjectList(PasteList);
        FreshFormTest::TearDown();
    }
    void trigger(const char* name)
    {
        // Actions are looked up by object name, and a missing one fails the test with that name.
        auto* action = form_->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Adds a 10000 × 20000 SMD pad on LayerC1, selected unless told otherwise.
    TObjekt* AddSmd(float x, float y, bool selected = true)
    {
        TObjekt* e = ObjectList->Add();
        e->InitSmdPad({x, y}, 10000, 20000, LayerC1);
        e->Selected = selected ? 1 : 0;
        return e;
    }
    // Runs the special-form tool and answers its dialog.
    bool RunSpecialForm(const std::function<void(TVielEckDlg&)>& answer)
    {
        bool answered = false;
        // The answer is queued on a zero-delay timer so it runs inside the modal loop that SetTool
        // starts. The result stays false if no TVielEckDlg was the active modal widget. A dialog
        // the answer left open is rejected so that SetTool can return.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TVielEckDlg*>(QApplication::activeModalWidget());
            if (!d)
                return;
            answered = true;
            answer(*d);
            if (d->isVisible())
                d->reject();
        });
        form_->Controller->SetTool(ToolSpecialForm);
        return answered;
    }
    // Treats the top-left pixel as background and counts every pixel that differs, to show a
    // preview drew something.
    static int NonBackgroundPixels(const QImage& image)
    {
        const QRgb bk = image.pixel(0, 0);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != bk ? 1 : 0;
        return n;
    }
};

// OK with the defaults leaves one selected 7-point shape in PasteList and switches to ToolPaste.
// Cancel on the second page returns to ToolEdit and keeps PasteList as it was.
TEST_F(DesignFormsTest, SpecialFormToolEndsInPasteModeOrAtThePointer)
{
    ASSERT_TRUE(RunSpecialForm([](TVielEckDlg& d) { d.OKBtn->click(); }));
    EXPECT_EQ(Tool, ToolPaste);
    ASSERT_EQ(PasteList.Count(), 1);
    EXPECT_EQ(PasteList[0]->Points.size(), 7u);
    EXPECT_TRUE(PasteList[0]->Selected);

    ASSERT_TRUE(RunSpecialForm([](TVielEckDlg& d) {
        d.PageControl1->setCurrentIndex(1);
        d.CancelBtn->click();
    }));
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_EQ(PasteList.Count(), 1);  // the earlier shape stays
}

TEST_F(DesignFormsTest, ShapeTooBigForTheBoardIsRefused)
{
    // The hook answers IDOK to the message box and records its text; LanguageState 1 gives the
    // English wording searched for "too big".
    ScopedMessageBoxHook boxes(IDOK);
    LanguageState = 1;
    BoardWidth = 200000;  // 20 mm: the 24 mm polygon does not fit
    BoardHeight = 1000000;
    bool stayedOpen = false;
    ASSERT_TRUE(RunSpecialForm([&](TVielEckDlg& d) {
        d.OKBtn->click();
        // Visibility is read straight after the click, before RunSpecialForm rejects the dialog,
        // so it shows that the refusal kept the dialog open with the 12 mm radius.
        stayedOpen = d.isVisible();
        EXPECT_EQ(d.SE_Radius->GetValue(), 12.0f);
    }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find("too big"), std::string::npos);
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_TRUE(PasteList.Empty());
}

TEST_F(DesignFormsTest, SpecialFormDialogInputs)
{
    TVielEckDlg& d = *form_->VielEckDlg;
    // Spiral turns snap to the nearest quarter turn on edit exit: 6.1 goes to 6.0 and 6.13 to
    // 6.25.
    const std::pair<float, float> turns[] = {{6.1f, 6.0f}, {6.13f, 6.25f}};
    for (auto [in, out] : turns) {
        d.SE_Spirale_Umdrehungen->SetValue(in);
        emit d.SE_Spirale_Umdrehungen->OnEditExit();
        EXPECT_FLOAT_EQ(d.SE_Spirale_Umdrehungen->GetValue(), out) << in;
    }

    BoardWidth = 1000000;
    BoardHeight = 800000;
    // Autosize takes the board size in mm (1000000 is 100 mm) less 5.08 mm for each side length.
    d.B_AutosizeClick();
    EXPECT_NEAR(d.SE_Breite->GetValue(), 100 - 5.08, 0.01);
    EXPECT_NEAR(d.SE_Hoehe->GetValue(), 80 - 5.08, 0.01);

    // German starts with both label bands, English and French with one
    for (int language : {0, 1, 2}) {
        // Each language builds a fresh dialog, since the starting band choice is set on
        // construction; German starts at index 3, the others at 1.
        LanguageState = static_cast<std::uint8_t>(language);
        TVielEckDlg fresh;
        EXPECT_EQ(fresh.CB_Spalten_Visible->currentIndex(), language == 0 ? 3 : 1) << language;
        EXPECT_EQ(fresh.CB_Zeilen_Visible->count(), 4);
    }
    // LanguageState is still 2 after the loop, so this fresh dialog shows the French entry.
    EXPECT_EQ(TVielEckDlg().CB_Zeilen_Visible->itemText(1), QStringLiteral("Gauche"));

    // the spiral's size label and the preview
    d.PageControl1->setCurrentIndex(1);
    // OnPreview connects the form's drawing to the dialog before rendering; the spiral page also
    // fills the size label.
    d.OnPreview = [this](TVielEckDlg& dialog) { form_->SpecialFormPreview(dialog); };
    d.PB_Vorschau->resize(200, 160);
    d.PB_Vorschau->Render();
    EXPECT_GT(NonBackgroundPixels(d.PB_Vorschau->Image), 100);
    EXPECT_FALSE(d.L_Spirale_DM->text().isEmpty());
}

TEST_F(DesignFormsTest, StepRepeatDialogLimitsAndPads)
{
    LanguageState = 1;
    TKachel2Dlg& d = *form_->Kachel2Dlg;
    for (int i = 0; i < 40; ++i)
        AddSmd(100000.0f + i * 30000, -100000);
    d.SE_Anzahl->SetValue(90);
    d.FormShow();
    // The copy limit is 3000 divided by the number of selected elements: 40 pads give 75. The
    // requested 90 is above that and falls back to 1; L_Pads shows the current pad out of 40.
    EXPECT_EQ(d.MaxCopies, 75);
    EXPECT_EQ(d.SE_Anzahl->Max(), 75.0f);
    EXPECT_EQ(d.SE_Anzahl->GetValue(), 1.0f);
    EXPECT_EQ(d.P_MaxKacheln->text(), QStringLiteral("max. 75 tiles"));
    EXPECT_EQ(d.L_Pads->text(), QStringLiteral("1/40"));

    // one element: 60 x 60 is cut back as the second count is typed
    ClearObjectList(*ObjectList);
    TObjekt* a = AddSmd(100000, -100000);
    d.FormShow();
    // A single element allows 3000 copies, so once Y is typed, 60 × 60 = 3600 is cut back to 60 ×
    // 50 = 3000.
    EXPECT_EQ(d.MaxCopies, 3000);
    d.SE_X->SetValue(60);
    emit d.SE_X->OnEditChange();
    d.SE_Y->SetValue(60);
    emit d.SE_Y->OnEditChange();
    EXPECT_EQ(d.SE_X->GetValue(), 60.0f);
    EXPECT_EQ(d.SE_Y->GetValue(), 50.0f);

    // arc mode: the angle range, the pad buttons only with pads
    d.RB_Kreisfoermig->setChecked(true);
    d.SE_Winkel->SetValue(15);
    d.SE_Anzahl->SetValue(5);
    emit d.SE_Anzahl->OnEditChange();
    // In arc mode 5 copies 15° apart span 4 × 15 = 60°. The centre offset fields are enabled while
    // the linear dX is not.
    EXPECT_TRUE(d.P_Winkel->text().endsWith(QStringLiteral("60 °"))) << d.P_Winkel->text().toStdString();
    EXPECT_TRUE(d.SE_MP_XOffset->isEnabled());
    EXPECT_FALSE(d.SE_dX->isEnabled());
    // A selection holding only a track has no pads, so the pad buttons are disabled.
    a->Selected = 0;
    TObjekt* track = ObjectList->Add();
    track->InitTrack(1000, LayerC1);
    track->Points = {{0, 0}, {10000, 0}};
    track->Selected = 1;
    d.FormShow();
    EXPECT_FALSE(d.SB_PadPlus->isEnabled());
    track->Selected = 0;

    TObjekt* pads[] = {AddSmd(100000, -100000), AddSmd(200000, -100000), AddSmd(150000, -200000)};
    d.FormShow();
    EXPECT_TRUE(d.SB_PadPlus->isEnabled());
    // Unchecking CB_Mitdrehen disables both the pad stepping and the centre offset.
    d.CB_Mitdrehen->setChecked(false);
    EXPECT_FALSE(d.SB_PadPlus->isEnabled());
    EXPECT_FALSE(d.SE_MP_XOffset->isEnabled());
    d.CB_Mitdrehen->setChecked(true);
    // Each plus press moves to the next pad and puts that pad's distance from the selection centre
    // in the offsets, in mm at 10000 units per mm with Y negated; the counter wraps from 3/3 to
    // 1/3.
    const TFloatPoint c = SelectionCentre();
    const char* labels[] = {"2/3", "3/3", "1/3"};
    for (int step = 0; step < 3; ++step) {
        emit d.SB_PadPlus->pressed();
        EXPECT_EQ(d.L_Pads->text(), QLatin1String(labels[step]));
        const TObjekt* pad = pads[(step + 1) % 3];
        EXPECT_NEAR(d.SE_MP_XOffset->GetValue(), (pad->Pos.X - c.X) / 10000, 0.001);
        EXPECT_NEAR(d.SE_MP_YOffset->GetValue(), (c.Y - pad->Pos.Y) / 10000, 0.001);
    }
    // Minus from 1/3 wraps back to 3/3, and B_CenterClick sets the offset back to 0.
    emit d.SB_PadMinus->pressed();
    EXPECT_EQ(d.L_Pads->text(), QStringLiteral("3/3"));
    d.B_CenterClick();
    EXPECT_EQ(d.SE_MP_XOffset->GetValue(), 0.0f);
}

TEST_F(DesignFormsTest, MultiplyFromTheFunctionsMenu)
{
    AddSmd(300000, -300000);
    // While the dialog is open the preview draws the copies but the board still has one object. OK
    // with 3 × 1 tiles adds two copies, and one Undo removes both.
    ASSERT_TRUE(RunMenuAndAnswer<TKachel2Dlg>(form_.get(), "Kacheln2", [this](TKachel2Dlg& d) {
        d.RB_Kacheln->setChecked(true);
        d.SE_X->SetValue(3);
        d.SE_Y->SetValue(1);
        // the preview draws the copies into the dialog's box
        d.PB_Vorschau->resize(200, 160);
        d.PB_Vorschau->Render();
        EXPECT_GT(NonBackgroundPixels(d.PB_Vorschau->Image), 50);
        EXPECT_EQ(ObjectList->Count(), 1);
        d.OKBtn->click();
    }));
    EXPECT_EQ(ObjectList->Count(), 3);
    trigger("Undo");
    EXPECT_EQ(ObjectList->Count(), 1);
}

TEST_F(DesignFormsTest, NamingFromTheContextMenu)
{
    TObjekt* a = AddSmd(100000, -100000);
    TObjekt* b = AddSmd(200000, -100000, false);
    b->SetName("R1");
    // Run replaces the modal prompt; the name typed with spaces around it is stored trimmed as R1.
    form_->WertEingabeDlg->Run = [](TWertEingabeDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Name:"));
        EXPECT_EQ(d.Edit1->text(), QString());
        d.Edit1->setText(QStringLiteral(" R1 "));
        d.accept();  // a text prompt takes any text
        return d.result();
    };
    trigger("Benennen1");
    EXPECT_EQ(a->Name(), "R1");

    a->Selected = 0;
    AddSmd(300000, -100000, false)->SetName("r1");
    // The menu label and the select entry take their name from ContextObject. Emitting aboutToShow
    // rebuilds the entries without opening the menu.
    form_->Controller->ContextObject = ObjectList->IndexOf(b);
    emit form_->PopupMenu->aboutToShow();
    QAction* select = form_->PopupMenu->findChild<QAction*>(QStringLiteral("MarkiereNamen1"));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->text(), QStringLiteral("Select: R1"));
    ASSERT_TRUE(select->isEnabled());
    // Selecting by name matches case exactly: both R1 elements are selected but not the one named
    // r1.
    select->trigger();
    EXPECT_TRUE(a->Selected);
    EXPECT_TRUE(b->Selected);
    EXPECT_FALSE((*ObjectList)[2]->Selected);

    // in the context menu after the clipboard commands, before the transforms
    QStringList names;
    // Collects the menu's object names in order so the positions of entries can be compared.
    for (QAction* item : form_->PopupMenu->actions())
        names << item->objectName();
    const auto at = [&](const char* name) { return names.indexOf(QLatin1String(name)); };
    EXPECT_LT(at("Lschen2"), at("Kacheln1"));
    EXPECT_LT(at("Kacheln1"), at("Benennen1"));
    EXPECT_LT(at("MarkiereNamen1"), at("Rotieren2"));

    for (TObjekt* e : *ObjectList)
        e->Selected = 0;
    // With nothing selected and no context object, the select-by-name entry is disabled.
    form_->Controller->ContextObject = -1;
    emit form_->PopupMenu->aboutToShow();
    EXPECT_FALSE(select->isEnabled());
}

}  // namespace
