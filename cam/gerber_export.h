#pragma once
// What the Gerber export dialog computes: which outputs a board offers, which
// controls are enabled, the file names, the stored settings, the messages and
// one run over the ticked outputs with its log.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cam/gerber_layers.h"

class IniFile;
class TObjectList;

// Per output code 1..11 at index 0..10.
using TGerberOutputFlags = std::array<bool, GerberOutputCount>;
using TGerberSuffixes = std::array<std::string, GerberOutputCount>;

// The outputs whose layer holds something: an element lying on the output's
// layer for copper, silkscreen and outline; one with its solder-mask flag on
// C1 or C2 for the solder masks; an SMD pad on C1 or C2 for the SMD masks.
TGerberOutputFlags AvailableGerberOutputs(const TObjectList& elements);

// Enabled states that follow from the ticked outputs.
struct TGerberControlStates {
    bool DrillPunch = false;   // CB_BohrungenFreistanzen: copper top or bottom ticked
    bool CentrePunch = false;  // CB_BohrungenKoernen: drill punch enabled and ticked
    bool SolderMask = false;   // the solder-mask group: a solder mask ticked
    bool SmdMask = false;      // the SMD-mask group: an SMD mask ticked
    bool Create = false;       // the create button: any output ticked
};
TGerberControlStates GerberControlStates(const TGerberOutputFlags& ticked, bool drillPunchTicked);

// The settings keys and default endings of the file names, by code 1..11.
const char* GerberSuffixKey(int code);
const char* DefaultGerberSuffix(int code);
TGerberSuffixes LoadGerberSuffixes(const IniFile& ini);
void SaveGerberSuffixes(IniFile& ini, const TGerberSuffixes& suffixes);
// The four mask offsets, stored in hundredths of a millimetre.
void ReadGerberOffsets(const IniFile& ini, TGerberOptions& options);
void WriteGerberOffsets(IniFile& ini, const TGerberOptions& options);

// The document's file name without folder and extension; empty for none.
std::string GerberFilePrefix(const std::string& documentFileName);

// Texts in the current language.
std::string GerberLogTitle();                          // first line of an empty log
std::string MissingFolderMessage(const std::string& folder);
std::string OverwriteQuestion(const std::string& path);
std::string FilesCreatedLine(int count);
std::string ResetSuffixesQuestion();

// One run: moves the board to the zero point, writes each (code, file name)
// into the folder (asking writer.ConfirmOverwrite before each existing
// file), moves the board back and appends to the log an empty line, the time
// of the run, a rule, "-> path" for every file written and the count of
// files written. On a write error the count is logged all the same and the
// error's text comes back.
std::optional<std::string> CreateGerberFiles(TGerberOutputWriter& writer, const std::string& folder,
                                             const std::vector<std::pair<int, std::string>>& outputs,
                                             const std::string& timeText, std::vector<std::string>& log);
