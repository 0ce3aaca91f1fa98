#pragma once
// Extended Gerber (RS-274X) output of one board layer.
//
// TGerberFile collects the body of the file in memory, defines an aperture
// the first time it is used (D10 upwards, in order of first use) and at the
// end writes the format lines, the aperture table and the body to disk in one
// piece. Coordinates are integers in length units: the file declares
// millimetres with four decimals, so a length unit is written unchanged.
// Lines end in CR LF; numbers never depend on the locale.
//
// On top of the primitives, WriteObject turns one layout element into Gerber
// commands, optionally grown by an offset on every side (clearance areas of
// ground planes, solder-mask and paste-mask openings). Which elements go into
// which file is decided by the layer outputs (cam/gerber_layers.h).

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/types.h"

struct TObjekt;

// One aperture.
struct TBlende {
    enum : std::uint8_t {
        RoundPen = 0,    // draws; also flashed by the drill punch
        RoundFlash = 1,  // a round pad
        RectFlash = 3,   // a rectangle (axis-parallel SMD pad)
    };
    std::uint8_t Kind = RoundPen;
    std::int32_t DCode = 0;
    std::int32_t HoleRadius = 0;  // round flash: the pad's drill radius
    std::int32_t Size = 0;        // round pen: diameter; round flash: radius
    std::int32_t Width = 0;       // rectangle: size in x
    std::int32_t Height = 0;      // rectangle: size in y
};

class TGerberFile {
public:
    TGerberFile() = default;
    // Reuses the memory of an earlier file's body (see TakeBuffer): the
    // outputs of a large board then write into memory already in use.
    explicit TGerberFile(std::string&& buffer) : body_(std::move(buffer)) { body_.clear(); }
    TGerberFile(const TGerberFile&) = delete;
    TGerberFile& operator=(const TGerberFile&) = delete;

    // Settings, made before BeginFile.
    std::string FileName;          // full path of the file Finish writes
    std::uint8_t Mirror = 0;       // mirror written x coordinates ...
    std::int32_t MirrorAxis = 0;   // ... to MirrorAxis - x
    std::int32_t YOffset = 0;      // added by the element writers to every y

    // Diameter of the round pen last selected by SetPenwidth.
    std::int32_t Penwidth = 0;
    // D number of the next new aperture.
    std::int32_t NextD = 10;

    // Starts a file for the layer name: aperture numbering from D10, the
    // format lines in the header and "%LPD*%" as the first body line.
    void BeginFile(const std::string& layerName);

    // ---- primitives ----
    void MoveTo(std::int32_t x, std::int32_t y);  // "X..Y..D02*"
    void LineTo(std::int32_t x, std::int32_t y);  // "X..Y..D01*"
    void Flash();                                  // "D03*"
    void BeginRegion();                            // "G36*"
    void EndRegion();                              // "G37*"
    void ClearPolarity();                          // "%LPC*%"
    void DarkPolarity();                           // "%LPD*%"
    // Starts the clear-polarity pass that punches the drill holes.
    void BeginDrillPunch();

    // Finds or creates the aperture and selects it (a selection line is
    // written on every call).
    void SetPenwidth(std::int32_t diameter);
    void FlashRound(std::int32_t holeRadius, std::int32_t radius);
    void FlashRect(std::int32_t width, std::int32_t height);
    void SelectAperture(const TBlende& aperture);
    // The aperture with exactly these five values, or nullptr.
    const TBlende* FindAperture(std::uint8_t kind, std::int32_t holeRadius, std::int32_t size,
                                std::int32_t width, std::int32_t height) const;

    // Counter-clockwise arc from start to end about centre (multi-quadrant;
    // start == end is a full circle), optionally filled. The points already
    // carry YOffset; mirroring swaps start and end.
    void WriteArc(TPoint centre, TPoint start, bool filled, TPoint end);

    // ---- elements ----
    void WritePad(const TObjekt& pad, std::int32_t offset);
    void WriteSmdPad(const TObjekt& smd);
    void WritePadSpokes(const TObjekt& pad, std::uint8_t layer);
    void WriteSmdPadSpokes(const TObjekt& smd);
    // One element of any kind grown by offset on every side. The element is
    // grown and shrunk back inside; a text's strokes take over its cut-out
    // flag.
    void WriteObject(TObjekt& element, std::int32_t offset, bool clearancePass);

    // Appends "M02*", builds the aperture table and saves header and body to
    // FileName, replacing an existing file. Throws StreamError when the file
    // cannot be written.
    void Finish();

    // ---- contents ----
    const std::vector<std::string>& Header() const { return header_; }
    // The body so far, each line ending in CR LF.
    const std::string& Body() const { return body_; }
    const std::vector<TBlende>& Apertures() const { return apertures_; }
    // Hands the body's memory over for the next file; the body is empty then.
    std::string TakeBuffer() { return std::move(body_); }

    // The definition line of an aperture ("%ADD10C,0.25*%").
    static std::string ApertureDefinition(const TBlende& aperture);

private:
    void line(std::string_view text);
    void coordLine(std::int32_t x, std::int32_t y, const char* code);
    std::int32_t mirrored(std::int32_t x) const { return Mirror ? MirrorAxis - x : x; }
    // Board point rounded, with YOffset added to y.
    TPoint at(TFloatPoint p) const;
    void selectOrCreate(std::uint8_t kind, std::int32_t holeRadius, std::int32_t size, std::int32_t width,
                        std::int32_t height);
    void closedRegion(const TFloatPoint* points, std::size_t count);
    void WriteApertureTable();

    std::vector<std::string> header_;
    std::string body_;
    std::vector<TBlende> apertures_;
    using Key = std::tuple<std::uint8_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
    std::map<Key, std::size_t> index_;  // aperture lookup
};
