/*
 * Keeps the pad's light record in step between the device, the profile file and the light
 * settings. InConfig brackets each device write or info read with BeginConfig and EndConfig.
 * ReadSettings reads the current profile index at memory 0, then that profile's record, and
 * converts it with the effect values LoadDefaults loads on first need. Light changes run from
 * ApplyLightSettings through the observer to CommitLightSettings. That call saves the profile file
 * and then writes the record through WriteLightRecord.
 */
#include "pages/core/MousePadDeviceCore.h"

#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"

using namespace device;

namespace pages {

namespace {

// One name per array element, in element order, taken from member key.
std::vector<std::string> Names(const Json::Value& list, const char* key) {
  std::vector<std::string> names;
  for (Json::ArrayIndex i = 0; i < JsonArraySize(list); ++i) names.push_back(JsonString(JsonMember(list[i], key)));
  return names;
}

}  // namespace

CMousePadDeviceCore::CMousePadDeviceCore(CDeviceCommandChannel& channel, CBasicProfiledata& profile,
                                         int effectFamily)
    : m_channel(channel), m_profile(profile), m_effectFamily(effectFamily) {}

void CMousePadDeviceCore::SetProfilePaths(const std::string& profilePath, const std::string& defaultPath) {
  m_profilePath = profilePath;
  m_defaultProfilePath = defaultPath;
}

template <typename Body>
int CMousePadDeviceCore::InConfig(Body body) {
  // A closed channel returns before BeginConfig, so body never runs.
  if (!m_channel.IsOpen()) return kResultClosedOrReadFailed;
  int r = BeginConfig(m_channel);
  if (r != kResultOk) return r;
  r = body();
  // A failed step still ends the sequence, so the device does not stay in
  // configuration mode; the step's failure is the result.
  const int end = EndConfig(m_channel);
  // The step's error outranks the end's; the end's result counts only when the step succeeded.
  return r != kResultOk ? r : end;
}

int CMousePadDeviceCore::ReadInfoBlock() {
  return InConfig([this] {
    // Read into a local block so m_info changes only on success.
    std::array<uint8_t, kInfoBlockSize> block{};
    const int r = device::ReadInfoBlock(m_channel, block.data());
    if (r == kResultOk) m_info = block;
    return r;
  });
}

int CMousePadDeviceCore::ReadSettings() {
  m_channel.SetLightPause(0);
  // The previous record is taken even when the reads below then fail and leave m_record as it was.
  m_previousRecord = m_record;
  if (!m_channel.IsOpen()) {
    m_record.fill(0);
    m_record[padrecord::kProfile] = static_cast<uint8_t>(m_currentProfile.load());
    return kResultClosedOrReadFailed;
  }
  uint8_t index = 0;
  // Byte 0 of memory holds the current profile index; the record is then read at index x
  // kPadProfileStride.
  int r = ReadMemory(m_channel, &index, 1, 0);
  if (r != kResultOk) return r;
  PadLightRecord bytes{};
  r = ReadMemory(m_channel, bytes.data(), bytes.size(), static_cast<uint16_t>(index * kPadProfileStride));
  if (r != kResultOk) return r;
  // The effect values are needed to map the device's effect byte into the record.
  if (m_effectValues.empty()) LoadDefaults();
  m_record = PadRecordFromDevice(bytes.data(), m_effectValues);
  m_currentProfile = index;
  return kResultOk;
}

int CMousePadDeviceCore::ReadDeviceSettings() {
  // The result is dropped; after a failed read m_currentProfile still holds the last known index.
  ReadSettings();
  return m_currentProfile.load();
}

int CMousePadDeviceCore::LoadProfileFile() {
  // Empty paths leave the profile object's own paths in place.
  if (!m_defaultProfilePath.empty()) m_profile.SetDefaultDataPath(m_defaultProfilePath);
  if (!m_profilePath.empty()) m_profile.SetProfilePath(m_profilePath);
  m_profile.LoadDocument(m_profile.GetProfilePath());
  m_light = m_profile.GetLightInfo();
  // The record takes the light even when no document loaded.
  ApplyLightToPadRecord(m_record, m_light);
  return m_profile.GetDocument().isObject() ? kResultOk : kResultNoProfile;
}

void CMousePadDeviceCore::LoadDefaults() {
  // m_folder is joined without a separator, so it must end in "/".
  m_macroNames = Names(JsonMember(ReadJsonFile(m_folder + "yorbe_macro.config"), "MacroInfo"), "MacroName");
  const std::string defaults = m_defaultFolder.empty() ? DefaultDataFolder() : m_defaultFolder;
  const Json::Value lights = JsonMember(ReadJsonFile(defaults + "default_light.json"), "DefaultLightName");
  // One list per device family; a file with a single flat list serves all.
  const Json::Value& family =
      JsonElement(lights, static_cast<Json::ArrayIndex>(m_effectFamily)).isArray()
          ? JsonElement(lights, static_cast<Json::ArrayIndex>(m_effectFamily))
          : lights;
  m_effectNames = Names(family, "LightName");
  m_effectValues.clear();
  m_effectVisible.clear();
  for (Json::ArrayIndex i = 0; i < JsonArraySize(family); ++i) {
    m_effectValues.push_back(JsonInt(JsonMember(family[i], "value"), -1));
    const Json::Value& visible = JsonMember(family[i], "visible");
    // A missing flag counts as 1, a bool as itself, anything else as an integer defaulting to 1;
    // any nonzero value becomes 1, so "visible": 0 hides the entry.
    m_effectVisible.push_back(visible.isNull() ? 1 : (visible.isBool() ? visible.asBool() : JsonInt(visible, 1)) ? 1 : 0);
  }
  m_userLightNames = Names(JsonMember(ReadJsonFile(m_folder + "yorbe_light.config"), "LightInfo"), "LightName");
}

int CMousePadDeviceCore::WriteLightRecord(int profile) {
  // An out-of-range profile is rejected before any device or file access.
  if (profile < 0 || profile >= kPadProfileCount) return kResultClosedOrReadFailed;
  if (m_effectValues.empty()) LoadDefaults();
  // Works on a copy so byte 0 of m_record keeps the read profile.
  PadLightRecord page = m_record;
  page[padrecord::kProfile] = static_cast<uint8_t>(profile);
  const PadLightRecord bytes = PadRecordToDevice(page, m_effectValues);
  return InConfig([&] {
    return WriteMemory(m_channel, bytes.data(), bytes.size(), static_cast<uint16_t>(profile * kPadProfileStride));
  });
}

int CMousePadDeviceCore::CommitLightSettings(const LightInfo& light, int profile) {
  // Cleared first so a failure from an earlier call does not carry over.
  m_lastSaveFailed = false;
  m_light = light;
  ApplyLightToPadRecord(m_record, light);
  // Only a loaded document is saved, since saving an unloaded one would keep only the light.
  if (m_profile.GetDocument().isObject()) {
    m_profile.SetLightInfo(light);
    m_lastSaveFailed = !m_profile.SaveDocument();
  }
  // A device failure is returned ahead of a save failure.
  const int r = WriteLightRecord(profile == kCurrentDeviceProfile ? CurrentProfile() : profile);
  if (r != kResultOk) return r;
  return m_lastSaveFailed ? kResultProfileNotSaved : kResultOk;
}

LightApplyResult CMousePadDeviceCore::ApplyLightSettings(const LightInfo& info) {
  LightApplyResult result;
  result.light = info;
  const bool loaded = m_profile.GetDocument().isObject();
  // The observer runs before the device write.
  if (m_lightChanged) m_lightChanged(info);
  const int r = CommitLightSettings(info, kCurrentDeviceProfile);
  result.saved = loaded && !m_lastSaveFailed;
  // The file-save failure is already in result.saved, so written carries only the device outcome.
  result.written = r == kResultProfileNotSaved ? kResultOk : r;
  return result;
}

void CMousePadDeviceCore::SetFollowsSync(bool on) {
  // An unchanged flag returns early, so the pause word is not rewritten and the observer does not
  // fire.
  if (FollowsSync() == on) return;
  m_channel.SetLightPause(on ? 1 : 0);
  if (m_pauseChanged) m_pauseChanged();
}

}  // namespace pages
