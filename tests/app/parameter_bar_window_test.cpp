// The tool parameter bar and its preset menus in the running window: what
// a user reaches through the buttons and menus, and what the settings keep.

#include "tests/support/qt_app.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "edit/boardcontroller.h"
#include "app/tool_parameter_bar.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/document.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <memory>

namespace {

class ParameterBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(dir_.isValid());
        ResetSettingsGlobals();
    }
    // Resetting the window here makes it go while answers_ still answers message boxes; by member
    // order answers_, declared last, would otherwise be destroyed before form_.
    void TearDown() override { form_.reset(); }

    // Clears the shared globals before each new window, so a second window starts from the same
    // state as the first. The returned reference dangles after restart(), which is why later steps
    // go through form_.
    TForm1& start()
    {
        ResetCommonState();
        form_ = std::make_unique<TForm1>();
        return *form_;
    }
    // close() comes before reset() so the window writes its settings on closing. The checks after
    // each restart read those written values back.
    void restart()
    {
        form_->close();
        form_.reset();
        start();
    }
    std::string settingsPath() const { return dir_.path().toStdString() + "/Brenvale60/BRENVALE60.INI"; }

    // The preset items of a menu as the user sees them: visible, before the
    // first separator.
    static QStringList presetCaptions(QMenu* menu)
    {
        // Items are refreshed when the menu is about to show, so emitting the signal first makes
        // the captions match the bar's current values.
        emit menu->aboutToShow();
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                break;
            if (a->isVisible())
                out << a->text();
        }
        return out;
    }
    static QAction* named(QMenu* menu, const char* name)
    {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }

    ScopedConfigHome dir_;  // the settings folder of the runs
    std::unique_ptr<TForm1> form_;
    ScopedMessageBoxHook answers_{IDOK};
};

// The three menus start with 9, 10 and 9 default presets, and no user grid.
TEST_F(ParameterBarWindowTest, PresetMenusStartWithDefaultsAndKeepWhatTheUserAdds)
{
    TForm1& form = start();
    EXPECT_EQ(presetCaptions(form.LinienPopup).size(), 9);
    EXPECT_EQ(presetCaptions(form.LA_Popup).size(), 10);
    EXPECT_EQ(presetCaptions(form.SMD_Popup).size(), 9);
    EXPECT_TRUE(form.Presets.UserGrids.empty());
    // The current width 0.8 mm is a default: its add item is disabled.
    EXPECT_FALSE(named(form.LinienPopup, "L_Hinzufuegen")->isEnabled());

    // In the bar's units, 2500 shows as "0.25 mm", so 10000 units make a millimetre. 0.25 mm is
    // not a default, so its add item becomes enabled.
    form.Bar->SetTrackWidth(2500);
    emit form.LinienPopup->aboutToShow();
    QAction* add = named(form.LinienPopup, "L_Hinzufuegen");
    ASSERT_TRUE(add->isEnabled());
    EXPECT_EQ(add->text(), QStringLiteral("  0.25   mm"));
    add->trigger();
    // The new width is sorted into place rather than appended, giving 9 + 1 = 10 entries.
    const QStringList widths = presetCaptions(form.LinienPopup);
    ASSERT_EQ(widths.size(), 10);
    EXPECT_EQ(widths[2], QStringLiteral("  0.25   mm"));  // between 0.20 and 0.30
    EXPECT_FALSE(named(form.LinienPopup, "L_Hinzufuegen")->isEnabled());

    form.Bar->SetPadDiameter(17000);
    form.Bar->SetPadDrill(9000);
    emit form.LA_Popup->aboutToShow();
    named(form.LA_Popup, "LA_Hinzufuegen")->trigger();
    // A pad preset goes into the settings at once.
    EXPECT_EQ(SettingsIni->ReadString("LA_POPUP", "S6", ""), "%%%17000x9000");

    restart();
    EXPECT_EQ(presetCaptions(form_->LinienPopup)[2], QStringLiteral("  0.25   mm"));
    // The 10 default pads plus the one added make 11, read back from the settings after the
    // restart.
    EXPECT_EQ(presetCaptions(form_->LA_Popup).size(), 11);

    // Removing every track width leaves no section: the defaults return.
    for (int i = 0; i < 10; ++i) {
        emit form_->LinienPopup->aboutToShow();
        form_->L_Entfernen->actions().first()->trigger();
    }
    EXPECT_TRUE(presetCaptions(form_->LinienPopup).isEmpty());
    EXPECT_FALSE(form_->L_Entfernen->menuAction()->isEnabled());
    restart();
    EXPECT_EQ(presetCaptions(form_->LinienPopup).size(), 9);
}

TEST_F(ParameterBarWindowTest, UserGridAddedTwiceStaysOnceAndIsChecked)
{
    TForm1& form = start();
    emit form.RasterPopup->aboutToShow();
    EXPECT_TRUE(named(form.USER, "R_Hinzufuegen")->isEnabled());  // the grid dialog exists

    // The dialog is replaced by a lambda so no modal window opens. Each add receives the same code
    // twice, and the duplicate is stored once.
    form.RunRasterDialog = [] { return std::optional<TGridCode>(10000505); };
    for (int i = 0; i < 2; ++i) {
        emit form.RasterPopup->aboutToShow();
        named(form.USER, "R_Hinzufuegen")->trigger();
    }
    EXPECT_EQ(form.Presets.UserGrids, std::vector<TGridCode>{10000505});
    // Code 10000505 becomes a grid of 5000 units, shown as 0.5 mm.
    EXPECT_DOUBLE_EQ(Grid, 5000);
    EXPECT_EQ(form.SB_Raster->text(), QStringLiteral("   0.5 mm"));

    emit form.RasterPopup->aboutToShow();
    // Actions whose data is 10 or less are skipped, so only grid entries are counted. Both the
    // metric 0.5 mm entry and the user's entry carry the current grid's check mark.
    int checked = 0;
    for (QMenu* menu : {form.RasterPopup, form.M_METRISCH, form.USER})
        for (QAction* a : menu->actions())
            if (a->isChecked() && a->data().toInt() > 10) {
                ++checked;
                EXPECT_TRUE(a->text().startsWith(QStringLiteral("0.5 mm")));
            }
    EXPECT_EQ(checked, 2);  // the metric 0.5 mm and the user's

    // A fixed grid from the menu.
    form.RasterPopup->actions()[1]->trigger();
    EXPECT_DOUBLE_EQ(Grid, 396.875);

    restart();
    EXPECT_EQ(form_->Presets.UserGrids, std::vector<TGridCode>{10000505});
}

// The settings file is written before start(), so the window reads these entries while it is being
// built. A malformed hotkey falls back to the default of its own slot, while a valid one beside it
// is kept. The malformed preset T0 is dropped and T1 stays.
TEST_F(ParameterBarWindowTest, MalformedGridCodesFromTheSettingsAreNotUsed)
{
    {
        IniFile ini(settingsPath());
        ini.WriteString("RasterHotkeys", "1", "1002545");   // seven digits
        ini.WriteString("RasterHotkeys", "2", "40002545");  // unknown unit
        ini.WriteString("RasterHotkeys", "3", "10000005");  // zero grid
        ini.WriteString("RasterHotkeys", "4", "10000505");
        ini.WriteString("R_POPUP", "T0", "1002545");
        ini.WriteString("R_POPUP", "T1", "30010000");
        // The file must be on disk before start() reads it.
        ASSERT_TRUE(ini.UpdateFile());
    }
    start();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GridHotkeys[size_t(i)], DefaultGridHotkeys[size_t(i)]) << i;
    EXPECT_EQ(GridHotkeys[3], 10000505);
    EXPECT_EQ(form_->Presets.UserGrids, std::vector<TGridCode>{30010000});
}

TEST_F(ParameterBarWindowTest, UnitButtonSwitchesEverythingAndBackExactly)
{
    TForm1& form = start();
    form.Bar->SetPadDrill(8128);
    // This copies the inputs into the tool values, so ToolPadDrill holds 8128 before the unit
    // switches.
    form.Bar->TakeToolValuesFromInputs();
    form.SB_Einheit->click();
    // Switching to mil changes only what is shown: 8000 units read as 31.5 mil, but ToolTrackWidth
    // stays 8000. After two switches the drill is still 8128 within 0.01.
    EXPECT_EQ(ShowMil, 1);
    EXPECT_EQ(form.SB_Einheit->text(), QStringLiteral("mil"));
    EXPECT_EQ(form.SE_Breite->Text(), QStringLiteral("31.5"));
    EXPECT_EQ(form.SE_Breite->UnitLabel()->text(), QStringLiteral("mil"));
    EXPECT_EQ(form.SB_Raster->text(), QStringLiteral("     50 mil"));
    EXPECT_EQ(form.Bar->ToolTrackWidth, 8000);
    form.SB_Einheit->click();
    EXPECT_EQ(form.SE_Breite->Text(), QStringLiteral("0.80"));
    EXPECT_EQ(CurrentTrackWidth, 8000);
    EXPECT_EQ(form.Bar->ToolSmdX, 9000);
    EXPECT_NEAR(form.Bar->ToolPadDrill, 8128, 0.01);

    // The tool values written at exit are the untouched ones, also in mil.
    form.SB_Einheit->click();
    restart();
    IniFile ini(settingsPath());
    EXPECT_EQ(ini.ReadString("Settings", "Track", ""), "8000");
    EXPECT_EQ(ini.ReadString("Settings", "Circle1", ""), "18000");
    EXPECT_EQ(ini.ReadString("Settings", "Circle2", ""), "8128");
}

TEST_F(ParameterBarWindowTest, PadPresetOnSelectedPadsIsOneUndoStep)
{
    TForm1& form = start();
    TObjekt* pad = ObjectList->Add();
    pad->InitPad({10000, 10000}, LayerC1, 8000, 4000, FormRound);
    pad->Selected = 1;
    // This fills the bar from the selected pad, and the outer input turns red to mark that it
    // shows the selection.
    form.ToolbarFromSelection();
    EXPECT_EQ(form.SE_Aussen->EditBKColor(), QColor(255, 0, 0));
    const size_t before = UndoList->size();
    emit form.LA_Popup->aboutToShow();
    // The last preset before the separator is the largest one, 3.00 x 1.40 mm, which is 30000 x
    // 14000 units.
    QAction* last = nullptr;
    for (QAction* a : form.LA_Popup->actions()) {
        if (a->isSeparator())
            break;
        last = a;
    }
    ASSERT_NE(last, nullptr);
    last->trigger();  // 3.00 x 1.40 mm
    EXPECT_EQ(UndoList->size(), before + 1);
    // Applied to the selection, the pad's Size holds half of each preset value (30000 becomes
    // 15000, 14000 becomes 7000). The whole change is one undo entry.
    EXPECT_FLOAT_EQ(pad->Size.X, 15000);
    EXPECT_FLOAT_EQ(pad->Size.Y, 7000);
    EXPECT_DOUBLE_EQ(form.Bar->ToolPadOuter, 30000);
}

TEST_F(ParameterBarWindowTest, ToolsBringBackTheirOwnValuesAndSelectingShowsTheSelection)
{
    TForm1& form = start();
    form.Bar->ToolTrackWidth = 2000;
    form.Bar->ToolPadOuter = 24000;
    form.Bar->ToolPadDrill = 12000;
    form.Bar->ToolSmdX = 5000;
    // Each tool brings back its own stored value into the inputs, for example 2000 shown as
    // "0.20".
    form.SetTool(ToolTrack);
    EXPECT_EQ(form.SE_Breite->Text(), QStringLiteral("0.20"));
    EXPECT_EQ(CurrentTrackWidth, 2000);
    form.SetTool(ToolPad);
    EXPECT_EQ(form.SE_Aussen->Text(), QStringLiteral("2.40"));
    EXPECT_EQ(form.SE_Innen->Text(), QStringLiteral("1.20"));
    form.SetTool(ToolSmdPad);
    EXPECT_EQ(form.SE_SMDPad_X->Text(), QStringLiteral("0.50"));

    // Selecting through the engine fills the bar from the selection; a
    // change of the red input is one undo step on the selected track.
    form.SetTool(ToolEdit);
    TObjekt* track = ObjectList->Add();
    track->InitTrack(6000, LayerC1);
    track->Points = {{100000, 100000}, {200000, 100000}};
    // Selecting by rectangle fills the width input from the selected track, 6000 shown as 0.60,
    // instead of from the tool.
    form.Controller->SelectInRect({90000, 90000}, {210000, 110000});
    ASSERT_EQ(track->Selected, 1);
    EXPECT_EQ(form.SE_Breite->Text(), QStringLiteral("0.60"));
    EXPECT_EQ(form.SE_Breite->EditBKColor(), QColor(255, 0, 0));
    // "Ctrl to capture" is on by default: the tool keeps its own width.
    ASSERT_EQ(CtrlToCapture, 1);
    EXPECT_EQ(form.Bar->ToolTrackWidth, 2000);
    const size_t before = UndoList->size();
    // Dragging the knob by 50 and releasing it adds 500 units to the track (6000 to 6500) as a
    // single undo entry. The tool width follows to 6500.
    form.SE_Breite->KnobMouseDown(Qt::LeftButton, 50);
    form.SE_Breite->KnobMouseUp(Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(UndoList->size(), before + 1);
    EXPECT_EQ(track->Width, 6500);  // five steps of 0.01 mm, snapped
    EXPECT_EQ(form.Bar->ToolTrackWidth, 6500);
}

TEST_F(ParameterBarWindowTest, SolderMaskResetAsksAndCanBeUndone)
{
    TForm1& form = start();
    TObjekt* pad = ObjectList->Add();
    pad->InitPad({10000, 10000}, LayerC1, 8000, 4000, FormRound);
    pad->SolderMask = 0;
    DocumentModified = 0;
    const size_t before = UndoList->size();
    {
        // The inner hook takes precedence over answers_ while it exists. Cancel at the question
        // leaves the solder mask unchanged.
        ScopedMessageBoxHook cancel(IDCANCEL);
        form.LS_Reset->trigger();
        ASSERT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(cancel.requests()[0].buttons, MsgButtons::OkCancel);
    }
    EXPECT_EQ(pad->SolderMask, 0);
    {
        ScopedMessageBoxHook ok(IDOK);
        form.LS_Reset->trigger();
        // The OK hook records two boxes: the OK/Cancel question and then the notice of the reset.
        ASSERT_EQ(ok.requests().size(), 2u);
        EXPECT_EQ(ok.requests()[1].text, "The soldermask is resetted.");
    }
    EXPECT_EQ(pad->SolderMask, 1);
    EXPECT_EQ(UndoList->size(), before + 1);
    EXPECT_EQ(DocumentModified, 1);
}

TEST_F(ParameterBarWindowTest, PadFormMenuSetsTheFormAndPlatingOfSelectedPads)
{
    TForm1& form = start();
    TObjekt* pad = ObjectList->Add();
    pad->InitPad({10000, 10000}, LayerC1, 8000, 4000, FormRound);
    pad->Selected = 1;
    emit form.LAForm_Popup->aboutToShow();
    EXPECT_TRUE(form.Durchkontaktierung1->isEnabled());
    named(form.LAForm_Popup, "Rechteckquer1")->trigger();
    EXPECT_EQ(pad->Form, FormRectH);
    EXPECT_EQ(form.Bar->CurrentPadForm, FormRectH);
    // The starting plating is read rather than assumed, so the check holds whichever default the
    // bar has.
    const bool plating = form.Bar->Plating;
    form.Durchkontaktierung1->trigger();
    EXPECT_EQ(form.Bar->Plating, !plating);
    EXPECT_EQ(pad->Via, plating ? 0 : 1);
    EXPECT_EQ(form.Durchkontaktierung1->isChecked(), !plating);

    // Only a silkscreen pad selected: plating cannot be switched.
    pad->Layer = LayerS1;
    emit form.LAForm_Popup->aboutToShow();
    EXPECT_FALSE(form.Durchkontaktierung1->isEnabled());
}

}  // namespace
