/*
 * Builds the firmware list for connected devices and the program, and converts version numbers to
 * and from text.
 */
#include "device/FirmwareList.h"

#include <cstdio>
#include <cstring>

#include "device/DeviceCommandChannel.h"

#ifndef VORLANTH_VERSION
// Used when the build defines no version text.
#define VORLANTH_VERSION "0.0.0"
#endif

namespace device {

namespace {
// The model table's row that stands for the program.
const FirmwareModelEntry* ProgramModel() {
  // The model row whose model code is "ALL"; nullptr when no row has it.
  for (const FirmwareModelEntry& m : kFirmwareModels)
    if (std::strcmp(m.modelCode, "ALL") == 0) return &m;
  return nullptr;
}
}  // namespace

const char* ProgramVersionText() { return VORLANTH_VERSION; }

int ProgramVersionNumber(const std::string& text) {
  // Digits accumulate left to right with every '.' skipped: "1..2" gives 12, and "." gives 0 since
  // no digit was seen.
  long long value = 0;
  bool digits = false;
  for (char c : text) {
    if (c == '.') continue;
    if (c < '0' || c > '9') return 0;
    digits = true;
    value = value * 10 + (c - '0');
    // Checked after each digit, so a text past INT_MAX returns 0 long before long long could
    // overflow.
    if (value > 0x7FFFFFFF) return 0;
  }
  return digits ? static_cast<int>(value) : 0;
}

int ChannelFirmwareVersion(CDeviceCommandChannel& channel) {
  if (!channel.IsOpen()) return 0;
  // When both are open, the cable interface's version wins.
  if (channel.CableEndpoint().IsOpen()) return channel.CableEndpoint().Attributes().versionNumber;
  return channel.ActiveEndpoint().Attributes().versionNumber;
}

std::string DeviceVersionText(int version) {
  char text[16];
  // Only the low 16 bits are shown: 0x126 gives "V0126", 0x12345 gives "V2345".
  std::snprintf(text, sizeof text, "V%04x", static_cast<unsigned>(version) & 0xFFFFu);
  return text;
}

std::vector<FirmwareRow> ListFirmwareRows(const std::array<int, kDeviceKindTemplateCount>& versions,
                                          int programVersion) {
  std::vector<FirmwareRow> rows;
  const FirmwareModelEntry* program = ProgramModel();
  for (size_t k = 0; k < versions.size(); ++k) {
    if (versions[k] == 0) continue;
    FirmwareRow row;
    row.kindRow = static_cast<int>(k);
    // Model rows before the program's follow the device-kind rows.
    const bool hasModel = k < kFirmwareModels.size() && &kFirmwareModels[k] != program;
    row.name = hasModel ? kFirmwareModels[k].type2 : kDeviceKindTemplates[k].kindName;
    row.version = versions[k];
    row.versionText = hasModel && kFirmwareModels[k].firstNumber == 0 ? kFirmwareModels[k].versionText
                                                                       : DeviceVersionText(versions[k]);
    rows.push_back(row);
  }
  // Added only with a known version and an "ALL" row; that row's firstNumber is 0, so its text is
  // "V0101".
  if (programVersion != 0 && program) {
    FirmwareRow row;
    row.name = "AP";
    row.version = programVersion;
    row.versionText = program->firstNumber == 0 ? program->versionText : DeviceVersionText(programVersion);
    row.program = true;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace device
