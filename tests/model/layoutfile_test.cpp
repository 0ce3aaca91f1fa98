/*
 * Tests the layout file format and the file commands built on it. Boards are written with
 * WriteDocument, read back with ReadDocument or DecodeLayoutFile, and compared by bytes or by
 * fields. Hand-built old-version files check the conversions applied on loading. Damaged,
 * truncated, oversized and unwritable files must be refused without changing the open document.
 * ScopedMessageBoxHook scripts the answers to message boxes and records each box's text, caption,
 * icon and buttons.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>


#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/geometry.h"
#include "model/layoutfile.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"
#include "tests/model/docfile_fixture.h"
#include "tests/support/as_nobody.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

using LayoutFile = DocumentFileTest;

Bytes fileBytes(const std::string& p) { return readFileBytes(p); }

// Everything the document holds, as the file would store it.
Bytes documentImage()
{
    // Builds one reference per board from the parallel Boards and BoardTabs vectors, so the
    // encoded image covers every board, the active index and the project information. Tests
    // compare these images to prove that a failed read changed nothing in memory.
    std::vector<LayoutBoardRef> refs;
    for (std::size_t i = 0; i < Boards.size(); ++i)
        refs.push_back({BoardTabs[i], Boards[i].get(), Boards[i]->Objects.get()});
    return EncodeLayoutFile(refs, ActiveBoard, ProjectInfo);
}

// A board with every element kind, connections and autorouted links.
void fillBoard(TObjectList& l, float shift)
{
    // The shift moves only the two through-hole pads along X. Many copies in one list therefore
    // differ, and the first seven elements keep the same link pattern. Each call adds seven
    // top-level elements: two pads, an SMD pad, a track, a zone, a circle and a text. The text's
    // strokes live in its own list, so the tests expect Count() == 7.
    TObjekt* p1 = l.Add();
    p1->InitPad({10000 + shift, 20000}, 1, 8000, 4000, 1);
    p1->Via = 1;
    TObjekt* p2 = l.Add();
    p2->InitPad({50000 + shift, 20000}, 3, 9000, 4000, 6);
    TObjekt* smd = l.Add();
    smd->InitSmdPad({90000, 10000}, 6000, 3000, 1);
    p1->Connections = {p2, smd};  // both ways, as the program links pads
    p2->Connections = {p1};
    smd->Connections = {p1};
    TObjekt* t = l.Add();
    t->InitTrack(2500, 3);
    t->AddPoint({10000, 20000});
    t->AddPoint({50000, 20000});
    t->Autorouted = 1;
    // The track's route ends point at p1 and p2, so reading the file back must resolve them to the
    // new objects. The tests check RoutePad2() against l[1].
    t->SetRoutePad(1, p1, 0);
    t->SetRoutePad(2, p2, 0);
    t->Groups = {1, 2};
    TObjekt* z = l.Add();
    z->InitZone(1000, 1);
    for (auto p : {TFloatPoint{0, 0}, TFloatPoint{1000, 0}, TFloatPoint{1000, 1000}})
        z->AddPoint(p);
    TObjekt* c = l.Add();
    c->InitCircle({5000, 5000}, 3000, 2000, 2);
    c->StopAngle() = 180000;
    TObjekt* txt = l.Add();
    txt->InitText({1000, 2000}, "IC1", 0, 20000, 1, 1, 2, 0, 0);
    txt->LabelBits() = 1;
    txt->EnsureRare().Package = "DIP8";
    txt->ComponentId = 1;
    TObjekt* st = txt->Strokes.Add();
    st->InitTrack(1500, 2);
    st->AddPoint({1, 2});
    st->AddPoint({3, 4});
}

// An empty board with only title and author set gives the 853-byte baseline. The other sizes in
// this test are measured from it.
TEST_F(LayoutFile, EmptyBoardIs853BytesAndReadsBack)
{
    AddBoard("Main board", 1000000, 800000);
    ProjectInfo = {"Title", "Author", "", ""};
    ASSERT_TRUE(WriteDocument(path("a.bvl6")));
    const TBoardSettings before = *Boards[0];
    EXPECT_EQ(fileBytes(path("a.bvl6")).size(), 853u);
    EXPECT_EQ(DocumentSaved, 1);

    ProjectInfo.Comment = "line 1\r\nline 2";
    ASSERT_TRUE(WriteDocument(path("b.bvl6")));
    EXPECT_EQ(fileBytes(path("b.bvl6")).size(), 853u + 14u);

    // Closing must clear the project information; otherwise the equality after the read would not
    // show that it came from the file.
    ASSERT_TRUE(AskSaveAndCloseDocument());
    EXPECT_EQ(ProjectInfo, TProjectInfo{});
    ASSERT_TRUE(ReadDocument(path("b.bvl6")));
    ASSERT_EQ(Boards.size(), 1u);
    // Board names are read back with one trailing space appended.
    EXPECT_EQ(BoardTabs[0], "Main board ");
    EXPECT_EQ(static_cast<const TBoardSettings&>(*Boards[0]), before);
    EXPECT_EQ(ProjectInfo, (TProjectInfo{"Title", "Author", "", "line 1\r\nline 2"}));
    EXPECT_EQ(DocumentModified, 0);
    EXPECT_EQ(ActiveBoard, 0);
}

TEST_F(LayoutFile, WriteReadWriteIsByteIdentical)
{
    // The leading and trailing spaces, the third board's overlong name and the non-default active
    // board all exercise how names and the active index are stored.
    AddBoard("  First  ", 1600000, 1000000);
    fillBoard(*ObjectList, 0);
    AddBoard("Second", 500000, 500000);
    fillBoard(*ObjectList, 1000);
    AddBoard("A name much longer than thirty characters", 100000, 100000);
    SwitchBoard(1);
    // The comment is 2100 characters, but only 2000 come back (see below), so the limit is
    // enforced when writing or reading.
    ProjectInfo = {"T\xC3\xA4st", "me", "us", std::string(2100, 'x')};
    ASSERT_TRUE(WriteDocument(path("a.bvl6")));
    const Bytes first = fileBytes(path("a.bvl6"));

    ASSERT_TRUE(AskSaveAndCloseDocument());
    ASSERT_TRUE(ReadDocument(path("a.bvl6")));
    ASSERT_EQ(Boards.size(), 3u);
    EXPECT_EQ(ActiveBoard, 1);
    // "  First  " comes back trimmed with one space appended. The long name is cut to its first 30
    // characters, "A name much longer than thirty", plus the space.
    EXPECT_EQ(BoardTabs[0], "First ");
    EXPECT_EQ(BoardTabs[2], "A name much longer than thirty ");
    EXPECT_EQ(ProjectInfo.Comment.size(), 2000u);
    const TObjectList& l = *Boards[0]->Objects;
    ASSERT_EQ(l.Count(), 7);
    EXPECT_EQ(l[0]->Connections, (std::vector<TObjekt*>{l[1], l[2]}));
    EXPECT_EQ(l[3]->RoutePad2(), l[1]);

    ASSERT_TRUE(WriteDocument(path("b.bvl6")));
    // The second save must reproduce the first byte for byte. This proves that trimming,
    // truncation and link resolution have already settled after one round trip.
    EXPECT_EQ(fileBytes(path("b.bvl6")), first);
}

TEST_F(LayoutFile, HeaderCheck)
{
    struct Case {
        std::uint32_t word;
        bool ok;
        const char* inMessage;
    } cases[] = {
        {0xFFAA3300u, true, nullptr},
        {0xFFAA3306u, true, nullptr},
        {0xFFAA3307u, false, "(Version 7)"},
        {0xFFAA330Bu, false, "(Version 11)"},
        {0xFFAA330Cu, false, "is not a Brenvale file."},
        {0xFFAA32FFu, false, "is not a Brenvale file."},
        {0x12345678u, false, "is not a Brenvale file."},
    };
    // LanguageState 1 selects the English texts that the expected fragments are matched against.
    LanguageState = 1;
    for (const Case& c : cases) {
        BinaryWriter w;
        w.u32(c.word);
        writeBytes(path("x.bvl6"), w.data());
        ScopedMessageBoxHook hook(IDOK);
        EXPECT_EQ(CheckDocumentHeader(path("x.bvl6")), c.ok) << std::hex << c.word;
        if (c.inMessage) {
            ASSERT_EQ(hook.requests().size(), 1u);
            EXPECT_NE(hook.requests()[0].text.find(c.inMessage), std::string::npos) << hook.requests()[0].text;
            EXPECT_NE(hook.requests()[0].text.find("\"x.bvl6\""), std::string::npos);
            EXPECT_EQ(hook.requests()[0].caption, "Open");
        } else {
            EXPECT_TRUE(hook.requests().empty());
        }
    }
    // A two-byte file cannot hold the four-byte header word, so the check must fail rather than
    // read past the end.
    writeBytes(path("short.bvl6"), {0x06, 0x33});
    ScopedMessageBoxHook hook(IDOK);
    EXPECT_FALSE(CheckDocumentHeader(path("short.bvl6")));
    // A file of a newer version is refused before it is decoded.
    EXPECT_THROW(DecodeLayoutFile(Bytes{0x07, 0x33, 0xAA, 0xFF}), StreamError);
}

TEST_F(LayoutFile, AppendingAddsBoardsAndKeepsProjectInformation)
{
    // The document to append to has three boards and its own project information, and
    // DocumentModified is cleared. This shows that appending marks it modified and keeps its
    // title.
    AddBoard("x", 100000, 100000);
    AddBoard("y", 100000, 100000);
    fillBoard(*ObjectList, 0);
    ProjectInfo = {"file", "", "", ""};
    ASSERT_TRUE(WriteDocument(path("two.bvl6")));

    ASSERT_TRUE(AskSaveAndCloseDocument());
    for (const char* n : {"a", "b", "c"})
        AddBoard(n, 200000, 200000);
    SelectBoardTab(0);
    ProjectInfo = {"mine", "", "", ""};
    DocumentModified = 0;
    // AppendBoards switches ReadDocument from replacing the document to adding the file's boards
    // after the existing ones. It is reset right away so later reads replace again.
    AppendBoards = 1;
    ASSERT_TRUE(ReadDocument(path("two.bvl6")));
    AppendBoards = 0;
    ASSERT_EQ(Boards.size(), 5u);
    // Of the file's two boards "x" and "y", the active one was "y" (index 1). Offset by the three
    // existing boards, it becomes index 4, and ObjectList must follow it.
    EXPECT_EQ(ActiveBoard, 4);
    EXPECT_EQ(BoardTabs[4], "y ");
    EXPECT_EQ(ObjectList, Boards[4]->Objects.get());
    EXPECT_EQ(ObjectList->Count(), 7);
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(ProjectInfo.Title, "mine");
}

// A version-3 file written by hand: one board with a track on C1 and the
// ground plane of C1 on.
TEST_F(LayoutFile, VersionThreeExchangesCopperLayersBack)
{
    BinaryWriter w;
    // The header word ends in 3, so this is read as a version-3 file.
    w.u32(0xFFAA3303u);
    w.i32(1);
    WriteShortString(w, "Old", 30);
    Bytes rec(482, 0);
    rec[4] = 0x10;  // width 16 * 0.01 mm
    rec[8] = 0x10;
    rec[12] = 1;  // ground plane C1 on, C2 off
    w.bytes(rec.data(), rec.size());
    w.i32(2);
    Bytes track(74, 0);
    track[0] = 6;
    track[17] = 10;
    track[22] = 1;
    w.bytes(track.data(), track.size());
    w.i32(0);
    // A second object count followed by numbers written raw. The test's expectations below depend
    // only on the two elements and the trailing active index and origin.
    w.i32(2); w.i32(0); w.i32(0); w.i32(10); w.i32(0);
    Bytes circle(74, 0);
    circle[0] = 5;
    circle[9] = 20;
    circle[13] = 10;
    circle[17] = 244; circle[18] = 1;  // stop angle 500
    circle[22] = 3;
    w.bytes(circle.data(), circle.size());
    w.i32(0);
    w.i32(0);                       // active board
    w.i32(0); w.i32(0);             // origin
    writeBytes(path("old.bvl"), w.data());

    LanguageState = 1;
    ScopedMessageBoxHook hook(IDOK);
    // Loading a version-3 file shows exactly one "older version" notice. Elements on layers 1 and
    // 3 swap (track 1 → 3, circle 3 → 1), and so do the ground-plane flags at indices 0 and 2.
    ASSERT_TRUE(ReadDocument(path("old.bvl")));
    ASSERT_EQ(hook.requests().size(), 1u);
    EXPECT_NE(hook.requests()[0].text.find("older version"), std::string::npos);
    ASSERT_EQ(ObjectList->Count(), 2);
    EXPECT_EQ((*ObjectList)[0]->Layer, 3);
    EXPECT_EQ((*ObjectList)[0]->Width, 1000);
    EXPECT_EQ((*ObjectList)[1]->Layer, 1);
    // The stored stop angle 500 is read as 500000, a factor of 1000 between this version's units
    // and the current ones.
    EXPECT_EQ((*ObjectList)[1]->StopAngle(), 500000);
    EXPECT_EQ(Boards[0]->AutoGroundPlane[0], 0);
    EXPECT_EQ(Boards[0]->AutoGroundPlane[2], 1);
    EXPECT_EQ(BoardWidth, 1600);
}

TEST_F(LayoutFile, VersionTwoFileGetsOneBoard)
{
    BinaryWriter w;
    // Version 2 has no board list: size and element count come straight after the header, so the
    // reader invents one board named "Board 1".
    w.u32(0xFFAA3302u);
    w.i32(1000);
    w.i32(500);
    w.i16(1);
    Bytes c(49, 0);
    c[0] = 5;
    c[5] = 30;
    c[7] = 20;
    c[12] = 1;
    c[37] = 90;
    w.bytes(c.data(), c.size());
    w.i16(0);
    writeBytes(path("v2.bvl"), w.data());
    ScopedMessageBoxHook hook(IDOK);
    ASSERT_TRUE(ReadDocument(path("v2.bvl")));
    ASSERT_EQ(Boards.size(), 1u);
    EXPECT_EQ(BoardTabs[0], "Board 1 ");
    // The stored 1000 × 500 becomes 100000 × 50000, a factor of 100. The origin's Y is set to the
    // negative height, 0 − 50000.
    EXPECT_EQ(BoardWidth, 100000);
    EXPECT_EQ(BoardHeight, 50000);
    EXPECT_EQ(Origin, (TPoint{0, -50000}));
    ASSERT_EQ(ObjectList->Count(), 1);
    const TObjekt& circle = *(*ObjectList)[0];
    // After conversion, this version-2 circle gets start and stop angles of 0, clearance 4000 and
    // layer 3, whatever bytes the record holds.
    EXPECT_EQ(circle.StartAngle(), 0);
    EXPECT_EQ(circle.StopAngle(), 0);
    EXPECT_EQ(circle.Clearance, 4000);
    EXPECT_EQ(circle.Layer, 3);
}

// Every truncation of a valid file is refused with a message, and the open
// document stays exactly as it was.
TEST_F(LayoutFile, TruncatedFilesNeverChangeTheDocument)
{
    AddBoard("B", 300000, 300000);
    fillBoard(*ObjectList, 0);
    ProjectInfo = {"p", "", "", "c"};
    ASSERT_TRUE(WriteDocument(path("good.bvl6")));
    const Bytes good = fileBytes(path("good.bvl6"));

    // A second, modified board is added after saving. The open document then differs from the
    // file, so any partial load would show up in documentImage().
    AddBoard("open", 100000, 100000);
    TObjekt* t = ObjectList->Add();
    t->InitTrack(100, 1);
    t->AddPoint({0, 0});
    t->AddPoint({1, 1});
    DocumentModified = 1;
    const Bytes before = documentImage();
    const std::string cut = path("cut.bvl6");
    // Every prefix length from 0 up to one byte short of the whole file is tried. Each must fail
    // with exactly one message box and leave both the document image and the modified flag
    // untouched.
    for (std::size_t n = 0; n < good.size(); ++n) {
        writeBytes(cut, good, n);
        ScopedMessageBoxHook hook(IDOK);
        ASSERT_FALSE(ReadDocument(cut)) << n;
        ASSERT_EQ(hook.requests().size(), 1u) << n;
        ASSERT_EQ(documentImage(), before) << n;
        ASSERT_EQ(DocumentModified, 1);
    }
    // Opening through the command refuses before the document is closed.
    ScopedMessageBoxHook hook(IDYES);
    EXPECT_FALSE(OpenDocumentFile(cut));
    EXPECT_EQ(documentImage(), before);
}

// The bytes a decoded document is saved as.
Bytes savedBytes(const LayoutFileData& doc)
{
    // Mirrors documentImage() for a decoded LayoutFileData, so a decoded file can be compared with
    // the original bytes without loading it into the global document.
    std::vector<LayoutBoardRef> refs;
    for (const LayoutBoardData& b : doc.Boards)
        refs.push_back({b.Name, &b.Record, &b.Objects});
    return EncodeLayoutFile(refs, doc.ActiveBoard, doc.Info);
}

// A document decoded from its file through a window, of any size and with
// or without its header read first, equals the one decoded from the whole
// buffer: the same boards and elements, saved to the same bytes. The
// program's own open reads it through its window too (the document is
// several windows long).
TEST_F(LayoutFile, WindowedReadingEqualsTheWholeBuffer)
{
    AddBoard("First", 1600000, 1000000);
    // 1200 copies of the seven-element board push the file past two reader windows, so windowed
    // reading has to cross window boundaries many times.
    for (int i = 0; i < 1200; ++i)
        fillBoard(*ObjectList, static_cast<float>(i));
    AddBoard("Second", 500000, 500000);
    fillBoard(*ObjectList, 0);
    ProjectInfo = {"T", "A", "C", std::string(2000, 'c')};
    ASSERT_TRUE(WriteDocument(path("a.bvl6")));
    const Bytes bytes = fileBytes(path("a.bvl6"));
    ASSERT_GT(bytes.size(), 2 * BinaryReader::WindowBytes);
    const LayoutFileData whole = DecodeLayoutFile(bytes);
    // Re-encoding the whole-buffer decode must give the same bytes. That makes savedBytes a valid
    // yardstick for the windowed decodes below.
    ASSERT_EQ(savedBytes(whole), bytes);

    auto expectSame = [&](const LayoutFileData& d) {
        ASSERT_EQ(d.Boards.size(), whole.Boards.size());
        for (std::size_t b = 0; b < d.Boards.size(); ++b) {
            const TObjectList& l = d.Boards[b].Objects;
            ASSERT_EQ(l.Count(), whole.Boards[b].Objects.Count());
            // Links between elements point into their own list.
            EXPECT_EQ(l[0]->Connections, (std::vector<TObjekt*>{l[1], l[2]}));
            EXPECT_EQ(l[3]->RoutePad2(), l[1]);
        }
        EXPECT_EQ(d.ActiveBoard, whole.ActiveBoard);
        EXPECT_EQ(d.Info, whole.Info);
        EXPECT_EQ(savedBytes(d), bytes);
    };
    // A prime-sized tiny window, a size just past a power of two, and the reader's default all
    // cover element records split across windows.
    for (std::size_t window : {std::size_t(61), std::size_t(4099), BinaryReader::WindowBytes})
        for (std::size_t head : {0, 4}) {
            SCOPED_TRACE("window " + std::to_string(window) + ", head " + std::to_string(head));
            InputFile file(path("a.bvl6"));
            std::uint8_t first[4];
            // When head is 4, the header bytes are read first and handed to the reader as a
            // prefix. The decode must behave the same as when the reader gets them from the file.
            ASSERT_EQ(file.read(first, head), head);
            BinaryReader in(file, static_cast<std::size_t>(file.size()), first, head, window);
            expectSame(DecodeLayoutFile(in));
            // The decoder must consume the file exactly, with no bytes left over.
            EXPECT_TRUE(in.atEnd());
        }
    // LoadLayoutFile is the path the program's own open uses; it must produce the same data as the
    // direct decode.
    const std::optional<LayoutFileData> loaded = LoadLayoutFile(path("a.bvl6"));
    ASSERT_TRUE(loaded);
    expectSame(*loaded);
}

// A file larger than any document may be is refused as too large (not as
// damaged: it may well be a valid document) before anything of it is
// decoded, and the open document stays as it was.
TEST_F(LayoutFile, FileBeyondTheSizeLimitIsRefusedUnread)
{
    AddBoard("B", 300000, 300000);
    fillBoard(*ObjectList, 0);
    ASSERT_TRUE(WriteDocument(path("huge.bvl6")));
    // One byte above 512 MiB makes the file too large. Because it starts with a valid document and
    // grows sparsely, the refusal can only come from the size.
    fs::resize_file(path("huge.bvl6"), 512u * 1024u * 1024u + 1u);  // sparse: a valid document, then zeros
    const Bytes before = documentImage();
    const struct {
        int language;
        const char* text;
        const char* caption;
    } languages[] = {
        {0, "Die Datei \"huge.bvl6\" ist zu gro\xC3\x9F und kann nicht ge\xC3\xB6" "ffnet werden.", "\xC3\x96" "ffnen"},
        {1, "The file \"huge.bvl6\" is too large and can not be opened.", "Open"},
        {2, "Le fichier \"huge.bvl6\" est trop grand et ne peut pas \xC3\xAAtre ouvert.", "Ouvrir"},
    };
    for (const auto& l : languages) {
        LanguageState = l.language;
        // The unary plus turns each capture-less lambda into a plain function pointer, so both
        // share one type in the initializer list. The size check must hold for the open command
        // and for ReadDocument alike.
        for (auto open : {+[](const std::string& f) { return OpenDocumentFile(f); },
                          +[](const std::string& f) { return ReadDocument(f); }}) {
            ScopedMessageBoxHook hook(IDOK);
            EXPECT_FALSE(open(path("huge.bvl6")));
            ASSERT_EQ(hook.requests().size(), 1u);
            EXPECT_EQ(hook.requests()[0].text, l.text);
            EXPECT_EQ(hook.requests()[0].caption, l.caption);
            EXPECT_EQ(documentImage(), before);
        }
    }
}

TEST_F(LayoutFile, DamagedCountsAndIndicesAreRefused)
{
    AddBoard("B", 300000, 300000);
    ASSERT_TRUE(WriteDocument(path("good.bvl6")));
    const Bytes good = fileBytes(path("good.bvl6"));
    // Writes v little-endian over the four bytes at off, on a copy of the good file. at() throws
    // if the offset runs past the end.
    auto patch = [&](std::size_t off, std::int32_t v) {
        Bytes b = good;
        for (int k = 0; k < 4; ++k)
            b.at(off + static_cast<std::size_t>(k)) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
        return b;
    };
    // Offset of the active-board index in a one-board file, summed as the test lays it out: header
    // word, board count, a 31-byte name field, a 499-byte board record and one more 32-bit value.
    const std::size_t active = 4 + 4 + 31 + 499 + 4;
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"no boards", patch(4, 0)},
        {"too many boards", patch(4, 1000)},
        {"active board beyond the boards", patch(active, 1)},
        {"negative active board", patch(active, -1)},
        {"comment above 2000", patch(good.size() - 4, 2001)},
        {"board name length above 30", [&] { Bytes b = good; b[8] = 31; return b; }()},
        {"title length above 100", [&] { Bytes b = good; b[active + 4] = 101; return b; }()},
    };
    for (const Case& c : cases)
        EXPECT_THROW(DecodeLayoutFile(c.bytes), StreamError) << c.what;
}

TEST_F(LayoutFile, FailedSaveKeepsOldFileAndModifiedMark)
{
    AddBoard("B", 300000, 300000);
    fillBoard(*ObjectList, 0);
    DocumentModified = 1;
    LanguageState = 1;
    writeBytes(path("plainfile"), {1, 2, 3});
    fs::create_directories(path("isdir.bvl6"));
    writeBytes(path("isdir.bvl6/keep"), {9});
    // Writing below a regular file fails with "Not a directory", and writing onto a folder fails
    // with "Is a directory". The message appends the system's error text after a blank line.
    const std::pair<std::string, std::string> targets[] = {{path("plainfile/doc.bvl6"), "Not a directory"},
                                                           {path("isdir.bvl6"), "Is a directory"}};
    for (const auto& [target, cause] : targets) {
        ScopedMessageBoxHook hook(IDOK);
        DocumentSaved = 0;
        EXPECT_FALSE(WriteDocument(target));
        ASSERT_EQ(hook.requests().size(), 1u);
        EXPECT_EQ(hook.requests()[0].text, "The file \"" + target + "\" can not be written.\n\n" + cause);
        EXPECT_EQ(DocumentModified, 1);
        EXPECT_EQ(DocumentSaved, 0);
    }
    // Neither failure may touch what is already on disk: the plain file and the folder's content
    // keep their bytes.
    EXPECT_EQ(fileBytes(path("plainfile")), (Bytes{1, 2, 3}));
    EXPECT_EQ(fileBytes(path("isdir.bvl6/keep")), Bytes{9});

    // The save prompt's Yes with a failing save keeps the document open.
    DocumentFileName = path("isdir.bvl6");
    // Answering Yes to the save prompt triggers a save to the folder, which fails. Close must then
    // report false and keep the board and the modified mark.
    ScopedMessageBoxHook yes(IDYES);
    EXPECT_FALSE(AskSaveAndCloseDocument());
    EXPECT_EQ(Boards.size(), 1u);
    EXPECT_EQ(DocumentModified, 1);
}

TEST_F(LayoutFile, SaveIntoReadOnlyFolderKeepsOldFile)
{
    // The permission check is skipped for users that bypass file permissions, because the folder
    // could still be written.
    if (!RunsAsOrdinaryUser())
        return;
    AddBoard("B", 300000, 300000);
    fillBoard(*ObjectList, 0);
    const std::string folder = path("locked");
    fs::create_directories(folder);
    const std::string target = folder + "/doc.bvl6";
    writeBytes(target, {1, 2, 3});
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    // A probe file tests whether the read-only mode really blocks creation. If it does not, full
    // rights are restored before skipping so the fixture can still clean up.
    const bool writable = std::ofstream(folder + "/probe").good();
    if (writable) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        GTEST_SKIP() << "the folder stays writable for this user";
    }
    DocumentModified = 1;
    DocumentSaved = 0;
    LanguageState = 1;
    ScopedMessageBoxHook hook(IDOK);
    EXPECT_FALSE(WriteDocument(target));
    // Rights are restored before any ASSERT can return early; otherwise the locked folder would be
    // left behind.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(hook.requests().size(), 1u);
    EXPECT_EQ(hook.requests()[0].text, "The file \"" + target + "\" can not be written.\n\nPermission denied");
    EXPECT_EQ(DocumentModified, 1);
    EXPECT_EQ(DocumentSaved, 0);
    EXPECT_EQ(fileBytes(target), (Bytes{1, 2, 3}));
    // Exactly one entry, the old doc.bvl6, shows that the failed save left no temporary or partial
    // file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The texts of the file commands' boxes, word for word in every language.
TEST_F(LayoutFile, MessagesInEveryLanguage)
{
    struct Texts {
        int language;
        std::string open;  // caption of the open boxes
        std::string newer, foreign, cannotRead, cannotWrite, notice, notFound, savePrompt, extension;
    };
    const std::string file = path("x.bvl6");
    const std::string blocked = path("plainfile/doc.bvl6");
    const Texts cases[] = {
        {0, "Öffnen",
         "\"x.bvl6\" wurde mit einer neueren Version von Brenvale (Version 7) erstellt.\n"
         "Diese Version von Brenvale kann diese Datei nicht öffnen.",
         "\"x.bvl6\" ist keine Brenvale Datei.",
         "Die Datei \"folder.bvl6\" kann nicht gelesen werden.\n\nIs a directory",
         "Die Datei \"" + blocked + "\" kann nicht geschrieben werden.\n\nNot a directory",
         "Dieses Layout wurde mit einer älteren Version erstellt.\n\n"
         "Die Elemente auf den Kupferlayer K1 und K2 werden automatisch getauscht,\n"
         "um sich an die neue Layerzuordnung anzupassen.",
         "Datei nicht gefunden", "Save changes?",
         "The file will be saved with the new file extension \".bvl6\".\n\n"
         "Do you want to keep the older original file?"},
        {1, "Open",
         "\"x.bvl6\" was created with a newer version of Brenvale (Version 7).\n"
         "Your version of Brenvale is not able to open this file.",
         "\"x.bvl6\" is not a Brenvale file.",
         "The file \"folder.bvl6\" can not be read.\n\nIs a directory",
         "The file \"" + blocked + "\" can not be written.\n\nNot a directory",
         "This layout was create with an older version.\n\n"
         "The elements on the copper-layer C1 and C2 will be exchanged,\n"
         "because of the new layer-structure.",
         "File not found!", "Save changes?",
         "The file will be saved with the new file extension \".bvl6\".\n\n"
         "Do you want to keep the older original file?"},
        {2, "Ouvrir",
         "\"x.bvl6\" a été crée avec une version plus récente de Brenvale (Version 7).\n"
         "Votre version de Brenvale n’est pas capable d’ouvrir ce fichier.",
         "\"x.bvl6\" n´est pas un fichier Brenvale.",
         "Le fichier \"folder.bvl6\" ne peut pas être lu.\n\nIs a directory",
         "Le fichier \"" + blocked + "\" n´a pas pu être sauvé.\n\nNot a directory",
         "Ce tracé a été crée avec une ancienne version.\n\n"
         "Les éléments des couches cuivres C1 et C2 seront interchangés\n"
         "en raison de la nouvelle structure des couches.",
         "Fichier non trouvé",
         "Voulez-vous enregistrer les modifications apportées au fichier avant de quitter le logiciel ?",
         "Le fichier sera sauvegardé avec la nouvelle extension de fichier \".bvl6\".\n\n"
         "Désirez-vous conserver l’ancien fichier original?"},
    };
    writeBytes(path("plainfile"), {1});
    // The open dialog always picks a missing file, so SB_LoadClick ends in the "not found" box.
    LayoutHooks.OpenFileDialog = [&](const std::string&) { return std::optional<std::string>(path("missing.bvl6")); };
    for (const Texts& c : cases) {
        LanguageState = static_cast<std::uint8_t>(c.language);
        // Every box is answered with Cancel, so the save prompt neither saves nor closes and the
        // calls below run without side effects between them.
        ScopedMessageBoxHook hook(IDCANCEL);
        auto header = [&](std::uint32_t word) {
            BinaryWriter w;
            w.u32(word);
            writeBytes(file, w.data());
            EXPECT_FALSE(CheckDocumentHeader(file));
        };
        // The calls below produce the eight boxes in this order: newer version, foreign file,
        // unreadable folder, unwritable target, old-version notice, not found, save prompt and
        // extension question. The expected list must keep the same order.
        header(0xFFAA3307u);
        header(0x12345678u);
        fs::create_directories(path("folder.bvl6"));
        EXPECT_FALSE(CheckDocumentHeader(path("folder.bvl6")));
        AddBoard("B", 300000, 300000);
        fillBoard(*ObjectList, 0);
        EXPECT_FALSE(WriteDocument(blocked));
        ShowOldVersionNotice();
        SB_LoadClick();
        DocumentModified = 1;
        EXPECT_FALSE(AskSaveAndCloseDocument());
        UpgradeSaveExtension(path("plan.bvl"), nullptr);
        struct Expected {
            std::string text, caption;
            // The icon is checked too: refusals to open use Error, while the unwritable target is
            // an Information box with the program caption.
            MsgIcon icon;
        } expected[] = {
            {c.newer, c.open, MsgIcon::Error},
            {c.foreign, c.open, MsgIcon::Error},
            {c.cannotRead, c.open, MsgIcon::Error},
            {c.cannotWrite, "Brenvale", MsgIcon::Information},
            {c.notice, "Brenvale", MsgIcon::Warning},
            {c.notFound, c.open, MsgIcon::Warning},
            {c.savePrompt, "Brenvale", MsgIcon::Question},
            {c.extension, "Brenvale", MsgIcon::Question},
        };
        const auto& got = hook.requests();
        ASSERT_EQ(got.size(), std::size(expected)) << c.language;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, expected[i].text) << c.language << " box " << i;
            EXPECT_EQ(got[i].caption, expected[i].caption) << c.language << " box " << i;
            EXPECT_EQ(got[i].icon, expected[i].icon) << c.language << " box " << i;
        }
        // Each language adds a board, so deleting it keeps every iteration starting from the same
        // empty document.
        DeleteBoard(0);
    }
}

TEST_F(LayoutFile, SaveUpgradesTheExtension)
{
    AddBoard("B", 300000, 300000);
    writeBytes(path("plan.bvl"), {1});
    struct Case {
        int answer;
        bool oldKept;
    } cases[] = {{IDYES, true}, {IDNO, false}};
    for (const Case& c : cases) {
        writeBytes(path("plan.bvl"), {1});
        fs::remove(path("plan.bvl6"));
        DocumentFileName = path("plan.bvl");
        ScopedMessageBoxHook hook(c.answer);
        SB_SaveClick();
        ASSERT_EQ(hook.requests().size(), 1u);
        EXPECT_EQ(hook.requests()[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(fs::exists(path("plan.bvl6")));
        EXPECT_EQ(fs::exists(path("plan.bvl")), c.oldKept);
        EXPECT_EQ(DocumentFileName, path("plan.bvl6"));
        EXPECT_EQ(DocumentCaption(), "Brenvale 6.0 - [" + path("plan.bvl6") + "]");
    }
    // A ".bvl6" name is saved without a question.
    {
        // After the first pass DocumentFileName already ends in ".bvl6", so the save must not show
        // any box.
        ScopedMessageBoxHook hook(IDNO);
        SB_SaveClick();
        EXPECT_TRUE(hook.requests().empty());
    }
    // When the new file cannot be written the old one is not deleted.
    fs::create_directories(path("blocked.bvl6"));
    writeBytes(path("blocked"), {1});
    DocumentFileName = path("blocked");
    ScopedMessageBoxHook hook(IDNO);
    SB_SaveClick();
    EXPECT_TRUE(fs::exists(path("blocked")));
    EXPECT_EQ(DocumentFileName, path("blocked"));
}

// Whatever the header says, a tool other than the pointer is left afterwards.
TEST_F(LayoutFile, HeaderCheckReturnsToThePointerTool)
{
    int returned = 0;
    // The hook counts calls and sets Tool back to 0 itself, standing in for the shell's own return
    // to the edit tool.
    Shell.ReturnToEditTool = [&] {
        ++returned;
        Tool = 0;
    };
    for (std::uint32_t word : {0xFFAA3306u, 0xFFAA3307u, 0x12345678u}) {
        BinaryWriter w;
        w.u32(word);
        writeBytes(path("x.bvl6"), w.data());
        ScopedMessageBoxHook hook(IDOK);
        for (std::uint8_t tool : {0, 5}) {
            Tool = tool;
            returned = 0;
            CheckDocumentHeader(path("x.bvl6"));
            // The hook runs once when a tool other than 0 is active and not at all when tool 0
            // already is, for an accepted, a newer and a foreign header alike.
            EXPECT_EQ(returned, tool == 0 ? 0 : 1) << std::hex << word << " tool " << int(tool);
            EXPECT_EQ(Tool, 0);
        }
    }
    // The hook captures the local counter by reference, so it is cleared before the counter goes
    // out of scope.
    Shell.ReturnToEditTool = nullptr;
}

// The upgraded name may belong to another document: it is replaced only after
// a Yes, and a No saves nothing at all.
TEST_F(LayoutFile, UpgradedNameNeverReplacesAnotherFileUnasked)
{
    AddBoard("B", 300000, 300000);
    fillBoard(*ObjectList, 0);
    LanguageState = 1;
    struct Case {
        const char* what;
        std::vector<int> answers;  // replace question, then the extension question
        bool written;
        bool oldKept;
    } cases[] = {
        {"No keeps both files", {IDNO}, false, true},
        {"Yes replaces, then keeps the old file", {IDYES, IDYES}, true, true},
        {"Yes replaces, then deletes the old file", {IDYES, IDNO}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(path("plan.bvl"), {1});
        writeBytes(path("plan.bvl6"), {2});
        DocumentFileName = path("plan.bvl");
        DocumentModified = 1;
        std::size_t asked = 0;
        // Answers are handed out in the order asked, and at() throws if the code asks more
        // questions than the case scripts.
        ScopedMessageBoxHook hook([&](const MessageBoxRequest&) { return c.answers.at(asked++); });
        SB_SaveClick();
        ASSERT_EQ(hook.requests().size(), c.answers.size());
        EXPECT_EQ(hook.requests()[0].text,
                  "The file \"" + path("plan.bvl6") + "\" already exists.\n\nDo you want to replace it?");
        EXPECT_EQ(hook.requests()[0].buttons, MsgButtons::YesNo);
        // The existing plan.bvl6 holds the single byte 2, so any other content means the document
        // was written over it.
        EXPECT_EQ(fileBytes(path("plan.bvl6")) != Bytes{2}, c.written);
        EXPECT_EQ(fs::exists(path("plan.bvl")), c.oldKept);
        EXPECT_EQ(DocumentFileName, c.written ? path("plan.bvl6") : path("plan.bvl"));
        // Only a completed save moves the document to the new name and clears the modified mark.
        // After a No both stay as they were.
        EXPECT_EQ(DocumentModified, c.written ? 0 : 1);
    }
    // Save as with a chosen old-style name whose new name is taken.
    writeBytes(path("other.bvl6"), {3});
    LayoutHooks.SaveFileDialog = [&](const std::string&, const std::string&) {
        return std::optional<std::string>(path("other.bvl"));
    };
    DocumentFileName = path("plan.bvl6");
    // The single No answers the replace question for the taken "other.bvl6". Nothing is written
    // under either name, and the document keeps its earlier name.
    ScopedMessageBoxHook no(IDNO);
    SaveDocumentAs();
    EXPECT_EQ(no.requests().size(), 1u);
    EXPECT_EQ(fileBytes(path("other.bvl6")), Bytes{3});
    EXPECT_FALSE(fs::exists(path("other.bvl")));
    EXPECT_EQ(DocumentFileName, path("plan.bvl6"));
}

TEST_F(LayoutFile, SavePromptAsksOnlyForChangedContent)
{
    AddBoard("B", 300000, 300000);
    DocumentModified = 1;
    {
        ScopedMessageBoxHook hook(IDCANCEL);
        // A document holding one empty board counts as unchanged even with DocumentModified set,
        // so it closes without asking.
        EXPECT_TRUE(AskSaveAndCloseDocument());  // one empty board: no question
        EXPECT_TRUE(hook.requests().empty());
        EXPECT_TRUE(Boards.empty());
    }
    AddBoard("B", 300000, 300000);
    fillBoard(*ObjectList, 0);
    DocumentModified = 1;
    {
        ScopedMessageBoxHook hook(IDCANCEL);
        // Cancel at the prompt keeps the document open; No on the next call closes it without
        // saving.
        EXPECT_FALSE(AskSaveAndCloseDocument());
        EXPECT_EQ(hook.requests().size(), 1u);
        EXPECT_EQ(Boards.size(), 1u);
    }
    {
        ScopedMessageBoxHook hook(IDNO);
        EXPECT_TRUE(AskSaveAndCloseDocument());
        EXPECT_TRUE(Boards.empty());
    }
}

TEST_F(LayoutFile, SanitizeRemovesDegenerateElements)
{
    TObjectList l;
    TObjekt* pad = l.Add();
    pad->InitPad({0, 0}, 2, 100, 50, 1);
    pad->Via = 1;
    TObjekt* shortTrack = l.Add();
    shortTrack->InitTrack(10, 1);
    shortTrack->AddPoint({0, 0});
    TObjekt* ring = l.Add();
    ring->InitCircle({0, 0}, 100, 300, 1);
    TObjekt* noLayer = l.Add();
    noLayer->InitPad({0, 0}, 0, 100, 50, 1);
    TObjekt* other = l.Add();
    other->InitPad({0, 0}, 1, 100, 50, 1);
    other->Connections = {noLayer, pad};
    TObjekt* text = l.Add();
    text->InitText({0, 0}, "x", 0, 100, 1, 1, 2, 0, 0);
    // True reports that something changed. Three elements survive, in order: the pad, the circle
    // and the remaining pad. The one-point track, the pad without a layer and the text are
    // removed.
    EXPECT_TRUE(SanitizeObjectList(l));
    ASSERT_EQ(l.Count(), 3);
    // The pad on layer 2 loses its via flag, and the circle's size is rewritten to 201 × 199.
    EXPECT_EQ(l[0]->Via, 0);
    EXPECT_EQ(l[1]->Size.X, 201.0f);
    EXPECT_EQ(l[1]->Size.Y, 199.0f);
    // The connection to the removed pad is dropped, and the other link now points at the surviving
    // pad's object.
    EXPECT_EQ(l[2]->Connections, std::vector<TObjekt*>{l[0]});
    // A second pass finds nothing to change and returns false.
    EXPECT_FALSE(SanitizeObjectList(l));
}

TEST_F(LayoutFile, LegacyLabelsBecomeStrokeTexts)
{
    for (const char* n : {"a", "b", "c"})
        AddBoard(n, 200000, 200000);
    SelectBoardTab(0);
    TObjectList& second = *Boards[1]->Objects;
    struct Case {
        std::int32_t angle;
        // The label's position lands on a different corner of the new text's extent for each
        // angle: left-bottom at 0, right-bottom at 90, right-top at 180, left-top at 270.
        bool right, top;  // corner of the text's extent that lands on the label's position
    } cases[] = {{0, false, false}, {90, true, false}, {180, true, true}, {270, false, true}};
    for (const Case& c : cases) {
        TObjekt* label = second.Add();
        // Kind 3 is the old label kind; after conversion the same objects must be kind 7 with
        // strokes.
        label->Kind = 3;
        label->Layer = 4;
        label->Pos = {50000, 60000};
        label->FontHeight() = -160000;  // 10.8 mm at 96 pixels per inch
        label->Angle() = c.angle;
        label->Text = "AB";
        label->Groups = {5, 6};
    }
    // Conversion runs over every board, yet ActiveBoard and BoardTabIndex must come back to 0,
    // where they were before.
    ConvertLegacyTextsAllBoards();
    EXPECT_EQ(ActiveBoard, 0);
    EXPECT_EQ(BoardTabIndex, 0);
    ASSERT_EQ(second.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TObjekt& t = *second[i];
        const Case& c = cases[i];
        ASSERT_EQ(t.Kind, 7);
        EXPECT_EQ(t.Text, "AB");
        EXPECT_EQ(t.Layer, 4);
        EXPECT_EQ(t.Rotation(), c.angle);
        // The font height's magnitude is scaled by 0.675: 160000 × 0.675 = 108000, and the second
        // test's 80000 gives 54000.
        EXPECT_EQ(t.Size.X, 108000.0f);
        EXPECT_EQ(t.Size.Y, 2.0f);
        EXPECT_EQ(t.Groups, (std::vector<std::int32_t>{5, 6}));
        EXPECT_FALSE(t.Strokes.Empty());
        TIntRect r = t.GetExtent();
        TObjekt::NormalizeRect(r);
        // The extent is normalized so Left/Right and Top/Bottom are ordered. A tolerance of 1 unit
        // absorbs rounding in the stroke geometry.
        EXPECT_NEAR(c.right ? r.Right : r.Left, 50000, 1) << c.angle;
        EXPECT_NEAR(c.top ? r.Top : r.Bottom, 60000, 1) << c.angle;
    }
}

TEST_F(LayoutFile, LegacyLabelConversionComesBackToTheCurrentBoard)
{
    for (const char* n : {"a", "b", "c"})
        AddBoard(n, 200000, 200000);
    SelectBoardTab(2);
    TObjekt* label = Boards[1]->Objects->Add();
    label->Kind = 3;
    label->Layer = 2;
    label->Pos = {50000, -60000};
    label->FontHeight() = -80000;
    label->Text = "X";
    Boards[1]->Objects->Add()->InitPad({0, 0}, 1, 8000, 4000, 1);
    // Board 2 is current while board 1 holds the label, so conversion has to switch boards and
    // then return to tab 2.
    ConvertLegacyTextsAllBoards();
    EXPECT_EQ(BoardTabIndex, 2);
    EXPECT_EQ(ActiveBoard, 2);
    const TObjectList& second = *Boards[1]->Objects;
    ASSERT_EQ(second.Count(), 2);
    // The label was first and the pad second. After conversion the pad is in front, so the new
    // text ends up after the list's existing elements.
    EXPECT_EQ(second[0]->Kind, KindPad);  // the pad stays in front of the new text
    EXPECT_EQ(second[1]->Kind, KindText);
    // The height does not depend on the screen: 54000 length units.
    EXPECT_EQ(second[1]->Size.X, 54000.0f);
}

} // namespace

namespace {

// A path of more than 255 characters keeps its whole name through save-as
// and open, so the next save goes to the same file.
TEST_F(LayoutFile, LongDocumentNamesAreKeptWhole)
{
    AddBoard("B", 300000, 300000);
    std::string folder = path("");
    // Each 41-character segment (40 letters and a slash) is added until the folder path reaches
    // 300 characters, which keeps the final name above 255.
    while (folder.size() < 300)
        folder += std::string(40, 'd') + "/";
    fs::create_directories(folder);
    const std::string name = folder + "plan.bvl6";
    ASSERT_GT(name.size(), 255u);

    LayoutHooks.SaveFileDialog = [&](const std::string&, const std::string&) -> std::optional<std::string> {
        return name;
    };
    SaveDocumentAs();
    EXPECT_EQ(DocumentFileName, name);
    ASSERT_TRUE(fs::exists(name));

    // Clearing the name first shows that the open command sets it again from the full path, not
    // just the part that fits in 255 characters.
    DocumentFileName.clear();
    ASSERT_TRUE(OpenDocumentFile(name));
    EXPECT_EQ(DocumentFileName, name);
    EXPECT_EQ(DocumentCaption(), "Brenvale 6.0 - [" + name + "]");
}

}  // namespace
