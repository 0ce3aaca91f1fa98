// The language file: looked for in the settings folder, then beside the
// program; German when neither holds the value.

#include "app/settings.h"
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
        {"low byte of a large value", true, 258, false, {}, 2},
        {"an unknown language is kept", true, 3, false, {}, 3},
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

}  // namespace
