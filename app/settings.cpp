/*
 * Keeps the program's folder globals, reads the interface language and installs Qt's matching
 * catalogue, and fits stored window and panel sizes to the screen. It normalizes the 15-place tool
 * hotkey string counted in UTF-8 characters, and chooses where output save dialogs start and what
 * they remember. While EqualDirMode is set, every output kind and the parts list share
 * LayoutFolder, so remembering an output folder also moves the layout folder. ResetSettingsGlobals
 * restores the starting values of these globals.
 */
#include "app/settings.h"

#include "platform/inifile.h"
#include "model/common.h"
#include "model/document.h"

#include "platform/folders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <vector>

std::string ProgramFolder;
std::array<RememberedFolder, 5> DialogFolders;
bool EqualDirMode = true;
std::string MacroFolder;

RememberedFolder& DialogFolder(FolderKind kind)
{
    // The enum's order is the array index. The five kinds match the array's five entries.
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

QRect ClampWindowGeometry(int x, int y, int width, int height, const QRect& available)
{
    constexpr int kLeastWidth = 200, kLeastHeight = 150;
    // The lower bound is the smaller of the least size and the available size, so std::clamp never
    // gets a lower bound above the upper one on a small screen. For example, with an area of 1920
    // by 1040 at 0,0, a stored x of 1800 and width of 400 give width 400 and x clamped into
    // 0..1520, that is 1520.
    const int w = std::clamp(width, std::min(kLeastWidth, available.width()), available.width());
    const int h = std::clamp(height, std::min(kLeastHeight, available.height()), available.height());
    return QRect(std::clamp(x, available.left(), available.left() + available.width() - w),
                 std::clamp(y, available.top(), available.top() + available.height() - h), w, h);
}

int ClampPanelSize(int stored, int least, int most)
{
    // When the bounds cross, most wins: stored 50, least 100 and most 80 give max 100 and then min
    // 80.
    return std::min(std::max(stored, least), most);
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

void LoadQtTranslations(uint8_t language)
{
    // The static pointer keeps the installed translator between calls. It is removed and deleted
    // first, so at most one catalogue is installed.
    static QTranslator* loaded = nullptr;
    if (loaded) {
        QCoreApplication::removeTranslator(loaded);
        delete loaded;
        loaded = nullptr;
    }
    // English (1) and any other value install nothing, so Qt keeps its built-in texts.
    if (!QCoreApplication::instance() || (language != 0 && language != 2))
        return;
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_") + (language == 0 ? QStringLiteral("de") : QStringLiteral("fr"));
    // When loading fails, the unique_ptr deletes the unused translator.
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;  // without the catalogue Qt's texts stay English
    loaded = translator.release();
    QCoreApplication::installTranslator(loaded);
}

uint8_t ReadLanguageSetting()
{
    // The settings folder is searched before the program folder. The first file holding the key
    // wins, and a file without the key is passed over.
    for (const std::string& folder : {SettingsFolderPath(), ProgramFolderPath()}) {
        const std::string path = folder + kLanguageFileName;
        if (!QFileInfo::exists(QString::fromStdString(path)))
            continue;
        IniFile ini(path);
        if (ini.ValueExists("Sprache", "Sprache")) {
            // An unknown language would mix German menus with English boxes.
            const int language = ini.ReadInteger("Sprache", "Sprache", 0);
            return language >= 0 && language <= 2 ? static_cast<uint8_t>(language) : 0;
        }
    }
    return 0;
}

namespace {

// The characters of a UTF-8 string, each as its bytes; a byte that does
// not start a valid sequence counts as one character.
std::vector<std::string> utf8Characters(const std::string& s)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte sets the length: 0xC0 to 0xDF gives 2, 0xE0 to 0xEF gives 3, 0xF0 to 0xF7
        // gives 4. Each following byte must be 10xxxxxx. For example, C3 A4 is one two-byte
        // character, while a lone A4 counts as one character on its own.
        size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off at the end of the string counts its lead byte alone.
        if (i + len > s.size())
            len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

std::string NormalizeToolHotkeys(const std::string& stored, const std::string& fallback)
{
    const std::vector<std::string> keys = utf8Characters(stored), defaults = utf8Characters(fallback);
    std::string out;
    // Each of the 15 places takes the stored character, else the fallback's character at that
    // place, else "_". For example, stored "ab" with a full fallback gives "ab" followed by
    // fallback places 2 to 14.
    for (size_t i = 0; i < size_t(kToolHotkeyCount); ++i)
        out += i < keys.size() ? keys[i] : i < defaults.size() ? defaults[i] : std::string("_");
    return out;
}

std::string ToolHotkeysForFile(const std::string& hotkeys)
{
    const std::vector<std::string> keys = utf8Characters(hotkeys);
    std::string out;
    for (size_t i = 0; i < size_t(kToolHotkeyCount); ++i)
        out += i < keys.size() && keys[i] != std::string(1, '\0') ? keys[i] : std::string("_");
    return out;
}

void ResetSettingsGlobals()
{
    ProgramFolder.clear();
    DialogFolders = {};
    PartsListLastFolder.clear();
    EqualDirMode = true;
    MacroFolder.clear();
}

namespace {

// The folder an output dialog starts in, and the one it remembers a
// written file's folder in: the layout folder while EqualDirMode is set,
// else the output's own last folder.
std::string& outputFolder(std::string& last) { return EqualDirMode ? LayoutFolder : last; }

void rememberOutputFolder(std::string& last, const std::string& folder)
{
    // The folder is stored as an absolute path ending in '/'.
    outputFolder(last) = AbsolutePath(WithTrailingSlash(folder));
}

}  // namespace

std::string OutputStartFolder(FolderKind kind) { return outputFolder(DialogFolder(kind).last); }

void RememberOutputFolder(FolderKind kind, const std::string& folder)
{
    rememberOutputFolder(DialogFolder(kind).last, folder);
}

std::string PartsListLastFolder;

std::string PartsListStartFolder()
{
    // The remembered folder is tried first and the layout folder second. The first one that exists
    // wins.
    for (const std::string& folder : {outputFolder(PartsListLastFolder), LayoutFolder})
        if (FolderExists(folder))
            return folder;
    return DocumentsFolder;
}

void RememberPartsListFolder(const std::string& folder) { rememberOutputFolder(PartsListLastFolder, folder); }
