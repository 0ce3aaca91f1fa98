#pragma once
// Basic value types and code tables shared by the whole layout model.
//
// Lengths are in 0.0001 mm (10000 units = 1 mm, 254 units = 1 mil); board y
// grows upwards.

#include <array>
#include <cstdint>

// A point of the board in length units, as every element stores it.
struct TFloatPoint {
    float X = 0.0f;
    float Y = 0.0f;
    friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

// An integer point: pixels, or rounded length units.
struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A colour in Windows layout 0x00BBGGRR: red in the lowest byte.
using TColor = std::uint32_t;

// Element kinds (one byte in the element record).
enum TObjektType : std::uint8_t {
    KindLine = 1,    // two-point line, only in old documents
    KindPad = 2,     // through-hole pad
    KindLabel = 3,   // Windows-font label, only in old documents
    KindZone = 4,    // filled copper polygon
    KindCircle = 5,  // ring, filled disc or arc
    KindTrack = 6,   // polyline of one width; also each stroke of a text
    KindText = 7,    // stroke-font text
    KindSmdPad = 8,  // rectangle given by four corners
};

// Layer codes. Copper layers are 1, 3, 5 and 6; outer copper layers 1 and 3.
enum TLayerCode : std::uint8_t {
    LayerC1 = 1,  // copper top
    LayerS1 = 2,  // silkscreen top
    LayerC2 = 3,  // copper bottom
    LayerS2 = 4,  // silkscreen bottom
    LayerI1 = 5,  // inner copper 1
    LayerI2 = 6,  // inner copper 2
    LayerO = 7,   // outline
};
constexpr int LayerCount = 7;

inline constexpr bool IsValidLayer(std::uint8_t layer) { return layer >= LayerC1 && layer <= LayerO; }
inline constexpr bool IsCopperLayer(std::uint8_t layer)
{
    return layer == LayerC1 || layer == LayerC2 || layer == LayerI1 || layer == LayerI2;
}
inline constexpr bool IsOuterCopperLayer(std::uint8_t layer) { return layer == LayerC1 || layer == LayerC2; }

// Pad forms. Forms 4 to 9 are long pads, twice as long as wide; any other
// value is an unknown form without key points.
enum TPadForm : std::uint8_t {
    FormRound = 1,
    FormOctagon = 2,
    FormSquare = 3,
    FormRoundedH = 4,
    FormOctagonH = 5,
    FormRectH = 6,
    FormRoundedV = 7,
    FormOctagonV = 8,
    FormRectV = 9,
};

// Thermal spokes of a pad: one byte per copper layer (byte 0 C1, 1 C2, 2 I1,
// 3 I2); in each byte bit k is the spoke pointing k x 45 degrees clockwise
// from the pad's up direction.
using TSpokeMask = std::uint32_t;
constexpr TSpokeMask DefaultPadSpokes = 0x55555555;  // four straight spokes on every copper layer
constexpr TSpokeMask DefaultSmdSpokes = 0x55;        // four straight spokes, byte 0 only

// Byte of a spoke mask that belongs to a layer: 0 C1, 1 C2, 2 I1, 3 I2, -1 for
// a layer without spokes.
inline constexpr int SpokeMaskByteIndex(std::uint8_t layer)
{
    switch (layer) {
    case LayerC1: return 0;
    case LayerC2: return 1;
    case LayerI1: return 2;
    case LayerI2: return 3;
    default: return -1;
    }
}

// Where the painters draw; selects the offset of the board-to-screen transforms.
enum TDrawTarget : std::uint8_t {
    DrawTargetBoard = 0,    // the board view (offset: the view's scroll position)
    DrawTargetMacro = 1,    // the macro preview (offset: DrawOffset)
    DrawTargetExport = 2,   // an export bitmap (no offset)
    DrawTargetPreview = 3,  // a dialog's preview box (offset: DrawOffset)
};

// Slots of a colour scheme; slot n is the colour of layer code n for n = 1..7.
enum TColorSlot : std::uint8_t {
    SlotBackground = 0,
    SlotC1 = 1,
    SlotS1 = 2,
    SlotC2 = 3,
    SlotS2 = 4,
    SlotI1 = 5,
    SlotI2 = 6,
    SlotO = 7,
    SlotConnections = 8,
    SlotPlating = 9,
    SlotGridLines = 10,
    SlotGridDots = 11,
};
constexpr int ColorSlotCount = 12;

// Twelve colours in slot order; stored as 48 bytes in the scheme files.
using TColorScheme = std::array<TColor, ColorSlotCount>;

// The built-in scheme (scheme 0).
inline constexpr TColorScheme DefaultColorScheme = {
    0x000000,  // background
    0xF96A1E,  // C1
    0x0000FF,  // S1
    0x00BA00,  // C2
    0x04D7E1,  // S2
    0x147CC2,  // I1
    0x62B6EE,  // I2
    0xFFFFFF,  // outline
    0xD7D7D7,  // connections
    0xFDE351,  // plating
    0x464646,  // grid lines
    0xAAAAAA,  // grid dots
};
