#pragma once
// The settings file, the language file and the folders the program works
// with. Folder strings always end in '/'.

#include <QRect>

#include <array>
#include <cstdint>
#include <string>

class IniFile;

inline constexpr const char* kSettingsFileName = "BRENVALE60.INI";
inline constexpr const char* kLanguageFileName = "SPRACHE.INI";

extern std::string ProgramFolder;

// Remembered folders of the file dialogs: a fixed folder ("" for none) and
// the folder last used, per kind.
enum class FolderKind { Layout, Gerber, Bitmap, ScannedCopy, Plt };
struct RememberedFolder {
    std::string fixed;
    std::string last;
};
extern std::array<RememberedFolder, 5> DialogFolders;
RememberedFolder& DialogFolder(FolderKind kind);
// The [Ordner] key of a kind's fixed folder ("Layout", ...); the last folder
// is that key plus "_Last".
const char* FolderKey(FolderKind kind);

extern bool EqualDirMode;   // [Ordner] "EqualDir"

// Where an output dialog of a kind starts: the layout folder while
// EqualDirMode is set, else the kind's last folder; and where it remembers
// the folder of a file it wrote.
std::string OutputStartFolder(FolderKind kind);
void RememberOutputFolder(FolderKind kind, const std::string& folder);
// The parts list's last folder, kept for the run only (the settings file
// has no key for it). Its save dialog starts as the other outputs' do, and
// beside the document (the layout folder) until a parts list has been
// written; the documents folder when neither exists.
extern std::string PartsListLastFolder;
std::string PartsListStartFolder();
void RememberPartsListFolder(const std::string& folder);
extern std::string MacroFolder;

// "SPRACHE.INI", section and key "Sprache", looked for in the settings
// folder and then beside the program; 0 (German) when neither has it or
// when the value is not one of 0, 1, 2.
uint8_t ReadLanguageSetting();
// Makes Qt's own texts (standard buttons, file, print and colour dialogs)
// follow the interface language: German (0) and French (2) load Qt's
// catalogue of that language, English (1) uses Qt's built-in texts. A
// catalogue loaded before is removed first.
void LoadQtTranslations(uint8_t language);

inline constexpr int kToolHotkeyCount = 15;

// A "Hotkeys" value as the tool table holds it: always 15 letters (counted
// as characters, not bytes); places the stored value does not fill keep the
// default letter of that place.
std::string NormalizeToolHotkeys(const std::string& stored, const std::string& fallback);
// The tool table as written: 15 characters, "_" for a place without a key.
std::string ToolHotkeysForFile(const std::string& hotkeys);

// A stored window place made to fit the screen's available area: the size
// between a small least size and the area, then the position so that the
// whole window lies inside it.
// (The stored numbers are taken one by one: a QRect of them could overflow.)
QRect ClampWindowGeometry(int x, int y, int width, int height, const QRect& available);
// A stored panel width or height within [least, most] (most wins when the
// two cross).
int ClampPanelSize(int stored, int least, int most);

// Appends '/' when the path does not end in one.
std::string WithTrailingSlash(std::string path);
// True for the name of an existing folder ("" is none).
bool FolderExists(const std::string& folder);

// Back to the first values, for tests.
void ResetSettingsGlobals();
