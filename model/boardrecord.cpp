#include "model/boardrecord.h"

#include <algorithm>
#include <cstring>

#include "platform/binstream.h"
#include "platform/cp1252.h"

namespace {

// A short string of 200: one length byte and 200 character bytes.
void writeShortString(BinaryWriter& out, const std::string& utf8)
{
    std::string bytes = Utf8ToCp1252(utf8);
    if (bytes.size() > BoardRecordNameLength)
        bytes.resize(BoardRecordNameLength);
    out.u8(static_cast<std::uint8_t>(bytes.size()));
    out.raw(bytes);
    out.zeros(BoardRecordNameLength - bytes.size());
}

std::string readShortString(BinaryReader& in)
{
    const std::size_t len = std::min<std::size_t>(in.u8(), BoardRecordNameLength);
    std::string bytes = in.raw(BoardRecordNameLength);
    bytes.resize(len);
    return Cp1252ToUtf8(bytes);
}

// Copies a short string of 200 between old and new records: the stored length
// is limited to 200 and the bytes after the text are zero.
void copyShortString(const std::uint8_t* from, std::uint8_t* to)
{
    const std::size_t len = std::min<std::size_t>(from[0], BoardRecordNameLength);
    to[0] = static_cast<std::uint8_t>(len);
    std::memcpy(to + 1, from + 1, len);
    std::memset(to + 1 + len, 0, BoardRecordNameLength - len);
}

// The part both old layouts share: bytes 0..41 and 46..481.
void convertCommon(const std::uint8_t* old, BoardRecordBytes& rec)
{
    rec.fill(0);
    std::memcpy(rec.data(), old, 12);         // list reference, width, height
    rec[12] = old[12];                        // ground plane of C1
    rec[14] = old[13];                        // ground plane of C2
    std::memcpy(rec.data() + 19, old + 14, 28);  // grid, zoom, scroll positions, active layer
    rec[54] = old[46];                        // scanned copies shown
    rec[55] = old[47];
    copyShortString(old + 48, rec.data() + 56);
    copyShortString(old + 249, rec.data() + 257);
    std::memcpy(rec.data() + 458, old + 450, 32);  // resolutions, offsets, colours
}

}  // namespace

void WriteBoardRecord(BinaryWriter& out, const TBoardSettings& rec)
{
    out.u32(0);
    out.i32(rec.Width);
    out.i32(rec.Height);
    for (std::uint8_t v : rec.AutoGroundPlane)
        out.u8(v);
    out.f64(rec.Grid);
    out.f64(rec.Zoom);
    out.i32(rec.ScrollX);
    out.i32(rec.ScrollY);
    out.i32(rec.ActiveLayer);
    for (std::uint8_t v : rec.LayerVisible)
        out.u8(v);
    out.u8(rec.ScanShown[0]);
    out.u8(rec.ScanShown[1]);
    writeShortString(out, rec.ScanFile[0]);
    writeShortString(out, rec.ScanFile[1]);
    for (int side = 0; side < 2; ++side)
        out.i32(rec.ScanDpi[side]);
    for (int side = 0; side < 2; ++side)
        out.i32(rec.ScanOffsetX[side]);
    for (int side = 0; side < 2; ++side)
        out.i32(rec.ScanOffsetY[side]);
    for (int side = 0; side < 2; ++side)
        out.i32(rec.ScanColor[side]);
    out.i32(rec.OriginX);
    out.i32(rec.OriginY);
    out.u8(rec.InnerLayers);
}

void ReadBoardRecord(BinaryReader& in, TBoardSettings& rec)
{
    in.require(BoardRecordSize);
    TBoardSettings r;
    in.skip(4);
    r.Width = in.i32();
    r.Height = in.i32();
    for (std::uint8_t& v : r.AutoGroundPlane)
        v = in.u8();
    r.Grid = in.f64();
    r.Zoom = in.f64();
    r.ScrollX = in.i32();
    r.ScrollY = in.i32();
    r.ActiveLayer = in.i32();
    for (std::uint8_t& v : r.LayerVisible)
        v = in.u8();
    r.ScanShown[0] = in.u8();
    r.ScanShown[1] = in.u8();
    r.ScanFile[0] = readShortString(in);
    r.ScanFile[1] = readShortString(in);
    for (int side = 0; side < 2; ++side)
        r.ScanDpi[side] = in.i32();
    for (int side = 0; side < 2; ++side)
        r.ScanOffsetX[side] = in.i32();
    for (int side = 0; side < 2; ++side)
        r.ScanOffsetY[side] = in.i32();
    for (int side = 0; side < 2; ++side)
        r.ScanColor[side] = in.i32();
    r.OriginX = in.i32();
    r.OriginY = in.i32();
    r.InnerLayers = in.u8();
    rec = std::move(r);
}

void ConvertBoardRecordV3(const BoardRecordBytesV3& old, BoardRecordBytes& rec)
{
    convertCommon(old.data(), rec);
    // Version 3 kept no layer visibility: every layer is shown. Origin (0, 0).
    std::fill(rec.begin() + 47, rec.begin() + 54, std::uint8_t{1});
}

void ConvertBoardRecordV4(const BoardRecordBytesV4& old, BoardRecordBytes& rec)
{
    convertCommon(old.data(), rec);
    std::memcpy(rec.data() + 47, old.data() + 42, 4);  // C1, S1, C2, S2 visible
    rec[51] = rec[52] = rec[53] = 1;                   // I1, I2, O visible
    std::memcpy(rec.data() + 490, old.data() + 482, 8);  // origin
}
