/*
 * Tests saving and loading macro files, which are lists of board elements stored relative to a
 * reference point, together with two text lines. Tests build element lists with the pad helper,
 * write them with WriteMacroFile and read them back with ReadMacroFile, or pass hand-built byte
 * images to DecodeMacroFile. Several cases change shared globals such as Grid, Origin,
 * SelectedOnly and LanguageState. ScopedMessageBoxHook captures each message box, so refused or
 * damaged files are checked by the one text they report. The DocumentFileTest fixture supplies
 * path, writeBytes and readFileBytes for the files used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>


#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"
#include "model/snap.h"
#include "platform/binstream.h"
#include "platform/messagebox.h"
#include "tests/model/docfile_fixture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

using MacroFile = DocumentFileTest;

// Appends a pad at the given position and returns it, so callers can link it to other elements or
// select it.
TObjekt* pad(TObjectList& l, float x, float y)
{
    TObjekt* e = l.Add();
    e->InitPad({x, y}, 3, 800, 400, 1);
    return e;
}

// A version-4 macro of one SMD pad on a layer, with its two text lines.
Bytes version4Macro(std::uint8_t layer, const std::string& line1, const std::string& line2)
{
    // The version-4 header word comes first, followed by an element count of one.
    BinaryWriter w4;
    w4.u32(0xFFAA3304u);
    w4.i32(1);
    // One element record of 75 bytes. Byte 22 carries the layer that the decoder remaps for
    // versions before 5.
    Bytes rec(75, 0);
    rec[0] = 8;
    rec[9] = 10;
    rec[13] = 10;
    rec[22] = layer;
    w4.bytes(rec.data(), rec.size());
    w4.i32(0);  // text
    w4.i32(0);  // groups
    w4.i32(0);  // connections of the SMD pad
    // Each line goes through WriteShortString with a limit of 50. WriteAndReadBack shows a
    // 60-character line coming back cut to 50.
    WriteShortString(w4, line1, 50);
    WriteShortString(w4, line2, 50);
    return w4.data();
}

// Grid lines lie at Origin plus whole multiples of Grid. With grid 12700 and origin Y -1000000,
// the lines fall at Y = 3300 modulo 12700, so Y 1 snaps to 3300 rather than to -9400. X 6400 is
// past half of 12700 and snaps to 12700.
TEST(SnapPointToGrid, GridLinesPassThroughTheOrigin)
{
    // Grid and Origin are shared globals, so they are reset before and after the test to keep
    // other tests unaffected.
    ResetCommonState();
    struct Case {
        double grid;
        TPoint origin;
        TFloatPoint in, out;
    } cases[] = {
        {100, {0, 0}, {149, -151}, {100, -200}},
        {100, {0, 0}, {150, 250}, {200, 200}},  // halves to even
        {100, {30, -1000030}, {0, 0}, {30, -30}},
        {12700, {0, -1000000}, {6400, 1}, {12700, 3300}},
    };
    for (const Case& c : cases) {
        Grid = c.grid;
        Origin = c.origin;
        const TFloatPoint q = SnapPointToGrid(c.in);
        EXPECT_EQ(q.X, c.out.X);
        EXPECT_EQ(q.Y, c.out.Y);
    }
    ResetCommonState();
}

// When pads are present, the leftmost pad is the reference point whatever its place in the list.
// For example, (5,30) is chosen over (10,20) in both orders, and the track is not considered.
TEST_F(MacroFile, ReferencePointTiers)
{
    struct Case {
        const char* what;
        std::vector<TFloatPoint> pads;
        TFloatPoint expected;
    } cases[] = {
        {"left and top", {{10, 20}, {5, 30}}, {5, 30}},
        {"order reversed", {{5, 30}, {10, 20}}, {5, 30}},
        {"second lies right", {{5, 20}, {10, 30}}, {5, 20}},
    };
    for (const Case& c : cases) {
        TObjectList l;
        for (auto p : c.pads)
            pad(l, p.X, p.Y);
        TObjekt* t = l.Add();  // tracks count only without pads
        t->InitTrack(10, 1);
        t->AddPoint({-100, 100});
        t->AddPoint({0, 0});
        const TFloatPoint r = MacroReferencePoint(l);
        EXPECT_EQ(r.X, c.expected.X) << c.what;
        EXPECT_EQ(r.Y, c.expected.Y) << c.what;
    }
    // With no pads, track points decide. Of (0,0), (-100,100) and (-100,50), the two at X -100 tie
    // and the one with Y 100 wins. The circle at (-500,500) is not chosen, even though it lies
    // further left.
    TObjectList tracks;
    TObjekt* t = tracks.Add();
    t->InitTrack(10, 1);
    t->AddPoint({0, 0});
    t->AddPoint({-100, 100});
    t->AddPoint({-100, 50});
    TObjekt* c = tracks.Add();
    c->InitCircle({-500, 500}, 10, 5, 1);
    const TFloatPoint r = MacroReferencePoint(tracks);
    EXPECT_EQ(r.X, -100.0f);
    EXPECT_EQ(r.Y, 100.0f);

    // Texts only: the upper-left corner of the outline, on the grid.
    TObjectList texts;
    TObjekt* x = texts.Add();
    x->InitText({30000, 40000}, "A", 0, 20000, 1, 1, 2, 0, 0);
    // With the origin at zero, a point on the grid has coordinates that are whole multiples of
    // 12700, which the fmod checks test.
    Grid = 12700;
    Origin = {0, 0};
    const TFloatPoint q = MacroReferencePoint(texts);
    EXPECT_EQ(std::fmod(q.X, 12700.0f), 0.0f);
    EXPECT_EQ(std::fmod(q.Y, 12700.0f), 0.0f);
}

// Two linked pads with a routed, autorouted track between them, and the first pad selected. The
// reference point is the first pad, so (30000,10000) comes back as (20000,-10000) and the track's
// end moves by the same offset.
TEST_F(MacroFile, WriteAndReadBack)
{
    TObjectList l;
    TObjekt* a = pad(l, 10000, 20000);
    TObjekt* b = pad(l, 30000, 10000);
    a->Connections = {b};
    b->Connections = {a};
    a->Selected = 1;
    TObjekt* t = l.Add();
    t->InitTrack(2500, 3);
    t->AddPoint({10000, 20000});
    t->AddPoint({30000, 10000});
    t->Autorouted = 1;
    t->SetRoutePad(1, a, 0);
    t->SetRoutePad(2, b, 0);
    const std::string long60(60, 'L');
    ASSERT_TRUE(WriteMacroFile(path("m.lmk"), long60, l, "second \xC3\xA9"));
    // A successful write clears MacroModified. FailuresAreReported shows that a failed write
    // leaves it at 1.
    EXPECT_EQ(MacroModified, 0);

    TObjectList back;
    std::string l1, l2;
    ASSERT_TRUE(ReadMacroFile(path("m.lmk"), back, l1, l2));
    EXPECT_EQ(l1, std::string(50, 'L'));
    EXPECT_EQ(l2, "second \xC3\xA9");
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[0]->Pos.X, 0.0f);  // the reference point is the first pad
    EXPECT_EQ(back[0]->Pos.Y, 0.0f);
    EXPECT_EQ(back[1]->Pos.X, 20000.0f);
    EXPECT_EQ(back[1]->Pos.Y, -10000.0f);
    EXPECT_EQ(back[2]->Points[1].X, 20000.0f);
    // Links, the autorouted flag and the selection all come back cleared, whatever the source
    // elements held.
    for (const TObjekt* e : back) {
        EXPECT_TRUE(e->Connections.empty());
        EXPECT_EQ(e->Autorouted, 0);
        EXPECT_EQ(e->Selected, 0);
    }
    // The source list is left alone.
    EXPECT_EQ(a->Pos.X, 10000.0f);
    EXPECT_EQ(a->Connections.size(), 1u);

    // Only the selection, or nothing: the file holds the count and the lines.
    SelectedOnly = 1;
    a->Selected = 0;
    ASSERT_TRUE(WriteMacroFile(path("none.lmk"), "x", l, "y"));
    SelectedOnly = 0;
    // 4 bytes of header, 4 of count, and 51 for each of the two lines at their limit of 50.
    EXPECT_EQ(readFileBytes(path("none.lmk")).size(), 4u + 4u + 2u * 51u);
    // back still holds the three elements from the first read. Reading replaces them, which leaves
    // the list empty.
    ASSERT_TRUE(ReadMacroFile(path("none.lmk"), back, l1, l2));
    EXPECT_TRUE(back.Empty());
    EXPECT_EQ(l1, "x");
}

// Old macros written by hand.
TEST_F(MacroFile, OldVersions)
{
    // Version 4, one SMD pad on inner layer 5, then the two text lines.
    MacroFileData m4 = DecodeMacroFile(version4Macro(5, "one", "two"));
    // The pad written on inner layer 5 comes back on layer 3, with four points.
    ASSERT_EQ(m4.Objects.Count(), 1);
    EXPECT_EQ(m4.Objects[0]->Layer, 3);
    EXPECT_EQ(m4.Objects[0]->Points.size(), 4u);
    EXPECT_EQ(m4.Line1, "one");
    EXPECT_EQ(m4.Line2, "two");

    // Version 3 has no text lines.
    BinaryWriter w3;
    // A version-3 header with a count of zero and nothing after it. No text lines are read, so
    // Line1 stays empty.
    w3.u32(0xFFAA3303u);
    w3.i32(0);
    MacroFileData m3 = DecodeMacroFile(w3.data());
    EXPECT_TRUE(m3.Objects.Empty());
    EXPECT_TRUE(m3.Line1.empty());
}

// Inner layers 5 and 6 of macros before version 5 were the bottom copper
// and the top silkscreen.
TEST_F(MacroFile, OldInnerLayerCodesMoveToTheirSides)
{
    // Pairs of written and expected layer: 5 and 6 move to 3 and 2, while 1 and 4 stay as they
    // are.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{5, 3}, {6, 2}, {1, 1}, {4, 4}};
    for (const auto& [layer, expected] : cases) {
        MacroFileData m = DecodeMacroFile(version4Macro(layer, "", ""));
        ASSERT_EQ(m.Objects.Count(), 1);
        EXPECT_EQ(m.Objects[0]->Layer, expected) << int(layer);
    }
}

// The whole header word counts: a foreign magic is damaged data, and a newer
// version is refused with its own message instead of loading empty.
TEST_F(MacroFile, HeaderIsCheckedWhole)
{
    // The expected message texts below are matched with LanguageState at 1.
    LanguageState = 1;
    struct Case {
        std::uint32_t header;
        const char* message;  // nullptr: read
    } cases[] = {
        {0xFFAA3306u, nullptr},
        {0xFFAA3300u, nullptr},
        {0x00003306u, "The macro can not be loaded."},
        {0xFFAB3306u, "The macro can not be loaded."},
        {0xFFAA3307u, "newer version of Brenvale (Version 7)"},
        {0xFFAA33FFu, "newer version of Brenvale (Version 255)"},
    };
    for (const Case& c : cases) {
        BinaryWriter w;
        w.u32(c.header);
        w.i32(0);
        WriteShortString(w, "a", 50);
        WriteShortString(w, "b", 50);
        writeBytes(path("h.lmk"), w.data());
        TObjectList target;
        // The target is pre-filled and l1 preset, so a refused file can be seen to empty the list
        // while leaving the line untouched.
        pad(target, 1, 1);
        std::string l1 = "keep", l2;
        // The hook answers each box with IDOK and records its text, which lets each case count the
        // messages shown.
        ScopedMessageBoxHook hook(IDOK);
        const bool read = ReadMacroFile(path("h.lmk"), target, l1, l2);
        EXPECT_EQ(read, c.message == nullptr) << std::hex << c.header;
        if (c.message) {
            EXPECT_TRUE(target.Empty());
            EXPECT_EQ(l1, "keep");
            ASSERT_EQ(hook.requests().size(), 1u);
            EXPECT_NE(hook.requests()[0].text.find(c.message), std::string::npos) << hook.requests()[0].text;
        } else {
            EXPECT_TRUE(hook.requests().empty());
        }
    }
}

// Writing to a path that is a directory must fail with one message and leave MacroModified at 1.
// An empty name returns true and shows nothing.
TEST_F(MacroFile, FailuresAreReported)
{
    TObjectList l;
    pad(l, 0, 0);
    fs::create_directories(path("dir.lmk"));
    LanguageState = 1;
    {
        ScopedMessageBoxHook hook(IDOK);
        EXPECT_FALSE(WriteMacroFile(path("dir.lmk"), "", l, ""));
        ASSERT_EQ(hook.requests().size(), 1u);
        EXPECT_NE(hook.requests()[0].text.find("can not be written"), std::string::npos);
        EXPECT_EQ(MacroModified, 1);
        EXPECT_TRUE(WriteMacroFile("", "", l, ""));  // an empty name writes nothing
        EXPECT_EQ(hook.requests().size(), 1u);
    }
    ASSERT_TRUE(WriteMacroFile(path("ok.lmk"), "", l, ""));
    const Bytes good = readFileBytes(path("ok.lmk"));
    // Each pass passes the cut length n to writeBytes, from 0 up to one byte short of the good
    // file. Every cut must fail with the damaged-data message, empty the target and keep l1.
    for (std::size_t n = 0; n < good.size(); ++n) {
        writeBytes(path("cut.lmk"), good, n);
        TObjectList target;
        pad(target, 1, 1);
        std::string l1 = "keep", l2;
        ScopedMessageBoxHook hook(IDOK);
        EXPECT_FALSE(ReadMacroFile(path("cut.lmk"), target, l1, l2)) << n;
        EXPECT_TRUE(target.Empty());
        EXPECT_EQ(l1, "keep");
        ASSERT_EQ(hook.requests().size(), 1u);
        EXPECT_EQ(hook.requests()[0].text, "The macro can not be loaded.");
    }
}

} // namespace
