// What the window reads at start-up: the language (its own panels and Qt's
// own boxes and dialogs speak it) and the design rules of the DRC panel,
// which come back after a restart.

#include "tests/support/qt_app.h"
#include "tests/app/language_file.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/drc_panel.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "ui/layout_spin_edit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Unlike ShownFormTest, each test here writes a language file first and then starts the window
// itself, sometimes several times in one test.
class StartLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object must exist before any widget is built. The program folder is
        // created up front, and the INI file is later read from it.
        EnsureTestApplication();
        ASSERT_TRUE(config_.isValid());
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    void TearDown() override
    {
        // The window is destroyed first. After that, the Qt translations are loaded with 1 and
        // LanguageState is set to 0, so a later test does not start in this test's language.
        form_.reset();
        LoadQtTranslations(1);
        LanguageState = 0;
    }
    QString folder() const { return config_.path() + QStringLiteral("/Brenvale60"); }
    // A failed ASSERT inside this helper only leaves the helper, and the calling test goes on.
    void WriteLanguage(int language) { ASSERT_TRUE(WriteLanguageFile(config_.path(), language)); }
    // Global state and the document name are reset before each construction, so a second Start in
    // the same test begins like a fresh program run. The window then gets 100 ms of event
    // processing.
    void Start()
    {
        ResetCommonState();
        ResetSettingsGlobals();
        DocumentFileName.clear();
        form_ = std::make_unique<TForm1>();
        form_->show();
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }

    ScopedConfigHome config_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(StartLanguageTest, DrcRulesComeBackAfterARestart)
{
    WriteLanguage(1);
    Start();
    TDRC_Dlg& drc = *form_->DRC_Dlg;
    // These values are checked in the INI as integers: 0.20 is stored as 2000 and 6.5 as 65000.
    drc.SE_Kupfer->SetValue(0.20f);
    drc.SE_BohrMax->SetValue(6.5f);
    drc.CB_HoleOnSMD->setChecked(false);
    drc.CB_TrackMin->setChecked(false);
    // The INI is read only after the window has accepted the close and been destroyed.
    ASSERT_TRUE(form_->close());
    form_.reset();

    IniFile stored((folder() + QStringLiteral("/BRENVALE60.INI")).toStdString());
    EXPECT_EQ(stored.ReadInteger("DRC", "WKupfer", 0), 2000);
    EXPECT_EQ(stored.ReadInteger("DRC", "WBohrMax", 0), 65000);
    EXPECT_FALSE(stored.ReadBool("DRC", "HoleOnSMD", true));

    // The second start reads the same settings folder. DrcLimitUnits turns the spin values back
    // into integer units, so they can be compared exactly rather than as floats. CB_SilkOnPad was
    // never touched and must still be checked.
    Start();
    TDRC_Dlg& again = *form_->DRC_Dlg;
    EXPECT_EQ(DrcLimitUnits(again.SE_Kupfer->GetValue()), 2000);
    EXPECT_EQ(DrcLimitUnits(again.SE_BohrMax->GetValue()), 65000);
    EXPECT_FALSE(again.CB_HoleOnSMD->isChecked());
    EXPECT_FALSE(again.CB_TrackMin->isChecked());
    EXPECT_TRUE(again.CB_SilkOnPad->isChecked());
}

TEST_F(StartLanguageTest, DrcPanelSpeaksTheLanguageOfTheStart)
{
    struct Case {
        int language;
        const char* group1;
        const char* copper;
        const char* complete;
        const char* window;
        const char* selectAll;
    } cases[] = {
        // The German interface shows the English captions.
        {0, "Minimum distance", "Copper:", "Complete...", "Window...", "Select all"},
        {1, "Minimum distance", "Copper:", "Complete...", "Window...", "Select all"},
        {2, "Distance minimale", "Cuivre:", "Complet...", "Fenêtre...", "Sélectionner tout"},
    };
    for (const Case& c : cases) {
        WriteLanguage(c.language);
        // Each case writes its own language file and starts a new window, which is destroyed at
        // the end of the iteration.
        Start();
        const TDRC_Dlg& drc = *form_->DRC_Dlg;
        EXPECT_EQ(drc.GroupBox1->title(), QString::fromUtf8(c.group1)) << c.language;
        EXPECT_EQ(drc.CB_KupferAbstand->text(), QString::fromUtf8(c.copper)) << c.language;
        EXPECT_EQ(drc.B_Komplett->text(), QString::fromUtf8(c.complete)) << c.language;
        EXPECT_EQ(drc.B_Fenster->text(), QString::fromUtf8(c.window)) << c.language;
        EXPECT_EQ(drc.B_SelectAll->text(), QString::fromUtf8(c.selectAll)) << c.language;
        form_.reset();
    }
}

TEST_F(StartLanguageTest, SavePromptButtonsSpeakTheLanguage)
{
    struct Case {
        int language;
        const char* yes;
        const char* no;
        const char* cancel;
    } cases[] = {
        {0, "Ja", "Nein", "Abbrechen"},
        {1, "Yes", "No", "Cancel"},
        {2, "Oui", "Non", "Annuler"},
    };
    for (const Case& c : cases) {
        WriteLanguage(c.language);
        Start();
        // The added board and the modified flag make closing ask whether to save. The hook answers
        // Cancel and records the request.
        AddBoard("Board 2", 1000000, 1000000);
        DocumentModified = 1;
        ScopedMessageBoxHook answer(IDCANCEL);
        EXPECT_FALSE(form_->close());  // Cancel keeps the program running
        ASSERT_EQ(answer.requests().size(), 1u);
        ASSERT_EQ(answer.requests()[0].buttons, MsgButtons::YesNoCancel);
        // The box is built from the recorded request so its button captions can be read. The '&'
        // mnemonic markers are removed before comparing.
        const std::unique_ptr<QMessageBox> box = BuildMessageBox(answer.requests()[0]);
        const auto text = [&](QMessageBox::StandardButton b) { return box->button(b)->text().remove(QLatin1Char('&')); };
        EXPECT_EQ(text(QMessageBox::Yes), QString::fromUtf8(c.yes)) << c.language;
        EXPECT_EQ(text(QMessageBox::No), QString::fromUtf8(c.no)) << c.language;
        EXPECT_EQ(text(QMessageBox::Cancel), QString::fromUtf8(c.cancel)) << c.language;
        // DocumentModified is a global set by this test, so it is cleared before the window goes
        // and the next case starts.
        DocumentModified = 0;
        form_.reset();
    }
}

TEST_F(StartLanguageTest, OpenWithAMissingNameGivesTheProgramsMessage)
{
    struct Case {
        int language;
        const char* text;
        const char* caption;
    } cases[] = {
        {0, "Datei nicht gefunden", "Öffnen"},
        {1, "File not found!", "Open"},
        {2, "Fichier non trouvé", "Ouvrir"},
    };
    for (const Case& c : cases) {
        WriteLanguage(c.language);
        Start();
        const QString missing = config_.path() + QStringLiteral("/missing.bvl6");
        bool typed = false;
        // The user types a name that does not exist into the file dialog.
        QTimer typing;
        typing.setInterval(50);
        bool dialogsOwnBox = false, dialogKeptOpen = false;
        // The timer fires inside the modal loop of the file dialog. The first tick types the
        // missing name and posts Return. Any later tick that still finds the dialog open, or finds
        // a box the dialog raised itself, records that and rejects it, so trigger() below can
        // still return.
        QObject::connect(&typing, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // A box of the file dialog itself would stop the test here.
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    dialogsOwnBox = true;
                    box->reject();
                    if (auto* dialog = qobject_cast<QFileDialog*>(box->parentWidget()))
                        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                    continue;
                }
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                if (typed) {
                    // The dialog did not take the name.
                    dialogKeptOpen = true;
                    QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                    continue;
                }
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                // No name field yet: this tick ends, and the next one tries again.
                if (!name)
                    return;
                name->setText(missing);
                // Posted, so that this tick ends before the dialog acts.
                QCoreApplication::postEvent(name, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                typed = true;
            }
        });
        typing.start();
        // The program's own warning is answered with OK and recorded. Exactly one request must
        // arrive, with the language's text and caption and a warning icon.
        ScopedMessageBoxHook answer(IDOK);
        // trigger() returns only after the dialog and the program's message are done, so the
        // typing timer can be stopped right after.
        form_->findChild<QAction*>(QStringLiteral("ffnen1"))->trigger();
        typing.stop();
        EXPECT_TRUE(typed) << c.language;
        EXPECT_FALSE(dialogsOwnBox) << c.language;
        EXPECT_FALSE(dialogKeptOpen) << c.language;
        ASSERT_EQ(answer.requests().size(), 1u) << c.language;
        EXPECT_EQ(answer.requests()[0].text, c.text);
        EXPECT_EQ(answer.requests()[0].caption, c.caption);
        EXPECT_EQ(answer.requests()[0].icon, MsgIcon::Warning);
        form_.reset();
    }
}

}  // namespace
