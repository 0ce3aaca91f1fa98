#include "app/settings.h"

#include "platform/inifile.h"

#include "platform/folders.h"

#include <QFileInfo>

#include <algorithm>

std::string ProgramFolder;
std::array<RememberedFolder, 5> DialogFolders;
bool EqualDirMode = true;
std::string MacroFolder;

RememberedFolder& DialogFolder(FolderKind kind)
{
    return DialogFolders[static_cast<size_t>(kind)];
}

const char* FolderKey(FolderKind kind)
{
    switch (kind) {
    case FolderKind::Layout: return "Layout";
    case FolderKind::Gerber: return "Gerber";
    case FolderKind::Bitmap: return "Bitmap";
    case FolderKind::ScannedCopy: return "Vorlage";
    case FolderKind::Plt: return "PLT";
    }
    return "";
}

std::string WithTrailingSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

bool FolderExists(const std::string& folder)
{
    return !folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir();
}

uint8_t ReadLanguageSetting()
{
    for (const std::string& folder : {SettingsFolderPath(), ProgramFolderPath()}) {
        const std::string path = folder + kLanguageFileName;
        if (!QFileInfo::exists(QString::fromStdString(path)))
            continue;
        IniFile ini(path);
        if (ini.ValueExists("Sprache", "Sprache"))
            return static_cast<uint8_t>(ini.ReadInteger("Sprache", "Sprache", 0) & 0xFF);
    }
    return 0;
}

std::string NormalizeToolHotkeys(const std::string& stored, const std::string& fallback)
{
    std::string keys = stored.substr(0, std::min<size_t>(stored.size(), kToolHotkeyCount));
    for (size_t i = keys.size(); i < size_t(kToolHotkeyCount); ++i)
        keys += i < fallback.size() ? fallback[i] : '_';
    return keys;
}

std::string ToolHotkeysForFile(const std::string& hotkeys)
{
    std::string out;
    for (int i = 0; i < kToolHotkeyCount; ++i) {
        const char c = i < int(hotkeys.size()) ? hotkeys[i] : '\0';
        out += c == '\0' ? '_' : c;
    }
    return out;
}

void ResetSettingsGlobals()
{
    ProgramFolder.clear();
    DialogFolders = {};
    EqualDirMode = true;
    MacroFolder.clear();
}
