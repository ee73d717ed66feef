// The lab chip: a configuration library with the audio chip library's entry
// points that keeps every property in a small state instead of talking to
// hardware. --simulate and the tests load it like the real thing.
//
// Tests switch its failures with $VORLANTH_LABCHIP_FAULTS (read at
// ConfLibInit) or LabChipConfigure(), a comma list of:
//   init              ConfLibInit fails
//   read:NAME         reads of NAME fail          write:NAME  writes of NAME fail
//   absent:NAME       NAME has no value until it is written
//   features:short    "GetSupportFeature" answers too few fields
//   nomagic           the recording device offers no voice changer
//   nomonitor         the recording device has no monitor (side tone) path
//   noeq              the playback device has no equaliser or surround
//   playback=T:S/T:S  the playback devices' types and states, in order
//   recording=T:S/..  the same for recording devices
// $VORLANTH_LABCHIP_STATE names a file that keeps the values between runs.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/ConfLibAbi.h"

#define LABCHIP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadArgument = 2;
constexpr int32_t kRecordingType = 2;

struct Device {
  int32_t type;
  int32_t state;
};

struct Chip {
  std::vector<Device> playback{{7, 1}, {1, 1}, {12, 1}};
  std::vector<Device> recording{{3, 1}, {2, 1}};
  std::map<std::string, std::string> values;  // "play:NAME" / "rec:NAME" -> text
  std::set<std::string> readFaults, writeFaults;
  bool initFault = false;
  bool shortFeatures = false;
  bool magic = true;
  bool monitor = true;
  bool equaliser = true;
  std::string log;
  std::string statePath;
};

std::mutex g_lock;
Chip g_chip;
bool g_configured = false;

const char* const kFloatProperties[] = {"VolumeControl", "VolumeScalarControl", "AAVolumeControl",
                                        "AAVolumeScalarControl"};

bool IsFloat(const std::string& name) {
  for (const char* f : kFloatProperties)
    if (name == f) return true;
  return false;
}

std::string Narrow(const char16_t* text) {
  std::string s;
  for (; text && *text; ++text) s += *text < 0x80 ? static_cast<char>(*text) : '?';
  return s;
}

void PutText(void** value, const std::string& text) {
  auto* out = static_cast<char16_t*>(*value);
  std::size_t i = 0;
  for (; i < text.size() && i < 511; ++i) out[i] = static_cast<char16_t>(text[i]);
  out[i] = 0;
}

std::string FloatText(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A fresh chip: the volumes and switches answer, the equaliser, the room
// effects and the surround are unset until the program fills them in.
void SetFreshValues(Chip& c) {
  c.values.clear();
  const std::pair<const char*, const char*> recording[] = {
      {"GetMaxVol", "30"},        {"GetMinVol", "-12"},          {"GetVolStep", "0.1875"},
      {"VolumeControl", "21.6"},  {"VolumeScalarControl", "0.8"}, {"MuteControl", "0"},
      {"AAVolumeControl", "-15"}, {"AAVolumeScalarControl", "0.5"}, {"AAMuteControl", "1"},
      {"Enable_MAGICVOICE", "0"}, {"MagicVoice_Selection", "0"},  {"Enable_ENC_LFX", "0"},
      {"Enable_MICECHO", "1"}};
  for (const auto& [n, v] : recording) c.values[std::string("rec:") + n] = v;
  if (c.monitor) {
    c.values["rec:GetAAMaxVol"] = "0";
    c.values["rec:GetAAMinVol"] = "-30";
    c.values["rec:GetAAVolStep"] = "1";
  }
}

std::vector<Device> ParseDevices(const std::string& text) {
  std::vector<Device> list;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, '/')) {
    Device d{0, 0};
    if (std::sscanf(item.c_str(), "%d:%d", &d.type, &d.state) == 2) list.push_back(d);
  }
  return list;
}

void Configure(Chip& c, const std::string& faults) {
  std::stringstream in(faults);
  std::string item;
  std::vector<std::string> absent;
  while (std::getline(in, item, ',')) {
    if (item == "init") c.initFault = true;
    else if (item == "features:short") c.shortFeatures = true;
    else if (item == "nomagic") c.magic = false;
    else if (item == "nomonitor") c.monitor = false;
    else if (item == "noeq") c.equaliser = false;
    else if (item.rfind("read:", 0) == 0) c.readFaults.insert(item.substr(5));
    else if (item.rfind("write:", 0) == 0) c.writeFaults.insert(item.substr(6));
    else if (item.rfind("absent:", 0) == 0) absent.push_back(item.substr(7));
    else if (item.rfind("playback=", 0) == 0) c.playback = ParseDevices(item.substr(9));
    else if (item.rfind("recording=", 0) == 0) c.recording = ParseDevices(item.substr(10));
  }
  SetFreshValues(c);
  for (const std::string& name : absent) {
    c.values.erase("rec:" + name);
    c.values.erase("play:" + name);
  }
}

void LoadState(Chip& c) {
  if (c.statePath.empty()) return;
  std::ifstream in(c.statePath);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos && eq > 0) c.values[line.substr(0, eq)] = line.substr(eq + 1);
  }
}

void SaveState(const Chip& c) {
  if (c.statePath.empty()) return;
  const std::string temporary = c.statePath + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const auto& [key, value] : c.values)
      if (key.find(":Get") == std::string::npos) out << key << '=' << value << '\n';
    if (!out) return;
  }
  std::rename(temporary.c_str(), c.statePath.c_str());
}

void EnsureConfigured() {
  if (g_configured) return;
  g_configured = true;
  const char* faults = std::getenv("VORLANTH_LABCHIP_FAULTS");
  Configure(g_chip, faults ? faults : "");
}

const std::vector<Device>& DevicesOf(int32_t direction) {
  return direction == kConfLibRecording ? g_chip.recording : g_chip.playback;
}

// Which extra a property must come with; "" for none checked.
std::string WantedExtra(const std::string& name) {
  if (name == "VolumeControl" || name == "VolumeScalarControl") return "channel-1";
  if (name == "AAVolumeControl" || name == "AAVolumeScalarControl") return "channel0";
  if (name == "VirtualSurroundEffectControl") return "surround";
  return "";
}

std::string ExtraText(void** extra) {
  if (!extra || !*extra) return "none";
  int32_t first = 0;
  std::memcpy(&first, *extra, sizeof first);
  if (first == -1) return "channel-1";
  if (first == 0) return "channel0";
  // Anything else is taken as the address of the surround record.
  const int32_t* record = nullptr;
  std::memcpy(&record, *extra, sizeof record);
  if (record && record[0] == 4 && record[1] == -1 && record[2] == 0) return "surround";
  return "other";
}

std::string FeatureText(bool recording) {
  if (g_chip.shortFeatures) return "1,,2,3,4,5,6";
  unsigned a = 0;
  if (recording) {
    a = 0x1u | (g_chip.monitor ? 0x2u : 0u) | (g_chip.magic ? 0x20000u : 0u);
  } else {
    a = g_chip.equaliser ? 0x3u : 0u;
  }
  return std::to_string(a) + ",0,0,0,0,0,0";
}

}  // namespace

LABCHIP_EXPORT int ConfLibInit(void) {
  std::lock_guard<std::mutex> lock(g_lock);
  EnsureConfigured();
  if (const char* state = std::getenv("VORLANTH_LABCHIP_STATE")) {
    g_chip.statePath = state;
    LoadState(g_chip);
  }
  g_chip.log += "init\n";
  return g_chip.initFault ? kFailed : kOk;
}

LABCHIP_EXPORT int ConfLibUnInit(void) { return kOk; }
LABCHIP_EXPORT int CreateDeviceList(void) { return kOk; }
LABCHIP_EXPORT int RegisterCallbackFunction(void*) { return kOk; }
LABCHIP_EXPORT int ShowAsioPanel(void) { return kFailed; }
LABCHIP_EXPORT int PlayTestSound(void) { return kFailed; }
LABCHIP_EXPORT int StopTestSound(void) { return kOk; }
LABCHIP_EXPORT int CloseTestSound(void) { return kOk; }

LABCHIP_EXPORT int GetDeviceCount(int32_t direction, int32_t* count) {
  std::lock_guard<std::mutex> lock(g_lock);
  EnsureConfigured();
  if (!count) return kBadArgument;
  *count = static_cast<int32_t>(DevicesOf(direction).size());
  return kOk;
}

LABCHIP_EXPORT int GetDeviceById(int32_t direction, int32_t index, ConfLibDevice* device) {
  std::lock_guard<std::mutex> lock(g_lock);
  EnsureConfigured();
  const auto& list = DevicesOf(direction);
  if (!device || index < 0 || index >= static_cast<int32_t>(list.size())) return kBadArgument;
  const Device& d = list[static_cast<std::size_t>(index)];
  *device = ConfLibDevice{(direction + 1) * 100 + index, d.type, 0, d.state};
  return kOk;
}

LABCHIP_EXPORT int PropertyControl(ConfLibDevice device, const char16_t* name, void** value, void** extra,
                                   int32_t set) {
  std::lock_guard<std::mutex> lock(g_lock);
  EnsureConfigured();
  const std::string property = Narrow(name);
  const std::string extraText = ExtraText(extra);
  g_chip.log += (set ? "write " : "read ") + property;
  if (device.type <= 0 || !value || !*value) {
    g_chip.log += " no-device\n";
    return kBadArgument;
  }
  const bool recording = device.type == kRecordingType;
  const std::string key = (recording ? "rec:" : "play:") + property;
  if (property == "GetSupportFeature") {
    g_chip.log += "\n";
    if (set) return kFailed;
    PutText(value, FeatureText(recording));
    return kOk;
  }
  const std::string wanted = WantedExtra(property);
  if (!wanted.empty() && extraText != wanted) {
    g_chip.log += " bad-extra " + extraText + "\n";
    return kBadArgument;
  }
  if (!set) {
    const auto it = g_chip.values.find(key);
    if (g_chip.readFaults.count(property) || it == g_chip.values.end()) {
      g_chip.log += " failed\n";
      return kFailed;
    }
    g_chip.log += " = " + it->second + "\n";
    PutText(value, it->second);
    return kOk;
  }
  // What this chip cannot do it refuses to set.
  const bool eqProperty = property.rfind("EQ_", 0) == 0 || property == "Enable_EQ_GFX" ||
                          property == "VirtualSurroundEffectControl";
  const bool monitorProperty = property.rfind("AA", 0) == 0;
  if (g_chip.writeFaults.count(property) || property.rfind("Get", 0) == 0 ||
      (!g_chip.equaliser && eqProperty) || (!g_chip.monitor && monitorProperty) ||
      (!g_chip.magic && property.find("MAGICVOICE") != std::string::npos)) {
    g_chip.log += " failed\n";
    return kFailed;
  }
  std::string text;
  if (IsFloat(property)) {
    float f = 0;
    std::memcpy(&f, *value, sizeof f);
    text = FloatText(f);
  } else {
    int32_t i = 0;
    std::memcpy(&i, *value, sizeof i);
    text = std::to_string(i);
  }
  g_chip.values[key] = text;
  g_chip.log += " " + text + (extraText == "none" ? "" : " " + extraText) + "\n";
  SaveState(g_chip);
  return kOk;
}

// ---------------------------------------------------------------- test hooks

// Back to a fresh chip with the given faults (the same words as the variable).
LABCHIP_EXPORT void LabChipConfigure(const char* faults) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_chip = Chip{};
  g_configured = true;
  Configure(g_chip, faults ? faults : "");
}

// The calls since the last configure, one per line ("write EQ_Slider1 18");
// copies at most size - 1 bytes and answers the whole length.
LABCHIP_EXPORT int LabChipCallLog(char* out, int size) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (out && size > 0) {
    const std::size_t n = std::min(g_chip.log.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, g_chip.log.data(), n);
    out[n] = 0;
  }
  return static_cast<int>(g_chip.log.size());
}

// A property's value as text ("" when it has none); direction 0 playback, 1 recording.
LABCHIP_EXPORT int LabChipValue(int32_t direction, const char* name, char* out, int size) {
  std::lock_guard<std::mutex> lock(g_lock);
  EnsureConfigured();
  const auto it = g_chip.values.find(std::string(direction == kConfLibRecording ? "rec:" : "play:") + name);
  const std::string text = it == g_chip.values.end() ? std::string() : it->second;
  if (out && size > 0) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
  }
  return it == g_chip.values.end() ? -1 : static_cast<int>(text.size());
}
