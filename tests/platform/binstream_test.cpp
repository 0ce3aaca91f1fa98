#include "platform/binstream.h"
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
