/*
 * Checks the fixed-size binary board settings record: the writer puts each field at a set offset,
 * the reader returns an equal record, over-long file names are cut, and a short buffer throws
 * without touching its target. Helpers decode little-endian values from the written bytes, and
 * version 3 and 4 records are checked against a table of byte ranges moved to new offsets.
 */
#include "model/boardrecord.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/binstream.h"

namespace {

std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The top byte is widened to unsigned before the shift by 24, so a byte of 0x80 or more does
    // not shift into an int's sign bit; four 0xFF bytes give -1.
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

double le64f(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint64_t u = 0;
    // Bytes go in from the highest offset down, building the little-endian value; memcpy then
    // reinterprets its bits as the double.
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | b[at + i];
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

TBoardSettings distinctRecord()
{
    // Every field is set away from its default, so a field written at a wrong offset or skipped by
    // the reader shows up.
    TBoardSettings r;
    r.Width = 1600000;
    r.Height = -1000001;
    r.AutoGroundPlane = {1, 0, 1, 0, 0, 1, 0};
    r.Grid = 635.5;
    r.Zoom = 0.0123;
    r.ScrollX = 77;
    r.ScrollY = -88;
    r.ActiveLayer = 6;
    r.LayerVisible = {0, 1, 0, 1, 1, 0, 1};
    r.ScanShown = {1, 0};
    r.ScanFile = {"/scans/top \xC3\xA4.bmp", "b.jpg"};
    r.ScanDpi = {300, 1200};
    r.ScanOffsetX = {-5, 6};
    r.ScanOffsetY = {7, -8};
    r.ScanColor = {0x123456, 0x00FF00};
    r.OriginX = 1111;
    r.OriginY = -2222;
    r.InnerLayers = 1;
    return r;
}

TEST(BoardRecord, FieldsLandAtTheirOffsetsAndReadBack)
{
    const TBoardSettings r = distinctRecord();
    BinaryWriter w;
    WriteBoardRecord(w, r);
    const std::vector<std::uint8_t>& b = w.data();
    ASSERT_EQ(b.size(), BoardRecordSize);

    EXPECT_EQ(le32(b, 0), 0) << "the list reference is never stored";
    EXPECT_EQ(le32(b, 4), 1600000);
    EXPECT_EQ(le32(b, 8), -1000001);
    EXPECT_EQ(b[12], 1);
    EXPECT_EQ(b[17], 1);
    EXPECT_EQ(le64f(b, 19), 635.5);
    EXPECT_EQ(le64f(b, 27), 0.0123);
    EXPECT_EQ(le32(b, 35), 77);
    EXPECT_EQ(le32(b, 39), -88);
    EXPECT_EQ(le32(b, 43), 6);
    EXPECT_EQ(b[47], 0);
    EXPECT_EQ(b[48], 1);
    EXPECT_EQ(b[54], 1);
    EXPECT_EQ(b[55], 0);
    // "ä" is one byte in the file's code page.
    EXPECT_EQ(b[56], 16);
    EXPECT_EQ(b[57 + 11], 0xE4);
    EXPECT_EQ(b[257], 5);
    EXPECT_EQ(b[258], 'b');
    EXPECT_EQ(le32(b, 458), 300);
    EXPECT_EQ(le32(b, 462), 1200);
    EXPECT_EQ(le32(b, 466), -5);
    EXPECT_EQ(le32(b, 470), 6);
    EXPECT_EQ(le32(b, 474), 7);
    EXPECT_EQ(le32(b, 478), -8);
    EXPECT_EQ(le32(b, 482), 0x123456);
    EXPECT_EQ(le32(b, 486), 0x00FF00);
    EXPECT_EQ(le32(b, 490), 1111);
    EXPECT_EQ(le32(b, 494), -2222);
    EXPECT_EQ(b[498], 1);

    BinaryReader in(b);
    TBoardSettings back;
    ReadBoardRecord(in, back);
    EXPECT_EQ(back, r);
    EXPECT_TRUE(in.atEnd());
}

TEST(BoardRecord, LongNamesAreCutAndDamagedLengthsLimited)
{
    TBoardSettings r;
    r.ScanFile[0] = std::string(300, 'x');
    BinaryWriter w;
    WriteBoardRecord(w, r);
    ASSERT_EQ(w.size(), BoardRecordSize);
    // The 300-character name is cut to 200, the size of its slot.
    EXPECT_EQ(w.data()[56], 200);

    std::vector<std::uint8_t> b = w.data();
    b[257] = 255;  // a damaged length byte
    BinaryReader in(b);
    TBoardSettings back;
    ReadBoardRecord(in, back);
    EXPECT_EQ(back.ScanFile[0], std::string(200, 'x'));
    EXPECT_EQ(back.ScanFile[1].size(), 200u);

    // A short buffer throws and leaves the record alone.
    BinaryReader shortIn(b.data(), 498);
    TBoardSettings untouched = distinctRecord();
    EXPECT_THROW(ReadBoardRecord(shortIn, untouched), StreamError);
    EXPECT_EQ(untouched, distinctRecord());
}

// Fills an old record with a recognisable byte per offset.
template <std::size_t N>
std::array<std::uint8_t, N> patternRecord()
{
    std::array<std::uint8_t, N> a{};
    for (std::size_t i = 0; i < N; ++i)
        a[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // These let the length conversion show: 4 must be copied as it is and 250 limited to 200.
    a[48] = 4;    // file name of copy 1: 4 characters
    a[249] = 250; // a damaged length of copy 2
    return a;
}

TEST(BoardRecord, OldRecordsConvertByTheTable)
{
    const auto v3 = patternRecord<BoardRecordSizeV3>();
    const auto v4 = patternRecord<BoardRecordSizeV4>();
    BoardRecordBytes r3, r4;
    // Filling with 0xEE exposes any byte the conversion leaves unwritten.
    r3.fill(0xEE);
    r4.fill(0xEE);
    ConvertBoardRecordV3(v3, r3);
    ConvertBoardRecordV4(v4, r4);

    struct Range { std::size_t from, to, len; };
    // Each range is an old offset, its new offset and a length: the 28 bytes from old 14, grid
    // through active layer, land at 19, and the second name's 200 characters move from 250 to 258.
    const Range shared[] = {{0, 0, 12}, {12, 12, 1}, {13, 14, 1}, {14, 19, 28},
                            {46, 54, 2}, {49, 57, 4}, {250, 258, 200}, {450, 458, 32}};
    for (const auto* pair : {&r3, &r4}) {
        const BoardRecordBytes& r = *pair;
        const std::uint8_t* old = (pair == &r3) ? v3.data() : v4.data();
        for (const Range& g : shared)
            for (std::size_t i = 0; i < g.len; ++i)
                EXPECT_EQ(r[g.to + i], old[g.from + i]) << "old offset " << g.from + i;
        for (std::size_t i : {13, 15, 16, 17, 18})
            EXPECT_EQ(r[i], 0) << "ground plane flag " << i;
        EXPECT_EQ(r[56], 4);
        for (std::size_t i = 61; i < 257; ++i)
            EXPECT_EQ(r[i], 0);
        EXPECT_EQ(r[257], 200) << "length limited to the string size";
        EXPECT_EQ(r[498], 0);
    }
    // Version 3 records carry no visibility or origin, so every layer becomes visible and the
    // origin zero; version 4 takes four visibility flags from old 42, sets the other three and
    // takes the origin from old 482.
    for (std::size_t i = 47; i < 54; ++i)
        EXPECT_EQ(r3[i], 1) << "version 3 shows every layer";
    for (std::size_t i = 490; i < 498; ++i)
        EXPECT_EQ(r3[i], 0) << "version 3 origin";
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(r4[47 + i], v4[42 + i]);
    EXPECT_EQ(r4[51], 1);
    EXPECT_EQ(r4[52], 1);
    EXPECT_EQ(r4[53], 1);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(r4[490 + i], v4[482 + i]);
}

}  // namespace
