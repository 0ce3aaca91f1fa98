// The tool parameter bar: values from the selection, values onto the
// selection, tool values, the mil display and the presets' undo steps.

#include "edit/presets.h"
#include "app/tool_parameter_bar.h"

#include "model/stroketext.h"
#include "tests/model/board_fixture.h"
#include "tests/support/qt_app.h"
#include "ui/layout_spin_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

#include <memory>

namespace {

// These are the colours the bar paints into its inputs. Red backgrounds carry selection values:
// white text for one value, silver text for differing ones. Yellow on black marks an input holding
// only the tool's own value.
const QColor kRed(255, 0, 0), kBlack(0, 0, 0), kWhite(255, 255, 255), kSilver(192, 192, 192),
    kYellow(255, 255, 0);

// Each test gets a fresh board from BoardFixture and a parameter bar whose hooks report back into
// the fixture. snapshots counts undo steps, glyph keeps the last pad-form picture asked for, and
// ctrl stands in for the Ctrl key.
class ToolBarTest : public BoardFixture {
protected:
    void SetUp() override
    {
        // A QApplication has to exist before any widget is built.
        EnsureTestApplication();
        BoardFixture::SetUp();
        // CtrlToCapture is global, so it is cleared here to keep one test's setting out of the
        // next.
        CtrlToCapture = 0;
        parent = std::make_unique<QWidget>();
        bar = new TToolParameterBar(parent.get());
        // Each snapshot the bar asks for is counted and also pushed onto the undo list, so tests
        // can weigh snapshots against UndoList->size().
        bar->Hooks.BeforeChange = [this] {
            ++snapshots;
            PushUndo();
        };
        bar->Hooks.ShowPadFormGlyph = [this](int g) { glyph = g; };
        bar->Hooks.CtrlHeld = [this] { return ctrl; };
    }
    void TearDown() override
    {
        // The bar was created with parent as its parent widget, and resetting parent first takes
        // the widget tree down before the board fixture tears down.
        parent.reset();
        BoardFixture::TearDown();
    }

    // This is a horizontal track 10000 units long on LayerC1. Widths are in units of 1/10000 mm,
    // so 2500 shows as "0.25".
    TObjekt* track(std::int32_t width, bool selected = true)
    {
        TObjekt* e = addTrack(*ObjectList, {{0, 0}, {10000, 0}}, LayerC1, width);
        e->Selected = selected;
        return e;
    }
    // outerR and drillR are radii, so pad(9000, 4000) shows as 1.80 and 0.80 mm in the bar.
    TObjekt* pad(float outerR, float drillR, std::uint8_t layer = LayerC1)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad({0, 0}, layer, outerR, drillR, FormRound);
        e->Clearance = DefaultClearance;
        e->Selected = 1;
        return e;
    }
    static QColor bk(REzuDuroVave* s) { return s->EditBKColor(); }
    static QColor fg(REzuDuroVave* s) { return s->EditTextColor(); }

    std::unique_ptr<QWidget> parent;
    TToolParameterBar* bar = nullptr;
    int snapshots = 0;
    int glyph = 0;
    bool ctrl = false;
};

TEST_F(ToolBarTest, SelectionDecidesValuesAndColours)
{
    bar->ToolTrackWidth = 3000;
    TObjekt* a = track(2500);
    TObjekt* b = track(4000);

    // Two widths: the number stays, silver on red.
    bar->SetTrackWidth(1200);
    // SetTrackWidth(1200) goes in just before the selection is read. With two differing widths,
    // the typed number stays in the input and the field is flagged as mixed.
    bar->ToolbarFromSelection();
    EXPECT_EQ(bar->SE_Breite->Text(), QStringLiteral("0.12"));
    EXPECT_TRUE(bar->SE_Breite->Mixed);
    EXPECT_EQ(bk(bar->SE_Breite), kRed);
    EXPECT_EQ(fg(bar->SE_Breite), kSilver);

    // One of them: its width, white on red, and the track tool takes it.
    b->Selected = 0;
    // With one track left selected, its width goes into the input, into CurrentTrackWidth and into
    // the track tool's own value.
    bar->ToolbarFromSelection();
    EXPECT_EQ(bar->SE_Breite->Text(), QStringLiteral("0.25"));
    EXPECT_FALSE(bar->SE_Breite->Mixed);
    EXPECT_EQ(fg(bar->SE_Breite), kWhite);
    EXPECT_EQ(CurrentTrackWidth, 2500);
    EXPECT_EQ(bar->ToolTrackWidth, 2500);

    // Only a pad: the track tool's own width in yellow on black; the pad
    // inputs show the pad.
    a->Selected = 0;
    // The tool value is reset so that the yellow "0.30" can only come from it and not from the
    // track just deselected.
    bar->ToolTrackWidth = 3000;
    pad(9000, 4000);
    bar->ToolbarFromSelection();
    EXPECT_EQ(bar->SE_Breite->Text(), QStringLiteral("0.30"));
    EXPECT_EQ(bk(bar->SE_Breite), kBlack);
    EXPECT_EQ(fg(bar->SE_Breite), kYellow);
    EXPECT_EQ(bar->SE_Aussen->Text(), QStringLiteral("1.80"));
    EXPECT_EQ(bar->SE_Innen->Text(), QStringLiteral("0.80"));
    EXPECT_EQ(bk(bar->SE_Aussen), kRed);
    EXPECT_EQ(bar->SE_FreistanzOffset->Text(), QStringLiteral("0.4"));
    // No SMD pad is selected, so its input keeps tool colours.
    EXPECT_EQ(bk(bar->SE_SMDPad_X), kBlack);

    // In the connection tool the colours are left alone.
    Tool = 9;
    // While Tool is 9, asking to switch the highlight off leaves the red background in place.
    bar->HighlightSpinEdit(bar->SE_Aussen, false);
    EXPECT_EQ(bk(bar->SE_Aussen), kRed);
    // Tool is global, so it is set back for the tests that follow.
    Tool = 0;
}

TEST_F(ToolBarTest, VisitingAMixedFieldWithoutTypingChangesNothing)
{
    TObjekt* a = track(2500);
    TObjekt* b = track(4000);
    bar->ToolbarFromSelection();
    ASSERT_TRUE(bar->SE_Breite->Mixed);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Focus in and out with no typing must neither write the shown value onto the tracks nor push
    // a snapshot.
    QApplication::sendEvent(bar->SE_Breite->Edit(), &in);
    QApplication::sendEvent(bar->SE_Breite->Edit(), &out);
    EXPECT_EQ(a->Width, 2500);
    EXPECT_EQ(b->Width, 4000);
    EXPECT_EQ(snapshots, 0);

    // Typing a number makes it one undo step for both.
    QApplication::sendEvent(bar->SE_Breite->Edit(), &in);
    // 0.3 mm is 3000 units. On leaving the field, both tracks take it under a single snapshot and
    // the field stops being mixed.
    bar->SE_Breite->SetText(QStringLiteral("0.3"));
    QApplication::sendEvent(bar->SE_Breite->Edit(), &out);
    EXPECT_EQ(a->Width, 3000);
    EXPECT_EQ(b->Width, 3000);
    EXPECT_EQ(snapshots, 1);
    EXPECT_FALSE(bar->SE_Breite->Mixed);
}

TEST_F(ToolBarTest, CtrlToCaptureKeepsTheToolValueUnlessCtrlIsHeld)
{
    CtrlToCapture = 1;
    bar->ToolTrackWidth = 3000;
    track(6000);
    // With CtrlToCapture set, the selection's 6000 shows in the input, but the tool value stays
    // 3000 until the CtrlHeld hook reports true.
    bar->ToolbarFromSelection();
    EXPECT_EQ(bar->SE_Breite->Text(), QStringLiteral("0.60"));
    EXPECT_EQ(bar->ToolTrackWidth, 3000);
    ctrl = true;
    bar->ToolbarFromSelection();
    EXPECT_EQ(bar->ToolTrackWidth, 6000);
}

TEST_F(ToolBarTest, PadFormOfASinglePadIsTakenWithoutItsTurn)
{
    TObjekt* p = pad(8000, 3000);
    // The pad is built as FormRectH and turned by 90 degrees, then stored as FormRectV. The bar
    // takes back the unturned FormRectH and takes the plating from Via.
    p->RebuildPadPoints(FormRectH, 0);
    RotationAngle = 90;
    p->Rotate(p->Pos);
    p->RebuildPadPoints(FormRectH, 0);
    ASSERT_EQ(p->Form, FormRectV);  // stored as it looks, turned by 90 degrees
    p->Via = 1;
    bar->Plating = false;
    bar->CurrentPadForm = FormRound;
    bar->ToolbarFromSelection();
    EXPECT_EQ(bar->CurrentPadForm, FormRectH);
    EXPECT_TRUE(bar->Plating);
    EXPECT_EQ(glyph, FormRectH + 9);

    TObjekt* q = pad(8000, 3000);
    q->RebuildPadPoints(FormOctagon, 0);
    // A second pad with another form makes the glyph the mixed one and leaves CurrentPadForm as it
    // was.
    bar->ToolbarFromSelection();
    EXPECT_EQ(glyph, 19);  // mixed forms
    EXPECT_EQ(bar->CurrentPadForm, FormRectH);
}

TEST_F(ToolBarTest, DrillAndOuterDiameterKeepEachOtherInOrder)
{
    TObjekt* p = pad(8000, 4000);  // 1.6 x 0.8
    bar->ToolbarFromSelection();

    // A 2.0 mm drill exceeds the 1.6 mm outer diameter, so the outer is raised to 2.00. Both radii
    // become 10000 and the tool's outer diameter becomes 20000.
    bar->SE_Innen->SetValue(2.0f);
    bar->SE_InnenChange();
    EXPECT_EQ(bar->SE_Aussen->Text(), QStringLiteral("2.00"));
    EXPECT_FLOAT_EQ(p->Size.Y, 10000);
    EXPECT_FLOAT_EQ(p->Size.X, 10000);
    EXPECT_DOUBLE_EQ(bar->ToolPadOuter, 20000);

    // The other way round, an outer of 1.0 mm below the 2.0 mm drill pulls the drill down to 1.00,
    // with both radii at 5000.
    bar->SE_Aussen->SetValue(1.0f);
    bar->SE_AussenChange();
    EXPECT_EQ(bar->SE_Innen->Text(), QStringLiteral("1.00"));
    EXPECT_FLOAT_EQ(p->Size.X, 5000);
    EXPECT_FLOAT_EQ(p->Size.Y, 5000);
    EXPECT_DOUBLE_EQ(bar->ToolPadDrill, 10000);
}

TEST_F(ToolBarTest, WidthOntoTracksAndCirclesKeepsTheCircleCentreLine)
{
    TObjekt* t = track(2500);
    TObjekt* c = ObjectList->Add();
    c->InitCircle({0, 0}, 10000, 8000, LayerC1);
    c->Selected = 1;
    TObjekt* other = track(2500, false);
    // 0.1 mm is 1000 units. The circle's radii of 10000 and 8000 hold a ring 2000 wide about 9000.
    // The new width keeps 9000 and moves each edge by 500, to 9500 and 8500, while the unselected
    // track is untouched.
    bar->SE_Breite->SetValue(0.1f);
    bar->SE_BreiteChange();
    EXPECT_EQ(t->Width, 1000);
    EXPECT_FLOAT_EQ(c->Size.X, 9500);
    EXPECT_FLOAT_EQ(c->Size.Y, 8500);
    EXPECT_EQ(other->Width, 2500);
    EXPECT_EQ(bar->ToolTrackWidth, 1000);
}

TEST_F(ToolBarTest, PlatingOnlyOnCopperPadsAndOffForAll)
{
    TObjekt* copper = pad(8000, 4000, LayerC1);
    TObjekt* silk = pad(8000, 4000, LayerS1);
    bar->Plating = false;
    // The first click turns plating on and sets Via only on the copper pad; the silk pad stays
    // unplated.
    bar->Durchkontaktierung1Click();
    EXPECT_TRUE(bar->Plating);
    EXPECT_EQ(copper->Via, 1);
    EXPECT_EQ(silk->Via, 0);
    EXPECT_EQ(snapshots, 1);
    silk->Via = 1;
    // The second click turns plating off and clears Via on every selected pad, the silk pad
    // included.
    bar->Durchkontaktierung1Click();
    EXPECT_EQ(copper->Via, 0);
    EXPECT_EQ(silk->Via, 0);
    EXPECT_TRUE(bar->SelectionAllowsPlating());
    copper->Selected = 0;
    // Plating is allowed only while a pad on copper is selected.
    EXPECT_FALSE(bar->SelectionAllowsPlating());
}

TEST_F(ToolBarTest, SmdSizesOntoTheSelection)
{
    // SMD sizes are whole sizes, not radii, so 10000 shows as 1.00 mm.
    TObjekt* s = addSmd(*ObjectList, 0, 0);  // 1.0 x 0.6
    s->Selected = 1;
    bar->ToolbarFromSelection();
    EXPECT_EQ(bar->SE_SMDPad_X->Text(), QStringLiteral("1.00"));
    EXPECT_EQ(bar->SE_SMDPad_Y->Text(), QStringLiteral("0.60"));
    // Flipping swaps X and Y on the pad and in the tool value, all in one snapshot.
    bar->SE_FlipSMDClick();
    EXPECT_FLOAT_EQ(s->Size.X, 6000);
    EXPECT_FLOAT_EQ(s->Size.Y, 10000);
    EXPECT_EQ(bar->ToolSmdX, 6000);
    EXPECT_EQ(snapshots, 1);
}

TEST_F(ToolBarTest, PresetsChangeTheSelectionInOneUndoStep)
{
    TObjekt* p = pad(8000, 4000);
    TObjekt* t = track(2500);
    const size_t undoBefore = UndoList->size();
    // The hint holds outer and drill diameters. The pad gets the halves as radii, 10000 and 5000,
    // and the tool gets the full 20000 and 10000. All of it is one undo entry, and undo is left
    // unsuspended afterwards.
    bar->PadPresetClick(MakePresetHint(20000, 10000));
    EXPECT_EQ(UndoList->size(), undoBefore + 1);
    EXPECT_FLOAT_EQ(p->Size.X, 10000);
    EXPECT_FLOAT_EQ(p->Size.Y, 5000);
    EXPECT_DOUBLE_EQ(bar->ToolPadOuter, 20000);
    EXPECT_DOUBLE_EQ(bar->ToolPadDrill, 10000);
    EXPECT_EQ(UndoSuspended, 0);

    bar->TrackWidthPresetClick(4000);
    EXPECT_EQ(UndoList->size(), undoBefore + 2);
    EXPECT_EQ(t->Width, 4000);
    EXPECT_EQ(bar->ToolTrackWidth, 4000);

    // Nothing that matches is selected: no snapshot, only the tool value.
    t->Selected = 0;
    p->Selected = 0;
    // With nothing matching selected, only the tool's SMD value changes. The snapshot count stays
    // at the two taken by the earlier presets.
    bar->SmdPresetClick(MakePresetHint(5000, 6000));
    EXPECT_EQ(UndoList->size(), undoBefore + 2);
    EXPECT_EQ(bar->ToolSmdY, 6000);
    EXPECT_EQ(snapshots, 2);
}

TEST_F(ToolBarTest, BackupOnlyForInputsThatApplyToTheSelection)
{
    // A backup is taken only from an input highlighted as applying to the selection.
    bar->HighlightSpinEdit(bar->SE_Breite, false);
    bar->SE_SpinEditBackup(bar->SE_Breite);
    EXPECT_EQ(snapshots, 0);
    bar->HighlightSpinEdit(bar->SE_Breite, true);
    bar->SE_SpinEditBackup(bar->SE_Breite);
    EXPECT_EQ(snapshots, 1);
}

TEST_F(ToolBarTest, SwitchingToMilAndBackKeepsEveryValue)
{
    bar->SetTrackWidth(8000);
    bar->SetPadDiameter(18000);
    bar->SetPadDrill(8128);  // 0.32 mil-ish drill, not on the 0.01 mm raster
    bar->SetSmdSizeX(12700);
    bar->SetSmdSizeY(6350);
    bar->SetClearance(4000);
    bar->TakeToolValuesFromInputs();
    bar->SetMil(true);
    // In mil, 8000 units (0.8 mm) shows as 31.5 and 12700 (1.27 mm) as 50.0, while the tool values
    // underneath stay in units.
    EXPECT_EQ(bar->SE_Breite->Text(), QStringLiteral("31.5"));
    EXPECT_EQ(bar->SE_SMDPad_X->Text(), QStringLiteral("50.0"));
    EXPECT_EQ(bar->ToolTrackWidth, 8000);
    EXPECT_EQ(bar->ToolSmdX, 12700);
    // Back in mm, even the drill that is off the 0.01 mm raster returns within 0.01 unit, so the
    // round trip through the rounded display loses nothing.
    bar->SetMil(false);
    EXPECT_EQ(bar->ToolTrackWidth, 8000);
    EXPECT_DOUBLE_EQ(bar->ToolPadOuter, 18000);
    EXPECT_NEAR(bar->ToolPadDrill, 8128, 0.01);
    EXPECT_EQ(bar->ToolSmdX, 12700);
    EXPECT_EQ(bar->ToolSmdY, 6350);
    EXPECT_EQ(bar->SE_Breite->Text(), QStringLiteral("0.80"));
    EXPECT_EQ(CurrentTrackWidth, 8000);
}

TEST_F(ToolBarTest, ToolValuesComeBackWithTheirTool)
{
    bar->ToolTrackWidth = 2000;
    bar->ToolPadOuter = 24000;
    bar->ToolSmdX = 5000;
    bar->ToolClearance = 3000;
    // Argument 1 restores the track width and the clearance. The pad input still reads 1.80 rather
    // than 2.40, which arrives only with argument 2, and argument 14 brings back the SMD width.
    bar->RestoreToolValues(1);
    EXPECT_EQ(bar->SE_Breite->Text(), QStringLiteral("0.20"));
    EXPECT_EQ(CurrentClearance, 3000);
    EXPECT_EQ(bar->SE_Aussen->Text(), QStringLiteral("1.80"));
    bar->RestoreToolValues(2);
    EXPECT_EQ(bar->SE_Aussen->Text(), QStringLiteral("2.40"));
    bar->RestoreToolValues(14);
    EXPECT_EQ(bar->SE_SMDPad_X->Text(), QStringLiteral("0.50"));
}

TEST_F(ToolBarTest, SolderMaskResetIsOneUndoStepAndMarksTheDocument)
{
    TObjekt* p = pad(8000, 4000, LayerC1);
    TObjekt* silkPad = pad(8000, 4000, LayerS1);
    TObjekt* t = track(2500);
    TObjekt* s = addSmd(*ObjectList, 0, 0, LayerC2);
    p->SolderMask = 0;
    silkPad->SolderMask = 1;
    t->SolderMask = 1;
    s->SolderMask = 0;
    DocumentModified = 0;
    const size_t undoBefore = UndoList->size();
    // Copper pads and SMD pads gain a mask opening while the track and the silk pad lose theirs.
    // All of it is one undo entry that marks the document modified.
    ResetSolderMask();
    EXPECT_EQ(UndoList->size(), undoBefore + 1);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(p->SolderMask, 1);
    EXPECT_EQ(s->SolderMask, 1);
    EXPECT_EQ(t->SolderMask, 0);
    EXPECT_EQ(silkPad->SolderMask, 0);
}

}  // namespace
