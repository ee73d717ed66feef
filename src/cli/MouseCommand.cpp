// vorlanthctl mouse: the mouse page's device work from the command line. It
// runs the same object the page owns, so the frames are the page's.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/HexText.h"
#include "cli/DeviceSession.h"
#include "config/DataFolders.h"
#include "config/MouseProfiledata.h"
#include "config/ProfileList.h"
#include "device/DeviceCommandChannel.h"
#include "device/SupportedDevices.h"
#include "pages/core/MouseDeviceCore.h"

using namespace device;
using namespace pages;

namespace {

const char kUsage[] =
    "usage: vorlanthctl [--simulate[=DEVICES]] [--trace FILE] [--device mouse|receiver] mouse ACTION\n"
    "                   [--data-dir DIR] [--default-data DIR]\n"
    "  read                      information block, key table, current profile's settings\n"
    "  write-settings [--profile N]  the selected profile's settings into device profile N (0)\n"
    "  write-keys                the selected profile's key assignments\n"
    "  write-macros              the macros the keys use\n"
    "  write-shoot               the four recoil patterns\n"
    "  dpi STAGE VALUE           stage 0..6 to VALUE DPI: stored, saved and written\n";

constexpr int kMouseRow = 4;
constexpr int kReceiverRow = 6;

int Refuse(const std::string& why) {
  std::fprintf(stderr, "vorlanthctl: %s\n", why.c_str());
  return 2;
}

int Failed(const char* what, int result) {
  std::printf("%s failed: result %d\n", what, result);
  return 1;
}

// The page's messages, as lines.
class PrintingHost : public IMouseDeviceHost {
 public:
  void ReportInfoBlock(bool valid) override {
    if (!valid) std::printf("information block invalid: key table not read\n");
  }
};

// The mouse's command channel: cable or receiver, as named, else whichever
// is connected (the cable first).
CDeviceCommandChannel* OpenMouse(CDeviceSession& session, const DeviceOptions& options) {
  int row;
  if (options.deviceName == "mouse" || options.deviceName == "receiver") {
    row = CDeviceSession::RowOfName(options.deviceName);
  } else if (!options.deviceName.empty()) {
    std::fprintf(stderr, "vorlanthctl: the mouse is reached as mouse or receiver\n");
    return nullptr;
  } else {
    row = session.List()[kMouseRow].connected ? kMouseRow : kReceiverRow;
  }
  return session.OpenRow(row, row == kMouseRow ? "mouse" : "receiver");
}

void PrintRead(CMouseDeviceCore& core) {
  const auto& info = core.InfoBlock();
  const MouseSensor sensor = core.Sensor();
  std::printf("info %s\n", ToHex(info.data(), info.size()).c_str());
  std::printf("sensor 0x%04x step %d range %d base %d\n", sensor.id, sensor.step, sensor.range,
              sensor.base);
  std::printf("keys %d macro-memory %d marker %u\n", core.KeyCount(), core.MacroMemoryBytes(),
              info[7]);
  std::printf("keytable %s\n", ToHex(core.KeyTable().data(), core.KeyCount() * 3u).c_str());
  for (int j = 0; j < kMousePageKeys; ++j) {
    const int p = core.KeyPositions()[static_cast<size_t>(j)];
    if (p == kNoKeyPosition) {
      std::printf("key %d %s position none\n", j, kMouseKeys[static_cast<size_t>(j)].nameKey);
      continue;
    }
    const uint8_t* f = core.KeyTable().data() + 3 * p;
    std::printf("key %d %s position %d function %02x%02x%02x\n", j,
                kMouseKeys[static_cast<size_t>(j)].nameKey, p, f[0], f[1], f[2]);
  }
  const MouseSettingsRecord& r = core.LastSettingsRecord();
  std::printf("profile %d\n", core.CurrentProfile());
  std::printf("settings %s\n", ToHex(r.data(), r.size()).c_str());
  std::printf("light effect %u brightness %u speed %d direction %u colourful %u colour %u,%u,%u\n",
              r[record::kEffect], r[record::kBrightness], 4 - r[record::kSpeed],
              r[record::kDirection], r[record::kColourful], r[record::kRed], r[record::kGreen],
              r[record::kBlue]);
  std::printf("report-rate %u stage %u\n", r[record::kReportRate], r[record::kCurrentStage]);
  for (size_t i = 0; i < record::kStageCount; ++i) {
    const DpiStage s = StageFromRecord(r, i);
    std::printf("stage %zu %s x %d (%d dpi) y %d (%d dpi) colour %u,%u,%u\n", i,
                s.enabled ? "on" : "off", StageSliderPosition(s, sensor.id),
                DpiFromIndex(sensor, StageSliderPosition(s, sensor.id)), s.dpiY,
                DpiFromIndex(sensor, s.dpiY), s.red, s.green, s.blue);
  }
  std::printf("sleep %u %u %u %u debounce %u lift-off %u linear %u ripple %u logo %u\n",
              r[record::kBleSleep1], r[record::kBleSleep2], r[record::kDeviceSleep1],
              r[record::kDeviceSleep2], r[record::kKeyDebounce], r[record::kLiftOff],
              r[record::kLinearCalibration], r[record::kRipple], r[record::kLogoLedMode]);
}

}  // namespace

int RunMouseCommand(const DeviceOptions& options, const std::vector<std::string>& args) {
  std::string action, dataDir, defaultDir;
  std::vector<std::string> operands;
  unsigned long profileSlot = 0;
  bool profileGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--data-dir" && hasValue) dataDir = args[++i];
    else if (a == "--default-data" && hasValue) defaultDir = args[++i];
    else if (a == "--profile" && hasValue) {
      if (!ParseNumber(args[++i], 15, profileSlot)) return Refuse("--profile takes 0..15");
      profileGiven = true;
    } else if (a.rfind("--", 0) == 0) return Refuse("unknown or incomplete option " + a + "\n" + kUsage);
    else if (action.empty()) action = a;
    else operands.push_back(a);
  }
  const bool known = action == "read" || action == "write-settings" || action == "write-keys" ||
                     action == "write-macros" || action == "write-shoot" || action == "dpi";
  if (!known) return Refuse(kUsage);
  if (profileGiven && action != "write-settings") return Refuse("--profile is for write-settings");
  unsigned long stage = 0, dpi = 0;
  if (action == "dpi") {
    if (operands.size() != 2) return Refuse("dpi takes STAGE VALUE");
    if (!ParseNumber(operands[0], 6, stage)) return Refuse("STAGE is 0..6");
    if (!ParseNumber(operands[1], 65535, dpi)) return Refuse("VALUE is a DPI value up to 65535");
  } else if (!operands.empty()) {
    return Refuse(action + " takes no operands");
  }

  if (!dataDir.empty()) SetUserDataFolderOverride(dataDir);
  if (!defaultDir.empty()) SetDefaultDataFolderOverride(defaultDir);
  const std::string folder = KindDataFolder(kMouseKindName);
  if (folder.empty()) return Refuse("no data folder (set HOME or use --data-dir)");
  const std::string defaultProfile = DefaultDataFolder() + kMouseKindName + ".Json";
  CProfileListModel profiles;
  profiles.SetDeviceKind(2);
  profiles.SetProfileFolders(folder, defaultProfile);
  if (!profiles.LoadProfileList()) return Refuse("cannot write " + profiles.IndexFilePath());
  const std::string profilePath = profiles.GetProfilePath(profiles.GetSelectedIndex());
  if (profilePath.empty()) return Refuse("no profile is selected");

  CDeviceSession session;
  CDeviceCommandChannel* channel = session.Start(options) ? OpenMouse(session, options) : nullptr;
  if (!channel) return 1;

  CMouseProfiledata profile;
  PrintingHost host;
  CMouseDeviceCore core(*channel, profile, host);
  core.SetDataFolder(folder);
  core.SetDefaultDataFolder(DefaultDataFolder());
  core.SetProfilePaths(profilePath, defaultProfile);

  if (action == "read") {
    const int r = core.ReadDeviceAll();
    if (r != kResultOk) return Failed("read", r);
    PrintRead(core);
    return 0;
  }
  if (action == "write-settings") {
    core.LoadProfileFile();
    const int slot = static_cast<int>(profileSlot);
    const int r = core.WriteSettings(slot, slot);
    if (r != kResultOk) return Failed("write-settings", r);
    std::printf("wrote settings of %s into profile %d\n", profilePath.c_str(), slot);
    return 0;
  }
  if (action == "write-shoot") {
    const int r = core.WriteShootData();
    if (r != kResultOk) return Failed("write-shoot", r);
    std::printf("wrote 4 recoil patterns\n");
    return 0;
  }

  // The rest works from the key table and block the page reads first.
  int r = core.ReadInfoAndKeys();
  if (r != kResultOk) return Failed("read", r);
  core.LoadProfileFile();
  if (action == "write-keys") {
    r = core.WriteKeysFromPage(0);
    if (r != kResultOk) return Failed("write-keys", r);
    std::printf("wrote key table of %d keys\n", core.KeyCount());
    return 0;
  }
  if (action == "write-macros") {
    const std::vector<int> used = core.GetUsedMacros();
    r = core.WriteMacros(used);
    if (r == kMacroDownloadFailed) return Failed("write-macros", r);
    if (r > 0) {
      std::printf("refused: %d events too many (a macro holds at most 64)\n", r);
      return 1;
    }
    std::printf("wrote %zu macros\n", used.size());
    return 0;
  }
  // dpi
  const MouseSensor sensor = core.Sensor();
  const int index = IndexFromDpi(sensor, static_cast<int>(dpi));
  r = core.CommitDpiSlider(static_cast<int>(stage), index);
  std::printf("stage %lu: %lu dpi is index %d (%d dpi)\n", stage, dpi, index,
              DpiFromIndex(sensor, index));
  if (sensor.id != kSensor3104 && sensor.id != kSensor7B36)
    std::printf("sensor 0x%04x: the stage keeps its resolution\n", sensor.id);
  if (r != kResultOk) return Failed("dpi", r);
  return 0;
}
