// vorlanthctl mouse: the mouse page's device work from the command line. It
// runs the same object the page owns, so the frames are the page's.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CommandOutcome.h"
#include "cli/SelectedProfile.h"
#include "cli/DeviceSession.h"
#include "cli/TerminalText.h"
#include "config/DataFolders.h"
#include "config/KeyFunctionText.h"
#include "config/MouseProfiledata.h"
#include "device/DeviceCommandChannel.h"
#include "device/HexText.h"
#include "device/SupportedDevices.h"
#include "pages/core/MouseDeviceCore.h"

using namespace device;
using namespace pages;

namespace {

const char kUsage[] =
    "usage: vorlanthctl mouse ACTION [--simulate[=DEVICES]] [--trace FILE] [--device mouse|receiver]\n"
    "                   [--data-dir DIR] [--default-data DIR]\n"
    "  read                      information block, key table, current profile's settings\n"
    "  write-settings [--profile N]  the selected profile's settings into device profile N (0)\n"
    "  write-keys                the selected profile's key assignments\n"
    "  write-macros              the macros the keys use\n"
    "  write-shoot               the four recoil patterns\n"
    "  dpi STAGE VALUE           stage 0..6 to VALUE DPI (within the sensor's range): stored,\n"
    "                            saved and written; prints the DPI the mouse gets\n"
    "  keys                      each page key: its place in the mouse's key table, its function\n"
    "  assign KEY FUNCTION       page key 0..10 gets FUNCTION (0xTTPPQQ, or default): stored and\n"
    "                            saved in the profile, the key table and the macros the keys use\n"
    "                            written; prints the key's new function\n";

// The rows of the session's device list that OpenMouse chooses between; they are the only two rows
// it opens.
constexpr int kMouseRow = 4;
constexpr int kReceiverRow = 6;

// The page's messages, as lines.
class PrintingHost : public IMouseDeviceHost {
 public:
  // Only an invalid block is reported; a valid one prints nothing.
  void ReportInfoBlock(bool valid) override {
    if (!valid) std::printf("information block invalid: key table not read\n");
  }
};

// The mouse's command channel: cable or receiver, as named, else whichever
// is connected (the cable first).
CDeviceCommandChannel* OpenMouse(CDeviceSession& session, const GlobalOptions& options) {
  int row;
  if (options.deviceName == "mouse" || options.deviceName == "receiver") {
    row = CDeviceSession::RowOfName(options.deviceName);
  } else if (!options.deviceName.empty()) {
    std::fprintf(stderr, "vorlanthctl: the mouse is reached as mouse or receiver\n");
    return nullptr;
  } else {
    // With no --device, the cable row is used when the session lists it as connected, and the
    // receiver row otherwise.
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
  // The marker is byte 7 of the information block, printed as read.
  std::printf("keys %d macro-memory %d marker %u\n", core.KeyCount(), core.MacroMemoryBytes(),
              info[7]);
  // Each key has three bytes in the key table, so KeyCount() * 3 bytes are shown; for example, 20
  // keys give 60 bytes.
  std::printf("keytable %s\n", ToHex(core.KeyTable().data(), core.KeyCount() * 3u).c_str());
  for (int j = 0; j < kMousePageKeys; ++j) {
    // p is the key's entry in the device's key table, and its function starts at byte 3 * p.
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
  // Speed is printed as 4 minus the stored byte, so a stored 1 shows as 3.
  std::printf("light effect %u brightness %u speed %d direction %u colourful %u colour %u,%u,%u\n",
              r[record::kEffect], r[record::kBrightness], 4 - r[record::kSpeed],
              r[record::kDirection], r[record::kColourful], r[record::kRed], r[record::kGreen],
              r[record::kBlue]);
  std::printf("report-rate %u stage %u\n", r[record::kReportRate], r[record::kCurrentStage]);
  for (size_t i = 0; i < record::kStageCount; ++i) {
    const DpiStage s = StageFromRecord(r, i);
    // x is the slider position worked out from the stage for this sensor, while y is the stage's
    // dpiY as stored; both are also shown converted to DPI.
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

// The profile the writes start from; 0, or 1 after saying why not.
int LoadProfile(CMouseDeviceCore& core, const std::string& profilePath) {
  if (core.LoadProfileFile() == kResultOk) return 0;
  return Fail("refused: neither " + Printable(profilePath) +
              " nor the default profile can be read; nothing was sent");
}

// The end of a step that saves the profile file and writes the mouse: each
// part that failed is named.
int Outcome(const char* what, int result, const CMouseDeviceCore& core, const std::string& profilePath) {
  // A failed save sets status through Fail. A device error other than kResultProfileNotSaved then
  // replaces it with Failed, after the save message has already been printed.
  int status = 0;
  if (core.LastSaveFailed())
    status = Fail("cannot write " + Printable(profilePath) + ": the profile file keeps its earlier values");
  if (result != kResultOk && result != kResultProfileNotSaved) status = Failed(what, result);
  return status;
}

int Read(CMouseDeviceCore& core, const std::string& profilePath) {
  const int r = core.ReadDeviceAll();
  // kResultNoProfile and kResultProfileNotSaved still print the data that was read; they turn into
  // a failure status afterwards.
  if (r != kResultOk && r != kResultNoProfile && r != kResultProfileNotSaved) return Failed("read", r);
  PrintRead(core);
  if (r == kResultNoProfile)
    return Fail("neither " + Printable(profilePath) +
                " nor the default profile can be read: the settings read were not kept");
  if (r == kResultProfileNotSaved)
    return Fail("cannot write " + Printable(profilePath) + ": the settings read were not kept");
  return 0;
}

int SetDpi(CMouseDeviceCore& core, const std::string& profilePath, int stage, unsigned long dpi) {
  const MouseSensor sensor = core.Sensor();
  // A sensor for which SensorTakesSliderPosition is false is refused before anything is stored.
  if (!SensorTakesSliderPosition(sensor.id)) {
    char why[96];
    std::snprintf(why, sizeof why, "refused: sensor 0x%04x keeps the stages' resolution; nothing was changed",
                  sensor.id);
    return Fail(why);
  }
  // The range accepted runs from the DPI of index 0 to the DPI of DpiIndexMax for this sensor.
  const int lowest = DpiFromIndex(sensor, 0);
  const int highest = DpiFromIndex(sensor, DpiIndexMax(sensor));
  if (dpi < static_cast<unsigned long>(lowest) || dpi > static_cast<unsigned long>(highest)) {
    char why[96];
    std::snprintf(why, sizeof why, "refused: sensor 0x%04x takes %d to %d dpi", sensor.id, lowest, highest);
    return Refuse(why);
  }
  // IndexFromDpi turns the requested DPI into a slider index, and the DPI of that index can differ
  // from the one asked for.
  const int r = core.CommitDpiSlider(stage, IndexFromDpi(sensor, static_cast<int>(dpi)));
  // What was stored is what the mouse gets; say that, not what was asked.
  const std::vector<DpiStage>& stages = core.DpiStages();
  // The stage was parsed as 0..6, but it is still checked against the core's stage list before
  // that list is read.
  if (static_cast<size_t>(stage) < stages.size()) {
    const int index = StageSliderPosition(stages[static_cast<size_t>(stage)], sensor.id);
    std::printf("stage %d: %lu dpi is index %d (%d dpi)\n", stage, dpi, index, DpiFromIndex(sensor, index));
  }
  return Outcome("dpi", r, core, profilePath);
}

// The key list's words for a function: name keys as "keyfn describe" gives
// them, macros by their names.
std::string Describe(const CMouseDeviceCore& core, KeyFunction f) {
  // The lambda returns each key name unchanged, so names appear in the text as their keys.
  const auto text = DescribeKeyFunction(f, core.MacroNames(), KeyPageKind::Mouse,
                                        [](std::string_view key) { return std::string(key); });
  // "-" is shown when DescribeKeyFunction gives no text.
  return text ? Printable(*text) : "-";
}

KeyFunction CurrentFunction(const CMouseDeviceCore& core, int key) {
  const std::vector<KeyAssignmentPair>& keys = core.KeyAssignments();
  // A key outside the assignment list gives a value-initialised KeyFunction.
  if (key < 0 || static_cast<size_t>(key) >= keys.size()) return {};
  const KeyAssignmentPair& k = keys[static_cast<size_t>(key)];
  return {k.type, k.param1, k.param2};
}

std::string PositionText(const CMouseDeviceCore& core, int key) {
  const int p = core.KeyPositions()[static_cast<size_t>(key)];
  if (p == kNoKeyPosition) return "none";
  // Positions whose source is Remembered are marked so in the text.
  const bool remembered = core.KeyPositionSources()[static_cast<size_t>(key)] == KeyPositionSource::Remembered;
  return std::to_string(p) + (remembered ? " (remembered)" : "");
}

void PrintKey(const CMouseDeviceCore& core, int key) {
  const KeyFunction f = CurrentFunction(core, key);
  std::printf("key %d %s position %s function 0x%06X %s\n", key, kMouseKeys[static_cast<size_t>(key)].nameKey,
              PositionText(core, key).c_str(), PackKeyFunction(f), Describe(core, f).c_str());
}

int Keys(CMouseDeviceCore& core) {
  // Defaults are loaded before the assignments are read; Assign does the same before it changes
  // one.
  core.LoadDefaults();
  for (int j = 0; j < kMousePageKeys; ++j) PrintKey(core, j);
  return 0;
}

// FUNCTION of "assign": its value, or nothing for "default".
struct Assignment {
  int key = 0;
  bool toDefault = false;
  KeyFunction function;
};

int Assign(CMouseDeviceCore& core, const std::string& profilePath, const Assignment& a) {
  core.LoadDefaults();
  // The key is checked against the profile's assignment list, and a bad key is refused before
  // anything is stored.
  if (static_cast<size_t>(a.key) >= core.KeyAssignments().size())
    return Fail("refused: " + Printable(profilePath) + " has no key " + std::to_string(a.key) + "; nothing was changed");
  KeyFunction f = a.function;
  if (a.toDefault) {
    const KeyAssignmentPair& k = core.KeyAssignments()[static_cast<size_t>(a.key)];
    // "default" takes the key's own default type and parameters from its assignment.
    f = {k.defaultType, k.defaultParam1, k.defaultParam2};
  }
  const int macros = static_cast<int>(core.MacroNames().size());
  // A macro function whose p1 is not below the macro count is refused; for example, with 3 macros,
  // p1 = 3 is refused.
  if (IsMacroType(f.type) && f.p1 >= macros)
    return Fail("refused: there is no macro " + std::to_string(f.p1) + " (the macro list has " + std::to_string(macros) +
                "); nothing was changed");
  core.StoreKeyAssignment(a.key, f);
  // The result reports three things: whether the profile was saved, the key table write, and the
  // macro download.
  const CMouseDeviceCore::KeySendResult r = core.SendKeyAssignments();
  PrintKey(core, a.key);
  int status = 0;
  if (!r.saved) status = Fail("cannot write " + Printable(profilePath) + ": the profile file keeps its earlier keys");
  // A key-table error returns at once through Failed, which replaces any save status.
  if (r.keys != kResultOk) return Failed("assign: key table", r.keys);
  // A key with no place in the key table stays saved in the profile; its failure status is set,
  // and the macro check still runs.
  if (core.KeyPositions()[static_cast<size_t>(a.key)] == kNoKeyPosition)
    status = Fail("key " + std::to_string(a.key) + " has no place in the mouse's key table: saved, not sent");
  if (r.macros == kMacroDownloadFailed) return Failed("assign: macros", r.macros);
  // A positive macro result is the number of events beyond what the mouse holds.
  if (r.macros > 0) {
    std::printf("refused: the macros are %d events too many for the mouse\n", r.macros);
    return 1;
  }
  return status;
}

int RunAction(CMouseDeviceCore& core, const std::string& action, const std::string& profilePath,
              int profileSlot, int stage, unsigned long dpi, const Assignment& assignment) {
  if (action == "read") return Read(core, profilePath);
  if (action == "write-settings") {
    if (int refused = LoadProfile(core, profilePath)) return refused;
    // The same slot number is passed as both arguments of WriteSettings.
    const int r = core.WriteSettings(profileSlot, profileSlot);
    if (r != kResultOk) return Failed("write-settings", r);
    std::printf("wrote settings of %s into profile %d\n", Printable(profilePath).c_str(), profileSlot);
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
  // The profile loads only after the device read succeeds, so a refusal here comes before anything
  // is written.
  if (int refused = LoadProfile(core, profilePath)) return refused;
  if (action == "write-keys") {
    r = core.WriteKeysFromPage(0);
    if (r != kResultOk) return Failed("write-keys", r);
    std::printf("wrote key table of %d keys\n", core.KeyCount());
    return 0;
  }
  if (action == "keys") return Keys(core);
  if (action == "assign") return Assign(core, profilePath, assignment);
  if (action == "write-macros") {
    // Only the macros that the keys use are written, and their count is printed on success.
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
  // Of the known actions, only "dpi" is left when control reaches this line.
  return SetDpi(core, profilePath, stage, dpi);
}

}  // namespace

int RunMouseCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
  std::string action;
  std::vector<std::string> operands;
  // profileSlot starts at 0, so write-settings writes into device profile 0 when --profile is not
  // given.
  unsigned long profileSlot = 0;
  bool profileGiven = false;
  bool operandsOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!operandsOnly && a == "--") {
      operandsOnly = true;
    } else if (!operandsOnly && a == "--profile") {
      // The ++i uses up the value word, and ParseNumber limits it to 15.
      if (i + 1 >= args.size() || !ParseNumber(args[++i], 15, profileSlot))
        return Refuse("--profile takes 0..15");
      profileGiven = true;
    } else if (!operandsOnly && IsOptionWord(a)) {
      return Refuse("unknown option " + Printable(a) + "\n" + kUsage);
    } else if (action.empty()) {
      action = a;
    } else {
      operands.push_back(a);
    }
  }
  const bool known = action == "read" || action == "write-settings" || action == "write-keys" ||
                     action == "write-macros" || action == "write-shoot" || action == "dpi" ||
                     action == "keys" || action == "assign";
  if (!known) return Refuse(kUsage);
  // --profile with any action other than write-settings is refused rather than ignored.
  if (profileGiven && action != "write-settings") return Refuse("--profile is for write-settings");
  unsigned long stage = 0, dpi = 0;
  Assignment assignment;
  if (action == "dpi") {
    if (operands.size() != 2) return Refuse("dpi takes STAGE VALUE");
    if (!ParseNumber(operands[0], 6, stage)) return Refuse("STAGE is 0..6");
    if (!ParseNumber(operands[1], 65535, dpi)) return Refuse("VALUE is a DPI value up to 65535");
  } else if (action == "assign") {
    unsigned long key = 0, packed = 0;
    if (operands.size() != 2) return Refuse("assign takes KEY FUNCTION");
    if (!ParseNumber(operands[0], kMousePageKeys - 1, key)) return Refuse("KEY is 0..10");
    assignment.key = static_cast<int>(key);
    // "default" is tested before ParseNumber, so that word is never parsed as a number.
    if (operands[1] == "default") {
      assignment.toDefault = true;
    } else if (ParseNumber(operands[1], 0xFFFFFF, packed)) {
      // UnpackKeyFunction splits the packed 0xTTPPQQ value into a type and two parameters.
      assignment.function = UnpackKeyFunction(static_cast<uint32_t>(packed));
    } else {
      return Refuse("FUNCTION is 0x000000 to 0xFFFFFF, or default");
    }
  } else if (!operands.empty()) {
    return Refuse(action + " takes no operands");
  }

  std::string defaultProfile, folder;
  const std::string profilePath = SelectedProfilePath(2, kMouseKindName, defaultProfile, folder);
  // An empty path means SelectedProfilePath has already given the reason; the command exits with
  // 1.
  if (profilePath.empty()) return 1;

  CDeviceSession session;
  if (!session.Start(options)) return 1;
  CDeviceCommandChannel* channel = OpenMouse(session, options);
  // Every exit after Start goes through session.Finish, which receives the status to return.
  if (!channel) return session.Finish(1);

  CMouseProfiledata profile;
  PrintingHost host;
  // The core is built over the opened channel, the local profile data and the printing host; all
  // three are locals that stay in scope for the rest of this function.
  CMouseDeviceCore core(*channel, profile, host);
  core.SetDataFolder(folder);
  core.SetDefaultDataFolder(DefaultDataFolder());
  core.SetProfilePaths(profilePath, defaultProfile);
  return session.Finish(RunAction(core, action, profilePath, static_cast<int>(profileSlot),
                                  static_cast<int>(stage), dpi, assignment));
}
