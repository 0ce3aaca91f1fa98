// The language file: looked for in the settings folder, then beside the
// program; German when neither holds the value.

#include "app/settings.h"
#include "tests/support/qt_app.h"
#include "platform/folders.h"
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        PlaceDocumentsFolderIn(dir_.path());
        besideProgram_ = ProgramFolderPath() + kLanguageFileName;
        if (QFileInfo::exists(QString::fromStdString(besideProgram_)))
            GTEST_SKIP() << "a language file already lies beside the test program";
    }
    void TearDown() override
    {
        QFile::remove(QString::fromStdString(besideProgram_));
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    // Writes a language file; without a value the file holds another key only.
    static void write(const std::string& path, std::optional<int> value)
    {
        QFile::remove(QString::fromStdString(path));
        IniFile ini(path);
        if (value)
            ini.WriteInteger("Sprache", "Sprache", *value);
        else
            ini.WriteInteger("Sprache", "Other", 1);
        ASSERT_TRUE(ini.UpdateFile());
    }

    QTemporaryDir dir_;
    QByteArray oldConfig_;
    std::string besideProgram_;
};

TEST_F(LanguageFileTest, SettingsFolderComesFirstThenTheProgramFolder)
{
    struct Case {
        const char* what;
        bool inSettings;
        std::optional<int> settingsValue;
        bool besideProgram;
        std::optional<int> programValue;
        uint8_t expected;
    };
    const Case cases[] = {
        {"no file", false, {}, false, {}, 0},
        {"beside the program only", false, {}, true, 1, 1},
        {"settings folder wins", true, 2, true, 1, 2},
        {"settings file without the key", true, {}, true, 1, 1},
        {"neither file has the key", true, {}, true, {}, 0},
        // Anything but 0..2 is German everywhere, menus and message boxes alike.
        {"a large value whose low byte is a language", true, 258, false, {}, 0},
        {"an unknown language", true, 3, false, {}, 0},
        {"a negative value", true, -1, false, {}, 0},
    };
    const std::string inSettings = SettingsFolderPath() + kLanguageFileName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QString::fromStdString(inSettings));
        QFile::remove(QString::fromStdString(besideProgram_));
        if (c.inSettings)
            write(inSettings, c.settingsValue);
        if (c.besideProgram)
            write(besideProgram_, c.programValue);
        EXPECT_EQ(ReadLanguageSetting(), c.expected);
    }
}

// The tool table holds 15 keys counted as characters: letters beyond ASCII
// take several bytes and must not push keys out.
TEST(ToolHotkeys, CountCharactersNotBytes)
{
    const std::string defaults = "ZLPSRQFNTCAXMVO";
    struct Case {
        std::string stored, table;
    } cases[] = {
        {"\u00C4\u00D6\u00DCSRQFNTCAXMVO", "\u00C4\u00D6\u00DCSRQFNTCAXMVO"},
        {"\u00C4\u00D6", "\u00C4\u00D6PSRQFNTCAXMVO"},
        {"\u4E2D\u6587\u00C4\u00D6\u00DCABCDEFGHIJKLMN", "\u4E2D\u6587\u00C4\u00D6\u00DCABCDEFGHIJ"},
        {"QW", "QWPSRQFNTCAXMVO"},
        {"", defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string table = NormalizeToolHotkeys(c.stored, defaults);
        EXPECT_EQ(table, c.table);
        // Written and read back any number of times, nothing is lost.
        EXPECT_EQ(NormalizeToolHotkeys(ToolHotkeysForFile(table), defaults), table);
    }
    EXPECT_EQ(ToolHotkeysForFile("\u00C4\u00D6"), "\u00C4\u00D6_____________");
}

// A stored window place is fitted into the screen's available area.
TEST(WindowPlace, FitsTheAvailableArea)
{
    const QRect area(100, 50, 1000, 800);
    constexpr int big = 2147483647, least = -2147483647 - 1;
    struct Case {
        int x, y, w, h;
        QRect fitted;
    } cases[] = {
        {200, 100, 600, 400, QRect(200, 100, 600, 400)},
        {10, 10, big, big, QRect(100, 50, 1000, 800)},
        {least, least, 600, 400, QRect(100, 50, 600, 400)},
        {big, big, big, big, QRect(100, 50, 1000, 800)},
        {5000, 5000, 600, 400, QRect(500, 450, 600, 400)},
        {300, 300, -40, least, QRect(300, 300, 200, 150)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampWindowGeometry(c.x, c.y, c.w, c.h, area), c.fitted) << c.x << "," << c.y;
    EXPECT_EQ(ClampWindowGeometry(0, 0, 600, 400, QRect(0, 0, 150, 100)), QRect(0, 0, 150, 100));
}

}  // namespace
