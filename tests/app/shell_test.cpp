// The shell around the document: help pages and the help window, the about
// box and the splash, the close with its prompt and writers, the recent-file
// list of the File menu and the autosave copy.

#include "tests/support/qt_environment.h"
#include "dialogs/about_box.h"
#include "dialogs/help_window.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "model/boards.h"
#include "model/closesave.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "model/element.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace {


// Runs a local event loop for about ms milliseconds so that posted events, timers and window shows
// are handled. The single-shot timer ends the loop, so the call returns on time even when nothing
// else happens.
void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Reads the whole file, including Qt resource paths that begin with ':'. A file that cannot be
// opened gives an empty array, so a missing file compares equal to an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or truncates the file. ASSERT_TRUE inside a void helper returns only from this helper,
// so the calling test carries on after a failed open.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The title of a help page resource.
QString pageTitle(const QUrl& page)
{
    // The page URL's path, for example "/help/topic45.html", gets a ':' in front so it is read
    // from the compiled resources rather than from disk.
    const QString html = QString::fromUtf8(fileBytes(QLatin1Char(':') + page.path()));
    // '.' does not match a newline here, so a title split across lines gives no match and an empty
    // string. The greedy capture runs to the last </title> on the line.
    const auto m = QRegularExpression(QStringLiteral("<title>(.*)</title>")).match(html);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Each test starts from reset globals and an empty scoped config folder. The form is built only by
// start(), or by hand when a test must see it before it is shown.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path and the settings file live under dir_, so the test stops here when the folder
        // is not valid.
        ASSERT_TRUE(dir_.isValid());
        // The document, the boards and the close writers are globals, so these resets keep one
        // test's state from reaching the next.
        ResetCommonState();
        ResetSettingsGlobals();
        ResetCloseSaves();
        DocumentFileName.clear();
        MacroModified = 0;
    }
    void TearDown() override
    {
        // The form is destroyed before the close writers and the macro flag are reset, so its
        // teardown still runs against this test's state.
        form_.reset();
        ResetCloseSaves();
        MacroModified = 0;
    }

    // Builds "<folder>/name" for a test file inside the scoped folder.
    QString path(const char* name) const { return dir_.path() + QLatin1Char('/') + QLatin1String(name); }
    // The settings file the form reads at start and writes at close. Tests preset it before
    // start() and read it back only after form_ is reset.
    std::string settingsPath() const { return dir_.path().toStdString() + "/Brenvale60/BRENVALE60.INI"; }

    // Resets the common state again because some tests call start() once per case in a loop.
    // show() plus 150 ms of events lets the window come up and the splash tick free the splash.
    TForm1& start()
    {
        ResetCommonState();
        form_ = std::make_unique<TForm1>();
        form_->show();
        runEvents(150);
        return *form_;
    }
    // A board with one pad and the changed mark: the close asks about it.
    static void changeDocument()
    {
        // One round pad makes the board non-empty. Setting DocumentModified to 1 is what makes
        // close() show its Yes/No/Cancel prompt.
        ObjectList->Add()->InitPad(FloatPoint(50000, -50000), LayerC1, 15000, 5000, FormRound);
        DocumentModified = 1;
    }

    // Writes keys into the settings file before the start.
    void preset(const std::vector<std::tuple<const char*, const char*, const char*>>& values)
    {
        // All keys go into one IniFile and are written by a single UpdateFile. That call must
        // succeed before the form starts and reads the file.
        IniFile ini(settingsPath());
        for (const auto& [section, key, value] : values)
            ini.WriteString(section, key, value);
        ASSERT_TRUE(ini.UpdateFile());
    }

    ScopedConfigHome dir_;  // the settings folder and the test's files
    // Null until start(), or until a test constructs the form itself.
    std::unique_ptr<TForm1> form_;
    // Message boxes answer No by default. Tests declare narrower hooks for Cancel or OK, and those
    // hooks also record the requests that are checked afterwards.
    ScopedMessageBoxHook answers_{IDNO};
};

// ---------------------------------------------------------------------------
// Help

TEST_F(ShellTest, EveryDialogTopicOpensItsOwnPage)
{
    // A help topic number and the <title> its page must carry.
    struct Case {
        int topic;
        const char* title;
    };
    const Case cases[] = {
        {6, "New board"},    {7, "Grid value"},        {8, "Layers"},
        {17, "Special forms"}, {18, "Text"},           {25, "Autorouter"},
        {29, "Photo view"},  {32, "Isolation milling (HPGL)"}, {33, "Scanned copy"},
        {40, "Print"},       {41, "Export as BMP"},    {42, "Export as GIF"},
        {43, "Export as JPEG"}, {45, "Gerber export"}, {46, "Excellon drill file"},
        {47, "Component"},   {51, "Options"},          {54, "Footprint wizard"},
        {56, "Project information"}, {61, "Parts list"}, {65, "Step and repeat"},
        {66, "Gerber and Excellon import"},
    };
    // ShowHelpPage is replaced so that the pages are recorded instead of opened in the help
    // window.
    TForm1& form = start();
    std::vector<QUrl> shown;
    form.ShowHelpPage = [&](const QUrl& page) { shown.push_back(page); };
    // The table must have as many entries as HelpTopics(), so a topic added to the program without
    // a case here fails the test.
    ASSERT_EQ(HelpTopics().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        shown.clear();
        // What a dialog's help button does.
        CallHook(Shell.ShowHelpTopic, c.topic);
        ASSERT_EQ(shown.size(), 1u);
        // Topic numbers are padded to two digits: topic 6 expects "qrc:/help/topic06.html", and
        // topic 45 expects "topic45.html".
        EXPECT_EQ(shown[0], QUrl(QStringLiteral("qrc:/help/topic%1.html").arg(c.topic, 2, 10, QLatin1Char('0'))));
        EXPECT_EQ(pageTitle(shown[0]), QString::fromUtf8(c.title));
    }
    // A topic without a page, the Help menu and F1 open the contents.
    shown.clear();
    // Topic 99 has no page. It and the menu item each record the contents page once, which gives
    // the two equal entries checked next.
    CallHook(Shell.ShowHelpTopic, 99);
    form.Index1->trigger();
    EXPECT_EQ(shown, (std::vector<QUrl>{HelpContentsPage(), HelpContentsPage()}));
    EXPECT_EQ(form.Index1->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(pageTitle(HelpContentsPage()), QStringLiteral("Contents"));
}

// The contents page links every topic page, and every link of every page
// leads to a page that exists.
TEST_F(ShellTest, HelpPagesLinkOnlyToPagesThatExist)
{
    // Reads the contents page's HTML to search for each topic's link in it.
    const QUrl contents = HelpContentsPage();
    const QString index = QString::fromUtf8(fileBytes(QLatin1Char(':') + contents.path()));
    for (int topic : HelpTopics()) {
        const QUrl page = HelpPageForTopic(topic);
        // The link must be the bare file name in double quotes, for example href="topic06.html",
        // which is relative to the contents page.
        EXPECT_TRUE(index.contains(QStringLiteral("href=\"") + page.fileName() + QLatin1Char('"'))) << topic;
    }
    std::vector<QUrl> pages{contents};
    for (int topic : HelpTopics())
        pages.push_back(HelpPageForTopic(topic));
    // Only double-quoted href values are captured. Single-quoted or unquoted links are not
    // checked.
    const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    for (const QUrl& page : pages) {
        const QString html = QString::fromUtf8(fileBytes(QLatin1Char(':') + page.path()));
        // Stops at the first page that is missing or empty, since its links cannot be checked.
        ASSERT_FALSE(html.isEmpty()) << page.toString().toStdString();
        for (const auto& m : link.globalMatch(html)) {
            // Relative links are resolved against the page: "topic07.html" on
            // "qrc:/help/topic06.html" becomes "/help/topic07.html". path() drops any "#anchor",
            // so an anchor link is checked against the page file it names.
            const QUrl target = page.resolved(QUrl(m.captured(1)));
            EXPECT_TRUE(QFile::exists(QLatin1Char(':') + target.path()))
                << page.toString().toStdString() << " -> " << m.captured(1).toStdString();
        }
    }
}

TEST_F(ShellTest, HelpWindowShowsThePageAndGoesBack)
{
    TForm1& form = start();
    // Opening a topic creates the help window as a child named "HelpWindow".
    form.WMHelpTopic(45);
    auto* help = form.findChild<THelpWindow*>(QStringLiteral("HelpWindow"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Browser->documentTitle(), QStringLiteral("Gerber export"));
    // The first page has no history yet, so Back starts disabled.
    EXPECT_FALSE(help->SB_Back->isEnabled());
    help->SB_Contents->click();
    EXPECT_EQ(help->Browser->documentTitle(), QStringLiteral("Contents"));
    ASSERT_TRUE(help->SB_Back->isEnabled());
    help->SB_Back->click();
    EXPECT_EQ(help->Browser->documentTitle(), QStringLiteral("Gerber export"));
    // A second call reuses the window.
    form.Index1Click();
    EXPECT_EQ(form.findChildren<THelpWindow*>().size(), 1);
    EXPECT_EQ(help->Browser->documentTitle(), QStringLiteral("Contents"));

    // Help from a modal dialog goes with the dialog, which would otherwise
    // block it; afterwards it is the main window's again.
    QDialog dialog(&form);
    // dialog.exec() blocks, so the checks run from a zero timer. It fires inside the dialog's own
    // loop while the dialog is modal, and reject() then ends exec().
    QTimer::singleShot(0, [&] {
        CallHook(Shell.ShowHelpTopic, 46);
        EXPECT_EQ(help->parentWidget(), &dialog);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->Browser->documentTitle(), QStringLiteral("Excellon drill file"));
        dialog.reject();
    });
    dialog.exec();
    // Once the dialog is gone, the help is reparented back to the main window and stays shown.
    form.Index1Click();
    EXPECT_EQ(help->parentWidget(), &form);
    EXPECT_TRUE(help->isVisible());
    // Closing the program closes the help.
    form.close();
    // The help window is hidden along with the main window rather than staying open on its own.
    EXPECT_FALSE(help->isVisible());
}

// ---------------------------------------------------------------------------
// About box and splash

TEST_F(ShellTest, SplashIsBorderlessAndFramedInWhiteTheAboutBoxIsNot)
{
    // The form is built without start(), so there is no show and no event processing. The splash
    // must therefore exist and be visible from the constructor alone.
    ResetCommonState();
    form_ = std::make_unique<TForm1>();
    TInfoDlg* splash = form_->Splash;
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->SplashMode);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash->L_Adresse->isHidden());
    EXPECT_TRUE(splash->WebLabel->isHidden());
    EXPECT_TRUE(splash->OKBtn->isHidden());
    // Only the picture is left.
    EXPECT_EQ(splash->Titel->geometry(), QRect(14, 10, 260, 140));
    // The splash height is 150: a 10 px top offset plus the 140 px picture.
    EXPECT_EQ(splash->height(), 150);
    // The mask's bounds equal the picture's place, so nothing outside the picture is drawn.
    EXPECT_EQ(splash->mask().boundingRect(), QRect(14, 10, 260, 140));
    const QImage framed = splash->Titel->pixmap().toImage();
    ASSERT_EQ(framed.size(), QSize(260, 140));
    // Masking with 0xFFFFFF drops the alpha byte. The four corners and two edge midpoints of the
    // 260×140 picture must be white.
    for (QPoint p : {QPoint(0, 0), QPoint(259, 0), QPoint(0, 139), QPoint(259, 139), QPoint(130, 0), QPoint(0, 70)})
        EXPECT_EQ(framed.pixel(p) & 0xFFFFFF, 0xFFFFFFu) << p.x() << "," << p.y();
    // The pixel just inside the corner is not white, so the white frame is exactly one pixel wide.
    EXPECT_NE(framed.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);

    // The splash tick frees it.
    form_->show();
    runEvents(150);
    // After the form is shown, the splash tick frees the splash and clears the pointer.
    EXPECT_EQ(form_->Splash, nullptr);

    // The about box: a dialog with frame, labels and button; its picture has
    // no white frame; the link opens the help contents.
    std::vector<QUrl> shown;
    form_->ShowHelpPage = [&](const QUrl& page) { shown.push_back(page); };
    // looked proves the timer body ran. If no modal box appears, ASSERT_NE only leaves the lambda,
    // and the check after the trigger then fails.
    bool looked = false;
    QTimer::singleShot(0, [&] {
        // The about box is found as the active modal widget because trigger() blocks in its exec()
        // until OK is clicked.
        auto* box = qobject_cast<TInfoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        looked = true;
        EXPECT_FALSE(box->SplashMode);
        EXPECT_FALSE(box->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(box->OKBtn->isHidden());
        EXPECT_FALSE(box->WebLabel->isHidden());
        EXPECT_TRUE(box->L_Adresse->text().startsWith(QStringLiteral("Brenvale 6.0")));
        EXPECT_EQ(box->Titel->geometry(), QRect(14, 10, 260, 140));
        // Unlike the splash, the about box's picture has a coloured top-left pixel, so it has no
        // white frame.
        EXPECT_NE(box->Titel->pixmap().toImage().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_GT(box->L_Adresse->y(), box->Titel->geometry().bottom());
        box->WebLabelMouseEnter();
        EXPECT_TRUE(box->WebLabel->font().underline());
        box->WebLabelMouseExit();
        EXPECT_FALSE(box->WebLabel->font().underline());
        // The homepage label records the help contents page. That is the one entry checked after
        // the box closes.
        box->SB_HomepageClick();
        box->OKBtn->click();
    });
    form_->Info2->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(shown, std::vector<QUrl>{HelpContentsPage()});
}

// Without a title picture the about box and the splash still come up.
TEST_F(ShellTest, MissingTitlePictureLeavesBoxAndSplashWithoutIt)
{
    TForm1& form = start();
    // A null pixmap stands for a title picture that could not be loaded.
    form.TitlePicture = [] { return QPixmap(); };
    bool looked = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TInfoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        looked = true;
        EXPECT_TRUE(box->Titel->isHidden());
        EXPECT_FALSE(box->OKBtn->isHidden());
        // Without the picture, the address label moves up near the top of the box.
        EXPECT_LT(box->L_Adresse->y(), 40);
        box->OKBtn->click();
    });
    form.Info2Click();
    EXPECT_TRUE(looked);

    form.ShowSplash();
    ASSERT_NE(form.Splash, nullptr);
    EXPECT_TRUE(form.Splash->isVisible());
    EXPECT_FALSE(form.Splash->L_Adresse->isHidden());
    // The splash keeps its address label in this case and grows tall enough to show it.
    EXPECT_GT(form.Splash->height(), form.Splash->L_Adresse->geometry().bottom());
    form.FreeSplash();
    EXPECT_EQ(form.Splash, nullptr);
}

// ---------------------------------------------------------------------------
// Close

TEST_F(ShellTest, CancelAtTheClosePromptKeepsProgramAndSettings)
{
    // The MRU entry points to a path that does not exist. It is still expected back after the
    // close, because pruning happens only when the File menu opens.
    preset({{"Window", "WindowMax", "0"}, {"MRU", "MRU0", "/nowhere/a.bvl6"}});
    // A snapshot of the settings bytes, used to prove that a cancelled close writes nothing.
    const QByteArray before = fileBytes(QString::fromStdString(settingsPath()));
    TForm1& form = start();
    changeDocument();
    {
        ScopedMessageBoxHook cancel(IDCANCEL);
        // close() returns false when the close event was ignored, which is what Cancel at the
        // prompt does.
        EXPECT_FALSE(form.close());
        ASSERT_EQ(cancel.requests().size(), 1u);
        // One prompt with three buttons, matching the unsaved-change question.
        EXPECT_EQ(cancel.requests()[0].buttons, MsgButtons::YesNoCancel);
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Boards.size(), 1u);
    EXPECT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(DocumentModified, 1);
    // The settings file is byte for byte unchanged, so no writer ran before the cancel.
    EXPECT_EQ(fileBytes(QString::fromStdString(settingsPath())), before);

    // No: the close goes on without saving and the settings are written.
    {
        ScopedMessageBoxHook no(IDNO);
        EXPECT_TRUE(form.close());
    }
    // The new settings are compared only after the form is destroyed.
    form_.reset();
    EXPECT_NE(fileBytes(QString::fromStdString(settingsPath())), before);
    IniFile written(settingsPath());
    // The section holds just MRU0, and it keeps the stored path even though no file is there.
    EXPECT_EQ(written.ReadSection("MRU"), std::vector<std::string>{"MRU0"});
    EXPECT_EQ(written.ReadString("MRU", "MRU0", ""), "/nowhere/a.bvl6");
}

TEST_F(ShellTest, ClosingMaximisedKeepsTheStoredPlace)
{
    // A maximised window with a stored normal place of 70,80 and 700×500.
    preset({{"Window", "WindowMax", "1"},
            {"Window", "WindowX", "70"},
            {"Window", "WindowY", "80"},
            {"Window", "WindowW", "700"},
            {"Window", "WindowH", "500"}});
    TForm1& form = start();
    ASSERT_TRUE(form.windowState() & Qt::WindowMaximized);
    form.close();
    form_.reset();
    IniFile written(settingsPath());
    // The maximised geometry is never written. The normal place read at start comes back
    // unchanged, together with the maximised flag.
    EXPECT_EQ(written.ReadString("Window", "WindowMax", ""), "1");
    EXPECT_EQ(written.ReadString("Window", "WindowX", ""), "70");
    EXPECT_EQ(written.ReadString("Window", "WindowY", ""), "80");
    EXPECT_EQ(written.ReadString("Window", "WindowW", ""), "700");
    EXPECT_EQ(written.ReadString("Window", "WindowH", ""), "500");
}

// The windows' writers run at close in their documented order, whatever the
// order they registered in; one that fails ends the run, the settings written
// before stay, and a changed macro is still written back.
TEST_F(ShellTest, CloseRunsTheSettingsWritersInOrder)
{
    struct Case {
        const char* what;
        // The enum value of each place is what gets recorded. Case 0 matches no registered place,
        // so in that case none fails.
        CloseSavePlace failing;  // ComponentList - 1: none fails
        std::vector<int> expected;
    };
    const auto none = CloseSavePlace(0);
    const Case cases[] = {
        {"all succeed", none, {10, 20, 30, 40, 50, 60, 70, 80, 110, 120, 130, 140}},
        {"the DRC writer fails", CloseSavePlace::DesignRuleCheck, {10, 20, 30}},
        {"the grid presets fail", CloseSavePlace::GridPresets, {10, 20, 30, 40, 50, 60, 70, 80, 110, 120}},
    };
    // The writers are registered deliberately out of value order. The expected lists are
    // ascending, so the run order comes from the place, not the registration.
    const CloseSavePlace registration[] = {
        CloseSavePlace::SmdPresets,  CloseSavePlace::Gerber,          CloseSavePlace::ComponentList,
        CloseSavePlace::PadPresets,  CloseSavePlace::Autorouter,      CloseSavePlace::Selector,
        CloseSavePlace::GridPresets, CloseSavePlace::DesignRuleCheck, CloseSavePlace::PhotoView,
        CloseSavePlace::Milling,     CloseSavePlace::TrackWidthPresets, CloseSavePlace::DrillFile,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a settings file, so the checks below see only this run's
        // writes.
        QFile::remove(QString::fromStdString(settingsPath()));
        TForm1& form = start();
        std::vector<int> ran;
        for (CloseSavePlace place : registration)
            RegisterCloseSave(place, [&ran, &c, place] {
                ran.push_back(int(place));
                if (place == c.failing)
                    throw std::runtime_error("disk full");
            });
        int macroWrites = 0;
        form.ShownMacroPath = path("m.lmk").toStdString();
        // The stubbed writer only counts calls. The count must be 1 in every case, including runs
        // where a settings writer threw.
        form.MacroWriter = [&](const std::string&, const std::string&, TObjectList&, const std::string&) {
            ++macroWrites;
            return true;
        };
        MacroModified = 1;
        EXPECT_TRUE(form.close());
        form_.reset();
        EXPECT_EQ(ran, c.expected);
        EXPECT_EQ(macroWrites, 1);
        IniFile written(settingsPath());
        // This key is present even after a failing writer, so it is written independently of the
        // writer chain.
        EXPECT_TRUE(written.ValueExists("RasterHotkeys", "9"));
        // Clears this case's registrations so the next case does not run every writer twice.
        ResetCloseSaves();
    }
}

TEST_F(ShellTest, ChangedMacroIsWrittenBackAtCloseUnchangedOneIsNot)
{
    const QString macro = path("part.lmk");
    struct Case {
        const char* what;
        bool changed;
        bool rewritten;
    };
    for (const Case& c : {Case{"changed", true, true}, Case{"unchanged", false, false}}) {
        SCOPED_TRACE(c.what);
        // "old" is not a macro file, so any rewrite changes these bytes.
        writeFile(macro, "old");
        TForm1& form = start();
        form.ShownMacroPath = macro.toStdString();
        // MacroObjects is global. It is cleared so each case writes exactly one pad.
        MacroObjects.Clear();
        MacroObjects.Add()->InitPad(FloatPoint(0, 0), LayerC1, 15000, 5000, FormRound);
        form.E_Makrotext1->setText(QStringLiteral("DIL"));
        form.E_Makrotext2->setText(QStringLiteral("8 pins"));
        MacroModified = c.changed ? 1 : 0;
        ScopedMessageBoxHook boxes(IDNO);
        EXPECT_TRUE(form.close());
        form_.reset();
        // Neither case asks anything: a changed macro is written back without a prompt.
        EXPECT_TRUE(boxes.requests().empty());
        const QByteArray bytes = fileBytes(macro);
        if (!c.rewritten) {
            EXPECT_EQ(bytes, QByteArray("old"));
            continue;
        }
        const auto data = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        // Decodes the rewritten file to prove that both text lines and the single object were
        // stored.
        const MacroFileData m = DecodeMacroFile(data);
        EXPECT_EQ(m.Line1, "DIL");
        EXPECT_EQ(m.Line2, "8 pins");
        EXPECT_EQ(m.Objects.Count(), 1);
        // A successful write-back clears the macro's changed flag.
        EXPECT_EQ(MacroModified, 0);
    }
    // Leaves the global macro list empty for the tests after this one.
    MacroObjects.Clear();
}

// A macro that cannot be written is reported, and the close goes on.
TEST_F(ShellTest, FailedMacroWriteIsReportedAndTheCloseGoesOn)
{
    struct Case {
        const char* what;
        std::function<bool(const std::string&, const std::string&, TObjectList&, const std::string&)> writer;
        const char* message;
    };
    // A null writer keeps the form's own writer, which fails on the folder. The throwing writer
    // checks the exception path.
    const Case cases[] = {
        {"writer refuses the file", nullptr, "can not be written"},
        {"writer throws",
         [](const std::string&, const std::string&, TObjectList&, const std::string&) -> bool {
             throw std::runtime_error("no space");
         },
         "could not be saved"},
    };
    // LanguageState 1 selects the texts searched for below. start() runs ResetCommonState, so the
    // value is set again after it.
    LanguageState = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(settingsPath()));
        TForm1& form = start();
        LanguageState = 1;
        // A folder in place of the file: the real writer cannot write it.
        ASSERT_TRUE(QDir().mkpath(path("blocked.lmk")));
        // Points the shown macro at that folder.
        form.ShownMacroPath = path("blocked.lmk").toStdString();
        if (c.writer)
            form.MacroWriter = c.writer;
        MacroObjects.Clear();
        MacroObjects.Add()->InitPad(FloatPoint(0, 0), LayerC1, 15000, 5000, FormRound);
        MacroModified = 1;
        ScopedMessageBoxHook boxes(IDOK);
        EXPECT_TRUE(form.close());
        form_.reset();
        // Exactly one box: the failure report, which names the file. No close prompt appears.
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_NE(boxes.requests()[0].text.find(c.message), std::string::npos) << boxes.requests()[0].text;
        EXPECT_NE(boxes.requests()[0].text.find("blocked.lmk"), std::string::npos);
        // The settings are still written after a failed macro write.
        EXPECT_TRUE(QFile::exists(QString::fromStdString(settingsPath())));
        // The flag stays set because the macro was not saved.
        EXPECT_EQ(MacroModified, 1);
    }
    MacroObjects.Clear();
}

// ---------------------------------------------------------------------------
// Recent files

TEST_F(ShellTest, RecentListHoldsFourAndMovesAReopenedFileToTheTop)
{
    struct Case {
        const char* what;
        std::vector<std::string> added;
        std::vector<std::string> list;
    };
    // One form is shared by all cases, so the list is cleared before each.
    const Case cases[] = {
        {"newest first", {"/d/a", "/d/b", "/d/c"}, {"/d/c", "/d/b", "/d/a"}},
        {"a fifth falls off", {"/d/a", "/d/b", "/d/c", "/d/d", "/d/e"}, {"/d/e", "/d/d", "/d/c", "/d/b"}},
        {"reopened moves up", {"/d/a", "/d/b", "/d/c", "/d/a"}, {"/d/a", "/d/c", "/d/b"}},
        {"empty path ignored", {"/d/a", ""}, {"/d/a"}},
        {"names differing by case are two files", {"/d/Plan.bvl6", "/d/plan.bvl6"}, {"/d/plan.bvl6", "/d/Plan.bvl6"}},
    };
    TForm1& form = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.RecentFiles.clear();
        for (const std::string& p : c.added)
            form.AddRecentFile(p);
        EXPECT_EQ(form.RecentFiles, c.list);
    }
}

TEST_F(ShellTest, FileMenuDropsVanishedEntriesAndListsTheRestBeforeExit)
{
    // Only "one" and "four" exist on disk; "three" and "two" are added but never created.
    writeFile(path("one.bvl6"), "1");
    writeFile(path("four.bvl6"), "4");
    TForm1& form = start();
    for (const char* name : {"four.bvl6", "three.bvl6", "two.bvl6", "one.bvl6"})
        form.AddRecentFile(path(name).toStdString());
    // Opening the File menu prunes entries whose files are gone. The survivors keep their order,
    // with "one", added last, at the top.
    emit form.Datei1->aboutToShow();
    EXPECT_EQ(form.RecentFiles, (std::vector<std::string>{path("one.bvl6").toStdString(), path("four.bvl6").toStdString()}));
    const QList<QAction*> items = form.Datei1->actions();
    // The recent items sit right above Exit: MRU0, MRU1, a separator, then Beenden1.
    const qsizetype exit = items.indexOf(form.Beenden1);
    ASSERT_GE(exit, 3);
    EXPECT_EQ(items[exit - 3]->objectName(), QStringLiteral("MRU0"));
    EXPECT_EQ(items[exit - 2]->objectName(), QStringLiteral("MRU1"));
    EXPECT_TRUE(items[exit - 1]->isSeparator());
    // The tooltip holds the full path, while the item text may be shortened.
    EXPECT_EQ(items[exit - 3]->toolTip(), path("one.bvl6"));
    // Exactly two MRU actions remain, so the items for the pruned entries are removed, not just
    // hidden.
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const QAction* a) { return a->objectName().startsWith(QStringLiteral("MRU")); }),
              2);

    // Closing writes exactly the list.
    form.close();
    form_.reset();
    IniFile written(settingsPath());
    // Only the two surviving entries are written at close.
    EXPECT_EQ(written.ReadSection("MRU"), (std::vector<std::string>{"MRU0", "MRU1"}));
    EXPECT_EQ(written.ReadString("MRU", "MRU1", ""), path("four.bvl6").toStdString());
}

TEST_F(ShellTest, RecentEntriesAreShortenedToThirtyFiveCharacters)
{
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"/home/ann/boards/amp.bvl6", "/home/ann/boards/amp.bvl6"},
        {"/home/ann/projects/2026/audio/amp.bvl6", "/home/ann/projects/2026.../amp.bvl6"},
        {"/x/a_very_long_board_name_of_the_amplifier.bvl6", "...board_name_of_the_amplifier.bvl6"},
        {"/home/R&D/boards/rf/amplifier.bvl6", "/home/R&&D/boards/rf/amplifier.bvl6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString shown = TForm1::RecentMenuText(c.path);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        // The length limit applies to the visible text, so doubled ampersands count once.
        EXPECT_LE(QString(shown).replace(QStringLiteral("&&"), QStringLiteral("&")).size(), 35);
    }
}

TEST_F(ShellTest, ClickOnARecentEntryOpensItAndMovesItUp)
{
    const std::string document = path("board.bvl6").toStdString();
    writeFile(path("foreign.bvl6"), "not a layout at all");
    TForm1& form = start();
    // The written document holds two boards. Deleting the second leaves one tab, so a real load
    // shows up as a second tab.
    AddBoard("Second", 500000, 400000);
    ASSERT_TRUE(WriteDocument(document));
    DeleteBoard(1);
    DocumentModified = 0;
    LanguageState = 1;
    // Entries are added so that "other.bvl6" is at the top; each click below must move its own
    // entry up.
    for (const char* name : {"board.bvl6", "foreign.bvl6", "gone.bvl6", "other.bvl6"})
        form.AddRecentFile(path(name).toStdString());

    struct Case {
        const char* name;
        const char* message;  // nullptr: opens without a box
        bool opens;
    };
    const Case cases[] = {
        {"gone.bvl6", "File not found", false},
        {"foreign.bvl6", "is not a Brenvale file.", false},
        {"board.bvl6", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMessageBoxHook boxes(IDOK);
        form.MRUListClick(path(c.name).toStdString());
        // Even a failed open moves its entry to the top. Neither the missing file nor the foreign
        // file is dropped here.
        EXPECT_EQ(form.RecentFiles.front(), path(c.name).toStdString());
        if (c.message) {
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_NE(boxes.requests()[0].text.find(c.message), std::string::npos) << boxes.requests()[0].text;
            // Both failure boxes carry the caption "Open".
            EXPECT_EQ(boxes.requests()[0].caption, "Open");
        } else {
            EXPECT_TRUE(boxes.requests().empty());
        }
        if (c.opens) {
            EXPECT_EQ(DocumentFileName, document);
            ASSERT_EQ(form.TabSet->count(), 2);
            // The tab text of a loaded board ends in a space.
            EXPECT_EQ(form.TabSet->tabText(1), QStringLiteral("Second "));
            EXPECT_EQ(form.windowTitle(), QString::fromStdString("Brenvale 6.0 - [" + document + "]"));
            // Opening a file makes its folder the layout folder.
            EXPECT_EQ(LayoutFolder, dir_.path().toStdString());
        } else {
            EXPECT_TRUE(DocumentFileName.empty());
            EXPECT_EQ(form.TabSet->count(), 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Autosave

TEST_F(ShellTest, AutosaveNames)
{
    struct Case {
        const char* document;
        const char* copy;  // "" for none
    };
    // An empty document name gets no copy.
    const Case cases[] = {
        {"", ""},
        {"/d/a.bvl", "/d/a.bvl6.bak"},
        {"/d/a.bvl6", "/d/a.bvl6.bak"},
        {"/d/a", "/d/a.bvl6.bak"},
        {"/d.v/a", "/d.v/a.bvl6.bak"},
        {"/d/a.bvl6.bak", ""},
        {"/d/a.BAK", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TForm1::AutoSaveFileName(c.document), c.copy) << c.document;
}

TEST_F(ShellTest, AutosaveWritesACopyAndKeepsTheChangedMark)
{
    TForm1& form = start();
    changeDocument();
    form.L_Hilfetext->setText(QStringLiteral("help line"));
    const std::vector<std::string> recent = form.RecentFiles;

    // An unnamed document gets no copy.
    form.AutoSaveTimerTimer();
    EXPECT_TRUE(QDir(dir_.path()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());

    // A ".bvl" name must produce the copy "plan.bvl6.bak".
    DocumentFileName = path("plan.bvl").toStdString();
    // The timer drives it.
    form.AutoSaveTimer->setInterval(10);
    form.AutoSaveTimer->start();
    runEvents(60);
    form.AutoSaveTimer->stop();
    const std::string copy = path("plan.bvl6.bak").toStdString();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(copy)));
    // The copy must carry a valid document header.
    EXPECT_TRUE(CheckDocumentHeader(copy));
    // The autosave writes only the copy. The changed mark, the name, the recent list, the help
    // line and the cursor are all restored to what they were.
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(DocumentFileName, path("plan.bvl").toStdString());
    EXPECT_EQ(form.RecentFiles, recent);
    EXPECT_EQ(AutoSaving, 0);
    EXPECT_EQ(form.L_Hilfetext->text(), QStringLiteral("help line"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Closing still asks whether to save.
    ScopedMessageBoxHook cancel(IDCANCEL);
    EXPECT_FALSE(form.close());
    EXPECT_EQ(cancel.requests().size(), 1u);
}

// A failed autosave is reported and leaves nothing behind: a later save
// still clears the changed mark.
TEST_F(ShellTest, FailedAutosaveRestoresEverything)
{
    TForm1& form = start();
    changeDocument();
    form.L_Hilfetext->setText(QStringLiteral("help line"));
    // A folder occupies the copy's path, so the autosave write fails.
    ASSERT_TRUE(QDir().mkpath(path("plan.bvl6.bak")));  // a folder where the copy goes
    DocumentFileName = path("plan.bvl6").toStdString();
    {
        ScopedMessageBoxHook boxes(IDOK);
        form.AutoSaveTimerTimer();
        // The failure is reported in exactly one box.
        EXPECT_EQ(boxes.requests().size(), 1u);
    }
    EXPECT_EQ(AutoSaving, 0);
    EXPECT_EQ(form.L_Hilfetext->text(), QStringLiteral("help line"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(DocumentModified, 1);
    // A normal save still works and clears the mark. This shows the failed autosave left no state
    // that would block it.
    SB_SaveClick();
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_TRUE(QFile::exists(path("plan.bvl6")));
}

TEST_F(ShellTest, AutosaveMenuItemOpensTheOptionsAtItsPage)
{
    TForm1& form = start();
    ASSERT_NE(form.Autospeichern1, nullptr);
    // Opening the menu updates the item's enabled state; it is checked again after the hook is
    // replaced.
    emit form.Datei1->aboutToShow();
    EXPECT_TRUE(form.Autospeichern1->isEnabled());  // the options dialog exists
    std::vector<int> pages;
    form.OpenOptionsPage = [&](int page) { pages.push_back(page); };
    emit form.Datei1->aboutToShow();
    EXPECT_TRUE(form.Autospeichern1->isEnabled());
    form.Autospeichern1->trigger();
    // The item opens the options at page 8, and only once.
    EXPECT_EQ(pages, std::vector<int>{8});
}

}  // namespace
