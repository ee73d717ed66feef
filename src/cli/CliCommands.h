#pragma once
#include <string>
#include <vector>

// Command groups of vorlanthctl. Each gets the words after its group name
// (its own options included), prints what it did or why it refused, and
// returns the exit status.
int RunProfileCommand(const std::vector<std::string>& args);  // profile ...
int RunMacroCommand(const std::vector<std::string>& args);    // macro ...
int RunKeyFnCommand(const std::vector<std::string>& args);    // keyfn ...

// Options shared by the commands that talk to devices.
struct DeviceOptions {
  bool simulate = false;
  std::string labDevices;  // empty: the lab's default set
  std::string labState;
  std::string traceFile;
  std::string deviceName;
};

// list, info, read-memory, write-memory, read-keys, status, link.
int RunDeviceCommand(const DeviceOptions& options, const std::string& command,
                     const std::vector<std::string>& args);
bool IsDeviceCommand(const std::string& command);

// mouse read|write-settings|write-keys|write-macros|write-shoot|dpi.
int RunMouseCommand(const DeviceOptions& options, const std::vector<std::string>& args);
