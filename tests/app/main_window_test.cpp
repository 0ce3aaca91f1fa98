// The main window offscreen: start-up with and without a settings file,
// the settings written at close, the command-line document and the texts of
// the three languages.

#include "tests/support/qt_environment.h"
#include "app/main_window.h"
#include "ui/layout_spin_edit.h"
#include "app/settings.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/stroketext.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "ui/cursors.h"
#include "ui/panel_splitter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QToolButton>
#include <QEventLoop>
#include <QFile>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <map>
#include <memory>

namespace {


// Lets the event loop run, so that the splash timer's tick comes.
void runEvents(int ms)
{
    // A local event loop blocks this function but still delivers timers, show events and queued
    // calls, so the window can go on with its start-up while the test waits. Because `&loop` is
    // the context of the single shot, the quit call is dropped if the loop is already gone.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The six main sections and every key the close writes into them.
const std::map<std::string, std::vector<std::string>> kWrittenKeys = {
    {"Window", {"WindowMax"}},
    {"Optionen",
     {"AutoUpdate", "Bauteil", "BezSichtbarDefault", "WertSichtbarDefault", "Makro", "MakroBreite", "MakroHoehe", "DRC",
      "Eigenschaften", "Bauteile", "BauteileBreite", "Selector", "AutoSave", "AutoSaveTime", "Punktraster",
      "RasterMarkierung", "RasterSichtbar", "Farbschema", "PlatinenZoom", "Undo", "MIL", "RotWinkel", "UserRotWinkel",
      "Imax_CU", "Imax_DT", "FK_Diagonal", "FK_TextBox", "FK_TextBig", "FK_Transparent", "FK_TextBlack",
      "BohrlochFarbe", "BlinkTest", "TestLuftlinien", "SchrifthoeheBegrenzen", "BezWertFlip", "TracksOptimieren",
      "NullpunktOben", "StrgZumFangen", "AutoMasseDunkel", "AlleAutoMassen", "CAM_Nullpunkt", "Transparent", "Fang",
      "Gummiband", "Hotkeys"}},
    {"Settings", {"Track", "Circle1", "Circle2", "SMDX", "SMDY"}},
    {"Ordner",
     {"Layout", "Gerber", "Bitmap", "Vorlage", "PLT", "Layout_Last", "Gerber_Last", "Bitmap_Last", "Vorlage_Last",
      "PLT_Last", "EqualDir", "Makro", "MakroOrdner"}},
    {"RasterHotkeys", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
};

// Each test gets its own temporary folder as the config home and documents place, and fresh
// globals, so no start reads a settings file that another test wrote.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder must exist before anything points at it; otherwise every path below would
        // lead nowhere.
        ASSERT_TRUE(dir_.isValid());
        // The old value is kept so TearDown can put the environment back for later test suites in
        // the same process.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        // The settings files end up under this folder, which is why `settingsFolder()` builds its
        // path from `dir_` and why reading the files after a close shows what the window wrote.
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        PlaceDocumentsFolderIn(dir_.path());
        // Both resets run before each test, so values one test changed, such as BoardWidth or
        // ToolHotkeys, are not seen by the next one.
        ResetCommonState();
        ResetSettingsGlobals();
        // This is the value the default checks expect. A test that stores Undo (20) or a value out
        // of range (-5, which falls back to 49) checks against it after the start.
        UndoDepth = 49;
        // A document name left over from an earlier test would change the window title and the
        // recent-file list that several tests compare.
        DocumentFileName.clear();
    }
    void TearDown() override
    {
        // The window is destroyed while XDG_CONFIG_HOME still points at the temporary folder.
        form_.reset();
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    // The trailing slash lets file names be appended directly, as `settingsPath()` and
    // `setLanguage()` do.
    std::string settingsFolder() const { return dir_.path().toStdString() + "/Brenvale60/"; }
    std::string settingsPath() const { return settingsFolder() + "BRENVALE60.INI"; }

    // Writes keys into the settings file before the start.
    void preset(const std::vector<std::tuple<std::string, std::string, std::string>>& values)
    {
        // A failed UpdateFile is a fatal failure, but ASSERT only leaves this helper; the calling
        // test runs on with the failure recorded.
        IniFile ini(settingsPath());
        for (const auto& [section, key, value] : values)
            ini.WriteString(section, key, value);
        ASSERT_TRUE(ini.UpdateFile());
    }
    void setLanguage(int language)
    {
        // The language is kept in its own file beside the settings file, with section and key both
        // "Sprache". Removing the settings folder, as the language test does, takes it away too.
        IniFile ini(settingsFolder() + "SPRACHE.INI");
        ini.WriteInteger("Sprache", "Sprache", language);
        ASSERT_TRUE(ini.UpdateFile());
    }

    // Creates, shows and lets the splash tick run, like a program start.
    TForm1& start(QStringList commandLine = {})
    {
        // Track width and clearance are zeroed before each start. The checks for 8000, 4000 or
        // 12000 then prove that this start set them, not an earlier start in the same test.
        ResetCommonState();
        CurrentTrackWidth = 0;
        CurrentClearance = 0;
        form_ = std::make_unique<TForm1>();
        // The command line must be filled before `show()`, because the tests below find the
        // document opened right after showing.
        for (const QString& a : commandLine)
            form_->CommandLine.push_back(a.toStdString());
        form_->show();
        // 150 ms is enough for the splash timer to fire; the first test checks that it has stopped
        // afterwards.
        runEvents(150);
        return *form_;
    }
    void closeWindow()
    {
        // `close()` runs the window's close path, which writes the settings file the tests read
        // next. `reset()` then destroys the window, so the next `start()` builds a new one.
        form_->close();
        form_.reset();
    }

    // It is declared first, so it is destroyed last, after the window that may still write into
    // it.
    QTemporaryDir dir_;
    QByteArray oldConfig_;
    std::unique_ptr<TForm1> form_;
    // Every message box is answered with IDOK for the whole test, so no box can block an offscreen
    // run.
    ScopedMessageBoxHook answers_{IDOK};
};

TEST_F(MainWindowTest, FirstStartUsesDefaultsAndCloseWritesEveryKey)
{
    // No settings file exists yet, so every value checked below comes from the built-in defaults.
    TForm1& form = start();
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(form.P_Makro->isHidden());
    EXPECT_EQ(form.P_Makro->width(), 176);
    EXPECT_FALSE(form.Splitter1->isHidden());
    // Of the side panels, only the macro panel and the first splitter are shown by default.
    for (QWidget* closed : {form.P_DRC, form.P_Eigenschaften, form.P_Bauteile, form.P_Selector})
        EXPECT_TRUE(closed->isHidden()) << closed->objectName().toStdString();

    ASSERT_EQ(form.TabSet->count(), 1);
    // Tab texts carry one trailing blank after the board name, here and in every other tab check.
    EXPECT_EQ(form.TabSet->tabText(0), QStringLiteral("Board 1 "));
    EXPECT_EQ(BoardWidth, 1600000);
    EXPECT_EQ(BoardHeight, 1000000);
    EXPECT_EQ(ActiveLayer, LayerC2);
    EXPECT_DOUBLE_EQ(Grid, 12700.0);
    EXPECT_DOUBLE_EQ(Zoom, 0.001);
    // The width follows BoardWidth times Zoom plus one: 1600000 × 0.001 = 1600, plus 1 gives 1601.
    // The tab test gets 501 from 500000 the same way.
    EXPECT_EQ(form.View.PaintBoxWidth, 1601);
    EXPECT_EQ(UndoDepth, 49);  // the options dialog shows 50, its highest value
    EXPECT_EQ(CurrentTrackWidth, 8000);
    EXPECT_EQ(CurrentClearance, 4000);
    // The default is one letter per tool, 15 in all. The language test shows that the English text
    // swaps T and L.
    EXPECT_EQ(ToolHotkeys, "ZLPSRQFNTCAXMVO");
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Brenvale 6.0"));
    EXPECT_FALSE(form.SplashTimer->isActive());
    // Reading never creates the settings folder.
    EXPECT_FALSE(QDir(QString::fromStdString(settingsFolder())).exists());

    closeWindow();
    // The file is read only after the close, so it shows what closing wrote, not what the start
    // read.
    IniFile written(settingsPath());
    for (const auto& [section, keys] : kWrittenKeys)
        for (const std::string& key : keys)
            EXPECT_TRUE(written.ValueExists(section, key)) << section << " " << key;
    // A maximised window stores no position.
    EXPECT_FALSE(written.ValueExists("Window", "WindowX"));
    EXPECT_EQ(written.ReadString("Optionen", "MakroBreite", ""), "176");
    EXPECT_EQ(written.ReadString("Settings", "Track", ""), "8000");
    EXPECT_EQ(written.ReadString("Settings", "Circle1", ""), "18000");
    // With no stored folder, the last layout folder is the documents folder that SetUp placed in
    // the temporary folder.
    EXPECT_EQ(written.ReadString("Ordner", "Layout_Last", ""), DocumentsFolder);
    // The macro folder is made at the first start, in the documents folder.
    EXPECT_EQ(written.ReadString("Ordner", "Makro", ""), DocumentsFolder + "Makros");
    // DocumentsFolder ends with a slash, which is why the macro folder above is a plain
    // concatenation with "Makros".
    EXPECT_EQ(DocumentsFolder, dir_.path().toStdString() + "/Documents/");
    EXPECT_TRUE(QDir(QString::fromStdString(DocumentsFolder + "Makros")).exists());
    // No document was opened, so the recent-file list is empty and no MRU section is written.
    EXPECT_FALSE(written.SectionExists("MRU"));
}

// Every value the close writes is read back by the next start unchanged.
TEST_F(MainWindowTest, StoredValuesSurviveARestart)
{
    // Every value differs from its default, so reading it back proves it was read. The umlauts in
    // Hotkeys and the non-ASCII MRU path test that the text survives the round trip unchanged.
    const std::vector<std::tuple<std::string, std::string, std::string>> stored = {
        {"Window", "WindowMax", "0"},         {"Window", "WindowX", "30"},
        {"Window", "WindowY", "40"},          {"Window", "WindowW", "700"},
        {"Window", "WindowH", "500"},         {"Optionen", "AutoSave", "1"},
        {"Optionen", "AutoSaveTime", "60000"}, {"Optionen", "Farbschema", "2"},
        {"Optionen", "Undo", "20"},           {"Optionen", "Imax_CU", "70"},
        {"Optionen", "FK_Transparent", "0"},  {"Optionen", "BezWertFlip", "0"},
        {"Optionen", "Gummiband", "2"},       {"Optionen", "Fang", "0"},
        {"Optionen", "RasterMarkierung", "10"}, {"Optionen", "Punktraster", "1"},
        {"Optionen", "RotWinkel", "225"},     {"Optionen", "MIL", "1"},
        {"Optionen", "Hotkeys", "ÄÖÜ_EFGHIJKLMNO"}, {"Optionen", "MakroBreite", "260"},
        {"Optionen", "Makro", "0"},           {"Optionen", "Bauteile", "1"},
        {"Optionen", "BauteileBreite", "150"}, {"Settings", "Track", "12000"},
        {"Settings", "SMDY", "25000"},        {"Ordner", "Gerber_Last", "/tmp/gerber/"},
        {"Ordner", "EqualDir", "0"},          {"RasterHotkeys", "4", "10000505"},
        {"MRU", "MRU2", "/tmp/only ✓中.bvl6"},
    };
    preset(stored);

    TForm1& form = start();
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.width(), 700);
    EXPECT_TRUE(form.AutoSaveTimer->isActive());
    EXPECT_EQ(CurrentColorScheme, ColorSchemes[2]);
    EXPECT_EQ(UndoDepth, 20);
    EXPECT_EQ(RubberBandMode, 2);
    EXPECT_EQ(CaptureOn, 0);
    // A stored grid marking of 10 checks the matching RM_10 item of the grid menu.
    EXPECT_TRUE(form.RM_10->isChecked());
    // The stored angle is in tenths of a degree: 225 becomes 22.5.
    EXPECT_DOUBLE_EQ(RotationAngle, 22.5);
    EXPECT_EQ(ShowMil, 1);
    EXPECT_EQ(ToolHotkeys, "ÄÖÜ_EFGHIJKLMNO");
    EXPECT_TRUE(form.P_Makro->isHidden());
    EXPECT_FALSE(form.P_Bauteile->isHidden());
    EXPECT_FALSE(form.Splitter2->isHidden());
    // Track 12000 shows as 1.2 in the width spin box, because 10000 units make one millimetre, the
    // same scale the print test uses for its 0.5 mm tracks.
    EXPECT_FLOAT_EQ(form.SE_Breite->GetValue(), 1.2f);
    EXPECT_EQ(CurrentTrackWidth, 12000);
    // Keys "1" to "9" fill indices 0 to 8, so key "4" lands in `GridHotkeys[3]`.
    EXPECT_EQ(GridHotkeys[3], 10000505);
    EXPECT_EQ(DialogFolder(FolderKind::Gerber).last, "/tmp/gerber/");
    EXPECT_EQ(form.RecentFiles, std::vector<std::string>{"/tmp/only ✓中.bvl6"});

    closeWindow();
    IniFile written(settingsPath());
    for (const auto& [section, key, value] : stored) {
        // MRU entries are renumbered on writing, so they are checked apart below.
        if (section == "MRU")
            continue;
        EXPECT_EQ(written.ReadString(section, key, "?"), value) << section << " " << key;
    }
    // The recent-file list is written again from the top.
    EXPECT_EQ(written.ReadSection("MRU"), std::vector<std::string>{"MRU0"});
    EXPECT_EQ(written.ReadString("MRU", "MRU0", ""), "/tmp/only ✓中.bvl6");
}

// Values outside what the tables hold fall back to their defaults.
TEST_F(MainWindowTest, OutOfRangeSettingsTakeTheirDefaults)
{
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {{"Farbschema", "7"}, {"Farbschema", "-1"}, {"Gummiband", "3"}, {"Gummiband", "-2"},
                          {"AutoSaveTime", "0"}, {"Undo", "-5"}, {"Hotkeys", "QW"}};
    // Each case is tried alone in a fresh file. Every check then expects the defaults, because
    // only one key is wrong and all other keys are missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The previous case's close wrote a full settings file; without removing it that file's
        // values would be read instead of the defaults.
        QFile::remove(QString::fromStdString(settingsPath()));
        preset({{"Optionen", c.key, c.value}});
        TForm1& form = start();
        EXPECT_EQ(CurrentColorScheme, ColorSchemes[0]);
        // The pending scheme also falls back to 0, not just the active one.
        EXPECT_EQ(form.PendingColorScheme, 0);
        EXPECT_EQ(RubberBandMode, 0);
        // An interval of 0 is rejected; the default is 300000 ms, five minutes.
        EXPECT_EQ(form.AutoSaveTimer->interval(), 300000);
        EXPECT_EQ(UndoDepth, 49);
        // A string that is too short replaces only the leading letters: "QW" plus the default's
        // remaining "PSRQFNTCAXMVO" gives "QWPSRQFNTCAXMVO".
        const std::string keys = std::string(c.key) == "Hotkeys" ? "QWPSRQFNTCAXMVO" : "ZLPSRQFNTCAXMVO";
        EXPECT_EQ(ToolHotkeys, keys);
        closeWindow();
    }
}

TEST_F(MainWindowTest, OriginFollowsNullpunktOben)
{
    struct Case {
        const char* stored;  // nullptr: key missing
        TPoint origin;
    };
    // A missing key and "0" both give the origin (0, -1000000), the same size as the default board
    // height of 1000000. Only "1" puts the origin at (0, 0).
    for (const Case& c : {Case{nullptr, {0, -1000000}}, Case{"0", {0, -1000000}}, Case{"1", {0, 0}}}) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        QFile::remove(QString::fromStdString(settingsPath()));
        if (c.stored)
            preset({{"Optionen", "NullpunktOben", c.stored}});
        start();
        EXPECT_EQ(Origin, c.origin);
        closeWindow();
    }
}

TEST_F(MainWindowTest, CommandLineJoinsArgumentsWithOneBlank)
{
    QTemporaryDir docs;
    const QString blank = docs.path() + QStringLiteral("/a b.bvl6");
    // An empty file is enough, because OpenDocument is replaced below and only existence is
    // tested.
    QFile(blank).open(QIODevice::WriteOnly);
    // A name longer than 255 characters is kept whole.
    QString deep = docs.path();
    // Three folders of 100 characters each make the name longer than 255, so a cut at that length
    // would be seen.
    for (int i = 0; i < 3; ++i)
        deep += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longName = deep + QStringLiteral("/long.bvl6");
    QFile(longName).open(QIODevice::WriteOnly);
    ASSERT_GT(longName.size(), 255);

    struct Case {
        QStringList arguments;
        QString opened;  // empty: nothing is opened
    };
    // The arguments are joined with one blank: "/a" and "b.bvl6" give "/a b.bvl6". "/a " and
    // "b.bvl6" give "/a  b.bvl6", a file that does not exist. "-x" makes the joined name unknown,
    // so nothing opens.
    const Case cases[] = {
        {{blank}, blank},
        {{docs.path() + QStringLiteral("/a"), QStringLiteral("b.bvl6")}, blank},
        {{docs.path() + QStringLiteral("/a "), QStringLiteral("b.bvl6")}, {}},  // two blanks in a row
        {{blank, QStringLiteral("-x")}, {}},                                    // further parameters
        {{docs.path() + QStringLiteral("/missing.bvl6")}, {}},
        {{docs.path()}, docs.path()},  // a folder goes to the reader, which says why it can not be opened
        {{}, {}},
        {{longName}, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char('|')).toStdString());
        DocumentFileName.clear();
        std::vector<std::string> read;
        ResetCommonState();
        form_ = std::make_unique<TForm1>();
        for (const QString& a : c.arguments)
            form_->CommandLine.push_back(a.toStdString());
        // The reader is replaced by a recorder that accepts every path. This tests how the window
        // picks the name and what it does after a success, without reading any file.
        form_->OpenDocument = [&](const std::string& path) {
            read.push_back(path);
            return true;
        };
        // Opening happens during the show itself; no event loop runs before the checks.
        form_->show();
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(read.empty());
            EXPECT_TRUE(DocumentFileName.empty());
            EXPECT_EQ(form_->windowTitle(), QStringLiteral("Brenvale 6.0"));
        } else {
            EXPECT_EQ(read, std::vector<std::string>{c.opened.toStdString()});
            EXPECT_EQ(DocumentFileName, c.opened.toStdString());
            EXPECT_EQ(form_->RecentFiles.front(), c.opened.toStdString());
            // After a successful open the title takes the form "Brenvale 6.0 - [path]".
            EXPECT_EQ(form_->windowTitle(), QStringLiteral("Brenvale 6.0 - [") + c.opened + QStringLiteral("]"));
        }
        form_.reset();
    }
}

TEST_F(MainWindowTest, RefusedDocumentLeavesTheFirstBoard)
{
    QTemporaryDir docs;
    const QString file = docs.path() + QStringLiteral("/old.bvl6");
    QFile(file).open(QIODevice::WriteOnly);
    ResetCommonState();
    form_ = std::make_unique<TForm1>();
    form_->CommandLine = {file.toStdString()};
    // A reader that returns false must leave no trace: no document name, no recent entry, and the
    // first board kept.
    form_->OpenDocument = [](const std::string&) { return false; };
    form_->show();
    EXPECT_TRUE(DocumentFileName.empty());
    EXPECT_TRUE(form_->RecentFiles.empty());
    EXPECT_EQ(form_->TabSet->tabText(0), QStringLiteral("Board 1 "));
}

// The command line with the program's own document reader: a document whose
// path holds a blank opens from one or from two arguments; a file that is no
// document is refused by the header check and the first board stays.
TEST_F(MainWindowTest, CommandLineOpensTheDocumentItNames)
{
    QTemporaryDir docs;
    const std::string document = docs.path().toStdString() + "/a b.bvl6";
    // A real window is needed to build a document with a second board; it is destroyed before the
    // cases so each case starts clean.
    start();
    AddBoard("Second", 500000, 400000);
    ASSERT_TRUE(WriteDocument(document));
    form_.reset();
    const QString other = docs.path() + QStringLiteral("/other.bvl6");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This text fails the document reader's header check, so the file is refused.
        file.write("not a layout at all");
    }

    struct Case {
        QStringList arguments;
        bool opens;
    };
    const Case cases[] = {
        {{QString::fromStdString(document)}, true},
        {{docs.path() + QStringLiteral("/a"), QStringLiteral("b.bvl6")}, true},
        {{other}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char('|')).toStdString());
        DocumentFileName.clear();
        TForm1& form = start(c.arguments);
        if (c.opens) {
            // Two tabs with "Second " show that the document's boards replaced the start-up set.
            ASSERT_EQ(form.TabSet->count(), 2);
            EXPECT_EQ(form.TabSet->tabText(1), QStringLiteral("Second "));
            EXPECT_EQ(DocumentFileName, document);
            EXPECT_EQ(form.RecentFiles, std::vector<std::string>{document});
        } else {
            ASSERT_EQ(form.TabSet->count(), 1);
            EXPECT_EQ(form.TabSet->tabText(0), QStringLiteral("Board 1 "));
            EXPECT_TRUE(DocumentFileName.empty());
            EXPECT_TRUE(form.RecentFiles.empty());
        }
        form_.reset();
    }
}

TEST_F(MainWindowTest, NormalWindowTakesStoredOrDefaultPlace)
{
    struct Case {
        std::vector<std::tuple<std::string, std::string, std::string>> stored;
        QRect place;
    };
    // The offscreen screen is 800 × 800. Missing values give 10,10 with 600 × 400. A huge size is
    // cut to the whole screen. Negative X and Y move to 0,0. X 5000 and Y 900 are pulled back so
    // the 600 × 400 window fits: 800 − 600 = 200 and 800 − 400 = 400. A size of -100 × 0 is raised
    // to the least size, 200 × 150.
    const Case cases[] = {
        {{{"Window", "WindowMax", "0"}}, QRect(10, 10, 600, 400)},
        {{{"Window", "WindowMax", "0"},
          {"Window", "WindowX", "30"},
          {"Window", "WindowY", "40"},
          {"Window", "WindowW", "700"},
          {"Window", "WindowH", "500"}},
         QRect(30, 40, 700, 500)},
        // Damaged or foreign places are made to fit the screen (800 x 800
        // offscreen) and the fitted place is what is written back.
        {{{"Window", "WindowMax", "0"}, {"Window", "WindowW", "2147483647"}, {"Window", "WindowH", "2147483647"}},
         QRect(0, 0, 800, 800)},
        {{{"Window", "WindowMax", "0"}, {"Window", "WindowX", "-5000"}, {"Window", "WindowY", "-2147483648"}},
         QRect(0, 0, 600, 400)},
        {{{"Window", "WindowMax", "0"}, {"Window", "WindowX", "5000"}, {"Window", "WindowY", "900"}},
         QRect(200, 400, 600, 400)},
        {{{"Window", "WindowMax", "0"}, {"Window", "WindowW", "-100"}, {"Window", "WindowH", "0"}},
         QRect(10, 10, 200, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        QFile::remove(QString::fromStdString(settingsPath()));
        preset(c.stored);
        TForm1& form = start();
        // Every expected place above assumes this screen size, so a different platform stops the
        // case here.
        ASSERT_EQ(form.screen()->availableGeometry(), QRect(0, 0, 800, 800));
        EXPECT_EQ(form.windowState(), Qt::WindowNoState);
        EXPECT_EQ(QRect(form.pos(), form.size()), c.place);
        closeWindow();
        IniFile written(settingsPath());
        // The fitted place, not the stored value, must be what is written back.
        EXPECT_EQ(written.ReadInteger("Window", "WindowMax", -1), 0);
        EXPECT_EQ(written.ReadInteger("Window", "WindowX", -1), c.place.x());
        EXPECT_EQ(written.ReadInteger("Window", "WindowY", -1), c.place.y());
        EXPECT_EQ(written.ReadInteger("Window", "WindowW", -1), c.place.width());
        EXPECT_EQ(written.ReadInteger("Window", "WindowH", -1), c.place.height());
    }
}

// Stored panel sizes stay between a usable least size and half the screen
// (its height for the macro panel), and the kept size is written back. A
// panel is never narrower than its controls need.
TEST_F(MainWindowTest, StoredPanelSizesStayUsable)
{
    // -50 and 0 rise to the least size of 40. The largest int is cut to 400 for the widths (half
    // of the 800 screen) and to 800 for the macro height. 250 is kept.
    struct Case {
        const char* value;
        int makroWidth, makroHeight, partsWidth;
    } cases[] = {
        {"-50", 40, 40, 40},
        {"0", 40, 40, 40},
        {"2147483647", 400, 800, 400},
        {"250", 250, 250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QFile::remove(QString::fromStdString(settingsPath()));
        preset({{"Optionen", "MakroBreite", c.value},
                {"Optionen", "MakroHoehe", c.value},
                {"Optionen", "BauteileBreite", c.value}});
        TForm1& form = start();
        // The expected width is raised to the panel's size hint, so the check holds under any
        // style whose controls need more than 40.
        const int makroWidth = std::max(c.makroWidth, form.P_Makro->minimumSizeHint().width());
        const int partsWidth = std::max(c.partsWidth, form.P_Bauteile->minimumSizeHint().width());
        // This shows that the -50 and 0 cases really test the raise to the controls' size.
        EXPECT_GT(makroWidth, 40);  // its buttons and the check box need more
        EXPECT_EQ(form.P_Makro->minimumWidth(), makroWidth);
        EXPECT_EQ(form.P_MakroPanel->minimumHeight(), c.makroHeight);
        EXPECT_EQ(form.P_Bauteile->minimumWidth(), partsWidth);
        closeWindow();
        IniFile written(settingsPath());
        EXPECT_EQ(written.ReadInteger("Optionen", "MakroBreite", -1), makroWidth);
        EXPECT_EQ(written.ReadInteger("Optionen", "MakroHoehe", -1), c.makroHeight);
        EXPECT_EQ(written.ReadInteger("Optionen", "BauteileBreite", -1), partsWidth);
    }
}

// A fixed folder is where every run starts; without one the folder last used
// is taken. The layout dialogs' later folder is written as the last one.
TEST_F(MainWindowTest, RememberedFoldersStartAtTheFixedFolder)
{
    QTemporaryDir macros;
    struct Case {
        FolderKind kind;
        const char* fixed;  // stored fixed folder, "" for none
        const char* last;   // stored last folder
        const char* start;  // the kind's last folder after the start
    };
    // A fixed folder overrides the stored last folder. With no fixed folder, the last one is kept.
    // PLT has only a fixed folder, and it becomes the last one too.
    const Case cases[] = {
        {FolderKind::Layout, "/fix/layout/", "/old/layout/", "/fix/layout/"},
        {FolderKind::Gerber, "", "/old/gerber/", "/old/gerber/"},
        {FolderKind::Bitmap, "/fix/bitmap/", "/old/bitmap/", "/fix/bitmap/"},
        {FolderKind::ScannedCopy, "", "/old/scan/", "/old/scan/"},
        {FolderKind::Plt, "/fix/plt/", "", "/fix/plt/"},
    };
    std::vector<std::tuple<std::string, std::string, std::string>> stored;
    for (const Case& c : cases) {
        // An empty fixed folder writes no key at all, so the case tests a missing key rather than
        // an empty value.
        if (*c.fixed)
            stored.emplace_back("Ordner", FolderKey(c.kind), c.fixed);
        if (*c.last)
            stored.emplace_back("Ordner", std::string(FolderKey(c.kind)) + "_Last", c.last);
    }
    // The macro folder must exist to be accepted; the temporary folder does.
    stored.emplace_back("Ordner", "Makro", macros.path().toStdString());
    preset(stored);

    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(FolderKey(c.kind));
        EXPECT_EQ(DialogFolder(c.kind).fixed, c.fixed);
        EXPECT_EQ(DialogFolder(c.kind).last, c.start);
    }
    EXPECT_EQ(LayoutFolder, "/fix/layout/");
    EXPECT_EQ(MacroFolder, macros.path().toStdString());

    // LayoutFolder is what gets written as Layout_Last, while the fixed Layout key stays as
    // stored.
    LayoutFolder = "/later/layout/";  // as after opening a layout there
    closeWindow();
    IniFile written(settingsPath());
    EXPECT_EQ(written.ReadString("Ordner", "Layout", ""), "/fix/layout/");
    EXPECT_EQ(written.ReadString("Ordner", "Layout_Last", ""), "/later/layout/");
    // PLT started at its fixed folder, so that folder is also written as its last one.
    EXPECT_EQ(written.ReadString("Ordner", "PLT_Last", ""), "/fix/plt/");
    EXPECT_EQ(written.ReadString("Ordner", "Gerber_Last", ""), "/old/gerber/");

    // A macro folder that is gone falls back to the one in the documents folder.
    const std::string gone = macros.path().toStdString() + "/gone";
    // This runs after the close wrote a full file. Only the macro folder changes, to a path that
    // does not exist.
    preset({{"Ordner", "Makro", gone}});
    start();
    EXPECT_EQ(MacroFolder, DocumentsFolder + "Makros");
    closeWindow();
}

TEST_F(MainWindowTest, LanguageFileChoosesTexts)
{
    struct Case {
        int language;  // -1: no language file
        const char* fileMenu;
        const char* editTool;
        const char* helpHint;
        const char* board;
        const char* hotkeys;
        std::array<const char*, 4> keyHints;  // L_Key_Strg, L_Key_Shift2, L_Key_Leer, L_Key_Leer2
    };
    // The German window shows the English key hints.
    const std::array<const char*, 4> germanKeys = {" CTRL ", " = 1/2 grid   ", " SPACE ", " = Change bend mode  "};
    // Language 3 is out of range and -1 means no file; both behave like 0, German. German shows
    // English key hints, and French gets its own tab text, key hints and tool texts.
    const Case cases[] = {
        {-1, "&Datei", "Bearbeiten", "Einheit (mm oder mil)", "Board 1 ", "ZLPSRQFNTCAXMVO", germanKeys},
        {0, "&Datei", "Bearbeiten", "Einheit (mm oder mil)", "Board 1 ", "ZLPSRQFNTCAXMVO", germanKeys},
        {1, "&File", "Edit", "Unit (mm or mil)", "Board 1 ", "ZTPSRQFNLCAXMVO",
         {" CTRL ", " = 1/2 grid   ", " SPACE ", " = Change bend mode  "}},
        {2, "&Fichier", "Editer", "Unité des règles", "Carte 1 ", "ZLPSRQFNTCAXMVO",
         {" CTRL ", " = 1/2 grille   ", " ESPACE ", " = Modifier le mode de tracé  "}},
        {3, "&Datei", "Bearbeiten", "Einheit (mm oder mil)", "Board 1 ", "ZLPSRQFNTCAXMVO", germanKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Removing the whole folder also deletes the previous case's language file and settings
        // file.
        QDir(QString::fromStdString(settingsFolder())).removeRecursively();
        if (c.language >= 0)
            setLanguage(c.language);
        TForm1& form = start();
        // Only 0 to 2 are kept as the language state; anything else becomes 0.
        EXPECT_EQ(LanguageState, c.language < 0 || c.language > 2 ? 0 : c.language);
        EXPECT_EQ(form.Datei1->title(), QString::fromUtf8(c.fileMenu));
        auto* edit = form.findChild<QAbstractButton*>(QStringLiteral("SB_Standard"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.editTool));
        EXPECT_EQ(form.SB_Einheit->toolTip(), QString::fromUtf8(c.helpHint));
        // Tools without an English caption keep the design text.
        auto* smd = form.findChild<QAbstractButton*>(QStringLiteral("SB_SMDPad"));
        EXPECT_EQ(smd->text(), c.language == 2 ? QStringLiteral("Pastille CMS") : QStringLiteral("SMD-Pad"));
        EXPECT_EQ(form.TabSet->tabText(0), QString::fromUtf8(c.board));
        EXPECT_EQ(ToolHotkeys, c.hotkeys);
        // The label names follow the same order as each case's `keyHints`.
        const char* const keyLabels[] = {"L_Key_Strg", "L_Key_Shift2", "L_Key_Leer", "L_Key_Leer2"};
        for (size_t i = 0; i < c.keyHints.size(); ++i) {
            auto* label = form.findChild<QLabel*>(QLatin1String(keyLabels[i]));
            ASSERT_NE(label, nullptr) << keyLabels[i];
            EXPECT_EQ(label->text(), QString::fromUtf8(c.keyHints[i])) << keyLabels[i];
        }
        closeWindow();
    }
}

TEST_F(MainWindowTest, TabSetShowsTheBoardsAndSwitchesThem)
{
    TForm1& form = start();
    ASSERT_EQ(Boards.size(), 1u);
    EXPECT_EQ(ActiveBoard, 0);
    // A board that is added becomes the current one, so BoardWidth and the paint box width follow
    // it at once.
    AddBoard("Board 2", 500000, 400000);
    ASSERT_EQ(form.TabSet->count(), 2);
    EXPECT_EQ(form.TabSet->tabText(1), QStringLiteral("Board 2 "));
    EXPECT_EQ(form.TabSet->currentIndex(), 1);
    EXPECT_EQ(BoardWidth, 500000);
    EXPECT_EQ(form.View.PaintBoxWidth, 501);
    // A click on the first tab makes the first board current again.
    form.TabSet->setCurrentIndex(0);
    EXPECT_EQ(ActiveBoard, 0);
    EXPECT_EQ(BoardWidth, 1600000);
    EXPECT_EQ(form.View.PaintBoxWidth, 1601);
}

TEST_F(MainWindowTest, MinimisedWindowKeepsTheStoredPlace)
{
    // Minimised from the normal state, and minimised from maximised (Qt then
    // keeps the maximised flag beside the minimised one).
    for (Qt::WindowStates state : {Qt::WindowStates(Qt::WindowMinimized), Qt::WindowMinimized | Qt::WindowMaximized}) {
        SCOPED_TRACE(int(state));
        QFile::remove(QString::fromStdString(settingsPath()));
        preset({{"Window", "WindowMax", "0"},
                {"Window", "WindowX", "50"},
                {"Window", "WindowY", "60"},
                {"Window", "WindowW", "640"},
                {"Window", "WindowH", "480"}});
        TForm1& form = start();
        // The move comes before minimising; the checks show that neither the move nor the
        // minimised state overwrites the stored place.
        form.move(300, 300);
        form.setWindowState(state);
        // If the platform did not take the state, the checks below would not test the minimised
        // case.
        ASSERT_EQ(form.windowState(), state);
        closeWindow();
        IniFile written(settingsPath());
        // WindowMax stays 0 even when the maximised flag is set beside the minimised one.
        EXPECT_EQ(written.ReadString("Window", "WindowMax", ""), "0");
        EXPECT_EQ(written.ReadString("Window", "WindowX", ""), "50");
        EXPECT_EQ(written.ReadString("Window", "WindowW", ""), "640");
    }
}

TEST_F(MainWindowTest, DocumentedControlsExist)
{
    TForm1& form = start();
    // Each control is found by its object name, so renaming one in the window breaks this check.
    for (const char* name : {"Panel4", "ScrollBoxEx1", "PaintBox1", "PaintBox2", "TabSet", "L_Hilfetext", "SB_Einheit",
                             "RasterPopup", "LAForm_Popup", "LA_Popup", "SMD_Popup", "P_Makro", "P_MakroPanel", "P_DRC",
                             "P_Eigenschaften", "P_Bauteile", "P_Selector", "Splitter1", "Splitter2", "TV_Makros",
                             "PB_Makro", "CB_Bauteil", "SE_Breite", "SE_Innen", "SE_Aussen", "SE_SMDPad_X",
                             "SE_SMDPad_Y", "SE_FreistanzOffset", "SplashTimer", "AutoSaveTimer", "Beenden1"})
        EXPECT_NE(form.findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    // The user's grids start right after the "USER" item of the grid menu.
    ASSERT_GT(form.UserGridMenuStart, 0);
    // The item just before the user grids must be the one named "USER".
    EXPECT_EQ(form.RasterPopup->actions().at(form.UserGridMenuStart - 1)->objectName(), QStringLiteral("USER"));

    // Screen cursors 1 to 7 are bitmaps and cursor 8 is the plain arrow.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(ScreenCursor(i).shape(), Qt::BitmapCursor) << ScreenCursorName(i);
    EXPECT_EQ(ScreenCursor(8).shape(), Qt::ArrowCursor);

    // BV_SHOT=<file.png> keeps a picture of the window for a look by eye.
    if (qEnvironmentVariableIsSet("BV_SHOT")) {
        // The normal state and a fixed size give a picture that is comparable between runs. The
        // short event run lets it paint before the grab.
        form.setWindowState(Qt::WindowNoState);
        form.resize(1400, 850);
        runEvents(50);
        form.grab().save(qEnvironmentVariable("BV_SHOT"));
    }
}

}  // namespace
