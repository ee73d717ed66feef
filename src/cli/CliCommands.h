#pragma once
#include <string>
#include <vector>

#include "cli/GlobalOptions.h"

// Command groups of vorlanthctl. Each gets the global options and the words
// after its group name (its own options among them, "--" ending them), prints
// what it did or why it refused, and returns the exit status: 0 when every
// step it took worked, 1 when one failed or was refused, 2 for bad usage of
// the device and mouse commands (the file command groups give 1 for it).
int RunProfileCommand(const GlobalOptions& options, const std::vector<std::string>& args);  // profile ...
int RunMacroCommand(const GlobalOptions& options, const std::vector<std::string>& args);    // macro ...
int RunKeyFnCommand(const GlobalOptions& options, const std::vector<std::string>& args);    // keyfn ...

// list, info, read-memory, write-memory, read-keys, status, link.
int RunDeviceCommand(const GlobalOptions& options, const std::string& command,
                     const std::vector<std::string>& args);
bool IsDeviceCommand(const std::string& command);

// mouse read|write-settings|write-keys|write-macros|write-shoot|dpi.
int RunMouseCommand(const GlobalOptions& options, const std::vector<std::string>& args);

// mouse light [--effect N] [--brightness] [--speed] [--direction] [--multicolour] [--colour RRGGBB].
int RunMouseLightCommand(const GlobalOptions& options, const std::vector<std::string>& args);
// sync --from mouse|keyboard|pad|headset.
int RunSyncCommand(const GlobalOptions& options, const std::vector<std::string>& args);
// versions: each connected device's firmware version and the program's.
int RunVersionsCommand(const GlobalOptions& options, const std::vector<std::string>& args);
// pad read|write-settings [--profile N]|light [light options].
int RunPadCommand(const GlobalOptions& options, const std::vector<std::string>& args);
// headset read|light [light options].
int RunHeadsetCommand(const GlobalOptions& options, const std::vector<std::string>& args);
// keyboard read|write-settings|write-keys|write-macros|assign|light|key-colours.
int RunKeyboardCommand(const GlobalOptions& options, const std::vector<std::string>& args);
// headset audio [--mic N] [--mic-mute 0|1] [--monitor N] [--monitor-mute 0|1] [--eq N] [--magic N]:
// the words after "audio".
int RunHeadsetAudioCommand(const GlobalOptions& options, const std::vector<std::string>& args);
