// The dialogs of the manufacturing output offscreen: the Gerber export
// dialog and its file-name endings, the drill-file options and the drill
// list window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/drill_info_dialog.h"
#include "dialogs/excellon_export_dialog.h"
#include "dialogs/gerber_export_dialog.h"
#include "ui/layout_spin_edit.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "tests/cam/gerber_fixture.h"
#include "tests/support/qt_app.h"

using namespace gerber_test;

namespace {

// Output codes are numbered from 1, while OutputBoxes, NameEdits and the names dialog's Edits are
// indexed from 0, so code 1 maps to element 0.
std::size_t Index(int code) { return std::size_t(code - 1); }

// Splits the memo's whole text at newlines; an empty memo yields one empty string, and a trailing
// newline yields a final empty entry.
std::vector<std::string> LogLines(const QPlainTextEdit* memo)
{
    std::vector<std::string> out;
    for (const QString& l : memo->toPlainText().split(QLatin1Char('\n')))
        out.push_back(l.toStdString());
    return out;
}

class CamDialogTest : public ::testing::Test {
protected:
    // Each test starts from reset globals and one 500000 x 400000 board, with the settings file in
    // a fresh temporary folder so values written by one test never reach another.
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetDocumentState();
        ResetDesignHooks();
        AddBoard("Dialog", 500000, 400000);
        dir_ = std::make_unique<TempFolder>();
        ini_ = std::make_unique<IniFile>(dir_->File("settings.ini"));
        // The dialogs read and write their settings through this global pointer, so it must point
        // at the temporary file before any dialog is built.
        SettingsIni = ini_.get();
    }
    void TearDown() override
    {
        // The pointer is cleared first because ini_ is destroyed with the fixture after TearDown,
        // and the global must not outlive it.
        SettingsIni = nullptr;
        ResetDesignHooks();
        ResetDocumentState();
        ResetCommonState();
    }
    // Adds a 3000-wide two-point track on the given layer; a layer holding an element is what
    // makes its output box selectable once the dialog is shown.
    TObjekt* Track(std::uint8_t layer)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(3000, layer);
        e->Points = {{10000, -10000}, {50000, -20000}};
        return e;
    }
    // The export dialog as the shell sets it up, with a remembered folder.
    void MakeGerberDialog()
    {
        // The names dialog is built first because the export dialog takes it in its constructor;
        // names_ is declared before gerber_, so it is destroyed after it.
        names_ = std::make_unique<TGerberDateinamenDlg>();
        gerber_ = std::make_unique<TGerberDlg>(names_.get());
        // These hooks take over the shell's folder handling: LastFolder gives the starting output
        // folder, and each folder the dialog reports back is recorded in remembered_ for the tests
        // to inspect.
        gerber_->LastFolder = [this] { return lastFolder_; };
        gerber_->RememberFolder = [this](const std::string& f) { remembered_.push_back(f); };
    }
    QCheckBox* Box(int code) { return gerber_->OutputBoxes[Index(code)]; }
    QLineEdit* Name(int code) { return gerber_->NameEdits[Index(code)]; }

    std::unique_ptr<TempFolder> dir_;
    std::unique_ptr<IniFile> ini_;
    std::unique_ptr<TGerberDateinamenDlg> names_;
    std::unique_ptr<TGerberDlg> gerber_;
    std::string lastFolder_;
    std::vector<std::string> remembered_;
};

TEST_F(CamDialogTest, EmptyBoardOffersNothing)
{
    // The trailing slash is kept: Folder() is expected to return the remembered folder unchanged.
    lastFolder_ = dir_->Path().string() + "/";
    // The prefix comes from the document's file name without folder and extension, so "amplifier"
    // is expected.
    DocumentFileName = "/some/where/amplifier.bvl6";
    MakeGerberDialog();
    gerber_->show();
    for (QCheckBox* b : gerber_->OutputBoxes)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(gerber_->OKBtn->isEnabled());
    EXPECT_FALSE(gerber_->CB_BohrungenFreistanzen->isEnabled());
    EXPECT_FALSE(gerber_->findChild<QCheckBox*>("CB_LS_LA")->isEnabled());
    EXPECT_FALSE(gerber_->SE_SMD->isEnabled());
    EXPECT_EQ(gerber_->E_Prefix->text(), QStringLiteral("amplifier"));
    EXPECT_EQ(gerber_->Folder(), lastFolder_);
    // With nothing written yet the log holds only its heading line.
    EXPECT_EQ(LogLines(gerber_->Memo1), (std::vector<std::string>{"Created files:"}));
    // The offsets come from the settings file's defaults.
    const TGerberOptions o = gerber_->Options();
    // The fresh settings file holds no offsets, so these are the dialog's defaults in millimetres.
    EXPECT_NEAR(o.MaskPadOffset, 0.30, 1e-6);
    EXPECT_NEAR(o.MaskSmdOffset, 0.10, 1e-6);
    EXPECT_NEAR(o.SmdMaskOffset, 0.0, 1e-6);
}

TEST_F(CamDialogTest, TickedOutputsEnableTheirControls)
{
    Track(LayerI1);
    // SolderMask on the top track enables the top solder-mask box; the bottom copper holds
    // nothing, so its box stays disabled.
    Track(LayerC1)->SolderMask = 1;
    MakeGerberDialog();
    gerber_->show();
    EXPECT_TRUE(Box(GerberCopperInner1)->isEnabled());
    EXPECT_TRUE(Box(GerberSolderMaskTop)->isEnabled());
    EXPECT_FALSE(Box(GerberCopperBottom)->isEnabled());

    // With only an inner layer ticked the drill and mask options stay disabled; the clicks below
    // show they follow the top copper and top mask boxes.
    Box(GerberCopperInner1)->click();  // only I1 ticked
    EXPECT_TRUE(gerber_->OKBtn->isEnabled());
    EXPECT_FALSE(gerber_->CB_BohrungenFreistanzen->isEnabled());
    EXPECT_FALSE(gerber_->CB_BohrungenKoernen->isEnabled());
    EXPECT_FALSE(gerber_->CB_LS_Invertiert->isEnabled());
    EXPECT_TRUE(Name(GerberCopperInner1)->isVisible());
    EXPECT_FALSE(Name(GerberCopperTop)->isVisible());

    Box(GerberCopperTop)->click();
    EXPECT_TRUE(gerber_->CB_BohrungenFreistanzen->isEnabled());
    EXPECT_FALSE(gerber_->CB_BohrungenKoernen->isEnabled());
    // CB_BohrungenKoernen becomes enabled only once CB_BohrungenFreistanzen is ticked, so the
    // order of these clicks matters.
    gerber_->CB_BohrungenFreistanzen->click();
    EXPECT_TRUE(gerber_->CB_BohrungenKoernen->isEnabled());
    Box(GerberSolderMaskTop)->click();
    EXPECT_TRUE(gerber_->CB_LS_Invertiert->isEnabled());
    EXPECT_TRUE(gerber_->SE_LS_Sonstige->isEnabled());

    // Shown again after the C1 track went: its boxes are unticked, I1 stays.
    gerber_->hide();
    // Index 1 is the C1 track, the second element added; removing it while hidden lets the next
    // show recheck which layers hold content.
    ObjectList->Delete(1);
    gerber_->show();
    EXPECT_FALSE(Box(GerberCopperTop)->isChecked());
    EXPECT_FALSE(Box(GerberSolderMaskTop)->isChecked());
    EXPECT_TRUE(Box(GerberCopperInner1)->isChecked());
    EXPECT_FALSE(gerber_->CB_BohrungenFreistanzen->isEnabled());
}

TEST_F(CamDialogTest, PrefixRewritesEveryFileName)
{
    Track(LayerC1);
    MakeGerberDialog();
    // The ending is set before show so the shown dialog builds its file names from it.
    names_->Edits[Index(GerberCopperTop)]->setText(".gtl");
    gerber_->show();
    gerber_->E_Prefix->setText("main");
    // Each name is the prefix followed by its output's ending: "main" + ".gtl".
    EXPECT_EQ(Name(GerberCopperTop)->text(), QStringLiteral("main.gtl"));
    EXPECT_EQ(Name(GerberOutline)->text(), QStringLiteral("main_outline.gbr"));
    // A hand-edited name does not survive a prefix change; it is rebuilt from the new prefix and
    // the stored ending.
    Name(GerberCopperTop)->setText("by hand.gbr");
    gerber_->E_Prefix->setText("mainboard");
    EXPECT_EQ(Name(GerberCopperTop)->text(), QStringLiteral("mainboard.gtl"));
}

TEST_F(CamDialogTest, MissingFolderIsReportedAndNothingWritten)
{
    Track(LayerC1);
    // The path lies inside the temporary folder but is never created, so the check for an existing
    // directory fails.
    lastFolder_ = dir_->File("gone");
    MakeGerberDialog();
    gerber_->show();
    Box(GerberCopperTop)->click();
    // The hook answers each message box with IDOK and records its request instead of showing it.
    ScopedMessageBoxHook answer(IDOK);
    gerber_->OKBtn->click();
    ASSERT_EQ(answer.requests().size(), 1u);
    EXPECT_EQ(answer.requests()[0].text,
              "The directory: \"" + lastFolder_ + "\" does not exist.\n\nPlease select a new output folder.");
    EXPECT_EQ(answer.requests()[0].caption, "Brenvale");
    EXPECT_FALSE(std::filesystem::exists(lastFolder_));
    EXPECT_EQ(LogLines(gerber_->Memo1), (std::vector<std::string>{"Created files:"}));
    // No folder is reported back because nothing was written.
    EXPECT_TRUE(remembered_.empty());
}

TEST_F(CamDialogTest, CreateWritesAndRefusedOverwritesCountNothing)
{
    Track(LayerC1);
    Track(LayerO);
    // No trailing slash here; the expected paths below add the separator themselves.
    lastFolder_ = dir_->Path().string();
    MakeGerberDialog();
    gerber_->show();
    gerber_->E_Prefix->setText("b");
    Box(GerberCopperTop)->click();
    Box(GerberOutline)->click();
    gerber_->OKBtn->click();
    // Each file name is the prefix "b" plus the default ending of its output.
    const std::string top = lastFolder_ + "/b_copper_top.gbr", outline = lastFolder_ + "/b_outline.gbr";
    EXPECT_TRUE(std::filesystem::exists(top));
    EXPECT_TRUE(std::filesystem::exists(outline));
    EXPECT_EQ(remembered_, (std::vector<std::string>{lastFolder_}));

    // Every overwrite refused: no file touched, the count 0.
    std::ofstream(top) << "old";
    // Only the top file was replaced by "old", but both files exist after the first run, so both
    // overwrite questions are asked and refused, giving two requests.
    ScopedMessageBoxHook refuse(IDCANCEL);
    gerber_->OKBtn->click();
    ASSERT_EQ(refuse.requests().size(), 2u);
    EXPECT_EQ(refuse.requests()[0].text, "The file \"" + top + "\" already exists.\n\nOverwrite?");
    EXPECT_EQ(refuse.requests()[0].icon, MsgIcon::Question);
    EXPECT_EQ(refuse.requests()[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(ReadText(top), "old");
    const std::vector<std::string> log = LogLines(gerber_->Memo1);
    // The first run added six lines to the heading and the refused run four more, ending with the
    // 48-dash rule and a count of 0.
    ASSERT_EQ(log.size(), 1u + 6 + 4);
    EXPECT_EQ(log[0], "Created files:");
    EXPECT_EQ(log[4], "-> " + top);
    EXPECT_EQ(log[6], "2 files created.");
    EXPECT_EQ(log[7], "");
    EXPECT_EQ(log[9], std::string(48, '-'));
    EXPECT_EQ(log[10], "0 files created.");
}

TEST_F(CamDialogTest, WriteErrorIsShownAndTheBoardRestored)
{
    TObjekt* track = Track(LayerC1);
    const std::vector<TFloatPoint> before = track->Points;
    // CamOrigin and Origin make the export work relative to an origin; the track's points must
    // still equal their old values after the failed write.
    CamOrigin = 1;
    Origin = {100000, -200000};
    lastFolder_ = dir_->Path().string();
    // A regular file named "plain-file" means "plain-file/top.gbr" cannot be created, which forces
    // a write error.
    std::ofstream(dir_->File("plain-file")) << "x";
    MakeGerberDialog();
    gerber_->show();
    Box(GerberCopperTop)->click();
    Name(GerberCopperTop)->setText("plain-file/top.gbr");
    ScopedMessageBoxHook answer(IDOK);
    gerber_->OKBtn->click();
    ASSERT_EQ(answer.requests().size(), 1u);
    EXPECT_EQ(answer.requests()[0].icon, MsgIcon::Error);
    EXPECT_NE(answer.requests()[0].text.find("plain-file/top.gbr"), std::string::npos);
    EXPECT_EQ(track->Points, before);
    // The failed output counts as no created file.
    EXPECT_EQ(LogLines(gerber_->Memo1).back(), "0 files created.");
    EXPECT_TRUE(remembered_.empty());
}

TEST_F(CamDialogTest, OptionsFollowTheControlsAndOffsetsAreStored)
{
    // Offsets are stored as integers in hundredths of a millimetre: 5 reads back as 0.05 mm and
    // -12 as -0.12 mm.
    SettingsIni->WriteInteger("Gerber", "LS_Offset_SMD", 5);
    SettingsIni->WriteInteger("Gerber", "SMD_Maske_Offset", -12);
    MakeGerberDialog();
    gerber_->CB_Spiegeln->setChecked(true);
    gerber_->CB_LS_SMD->setChecked(false);
    gerber_->CB_SMD_Invertiert->setChecked(true);
    // The pad mask offset comes from the edit, 0.2 mm, not from the settings file.
    gerber_->SE_LS_LA->SetValue(0.2f);
    TGerberOptions o = gerber_->Options();
    EXPECT_TRUE(o.Mirror);
    EXPECT_FALSE(o.Frame);
    EXPECT_FALSE(o.MaskSmdPads);
    EXPECT_TRUE(o.MaskPads);
    EXPECT_TRUE(o.SmdMaskInverted);
    EXPECT_NEAR(o.MaskPadOffset, 0.2, 1e-6);
    EXPECT_NEAR(o.MaskSmdOffset, 0.05, 1e-6);
    EXPECT_NEAR(o.SmdMaskOffset, -0.12, 1e-6);

    // Shown in mil, the offsets keep their millimetres.
    ShowMil = 1;
    // Showing the dialog with ShowMil set switches the edits to mil; Options() still returns
    // millimetres, within 0.001 because of the unit conversion.
    gerber_->show();
    EXPECT_TRUE(gerber_->SE_SMD->MIL());
    EXPECT_NEAR(gerber_->Options().MaskPadOffset, 0.2, 0.001);
    // 0.2 mm is saved as 20 hundredths; the unchanged SMD mask offset is written back as -12.
    gerber_->SaveSettings();
    EXPECT_EQ(SettingsIni->ReadInteger("Gerber", "LS_Offset_LA", 0), 20);
    EXPECT_EQ(SettingsIni->ReadInteger("Gerber", "SMD_Maske_Offset", 0), -12);
}

TEST_F(CamDialogTest, NamesDialogCancelAndDefault)
{
    // K1 is the key of the first file ending, the one shown in Edits[0].
    SettingsIni->WriteString("Gerber", "K1", ".top");
    SettingsIni->WriteInteger("Gerber", "LS_Offset_LA", 50);
    // A new names dialog loads its endings from the settings file; Edits[1] has no stored key and
    // shows its default.
    names_ = std::make_unique<TGerberDateinamenDlg>();
    QLineEdit* k1 = names_->Edits[0];
    EXPECT_EQ(k1->text(), QStringLiteral(".top"));
    EXPECT_EQ(names_->Edits[1]->text(), QStringLiteral("_copper_bottom.gbr"));

    k1->setText(".dropped");
    // Cancel reloads the edits from the stored values, dropping the typed ".dropped".
    names_->B_Cancel->click();
    EXPECT_EQ(k1->text(), QStringLiteral(".top"));

    k1->setText(".cmp");
    // OK writes the edits into the Gerber section.
    names_->B_OK->click();
    EXPECT_EQ(SettingsIni->ReadString("Gerber", "K1", ""), ".cmp");

    {
        // Refusing the question leaves both the edits and the stored names as they were.
        ScopedMessageBoxHook refuse(IDCANCEL);
        names_->B_Default->click();
        ASSERT_EQ(refuse.requests().size(), 1u);
        EXPECT_EQ(refuse.requests()[0].text, "Reset all filenames to default values ?");
    }
    EXPECT_EQ(k1->text(), QStringLiteral(".cmp"));
    ScopedMessageBoxHook agree(IDOK);
    // Agreeing resets every ending to its default and removes the whole Gerber section, including
    // the LS_Offset_LA value written at the start.
    names_->B_Default->click();
    EXPECT_EQ(k1->text(), QStringLiteral("_copper_top.gbr"));
    EXPECT_FALSE(SettingsIni->SectionExists("Gerber"));  // the offsets went with it
}

TEST_F(CamDialogTest, FrenchCaptionsAndHelpTopics)
{
    // LanguageState 2 selects the French texts for dialogs built after this point, and both
    // dialogs below are built after it.
    LanguageState = 2;
    MakeGerberDialog();
    TLochDlg drill;
    EXPECT_EQ(gerber_->windowTitle(), QStringLiteral("Exportation Gerber"));
    EXPECT_EQ(Box(GerberSmdMaskBottom)->text(), QStringLiteral("C2 - Masque CMS 2"));
    EXPECT_EQ(gerber_->OKBtn->text(), QString::fromUtf8("Créer fichiers Gerber..."));
    EXPECT_EQ(names_->windowTitle(), QStringLiteral("Extensions fichier Gerber"));
    EXPECT_EQ(drill.windowTitle(), QStringLiteral("Exportation Excellon"));
    EXPECT_EQ(drill.RB_Kupfer_HPGL->text(), QStringLiteral("Face 2 (miroir-x, HPGL comp.)"));

    std::vector<int> topics;
    // The help buttons call this shell hook with their topic number, so the topics can be
    // collected here.
    Shell.ShowHelpTopic = [&](int topic) { topics.push_back(topic); };
    gerber_->HelpBtn->click();
    drill.HelpBtn->click();
    EXPECT_EQ(topics, (std::vector<int>{45, 46}));
}

TEST_F(CamDialogTest, DrillOptionsDialogKeepsItsFormatSettings)
{
    // The drill dialog reads its format and separator settings from the Excellon section when it
    // is constructed, so these are written first.
    SettingsIni->WriteBool("Excellon", "MM32", true);
    SettingsIni->WriteBool("Excellon", "Zoll", false);
    SettingsIni->WriteBool("Excellon", "Komma", true);
    TLochDlg drill;
    EXPECT_TRUE(drill.RB_MM32->isChecked());
    EXPECT_TRUE(drill.cb_MitKomma->isChecked());
    // RB_Best and the three check boxes have no stored values here and show their defaults.
    EXPECT_TRUE(drill.RB_Best->isChecked());
    EXPECT_TRUE(drill.CB_Bohrungen->isChecked() && drill.CB_Vias->isChecked() && drill.CB_Sortieren->isChecked());
    EXPECT_EQ(drill.windowTitle(), QStringLiteral("Excellon export"));

    drill.RB_MM33->setChecked(true);
    drill.RB_Kupfer->setChecked(true);
    drill.CB_Vias->setChecked(false);
    drill.CB_NoComments->setChecked(true);
    // Options() reads the controls: RB_Kupfer gives the bottom side, and clearing CB_Vias leaves
    // Plated false while Unplated stays true.
    const TExcellonOptions o = drill.Options();
    EXPECT_EQ(o.Format, TExcellonFormat::Mm33);
    EXPECT_EQ(o.Side, TDrillSide::BottomGerber);
    EXPECT_TRUE(o.Unplated);
    EXPECT_FALSE(o.Plated);
    EXPECT_TRUE(o.DecimalPoint && o.NoComments);
    // Each format button is saved under its own key, so MM33 becomes true and MM32 false;
    // NoComments is stored as "Kommentare".
    drill.SaveSettings();
    EXPECT_TRUE(SettingsIni->ReadBool("Excellon", "MM33", false));
    EXPECT_FALSE(SettingsIni->ReadBool("Excellon", "MM32", true));
    EXPECT_TRUE(SettingsIni->ReadBool("Excellon", "Kommentare", false));
}

TEST(DrillListTextTest, MillimetresMilsAndTotals)
{
    // The total's wording depends on LanguageState, so the globals are reset before and after the
    // test.
    ResetCommonState();
    // Groups hold pad pointers, so one vector supplies distinct elements; its 10001 entries cover
    // the largest group below.
    std::vector<TObjekt> pads(10001);
    // Builds a group of n pad pointers with diameter d in board units, 10000 units to the
    // millimetre.
    auto group = [&](std::int32_t d, std::size_t n) {
        TDrillGroup g;
        g.Diameter = d;
        for (std::size_t i = 0; i < n; ++i)
            g.Pads.push_back(&pads[i]);
        return g;
    };
    // 2540 units are 0.254 mm, shown as 0.25 mm or 10 mil; 8000 are 0.80 mm or 31 mil; 10000 are
    // 1.00 mm or 39 mil. The total is 3 + 1 + 2 = 6.
    const TDrillList list = {group(2540, 3), group(8000, 1), group(10000, 2)};
    EXPECT_EQ(DrillListLines(list, false, '.'),
              (std::vector<std::string>{"   3 x  0.25 mm", "   1 x  0.80 mm", "   2 x  1.00 mm", std::string(16, '-'),
                                        "   6 drilings"}));
    EXPECT_EQ(DrillListLines(list, true, '.'),
              (std::vector<std::string>{"   3 x   10 mil", "   1 x   31 mil", "   2 x   39 mil", std::string(16, '-'),
                                        "   6 drilings"}));
    // The separator argument replaces the decimal point in the diameter.
    EXPECT_EQ(DrillListLines({group(8000, 3)}, false, ',')[0], "   3 x  0,80 mm");
    // Nothing chosen: the rule and a total of 0; wide numbers widen the line.
    EXPECT_EQ(DrillListLines({}, false, '.'), (std::vector<std::string>{std::string(16, '-'), "   0 drilings"}));
    // 1234560 units are 123.456 mm, shown as 123.46; the five-digit count overruns its
    // four-character field instead of being cut.
    EXPECT_EQ(DrillListLines({group(1234560, 10001)}, false, '.'),
              (std::vector<std::string>{"10001 x 123.46 mm", std::string(16, '-'), "10001 drilings"}));
    LanguageState = 2;
    EXPECT_EQ(DrillListLines({}, false, '.').back(), "   0 percages");
    ResetCommonState();
}

TEST_F(CamDialogTest, DrillListWindowRefreshesAndCopies)
{
    // The window calls Refresh to rebuild its list; here it writes a text that depends on CB_Vias,
    // so the copy below can be checked.
    TBohrInfoDlg window;
    int refreshed = 0;
    window.Refresh = [&](TBohrInfoDlg& w) {
        ++refreshed;
        w.Memo1->setPlainText(w.CB_Vias->isChecked() ? "all" : "unplated");
    };
    EXPECT_TRUE(window.CB_Bohrungen->isChecked());
    // Each click on either check box runs Refresh once.
    window.CB_Vias->click();
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(window.Memo1->toPlainText(), QStringLiteral("unplated"));
    window.CB_Bohrungen->click();
    EXPECT_EQ(refreshed, 2);

    LanguageState = 1;
    // Button1 copies the memo text to the clipboard and confirms with a message box, answered here
    // by the hook.
    ScopedMessageBoxHook answer(IDOK);
    window.Button1->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("unplated"));
    ASSERT_EQ(answer.requests().size(), 1u);
    EXPECT_EQ(answer.requests()[0].text, "The text is now in the clipboard");
    EXPECT_EQ(window.Button1->text(), QStringLiteral("Clip&board..."));
}

}  // namespace
