#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/BasicProfiledata.h"
#include "device/DeviceCommandChannel.h"
#include "device/DeviceCommands.h"
#include "pages/core/ILightSettingsDevice.h"
#include "pages/core/PadLightRecord.h"

namespace pages {

// The device-side work of the mouse pad page: its light record per profile
// on the pad and in the profile file, the reads and writes of that record,
// and the light effect list. The page owns one and so does the command line,
// so both send the same frames. The headset, which keeps the same record,
// builds on it (CHeadsetDeviceCore).
//
// Every device operation first checks that the command channel is open; a
// failing command stops the sequence, the copies keep what they had, and a
// sequence that began its configuration still ends it. Device operations run
// on one thread at a time (the UI thread, or the command line's).
class CMousePadDeviceCore : public ILightSettingsDevice {
 public:
  // Where each kind's effects stand in "default_light.json".
  static constexpr int kPadEffectFamily = 2;
  static constexpr int kHeadsetEffectFamily = 3;
  // CommitLightSettings' profile: the one the device reported as current.
  static constexpr int kCurrentDeviceProfile = -1;
  // Result of a write or commit whose profile file could not be written
  // (the device may have been written); the mouse's value.
  static constexpr int kResultProfileNotSaved = -301;
  static constexpr int kResultNoProfile = -302;

  CMousePadDeviceCore(device::CDeviceCommandChannel& channel, CBasicProfiledata& profile,
                      int effectFamily = kPadEffectFamily);
  ~CMousePadDeviceCore() override = default;

  // The kind's data folder (macro list, light file), ending in "/".
  void SetDataFolder(const std::string& folder) { m_folder = folder; }
  const std::string& DataFolder() const { return m_folder; }
  // The current profile's file and the default profile it falls back to.
  void SetProfilePaths(const std::string& profilePath, const std::string& defaultPath);
  // Where "default_light.json" is read from, ending in "/"; the program's
  // DefaultData/ when empty.
  void SetDefaultDataFolder(const std::string& folder) { m_defaultFolder = folder; }

  // --- reads ---------------------------------------------------------------
  // BeginConfig, the information block, EndConfig. 1 when all worked.
  int ReadInfoBlock();
  // The current profile index and its light record. The light pause word is
  // cleared and the previous record kept first. kResultOk, or the failing
  // command's result (the record then keeps what it had). With the channel
  // closed nothing is read: the record becomes zero but for byte 0, the last
  // known profile, and the result is 0.
  int ReadSettings();
  // ReadSettings as the page reports it: the current profile index (the
  // last known one when nothing could be read).
  int ReadDeviceSettings();
  // Loads the profile file (or the default) and takes its light into the
  // light settings and the record. kResultOk, or kResultNoProfile when
  // neither could be read (the copies are then zero).
  int LoadProfileFile();
  // The light effect list of the kind, the macro names and the user's light
  // effect names.
  void LoadDefaults();

  // --- writes --------------------------------------------------------------
  // The light record into the device's record of `profile` (0..4), its byte
  // 0 the profile: BeginConfig, WriteMemory of 21 bytes at profile x 64,
  // EndConfig. 0 for a profile out of range or a closed channel.
  int WriteLightRecord(int profile);
  // The light record into the profile the device reported as current.
  int WriteSettings() { return WriteLightRecord(CurrentProfile()); }
  // What the lighting editor and the synchronised lighting call: the light
  // settings are stored in the loaded profile and saved, taken into the
  // record and written into the device's `profile` (kCurrentDeviceProfile:
  // the current one). The device's result when the write failed, else
  // kResultProfileNotSaved when the file could not be written, else 1. A
  // profile that was never loaded is not saved (its file would lose all but
  // the light); the device is still written.
  int CommitLightSettings(const LightInfo& light, int profile = kCurrentDeviceProfile);
  bool LastSaveFailed() const { return m_lastSaveFailed; }

  // --- what the lighting editor and Synchronise do (ILightSettingsDevice) ---
  int LightDeviceKind() const override { return 3; }
  bool LightChannelOpen() const override { return m_channel.IsOpen(); }
  LightInfo CurrentLightSettings() const override { return m_light; }
  // CommitLightSettings into the current profile; the page hears of the new
  // light first, so its preview shows it while the device is written.
  LightApplyResult ApplyLightSettings(const LightInfo& info) override;
  void SetFollowsSync(bool on) override;
  bool FollowsSync() const override { return m_channel.LightPause() != 0; }
  // The page's part: lightChanged after new light settings were stored,
  // pauseChanged after the synchronised-lighting flag changed.
  void SetLightObservers(std::function<void(const LightInfo&)> lightChanged, std::function<void()> pauseChanged) {
    m_lightChanged = std::move(lightChanged);
    m_pauseChanged = std::move(pauseChanged);
  }

  // --- state ---------------------------------------------------------------
  const PadLightRecord& LightRecord() const { return m_record; }
  const PadLightRecord& PreviousLightRecord() const { return m_previousRecord; }
  // The record's light over the profile's other light fields.
  LightInfo RecordLight() const { return LightFromPadRecord(m_record, m_light); }
  int CurrentProfile() const { return m_currentProfile.load(); }
  const LightInfo& LightSettings() const { return m_light; }
  const std::array<uint8_t, device::kInfoBlockSize>& InfoBlock() const { return m_info; }
  const std::vector<int>& LightEffectValues() const { return m_effectValues; }
  const std::vector<std::string>& LightEffectNames() const { return m_effectNames; }
  // The effect list's "visible" flags (1 where the entry has none).
  const std::vector<int>& LightEffectVisible() const { return m_effectVisible; }
  const std::vector<std::string>& MacroNames() const { return m_macroNames; }
  const std::vector<std::string>& UserLightNames() const { return m_userLightNames; }
  device::CDeviceCommandChannel& Channel() { return m_channel; }
  CBasicProfiledata& Profile() { return m_profile; }

 protected:
  // Runs body between BeginConfig and EndConfig; 0 with the channel closed.
  template <typename Body>
  int InConfig(Body body);

  device::CDeviceCommandChannel& m_channel;
  CBasicProfiledata& m_profile;

 private:
  int m_effectFamily;
  std::string m_folder;
  std::string m_defaultFolder;
  std::string m_profilePath;
  std::string m_defaultProfilePath;
  bool m_lastSaveFailed = false;

  std::array<uint8_t, device::kInfoBlockSize> m_info{};
  PadLightRecord m_record{};
  PadLightRecord m_previousRecord{};
  std::atomic<int> m_currentProfile{0};
  LightInfo m_light{};
  std::vector<int> m_effectValues;
  std::vector<std::string> m_effectNames;
  std::vector<int> m_effectVisible;
  std::function<void(const LightInfo&)> m_lightChanged;
  std::function<void()> m_pauseChanged;
  std::vector<std::string> m_macroNames;
  std::vector<std::string> m_userLightNames;
};

}  // namespace pages
