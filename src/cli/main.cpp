// vorlanthctl: the scripting front end over the device and configuration
// libraries.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "platform/core/DiagnosticsSink.h"

namespace {

const char kUsage[] =
    "usage: vorlanthctl [--simulate[=DEVICES]] [--lab-state FILE] [--trace FILE]\n"
    "                   [--device NAME] COMMAND [ARGS]\n"
    "\n"
    "device commands:\n"
    "  list                        claimed device-list entries: row, kind, role, path\n"
    "  info                        the device information block\n"
    "  read-memory OFFSET COUNT    settings memory\n"
    "  write-memory OFFSET HEX\n"
    "  read-keys                   the key table\n"
    "  status COUNT                status bytes\n"
    "  link                        wireless link check\n"
    "file commands (see each group's own options):\n"
    "  profile list|add|copy|rename NAME|delete|select N|import FILE|export FILE|reset --kind K\n"
    "  macro list|create|rename NAME|delete|import FILE|export FILE --kind mouse|keyboard\n"
    "  keyfn describe 0xTTPPQQ | keyfn scan 0xSC [--extended]\n"
    "  mouse read|write-settings|write-keys|write-macros|write-shoot|dpi STAGE VALUE\n"
    "        [--data-dir DIR] [--profile N]\n"
    "\n"
    "DEVICES: comma list of mouse, receiver[:asleep], keyboard, pad, headset\n";

// Takes the value of "--name=value" or "--name value"; false when absent.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
               std::string& value, bool& missing) {
  const std::string& a = args[i];
  if (a == name) {
    if (i + 1 >= args.size()) {
      missing = true;
      return true;
    }
    value = args[++i];
    return true;
  }
  if (a.rfind(name + "=", 0) == 0) {
    value = a.substr(name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  platform::ConfigureDiagnosticsFromEnvironment();
  std::vector<std::string> args(argv + 1, argv + argc);

  DeviceOptions options;
  std::string command;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool missing = false;
    if (!command.empty()) {
      // File command groups parse their own options.
      if (command == "profile" || command == "macro" || command == "keyfn") {
        rest.push_back(a);
        continue;
      }
    }
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--simulate") {
      options.simulate = true;
    } else if (a.rfind("--simulate=", 0) == 0) {
      options.simulate = true;
      options.labDevices = a.substr(11);
    } else if (TakeValue(args, i, "--lab-state", options.labState, missing) ||
               TakeValue(args, i, "--trace", options.traceFile, missing) ||
               TakeValue(args, i, "--device", options.deviceName, missing)) {
      if (missing) {
        std::fprintf(stderr, "vorlanthctl: %s needs a value\n", a.c_str());
        return 2;
      }
    } else if (command.empty() && !a.empty() && a[0] != '-') {
      command = a;
    } else if (!command.empty()) {
      rest.push_back(a);
    } else {
      std::fprintf(stderr, "vorlanthctl: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }

  if (command.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (command == "profile") return RunProfileCommand(rest);
  if (command == "macro") return RunMacroCommand(rest);
  if (command == "keyfn") return RunKeyFnCommand(rest);
  if (command == "mouse") return RunMouseCommand(options, rest);
  if (IsDeviceCommand(command)) return RunDeviceCommand(options, command, rest);
  std::fprintf(stderr, "vorlanthctl: unknown command %s\n%s", command.c_str(), kUsage);
  return 2;
}
