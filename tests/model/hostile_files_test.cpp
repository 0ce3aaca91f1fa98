// Documents and macros from a hostile or unlucky world: absurd numbers,
// odd permissions, planted files beside the target, files that cannot be
// read. Each case names the message the user sees and what stays on disk.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/geometry.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"
#include "tests/model/docfile_fixture.h"
#include "tests/support/as_nobody.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using HostileFiles = DocumentFileTest;

// A version-6 file of one board holding what fill puts there.
Bytes documentWith(const std::function<void(TObjectList&, TBoardSettings&)>& fill)
{
    TBoardSettings rec;
    rec.Width = 1000000;
    rec.Height = 800000;
    TObjectList list;
    fill(list, rec);
    return EncodeLayoutFile({{"B", &rec, &list}}, 0, TProjectInfo{});
}

TObjekt* addTrack(TObjectList& l, TFloatPoint a, TFloatPoint b)
{
    TObjekt* t = l.Add();
    t->InitTrack(2500, 1);
    t->AddPoint(a);
    t->AddPoint(b);
    return t;
}

TObjekt* addText(TObjectList& l)
{
    TObjekt* txt = l.Add();
    txt->InitText({1000, 2000}, "A", 0, 20000, 1, 1, 2, 0, 0);
    TObjekt* s = txt->Strokes.Add();
    s->InitTrack(1500, 2);
    s->AddPoint({1, 2});
    s->AddPoint({3, 4});
    return txt;
}

mode_t modeOf(const std::string& p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

std::size_t entriesIn(const std::string& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

// Numbers that are valid floats but beyond anything a board holds make the
// file count as damaged; the open document stays as it was.
TEST_F(HostileFiles, AbsurdNumbersAreRefusedAsDamage)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(TObjectList&, TBoardSettings&)> fill;
    } cases[] = {
        {"track point near 1e11", [](TObjectList& l, TBoardSettings&) { addTrack(l, {0, 0}, {1e11f, 5}); }},
        {"circle start angle at the 32-bit minimum",
         [](TObjectList& l, TBoardSettings&) {
             TObjekt* c = l.Add();
             c->InitCircle({5000, 5000}, 3000, 2000, 2);
             c->StartAngle() = std::numeric_limits<std::int32_t>::min();
         }},
        {"stroke point near -1.5e29",
         [](TObjectList& l, TBoardSettings&) { addText(l)->Strokes[0]->Points[0].X = -1.5e29f; }},
        {"pad centre not a number",
         [](TObjectList& l, TBoardSettings&) {
             TObjekt* p = l.Add();
             p->InitPad({1000, 1000}, 1, 8000, 4000, 1);
             p->Pos.X = nan;
         }},
        {"zone point infinite",
         [](TObjectList& l, TBoardSettings&) {
             TObjekt* z = l.Add();
             z->InitZone(1000, 1);
             for (TFloatPoint p : {TFloatPoint{0, 0}, TFloatPoint{1000, 0}, TFloatPoint{0, 1000}})
                 z->AddPoint(p);
             z->Points[1].Y = std::numeric_limits<float>::infinity();
         }},
        {"track width just beyond the limit",
         [](TObjectList& l, TBoardSettings&) { addTrack(l, {0, 0}, {5, 5})->Width = 100000001; }},
        {"clearance far negative",
         [](TObjectList& l, TBoardSettings&) { addTrack(l, {0, 0}, {5, 5})->Clearance = -2000000000; }},
        {"board width of two thousand metres", [](TObjectList&, TBoardSettings& r) { r.Width = 2000000000; }},
    };
    LanguageState = 1;
    AddBoard("Open", 300000, 300000);
    addTrack(*ObjectList, {0, 0}, {1000, 1000});
    const std::string file = path("bad.bvl6");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = documentWith(c.fill);
        EXPECT_THROW(DecodeLayoutFile(bytes), StreamError);
        writeBytes(file, bytes);
        ScopedMessageBoxHook hook(IDOK);
        EXPECT_FALSE(OpenDocumentFile(file));
        ASSERT_EQ(hook.requests().size(), 1u);
        EXPECT_EQ(hook.requests()[0].text, "The file \"bad.bvl6\" is damaged and can not be opened.");
        ASSERT_EQ(Boards.size(), 1u);
        EXPECT_EQ(ObjectList->Count(), 1);

        // The same elements in a macro file are refused as well.
        TObjectList macro;
        TBoardSettings unused;
        c.fill(macro, unused);
        if (!macro.Empty())
            EXPECT_THROW(DecodeMacroFile(EncodeMacroFile("", macro, "")), StreamError);
    }
}

// Up to the limit a document opens and saves again unchanged.
TEST_F(HostileFiles, ValuesAtTheLimitOpenAndSaveUnchanged)
{
    const float far = static_cast<float>(DocumentValueLimit);
    const Bytes bytes = documentWith([&](TObjectList& l, TBoardSettings& r) {
        r.Width = r.Height = static_cast<std::int32_t>(DocumentValueLimit);
        addTrack(l, {-far, -far}, {far, far})->Width = static_cast<std::int32_t>(DocumentValueLimit);
        TObjekt* c = l.Add();
        c->InitCircle({far, -far}, 100000000, 0, 2);
        c->StartAngle() = -100000000;
        c->StopAngle() = 100000000;
        c->Clearance = 100000000;
        addText(l)->Strokes[0]->Points[0] = {-far, far};
    });
    writeBytes(path("far.bvl6"), bytes);
    ASSERT_TRUE(OpenDocumentFile(path("far.bvl6")));
    ASSERT_EQ(ObjectList->Count(), 3);
    for (const TObjekt* e : *ObjectList)
        (void)e->GetExtent();
    ASSERT_TRUE(WriteDocument(path("again.bvl6")));
    EXPECT_EQ(readFileBytes(path("again.bvl6")), bytes);
}

// A save never replaces a read-only document, keeps the permissions of the
// file it replaces, and writes through a fresh temporary name, so files
// planted under the old fixed name neither redirect nor block it.
TEST_F(HostileFiles, SavesRespectTheFileAndItsFolder)
{
    struct Case {
        const char* what;
        mode_t mode;  // of the old document; 0 for none
        std::function<void(const std::string& target)> plant;
        bool saved;
        mode_t modeAfter;
        const char* message;  // nullptr for none
    };
    const std::string victim = path("victim.txt");
    const Case cases[] = {
        {"read-only document", 0444, nullptr, false, 0444,
         "can not be written.\n\nPermission denied"},
        {"private document", 0600, nullptr, true, 0600, nullptr},
        {"group-readable document", 0640, nullptr, true, 0640, nullptr},
        {"new document", 0, nullptr, true, 0644, nullptr},
        {"planted link under the old temporary name", 0644,
         [&](const std::string& t) { fs::create_symlink(victim, t + ".tmp~"); }, true, 0644, nullptr},
        {"leftover read-only temporary file", 0644,
         [&](const std::string& t) {
             writeBytes(t + ".tmp~", {7});
             fs::permissions(t + ".tmp~", fs::perms::owner_read, fs::perm_options::replace);
         },
         true, 0644, nullptr},
    };
    const mode_t oldMask = ::umask(022);
    AddBoard("B", 300000, 300000);
    addTrack(*ObjectList, {0, 0}, {1000, 1000});
    LanguageState = 1;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = path("case" + std::to_string(n++));
        fs::create_directories(folder);
        const std::string target = folder + "/doc.bvl6";
        writeBytes(victim, {1, 2, 3});
        if (c.mode) {
            writeBytes(target, {9, 9});
            ::chmod(target.c_str(), c.mode);
        }
        if (c.plant)
            c.plant(target);
        const std::size_t entries = entriesIn(folder);
        ScopedMessageBoxHook hook(IDOK);
        DocumentSaved = 0;
        EXPECT_EQ(WriteDocument(target), c.saved);
        EXPECT_EQ(DocumentSaved, c.saved ? 1 : 0);
        EXPECT_EQ(modeOf(target), c.modeAfter);
        if (c.saved)
            EXPECT_NE(readFileBytes(target), (Bytes{9, 9}));
        else
            EXPECT_EQ(readFileBytes(target), (Bytes{9, 9}));
        if (c.message) {
            ASSERT_EQ(hook.requests().size(), 1u);
            EXPECT_EQ(hook.requests()[0].text, "The file \"" + target + "\" " + c.message);
        } else {
            EXPECT_TRUE(hook.requests().empty());
        }
        // No temporary file is left behind and nothing planted was written.
        EXPECT_EQ(entriesIn(folder), entries + (c.mode == 0 ? 1 : 0));
        EXPECT_EQ(readFileBytes(victim), (Bytes{1, 2, 3}));
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }
    ::umask(oldMask);
}

// The header check reads four bytes: a file far beyond what is ever loaded
// whole still passes it at once, and one that cannot be read at all is
// named so, not "not a Brenvale file".
TEST_F(HostileFiles, HeaderCheckReadsOnlyTheHeader)
{
    const std::string big = path("big.bvl6");
    {
        BinaryWriter w;
        w.u32(FileMagicBase + FileVersion);
        writeBytes(big, w.data());
        fs::resize_file(big, 600u * 1024u * 1024u);  // sparse: no blocks on disk
    }
    LanguageState = 1;
    ScopedMessageBoxHook hook(IDOK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CheckDocumentHeader(big));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(hook.requests().empty());
}

TEST_F(HostileFiles, UnreadableDocumentSaysSo)
{
    if (!RunsAsOrdinaryUser())
        return;
    AddBoard("Open", 300000, 300000);
    ASSERT_TRUE(WriteDocument(path("locked.bvl6")));
    ::chmod(path("locked.bvl6").c_str(), 0);
    LanguageState = 1;
    for (auto open : {+[](const std::string& f) { return OpenDocumentFile(f); },
                      +[](const std::string& f) { return CheckDocumentHeader(f); },
                      +[](const std::string& f) { return ReadDocument(f); }}) {
        ScopedMessageBoxHook hook(IDOK);
        EXPECT_FALSE(open(path("locked.bvl6")));
        ASSERT_EQ(hook.requests().size(), 1u);
        EXPECT_EQ(hook.requests()[0].text, "The file \"locked.bvl6\" can not be read.\n\nPermission denied");
        EXPECT_EQ(Boards.size(), 1u);
    }
    ::chmod(path("locked.bvl6").c_str(), 0600);
}

// A pipe or a device in place of a document or a macro is refused before
// anything is read (a pipe without a writer would keep the program waiting
// for good, /dev/zero would never end), with its own cause under the usual
// "can not be read"; the open document stays.
TEST_F(HostileFiles, SpecialFilesAreRefusedBeforeReading)
{
    const std::string fifo = path("pipe.bvl6");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    AddBoard("Open", 300000, 300000);
    const struct {
        const char* what;
        std::function<bool(const std::string&)> open;
    } readers[] = {
        {"open", [](const std::string& f) { return OpenDocumentFile(f); }},
        {"header check", [](const std::string& f) { return CheckDocumentHeader(f); }},
        {"read", [](const std::string& f) { return ReadDocument(f); }},
        {"macro", [](const std::string& f) {
             TObjectList list;
             std::string a, b;
             return ReadMacroFile(f, list, a, b);
         }},
        {"any reader's first check", [](const std::string& f) { return !RefuseSpecialFile(f); }},
    };
    const struct {
        int language;
        const char* text;
    } languages[] = {
        {1, "can not be read.\n\nIt is not a regular file but a pipe, a device or a socket."},
        {0, "kann nicht gelesen werden.\n\nSie ist keine gew\xC3\xB6hnliche Datei, sondern eine Pipe, ein "
            "Ger\xC3\xA4t oder ein Socket."},
        {2, "ne peut pas \xC3\xAAtre lu.\n\nCe n\xC2\xB4" "est pas un fichier ordinaire mais un tube, un "
            "p\xC3\xA9riph\xC3\xA9rique ou un socket."},
    };
    for (const auto& [file, shown] : {std::pair<std::string, std::string>{fifo, "pipe.bvl6"}, {"/dev/zero", "zero"}})
        for (const auto& r : readers)
            for (const auto& l : languages) {
                SCOPED_TRACE(file + " " + r.what + " " + std::to_string(l.language));
                LanguageState = std::uint8_t(l.language);
                ScopedMessageBoxHook hook(IDOK);
                EXPECT_FALSE(r.open(file));
                ASSERT_EQ(hook.requests().size(), 1u);
                const std::string& text = hook.requests()[0].text;
                EXPECT_NE(text.find("\"" + shown + "\""), std::string::npos) << text;
                EXPECT_EQ(text.substr(text.size() - std::strlen(l.text)), l.text);
                EXPECT_EQ(Boards.size(), 1u);
            }
}

// Saving a document or a macro under a name that is a symbolic link into
// another folder writes the file the link leads to; the link stays a link.
TEST_F(HostileFiles, SavesGoThroughSymbolicLinks)
{
    fs::create_directories(path("projects"));
    fs::create_directories(path("desktop"));
    const std::string doc = path("projects/board.bvl6"), macro = path("projects/part.bvm");
    writeBytes(doc, {9, 9});
    writeBytes(macro, {9, 9});
    ::chmod(doc.c_str(), 0640);
    fs::create_symlink("../projects/board.bvl6", path("desktop/board.bvl6"));
    fs::create_symlink(macro, path("desktop/part.bvm"));
    AddBoard("B", 300000, 300000);
    addTrack(*ObjectList, {0, 0}, {1000, 1000});
    ScopedMessageBoxHook hook(IDOK);
    ASSERT_TRUE(WriteDocument(path("desktop/board.bvl6")));
    ASSERT_TRUE(WriteMacroFile(path("desktop/part.bvm"), "one", *ObjectList, "two"));
    EXPECT_TRUE(hook.requests().empty());
    for (const std::string& name : {std::string("board.bvl6"), std::string("part.bvm")}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_symlink(path("desktop/" + name)));
        EXPECT_NE(readFileBytes(path("projects/" + name)), (Bytes{9, 9}));
    }
    EXPECT_EQ(modeOf(doc), 0640u);
    EXPECT_EQ(entriesIn(path("desktop")), 2u);
    EXPECT_EQ(entriesIn(path("projects")), 2u);
    ResetDocumentState();
    EXPECT_TRUE(OpenDocumentFile(path("desktop/board.bvl6")));
    ASSERT_EQ(Boards.size(), 1u);
    EXPECT_EQ(ObjectList->Count(), 1);
}

namespace {

// Peak resident memory, in MB, of a child process that opens the file.
double peakMegabytesOpening(const std::string& file)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ScopedMessageBoxHook hook(IDOK);
        OpenDocumentFile(file);
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status))
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

// A large file with a valid header whose first board announces more
// elements than the file can hold is called damaged before the rest of it
// is read: the count is judged against the file's size on the first bytes.
// (The process that opens it grows by far less than the file's 50 MB.)
TEST_F(HostileFiles, CountsBeyondTheFileSizeAreRefusedBeforeTheRestIsRead)
{
    // Where the first board's element count lies: the first byte in which a
    // document of one element differs from an empty one.
    const Bytes empty = documentWith([](TObjectList&, TBoardSettings&) {});
    const Bytes one = documentWith([](TObjectList& l, TBoardSettings&) { addTrack(l, {0, 0}, {1000, 0}); });
    std::size_t at = 0;
    while (empty[at] == one[at])
        ++at;
    const std::string big = path("big.bvl6"), small = path("small.bvl6");
    Bytes head(empty.begin(), empty.begin() + std::ptrdiff_t(at));
    BinaryWriter count;
    count.i32(2000000);  // 2 million elements of at least 89 bytes: 178 MB
    head.insert(head.end(), count.data().begin(), count.data().end());
    writeBytes(big, head);
    fs::resize_file(big, 50u * 1024u * 1024u);
    writeBytes(small, head);
    fs::resize_file(small, 1024u);
    LanguageState = 1;
    for (auto open : {+[](const std::string& f) { return OpenDocumentFile(f); },
                      +[](const std::string& f) { return ReadDocument(f); }}) {
        ScopedMessageBoxHook hook(IDOK);
        EXPECT_FALSE(open(big));
        ASSERT_EQ(hook.requests().size(), 1u);
        EXPECT_EQ(hook.requests()[0].text, "The file \"big.bvl6\" is damaged and can not be opened.");
    }
    const double base = peakMegabytesOpening(small), grown = peakMegabytesOpening(big);
    ASSERT_GT(base, 0);
    EXPECT_LT(grown - base, 16.0) << base << " MB for a small file, " << grown << " MB for the large one";
}
