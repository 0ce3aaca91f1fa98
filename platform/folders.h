#pragma once
// The folders the program works with. Every path uses '/' and ends in '/'.

#include <string>
#include <string_view>

// $XDG_CONFIG_HOME/Brenvale60/ (an unset, empty or relative XDG_CONFIG_HOME
// means ~/.config). Not created here: call EnsureFolder before the first write.
std::string SettingsFolderPath();

// The user's documents folder (XDG documents directory); the home folder when
// that is unknown or missing.
std::string DocumentsFolderPath();

// The folder for temporary files ($TMPDIR, else /tmp).
std::string TempFolderPath();

// The folder of the running program file. Treat it as read-only.
std::string ProgramFolderPath();

// Where the program's data files live: ../share/brenvale60/ next to the
// program folder when that exists (an installed program), else the program
// folder itself. The overload answers for a given program folder.
std::string ProgramDataFolder();
std::string ProgramDataFolder(std::string_view programFolder);

// The path made absolute against the current working folder and tidied
// ("a/./b/../c" becomes "a/c"); a trailing '/' stays. "" stays "". Every
// path the program keeps is taken in through it, so that a later change of
// the working folder cannot move a document or an output folder.
std::string AbsolutePath(const std::string& path);

// Creates the folder and its missing parents. True when it exists afterwards.
bool EnsureFolder(const std::string& path);
