#pragma once
#include <string>

namespace platform {

// Folders of the program, all ending with '/'.
// The program folder: where the executable lives (its data folders sit beside it).
std::string ProgramDir();
// $XDG_DATA_HOME (default ~/.local/share) + "/" + title + "/", created when missing.
std::string UserDataDir(const std::string& productTitle);
// $XDG_CONFIG_HOME (default ~/.config) + "/" + title + "/", created when missing.
std::string UserConfigDir(const std::string& productTitle);

}  // namespace platform
