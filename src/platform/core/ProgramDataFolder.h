#pragma once
#include <string>

namespace platform {

// Where the program's data folders (skin/, XML/, DefaultData/, Font/, SDK/, Update/)
// are. Every path ends in '/'.

// The folder of the running executable, from /proc/self/exe ("./" when unknown).
std::string ExecutableFolder();

// The one rule, for a given executable folder: the executable folder itself when
// its data sits beside it (the build tree, or a folder the program was copied to
// with its data); else "<executable folder>/../share/vorlanth/" when that exists
// (installed: P/bin/vorlanth reads P/share/vorlanth); else the executable folder,
// so a message about a missing file names the place looked at first.
std::string ChooseProgramDataFolder(const std::string& executableFolder);

// ChooseProgramDataFolder(ExecutableFolder()).
std::string ProgramDataFolder();

}  // namespace platform
