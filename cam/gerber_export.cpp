/*
 * Computes what the Gerber export dialog needs: which outputs a board can offer, which controls
 * are enabled by the ticked outputs, the file-name suffixes and mask offsets kept in the settings
 * file, texts in the current language, and one export run. CreateGerberFiles builds full paths
 * from the folder and file names. It hands them to TGerberOutputWriter::WriteOutputs and then
 * merges the writer's own log into the caller's log. Output codes run from 1 to 11 and are stored
 * at index code-1 in every array here, so the helpers below all index with code-1.
 */
#include "cam/gerber_export.h"

#include <exception>
#include <filesystem>

#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/inifile.h"

namespace {

// Suffixes and mask offsets are all read and written under this one settings section.
constexpr const char* kGerberSection = "Gerber";

struct SuffixEntry {
    const char* Key;
    const char* Default;
};
// Rows follow GerberOutputCode order, so code 7 maps to row 6: key "U", default "_outline.gbr".
constexpr std::array<SuffixEntry, GerberOutputCount> kSuffixes = {{
    {"K1", "_copper_top.gbr"},
    {"K2", "_copper_bottom.gbr"},
    {"B1", "_silkscreen_top.gbr"},
    {"B2", "_silkscreen_bottom.gbr"},
    {"I1", "_copper_inner1.gbr"},
    {"I2", "_copper_inner2.gbr"},
    {"U", "_outline.gbr"},
    {"LS1", "_soldermask_top.gbr"},
    {"LS2", "_soldermask_bottom.gbr"},
    {"SMD1", "_smdmask_top.gbr"},
    {"SMD2", "_smdmask_bottom.gbr"},
}};

// GerberOutput throws std::out_of_range for a code outside 1..11, so the row index below is always
// in range. Its result is only used for that check.
const SuffixEntry& Suffix(int code)
{
    GerberOutput(code);  // checks the code
    return kSuffixes[static_cast<std::size_t>(code - 1)];
}

bool French() { return LanguageState == 2; }

void Set(TGerberOutputFlags& flags, int code) { flags[static_cast<std::size_t>(code - 1)] = true; }
bool Ticked(const TGerberOutputFlags& flags, int code) { return flags[static_cast<std::size_t>(code - 1)]; }

}  // namespace

// Layer codes and output codes differ. For example, layer 2 feeds silkscreen top (output 3) and
// layer 3 feeds copper bottom (output 2). Solder masks count any element that LiesOnLayer places
// on C1 or C2. SMD masks need an SMD pad whose own Layer equals C1 or C2.
TGerberOutputFlags AvailableGerberOutputs(const TObjectList& elements)
{
    // Output of each layer code 1..7 holding elements.
    constexpr int layerOutput[LayerCount + 1] = {0,
                                                 GerberCopperTop,
                                                 GerberSilkTop,
                                                 GerberCopperBottom,
                                                 GerberSilkBottom,
                                                 GerberCopperInner1,
                                                 GerberCopperInner2,
                                                 GerberOutline};
    // Value-initialised, so every output starts as unavailable and only the Set calls below turn
    // one on.
    TGerberOutputFlags flags{};
    for (int i = 0; i < elements.Count(); ++i) {
        const TObjekt* e = elements[i];
        for (int layer = 1; layer <= LayerCount; ++layer)
            if (LiesOnLayer(e, layer))
                Set(flags, layerOutput[layer]);
        if (e->SolderMask && LiesOnLayer(e, LayerC1))
            Set(flags, GerberSolderMaskTop);
        if (e->SolderMask && LiesOnLayer(e, LayerC2))
            Set(flags, GerberSolderMaskBottom);
        if (e->Kind == KindSmdPad && e->Layer == LayerC1)
            Set(flags, GerberSmdMaskTop);
        if (e->Kind == KindSmdPad && e->Layer == LayerC2)
            Set(flags, GerberSmdMaskBottom);
    }
    return flags;
}

TGerberControlStates GerberControlStates(const TGerberOutputFlags& ticked, bool drillPunchTicked)
{
    TGerberControlStates s;
    // Drill punching only applies to copper. If both copper outputs are unticked, centre punching
    // is also disabled, even when its box is ticked.
    s.DrillPunch = Ticked(ticked, GerberCopperTop) || Ticked(ticked, GerberCopperBottom);
    s.CentrePunch = s.DrillPunch && drillPunchTicked;
    s.SolderMask = Ticked(ticked, GerberSolderMaskTop) || Ticked(ticked, GerberSolderMaskBottom);
    s.SmdMask = Ticked(ticked, GerberSmdMaskTop) || Ticked(ticked, GerberSmdMaskBottom);
    // Create is enabled as soon as any one of the eleven outputs is ticked; with none ticked it
    // stays false.
    for (bool t : ticked)
        s.Create = s.Create || t;
    return s;
}

const char* GerberSuffixKey(int code) { return Suffix(code).Key; }
const char* DefaultGerberSuffix(int code) { return Suffix(code).Default; }

// A key missing from the settings file falls back to that code's default suffix, so a fresh file
// yields the built-in names.
TGerberSuffixes LoadGerberSuffixes(const IniFile& ini)
{
    TGerberSuffixes s;
    for (int code = 1; code <= GerberOutputCount; ++code)
        s[static_cast<std::size_t>(code - 1)] =
            ini.ReadString(kGerberSection, GerberSuffixKey(code), DefaultGerberSuffix(code));
    return s;
}

void SaveGerberSuffixes(IniFile& ini, const TGerberSuffixes& suffixes)
{
    for (int code = 1; code <= GerberOutputCount; ++code)
        ini.WriteString(kGerberSection, GerberSuffixKey(code), suffixes[static_cast<std::size_t>(code - 1)]);
}

void ReadGerberOffsets(const IniFile& ini, TGerberOptions& o)
{
    const char* S = kGerberSection;
    // Offsets are stored as integers in hundredths of a millimetre, so the default 30 reads as
    // 0.30 mm.
    o.MaskPadOffset = ini.ReadInteger(S, "LS_Offset_LA", 30) / 100.0;
    o.MaskSmdOffset = ini.ReadInteger(S, "LS_Offset_SMD", 10) / 100.0;
    o.MaskOthersOffset = ini.ReadInteger(S, "LS_Offset_Sonstige", 10) / 100.0;
    o.SmdMaskOffset = ini.ReadInteger(S, "SMD_Maske_Offset", 0) / 100.0;
}

void WriteGerberOffsets(IniFile& ini, const TGerberOptions& o)
{
    const char* S = kGerberSection;
    // Multiplying gives 30.000000000000004 for 0.30 mm. Rounding half to even stores 30, which
    // reads back as 0.30.
    ini.WriteInteger(S, "LS_Offset_LA", RoundHalfEven(o.MaskPadOffset * 100));
    ini.WriteInteger(S, "LS_Offset_SMD", RoundHalfEven(o.MaskSmdOffset * 100));
    ini.WriteInteger(S, "LS_Offset_Sonstige", RoundHalfEven(o.MaskOthersOffset * 100));
    ini.WriteInteger(S, "SMD_Maske_Offset", RoundHalfEven(o.SmdMaskOffset * 100));
}

std::string GerberFilePrefix(const std::string& documentFileName)
{
    // With no document name the prefix stays empty; otherwise folder and extension are dropped, so
    // "boards/main.brd" gives "main".
    if (documentFileName.empty())
        return {};
    return std::filesystem::path(documentFileName).stem().string();
}

std::string GerberLogTitle() { return French() ? "Fichiers créés:" : "Created files:"; }

std::string MissingFolderMessage(const std::string& folder)
{
    if (French())
        return "Le répertoire: \"" + folder + "\" n’existe pas.\n\nSélectionnez s’il vous plait un autre répertoire de sortie.";
    return "The directory: \"" + folder + "\" does not exist.\n\nPlease select a new output folder.";
}

std::string OverwriteQuestion(const std::string& path)
{
    if (French())
        return "Le fichier \"" + path + "\" existe déja.\n\nDoit on écrire par dessus ?";
    return "The file \"" + path + "\" already exists.\n\nOverwrite?";
}

std::string FilesCreatedLine(int count)
{
    return std::to_string(count) + (French() ? " fichiers créés." : " files created.");
}

std::string ResetSuffixesQuestion()
{
    return French() ? "Réinitialiser tous les noms de fichier aux valeurs par défaut ?"
                    : "Reset all filenames to default values ?";
}

std::optional<std::string> CreateGerberFiles(TGerberOutputWriter& writer, const std::string& folder,
                                             const std::vector<std::pair<int, std::string>>& outputs,
                                             const std::string& timeText, std::vector<std::string>& log)
{
    // A trailing '/' is added unless one is already there, so "out" plus "x.gbr" becomes
    // "out/x.gbr".
    std::string dir = folder;
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    // These three header lines come before the writer's "-> path" lines: an empty line, the run's
    // time and a rule of 48 dashes.
    log.emplace_back();
    log.push_back(timeText);
    log.emplace_back(48, '-');

    std::vector<std::pair<int, std::string>> paths;
    for (const auto& [code, name] : outputs)
        paths.emplace_back(code, dir + name);
    // Clearing here keeps earlier runs out of the appended log. WriteOutputs also resets FileCount
    // itself.
    writer.Log.clear();
    writer.FileCount = 0;
    std::optional<std::string> error;
    // Any std::exception is caught, so the files written before the failure are still logged and
    // counted. The error text is returned instead of thrown.
    try {
        writer.WriteOutputs(paths);
    } catch (const std::exception& e) {
        error = e.what();
    }
    log.insert(log.end(), writer.Log.begin(), writer.Log.end());
    log.push_back(FilesCreatedLine(writer.FileCount));
    return error;
}
