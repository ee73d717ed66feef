#pragma once
#include <string>

namespace platform {

// Folders of the program, all ending with '/'.
// The program folder, where its data folders (skin/, XML/, DefaultData/...) are:
// beside the executable in the build tree, <prefix>/share/vorlanth/ when installed
// (the rule of platform::ProgramDataFolder).
std::string ProgramDir();
// $XDG_DATA_HOME (default ~/.local/share) + "/" + title + "/", created when missing.
std::string UserDataDir(const std::string& productTitle);
// $XDG_CONFIG_HOME (default ~/.config) + "/" + title + "/", created when missing.
std::string UserConfigDir(const std::string& productTitle);
// The folder for this user's sockets, per user and session: $XDG_RUNTIME_DIR, else a
// folder of this user under the temporary folder ($TMPDIR or /tmp). Empty when no
// safe one exists; the reason then goes to the diagnostics.
std::string UserRuntimeDir();
// The choice itself: xdgRuntimeDir when it is an absolute path to a folder of this
// user that nobody else may write to; else tempDir + "/vorlanth-runtime-<uid>/", made
// with mode 0700 (or narrowed to it). That one is refused (empty, reason in `error`)
// when it is a link, not a folder, or another user's.
std::string ChooseRuntimeDir(const std::string& xdgRuntimeDir, const std::string& tempDir, std::string& error);

}  // namespace platform
