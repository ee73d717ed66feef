// vorlanthctl: the scripting front end over the device and configuration
// libraries.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/GlobalOptions.h"
#include "cli/TerminalText.h"
#include "platform/core/DiagnosticsSink.h"

namespace {

// Printed to stdout for help, and to stderr after an unknown command or a bad command line.
const char kUsage[] =
    "usage: vorlanthctl [OPTIONS] COMMAND [ARGS]   (options may stand anywhere; after \"--\"\n"
    "                   every word is an operand)\n"
    "options:\n"
    "  --simulate[=DEVICES]        the virtual device lab instead of hidraw\n"
    "  --lab-state FILE            the lab devices' memory, kept between runs\n"
    "  --trace FILE                appends every command report moved, in hex\n"
    "  --device NAME               keyboard, mouse, receiver, pad or headset\n"
    "  --data-dir DIR              the per-user data folder of the file and mouse commands\n"
    "  --default-data DIR          the shipped default files\n"
    "\n"
    "device commands:\n"
    "  list                        claimed device-list entries: row, kind, role, path\n"
    "  info                        the device information block\n"
    "  read-memory OFFSET COUNT    settings memory\n"
    "  write-memory OFFSET HEX\n"
    "  read-keys                   the key table\n"
    "  status COUNT                status bytes\n"
    "  link                        wireless link check\n"
    "  versions                    firmware of each connected device (V0126 for 0x0126) and the\n"
    "                              program's (AP), as the settings window lists them\n"
    "file commands (see each group's own options):\n"
    "  profile list|add|copy|rename NAME|delete|select N|import FILE|export FILE|reset --kind K\n"
    "  macro list|create|rename NAME|delete|import FILE|export FILE --kind mouse|keyboard\n"
    "  keyfn describe 0xTTPPQQ | keyfn scan 0xSC [--extended]\n"
    "  mouse read|write-settings [--profile N]|write-keys|write-macros|write-shoot|dpi STAGE VALUE\n"
    "        |keys|assign KEY FUNCTION\n"
    "  mouse light [--effect N] [--brightness 0-4] [--speed 0-4] [--direction 0|1]\n"
    "        [--multicolour 0|1] [--colour RRGGBB]\n"
    "  sync --from mouse|keyboard|pad|headset\n"
    "  pad read|write-settings [--profile N]|light [LIGHT OPTIONS]\n"
    "  headset read|light [LIGHT OPTIONS]\n"
    "  headset audio [--mic 0-100] [--mic-mute 0|1] [--monitor 0-100] [--monitor-mute 0|1]\n"
    "        [--eq 1-13] [--magic 0-4]\n"
    "  keyboard read|write-settings [--profile N]|write-keys|write-macros|assign KEY FUNCTION\n"
    "        |light [--effect E ...]|key-colours --profile N FILE\n"
    "LIGHT OPTIONS: --effect N --brightness 0-4 --speed 0-4 --direction 0|1 --multicolour 0|1\n"
    "  --colour RRGGBB\n"
    "\n"
    "DEVICES: comma list of mouse, receiver[:asleep], keyboard, pad, headset; a device may\n"
    "  carry :fail=CC[@N] to refuse its command code CC (hex) after the first N requests\n"
    "exit status: 0 every step worked, 1 a step failed or was refused, 2 bad usage (1 for\n"
    "  the file commands)\n";

// More specific forms come before the general ones: "mouse light" and "headset audio" are tested
// before plain mouse and headset. The headset audio command gets its words without "audio", while
// the mouse light command gets them with "light" still first. Device commands are tried last, and
// anything unmatched is bad usage with status 2.
int Run(const CommandLine& line) {
  const std::string& c = line.command;
  if (c == "profile") return RunProfileCommand(line.options, line.words);
  if (c == "macro") return RunMacroCommand(line.options, line.words);
  if (c == "keyfn") return RunKeyFnCommand(line.options, line.words);
  if (c == "mouse" && !line.words.empty() && line.words[0] == "light")
    return RunMouseLightCommand(line.options, line.words);
  if (c == "mouse") return RunMouseCommand(line.options, line.words);
  if (c == "sync") return RunSyncCommand(line.options, line.words);
  if (c == "versions") return RunVersionsCommand(line.options, line.words);
  if (c == "pad") return RunPadCommand(line.options, line.words);
  if (c == "headset" && !line.words.empty() && line.words[0] == "audio")
    return RunHeadsetAudioCommand(line.options, std::vector<std::string>(line.words.begin() + 1, line.words.end()));
  if (c == "headset") return RunHeadsetCommand(line.options, line.words);
  if (c == "keyboard") return RunKeyboardCommand(line.options, line.words);
  if (IsDeviceCommand(c)) return RunDeviceCommand(line.options, c, line.words);
  std::fprintf(stderr, "vorlanthctl: unknown command %s\n%s", Printable(c).c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::ConfigureDiagnosticsFromEnvironment();
  CommandLine line;
  std::string error;
  // The program name is dropped, and only the words after it are parsed.
  if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::fprintf(stderr, "vorlanthctl: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (line.help) {
    std::fputs(kUsage, stdout);
    // Help counts as failed when its text could not be flushed.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // A line with only options and no command is bad usage, so the usage text goes to stderr.
  if (line.command.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Data folders are applied before any command runs, and the profile command relies on that. A
  // refusal here is status 1, not 2.
  if (!ApplyDataFolders(line.options, error)) {
    std::fprintf(stderr, "vorlanthctl: refused: %s\n", error.c_str());
    return 1;
  }
  int status = Run(line);
  // What a command printed is part of what it did: output that never
  // arrived (a full disk) is a failure too.
  errno = 0;
  // errno was cleared just before, so that a stale value is not reported. When the failure sets no
  // errno, EIO is named instead.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vorlanthctl: the output could not be written: %s\n",
                 std::strerror(errno ? errno : EIO));
    // A command's own failing status is kept; only a success is turned into 1.
    if (status == 0) status = 1;
  }
  return status;
}
