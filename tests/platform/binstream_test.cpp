#include "platform/binstream.h"
#include "platform/inifile.h"
#include "tests/support/as_nobody.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

TEST(BinaryStream, RoundTripsLittleEndian)
{
    BinaryWriter w;
    w.u8(0xAB);
    w.i16(-2);
    w.u32(0xFFAA3306u);
    w.i64(-5);
    w.f32(1.5f);
    w.f64(-2.25);
    ASSERT_EQ(w.size(), 1u + 2 + 4 + 8 + 4 + 8);
    EXPECT_EQ(w.data()[3], 0x06);  // low byte first
    EXPECT_EQ(w.data()[6], 0xFF);

    BinaryReader r(w.data());
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.u32(), 0xFFAA3306u);
    EXPECT_EQ(r.i64(), -5);
    EXPECT_EQ(r.f32(), 1.5f);
    EXPECT_EQ(r.f64(), -2.25);
    EXPECT_TRUE(r.atEnd());
}

TEST(BinaryStream, ShortReadThrowsAndKeepsPosition)
{
    std::vector<std::uint8_t> buf{1, 2, 3};
    BinaryReader r(buf);
    r.u8();
    EXPECT_THROW(r.u32(), StreamError);
    EXPECT_EQ(r.position(), 1u);
    EXPECT_THROW(r.skip(3), StreamError);
    EXPECT_THROW(r.raw(100), StreamError);
    EXPECT_EQ(r.u16(), 0x0302);
    EXPECT_THROW(r.u8(), StreamError);
}

TEST(BinaryStream, HugeLengthDoesNotOverflowTheCheck)
{
    std::vector<std::uint8_t> buf(8);
    BinaryReader r(buf);
    r.skip(4);
    EXPECT_THROW(r.bytes(SIZE_MAX), StreamError);
    EXPECT_THROW(r.require(SIZE_MAX - 2), StreamError);
}

TEST(BinaryStream, AtomicWriteReplacesAndFailsCleanly)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bv_binstream_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string target = (dir / "doc.bin").string();
    std::vector<std::uint8_t> first{1, 2, 3}, second{9, 8};
    ASSERT_TRUE(writeFileAtomically(target, first));
    ASSERT_TRUE(writeFileAtomically(target, second));
    EXPECT_EQ(readFileBytes(target), second);
    EXPECT_FALSE(fs::exists(target + ".tmp~"));

    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "x.bin").string(), first));
    EXPECT_THROW(readFileBytes((dir / "nope").string()), StreamError);
    fs::remove_all(dir);
}

// Folder permissions bind an ordinary user only (root ignores them), so the
// case runs as one.
TEST(BinaryStream, AtomicWriteIntoReadOnlyFolderFailsAndKeepsTheFile)
{
    if (!RunsAsOrdinaryUser())
        return;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bv_binstream_ro_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string target = (dir / "doc.bin").string();
    const std::vector<std::uint8_t> first{1, 2, 3}, second{9, 8};
    ASSERT_TRUE(writeFileAtomically(target, second));
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    std::string cause;
    EXPECT_FALSE(writeFileAtomically(target, first, &cause));
    EXPECT_EQ(cause, "Permission denied");
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(readFileBytes(target), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

// Read failures are told apart from damaged contents, with the cause.
TEST(BinaryStream, ReadFailuresNameTheirCause)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bv_binstream_rd_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const struct {
        std::string path;
        const char* cause;
    } cases[] = {{(dir / "nope").string(), "No such file or directory"}, {dir.string(), "Is a directory"}};
    for (const auto& c : cases) {
        try {
            readFileBytes(c.path);
            ADD_FAILURE() << c.path << " was read";
        } catch (const FileReadError& e) {
            EXPECT_STREQ(e.what(), c.cause);
        }
    }
    fs::remove_all(dir);
}

// Anything that is not a regular file is refused before the first read: a
// pipe without a writer would wait for good, a device never ends. Settings
// read through the same door come out empty, at once.
TEST(BinaryStream, SpecialFilesAreRefusedBeforeReading)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bv_binstream_sp_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string fifo = (dir / "pipe.bvl6").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string linkToFifo = (dir / "link.ini").string();
    fs::create_symlink(fifo, linkToFifo);
    for (const std::string& name : {fifo, linkToFifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isSpecialFile(name));
        EXPECT_THROW(InputFile{name}, NotRegularFileError);
        EXPECT_THROW(readFileBytes(name), NotRegularFileError);
        IniFile ini(name);
        EXPECT_TRUE(ini.ReadSection("Sprache").empty());
    }
    // Files, folders and missing names keep their own answers.
    const std::string plain = (dir / "plain.bin").string();
    ASSERT_TRUE(writeFileAtomically(plain, std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(isSpecialFile(plain));
    EXPECT_FALSE(isSpecialFile(dir.string()));
    EXPECT_FALSE(isSpecialFile((dir / "nope").string()));
    EXPECT_EQ(readFileBytes(plain), std::vector<std::uint8_t>{1});
    fs::remove_all(dir);
}

// A name that is a symbolic link is saved through: the link stays, the file
// it leads to (in another folder, by a relative or an absolute target, or
// over a chain of links) gets the new content and keeps its permissions, and
// no temporary file is left in either folder. A link to a name that does not
// exist yet makes that file.
TEST(BinaryStream, AtomicWriteThroughSymbolicLinks)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bv_binstream_ln_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "desk");
    const std::vector<std::uint8_t> old{1, 2, 3}, fresh{7, 7};
    const struct {
        const char* what;
        fs::path target;  // the link's target as written
        fs::path file;    // the file that gets the content
        bool exists;
    } cases[] = {
        {"relative", fs::path("..") / "docs" / "a.bvl6", dir / "docs" / "a.bvl6", true},
        {"absolute", dir / "docs" / "b.bvl6", dir / "docs" / "b.bvl6", true},
        {"chain", fs::path("c2.bvl6"), dir / "docs" / "c.bvl6", true},
        {"dangling", fs::path("..") / "docs" / "new.bvl6", dir / "docs" / "new.bvl6", false},
    };
    fs::create_symlink(dir / "docs" / "c.bvl6", dir / "desk" / "c2.bvl6");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.exists) {
            ASSERT_TRUE(writeFileAtomically(c.file.string(), old));
            fs::permissions(c.file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                            fs::perm_options::replace);
        }
        const fs::path link = dir / "desk" / (std::string(c.what) + ".bvl6");
        fs::create_symlink(c.target, link);
        const auto deskEntries = std::distance(fs::directory_iterator(dir / "desk"), fs::directory_iterator());
        ASSERT_TRUE(writeFileAtomically(link.string(), fresh));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.target);
        EXPECT_EQ(readFileBytes(c.file.string()), fresh);
        if (c.exists)
            EXPECT_EQ(fs::status(c.file).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "desk"), fs::directory_iterator()), deskEntries);
    }
    // Nothing but the four files is in the target folder: no temporary one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "docs"), fs::directory_iterator()), 4);
    // A circle of links is refused with its cause.
    fs::create_symlink(dir / "desk" / "loop2", dir / "desk" / "loop1");
    fs::create_symlink(dir / "desk" / "loop1", dir / "desk" / "loop2");
    std::string cause;
    EXPECT_FALSE(writeFileAtomically((dir / "desk" / "loop1").string(), fresh, &cause));
    EXPECT_EQ(cause, "Too many levels of symbolic links");
    fs::remove_all(dir);
}
