#pragma once
// The board record: size, view state, layer switches, scanned-copy settings
// and origin of one board, and its fixed 499-byte form in the layout file.
//
// The record is never copied to or from a file as a C++ struct: the codec
// below writes and reads every field explicitly in little-endian order.

#include <array>
#include <cstdint>
#include <string>

class BinaryReader;
class BinaryWriter;

constexpr std::size_t BoardRecordSize = 499;
constexpr std::size_t BoardRecordSizeV3 = 482;
constexpr std::size_t BoardRecordSizeV4 = 490;
// Longest file name of a scanned copy the record can hold (a short string).
constexpr std::size_t BoardRecordNameLength = 200;

// Everything of a board record except the element list it owns. Copying a
// board copies exactly this part.
struct TBoardSettings {
    std::int32_t Width = 0;   // length units
    std::int32_t Height = 0;  // length units
    // Automatic ground plane per layer, index = layer code - 1 (C1 .. O).
    std::array<std::uint8_t, 7> AutoGroundPlane{};
    double Grid = 12700.0;         // length units
    double Zoom = 0.001;           // screen pixels per length unit
    std::int32_t ScrollX = 0;      // pixels
    std::int32_t ScrollY = 0;      // pixels
    std::int32_t ActiveLayer = 3;  // layer code in the low byte
    // Layer visible, index = layer code - 1.
    std::array<std::uint8_t, 7> LayerVisible{1, 1, 1, 1, 0, 0, 1};
    // Scanned copies of side 1 and side 2.
    std::array<std::uint8_t, 2> ScanShown{};
    std::array<std::string, 2> ScanFile;  // UTF-8; stored as cp1252, at most 200 bytes
    std::array<std::int32_t, 2> ScanDpi{600, 600};
    std::array<std::int32_t, 2> ScanOffsetX{};  // 0.1 mm
    std::array<std::int32_t, 2> ScanOffsetY{};  // 0.1 mm
    std::array<std::int32_t, 2> ScanColor{0x00FF00, 0x00FF00};
    std::int32_t OriginX = 0;  // length units
    std::int32_t OriginY = 0;  // length units
    std::uint8_t InnerLayers = 0;

    bool operator==(const TBoardSettings&) const = default;
};

// Writes the 499 bytes of a board record. The slot of the element-list
// reference (bytes 0..3) has no meaning in a file and is written as 0.
void WriteBoardRecord(BinaryWriter& out, const TBoardSettings& rec);
// Reads 499 bytes into rec (the list reference is skipped). Throws StreamError
// when fewer than 499 bytes remain; stored string lengths above 200 are cut.
void ReadBoardRecord(BinaryReader& in, TBoardSettings& rec);

using BoardRecordBytes = std::array<std::uint8_t, BoardRecordSize>;
using BoardRecordBytesV3 = std::array<std::uint8_t, BoardRecordSizeV3>;
using BoardRecordBytesV4 = std::array<std::uint8_t, BoardRecordSizeV4>;

// Conversions of the board records of layout files of versions 3 and 4 into
// the current layout. Lengths stay in the old unit; the file reader scales
// them afterwards.
void ConvertBoardRecordV3(const BoardRecordBytesV3& old, BoardRecordBytes& rec);
void ConvertBoardRecordV4(const BoardRecordBytesV4& old, BoardRecordBytes& rec);
