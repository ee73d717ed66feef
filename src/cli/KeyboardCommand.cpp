// vorlanthctl keyboard: the keyboard page's device work from the command
// line. It runs the same object the page owns, so the frames are the page's.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CommandOutcome.h"
#include "cli/SelectedProfile.h"
#include "cli/DeviceSession.h"
#include "cli/TerminalText.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/KeyFunctionText.h"
#include "config/KeyboardProfiledata.h"
#include "device/DeviceCommandChannel.h"
#include "device/HexText.h"
#include "pages/core/KeyboardDeviceCore.h"

using namespace device;
using namespace pages;

namespace {

// Help text shown by Refuse when the action is unknown, missing or given the wrong options.
const char kUsage[] =
    "usage: vorlanthctl keyboard ACTION [--simulate[=DEVICES]] [--trace FILE] [--data-dir DIR] [--default-data DIR]\n"
    "  read                      information block, key positions, current profile's settings,\n"
    "                            the per-key colours of the five profiles\n"
    "  write-settings [--profile N]  the selected profile's settings into keyboard profile N (0..4)\n"
    "  write-keys                the selected profile's key assignments\n"
    "  write-macros              the macros the keys use\n"
    "  assign KEY FUNCTION       page key 0..169 gets FUNCTION (0xTTPPQQ, or default): stored and\n"
    "                            saved, the key table and the macros the keys use written\n"
    "  light [--profile N] [--effect E] [--brightness 0..4] [--speed 0..4] [--direction D]\n"
    "        [--colour RRGGBB] [--multicolour 0|1]\n"
    "                            the light settings into the profile, saved, and written as\n"
    "                            keyboard profile N's settings (0); fields not given stay\n"
    "  key-colours --profile N FILE  per-key colours of profile N (0..4) from FILE, a JSON list of\n"
    "                            [position, \"RRGGBB\"]; positions not listed keep their colour\n";

// The keyboard's rows in the session's device list. The cable row is used when it is connected,
// and the receiver row otherwise.
constexpr int kKeyboardRow = 0;
constexpr int kKeyboardReceiverRow = 2;

// Exactly six hex digits are accepted; "FF8000", for example, gives 0xFF8000. Because every
// character is checked first, strtoul cannot stop early.
bool ParseColour(const std::string& text, uint32_t& rgb) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  rgb = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
  return true;
}

// One parsed command line. profileGiven tells an explicit "--profile 0" apart from the default 0,
// which matters because key-colours requires the option.
struct Request {
  std::string action;
  int profile = 0;
  bool profileGiven = false;
  int key = 0;
  bool toDefault = false;
  KeyFunction function;
  // light: -1 keeps the profile's value.
  int effect = -1, brightness = -1, speed = -1, direction = -1, multicolour = -1;
  // The colour is 64-bit so -1 can mark "not given" while every 24-bit RGB value still fits.
  int64_t colour = -1;
  std::string file;
};

// PrintRead reads the information block, settings record and per-key colours the core already
// holds; RunAction calls ReadDeviceAll and ReadPerKeyLight before it.
void PrintRead(CKeyboardDeviceCore& core) {
  const auto& info = core.InfoBlock();
  std::printf("info %s\n", ToHex(info.data(), info.size()).c_str());
  int found = 0;
  // Only page keys that have a keyboard position count toward "positions found".
  for (int p : core.KeyPositions()) found += p != kKeyboardNoPosition ? 1 : 0;
  // Information byte 5 is printed as the key count, and byte 6 times 128 as macro memory; for
  // example, 4 prints 512.
  std::printf("keys %u macro-memory %d positions %d of %d\n", info[5], info[6] * 128, found, core.PageKeyCount());
  const KeyboardSettingsRecord& r = core.LastSettingsRecord();
  std::printf("profile %d\n", core.CurrentProfile());
  std::printf("settings %s\n", ToHex(r.data(), r.size()).c_str());
  const LightInfo& l = core.LightSettings();
  std::printf("light effect %u brightness %u speed %u direction %u multicolour %u colour %02X%02X%02X\n", l.selectItem,
              l.light, l.speed, l.fx, l.multiColor, l.red, l.green, l.blue);
  using namespace kbrecord;
  std::printf("polling-rate %u win-lock %u w-flag %u six-key %u\n", r[kPollingRate], r[kWinFlag], r[kWFlag], r[kKey6Flag]);
  const KeyboardSystemSettings& s = core.SystemSettings();
  std::printf("repeat %u delay %u (kept on the host)\n", s.repeat, s.repeatDelay);
  for (int p = 0; p < kKeyboardProfiles; ++p) {
    const std::vector<uint8_t> colours = core.PerKeyColours(p);
    int lit = 0;
    // A key counts as lit when any of its three colour bytes is non-zero. The i + 2 bound skips a
    // trailing partial triple.
    for (size_t i = 0; i + 2 < colours.size(); i += 3) lit += (colours[i] | colours[i + 1] | colours[i + 2]) ? 1 : 0;
    std::printf("per-key profile %d lit %d\n", p, lit);
  }
}

std::string Describe(const CKeyboardDeviceCore& core, KeyFunction f) {
  const auto text = DescribeKeyFunction(f, core.MacroNames(), KeyPageKind::Keyboard,
                                        [](std::string_view key) { return std::string(key); });
  // The text is "-" when the function has no description.
  return text ? Printable(*text) : "-";
}

int Assign(CKeyboardDeviceCore& core, const std::string& profilePath, const Request& q) {
  // Defaults are loaded first so that the "default" function and the key table check below can use
  // each key's default triple.
  core.LoadDefaults();
  const std::vector<KeyAssignmentPair>& keys = core.KeyAssignments();
  // Both the key index and a zero default type are refused before anything is stored, so a refused
  // key leaves the profile and the keyboard untouched.
  if (static_cast<size_t>(q.key) >= keys.size() || keys[static_cast<size_t>(q.key)].defaultType == 0)
    return Fail("refused: the keyboard has no key " + std::to_string(q.key) + "; nothing was changed");
  const KeyAssignmentPair& k = keys[static_cast<size_t>(q.key)];
  // "default" takes the key's own default type and parameters; otherwise the function comes from
  // the command line.
  const KeyFunction f = q.toDefault ? KeyFunction{k.defaultType, k.defaultParam1, k.defaultParam2} : q.function;
  const int macros = static_cast<int>(core.MacroNames().size());
  // For types 0x70 and 0x71 the message treats p1 as a macro number. With 3 macros, for example,
  // p1 of 3 or more is refused before anything is stored.
  if ((f.type == 0x70 || f.type == 0x71) && f.p1 >= macros)
    return Fail("refused: there is no macro " + std::to_string(f.p1) + " (the macro list has " + std::to_string(macros) +
                "); nothing was changed");
  // The assignment is stored first, then sent. The result reports the file save, the key table
  // write and the macro write separately.
  core.StoreKeyAssignment(q.key, f);
  const CKeyboardDeviceCore::KeySendResult r = core.SendKeyAssignments();
  const int position = core.KeyPositions()[static_cast<size_t>(q.key)];
  // The key line is printed before the results are checked, so it appears even when a later step
  // fails.
  std::printf("key %d position %s function 0x%06X %s\n", q.key,
              position == kKeyboardNoPosition ? "none" : std::to_string(position).c_str(), PackKeyFunction(f),
              Describe(core, f).c_str());
  // A save failure is reported but does not stop the sending. A failed key table write returns at
  // once. A key with no position overrides the status. A macro download failure returns, and a
  // positive macro result is the number of events too many.
  int status = 0;
  if (!r.saved) status = Fail("cannot write " + Printable(profilePath) + ": the profile file keeps its earlier keys");
  if (r.keys != kResultOk) return Failed("assign: key table", r.keys);
  if (position == kKeyboardNoPosition)
    status = Fail("key " + std::to_string(q.key) + " has no place in the keyboard's key table: saved, not sent");
  if (r.macros == kKeyboardMacroDownloadFailed) return Failed("assign: macros", r.macros);
  if (r.macros > 0) {
    std::printf("refused: the macros are %d events too many for the keyboard\n", r.macros);
    return 1;
  }
  return status;
}

int Light(CKeyboardDeviceCore& core, const std::string& profilePath, const Request& q) {
  // The edit starts from the profile's stored light, so every field left at -1 keeps its value.
  LightInfo l = core.Profile().GetLightInfo();
  if (q.effect >= 0) l.selectItem = static_cast<uint8_t>(q.effect);
  if (q.brightness >= 0) l.light = static_cast<uint8_t>(q.brightness);
  if (q.speed >= 0) l.speed = static_cast<uint8_t>(q.speed);
  if (q.direction >= 0) l.fx = static_cast<uint8_t>(q.direction);
  if (q.multicolour >= 0) l.multiColor = static_cast<uint8_t>(q.multicolour);
  if (q.colour >= 0) {
    // The colour is split into bytes; 0x12AB34, for example, gives red 0x12, green 0xAB and blue
    // 0x34.
    l.red = static_cast<uint8_t>(q.colour >> 16);
    l.green = static_cast<uint8_t>(q.colour >> 8);
    l.blue = static_cast<uint8_t>(q.colour);
  }
  // The target profile is the one given with --profile, or 0 when none is given.
  const int r = core.CommitLightSettings(q.profile, l);
  std::printf("light effect %u brightness %u speed %u direction %u multicolour %u colour %02X%02X%02X profile %d\n",
              l.selectItem, l.light, l.speed, l.fx, l.multiColor, l.red, l.green, l.blue, q.profile);
  int status = 0;
  if (core.LastSaveFailed())
    status = Fail("cannot write " + Printable(profilePath) + ": the profile file keeps its earlier light");
  // A result of "profile not saved" is not treated as a write failure, because the save failure
  // has already been reported through LastSaveFailed.
  if (r != kResultOk && r != kKeyboardProfileNotSaved) return Failed("light", r);
  return status;
}

// FILE's [position, "RRGGBB"] pairs into the profile's block as the
// keyboard has it; the file is checked whole before anything is sent.
int KeyColours(CKeyboardDeviceCore& core, const Request& q) {
  // Unreadable, unparsable and non-list files all read as no list.
  const Json::Value list = ReadJsonFile(q.file);
  if (!list.isArray())
    return Fail("refused: " + Printable(q.file) + " is not a JSON list of [position, \"RRGGBB\"]; nothing was sent");
  std::vector<std::pair<int, uint32_t>> pairs;
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const Json::Value& e = list[i];
    uint32_t rgb = 0;
    // An entry must be a two-element list of an integer and a string, with a position from 0 to
    // PageKeyCount - 1 and a six-digit colour. The first bad entry refuses the whole file before
    // the keyboard is touched.
    const bool shaped = e.isArray() && e.size() == 2 && e[0].isIntegral() && e[1].isString();
    if (!shaped || e[0].asInt64() < 0 || e[0].asInt64() >= core.PageKeyCount() || !ParseColour(e[1].asString(), rgb))
      return Fail("refused: entry " + std::to_string(i) + " of " + Printable(q.file) + " is not [0.." +
                  std::to_string(core.PageKeyCount() - 1) + ", \"RRGGBB\"]; nothing was sent");
    // asInt cannot lose the value here, because the position was range-checked as a 64-bit number
    // above.
    pairs.emplace_back(e[0].asInt(), rgb);
  }
  // The keyboard's current colours are read first, so positions not listed in the file keep their
  // colour. When a position is listed twice, its later entry wins.
  int r = core.ReadPerKeyLight();
  if (r != kResultOk) return Failed("key-colours: read", r);
  std::vector<uint8_t> block = core.PerKeyColours(q.profile);
  for (const auto& [position, rgb] : pairs) {
    // Each position owns three bytes starting at 3 × position; position 10, for example, fills
    // bytes 30, 31 and 32 as red, green and blue.
    block[3 * static_cast<size_t>(position)] = static_cast<uint8_t>(rgb >> 16);
    block[3 * static_cast<size_t>(position) + 1] = static_cast<uint8_t>(rgb >> 8);
    block[3 * static_cast<size_t>(position) + 2] = static_cast<uint8_t>(rgb);
  }
  r = core.WritePerKeyColours(q.profile, block);
  if (r != kResultOk) return Failed("key-colours", r);
  std::printf("wrote %zu key colours into profile %d\n", pairs.size(), q.profile);
  return 0;
}

int RunAction(CKeyboardDeviceCore& core, const std::string& profilePath, const Request& q) {
  if (q.action == "read") {
    const int r = core.ReadDeviceAll();
    // The read tolerates a missing profile and a profile that could not be saved. The device data
    // is still printed, and those two cases are reported after it.
    if (r != kResultOk && r != kKeyboardNoProfile && r != kKeyboardProfileNotSaved) return Failed("read", r);
    const int colours = core.ReadPerKeyLight();
    PrintRead(core);
    // A per-key colour failure is reported before the two profile outcomes, which are checked in
    // turn.
    if (colours != kResultOk) return Failed("read: per-key colours", colours);
    if (r == kKeyboardProfileNotSaved) return Fail("cannot write " + Printable(profilePath) + ": the settings read were not kept");
    if (r == kKeyboardNoProfile) return Fail("the profile cannot be read: the settings read were not kept");
    return 0;
  }
  if (q.action == "key-colours") return KeyColours(core, q);
  // Every action after key-colours needs the profile file, or the default one, loaded before
  // anything is sent.
  if (core.LoadProfileFile() != kResultOk)
    return Fail("refused: neither " + Printable(profilePath) + " nor the default profile can be read; nothing was sent");
  if (q.action == "write-settings") {
    // The same profile number is passed as both arguments.
    const int r = core.WriteSettings(q.profile, q.profile);
    if (r != kResultOk) return Failed("write-settings", r);
    std::printf("wrote settings of %s into profile %d\n", Printable(profilePath).c_str(), q.profile);
    return 0;
  }
  if (q.action == "light") return Light(core, profilePath, q);
  // The rest works from the key table the page reads first.
  int r = core.ReadInfoAndKeys();
  if (r != kResultOk) return Failed("read", r);
  if (q.action == "write-keys") {
    r = core.WriteKeysFromPage();
    if (r != kResultOk) return Failed("write-keys", r);
    std::printf("wrote key table of %d keys\n", core.PageKeyCount());
    return 0;
  }
  if (q.action == "assign") return Assign(core, profilePath, q);
  // Only write-macros is left here, because every other known action has returned above.
  const std::vector<int> used = core.GetUsedMacros();
  r = core.WriteMacros(used);
  if (r == kKeyboardMacroDownloadFailed) return Failed("write-macros", r);
  // A positive result is the number of events over the limit, and nothing further is reported as
  // written.
  if (r > 0) {
    std::printf("refused: %d events too many (a macro holds at most 64)\n", r);
    return 1;
  }
  std::printf("wrote %zu macros\n", used.size());
  return 0;
}

}  // namespace

// The command line is parsed and checked completely before the session starts. A device is opened
// only for a request that passed every check.
int RunKeyboardCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
  Request q;
  std::vector<std::string> operands;
  bool operandsOnly = false;
  bool lightOption = false;
  // A table of numeric light options with their maximum values; for example, "--brightness 5" is
  // refused because 4 is the most allowed.
  struct NumberOption {
    const char* name;
    int* field;
    unsigned long max;
  } numbers[] = {{"--effect", &q.effect, 255},        {"--brightness", &q.brightness, 4}, {"--speed", &q.speed, 4},
                 {"--direction", &q.direction, 255}, {"--multicolour", &q.multicolour, 1}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!operandsOnly && a == "--") {
      operandsOnly = true;
      continue;
    }
    if (!operandsOnly && a == "--profile") {
      unsigned long n = 0;
      // The profile range is 0 to kKeyboardProfiles - 1. A missing value and a non-number get the
      // same refusal.
      if (i + 1 >= args.size() || !ParseNumber(args[++i], kKeyboardProfiles - 1, n)) return Refuse("--profile takes 0..4");
      q.profile = static_cast<int>(n);
      q.profileGiven = true;
      continue;
    }
    if (!operandsOnly && a == "--colour") {
      uint32_t rgb = 0;
      if (i + 1 >= args.size() || !ParseColour(args[++i], rgb)) return Refuse("--colour takes RRGGBB");
      q.colour = rgb;
      lightOption = true;
      continue;
    }
    bool taken = false;
    // Each word is compared against every table entry. After "--" no entry matches, so
    // option-looking words become the action or operands.
    for (const NumberOption& o : numbers) {
      if (operandsOnly || a != o.name) continue;
      unsigned long n = 0;
      if (i + 1 >= args.size() || !ParseNumber(args[++i], o.max, n))
        return Refuse(std::string(o.name) + " takes 0.." + std::to_string(o.max));
      *o.field = static_cast<int>(n);
      // Setting any light option marks the request, so actions other than light can refuse it.
      lightOption = taken = true;
    }
    if (taken) continue;
    if (!operandsOnly && IsOptionWord(a)) return Refuse("unknown option " + Printable(a) + "\n" + kUsage);
    if (q.action.empty()) q.action = a;
    else operands.push_back(a);
  }
  const std::string& action = q.action;
  const bool known = action == "read" || action == "write-settings" || action == "write-keys" ||
                     action == "write-macros" || action == "assign" || action == "light" || action == "key-colours";
  if (!known) return Refuse(kUsage);
  // Only write-settings, light and key-colours take --profile.
  if (q.profileGiven && action != "write-settings" && action != "light" && action != "key-colours")
    return Refuse("--profile is for write-settings, light and key-colours");
  if (lightOption && action != "light") return Refuse("the light options are for light");
  if (action == "assign") {
    unsigned long key = 0, packed = 0;
    if (operands.size() != 2) return Refuse("assign takes KEY FUNCTION");
    // KEY must be a page key index from 0 to kKeyboardPageKeys - 1.
    if (!ParseNumber(operands[0], kKeyboardPageKeys - 1, key)) return Refuse("KEY is 0..169");
    q.key = static_cast<int>(key);
    // The word "default" is checked before any number is parsed.
    if (operands[1] == "default") q.toDefault = true;
    else if (ParseNumber(operands[1], 0xFFFFFF, packed)) q.function = UnpackKeyFunction(static_cast<uint32_t>(packed));
    else return Refuse("FUNCTION is 0x000000 to 0xFFFFFF, or default");
  } else if (action == "key-colours") {
    if (!q.profileGiven) return Refuse("key-colours takes --profile N");
    if (operands.size() != 1) return Refuse("key-colours takes FILE");
    q.file = operands[0];
  } else if (!operands.empty()) {
    return Refuse(action + " takes no operands");
  }

  std::string defaultProfile, folder;
  // The kind number 1 selects the keyboard's profile and data folder.
  const std::string profilePath = SelectedProfilePath(1, kKeyboardKindName, defaultProfile, folder);
  if (profilePath.empty()) return 1;

  CDeviceSession session;
  if (!session.Start(options)) return 1;
  // The device name is checked after the session has started, so this refusal exits 2 through
  // session.Finish.
  if (!options.deviceName.empty() && options.deviceName != "keyboard") {
    std::fprintf(stderr, "vorlanthctl: the keyboard is reached as keyboard\n");
    return session.Finish(2);
  }
  // The cable row is preferred when it is connected, and the receiver row is used otherwise.
  const int row = session.List()[kKeyboardRow].connected ? kKeyboardRow : kKeyboardReceiverRow;
  CDeviceCommandChannel* channel = session.OpenRow(row, "keyboard");
  if (!channel) return session.Finish(1);

  // The profile and host are declared before the core, which takes them by reference, so both
  // outlive it.
  CKeyboardProfiledata profile;
  IKeyboardDeviceHost host;
  CKeyboardDeviceCore core(*channel, profile, host);
  core.SetDataFolder(folder);
  core.SetDefaultDataFolder(DefaultDataFolder());
  core.SetProfilePaths(profilePath, defaultProfile);
  return session.Finish(RunAction(core, profilePath, q));
}
