// vorlanthctl mouse light and vorlanthctl sync: the lighting editor's flows
// and Synchronise from the command line, through the same device cores the
// pages use (each device kind's ILightSettingsDevice).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CommandOutcome.h"
#include "cli/DeviceSession.h"
#include "cli/LightRecordCommand.h"
#include "cli/TerminalText.h"
#include "config/DataFolders.h"
#include "config/Hs6533Profiledata.h"
#include "config/KeyboardProfiledata.h"
#include "config/MouseProfiledata.h"
#include "lighting/CommonLightEffects.h"
#include "pages/core/KeyboardDeviceCore.h"
#include "pages/core/LightSettingsFlows.h"
#include "pages/core/HeadsetDeviceCore.h"
#include "pages/core/MouseDeviceCore.h"

using namespace device;
using namespace pages;

namespace {

// Help text shown with every refused mouse light option.
const char kLightUsage[] =
    "usage: vorlanthctl mouse light [--effect N] [--brightness 0-4] [--speed 0-4] [--direction 0|1]\n"
    "                   [--multicolour 0|1] [--colour RRGGBB]\n"
    "  stores the given values in the selected profile (the others keep the profile's), saves\n"
    "  it and writes the settings record; prints the light settings in force\n";

const char kSyncUsage[] =
    "usage: vorlanthctl sync --from mouse|keyboard|pad|headset\n"
    "  every connected device takes the common effect of the source's effect with the source's\n"
    "  brightness, speed, direction, multicolour and colour; prints each device's effect\n";

// The mouse's cable and receiver rows; the command names the channel "receiver" when the receiver
// row is opened.
constexpr int kMouseRow = 4;
constexpr int kReceiverRow = 6;

// Only one to three digits are accepted, so atoi cannot overflow. For example, "05" gives 5,
// "1000" is refused by its length, and "5" is refused when the maximum is 4.
bool ParseLevel(const std::string& text, int max, int& value) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::atoi(text.c_str());
  return value <= max;
}

// The light's colour bytes change only when the text is exactly six hex digits; "00FF80", for
// example, sets red 0, green 0xFF and blue 0x80.
bool ParseColour(const std::string& text, LightInfo& light) {
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  const unsigned long rgb = std::strtoul(text.c_str(), nullptr, 16);
  light.red = static_cast<uint8_t>(rgb >> 16);
  light.green = static_cast<uint8_t>(rgb >> 8);
  light.blue = static_cast<uint8_t>(rgb);
  return true;
}

std::string LightText(const LightInfo& l) {
  // Each field is one byte and prints as at most three digits, so the whole line fits in 128
  // bytes.
  char text[128];
  std::snprintf(text, sizeof text, "effect %u brightness %u speed %u direction %u multicolour %u colour %02X%02X%02X",
                l.selectItem, l.light, l.speed, l.fx, l.multiColor, l.red, l.green, l.blue);
  return text;
}

// What applying gave, each failing part named.
int Outcome(const std::string& who, const LightApplyResult& r, const std::string& profilePath) {
  // With no profile the result returns at once, since nothing was sent. Otherwise a save failure
  // and a write failure are both reported, and either one makes the status 1.
  int status = 0;
  if (r.written == kResultNoProfile)
    return Fail("refused: " + who + ": neither " + Printable(profilePath) +
                " nor the default profile can be read; nothing was sent");
  if (!r.saved) status = Fail("cannot write " + Printable(profilePath) + ": the profile file keeps its earlier values");
  if (r.written != kResultOk) {
    std::printf("%s: settings write failed: result %d\n", who.c_str(), r.written);
    status = 1;
  }
  return status;
}

// One device's light work: its core and what it needs, for the kinds that
// have one. A kind without one cannot be driven from here yet.
class ILightSlot {
 public:
  virtual ~ILightSlot() = default;
  virtual ILightSettingsDevice& Device() = 0;
  virtual const std::string& ProfilePath() const = 0;
};

class CMouseLightSlot : public ILightSlot {
 public:
  // m_core is built from m_profile and m_host. Those members are declared before it, so they are
  // constructed before the core takes them.
  CMouseLightSlot(CDeviceCommandChannel& channel, const std::string& profilePath)
      : m_core(channel, m_profile, m_host), m_profilePath(profilePath) {
    const std::string folder = KindDataFolder(kMouseKindName);
    m_core.SetDataFolder(folder);
    m_core.SetDefaultDataFolder(DefaultDataFolder());
    // The default profile path is the default data folder plus the kind name plus ".Json".
    m_core.SetProfilePaths(profilePath, DefaultDataFolder() + kMouseKindName + ".Json");
  }
  // Load must succeed before Device is used, because the light work reads the loaded profile.
  bool Load() { return m_core.LoadProfileFile() == kResultOk; }
  ILightSettingsDevice& Device() override { return m_core; }
  const std::string& ProfilePath() const override { return m_profilePath; }

 private:
  CMouseProfiledata m_profile;
  IMouseDeviceHost m_host;
  CMouseDeviceCore m_core;
  std::string m_profilePath;
};

class CKeyboardLightSlot : public ILightSlot {
 public:
  CKeyboardLightSlot(CDeviceCommandChannel& channel, const std::string& profilePath)
      : m_core(channel, m_profile, m_host), m_profilePath(profilePath) {
    m_core.SetDataFolder(KindDataFolder(kKeyboardKindName));
    m_core.SetDefaultDataFolder(DefaultDataFolder());
    m_core.SetProfilePaths(profilePath, DefaultDataFolder() + kKeyboardKindName + ".Json");
  }
  // The profile, then the keyboard's current profile and record, so the
  // record goes back to the profile the keyboard is on.
  bool Load() {
    if (m_core.LoadProfileFile() != kResultOk) return false;
    // The result of reading the keyboard's settings is not checked, so Load succeeds on the
    // profile file alone.
    m_core.ReadKeyboardSettings();
    return true;
  }
  ILightSettingsDevice& Device() override { return m_core; }
  const std::string& ProfilePath() const override { return m_profilePath; }

 private:
  CKeyboardProfiledata m_profile;
  IKeyboardDeviceHost m_host;
  CKeyboardDeviceCore m_core;
  std::string m_profilePath;
};

// Kind number 2 selects the mouse's profile; the default path and folder it fills are not used
// here.
std::string MouseProfilePath() {
  std::string defaultPath, folder;
  return SelectedProfilePath(2, kMouseKindName, defaultPath, folder);
}

// A device kind as sync names it: where it is connected and how its light
// is driven (null: not from the command line yet).
struct SyncKind {
  const char* name;
  int kind;
  int rows[2];  // cable, receiver (-1: none)
  // The opener for a kind. It returns null when the path, the channel or the load fails, and sync
  // then marks the kind as failed.
  std::unique_ptr<ILightSlot> (*open)(CDeviceSession& session, int row, const char* name);
};

// OpenAnotherRow is used because sync keeps several device rows open at the same time. Only a load
// failure prints a refusal here.
std::unique_ptr<ILightSlot> OpenMouseSlot(CDeviceSession& session, int row, const char* name) {
  const std::string path = MouseProfilePath();
  if (path.empty()) return nullptr;
  CDeviceCommandChannel* channel = session.OpenAnotherRow(row, name);
  if (!channel) return nullptr;
  auto slot = std::make_unique<CMouseLightSlot>(*channel, path);
  if (!slot->Load()) {
    Fail("refused: neither " + Printable(path) + " nor the default profile can be read");
    return nullptr;
  }
  return slot;
}

std::unique_ptr<ILightSlot> OpenKeyboardSlot(CDeviceSession& session, int row, const char* name) {
  std::string defaultPath, folder;
  const std::string path = SelectedProfilePath(1, kKeyboardKindName, defaultPath, folder);
  if (path.empty()) return nullptr;
  CDeviceCommandChannel* channel = session.OpenAnotherRow(row, name);
  if (!channel) return nullptr;
  auto slot = std::make_unique<CKeyboardLightSlot>(*channel, path);
  if (!slot->Load()) {
    Fail("refused: neither " + Printable(path) + " nor the default profile can be read");
    return nullptr;
  }
  return slot;
}

// The mouse pad's or the headset's light: the profile the device is on, the
// selected profile's file.
template <typename Profile, typename Core>
class CPadLightSlot : public ILightSlot {
 public:
  CPadLightSlot(CDeviceCommandChannel& channel, const std::string& profilePath, const std::string& defaultPath,
                const std::string& folder)
      : m_core(channel, m_profile), m_profilePath(profilePath) {
    m_core.SetDataFolder(folder);
    m_core.SetDefaultDataFolder(DefaultDataFolder());
    m_core.SetProfilePaths(profilePath, defaultPath);
  }
  // Writes go into the profile the device is on.
  bool Load() { return m_core.ReadSettings() == kResultOk && m_core.LoadProfileFile() == kResultOk; }
  ILightSettingsDevice& Device() override { return m_core; }
  const std::string& ProfilePath() const override { return m_profilePath; }

 private:
  Profile m_profile;
  Core m_core;
  std::string m_profilePath;
};

template <typename Profile, typename Core, int Kind>
std::unique_ptr<ILightSlot> OpenPadSlot(CDeviceSession& session, int row, const char* name) {
  // Kind picks the kind name, headset or mouse pad, that is passed to SelectedProfilePath.
  const char* kindName = Kind == lighting::kLightKindHeadset ? kHeadsetKindName : kMousePadKindName;
  std::string defaultPath, folder;
  const std::string path = SelectedProfilePath(Kind, kindName, defaultPath, folder);
  if (path.empty()) return nullptr;
  CDeviceCommandChannel* channel = session.OpenAnotherRow(row, name);
  if (!channel) return nullptr;
  auto slot = std::make_unique<CPadLightSlot<Profile, Core>>(*channel, path, defaultPath, folder);
  if (!slot->Load()) {
    Fail(std::string("refused: the ") + name + "'s settings or " + Printable(path) + " cannot be read");
    return nullptr;
  }
  return slot;
}

// In the order Synchronise goes through the kinds.
const SyncKind kSyncKinds[] = {
    {"keyboard", lighting::kLightKindKeyboard, {0, 2}, &OpenKeyboardSlot},
    {"mouse", lighting::kLightKindMouse, {kMouseRow, kReceiverRow}, &OpenMouseSlot},
    {"pad", lighting::kLightKindMousePad, {8, -1},
     &OpenPadSlot<CBasicProfiledata, CMousePadDeviceCore, lighting::kLightKindMousePad>},
    {"headset", lighting::kLightKindHeadset, {10, -1},
     &OpenPadSlot<CHs6533Profiledata, CHeadsetDeviceCore, lighting::kLightKindHeadset>},
};

// The connected row of a kind (cable first), or -1.
int ConnectedRow(const CDeviceSession& session, const SyncKind& k) {
  // Rows are checked against the list size before they are read. For the keyboard, with row 0
  // disconnected and row 2 connected, the result is 2.
  for (int row : k.rows)
    if (row >= 0 && static_cast<size_t>(row) < session.List().size() && session.List()[static_cast<size_t>(row)].connected)
      return row;
  return -1;
}

const char* CommonName(int common) {
  static const char* const kNames[] = {"breathing", "steady", "blinking", "colour cycle", "off"};
  // The common effect number indexes the names; a number outside 0 to kCommonEffectCount - 1
  // prints "none".
  return common >= 0 && common < lighting::kCommonEffectCount ? kNames[common] : "none";
}

}  // namespace

int RunMouseLightCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
  struct Given {
    const char* option;
    int max;
    uint8_t LightInfo::*field;
  };
  const Given fields[] = {{"--effect", kMouseBuiltInEffects - 1, &LightInfo::selectItem},
                          {"--brightness", 4, &LightInfo::light},
                          {"--speed", 4, &LightInfo::speed},
                          {"--direction", 1, &LightInfo::fx},
                          {"--multicolour", 1, &LightInfo::multiColor}};
  std::vector<std::pair<uint8_t LightInfo::*, int>> changes;
  std::string colour;
  bool colourGiven = false;
  // A leading "light" word is skipped only as the first argument. Every other word must be a known
  // option and its value.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i == 0 && a == "light") continue;
    bool known = false;
    for (const Given& g : fields) {
      if (a != g.option) continue;
      int v = 0;
      if (i + 1 >= args.size() || !ParseLevel(args[++i], g.max, v))
        return Refuse(std::string(g.option) + " takes 0.." + std::to_string(g.max) + "\n" + kLightUsage);
      // Changes are kept in the order given and applied in that order, so a repeated option's last
      // value wins.
      changes.emplace_back(g.field, v);
      known = true;
    }
    if (known) continue;
    if (a == "--colour") {
      if (i + 1 >= args.size()) return Refuse(std::string("--colour takes RRGGBB\n") + kLightUsage);
      colour = args[++i];
      // The probe only checks the text; the colour is parsed again into the real settings after
      // loading.
      LightInfo probe;
      if (!ParseColour(colour, probe)) return Refuse("--colour takes six hex digits RRGGBB, not " + Printable(colour));
      colourGiven = true;
      continue;
    }
    return Refuse("light does not take " + Printable(a) + "\n" + kLightUsage);
  }
  if (!options.deviceName.empty() && options.deviceName != "mouse" && options.deviceName != "receiver")
    return Refuse("the mouse is reached as mouse or receiver");

  const std::string profilePath = MouseProfilePath();
  if (profilePath.empty()) return 1;
  CDeviceSession session;
  if (!session.Start(options)) return 1;
  // Without --device, the mouse's connected row is used, cable first; with it, the row comes from
  // the device name.
  int row = options.deviceName.empty() ? ConnectedRow(session, kSyncKinds[1])
                                       : CDeviceSession::RowOfName(options.deviceName);
  CDeviceCommandChannel* channel = session.OpenRow(row, row == kReceiverRow ? "receiver" : "mouse");
  if (!channel) return session.Finish(1);
  CMouseLightSlot slot(*channel, profilePath);
  if (!slot.Load())
    return session.Finish(Fail("refused: neither " + Printable(profilePath) +
                               " nor the default profile can be read; nothing was sent"));
  LightInfo light = slot.Device().CurrentLightSettings();
  // With no options given, the current light is printed and nothing is written.
  if (changes.empty() && !colourGiven) {
    std::printf("light %s\n", LightText(light).c_str());
    return session.Finish(0);
  }
  for (const auto& [field, v] : changes) light.*field = static_cast<uint8_t>(v);
  if (colourGiven) {
    // The second parse cannot fail, because the same text passed the probe.
    ParseColour(colour, light);
    // A chosen colour ends the colour cycle, as in the editor, unless asked otherwise.
    bool multicolourGiven = false;
    // An explicit --multicolour keeps its value even when a colour is given.
    for (const auto& change : changes) multicolourGiven = multicolourGiven || change.first == &LightInfo::multiColor;
    if (!multicolourGiven) light.multiColor = 0;
  }
  const LightApplyResult r = CommitLightEdit(slot.Device(), LightEdit{light, true});
  // The line prints the settings read back from the device after the commit, not the edited copy.
  std::printf("light %s\n", LightText(slot.Device().CurrentLightSettings()).c_str());
  return session.Finish(Outcome("mouse", r, profilePath));
}

int RunSyncCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
  std::string from;
  // Only "--from NAME" pairs are accepted, and a repeated --from keeps the last name.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--from" && i + 1 < args.size()) from = args[++i];
    else return Refuse(kSyncUsage);
  }
  const SyncKind* source = nullptr;
  for (const SyncKind& k : kSyncKinds)
    if (from == k.name) source = &k;
  if (!source) return Refuse(kSyncUsage);
  if (!options.deviceName.empty()) return Refuse("sync finds its devices itself; --device is not for it");

  CDeviceSession session;
  if (!session.Start(options)) return 1;
  // The source must be connected before any device is opened.
  const int sourceRow = ConnectedRow(session, *source);
  if (sourceRow < 0) return session.Finish(Fail(std::string("refused: the ") + source->name + " is not connected"));
  if (!source->open)
    return session.Finish(Fail(std::string("refused: vorlanthctl cannot read or write the ") + source->name +
                               "'s lighting yet; nothing was changed"));

  // Every connected device that can be driven, opened together as the
  // window has them.
  struct Opened {
    const SyncKind* kind;
    std::unique_ptr<ILightSlot> slot;
  };
  std::vector<Opened> opened;
  int status = 0;
  ILightSlot* sourceSlot = nullptr;
  // Every connected kind that has an opener is opened. A failed opening sets the status to 1, but
  // it aborts the command only when that kind is the source.
  for (const SyncKind& k : kSyncKinds) {
    const int row = ConnectedRow(session, k);
    if (row < 0 || !k.open) continue;
    std::unique_ptr<ILightSlot> slot = k.open(session, row, k.name);
    if (!slot) {
      status = 1;
      if (&k == source) return session.Finish(1);
      continue;
    }
    // The source is connected and has an opener, so reaching the loop's end without returning
    // means its slot opened, and sourceSlot is not null below.
    if (&k == source) sourceSlot = slot.get();
    opened.push_back({&k, std::move(slot)});
  }
  std::vector<ILightSettingsDevice*> devices;
  // The target list includes the source's own device.
  for (Opened& o : opened) devices.push_back(&o.slot->Device());

  // The source's light is taken before Synchronise runs, so the refusal can name the effect that
  // had no common match.
  const LightInfo sourceLight = sourceSlot->Device().CurrentLightSettings();
  const SyncOutcome out = Synchronise(sourceSlot->Device(), devices, nullptr);
  if (!out.synchronised)
    return session.Finish(Fail(std::string("refused: the ") + source->name + "'s effect " +
                               std::to_string(sourceLight.selectItem) + " has no common effect; nothing was changed"));
  std::printf("common effect %d (%s) brightness %d speed %d direction %d multicolour %d colour %02X%02X%02X\n",
              out.commonEffect, CommonName(out.commonEffect), out.settings.brightness, out.settings.speed,
              out.settings.direction, out.settings.multiColour, out.settings.colour.r, out.settings.colour.g,
              out.settings.colour.b);
  // Kinds are reported in table order, and targets are matched to slots by device address. A kind
  // that failed to open prints no line here, but the status was already set to 1.
  for (const SyncKind& k : kSyncKinds) {
    if (ConnectedRow(session, k) < 0) {
      std::printf("%s: not connected\n", k.name);
      continue;
    }
    if (!k.open) {
      std::printf("%s: connected, its lighting cannot be driven by vorlanthctl yet: not synchronised\n", k.name);
      status = 1;
      continue;
    }
    for (Opened& o : opened) {
      if (o.kind != &k) continue;
      for (const SyncTargetResult& t : out.targets) {
        if (t.device != &o.slot->Device()) continue;
        std::printf("%s: %s\n", k.name, LightText(t.result.light).c_str());
        if (Outcome(k.name, t.result, o.slot->ProfilePath()) != 0) status = 1;
      }
    }
  }
  return session.Finish(status);
}
