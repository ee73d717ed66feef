#pragma once
#include <array>
#include <string>
#include <vector>

#include "device/SupportedDevices.h"

namespace device {

class CDeviceCommandChannel;

// Devices reporting a firmware version below this are offered the updater.
inline constexpr int kCurrentFirmwareVersion = 0x126;

// One line of the firmware list: a connected device or the program itself.
struct FirmwareRow {
  int kindRow = -1;         // device-kind row; -1 for the program
  std::string name;         // "MS", "KB", "Q71", "HD"; "AP" for the program
  int version = 0;          // the number behind the text
  std::string versionText;  // as listed: "V0126", or the program row's own text
  bool program = false;
};

// The program's version as built ("0.1.0").
const char* ProgramVersionText();
// A dotted version text with every '.' removed, read as a decimal number:
// "1.2.3" -> 123. 0 when anything but digits and dots is in it, or it is empty
// or too large.
int ProgramVersionNumber(const std::string& text);

// The version a device reports: that of its cable interface when the channel
// holds one open, else that of the interface it talks through; 0 when the
// channel is closed.
int ChannelFirmwareVersion(CDeviceCommandChannel& channel);

// The rows listed for the versions of each device-kind row (0: not connected)
// and the program's version number (0: unknown): one row per connected
// device in kind order, named by its model row's second type ("MS", "KB",
// "Q71") or, for a kind without one, its kind name; then the program ("AP").
// A device row's text is "V%04x" of its version; the program's is its model
// row's own text.
std::vector<FirmwareRow> ListFirmwareRows(const std::array<int, kDeviceKindTemplateCount>& versions,
                                          int programVersion);

// "V%04x", as a device version is listed.
std::string DeviceVersionText(int version);

}  // namespace device
