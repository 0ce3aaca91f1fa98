/*
 * Writes the Gerber outputs of the current board, one file per (code, path) pair. GerberOutputs is
 * a table that maps each code to its layer name, source layer and content kind.
 * TGerberOutputWriter::WriteOutputs shifts the board and takes the zero point, then calls
 * WriteOutput for each pair. WriteOutput sets up a TGerberFile, points file_ at it and dispatches
 * on the content kind to the private Write* helpers; these all draw into file_ and filter elements
 * through SourceLayer. A body buffer is passed from one file to the next through buffer_.
 */
#include "cam/gerber_layers.h"

#include <memory>
#include <stdexcept>

#include "cam/gerber.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"

// Rows are in code order, so GerberOutput can index code-1. Both copper-top masks read C1 and both
// bottom masks read C2, the same source layers as the copper outputs.
const std::array<GerberOutputInfo, GerberOutputCount> GerberOutputs = {{
    {GerberCopperTop, "COPPER_TOP", LayerC1, "CB_K1", GerberContent::Copper},
    {GerberCopperBottom, "COPPER_BOTTOM", LayerC2, "CB_K2", GerberContent::Copper},
    {GerberSilkTop, "SILK_TOP", LayerS1, "CB_B1", GerberContent::Plain},
    {GerberSilkBottom, "SILK_BOTTOM", LayerS2, "CB_B2", GerberContent::Plain},
    {GerberCopperInner1, "COPPER_INNER1", LayerI1, "CB_I1", GerberContent::Copper},
    {GerberCopperInner2, "COPPER_INNER2", LayerI2, "CB_I2", GerberContent::Copper},
    {GerberOutline, "OUTLINE", LayerO, "CB_U", GerberContent::Plain},
    {GerberSolderMaskTop, "SOLDERMASK_TOP", LayerC1, "CB_LS1", GerberContent::SolderMask},
    {GerberSolderMaskBottom, "SOLDERMASK_BOTTOM", LayerC2, "CB_LS2", GerberContent::SolderMask},
    {GerberSmdMaskTop, "SMDMASK_TOP", LayerC1, "CB_SMD1", GerberContent::SmdMask},
    {GerberSmdMaskBottom, "SMDMASK_BOTTOM", LayerC2, "CB_SMD2", GerberContent::SmdMask},
}};

const GerberOutputInfo& GerberOutput(int code)
{
    if (code < 1 || code > GerberOutputCount)
        throw std::out_of_range("Gerber output code");
    return GerberOutputs[static_cast<std::size_t>(code - 1)];
}

namespace {

// Ten thousand units per millimetre, so the default 0.30 mm pad offset becomes 3000 units.
std::int32_t mmToUnits(double mm) { return RoundHalfEven(mm * 10000); }

}  // namespace

// Positive or zero offsets pass through unchanged. A negative offset is limited so each side stays
// at 500 units. Example: Size.X 1000 with offset -300 gives 1000-600=400, which is ≤500, so the
// offset becomes -round(250) = -250. The Y test then uses the already reduced value.
std::int32_t SmdMaskOffset(const TObjekt& smd, std::int32_t a)
{
    if (a >= 0)
        return a;
    if (smd.Size.X + 2.0 * a <= 500)
        a = -RoundHalfEven((double(smd.Size.X) - 500) / 2);
    if (smd.Size.Y + 2.0 * a <= 500)
        a = -RoundHalfEven((double(smd.Size.Y) - 500) / 2);
    return a;
}

bool TGerberOutputWriter::LiesOnSourceLayer(const TObjekt* e) const { return LiesOnLayer(e, SourceLayer); }

void TGerberOutputWriter::WriteOutputs(const std::vector<std::pair<int, std::string>>& outputs)
{
    // The shift scope stays alive until the function returns, including on a throw. The zero point
    // is taken after the shift starts. GerberOutput throws for an unknown code before WriteOutput
    // opens any file for it.
    CamShiftScope shift;
    FileCount = 0;
    ZeroPoint = CamZeroPoint();
    for (const auto& [code, path] : outputs)
        WriteOutput(code, GerberOutput(code).SourceLayer, path);
}

bool TGerberOutputWriter::WriteOutput(int code, std::uint8_t sourceLayer, const std::string& path)
{
    // A refused file leaves the log, FileCount and the current output state untouched.
    if (ConfirmOverwrite && !ConfirmOverwrite(path))
        return false;
    OutputCode = code;
    SourceLayer = sourceLayer;

    auto file = std::make_unique<TGerberFile>(std::move(buffer_));
    file->FileName = path;
    file->Mirror = Options.Mirror ? 1 : 0;
    // With the CAM origin on the file mirrors about x = 0; otherwise it mirrors about the board
    // width.
    file->MirrorAxis = CamOrigin ? 0 : BoardWidth;
    file->YOffset = BoardHeight;
    // This guard is declared after file, so its destructor runs first, on return or throw. It
    // takes the body buffer back while the file still exists and resets file_ so it never points
    // at a destroyed file.
    struct CurrentFile {
        TGerberFile*& slot;
        std::string& buffer;
        ~CurrentFile()
        {
            buffer = slot->TakeBuffer();
            slot = nullptr;
        }
    } current{file_, buffer_};
    file_ = file.get();

    const GerberOutputInfo& info = GerberOutput(code);
    file_->BeginFile(info.LayerName);
    if (Options.Frame) {
        file_->SetPenwidth(20);
        WriteBoardRect();
    }
    switch (info.Content) {
    case GerberContent::Copper:
        // Ground-plane order: fill the board rectangle dark, cut clearances around every element
        // in clear polarity, return to dark, and draw thermal spokes that reconnect pads across
        // their clearance. The normal element pass below then draws the copper itself.
        if (IsValidLayer(SourceLayer) && AutoGroundPlane[SourceLayer]) {
            file_->BeginRegion();
            WriteBoardRect();
            file_->EndRegion();
            file_->ClearPolarity();
            WriteLayerObjects(true);
            file_->DarkPolarity();
            WriteSpokes();
        }
        WriteLayerObjects(false);
        if (Options.DrillPunch)
            WriteDrillPunch();
        break;
    case GerberContent::SolderMask: WriteSolderMask(); break;
    case GerberContent::SmdMask: WriteSmdMask(); break;
    case GerberContent::Plain: WriteLayerObjects(false); break;
    }
    file_->Finish();

    Log.push_back("-> " + path);
    ++FileCount;
    return true;
}

void TGerberOutputWriter::WriteBoardRect()
{
    const std::int32_t zx = ZeroPoint.X, zy = ZeroPoint.Y;
    file_->MoveTo(-zx, -zy);
    file_->LineTo(BoardWidth - zx, -zy);
    file_->LineTo(BoardWidth - zx, -BoardHeight - zy);
    file_->LineTo(-zx, -BoardHeight - zy);
    file_->LineTo(-zx, -zy);
}

// In the normal pass cutouts are skipped and other elements are drawn at their own size. In the
// clearance pass cutouts are cleared at their own size and other elements are grown by their
// Clearance.
void TGerberOutputWriter::WriteLayerObjects(bool clearancePass)
{
    for (TObjekt* e : *ObjectList) {
        if (!LiesOnSourceLayer(e))
            continue;
        if (!clearancePass) {
            if (e->Cutout == 0)
                file_->WriteObject(*e, 0, false);
        } else if (e->Cutout != 0) {
            file_->WriteObject(*e, 0, true);
        } else {
            file_->WriteObject(*e, e->Clearance, true);
        }
    }
}

void TGerberOutputWriter::WriteSpokes()
{
    for (TObjekt* e : *ObjectList) {
        // Only elements with a thermal setting on this layer get spokes. Pads pass the layer
        // because their spokes are written per layer.
        if (e->Thermal == 0 || !LiesOnSourceLayer(e))
            continue;
        if (e->Kind == KindPad)
            file_->WritePadSpokes(*e, SourceLayer);
        else if (e->Kind == KindSmdPad)
            file_->WriteSmdPadSpokes(*e);
    }
}

void TGerberOutputWriter::WriteDrillPunch()
{
    file_->BeginDrillPunch();
    for (TObjekt* e : *ObjectList) {
        if (e->Kind != KindPad || !LiesOnSourceLayer(e))
            continue;
        // y is shifted by BoardHeight to match the writer's coordinate convention. Centre punching
        // uses a fixed 3000-unit pen (0.3 mm); otherwise the pen is twice the pad's Size.Y.
        file_->MoveTo(RoundHalfEven(e->Pos.X), RoundHalfEven(double(e->Pos.Y) + BoardHeight));
        file_->SetPenwidth(Options.CentrePunch ? 3000 : RoundHalfEven(2.0 * e->Size.Y));
        file_->Flash();
    }
}

void TGerberOutputWriter::WriteSolderMask()
{
    // An inverted mask darkens the whole board first and then draws openings in clear polarity.
    if (Options.MaskInverted) {
        file_->BeginRegion();
        WriteBoardRect();
        file_->EndRegion();
        file_->ClearPolarity();
    }
    for (TObjekt* e : *ObjectList) {
        // Only elements flagged for the solder mask, not cutouts and on this side are used. Each
        // kind has its own enable box and offset.
        if (e->SolderMask == 0 || e->Cutout != 0 || !LiesOnSourceLayer(e))
            continue;
        if (e->Kind == KindPad) {
            if (Options.MaskPads)
                file_->WriteObject(*e, mmToUnits(Options.MaskPadOffset), false);
        } else if (e->Kind == KindSmdPad) {
            if (Options.MaskSmdPads)
                file_->WriteObject(*e, mmToUnits(Options.MaskSmdOffset), false);
        } else if (Options.MaskOthers) {
            file_->WriteObject(*e, mmToUnits(Options.MaskOthersOffset), false);
        }
    }
}

void TGerberOutputWriter::WriteSmdMask()
{
    if (Options.SmdMaskInverted) {
        file_->BeginRegion();
        WriteBoardRect();
        file_->EndRegion();
        file_->ClearPolarity();
    }
    // Converted once for all pads; SmdMaskOffset may then reduce a negative offset per pad.
    const std::int32_t offset = mmToUnits(Options.SmdMaskOffset);
    for (TObjekt* e : *ObjectList) {
        if (e->Kind != KindSmdPad || e->Cutout != 0 || !LiesOnSourceLayer(e))
            continue;
        file_->WriteObject(*e, SmdMaskOffset(*e, offset), false);
    }
}
