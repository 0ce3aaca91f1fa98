/*
 * Tests of the properties panel, standing alone over the one-board document of BoardFixture. SetUp
 * wires the panel's callbacks: the before-change callback counts calls and pushes a real undo
 * snapshot, the values callback is counted, and the board callback and the design hook connect the
 * board page to the document. Helpers add and select circles, zones and stroke texts, and type
 * imitates a user edit of a spin box with its backup and change signals. Each test changes the
 * selection, calls refresh, and then checks the page and kind label, blank fields for mixed
 * values, how an edit lands on each element, the limits enforced, and how many snapshots were
 * taken.
 */
#include "dialogs/properties_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "model/designhooks.h"
#include "model/spokes.h"
#include "model/stroketext.h"
#include "platform/messagebox.h"
#include "tests/model/board_fixture.h"
#include "tests/support/qt_app.h"
#include "ui/float_spin_edit.h"
#include "ui/layout_spin_edit.h"

namespace {

// The panel on its own over a one-board document; its before-change callback
// takes real undo snapshots and counts them.
class PropertiesPanelTest : public BoardFixture {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        BoardFixture::SetUp();
        // This selects the language whose captions the expected labels use. One test later
        // switches to language 2.
        LanguageState = 1;
        panel_ = std::make_unique<TEigenschaftenDlg>();
        panel_->OnBeforeChange = [this] {
            ++snapshots_;
            PushUndo();
        };
        panel_->OnValuesChanged = [this](QObject*) { ++valueCalls_; };
        panel_->OnBoardChanged = [] { PanelApplyBoard(); };
        // The board page's values reach the document through this hook, which reads them back from
        // the panel.
        DesignHooks.ReadBoardPage = [this] { return panel_->ReadBoardPage(); };
        panel_->resize(220, 700);
        panel_->show();
    }
    void TearDown() override
    {
        // The panel is destroyed first, then the hooks are reset, and only then is the board
        // fixture torn down.
        panel_.reset();
        DesignHooks = DesignToolHooks{};
        BoardFixture::TearDown();
    }

    void refresh() { panel_->RefreshFromSelection(); }

    // A spin edit edited as the user does it: backup, new text, change.
    static void type(REzuDuroVave* e, const QString& text)
    {
        // The three steps follow the order of a user edit, and the change signal is what makes the
        // panel apply the value.
        emit e->OnBackup();
        e->SetText(text);
        emit e->OnEditChange();
    }

    static TObjekt* select(TObjekt* e)
    {
        e->Selected = 1;
        return e;
    }

    static TObjekt* addCircle(float x, float y, std::int32_t outer, std::int32_t inner)
    {
        TObjekt* c = ObjectList->Add();
        c->InitCircle({x, y}, outer, inner, LayerC1);
        return select(c);
    }
    static TObjekt* addZone(std::int32_t width, bool ownPitch)
    {
        TObjekt* z = ObjectList->Add();
        z->InitZone(width, LayerC1);
        z->Points = {{0, 0}, {10000, 0}, {10000, 10000}};
        // Hatching is on. HatchAuto 0 gives the zone its own pitch, which the pitch test finds
        // limited.
        z->Hatch() = 1;
        z->HatchAuto = ownPitch ? 0 : 1;
        return select(z);
    }
    static TObjekt* addStrokeText(const std::string& text, std::int32_t thickness)
    {
        TObjekt* t = ObjectList->Add();
        t->InitText({0, 0}, text, 0, 20000, thickness, 1, LayerS1, 0, 0);
        // The strokes are built here so each text has stroke widths, which the thin-stroke test
        // then changes.
        BuildTextStrokes(*t, false);
        return select(t);
    }

    std::unique_ptr<TEigenschaftenDlg> panel_;
    int snapshots_ = 0;
    int valueCalls_ = 0;
};

TEST_F(PropertiesPanelTest, SelectionSortedIntoKinds)
{
    refresh();
    EXPECT_EQ(panel_->L_Typ->text(), "Board");
    EXPECT_EQ(panel_->CurrentPage(), TEigenschaftenDlg::PageBoard);

    TObjekt* label = addStrokeText("R1", 1);
    label->LabelBits() = 1;
    label->LabelVisible() = 0;
    refresh();
    // A component label whose visible flag is off is left out of the selection.
    EXPECT_EQ(panel_->L_Typ->text(), "Board") << "a hidden component label is not taken";

    for (int i = 0; i < 3; ++i)
        select(addPad(*ObjectList, float(i * 30000), 0));
    select(addTrack(*ObjectList, {{0, 0}, {10000, 0}}));
    select(addTrack(*ObjectList, {{0, 5000}, {10000, 5000}}));
    refresh();
    ASSERT_EQ(panel_->LB1->count(), 2);
    EXPECT_FALSE(panel_->P_Multi->isHidden());
    EXPECT_EQ(panel_->L_Typ->text(), "3 Pads");
    EXPECT_EQ(panel_->CurrentPage(), TEigenschaftenDlg::PagePad);
    // The second list entry carries the count and kind as data, here 2 tracks.
    EXPECT_EQ(panel_->LB1->item(1)->data(Qt::UserRole + 1).toString(), "2; Tracks");

    panel_->LB1->setCurrentRow(1);
    EXPECT_EQ(panel_->L_Typ->text(), "2 Tracks");
    EXPECT_EQ(panel_->CurrentPage(), TEigenschaftenDlg::PageTrack);

    // The selection is reduced to tracks only. With one kind there is no list to choose from.
    for (TObjekt* e : *ObjectList)
        e->Selected = e->Kind == KindTrack;
    refresh();
    EXPECT_TRUE(panel_->P_Multi->isHidden()) << "one kind: no list";
    EXPECT_EQ(panel_->L_Typ->text(), "2 Tracks");

    LanguageState = 2;
    refresh();
    EXPECT_EQ(panel_->L_Typ->text(), "2 Pistes");
}

TEST_F(PropertiesPanelTest, MixedValuesBlankAndEditsKeepThemPerElement)
{
    TObjekt* a = select(addPad(*ObjectList, 0, 0));
    TObjekt* b = select(addPad(*ObjectList, 30000, 0));
    b->Size.X = 12000;
    b->Via = 1;
    refresh();
    // The outer sizes differ, 8000 against 12000, so that field is blank, while the equal inner
    // sizes are shown.
    EXPECT_TRUE(panel_->SE_Aussen->Text().isEmpty());
    EXPECT_FALSE(panel_->SE_Innen->Text().isEmpty());
    EXPECT_EQ(panel_->CB_Via->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(panel_->SE_LA_X->isEnabled()) << "positions only for one pad";
    EXPECT_TRUE(panel_->SE_LA_X->Text().isEmpty());

    // Sizes hold radii in tenths of a micrometre, so a 1 mm inner diameter becomes 5000 on both
    // pads.
    type(panel_->SE_Innen, "1");
    EXPECT_EQ(snapshots_, 1);
    EXPECT_EQ(UndoList->size(), 1u) << "one undo entry per applied change";
    EXPECT_EQ(valueCalls_, 1);
    EXPECT_EQ(a->Size.Y, 5000);
    EXPECT_EQ(b->Size.Y, 5000);
    EXPECT_EQ(a->Size.X, 8000) << "a blank outer diameter leaves each pad's own";
    EXPECT_EQ(b->Size.X, 12000);
    EXPECT_EQ(a->Via, 0);
    EXPECT_EQ(b->Via, 1);
    EXPECT_EQ(a->Pos, (TFloatPoint{0, 0}));
    EXPECT_EQ(b->Pos, (TFloatPoint{30000, 0}));

    // Clicking a partly checked box checks it for every selected pad, as one more undo entry.
    panel_->CB_Via->click();  // grey -> checked
    EXPECT_EQ(UndoList->size(), 2u);
    EXPECT_EQ(a->Via, 1);
    EXPECT_EQ(b->Via, 1);
}

TEST_F(PropertiesPanelTest, PadPageRulesTable)
{
    TObjekt* p = select(addPad(*ObjectList, 0, 0));
    // The pad is re-made as a horizontal rectangle, then turned 90 degrees.
    p->InitPad({0, 0}, LayerC1, 8000, 4000, FormRectH);
    select(p);
    RotationAngle = 90;
    p->Rotate({0, 0});
    ASSERT_DOUBLE_EQ(p->PadAngle(), 90.0);
    p->Thermal = 1;
    p->Clearance = 500;
    for (std::uint8_t layer : {LayerC1, LayerC2, LayerI1, LayerI2})
        SetThermalSpokeMask(*p, 1, layer);
    refresh();
    ASSERT_FALSE(panel_->Panel_TH->isHidden());
    // The eight buttons are placed on screen and rotated with the pad, two places per 90 degrees.
    // Bit 0 of the mask shows on button 2 and bit 6 (64) on button 0, so clicking button 0 turns
    // mask 1 into 65.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(TEigenschaftenDlg::SpokeButtonOn(panel_->SB_TH[k]), k == 2) << "SB_TH" << k + 1;

    panel_->SB_TH[0]->click();
    EXPECT_EQ(GetThermalSpokeMask(*p, LayerC1), 65);
    EXPECT_EQ(GetThermalSpokeMask(*p, LayerI2), 65) << "the same spokes on every copper layer";
    panel_->SB_TH[2]->click();
    EXPECT_EQ(GetThermalSpokeMask(*p, LayerC1), 64);
    // Each spoke click takes one snapshot.
    EXPECT_EQ(snapshots_, 2);
    EXPECT_EQ(p->Clearance, 1000) << "a thermal pad gets at least 0.1 mm clearance";

    // Nearly a full turn counts as none.
    p->InitPad({0, 0}, LayerC1, 8000, 4000, FormRectH);
    select(p);
    p->Thermal = 1;
    // 337.5 degrees rounds to a full turn, so bit 0 shows on button 0 again.
    RotationAngle = 337.5;
    p->Rotate({0, 0});
    SetThermalSpokeMask(*p, 1, LayerC1);
    refresh();
    EXPECT_TRUE(TEigenschaftenDlg::SpokeButtonOn(panel_->SB_TH[0]));
    EXPECT_FALSE(TEigenschaftenDlg::SpokeButtonOn(panel_->SB_TH[7]));

    // An outer diameter below the drill is raised to it.
    type(panel_->SE_Innen, "1");
    // An outer radius of 2500 would be smaller than the drill's 5000, so it is raised to 5000.
    type(panel_->SE_Aussen, "0.5");
    EXPECT_EQ(p->Size.X, 5000);
    EXPECT_EQ(p->Size.Y, 5000);
}

TEST_F(PropertiesPanelTest, ViaSpokesPerLayer)
{
    TObjekt* v = select(addPad(*ObjectList, 0, 0));
    v->Via = 1;
    v->Thermal = 1;
    v->SpokesIndividual = 1;
    // The via has its own spokes per layer: bit 0 on C1 and bit 4 (0x10) on C2.
    SetThermalSpokeMask(*v, 0x01, LayerC1);
    SetThermalSpokeMask(*v, 0x10, LayerC2);
    ActiveLayer = LayerC2;
    refresh();
    ASSERT_TRUE(panel_->RB_LA_LayerIndividual->isChecked());
    EXPECT_TRUE(TEigenschaftenDlg::SpokeButtonOn(panel_->SB_TH[4])) << "the active layer's spokes";
    // The spoke positions can be edited only where the active layer has an automatic ground plane.
    EXPECT_FALSE(panel_->P_Positions->isEnabled()) << "no automatic ground plane on the active layer";

    {
        // Declining the confirmation leaves the per-layer choice, the masks and the snapshot count
        // as they were.
        ScopedMessageBoxHook cancel(IDCANCEL);
        panel_->RB_LA_LayerEqual->click();
        EXPECT_EQ(cancel.requests().size(), 1u);
    }
    EXPECT_TRUE(panel_->RB_LA_LayerIndividual->isChecked());
    EXPECT_EQ(v->SpokesIndividual, 1);
    EXPECT_EQ(GetThermalSpokeMask(*v, LayerC1), 0x01);
    EXPECT_EQ(snapshots_, 0);

    // Per-layer spokes on a silkscreen layer: nothing is stored.
    ActiveLayer = LayerS1;
    // A silkscreen layer with a ground plane enables the buttons, but a click changes no copper
    // layer's spokes.
    AutoGroundPlane[LayerS1] = 1;
    refresh();
    panel_->SB_TH[0]->click();
    EXPECT_EQ(GetThermalSpokeMask(*v, LayerC1), 0x01);
    EXPECT_EQ(GetThermalSpokeMask(*v, LayerC2), 0x10);

    panel_->CB_Via->click();
    EXPECT_EQ(v->Via, 0);
    EXPECT_EQ(v->SpokesIndividual, 0) << "a plain pad has the same spokes on all layers";
}

TEST_F(PropertiesPanelTest, ThermalSwitchRaisesOnlySmallClearances)
{
    TObjekt* a = select(addPad(*ObjectList, 0, 0));
    TObjekt* b = select(addPad(*ObjectList, 30000, 0));
    a->Clearance = 500;
    b->Clearance = 4000;
    refresh();
    // Switching thermal on raises only the 500 clearance to 1000. The 4000 one is already above
    // the minimum.
    panel_->CB_ThermalPad->click();
    EXPECT_EQ(a->Thermal, 1);
    EXPECT_EQ(a->Clearance, 1000);
    EXPECT_EQ(b->Clearance, 4000);
    EXPECT_EQ(snapshots_, 1);
}

TEST_F(PropertiesPanelTest, SilkscreenPadsCannotBePlated)
{
    TObjekt* a = select(addPad(*ObjectList, 0, 0, LayerS1));
    a->Via = 1;
    a->Thermal = 1;
    refresh();
    EXPECT_FALSE(panel_->CB_Via->isEnabled());
    EXPECT_FALSE(panel_->CB_ThermalPad->isEnabled());
    // Any applied edit clears the via and thermal flags on a silkscreen pad.
    type(panel_->SE_Aussen, "2");
    EXPECT_EQ(a->Via, 0);
    EXPECT_EQ(a->Thermal, 0);
}

TEST_F(PropertiesPanelTest, SmdSizeXKeepsEachY)
{
    TObjekt* a = select(addSmd(*ObjectList, 0, 0));
    TObjekt* b = select(addSmd(*ObjectList, 50000, 0));
    // The second pad is 20000 x 8000 against the first's default, so both size fields show blank.
    b->SetSmdSize(20000, 8000);
    refresh();
    EXPECT_EQ(panel_->CurrentPage(), TEigenschaftenDlg::PageSmd);
    EXPECT_TRUE(panel_->SE_SMDPad_X->Text().isEmpty());
    EXPECT_TRUE(panel_->SE_SMDPad_Y->Text().isEmpty());
    // Only the X edge changes, to 15000. Each pad keeps its own Y edge, 6000 and 8000.
    type(panel_->SE_SMDPad_X, "1.5");
    for (TObjekt* q : {a, b})
        EXPECT_NEAR(PointDistance(q->Points[0], q->Points[1]), 15000, 1);
    EXPECT_NEAR(PointDistance(a->Points[1], a->Points[2]), 6000, 1);
    EXPECT_NEAR(PointDistance(b->Points[1], b->Points[2]), 8000, 1);
    EXPECT_EQ(UndoList->size(), 1u);
}

TEST_F(PropertiesPanelTest, TrackPageEstimateAndEndForms)
{
    TObjekt* t = select(addTrack(*ObjectList, {{0, 0}, {100000, 0}}, LayerC1, 10000));
    refresh();
    EXPECT_EQ(panel_->L_IMax->text(), "3.13 A");
    EXPECT_EQ(panel_->L_KnotenAnz->text(), "2");
    // The track runs 100000 units, which is 10 mm. The current estimate falls as the width
    // shrinks: 3.13 A at 1 mm, 1.28 A at 0.4 mm and 0.667 A at 0.2 mm.
    EXPECT_EQ(panel_->L_Laenge->text(), "10.000 mm");
    EXPECT_EQ(panel_->SB_Imax->text(), QString::fromUtf8(" * (35µ / 20°)"));
    type(panel_->SE_Breite1, "0.4");
    EXPECT_EQ(t->Width, 4000);
    EXPECT_EQ(panel_->L_IMax->text(), "1.28 A");
    type(panel_->SE_Breite1, "0.2");
    EXPECT_EQ(panel_->L_IMax->text(), "0.667 A");

    TObjekt* u = select(addTrack(*ObjectList, {{0, 5000}, {100000, 5000}}, LayerS1, 2000));
    // Bit 0 of EndFlags is a flat start. Only one track has it, so the start button shows as mixed
    // while the end button does not.
    u->EndFlags() = 1;
    t->Cutout = 0;
    refresh();
    EXPECT_TRUE(TEigenschaftenDlg::EndFormGrey(panel_->SB_StartFlat));
    EXPECT_FALSE(TEigenschaftenDlg::EndFormGrey(panel_->SB_EndFlat));
    // With a silkscreen track in the selection, the current estimate is hidden.
    EXPECT_FALSE(panel_->L_IMax->isVisibleTo(panel_.get()));
    type(panel_->SE_Breite1, "0.3");
    EXPECT_EQ(t->EndFlags() & 1, 0) << "a width leaves the mixed start forms";
    EXPECT_EQ(u->EndFlags() & 1, 1);
    panel_->SB_StartFlat->click();
    EXPECT_EQ(t->EndFlags() & 1, 1) << "the grey button makes both starts flat";
    EXPECT_EQ(u->EndFlags() & 1, 1);
    EXPECT_EQ(t->EndFlags() & 2, 0);

    panel_->CB_TrackSperrflaeche->click();
    EXPECT_EQ(t->Cutout, 1);
    // A cut-out is applied only to the copper track. The silkscreen track keeps 0.
    EXPECT_EQ(u->Cutout, 0) << "no cut-out off copper";
}

TEST_F(PropertiesPanelTest, ZoneHatchPitchLimitedByOutline)
{
    TObjekt* z = addZone(3000, true);
    refresh();
    EXPECT_EQ(panel_->CurrentPage(), TEigenschaftenDlg::PageZone);
    EXPECT_TRUE(panel_->SE_HatchRaster->isEnabled());
    // The zone has its own pitch, so the typed 1 mm (10000) is held at 6000, and the field then
    // shows 0.6.
    type(panel_->SE_HatchRaster, "1");
    EXPECT_EQ(z->HatchWidth(), 6000);
    EXPECT_FLOAT_EQ(panel_->SE_HatchRaster->GetValue(), 0.6f);

    z->HatchAuto = 1;
    refresh();
    type(panel_->SE_HatchRaster, "1");
    EXPECT_EQ(z->HatchWidth(), 10000) << "the automatic pitch sets no limit";

    panel_->CB_Sperrflaeche->click();
    EXPECT_EQ(z->Cutout, 1);
    // A cut-out zone gets no hatch, so both hatch controls are disabled.
    EXPECT_FALSE(panel_->CB_Hatch->isEnabled());
    EXPECT_FALSE(panel_->SE_HatchRaster->isEnabled());
}

TEST_F(PropertiesPanelTest, TextPageHeightsAndMixedContent)
{
    TObjekt* thin = addStrokeText("ABC", 0);
    TObjekt* bold = addStrokeText("XYZ", 2);
    refresh();
    // Different contents leave the text field blank with the grey property set, and no thickness
    // button is checked.
    EXPECT_TRUE(panel_->E_Text->text().isEmpty());
    EXPECT_TRUE(panel_->E_Text->property("grey").toBool());
    EXPECT_FALSE(panel_->RB_Duenn->isChecked() || panel_->RB_Normal->isChecked() || panel_->RB_Dick->isChecked());

    type(panel_->SE_Hoehe, "1.2");
    EXPECT_EQ(thin->Text, "ABC") << "a height edit keeps every text's content";
    EXPECT_EQ(bold->Text, "XYZ");
    // Size.X holds the height and Size.Y the thickness. A height edit changes only Size.X, here to
    // 12000 for 1.2 mm.
    EXPECT_EQ(thin->Size.X, 12000) << "any height while heights are not limited";
    EXPECT_EQ(thin->Size.Y, 0);
    EXPECT_EQ(bold->Size.Y, 2);

    LimitTextHeight = 1;
    type(panel_->SE_Hoehe, "1.2");
    // With heights limited, each thickness has a minimum height: thickness 0 raises 1.2 mm to
    // 25000, thickness 2 raises 0.5 mm to 10000, and thickness 1 raises it to 15000.
    EXPECT_EQ(thin->Size.X, 25000) << "the thinnest selected text rules";
    for (TObjekt* e : *ObjectList)
        e->Selected = e == bold;
    refresh();
    type(panel_->SE_Hoehe, "0.5");
    EXPECT_EQ(bold->Size.X, 10000);
    panel_->RB_Normal->click();
    type(panel_->SE_Hoehe, "0.5");
    EXPECT_EQ(bold->Size.X, 15000);
    EXPECT_EQ(bold->Size.Y, 1);
    // The global limit is switched off again so it does not carry into other tests.
    LimitTextHeight = 0;
}

TEST_F(PropertiesPanelTest, TextRotationPresetsAndTypedAngle)
{
    TObjekt* a = addStrokeText("A", 1);
    TObjekt* b = addStrokeText("B", 1);
    b->Rotation() = 45;
    refresh();
    // The two rotations differ, 0 against 45, so the angle field is blank.
    EXPECT_TRUE(panel_->SE_Winkel->text().isEmpty());
    // The second preset sets 90 degrees on both texts with a single snapshot.
    panel_->B_W[1]->click();
    EXPECT_EQ(a->Rotation(), 90);
    EXPECT_EQ(b->Rotation(), 90);
    EXPECT_EQ(snapshots_, 1);
    panel_->SE_Winkel->setText("400");
    // The typed 400 is held at 359.
    EXPECT_EQ(a->Rotation(), 359) << "the angle stays within its range";
    EXPECT_EQ(a->Text, "A");
    EXPECT_EQ(b->Text, "B");
}

TEST_F(PropertiesPanelTest, ThinStrokesFlaggedRed)
{
    TObjekt* t = addStrokeText("A", 0);
    // Every stroke is set to 1000 wide, which the panel marks with " !" and a red style.
    for (TObjekt* s : t->Strokes)
        s->Width = 1000;
    refresh();
    EXPECT_TRUE(panel_->L_Textstaerke->text().endsWith(" !"));
    EXPECT_TRUE(panel_->L_Textstaerke->styleSheet().contains("red"));
}

TEST_F(PropertiesPanelTest, CirclePageDiameterAndWidth)
{
    TObjekt* c = addCircle(0, 0, 20000, 15000);
    refresh();
    // The diameter shown is (outer + inner) / 10000 = 3.5 mm and the width is (outer - inner) /
    // 10000 = 0.5 mm.
    EXPECT_FLOAT_EQ(panel_->SE_Durchmesser->GetValue(), 3.5f);
    EXPECT_FLOAT_EQ(panel_->SE_Breite3->GetValue(), 0.5f);
    // The mean radius 17500 is kept and the width becomes 10000, which gives 22500 and 12500. A
    // width of 5 mm gives 42500 outside, and the inside would be -7500, so it is set to 0.
    type(panel_->SE_Breite3, "1");
    EXPECT_EQ(c->Size.X, 22500);
    EXPECT_EQ(c->Size.Y, 12500);
    type(panel_->SE_Breite3, "5");
    EXPECT_EQ(c->Size.Y, 0) << "never a negative inner radius";
    EXPECT_EQ(c->Size.X, 42500);

    TObjekt* d = addCircle(50000, 0, 30000, 10000);
    refresh();
    // The diameters differ, so the field is blank and the ring fields are disabled.
    EXPECT_TRUE(panel_->SE_Durchmesser->Text().isEmpty());
    EXPECT_FALSE(panel_->SE_Ring_X->isEnabled());
    type(panel_->SE_StartWinkel, "90");
    // The start angle is stored in thousandths of a degree.
    EXPECT_EQ(c->StartAngle(), 90000);
    EXPECT_EQ(d->StartAngle(), 90000);
    EXPECT_EQ(d->Size.X, 30000) << "blank diameter and width keep each circle's own";
    EXPECT_EQ(d->Size.Y, 10000);
    EXPECT_EQ(d->Pos, (TFloatPoint{50000, 0}));
}

TEST_F(PropertiesPanelTest, BoardPageSizeNameAndInnerLayers)
{
    addPad(*ObjectList, 0, 0);
    refresh();
    // The default board area is 160 cm². Typing 100 mm sets a width of 1000000 units.
    EXPECT_EQ(panel_->L_CM2->text(), QString::fromUtf8("160 cm²"));
    type(panel_->SE_BoardX, "100");
    EXPECT_EQ(BoardWidth, 1000000);
    EXPECT_EQ(ObjectList->Count(), 1) << "a size change keeps the elements";
    EXPECT_EQ(UndoList->size(), 1u);

    panel_->CB_InnerLayer->click();
    ASSERT_EQ(InnerLayersEnabled, 1);
    addPad(*ObjectList, 0, 0, LayerI1);
    addTrack(*ObjectList, {{0, 0}, {10, 0}}, LayerI2);
    const std::size_t before = UndoList->size();
    {
        ScopedMessageBoxHook cancel(IDCANCEL);
        panel_->CB_InnerLayer->click();
        ASSERT_EQ(cancel.requests().size(), 1u);
        // The warning names the inner layers whose elements would be removed.
        EXPECT_NE(cancel.requests()[0].text.find("inner layer I1 and I2"), std::string::npos);
    }
    EXPECT_TRUE(panel_->CB_InnerLayer->isChecked());
    EXPECT_EQ(ObjectList->Count(), 3);
    EXPECT_EQ(UndoList->size(), before) << "a declined switch takes no snapshot";
    {
        ScopedMessageBoxHook ok(IDOK);
        panel_->CB_InnerLayer->click();
    }
    // Accepting deletes the two inner-layer elements and switches inner layers off. One undo step
    // brings back the elements, the flag and the visibility of I1.
    EXPECT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(InnerLayersEnabled, 0);
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(ObjectList->Count(), 3);
    EXPECT_EQ(InnerLayersEnabled, 1);
    EXPECT_TRUE(IsLayerVisible(LayerI1));

    const std::size_t snapshots = UndoList->size();
    // Two edits made while the field keeps focus still count as two renames, each with its own
    // snapshot. The tab name is stored with a trailing space.
    panel_->E_Board->setFocus();
    panel_->E_Board->setText("Main");
    emit panel_->E_Board->textEdited("Main");
    panel_->E_Board->setText("Main2");
    emit panel_->E_Board->textEdited("Main2");
    EXPECT_EQ(BoardTabs[0], "Main2 ");
    EXPECT_EQ(UndoList->size(), snapshots + 1) << "one snapshot per rename";
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(BoardTabs[0], "Board 1 ");

    // With mil units the area label switches to square inches. The flag is set back to 0 after the
    // check.
    ShowMil = 1;
    panel_->ApplyUnits();
    EXPECT_TRUE(panel_->L_CM2->text().endsWith(QString::fromUtf8(" in²")));
    ShowMil = 0;
}

}  // namespace
