/*
 * Runs the mouse's device exchanges over a CDeviceCommandChannel and keeps the profile document,
 * the host page and the cached device state in step. A full read takes the info block, key table
 * and positions first, then the profile file, then the settings record. Writes build records and
 * key tables from the profile and send them inside InConfig sessions. The cached info block, key
 * table and m_positions feed later key and macro writes, and m_keyTableRead and m_infoRead guard
 * the writes that need them. A link that drops between steps gives kOffline (0), except in macro
 * downloads, where 0 means success.
 */
#include "pages/core/MouseDeviceCore.h"

#include <algorithm>
#include <thread>

#include "config/DataFolders.h"
#include "config/EventImage.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"

using namespace device;

namespace pages {

namespace {

// This is the result whenever the link is gone; because it is 0, macro downloads report offline as
// kMacroDownloadFailed instead.
constexpr int kOffline = 0;

// Pushes one name per element, so the indices line up with the list.
std::vector<std::string> Names(const Json::Value& list, const char* key) {
  std::vector<std::string> names;
  for (Json::ArrayIndex i = 0; i < JsonArraySize(list); ++i)
    names.push_back(JsonString(JsonMember(list[i], key)));
  return names;
}

}  // namespace

CMouseDeviceCore::CMouseDeviceCore(CDeviceCommandChannel& channel, CMouseProfiledata& profile,
                                   IMouseDeviceHost& host)
    : m_channel(channel), m_profile(profile), m_host(host) {
  // Every key starts without a position until a key table is read.
  m_positions.fill(kNoKeyPosition);
}

void CMouseDeviceCore::SetDataFolder(const std::string& folder) {
  m_folder = folder;
  // The position memory shares the mouse's data folder.
  m_positionMemory.SetFolder(folder);
}

void CMouseDeviceCore::SetProfilePaths(const std::string& profilePath,
                                       const std::string& defaultPath) {
  m_profilePath = profilePath;
  m_defaultProfilePath = defaultPath;
}

bool CMouseDeviceCore::Online() {
  // LinkCheck costs no I/O on the cable.
  return m_channel.IsOpen() && LinkCheck(m_channel);
}

template <typename Body>
int CMouseDeviceCore::InConfig(Body body, int offline) {
  // The link is checked before the session starts, after it starts and after the body; a drop at
  // any of these points returns `offline` without calling EndConfig.
  if (!Online()) return offline;
  int r = BeginConfig(m_channel);
  if (r != kResultOk) return r;
  if (!Online()) return offline;
  r = body();
  // A failed step still ends the sequence, so the mouse does not stay in
  // configuration mode; the step's failure is the result.
  if (!Online()) return offline;
  const int end = EndConfig(m_channel);
  // A failure in the body takes precedence over EndConfig's result.
  return r != kResultOk ? r : end;
}

bool CMouseDeviceCore::ReadInfoBlockInto(std::array<uint8_t, kInfoBlockSize>& block, int& result) {
  // Reads into a scratch copy so a failed read leaves the caller's block untouched.
  std::array<uint8_t, kInfoBlockSize> read{};
  result = device::ReadInfoBlock(m_channel, read.data());
  if (result != kResultOk) return false;
  block = read;
  return true;
}

int CMouseDeviceCore::MacroCount() const {
  // Reads macro.config from the folder on every call.
  const Json::Value list = ReadJsonFile(m_folder + "macro.config");
  return static_cast<int>(JsonArraySize(JsonMember(list, "MacroInfo")));
}

// --- reads ---------------------------------------------------------------

int CMouseDeviceCore::ReadDeviceAll() {
  // Nothing else is read if the info block or key table fails.
  const int r = ReadInfoAndKeys();
  if (r != kResultOk) return r;
  const int loaded = LoadProfileFile();
  // The settings record is read after the profile file so that its values are written into the
  // loaded document.
  const int settings = ReadSettingsRecord();
  m_host.RefreshPage();
  m_host.StartLightPreview();
  // What the device did not give comes first; the file's troubles after.
  if (settings != kResultOk && settings != kResultProfileNotSaved) return settings;
  return loaded != kResultOk ? loaded : settings;
}

int CMouseDeviceCore::ReadDeviceSettings() {
  const int index = ReadMouseSettings();
  m_host.RefreshPage();
  return index;
}

int CMouseDeviceCore::ReadInfoAndKeys() {
  // Set when the block is neither ready nor fresh; the caller then gets kResultClosedOrReadFailed
  // and no DPI ranges are set.
  bool invalid = false;
  const int r = InConfig(
      [&]() -> int {
        std::array<uint8_t, kInfoBlockSize> block{};
        int k = kResultOk;
        if (!ReadInfoBlockInto(block, k)) return k;
        m_info = block;
        m_infoRead = true;
        // Byte 7 = 9 marks a ready block; a fresh one, with byte 7 zero after 0xAA 0x55, is marked
        // and written back before use.
        if (block[7] != 9) {
          const bool fresh = block[7] == 0 && block[0] == 0xAA && block[1] == 0x55;
          if (!fresh) {
            invalid = true;
            m_host.ReportInfoBlock(false);
            return kResultClosedOrReadFailed;
          }
          block[7] = 9;
          if (!Online()) return kOffline;
          k = WriteInfoBlock(m_channel, block.data());
          if (k != kResultOk) return k;
          m_info = block;
        }
        m_host.ReportInfoBlock(true);
        // Byte 5 is the key count, and the channel's data size is three bytes per key.
        if (!m_channel.SetDataSize(block[5] * 3u)) return kResultClosedOrReadFailed;
        if (!Online()) return kOffline;
        std::array<uint8_t, kKeyTableBytes> table{};
        k = device::ReadKeyTable(m_channel, table.data());
        if (k != kResultOk) return k;
        m_keyTable = table;
        m_keyTableRead = true;
        // Keys reassigned earlier no longer hold their factory triples: the
        // positions remembered for this model keep them reachable.
        const std::string model = MouseModelName(block.data());
        const ResolvedKeyPositions resolved =
            ResolveKeyPositions(m_keyTable.data(), block[5], m_positionMemory.Positions(model));
        m_positions = resolved.positions;
        m_positionSources = resolved.sources;
        // Only factory-triple matches are learnt, never positions that came from memory.
        m_positionMemory.Learn(model, resolved.matched);
        return kResultOk;
      },
      kOffline);
  if (r == kResultOk && !invalid)
    m_host.SetDpiRanges(DpiSliderMax(SensorFromInfoBlock(m_info.data())), kDpiEditMax);
  return invalid ? kResultClosedOrReadFailed : r;
}

int CMouseDeviceCore::ReadMouseSettings() {
  const int r = ReadSettingsRecord();
  // Returns the profile index read, or 0 when the read failed; a profile that could not be saved
  // still counts as read.
  return r == kResultOk || r == kResultProfileNotSaved ? m_currentProfile.load() : 0;
}

int CMouseDeviceCore::ReadSettingsRecord() {
  m_lastSaveFailed = false;
  // Reading the settings ends any light pause, which SetFollowsSync uses for following sync.
  m_channel.SetLightPause(0);
  m_previousLight = m_light;
  if (!Online()) return kOffline;
  uint8_t index = 0;
  // Byte 0 of the settings memory is the current profile index; the record is then read at index x
  // kMouseProfileStride.
  int k = ReadMemory(m_channel, &index, 1, 0);
  if (k != kResultOk) return k;
  if (!Online()) return kOffline;
  MouseSettingsRecord r{};
  k = ReadMemory(m_channel, r.data(), r.size(), static_cast<uint16_t>(index * kMouseProfileStride));
  if (k != kResultOk) return k;

  using namespace record;
  r[kProfile] = index;
  if (m_effectValues.empty()) LoadDefaults();
  // The device effect byte becomes its position in the effect list, loaded first if it is still
  // empty; a byte not in the list stays as read.
  auto effect = std::find(m_effectValues.begin(), m_effectValues.end(), r[kEffect]);
  if (effect != m_effectValues.end()) r[kEffect] = static_cast<uint8_t>(effect - m_effectValues.begin());
  r[9] = 0;
  m_record = r;
  m_currentProfile = index;
  m_currentStage = r[kCurrentStage];

  m_light.selectItem = r[kEffect];
  m_light.light = r[kBrightness];
  m_light.speed = static_cast<uint8_t>(r[kSpeed] > 4 ? 0 : 4 - r[kSpeed]);
  m_light.multiColor = r[kColourful];
  m_light.red = r[kRed];
  m_light.green = r[kGreen];
  m_light.blue = r[kBlue];

  // A profile that was never loaded is not written: its file would be
  // replaced by a document holding only these values.
  if (!m_profile.GetDocument().isObject()) return kResultOk;
  // Only the light fields the record carries replace the profile's; the others stay.
  m_profile.SetLightInfo(WithDeviceLight(m_profile.GetLightInfo()));
  MouseSystemSettings s = m_profile.GetMouseSystemSettings();
  s.reportRate = r[kReportRate];
  s.linearCalibration = r[kLinearCalibration];
  s.ripple = r[kRipple];
  s.bleSleep1 = r[kBleSleep1];
  s.bleSleep2 = r[kBleSleep2];
  s.deviceSleep1 = r[kDeviceSleep1];
  s.deviceSleep2 = r[kDeviceSleep2];
  s.keyDebounceTime = r[kKeyDebounce];
  s.logoLedMode = r[kLogoLedMode];
  m_profile.SetMouseSystemSettings(s);
  m_settings = s;
  m_profile.SetActiveStage(r[kCurrentStage]);
  m_lastSaveFailed = !m_profile.SaveDocument();
  if (m_lastSaveFailed) {
    // A profile that cannot be kept (often only the shipped default in
    // memory) is not what the mouse uses: its stages are the mouse's own.
    const size_t count = m_stages.empty() ? kStageCount : std::min(m_stages.size(), kStageCount);
    std::vector<DpiStage> stages;
    for (size_t i = 0; i < count; ++i) stages.push_back(StageFromRecord(r, i));
    m_stages = stages;
    m_profile.SetDpiStages(stages);
  }
  return m_lastSaveFailed ? kResultProfileNotSaved : kResultOk;
}

LightInfo CMouseDeviceCore::WithDeviceLight(LightInfo into) const {
  into.selectItem = m_light.selectItem;
  into.light = m_light.light;
  into.speed = m_light.speed;
  into.multiColor = m_light.multiColor;
  into.red = m_light.red;
  into.green = m_light.green;
  into.blue = m_light.blue;
  return into;
}

int CMouseDeviceCore::LoadProfileFile() {
  if (!m_defaultProfilePath.empty()) m_profile.SetDefaultDataPath(m_defaultProfilePath);
  if (!m_profilePath.empty()) m_profile.SetProfilePath(m_profilePath);
  m_profile.LoadDocument(m_profile.GetProfilePath());
  m_keys = m_profile.GetKeyList();
  m_light = m_profile.GetLightInfo();
  m_stages = m_profile.GetDpiStages();
  m_settings = m_profile.GetMouseSystemSettings();
  // Returns kResultNoProfile when the document did not load as an object; the cached fields are
  // taken from the profile either way.
  return m_profile.GetDocument().isObject() ? kResultOk : kResultNoProfile;
}

// --- writes --------------------------------------------------------------

MouseSettingsRecord CMouseDeviceCore::RecordOfProfile(int value) {
  std::vector<DpiStage> stages = m_profile.GetDpiStages();
  return BuildMouseSettingsRecord(m_profile.GetLightInfo(), m_profile.GetMouseSystemSettings(), stages,
                                  m_profile.GetActiveStage(), static_cast<uint8_t>(value));
}

int CMouseDeviceCore::WriteSettings(int profile, int value) {
  // The mouse numbers its profiles with one nibble.
  if (profile < 0 || profile > 15) return kResultClosedOrReadFailed;
  return WriteRecord(profile, RecordOfProfile(value));
}

int CMouseDeviceCore::WriteRecord(int profile, const MouseSettingsRecord& r) {
  return InConfig(
      [&] {
        return WriteMemory(m_channel, r.data(), r.size(),
                           static_cast<uint16_t>(profile * kMouseProfileStride));
      },
      kOffline);
}

int CMouseDeviceCore::WriteKeys(int page, const std::vector<KeyAssignmentPair>& assignments) {
  // Without a table read from this mouse there is nothing to start from, and
  // writing zeros would wipe every key.
  if (!m_keyTableRead) return kResultClosedOrReadFailed;
  std::vector<uint8_t> table;
  const int r = PrepareKeyTable(assignments, table);
  if (r != kResultOk) return r;
  // The table is prepared, including a fresh info block read, before the session starts; page
  // selects the device's table page.
  return InConfig([&] { return device::WriteKeyTable(m_channel, table.data(), page); }, kOffline);
}

int CMouseDeviceCore::PrepareKeyTable(const std::vector<KeyAssignmentPair>& assignments,
                                      std::vector<uint8_t>& table) {
  if (!Online()) return kOffline;
  // The key count comes from the block as the mouse has it now.
  std::array<uint8_t, kInfoBlockSize> block{};
  int r = kResultOk;
  if (!ReadInfoBlockInto(block, r)) return r;
  m_info = block;
  // A key count of zero is refused before any table is built.
  const int keyCount = block[5];
  if (keyCount == 0 || !m_channel.SetDataSize(keyCount * 3u)) return kResultClosedOrReadFailed;
  // The table is built on the cached key table, so keys without positions keep their last-read
  // bytes.
  table = BuildKeyTable(m_keyTable.data(), keyCount, assignments, m_positions, MacroCount());
  return kResultOk;
}

int CMouseDeviceCore::WriteProfile() {
  // Without a key table, only the settings record is written, to profile 0 with value 0.
  if (!m_keyTableRead) return WriteSettings(0, 0);
  std::vector<uint8_t> table;
  int r = PrepareKeyTable(m_keys, table);
  if (r != kResultOk) return r;
  // Here the record always goes to address 0 and the key table to page 0.
  const MouseSettingsRecord record = RecordOfProfile(0);
  // One session instead of one per block: two exchanges fewer on every switch.
  r = InConfig(
      [&]() -> int {
        const int k = WriteMemory(m_channel, record.data(), record.size(), 0);
        if (k != kResultOk) return k;
        if (!Online()) return kOffline;
        return device::WriteKeyTable(m_channel, table.data(), 0);
      },
      kOffline);
  if (r != kResultOk) return r;
  // Macros are sent only after the record and the table succeed, and any macro failure becomes
  // kResultWriteFailed.
  const std::vector<int> used = GetUsedMacros();
  if (used.empty()) return kResultOk;
  return WriteMacros(used) == 0 ? kResultOk : kResultWriteFailed;
}

std::vector<int> CMouseDeviceCore::GetUsedMacros() const {
  return UsedMacros(m_keys, m_positions, MacroCount());
}

int CMouseDeviceCore::WriteMacros(const std::vector<int>& macroIndices) {
  // 0 is the success of a download, so no failure may read as 0.
  if (!Online()) return kMacroDownloadFailed;
  std::array<uint8_t, kInfoBlockSize> block{};
  int r = kResultOk;
  if (!ReadInfoBlockInto(block, r)) return kMacroDownloadFailed;
  m_info = block;
  // BuildMacroImage gets byte 6 of the fresh block times 128, e.g. 16 gives 2048.
  const MacroImage image = BuildMacroImage(m_folder, macroIndices, block[6] * 128);
  switch (image.status) {
    case MacroImageStatus::NothingToSend: return 0;
    case MacroImageStatus::TooManyEvents:
    // Both rejections return the image's own result code without opening a session.
    case MacroImageStatus::TooLarge: return image.result;
    case MacroImageStatus::Ready: break;
  }
  r = InConfig(
      [&] { return device::WriteMacroData(m_channel, image.image.data(), image.image.size()); },
      kMacroDownloadFailed);
  // Any session failure, offline included, becomes kMacroDownloadFailed.
  return r == kResultOk ? 0 : kMacroDownloadFailed;
}

int CMouseDeviceCore::WriteShootData() {
  if (!Online()) return kOffline;
  std::array<uint8_t, kInfoBlockSize> block{};
  int r = kResultOk;
  if (!ReadInfoBlockInto(block, r)) return r;
  m_info = block;
  const ShootImage image =
      BuildShootImage(m_folder, m_defaultFolder.empty() ? DefaultDataFolder() : m_defaultFolder);
  if (image.status != ShootImageStatus::Ready) return kResultWriteFailed;
  return InConfig(
      [&] { return device::WriteShootData(m_channel, image.image.data(), image.image.size()); },
      kOffline);
}

int CMouseDeviceCore::ReadBattery() {
  // While battery reads are suppressed, this reports offline without a link check.
  if (!m_channel.IsOpen() || m_batterySuppressed || !LinkCheck(m_channel)) return kOffline;
  uint8_t status[6] = {};
  const int r = ReadStatus(m_channel, status, 2, 0);
  if (r != kResultOk) return r;
  // Byte 3 of the status is filled here: 1 over a receiver, 0 otherwise.
  status[3] = m_channel.IsReceiver() ? 1 : 0;
  m_host.ReportBattery(status);
  return kResultOk;
}

bool CMouseDeviceCore::CheckLink() {
  // Only a receiver link is checked; any other link gives false.
  return m_channel.IsOpen() && m_channel.IsReceiver() && LinkCheck(m_channel);
}

int CMouseDeviceCore::RewriteInfoBlock() {
  // Only a block read from this mouse goes back; an empty copy would wipe it.
  if (!m_infoRead) return kResultClosedOrReadFailed;
  // Hands-off is lifted first, even when the mouse then turns out to be offline.
  m_channel.SetHandsOff(false);
  if (!Online()) return kOffline;
  std::array<uint8_t, kInfoBlockSize> block = m_info;
  block[7] = 9;
  const int r = WriteInfoBlock(m_channel, block.data());
  if (r == kResultOk) m_info = block;
  // A full reread is requested whatever the write's result.
  m_host.RequestReadAll(kRewriteReadDelayMs);
  return r;
}

// --- files ---------------------------------------------------------------

void CMouseDeviceCore::LoadDefaults() {
  // Macro and user light names come from the mouse's folder; the effect names and values come from
  // the shipped defaults.
  m_macroNames = Names(JsonMember(ReadJsonFile(m_folder + "macro.config"), "MacroInfo"), "MacroName");
  LoadLightEffects();
  m_userLightNames = Names(JsonMember(ReadJsonFile(m_folder + "yorbe_light.config"), "LightInfo"), "LightName");
}

void CMouseDeviceCore::LoadLightEffects() {
  const std::string defaults = m_defaultFolder.empty() ? DefaultDataFolder() : m_defaultFolder;
  const Json::Value lights = JsonMember(ReadJsonFile(defaults + "default_light.json"), "DefaultLightName");
  // The file lists the effects per device family; the mouse's are first.
  const Json::Value& mouse = JsonElement(lights, 0).isArray() ? JsonElement(lights, 0) : lights;
  m_effectNames = Names(mouse, "LightName");
  m_effectValues.clear();
  m_effectVisible.clear();
  for (Json::ArrayIndex i = 0; i < JsonArraySize(mouse); ++i) {
    // An entry without a value reads -1, which no device byte can match.
    m_effectValues.push_back(JsonInt(JsonMember(mouse[i], "value"), -1));
    const Json::Value& visible = JsonMember(mouse[i], "visible");
    // A missing visible counts as shown, a boolean counts as it is, and a number counts as shown
    // when it is non-zero.
    m_effectVisible.push_back(visible.isNull() ? 1 : (visible.isBool() ? visible.asBool() : JsonInt(visible, 1)) ? 1 : 0);
  }
}

bool CMouseDeviceCore::RepairMacroAssignments() {
  LoadDefaults();
  const int macros = static_cast<int>(m_macroNames.size());
  bool changed = false;
  for (KeyAssignmentPair& k : m_keys) {
    // Only macro keys whose number lies past the macros listed in macro.config are reset to their
    // default triple.
    if (!IsMacroType(k.type) || k.param1 < macros) continue;
    k.type = k.defaultType;
    k.param1 = k.defaultParam1;
    k.param2 = k.defaultParam2;
    changed = true;
  }
  if (changed) {
    // The profile and the host hear of it only when a key changed; nothing is saved to disk here.
    m_profile.SetKeyList(m_keys);
    m_host.KeyListChanged();
  }
  return changed;
}

// --- key editor ----------------------------------------------------------

bool CMouseDeviceCore::StoreKeyAssignment(int key, KeyFunction function) {
  // Keys out of range are refused; the change goes into the profile document but not to disk or to
  // the device.
  if (key < 0 || key >= static_cast<int>(m_keys.size())) return false;
  KeyAssignmentPair& k = m_keys[static_cast<size_t>(key)];
  k.type = function.type;
  k.param1 = function.p1;
  k.param2 = function.p2;
  m_profile.SetKeyList(m_keys);
  return true;
}

CMouseDeviceCore::KeySendResult CMouseDeviceCore::SendKeyAssignments() {
  KeySendResult r;
  // A profile that was never loaded is not written over the file.
  r.saved = m_profile.GetDocument().isObject() && m_profile.SaveDocument();
  m_lastSaveFailed = !r.saved;
  // Keys are written whatever the save result; macros follow only when the keys succeed, and
  // r.macros keeps WriteMacros's code.
  r.keys = WriteKeysFromPage(0);
  if (r.keys != kResultOk) return r;
  const std::vector<int> used = GetUsedMacros();
  if (!used.empty()) r.macros = WriteMacros(used);
  return r;
}

// --- panel commits -------------------------------------------------------

int CMouseDeviceCore::SaveAndWriteSettings() {
  // Saving flushes the file to disk, which takes as long as a device exchange.
  // The record and a copy of the document are taken first; the save then runs
  // beside the write instead of before it, and is done when this returns.
  const MouseSettingsRecord record = RecordOfProfile(0);
  bool saved = false;
  // The init-captures copy the document and path, so the save uses the state taken before the
  // write, and saved is read only after join.
  std::thread save([this, &saved, document = m_profile.GetDocument(), path = m_profile.GetProfilePath()] {
    saved = m_profile.StoreDocument(document, path);
  });
  const int r = WriteRecord(0, record);
  save.join();
  m_lastSaveFailed = !saved;
  // A write failure takes precedence over a failed save.
  if (r != kResultOk) return r;
  return saved ? kResultOk : kResultProfileNotSaved;
}

int CMouseDeviceCore::CommitSystemSettings(const MouseSystemSettings& settings) {
  m_settings = settings;
  m_profile.SetMouseSystemSettings(settings);
  return SaveAndWriteSettings();
}

bool CMouseDeviceCore::SaveSystemSettings(const MouseSystemSettings& settings) {
  m_settings = settings;
  m_profile.SetMouseSystemSettings(settings);
  m_lastSaveFailed = !m_profile.SaveDocument();
  return !m_lastSaveFailed;
}

int CMouseDeviceCore::CommitDpiSlider(int stage, int position) {
  std::vector<DpiStage> stages = m_profile.GetDpiStages();
  // A slider position that StoreSliderPosition rejects changes nothing and returns
  // kResultClosedOrReadFailed.
  if (!StoreSliderPosition(stages, stage, position, Sensor())) return kResultClosedOrReadFailed;
  m_stages = stages;
  m_profile.SetDpiStages(stages);
  return SaveAndWriteSettings();
}

int CMouseDeviceCore::CommitDpiStages(const std::vector<DpiStage>& stages, int currentStage) {
  m_stages = stages;
  m_profile.SetDpiStages(stages);
  m_profile.SetActiveStage(currentStage);
  m_currentStage = currentStage;
  return SaveAndWriteSettings();
}

// --- lighting ------------------------------------------------------------

LightApplyResult CMouseDeviceCore::ApplyLightSettings(const LightInfo& info) {
  LightApplyResult result;
  result.light = info;
  // Without a loaded profile, nothing is stored, signalled or written.
  if (!m_profile.GetDocument().isObject()) {
    result.written = kResultNoProfile;
    return result;
  }
  m_light = info;
  m_profile.SetLightInfo(info);
  m_host.LightSettingsChanged();
  const int r = SaveAndWriteSettings();
  result.saved = !m_lastSaveFailed;
  // A failed save shows in result.saved, not as a write failure.
  result.written = r == kResultProfileNotSaved ? kResultOk : r;
  return result;
}

void CMouseDeviceCore::SetFollowsSync(bool on) {
  // Only a change of state touches the channel and the host; light pause 1 means the mouse follows
  // sync.
  if (FollowsSync() == on) return;
  m_channel.SetLightPause(on ? 1 : 0);
  m_host.LightPauseChanged();
}

// --- notifications -------------------------------------------------------

void CMouseDeviceCore::HandleNotification(uint16_t code, bool fromCable) {
  // Codes 0x10xx carry the profile in the low nibble, and 0x11xx carry the stage in the next
  // nibble as well; e.g. 0x1123 gives profile 3 and stage 2.
  const int high = code >> 8;
  if (code == kReadAgainCode) {
    m_host.RequestReadSettings(kRereadRequestDelayMs);
  } else if (code == kKeyPressCode) {
    // The page restarts the reactive preview only while that effect shows.
    if (fromCable) m_host.RestartReactivePreview();
  } else if ((high == 0x10 || high == 0x11) && m_channel.IsOpen()) {
    m_currentProfile = code & 0x0F;
    if (high == 0x11) m_currentStage = (code >> 4) & 0x0F;
    m_host.RefreshPage();
  }
}

}  // namespace pages
