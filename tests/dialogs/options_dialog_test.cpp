// The options dialog, the colour schemes and the grid dialogs in the running
// window: menu items open them, the test answers as a user would.

#include "tests/app/shown_form_fixture.h"
#include "tests/app/modal_answer.h"
#include "dialogs/color_schemes.h"
#include "dialogs/grid_dialogs.h"
#include "dialogs/options_dialog.h"
#include "app/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Runs on the shown main window, form_. Run opens the menu item by its object name, and the
// callback answers the modal TOptionsDlg. Every call sits in ASSERT_TRUE, so a false result stops
// the test.
class OptionsDialogTest : public ShownFormTest {
protected:
    bool Run(const char* item, const std::function<void(TOptionsDlg&)>& answer)
    {
        return RunMenuAndAnswer<TOptionsDlg>(form_.get(), item, answer);
    }
    static QByteArray FileBytes(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        // A file that cannot be opened yields an empty array, so size checks fail instead of
        // throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(OptionsDialogTest, UndoAutosaveAndUnitAreConvertedOnOk)
{
    // The spin edit shows one more than UndoDepth: 49 is shown as 50, and entering 1 stores 0.
    EXPECT_EQ(UndoDepth, 49);
    QToolButton* unit = form_->SB_Einheit;
    unit->setText(QStringLiteral("marker"));
    ASSERT_TRUE(Run("Grundeinstellungen1", [](TOptionsDlg& d) {
        EXPECT_EQ(d.CurrentPage(), 0);
        EXPECT_EQ(d.SE_Undo->value(), 50);  // the default lies within the range
        d.SE_Undo->setValue(1);
        d.CB_AutoSave->setChecked(true);
        d.SE_AutoSaveMinuten->setValue(7);
        d.accept();
    }));
    EXPECT_EQ(UndoDepth, 0);
    // 7 minutes become 7 × 60000 = 420000 ms.
    EXPECT_EQ(form_->AutoSaveTimer->interval(), 420000);
    EXPECT_TRUE(form_->AutoSaveTimer->isActive());
    // The unit button is set again only when the unit changes, so the planted "marker" text
    // survives.
    EXPECT_EQ(unit->text(), QStringLiteral("marker"));  // unit unchanged: not applied again

    // unchecking keeps the interval but stops the timer; a new unit is applied
    ASSERT_TRUE(Run("Autospeichern1", [](TOptionsDlg& d) {
        // Each menu item opens its own page: Autospeichern1 page 8, Grundeinstellungen1 page 0,
        // Arbeitsverzeichnisse1 page 2.
        EXPECT_EQ(d.CurrentPage(), 8);
        EXPECT_EQ(d.SE_AutoSaveMinuten->value(), 7);
        d.CB_AutoSave->setChecked(false);
        EXPECT_FALSE(d.SE_AutoSaveMinuten->isEnabled());
        d.CB_Einheit->setCurrentIndex(1);
        d.accept();
    }));
    EXPECT_FALSE(form_->AutoSaveTimer->isActive());
    EXPECT_EQ(form_->AutoSaveTimer->interval(), 420000);
    EXPECT_EQ(ShowMil, 1);
    EXPECT_EQ(unit->text(), QStringLiteral("mil"));
}

TEST_F(OptionsDialogTest, HotkeyConflictsAreRefused)
{
    const std::string before = ToolHotkeys;
    ASSERT_TRUE(Run("Grundeinstellungen1", [&](TOptionsDlg& d) {
        QStringList messages;
        d.ShowMessage = [&](const QString& m) { messages << m; };
        d.LB_Hotkeys->selectRow(0);
        // Row 0 is locked, so its hotkey button is disabled.
        EXPECT_FALSE(d.SB_Hotkey->isEnabled());  // Escape stays
        d.LB_Hotkeys->selectRow(2);              // the track tool
        const QChar other = QLatin1Char(before[0]);  // the zoom tool's letter
        struct Case {
            QChar letter;
            bool taken;
        };
        QChar freeLetter;
        // Picks the first letter from A to Z that no tool uses and that is not 'E', which the
        // dialog refuses as taken.
        for (char c = 'A'; c <= 'Z'; ++c)
            if (before.find(c) == std::string::npos && c != 'E') {
                freeLetter = QLatin1Char(c);
                break;
            }
        const Case cases[] = {{other, true}, {QLatin1Char('E'), true}, {freeLetter, false}};
        for (const Case& c : cases) {
            messages.clear();
            // Z1Click returns false and shows exactly one message for a taken letter; it accepts
            // the free one silently.
            EXPECT_EQ(d.Z1Click(c.letter), !c.taken) << c.letter.toLatin1();
            EXPECT_EQ(messages.size(), c.taken ? 1 : 0);
            if (c.taken)
                EXPECT_EQ(messages.value(0), QStringLiteral("The hotkey \"%1\" is already in use.").arg(c.letter));
        }
        EXPECT_EQ(d.LB_Hotkeys->item(2, 1)->text(), QString(freeLetter));
        d.accept();
    }));
    EXPECT_NE(ToolHotkeys, before);
    // Only the first two characters of ToolHotkeys may change.
    EXPECT_EQ(ToolHotkeys.substr(2), before.substr(2));
}

TEST_F(OptionsDialogTest, FoldersBecomeLastUsedOnlyWhenFilled)
{
    DialogFolder(FolderKind::Gerber).last = "/tmp/gerber-last";
    DialogFolder(FolderKind::Bitmap).last = "/tmp/bitmap-last";
    ASSERT_TRUE(Run("Arbeitsverzeichnisse1", [](TOptionsDlg& d) {
        EXPECT_EQ(d.CurrentPage(), 2);
        // While CB_EqualDir is checked, only the first folder edit stays enabled.
        d.CB_EqualDir->setChecked(true);
        EXPECT_TRUE(d.FolderEdits[0]->isEnabled());
        EXPECT_FALSE(d.FolderEdits[1]->isEnabled());
        d.CB_EqualDir->setChecked(false);
        d.FolderEdits[1]->clear();
        d.FolderEdits[2]->setText(QStringLiteral("/tmp/bitmaps"));
        d.accept();
    }));
    // The cleared edit leaves the Gerber last-used folder as it was. The filled bitmap edit
    // becomes both its fixed and its last folder.
    EXPECT_EQ(DialogFolder(FolderKind::Gerber).last, "/tmp/gerber-last");
    EXPECT_EQ(DialogFolder(FolderKind::Bitmap).last, "/tmp/bitmaps");
    EXPECT_EQ(DialogFolder(FolderKind::Bitmap).fixed, "/tmp/bitmaps");
    EXPECT_FALSE(EqualDirMode);
}

TEST_F(OptionsDialogTest, UserSchemeIsWrittenOnOkAndCancelRestoresTheBoard)
{
    const std::string file2 = UserSchemeFileName(2);
    ASSERT_TRUE(Run("Grundeinstellungen1", [](TOptionsDlg& d) {
        d.SelectPage(1);
        // Scheme 0 is built in: its reset button and colour panels are disabled. Choosing scheme 2
        // loads the default colours and unlocks them.
        EXPECT_FALSE(d.B_Default->isEnabled());  // the built-in scheme is locked
        EXPECT_FALSE(d.ColorPanels[0]->isEnabled());
        d.CB_Farben->setCurrentIndex(2);
        d.CB_FarbenChange();
        EXPECT_TRUE(d.B_Default->isEnabled());
        EXPECT_EQ(d.EditColors, DefaultColorScheme);
        d.accept();
    }));
    TColorScheme back{};
    EXPECT_EQ(ReadSchemeFile(file2, back), SchemeFileResult::Read);
    EXPECT_EQ(back, DefaultColorScheme);
    // OK writes user scheme 2 as a 48-byte file that reads back equal to DefaultColorScheme.
    EXPECT_EQ(FileBytes(file2).size(), 48);

    // Cancel after picking a new background: the board gets the old colours back
    const TColorScheme before = CurrentColorScheme;
    ASSERT_TRUE(Run("Grundeinstellungen1", [](TOptionsDlg& d) {
        d.SelectPage(1);
        EXPECT_EQ(d.CB_Farben->currentIndex(), 2);
        // PickColor and AskSaveColors are replaced by lambdas that answer at once, so no nested
        // dialog opens.
        d.PickColor = [](TColor) { return std::optional<TColor>(0x00FF00); };
        d.ChooseColor(SlotBackground);
        EXPECT_EQ(CurrentColorScheme[SlotBackground], 0x00FF00u);  // shown at once
        d.CB_Farben->setCurrentIndex(3);
        d.AskSaveColors = [] { return false; };
        d.CB_FarbenChange();
        d.reject();
    }));
    // Cancel puts back the board colours changed at once by ChooseColor. The form's dialog keeps
    // scheme 2 selected, and the file is untouched because "No" was answered.
    EXPECT_EQ(CurrentColorScheme, before);
    EXPECT_EQ(form_->OptionsDlg->CB_Farben->currentIndex(), 2);
    EXPECT_EQ(FileBytes(file2).size(), 48);
    ASSERT_EQ(ReadSchemeFile(file2, back), SchemeFileResult::Read);
    EXPECT_EQ(back, DefaultColorScheme);  // "No" discarded the edit
}

TEST_F(OptionsDialogTest, YesSavesTheEditedSchemeNotTheNewOne)
{
    ASSERT_TRUE(Run("Grundeinstellungen1", [](TOptionsDlg& d) {
        d.CB_Farben->setCurrentIndex(1);
        d.CB_FarbenChange();
        d.PickColor = [](TColor) { return std::optional<TColor>(0x123456); };
        d.ChooseColor(SlotC1);
        d.CB_Farben->setCurrentIndex(3);
        d.AskSaveColors = [] { return true; };
        d.CB_FarbenChange();
        EXPECT_EQ(d.EditColors, DefaultColorScheme);  // scheme 3 shown
        d.accept();
    }));
    TColorScheme one{};
    ASSERT_EQ(ReadSchemeFile(UserSchemeFileName(1), one), SchemeFileResult::Read);
    // "Yes" writes the edited scheme 1 with its new C1 colour, while scheme 3 becomes pending on
    // the form.
    EXPECT_EQ(one[SlotC1], 0x123456u);
    EXPECT_EQ(form_->PendingColorScheme, 3);
}

TEST_F(OptionsDialogTest, GridHotkeyDialogChangesOnlyOnOk)
{
    const auto before = GridHotkeys;
    ASSERT_TRUE(RunMenuAndAnswer<TRasterHotkeysDlg>(form_.get(), "Hotkeys1", [](TRasterHotkeysDlg& d) {
        // Reject leaves GridHotkeys alone; reopening shows the old first code. Only accept stores
        // the edited code.
        d.Codes[0] = 10002545;
        d.reject();
    }));
    EXPECT_EQ(GridHotkeys, before);
    ASSERT_TRUE(RunMenuAndAnswer<TRasterHotkeysDlg>(form_.get(), "Hotkeys1", [&](TRasterHotkeysDlg& d) {
        EXPECT_EQ(d.Codes[0], before[0]);
        d.Codes[0] = 10002545;
        d.accept();
    }));
    EXPECT_EQ(GridHotkeys[0], 10002545);
}

TEST_F(OptionsDialogTest, AddedUserGridComesFromTheGridDialog)
{
    // The grid menu holds R_Hinzufuegen only after it has been filled, so it is filled before the
    // run and again before the search.
    form_->RasterPopupPopup();  // the grid menu is filled when it opens
    ASSERT_TRUE(RunMenuAndAnswer<TRasterDlg>(form_.get(), "R_Hinzufuegen", [](TRasterDlg& d) {
        QStringList messages;
        d.ShowMessage = [&](const QString& m) { messages << m; };
        d.E_Raster->setText(QStringLiteral("10.5"));
        // Values above 10 mm are refused with one message, and the dialog stays open for another
        // try.
        d.accept();  // refused: stays open
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages, QStringList{QStringLiteral("The grid must not exceed 10 mm.")});
        d.E_Raster->setText(QStringLiteral("2.54"));
        d.accept();
    }));
    form_->RasterPopupPopup();
    bool found = false;
    for (QAction* a : form_->USER->actions())
        found = found || a->text().startsWith(QStringLiteral("2.54 mm"));
    EXPECT_TRUE(found);
}

}  // namespace
