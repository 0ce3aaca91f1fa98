/*
 * Tests IniFile against real files in a temporary folder made for each test. It covers reading
 * strings and numbers from hand-written text, writing values back while keeping untouched lines,
 * comments and line endings, and refusing names that could not be read back. It also covers
 * surviving damaged or oversized files, and choosing between UTF-8 and cp1252 on read. Each test
 * writes raw bytes with put, opens an IniFile on that path, and checks either the values it reads
 * or the exact bytes get returns after UpdateFile. Nothing reaches the disk until UpdateFile runs
 * or an auto-saving object is destroyed.
 */
#include "platform/inifile.h"

#include "platform/binstream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the test name, so concurrent runs and different
        // tests never share files.
        dir_ = fs::temp_directory_path()
               / ("bv_ini_" + std::to_string(::getpid()) + "_"
                  + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from an earlier run that had the same process id and test name, so
        // every test starts from an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name = "test.ini") const { return (dir_ / name).string(); }
    void put(const std::string& bytes, const std::string& name = "test.ini") const
    {
        // Binary mode writes CR and LF exactly as given. The temporary stream closes at the end of
        // the statement, so the file is complete before any IniFile opens it.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const std::string& name = "test.ini") const
    {
        // Reads the stored file as raw bytes, so line endings and encoding can be compared byte
        // for byte.
        const auto b = readFileBytes(path(name));
        return std::string(b.begin(), b.end());
    }

    fs::path dir_;
};

}  // namespace

TEST_F(IniFileTest, ReadsStringsFromHandWrittenFile)
{
    // The text mixes CRLF with one bare LF line. It also holds a key before any section, a
    // comment, two keys differing only in case, a value containing '=', a line without '=', a
    // header with blanks inside the brackets and a second header for the same section in other
    // case.
    put("Stray=before any section\r\n"
        "; comment=not a key\r\n"
        "[Optionen]\r\n"
        "Undo=50\r\n"
        "  Spaced Key  =  value with blanks \r\n"
        "Empty=\r\n"
        "Twice=first\r\n"
        "twice=second\r\n"
        "Eq=a=b\r\n"
        "junk line without equals\r\n"
        "[ Ordner ]\r\n"
        "Layout=/home/u/Platinen/\n"
        "[optionen]\r\n"
        "Later=from a repeated section\r\n");
    IniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Traced from the text: "Twice" gives "first", so the first line of a name wins. "Later" is
    // found under "Optionen", so a repeated header adds to the same section. "[ Ordner ]" is found
    // as "Ordner". The stray key cannot be reached even with an empty section name.
    const Case cases[] = {
        {"Optionen", "Undo", "50"},
        {"OPTIONEN", "undo", "50"},                       // names compare without case
        {"Optionen", "Spaced Key", "  value with blanks "},  // key trimmed, value as written
        {"Optionen", "Empty", ""},
        {"Optionen", "Twice", "first"},
        {"Optionen", "Eq", "a=b"},
        {"Optionen", "Later", "from a repeated section"},
        {"Ordner", "Layout", "/home/u/Platinen/"},
        {"Optionen", "; comment", "<default>"},
        {"Optionen", "junk line without equals", "<default>"},
        {"Optionen", "Missing", "<default>"},
        {"Nirgends", "Undo", "<default>"},
        {"", "Stray", "<default>"},
    };
    // The section and key are streamed into the failure message so a failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(ini.FileName(), path());
    // Reading alone never marks the object as modified.
    EXPECT_FALSE(ini.Modified());
}

TEST_F(IniFileTest, ReadsNumbersAndFallsBackOnBadOnes)
{
    struct Case {
        const char* text;
        int integer;  // default 77
        bool boolean;  // default true
        double real;   // default -1.5
    };
    // Examples from the table: "2147483648" overflows int, so ReadInteger gives the default 77
    // while ReadFloat gives 2147483648.0. "$1F" and "0x1f" are hex 31 for integers but rejected as
    // floats. "$FFFFFFFF" gives -1, taking all 32 bits. "$100000000" is too wide. "0,25" accepts a
    // comma as decimal separator. "inf" and "nan" are refused. Among these texts only "0" makes
    // ReadBool false.
    const Case cases[] = {
        {"0", 0, false, 0.0},
        {"1", 1, true, 1.0},
        {"-12", -12, true, -12.0},
        {" +42 ", 42, true, 42.0},
        {"2147483647", 2147483647, true, 2147483647.0},
        {"-2147483648", -2147483647 - 1, true, -2147483648.0},
        {"2147483648", 77, true, 2147483648.0},
        {"99999999999999999999", 77, true, 1e20},
        {"$1F", 31, true, -1.5},
        {"0x1f", 31, true, -1.5},
        {"-$10", -16, true, -1.5},
        {"$FFFFFFFF", -1, true, -1.5},
        {"$100000000", 77, true, -1.5},
        {"0.5", 77, true, 0.5},
        {"0,25", 77, true, 0.25},
        {"1.5e3", 77, true, 1500.0},
        {"12abc", 77, true, -1.5},
        {"", 77, true, -1.5},
        {"true", 77, true, -1.5},
        {"--1", 77, true, -1.5},
        {"+-1", 77, true, -1.5},
        {"$", 77, true, -1.5},
        {"inf", 77, true, -1.5},
        {"nan", 77, true, -1.5},
    };
    // One section N with key K<i> per row, so each key's index leads back to its case.
    std::string file = "[N]\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        file.append("K").append(std::to_string(i)).append("=").append(cases[i].text).append("\n");
    put(file);
    IniFile ini(path());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string key = std::string("K").append(std::to_string(i));
        EXPECT_EQ(ini.ReadInteger("N", key, 77), cases[i].integer) << cases[i].text;
        EXPECT_EQ(ini.ReadBool("N", key, true), cases[i].boolean) << cases[i].text;
        EXPECT_EQ(ini.ReadFloat("N", key, -1.5), cases[i].real) << cases[i].text;
    }
    // A missing key gives the default, and "0" overrides a default of true.
    EXPECT_FALSE(ini.ReadBool("N", "Missing", false));
    EXPECT_FALSE(ini.ReadBool("N", "K0", true));
}

TEST_F(IniFileTest, StoresOnlyWhatChangedAndKeepsEverythingElse)
{
    const std::string original = "; settings\n"
                                 "\n"
                                 "[Window]\n"
                                 "WindowX = 10\n"
                                 "Unknown=kept\n"
                                 "\n"
                                 "; about the next section\n"
                                 "[MRU]\n"
                                 "MRU0=/a.bvl6\n";
    put(original);
    {
        IniFile ini(path());
        ASSERT_TRUE(ini.UpdateFile());
    }
    // Saving with no change must reproduce the file, including its blank lines, comments and the
    // spaces around '='.
    EXPECT_EQ(get(), original);  // untouched file is written back byte for byte (LF kept)

    IniFile ini(path());
    // Lookup ignores case, and only the text after '=' is replaced, so the line becomes "WindowX
    // =-5" with the written name and its space intact.
    ini.WriteInteger("window", "windowx", -5);  // existing key: its line keeps its name
    ini.WriteBool("Window", "WindowMax", true);  // new key: after the section's last key
    // New lines in a file that already uses LF also end in LF, and the new section follows the
    // last line with no blank line.
    ini.WriteBool("Optionen", "MIL", false);     // new section: at the end
    ini.WriteFloat("Optionen", "Zoom", 0.1);
    EXPECT_TRUE(ini.Modified());
    ASSERT_TRUE(ini.UpdateFile());
    // A successful store clears the modified flag.
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(get(), "; settings\n"
                     "\n"
                     "[Window]\n"
                     "WindowX =-5\n"
                     "Unknown=kept\n"
                     "WindowMax=1\n"
                     "\n"
                     "; about the next section\n"
                     "[MRU]\n"
                     "MRU0=/a.bvl6\n"
                     "[Optionen]\n"
                     "MIL=0\n"
                     "Zoom=0.1\n");

    IniFile again(path());
    EXPECT_EQ(again.ReadInteger("Window", "WindowX", 0), -5);
    EXPECT_TRUE(again.ReadBool("Window", "WindowMax", false));
    // 0.1 is written as "0.1" and reads back to exactly the same double.
    EXPECT_EQ(again.ReadFloat("Optionen", "Zoom", 0), 0.1);
}

TEST_F(IniFileTest, NewFileUsesUtf8AndCrLfAndCreatesItsFolder)
{
    // Neither folder on this path exists yet; UpdateFile must create both.
    const std::string target = (dir_ / "new" / "deeper" / "BRENVALE60.INI").string();
    {
        IniFile ini(target);
        EXPECT_FALSE(ini.SectionExists("Ordner"));
        ini.WriteString("Ordner", "Layout", "/home/j\u00FCrgen/\u20AC/\u4E2D/");
        ini.WriteFloat("Drucken", "Scale", 1e20);
        ini.WriteInteger("Drucken", "Min", -2147483647 - 1);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const auto bytes = readFileBytes(target);
    // A file that did not exist is written with CRLF and UTF-8. 1e20 is written as "1e+20" and the
    // lowest int in full digits.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "[Ordner]\r\nLayout=/home/j\xC3\xBCrgen/\xE2\x82\xAC/\xE4\xB8\xAD/\r\n"
              "[Drucken]\r\nScale=1e+20\r\nMin=-2147483648\r\n");
    IniFile back(target);
    EXPECT_EQ(back.ReadString("Ordner", "Layout", ""), "/home/j\u00FCrgen/\u20AC/\u4E2D/");
    EXPECT_EQ(back.ReadFloat("Drucken", "Scale", 0), 1e20);
    EXPECT_EQ(back.ReadInteger("Drucken", "Min", 0), -2147483647 - 1);
}

TEST_F(IniFileTest, SectionListingAndRemoval)
{
    // Two headers of the same section in different case, a duplicate MRU0 whose second value is
    // "dup", a comment inside the section, and a section holding only a comment.
    put("[MRU]\nMRU0=a\n;note\nmru1=b\nMRU0=dup\n[Other]\nX=1\n[Empty]\n; only a comment\n[mru]\nMRU2=c\n");
    IniFile ini(path());
    // Both MRU headers are merged. Names come once, in the spelling of their first line, and the
    // values list gives MRU0 its first value "a", not "dup".
    EXPECT_EQ(ini.ReadSection("Mru"), (std::vector<std::string>{"MRU0", "mru1", "MRU2"}));
    EXPECT_EQ(ini.ReadSectionValues("MRU"), (std::vector<std::string>{"MRU0=a", "mru1=b", "MRU2=c"}));
    EXPECT_TRUE(ini.SectionExists("mru"));
    EXPECT_FALSE(ini.SectionExists("Empty"));  // a header without keys counts as missing
    EXPECT_TRUE(ini.ValueExists("MRU", "MRU1"));
    EXPECT_FALSE(ini.ValueExists("MRU", "note"));
    // A section that does not exist lists as empty rather than failing.
    EXPECT_TRUE(ini.ReadSection("None").empty());

    ini.DeleteKey("mru", "mru0");  // every line of the name goes, so no duplicate resurfaces
    EXPECT_FALSE(ini.ValueExists("MRU", "MRU0"));
    ini.EraseSection("MRU");  // both sections of the name
    EXPECT_FALSE(ini.SectionExists("MRU"));
    ini.WriteString("MRU", "MRU0", "new");
    ASSERT_TRUE(ini.UpdateFile());
    // The recreated section is appended at the end. The other sections, the comment under [Empty]
    // and the LF endings stay as read.
    EXPECT_EQ(get(), "[Other]\nX=1\n[Empty]\n; only a comment\n[MRU]\nMRU0=new\n");
}

TEST_F(IniFileTest, WritesThatCouldNotBeReadBackAreRefusedOrCleaned)
{
    IniFile ini(path());
    // CR and LF are each replaced by a space, giving two blanks in "line one  line two".
    ini.WriteString("A", "Multi", "line one\r\nline two");
    ini.WriteString("A", "  Padded  ", "v");
    // This write and the following ones are dropped. Their names hold '=', a line break, a leading
    // ';' or '[', are empty, or the section name holds ']' or is empty, and none of these could be
    // read back from the file.
    ini.WriteString("A", "Key=Eq", "x");
    ini.WriteString("A", "Key\nBreak", "x");
    ini.WriteString("A", ";Comment", "x");
    ini.WriteString("A", "[Head]", "x");
    ini.WriteString("A", "", "x");
    ini.WriteString("Bad]Name", "K", "x");
    ini.WriteString("", "K", "x");
    ASSERT_TRUE(ini.UpdateFile());
    // Only the two accepted keys are stored, in a new file with CRLF.
    EXPECT_EQ(get(), "[A]\r\nMulti=line one  line two\r\nPadded=v\r\n");
}

TEST_F(IniFileTest, BadFilesGiveAnEmptyIniWithoutCrashing)
{
    std::string binary;
    // Multiplying by the odd number 7919 makes every byte value appear, including NUL, CR and LF.
    for (int i = 0; i < 200000; ++i)
        binary.push_back(static_cast<char>((i * 7919) & 0xFF));
    std::string tooManyLines(300000, '\n');
    std::string huge = "[A]\nK=1\n" + std::string(17u * 1024u * 1024u, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        bool keepsKey;
    };
    // Garbage after the key still leaves the key readable. An unclosed header, too many lines, or
    // a file over 16 MB makes the whole file be read as empty.
    const Case cases[] = {
        {"binary", "[A]\nK=1\n" + binary, true},
        {"unterminated header", "[A\nK=1", false},
        {"too many lines", "[A]\nK=1\n" + tooManyLines, false},
        {"larger than 16 MB", huge, false},
    };
    for (const Case& c : cases) {
        put(c.bytes);
        IniFile ini(path());
        EXPECT_EQ(ini.ReadInteger("A", "K", 0), c.keepsKey ? 1 : 0) << c.name;
    }
    // Opening a folder as if it were a file gives an empty IniFile instead of an error.
    IniFile dirAsFile(dir_.string());
    EXPECT_TRUE(dirAsFile.ReadSection("A").empty());
}

TEST_F(IniFileTest, FailedStoreReturnsFalseAndKeepsChanges)
{
    // "plainfile" is a regular file, so the folder the ini path needs cannot be created.
    put("not a folder", "plainfile");
    IniFile ini((dir_ / "plainfile" / "x.ini").string());
    ini.WriteInteger("A", "K", 1);
    EXPECT_FALSE(ini.UpdateFile());
    // A failed store keeps the changes pending so a later UpdateFile can retry.
    EXPECT_TRUE(ini.Modified());
}

TEST_F(IniFileTest, DestructorStoresOnlyWithAutoSave)
{
    {
        IniFile ini(path("manual.ini"));
        ini.WriteInteger("A", "K", 1);
    }
    // Without auto-save the destructor writes nothing, not even a new file.
    EXPECT_FALSE(fs::exists(path("manual.ini")));
    {
        IniFile ini(path("auto.ini"));
        // With auto-save on, destruction stores the pending change, which a fresh object then
        // reads.
        ini.SetAutoSave(true);
        ini.WriteInteger("A", "K", 2);
    }
    EXPECT_EQ(IniFile(path("auto.ini")).ReadInteger("A", "K", 0), 2);
}

// Files of older versions are cp1252, ours UTF-8: a file that is valid UTF-8
// is read as such, any other as cp1252; names the code page cannot hold
// survive a write and a read.
TEST_F(IniFileTest, ReadsUtf8OrCp1252AndKeepsEveryCharacter)
{
    struct Case {
        const char* what;
        std::string bytes;     // the value as the file holds it
        std::string expected;  // as the program reads it (UTF-8)
    } cases[] = {
        {"cp1252 umlaut and euro", "/home/j\xFCrgen/\x80.bvl6", "/home/j\u00FCrgen/\u20AC.bvl6"},
        {"UTF-8 check mark", "/home/u/\xE2\x9C\x93.bvl6", "/home/u/\u2713.bvl6"},
        {"UTF-8 Chinese", "/home/u/\xE4\xB8\xAD\xE6\x96\x87.bvl6", "/home/u/\u4E2D\u6587.bvl6"},
        {"plain ASCII", "/home/u/plan.bvl6", "/home/u/plan.bvl6"},
        {"cp1252 bytes that only start a UTF-8 sequence", "\xC3 \xA4", "\u00C3 \u00A4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the same file, so each starts from just one key.
        put("[MRU]\r\nMRU0=" + c.bytes + "\r\n");
        {
            IniFile ini(path());
            EXPECT_EQ(ini.ReadString("MRU", "MRU0", ""), c.expected);
            // Writing the decoded value under a second key forces a rewrite. Both the untouched
            // MRU0 and the new MRU1 must read back the same. In the last case the bytes do not
            // form valid UTF-8, so each byte is read as its own cp1252 character.
            ini.WriteString("MRU", "MRU1", c.expected);
            ASSERT_TRUE(ini.UpdateFile());
        }
        IniFile again(path());
        EXPECT_EQ(again.ReadString("MRU", "MRU0", ""), c.expected);
        EXPECT_EQ(again.ReadString("MRU", "MRU1", ""), c.expected);
    }
}
