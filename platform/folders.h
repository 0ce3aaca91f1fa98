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

// Creates the folder and its missing parents. True when it exists afterwards.
bool EnsureFolder(const std::string& path);
