/*
 * Runs every exchange of the keyboard page with the device and keeps what it learns: the
 * information block, the key tables, key positions, the settings record, the current profile and
 * the per-key colours. Multi-command reads and writes go through InConfig, which brackets them
 * with BeginConfig and EndConfig and checks the link between steps. Once a key table has been
 * read, key positions are rebuilt whenever it or the profile is loaded, and new matches go to the
 * position memory. Light and system settings are stored into the profile, saved, then written as a
 * settings record. Notifications turn into host refresh or reread requests.
 */
#include "pages/core/KeyboardDeviceCore.h"

#include <algorithm>

#include "config/DataFolders.h"
#include "config/EventImage.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "pages/core/NotificationListener.h"

using namespace device;

namespace pages {

namespace {

// Result when the channel is closed or the link is down (no I/O is done then), and also when an
// operation is not due.
constexpr int kOffline = 0;
// "default_light.json" lists the effects per device family; the keyboard's second.
constexpr Json::ArrayIndex kKeyboardEffectList = 1;

// One name per element of list, in order, taken from its member key.
std::vector<std::string> Names(const Json::Value& list, const char* key) {
  std::vector<std::string> names;
  for (Json::ArrayIndex i = 0; i < JsonArraySize(list); ++i) names.push_back(JsonString(JsonMember(list[i], key)));
  return names;
}

}  // namespace

CKeyboardDeviceCore::CKeyboardDeviceCore(CDeviceCommandChannel& channel, CKeyboardProfiledata& profile,
                                         IKeyboardDeviceHost& host)
    : m_channel(channel), m_profile(profile), m_host(host) {
  // Until a key table is read, every position of the default key count is unknown.
  m_positions.assign(static_cast<size_t>(m_keyCount), kKeyboardNoPosition);
}

void CKeyboardDeviceCore::SetDataFolder(const std::string& folder) {
  m_folder = folder;
  m_positionMemory.SetFolder(folder);
}

void CKeyboardDeviceCore::SetProfilePaths(const std::string& profilePath, const std::string& defaultPath) {
  m_profilePath = profilePath;
  m_defaultProfilePath = defaultPath;
}

void CKeyboardDeviceCore::SetKeyCount(int count) {
  // Out-of-range counts are clamped. resize keeps the existing positions and marks the new ones
  // unknown. TableBytes follows this count at 3 bytes per key.
  m_keyCount = std::clamp(count, 0, kKeyboardPageKeys);
  m_positions.resize(static_cast<size_t>(m_keyCount), kKeyboardNoPosition);
}

// Checked before and between device steps, so a disconnect stops a sequence early.
bool CKeyboardDeviceCore::Online() { return m_channel.IsOpen() && LinkCheck(m_channel); }

template <typename Body>
int CKeyboardDeviceCore::InConfig(Body body) {
  if (!Online()) return kOffline;
  int r = BeginConfig(m_channel);
  if (r != kResultOk) return r;
  if (!Online()) return kOffline;
  r = body();
  // A failed step still ends the configuration.
  if (!Online()) return kOffline;
  const int end = EndConfig(m_channel);
  // The body's failure outranks EndConfig's: body failing and EndConfig succeeding gives the
  // body's result, and body succeeding gives EndConfig's result.
  return r != kResultOk ? r : end;
}

int CKeyboardDeviceCore::MacroCount() const {
  // Reads macro.config on every call; the count is the size of its MacroInfo array.
  return static_cast<int>(JsonArraySize(JsonMember(ReadJsonFile(m_folder + "macro.config"), "MacroInfo")));
}

// --- reads ---------------------------------------------------------------------

int CKeyboardDeviceCore::ReadDeviceAll() {
  // A failure reading the information block or key tables stops here, before the profile is
  // touched. After that, the profile load, the settings read, the refresh and the preview all run,
  // whatever their results.
  const int r = ReadInfoAndKeys();
  if (r != kResultOk) return r;
  const int loaded = LoadProfileFile();
  const int settings = ReadSettingsRecord();
  m_host.RefreshPage();
  m_host.StartLightPreview();
  // A device failure of the settings read wins. Next comes a missing profile, then a failed save,
  // so the result is 1 only when both steps succeeded.
  if (settings != kResultOk && settings != kKeyboardProfileNotSaved) return settings;
  return loaded != kResultOk ? loaded : settings;
}

int CKeyboardDeviceCore::ReadDeviceSettings() {
  // Taking the request clears it, so several reload notifications before this read cause a single
  // reload.
  if (TakeReloadRequest()) LoadProfileFile();
  const int index = ReadKeyboardSettings();
  m_host.RefreshPage();
  return index;
}

int CKeyboardDeviceCore::ReadInfoAndKeys() {
  // The reads go into locals, so a failure part-way leaves the kept block and tables as they were.
  // They are committed only after the whole sequence succeeds.
  std::array<uint8_t, kInfoBlockSize> info{};
  std::array<uint8_t, kKeyboardTableBytes> table{}, third{};
  const int r = InConfig([&]() -> int {
    int k = device::ReadInfoBlock(m_channel, info.data());
    if (k != kResultOk) return k;
    // The data size must match the page's table (key count x 3 bytes) before the tables are read.
    // A refused size counts as a failed read.
    if (!m_channel.SetDataSize(static_cast<unsigned>(TableBytes()))) return kResultClosedOrReadFailed;
    if (!Online()) return kOffline;
    k = device::ReadKeyTable(m_channel, table.data());
    if (k != kResultOk) return k;
    if (!Online()) return kOffline;
    return device::ReadKeyTableThird(m_channel, third.data());
  });
  if (r != kResultOk) return r;
  m_info = info;
  m_keyTable = table;
  m_keyTableThird = third;
  // This flag enables BuildPositions and WriteKeys.
  m_keyTableRead = true;
  BuildPositions();
  return kResultOk;
}

// Keys are matched to table slots by their factory functions: the profile's defaults, or the
// current assignments when there are none, cut or padded to the key count. Remembered positions
// for this model fill in keys whose functions were reassigned, and new matches go to Learn, which
// saves them.
void CKeyboardDeviceCore::BuildPositions() {
  if (!m_keyTableRead) return;
  // The factory functions are the profile's default assignments.
  std::vector<KeyAssignmentPair> keys = m_profile.GetDefaultKeyList();
  if (keys.empty()) keys = m_keys;
  keys.resize(static_cast<size_t>(m_keyCount));
  const std::string model = KeyboardModelName(m_info.data());
  const KeyboardPositions remembered = m_positionMemory.Positions(model, keys.size());
  ResolvedKeyboardPositions resolved = ResolveKeyboardPositions(m_keyTable.data(), m_keyCount, keys, remembered);
  m_positions = std::move(resolved.positions);
  m_positionSources = std::move(resolved.sources);
  m_positionMemory.Learn(model, resolved.matched);
}

int CKeyboardDeviceCore::ReadSettingsRecord() {
  // Cleared first, so the flag reflects only this read's save.
  m_lastSaveFailed = false;
  // Set before any check, so the pause is cleared even when the keyboard is offline.
  m_channel.SetLightPause(0);
  if (!Online()) return kOffline;
  uint8_t index = 0;
  // Byte 0 of memory holds the current profile index. That profile's record starts at index x
  // kKeyboardProfileStride.
  int k = ReadMemory(m_channel, &index, 1, 0);
  if (k != kResultOk) return k;
  if (!Online()) return kOffline;
  KeyboardSettingsRecord r{};
  k = ReadMemory(m_channel, r.data(), r.size(), static_cast<uint16_t>(index * kKeyboardProfileStride));
  if (k != kResultOk) return k;

  using namespace kbrecord;
  // The record is stamped with the index read. The effect byte is replaced by the page item that
  // KeyboardLightOfRecord chose, which needs the default effect values loaded first.
  r[kProfile] = index;
  if (m_effectValues.empty()) LoadDefaults();
  const LightInfo before = m_light;
  m_light = KeyboardLightOfRecord(r, m_effectValues, m_light);
  r[kEffect] = m_light.selectItem;
  r[kCleared] = 0;
  m_record = r;
  m_currentProfile = index;
  // The effect restarts when the selection changed, and always for the per-key effect.
  if (m_light.selectItem != before.selectItem || m_light.selectItem == kKeyboardPerKeyEffect)
    m_host.RestartLightEffect();

  // Without a profile document, the record is kept, nothing is stored or saved, and the read
  // counts as success.
  if (!m_profile.GetDocument().isObject()) return kResultOk;
  KeyboardSystemSettings s = m_profile.GetKeyboardSystemSettings();
  // Only these three flag bytes go from the record into the profile's system settings.
  s.key6Flag = r[kKey6Flag];
  s.wFlag = r[kWFlag];
  s.winFlag = r[kWinFlag];
  // The polling rate byte is not taken back: the profile's choice stands.
  m_profile.SetKeyboardSystemSettings(s);
  m_settings = s;
  m_profile.SetLightInfo(m_light);
  m_lastSaveFailed = !m_profile.SaveDocument();
  return m_lastSaveFailed ? kKeyboardProfileNotSaved : kResultOk;
}

int CKeyboardDeviceCore::ReadKeyboardSettings() {
  const int r = ReadSettingsRecord();
  // A failed save still counts as a read; any other failure gives 0.
  return r == kResultOk || r == kKeyboardProfileNotSaved ? m_currentProfile.load() : 0;
}

int CKeyboardDeviceCore::LoadProfileFile() {
  // Empty paths leave the profile's own paths in place.
  if (!m_defaultProfilePath.empty()) m_profile.SetDefaultDataPath(m_defaultProfilePath);
  if (!m_profilePath.empty()) m_profile.SetProfilePath(m_profilePath);
  m_profile.LoadDocument(m_profile.GetProfilePath());
  m_keys = m_profile.GetKeyList();
  m_light = m_profile.GetLightInfo();
  m_settings = m_profile.GetKeyboardSystemSettings();
  // Positions are rebuilt because the profile's default assignments may now differ.
  BuildPositions();
  return m_profile.GetDocument().isObject() ? kResultOk : kKeyboardNoProfile;
}

int CKeyboardDeviceCore::ReadPerKeyLight() {
  if (!Online()) return kOffline;
  const size_t bytes = static_cast<size_t>(TableBytes());
  std::array<std::vector<uint8_t>, kKeyboardProfiles> read;
  // Each profile's block of key count x 3 bytes is read into a local. m_perKey is replaced only
  // after every profile read succeeds, so a failure keeps the old colours.
  for (int p = 0; p < kKeyboardProfiles; ++p) {
    std::vector<uint8_t> block(bytes, 0);
    if (!Online()) return kOffline;
    const int r = ReadBlock(m_channel, block.data(), bytes, p, kKeyboardLightBlockSize);
    if (r != kResultOk) return r;
    read[static_cast<size_t>(p)] = std::move(block);
  }
  m_perKey = std::move(read);
  return kResultOk;
}

std::vector<uint8_t> CKeyboardDeviceCore::PerKeyColours(int profile) const {
  if (profile < 0 || profile >= kKeyboardProfiles) return {};
  return m_perKey[static_cast<size_t>(profile)];
}

// --- writes --------------------------------------------------------------------

int CKeyboardDeviceCore::WriteSettings(int profile, int value) {
  // The record is built from the profile's light and system settings, not from m_light, so callers
  // store into the profile first.
  if (profile < 0 || profile >= kKeyboardProfiles) return kResultClosedOrReadFailed;
  if (m_effectValues.empty()) LoadDefaults();
  const KeyboardSettingsRecord r = BuildKeyboardSettingsRecord(m_profile.GetLightInfo(), m_profile.GetKeyboardSystemSettings(),
                                                               m_effectValues, static_cast<uint8_t>(value));
  return InConfig([&] {
    // For example, CommitLightSettings for profile 2 writes at 2 x stride with byte 0 = 2.
    return WriteMemory(m_channel, r.data(), r.size(), static_cast<uint16_t>(profile * kKeyboardProfileStride));
  });
}

// The write happens even when the save failed. A device failure outranks the save failure, which
// otherwise turns success into kKeyboardProfileNotSaved.
int CKeyboardDeviceCore::SaveAndWrite(int profile, int value) {
  m_lastSaveFailed = !m_profile.SaveDocument();
  const int r = WriteSettings(profile, value);
  if (r != kResultOk) return r;
  return m_lastSaveFailed ? kKeyboardProfileNotSaved : kResultOk;
}

int CKeyboardDeviceCore::CommitLightSettings(int profile, const LightInfo& light) {
  // A bad profile index changes nothing, not even m_light.
  if (profile < 0 || profile >= kKeyboardProfiles) return kResultClosedOrReadFailed;
  m_light = light;
  m_profile.SetLightInfo(light);
  return SaveAndWrite(profile, profile);
}

LightApplyResult CKeyboardDeviceCore::ApplyLightSettings(const LightInfo& info) {
  LightApplyResult result;
  result.light = info;
  // Without a profile document, nothing is stored or written.
  if (!m_profile.GetDocument().isObject()) {
    result.written = kKeyboardNoProfile;
    return result;
  }
  m_light = info;
  m_profile.SetLightInfo(info);
  m_host.LightSettingsChanged();
  const int profile = CurrentProfile();
  // An out-of-range current profile falls back to 0. A failed save is reported through saved, so
  // written carries only the device result.
  const int r = CommitLightSettings(profile >= 0 && profile < kKeyboardProfiles ? profile : 0, info);
  result.saved = !m_lastSaveFailed;
  result.written = r == kKeyboardProfileNotSaved ? kResultOk : r;
  return result;
}

void CKeyboardDeviceCore::SetFollowsSync(bool on) {
  // The host is told only when the state actually changes.
  if (FollowsSync() == on) return;
  m_channel.SetLightPause(on ? 1 : 0);
  m_host.LightPauseChanged();
}

int CKeyboardDeviceCore::WritePerKeyColours(int profile, const std::vector<uint8_t>& colours) {
  if (profile < 0 || profile >= kKeyboardProfiles) return kResultClosedOrReadFailed;
  if (!Online()) return kOffline;
  // The block always covers the full key count x 3 bytes: shorter colour lists are zero-padded and
  // longer ones cut.
  std::vector<uint8_t> block(static_cast<size_t>(TableBytes()), 0);
  std::copy_n(colours.begin(), std::min(colours.size(), block.size()), block.begin());
  const int r = WriteBlock(m_channel, block.data(), block.size(), profile, kKeyboardLightBlockSize);
  // On success the block becomes the kept colours. On failure, streaming pauses for m_lightPauseMs
  // under the lock StreamFrame uses.
  if (r == kResultOk) {
    m_perKey[static_cast<size_t>(profile)] = block;
  } else {
    std::lock_guard<std::mutex> g(m_streamLock);
    m_streamPausedUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_lightPauseMs);
  }
  return r;
}

int CKeyboardDeviceCore::WritePerKeyLight(int profile, const std::vector<uint32_t>& frame) {
  if (m_effectValues.empty()) LoadDefaults();
  // Defaults are loaded first because the effect mapping needs them. Any effect other than per-key
  // returns 0 without I/O.
  if (KeyboardDeviceEffect(m_light.selectItem, m_effectValues) != kKeyboardPerKeyEffect) return kOffline;
  return WritePerKeyColours(profile, PerKeyLightBuffer(frame, LedToPosition(static_cast<int>(frame.size())), false));
}

int CKeyboardDeviceCore::StreamFrame(const std::vector<uint32_t>& frame, int effect) {
  if (effect != kKeyboardMusicEffect && effect != kKeyboardStreamEffect) return kOffline;
  if (!m_channel.IsOpen() || m_channel.IsReceiver()) return kOffline;
  std::lock_guard<std::mutex> g(m_streamLock);
  const auto now = std::chrono::steady_clock::now();
  // Frames that arrive during the pause after a failed write or send are dropped with 0.
  if (now < m_streamPausedUntil) return kOffline;
  const std::vector<uint8_t> buffer = PerKeyLightBuffer(frame, LedToPosition(static_cast<int>(frame.size())), true);
  const int r = StreamLightFrame(m_channel, buffer.data(), static_cast<size_t>(TableBytes()));
  if (r != kResultOk) {
    // The pause is counted from this frame's time.
    m_streamPausedUntil = now + std::chrono::milliseconds(m_lightPauseMs);
    return r;
  }
  ++m_streamed;
  return kResultOk;
}

int CKeyboardDeviceCore::WriteKeys(const std::vector<KeyAssignmentPair>& assignments) {
  // Without a table read from this keyboard, zeros would wipe every key.
  if (!m_keyTableRead) return kResultClosedOrReadFailed;
  // The built table is copied into a zeroed full-size buffer after the channel's data size is set
  // to the page's table bytes.
  const std::vector<uint8_t> table =
      BuildKeyboardKeyTable(m_keyTable.data(), m_keyCount, assignments, m_positions, MacroCount());
  std::vector<uint8_t> full(kKeyboardTableBytes, 0);
  std::copy(table.begin(), table.end(), full.begin());
  const int r = InConfig([&]() -> int {
    if (!m_channel.SetDataSize(static_cast<unsigned>(TableBytes()))) return kResultClosedOrReadFailed;
    return device::WriteKeyTable(m_channel, full.data(), 0);
  });
  // Only a successful write updates the kept table; a failure leaves it as last read or written.
  if (r == kResultOk) std::copy(table.begin(), table.end(), m_keyTable.begin());
  return r;
}

std::vector<int> CKeyboardDeviceCore::GetUsedMacros() const {
  return KeyboardUsedMacros(m_keys, m_positions, MacroCount());
}

int CKeyboardDeviceCore::WriteMacros(const std::vector<int>& macroIndices) {
  // A fresh information block is read without InConfig and replaces the kept one.
  if (!Online()) return kKeyboardMacroDownloadFailed;
  std::array<uint8_t, kInfoBlockSize> block{};
  if (device::ReadInfoBlock(m_channel, block.data()) != kResultOk) return kKeyboardMacroDownloadFailed;
  m_info = block;
  // Byte 6 of the block times 128 is passed on: for example, 4 gives 512.
  const MacroImage image = BuildMacroImage(m_folder, macroIndices, block[6] * 128);
  switch (image.status) {
    // Nothing to send counts as success, 0. Too many events or too large returns the image's own
    // result without I/O.
    case MacroImageStatus::NothingToSend: return 0;
    case MacroImageStatus::TooManyEvents:
    case MacroImageStatus::TooLarge: return image.result;
    case MacroImageStatus::Ready: break;
  }
  const int r = InConfig([&] { return device::WriteMacroData(m_channel, image.image.data(), image.image.size()); });
  // Here success is 0, not 1, and any failure collapses to kKeyboardMacroDownloadFailed.
  return r == kResultOk ? 0 : kKeyboardMacroDownloadFailed;
}

int CKeyboardDeviceCore::ReadBattery() {
  if (!Online()) return kOffline;
  uint8_t status[6] = {};
  const int r = ReadStatus(m_channel, status, 6, 0);
  if (r != kResultOk) return r;
  // Byte 3 is overwritten before the host sees it: 1 through the receiver, 0 on the cable.
  status[3] = m_channel.IsReceiver() ? 1 : 0;
  m_host.ReportBattery(status);
  return kResultOk;
}

bool CKeyboardDeviceCore::CheckLink() {
  // A cable connection gives false, even when linked.
  return m_channel.IsOpen() && m_channel.IsReceiver() && LinkCheck(m_channel);
}

void CKeyboardDeviceCore::LoadDefaults() {
  m_macroNames = Names(JsonMember(ReadJsonFile(m_folder + "macro.config"), "MacroInfo"), "MacroName");
  // An unset default folder falls back to DefaultDataFolder.
  const std::string defaults = m_defaultFolder.empty() ? DefaultDataFolder() : m_defaultFolder;
  const Json::Value lights = JsonMember(ReadJsonFile(defaults + "default_light.json"), "DefaultLightName");
  const Json::Value& keyboard =
      JsonElement(lights, kKeyboardEffectList).isArray() ? JsonElement(lights, kKeyboardEffectList) : lights;
  m_effectNames = Names(keyboard, "LightName");
  m_effectValues.clear();
  m_effectVisible.clear();
  for (Json::ArrayIndex i = 0; i < JsonArraySize(keyboard); ++i) {
    // A missing value becomes -1, keeping values aligned with names.
    m_effectValues.push_back(JsonInt(JsonMember(keyboard[i], "value"), -1));
    const Json::Value& visible = JsonMember(keyboard[i], "visible");
    // An absent flag means visible. A bool is used as it is. Anything else goes through JsonInt
    // with default 1, and nonzero means visible.
    m_effectVisible.push_back(visible.isNull() ? 1 : (visible.isBool() ? visible.asBool() : JsonInt(visible, 1)) ? 1 : 0);
  }
}

bool CKeyboardDeviceCore::RepairMacroAssignments() {
  LoadDefaults();
  const int macros = static_cast<int>(m_macroNames.size());
  bool changed = false;
  for (KeyAssignmentPair& k : m_keys) {
    // For example, with 3 macro names, a key of type 0x70 or 0x71 with param1 3 or more is reset
    // to its default function.
    if ((k.type != 0x70 && k.type != 0x71) || k.param1 < macros) continue;
    k.type = k.defaultType;
    k.param1 = k.defaultParam1;
    k.param2 = k.defaultParam2;
    changed = true;
  }
  // The profile is updated and the host told only when something changed; nothing is saved here.
  if (changed) {
    m_profile.SetKeyList(m_keys);
    m_host.KeyListChanged();
  }
  return changed;
}

bool CKeyboardDeviceCore::StoreKeyAssignment(int key, KeyFunction function) {
  // Out-of-range keys are refused. The assignment goes into the profile but is neither saved nor
  // written.
  if (key < 0 || key >= static_cast<int>(m_keys.size())) return false;
  KeyAssignmentPair& k = m_keys[static_cast<size_t>(key)];
  k.type = function.type;
  k.param1 = function.p1;
  k.param2 = function.p2;
  m_profile.SetKeyList(m_keys);
  return true;
}

CKeyboardDeviceCore::KeySendResult CKeyboardDeviceCore::SendKeyAssignments() {
  KeySendResult r;
  // The save is tried only with a document. A failed or skipped save is recorded but does not stop
  // the key write.
  r.saved = m_profile.GetDocument().isObject() && m_profile.SaveDocument();
  m_lastSaveFailed = !r.saved;
  r.keys = WriteKeysFromPage();
  if (r.keys != kResultOk) return r;
  const std::vector<int> used = GetUsedMacros();
  // Macros are sent only after the keys succeed and at least one macro is used; otherwise macros
  // stays 0.
  if (!used.empty()) r.macros = WriteMacros(used);
  return r;
}

int CKeyboardDeviceCore::CommitKeyboardSettings(const KeyboardSystemSettings& settings) {
  m_settings = settings;
  m_profile.SetKeyboardSystemSettings(settings);
  // Writes profile 0's record with byte 0 = 0.
  return SaveAndWrite(0, 0);
}

bool CKeyboardDeviceCore::SaveKeyboardSettings(const KeyboardSystemSettings& settings) {
  m_settings = settings;
  m_profile.SetKeyboardSystemSettings(settings);
  // Nothing is written to the device.
  m_lastSaveFailed = !m_profile.SaveDocument();
  return !m_lastSaveFailed;
}

void CKeyboardDeviceCore::HandleNotification(uint16_t code, bool fromCable) {
  const int high = code >> 8;
  // Exact codes are checked before the high-byte groups.
  if (code == kReadAgainCode) {
    m_host.RequestReadSettings(kKeyboardRereadDelayMs);
  } else if (code == kReloadProfileCode) {
    // The flag is set before the reread is requested, so ReadDeviceSettings sees it.
    m_reloadProfile = true;
    m_host.RequestReadSettings(kKeyboardRereadDelayMs);
  } else if (code == 0) {
    // Per-key colours edited on the keyboard itself.
    if (fromCable && m_light.selectItem == kKeyboardPerKeyEffect) m_host.RequestReadSettings(kKeyboardRereadDelayMs);
  } else if (high == 0x10) {
    // 0x10xx: the low nibble is the current profile (0x1003 gives 3), taken only while the channel
    // is open.
    if (!m_channel.IsOpen()) return;
    m_currentProfile = code & 0x0F;
    m_host.RefreshPage();
  } else if (high == 0x11) {
    // 0x11xx: the low nibble is the profile and the next nibble the second value, so 0x1123 gives
    // profile 3 and second value 2. Other codes are ignored.
    m_currentProfile = code & 0x0F;
    m_secondValue = (code >> 4) & 0x0F;
    m_host.RefreshPage();
  }
}

}  // namespace pages
