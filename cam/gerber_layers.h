#pragma once
// The eleven Gerber outputs of a board: which elements each file holds, in
// which order, grown by which offset and in which polarity, with the board
// frame, the automatic ground plane, the drill punch and inverted masks.
//
// Coordinates: every file shares one zero point, the user origin while
// "CAM_Nullpunkt" is on, else the board's lower-left corner. The outputs
// are written while the current board's elements are moved to that zero
// point (CamShiftScope); the writer adds BoardHeight to every y.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/types.h"

class TGerberFile;
struct TObjekt;

enum GerberOutputCode : int {
    GerberCopperTop = 1,
    GerberCopperBottom = 2,
    GerberSilkTop = 3,
    GerberSilkBottom = 4,
    GerberCopperInner1 = 5,
    GerberCopperInner2 = 6,
    GerberOutline = 7,
    GerberSolderMaskTop = 8,
    GerberSolderMaskBottom = 9,
    GerberSmdMaskTop = 10,
    GerberSmdMaskBottom = 11,
};
constexpr int GerberOutputCount = 11;

enum class GerberContent : std::uint8_t { Copper, Plain, SolderMask, SmdMask };

struct GerberOutputInfo {
    int Code;
    const char* LayerName;     // written after "%LN"
    std::uint8_t SourceLayer;  // TLayerCode whose elements the output takes
    const char* CheckBox;      // the export dialog's check box of the output
    GerberContent Content;
};

// Codes 1..11 at indices 0..10.
extern const std::array<GerberOutputInfo, GerberOutputCount> GerberOutputs;
// The entry of a code 1..11.
const GerberOutputInfo& GerberOutput(int code);

// The export dialog's options as the outputs read them; offsets are in
// millimetres as the spin edits give them (an offset in length units is
// round(value x 10000)).
struct TGerberOptions {
    bool Mirror = false;             // CB_Spiegeln
    bool Frame = false;              // CB_Rahmen
    bool DrillPunch = false;         // CB_BohrungenFreistanzen
    bool CentrePunch = false;        // CB_BohrungenKoernen
    bool MaskInverted = false;       // CB_LS_Invertiert
    bool MaskPads = true;            // CB_LS_LA
    double MaskPadOffset = 0.30;     // SE_LS_LA
    bool MaskSmdPads = true;         // CB_LS_SMD
    double MaskSmdOffset = 0.10;     // SE_LS_SMD
    bool MaskOthers = true;          // CB_LS_Sonstige
    double MaskOthersOffset = 0.10;  // SE_LS_Sonstige
    bool SmdMaskInverted = false;    // CB_SMD_Invertiert
    double SmdMaskOffset = 0.0;      // SE_SMD
};

// Writes the outputs of the current board (ObjectList, BoardWidth,
// BoardHeight, AutoGroundPlane) for the export dialog, which owns one and
// fills Options and ConfirmOverwrite.
class TGerberOutputWriter {
public:
    TGerberOptions Options;
    // Asked before each file with its path; false skips the output. Unset:
    // every file is written.
    std::function<bool(const std::string& path)> ConfirmOverwrite;
    // "-> " + path for every file written.
    std::vector<std::string> Log;

    // State of the run and of the output being written.
    int OutputCode = 0;
    std::uint8_t SourceLayer = 0;
    int FileCount = 0;
    TPoint ZeroPoint;

    // One run: moves the board to the zero point for manufacturing, takes the
    // zero point, writes each (code, path) in the given order and moves the
    // board back, also when a file cannot be written (the error passes on).
    void WriteOutputs(const std::vector<std::pair<int, std::string>>& outputs);

    // Writes one file; false when ConfirmOverwrite refused it. Called between
    // the shift and its end, after ZeroPoint is set. Throws StreamError when
    // the file cannot be written.
    bool WriteOutput(int code, std::uint8_t sourceLayer, const std::string& path);

    bool LiesOnSourceLayer(const TObjekt* e) const;

private:
    void WriteBoardRect();
    void WriteLayerObjects(bool clearancePass);
    void WriteSpokes();
    void WriteDrillPunch();
    void WriteSolderMask();
    void WriteSmdMask();

    TGerberFile* file_ = nullptr;  // the file of the output being written
    std::string buffer_;           // body memory handed from file to file
};

// The offset of an SMD pad in the paste mask: the mask offset, and when
// negative no more than leaves each side at 500 units.
std::int32_t SmdMaskOffset(const TObjekt& smd, std::int32_t offset);
