#include "platform/binstream.h"
#include "platform/inifile.h"
#include "tests/support/as_nobody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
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

namespace {

// Bytes in memory handed out as a file would: fewer only at the end (which
// can come before the size a reader was told), a read error from failAt on.
// It remembers the largest single read asked of it.
class MemorySource : public ByteSource {
public:
    MemorySource(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t failAt = SIZE_MAX)
        : bytes_(bytes), pos_(from), failAt_(failAt)
    {
    }
    std::size_t read(void* out, std::size_t n) override
    {
        largest = std::max(largest, n);
        const std::size_t got = std::min(n, bytes_.size() - pos_);
        if (pos_ + got > failAt_)
            throw FileReadError("Input/output error");
        std::memcpy(out, bytes_.data() + pos_, got);
        pos_ += got;
        return got;
    }
    std::size_t position() const { return pos_; }
    std::size_t largest = 0;

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_;
    std::size_t failAt_;
};

// One step of a reading script: b u8, w u16, d u32, q u64, f f64, r raw(n),
// y bytes(n), k skip(n), s seek(n), R require(n).
struct Step {
    char op;
    std::size_t n = 0;
};

std::string hex(std::uint64_t v)
{
    char s[24];
    std::snprintf(s, sizeof s, "%llx", static_cast<unsigned long long>(v));
    return s;
}

// What each step gave (its value or its error) and where the reader stood
// after it.
std::vector<std::string> transcript(BinaryReader& r, const std::vector<Step>& script)
{
    std::vector<std::string> out;
    for (const Step& s : script) {
        std::string got;
        try {
            switch (s.op) {
            case 'b': got = hex(r.u8()); break;
            case 'w': got = hex(r.u16()); break;
            case 'd': got = hex(r.u32()); break;
            case 'q': got = hex(r.u64()); break;
            case 'f': got = std::to_string(r.f64()); break;
            case 'r': got = r.raw(s.n); break;
            case 'y': { const auto v = r.bytes(s.n); got.assign(v.begin(), v.end()); break; }
            case 'k': r.skip(s.n); break;
            case 's': r.seek(s.n); break;
            case 'R': r.require(s.n); break;
            default: ADD_FAILURE() << s.op;
            }
        } catch (const FileReadError& e) {
            got = std::string("read error: ") + e.what();
        } catch (const StreamError& e) {
            got = std::string("error: ") + e.what();
        }
        out.push_back(std::string(1, s.op) + std::to_string(s.n) + " -> " + got + " @" +
                      std::to_string(r.position()) + " left " + std::to_string(r.remaining()) + " of " +
                      std::to_string(r.size()) + (r.atEnd() ? " end" : ""));
    }
    return out;
}

std::vector<std::uint8_t> pattern(std::size_t n)
{
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return b;
}

} // namespace

// A reader that reads its whole from a source through a small window gives
// the values, positions and errors of a reader over the whole buffer, for
// every window size and every number of bytes handed in up front.
TEST(BinaryStream, WindowedReaderMatchesTheWholeBuffer)
{
    const std::vector<std::uint8_t> data = pattern(48);
    const struct {
        const char* what;
        std::vector<Step> script;
    } cases[] = {
        {"reads straddling the window's edge to the end",
         {{'b'}, {'d'}, {'w'}, {'q'}, {'b'}, {'f'}, {'d'}, {'w'}, {'q'}, {'d'}, {'w'}, {'w'}, {'b'}, {'b'}}},
        {"a read larger than the window", {{'b'}, {'r', 30}, {'d'}, {'y', 10}, {'r', 10}, {'w'}, {'b'}}},
        {"the end of the whole keeps the position",
         {{'k', 44}, {'q'}, {'w'}, {'d'}, {'w'}, {'b'}, {'k', 1}, {'k', 0}, {'r', 0}}},
        {"skips across the window", {{'k', 20}, {'d'}, {'k', 17}, {'k', 8}, {'w'}, {'k', 5}, {'k', 4}, {'b'}}},
        {"seeks forward and within the window",
         {{'s', 30}, {'d'}, {'s', 34}, {'s', 34}, {'b'}, {'s', 49}, {'s', 48}, {'b'}}},
        {"require over the whole", {{'R', 48}, {'R', 49}, {'q'}, {'R', 40}, {'R', 41}, {'r', 40}, {'R', 1}}},
        {"lengths that would overflow a check",
         {{'b'}, {'r', SIZE_MAX}, {'y', SIZE_MAX - 1}, {'k', SIZE_MAX}, {'R', SIZE_MAX - 2}, {'d'}}},
    };
    for (const auto& c : cases) {
        BinaryReader whole(data);
        const std::vector<std::string> expected = transcript(whole, c.script);
        for (std::size_t window : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), std::size_t(8),
                                   std::size_t(13), std::size_t(64), BinaryReader::WindowBytes})
            for (std::size_t head : {0, 3, 4}) {
                SCOPED_TRACE(std::string(c.what) + ", window " + std::to_string(window) + ", head " +
                             std::to_string(head));
                MemorySource source(data, head);
                BinaryReader r(source, data.size(), data.data(), head, window);
                EXPECT_EQ(transcript(r, c.script), expected);
            }
    }
}

// The window stays small: no single read from the source asks for more than
// the window or the largest single read, the source is never read past the
// size the reader was given (a file that grew since), and a seek back out
// of the window is refused while one within it works.
TEST(BinaryStream, WindowedReaderHoldsOnlyItsWindow)
{
    const std::vector<std::uint8_t> data = pattern(4000);
    MemorySource source(data, 0);
    BinaryReader r(source, 1000, nullptr, 0, 16);
    for (int i = 0; i < 50; ++i)
        r.u64();
    EXPECT_EQ(source.largest, 16u);
    EXPECT_EQ(r.raw(100), std::string(data.begin() + 400, data.begin() + 500));
    EXPECT_EQ(source.largest, 100u);
    r.skip(400);
    EXPECT_EQ(source.largest, 100u);
    r.seek(r.position() - 2);
    EXPECT_EQ(r.u16(), data[898] | data[899] << 8);
    EXPECT_THROW(r.seek(10), StreamError);
    EXPECT_EQ(r.position(), 900u);
    EXPECT_THROW(r.raw(101), StreamError);
    r.skip(100);
    EXPECT_TRUE(r.atEnd());
    EXPECT_LE(source.position(), 1000u);
}

// A source that ends before the size it was said to have is a damaged
// whole: the read that needs the missing bytes throws StreamError, while
// every value before it is read as usual. A read
// error of the source passes through as itself, so it is told apart from
// damaged contents.
TEST(BinaryStream, WindowedReaderShortOrFailingSource)
{
    const std::vector<std::uint8_t> data = pattern(48);
    const std::vector<std::uint8_t> shorter(data.begin(), data.begin() + 30);
    for (std::size_t window : {std::size_t(4), std::size_t(8), std::size_t(64)}) {
        SCOPED_TRACE(window);
        {
            MemorySource source(shorter, 0);
            BinaryReader r(source, 48, nullptr, 0, window);
            BinaryReader whole(data);
            EXPECT_EQ(r.remaining(), 48u);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(r.u64(), whole.u64());
            try {
                r.u64();
                ADD_FAILURE() << "read past the source's end";
            } catch (const FileReadError&) {
                ADD_FAILURE() << "a short source is no read error";
            } catch (const StreamError&) {
            }
        }
        {
            MemorySource source(shorter, 0);
            BinaryReader r(source, 48, nullptr, 0, window);
            EXPECT_THROW(r.skip(31), StreamError);
        }
        {
            MemorySource source(data, 0, 20);
            BinaryReader r(source, 48, nullptr, 0, window);
            try {
                for (int i = 0; i < 6; ++i)
                    r.u64();
                ADD_FAILURE() << "read past the failure";
            } catch (const FileReadError& e) {
                EXPECT_STREQ(e.what(), "Input/output error");
                EXPECT_LE(r.position(), 20u);
            }
        }
    }
}
