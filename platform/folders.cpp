/*
 * Works out the program's folders on Linux from the environment, the password database, /proc and
 * Qt. Each has a fallback chain that ends in a folder known to exist or in the program folder.
 * Every folder it returns passes through withSlash, so callers can append a file name directly.
 */
#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Appends '/' unless it is already there; an empty path becomes "/".
std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path;
}

// The error_code overload makes a missing or unreadable path give false instead of throwing; "" is
// false.
bool isFolder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// Only absolute values are taken: first $HOME, then the passwd entry of the real user, else "".
std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        return pw->pw_dir;
    return {};
}

}  // namespace

std::string SettingsFolderPath()
{
    std::string base;
    // A relative or empty XDG_CONFIG_HOME is ignored; with no home either, settings go under the
    // program folder.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (std::string home = homeFolder(); !home.empty()) {
        base = withSlash(home) + ".config";
    } else {
        base = ProgramFolderPath();
    }
    return withSlash(base) + "Brenvale60/";
}

std::string DocumentsFolderPath()
{
    const std::string docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (isFolder(docs))
        return withSlash(docs);
    const std::string home = homeFolder();
    if (isFolder(home))
        return withSlash(home);
    return ProgramFolderPath();
}

std::string TempFolderPath()
{
    return withSlash(QDir::tempPath().toStdString());
}

std::string ProgramFolderPath()
{
    std::error_code ec;
    // The /proc link names the executable itself. Qt's answer needs a QCoreApplication, and the
    // working folder is the last resort; a failing current_path gives "/".
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.is_absolute())
        return withSlash(exe.parent_path().string());
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath().toStdString());
    return withSlash(fs::current_path(ec).string());
}

std::string ProgramDataFolder()
{
    return ProgramDataFolder(ProgramFolderPath());
}

std::string ProgramDataFolder(std::string_view programFolder)
{
    const fs::path program(programFolder);
    // Example: a program folder /usr/bin/ gives /usr/bin/../share/..., tidied to a folder under
    // /usr/share/.
    const std::string shared = withSlash((program / ".." / "share" / "brenvale60").lexically_normal().string());
    return isFolder(shared) ? shared : withSlash(std::string(programFolder));
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(path), ec);
    // When fs::absolute fails, the path comes back exactly as given.
    if (ec)
        return path;
    std::string out = full.lexically_normal().string();
    if (path.back() == '/')
        return withSlash(out);
    // "dir/." and "dir/.." tidy to a trailing slash the caller did not write.
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

bool EnsureFolder(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    // Errors are ignored; the result rests on isFolder alone, so a folder that already exists
    // gives true.
    fs::create_directories(path, ec);
    return isFolder(path);
}
