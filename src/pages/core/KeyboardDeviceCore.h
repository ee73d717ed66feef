#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "config/KeyFunction.h"
#include "config/KeyboardProfiledata.h"
#include "device/DeviceCommandChannel.h"
#include "device/DeviceCommands.h"
#include "pages/core/IKeyboardDeviceHost.h"
#include "pages/core/ILightSettingsDevice.h"
#include "pages/core/KeyboardKeyTable.h"
#include "pages/core/KeyPositionMemory.h"
#include "pages/core/KeyboardSettingsRecord.h"

namespace pages {

// The keyboard's own notification code: its profile file changed on the
// device side, so it is loaded again before the next settings read.
inline constexpr uint16_t kReloadProfileCode = 0x0402;
inline constexpr int kKeyboardRereadDelayMs = 50;
// After a failed light write or stream the keyboard is left alone this long.
inline constexpr int kKeyboardLightPauseMs = 200;
// The per-key light area: one 512-byte block per profile.
inline constexpr int kKeyboardLightBlockSize = 512;

// Results beside the device's codes (as the mouse's core has them).
inline constexpr int kKeyboardProfileNotSaved = -301;
inline constexpr int kKeyboardNoProfile = -302;
// Result of WriteMacros when the link or a command failed.
inline constexpr int kKeyboardMacroDownloadFailed = -1;

// The device work of the keyboard page without UI: the page owns one and so
// does the command line. It keeps what the page knows of the keyboard (the
// information block, both key tables, key positions, the current profile,
// the per-key colours of the five profiles) and runs every exchange.
//
// Every operation first checks the command channel and, through the
// receiver, LinkCheck; without them it returns 0 without I/O. A failing step
// ends the sequence with its result, and the keyboard is still told that the
// configuration ended. Device operations run on one thread at a time;
// HandleNotification comes from the listener threads and StreamFrame from
// whichever thread renders.
class CKeyboardDeviceCore : public ILightSettingsDevice {
 public:
  CKeyboardDeviceCore(device::CDeviceCommandChannel& channel, CKeyboardProfiledata& profile,
                      IKeyboardDeviceHost& host);

  // The keyboard's data folder (macros, key positions), ending in "/".
  void SetDataFolder(const std::string& folder);
  const std::string& DataFolder() const { return m_folder; }
  void SetProfilePaths(const std::string& profilePath, const std::string& defaultPath);
  // Where "default_light.json" is read from, ending in "/".
  void SetDefaultDataFolder(const std::string& folder) { m_defaultFolder = folder; }
  // The page's key and LED counts (the page table's); 170 each by default.
  void SetKeyCount(int count);
  int PageKeyCount() const { return m_keyCount; }
  void SetLightPauseMs(int ms) { m_lightPauseMs = ms; }

  // --- reads ------------------------------------------------------------------
  // Information block and both key tables, the profile, the settings record,
  // then refresh and preview. 1 when all worked; else the first device
  // failure, or kKeyboardNoProfile / kKeyboardProfileNotSaved.
  int ReadDeviceAll();
  // The profile again first when the keyboard said it changed, then the
  // settings record and refresh; the current profile index.
  int ReadDeviceSettings();
  // Begin, information block, key tables (first and third), end; then the
  // key positions. 1 when the whole sequence worked.
  int ReadInfoAndKeys();
  // The current profile and its record, into the page light and the profile
  // (saved). 1, the failing command's result (nothing changes then), or
  // kKeyboardProfileNotSaved.
  int ReadSettingsRecord();
  // The same as the page asks for it: the current profile, 0 when not read.
  int ReadKeyboardSettings();
  int LoadProfileFile();
  // The per-key colours of the five profiles.
  int ReadPerKeyLight();

  // --- writes -----------------------------------------------------------------
  // The record at profile x 25 with byte 0 = value.
  int WriteSettings(int profile, int value);
  // The lighting editor's operation: these light settings into the profile,
  // the profile saved, the record of device profile N written (byte 0 = N).
  int CommitLightSettings(int profile, const LightInfo& light);

  // --- what the lighting editor and Synchronise do (ILightSettingsDevice) ---
  int LightDeviceKind() const override { return 1; }
  bool LightChannelOpen() const override { return m_channel.IsOpen(); }
  LightInfo CurrentLightSettings() const override { return m_light; }
  // CommitLightSettings for the keyboard's current profile; the host shows
  // the new settings before the write.
  LightApplyResult ApplyLightSettings(const LightInfo& info) override;
  void SetFollowsSync(bool on) override;
  bool FollowsSync() const override { return m_channel.LightPause() != 0; }
  // The per-key colours of an LED frame (colours as they are) into the
  // block of a profile: 1, or the write's failure; nothing for effects
  // other than the per-key one (result 0).
  int WritePerKeyLight(int profile, const std::vector<uint32_t>& frame);
  // Colours by device position (3 bytes each) into a profile's block.
  int WritePerKeyColours(int profile, const std::vector<uint8_t>& colours);
  // A rendered frame to the keyboard: only on the cable, only for the music
  // and streamed effects, never while a failed send's pause runs; a frame
  // meeting a busy channel is dropped by the channel. 1 sent, 0 not due.
  int StreamFrame(const std::vector<uint32_t>& frame, int effect);
  size_t StreamedFrames() const { return m_streamed.load(); }

  int WriteKeys(const std::vector<KeyAssignmentPair>& assignments);
  int WriteKeysFromPage() { return WriteKeys(m_keys); }
  std::vector<int> GetUsedMacros() const;
  int WriteMacros(const std::vector<int>& macroIndices);
  int ReadBattery();
  bool CheckLink();
  void LoadDefaults();
  bool RepairMacroAssignments();

  // --- key editor -----------------------------------------------------------------
  bool StoreKeyAssignment(int key, KeyFunction function);
  struct KeySendResult {
    int keys = 0;
    int macros = 0;
    bool saved = false;
  };
  KeySendResult SendKeyAssignments();

  // --- performance panel: store, save, write --------------------------------------
  int CommitKeyboardSettings(const KeyboardSystemSettings& settings);
  // Host-side values (repeat rate and delay): stored and saved only.
  bool SaveKeyboardSettings(const KeyboardSystemSettings& settings);
  bool LastSaveFailed() const { return m_lastSaveFailed; }

  void HandleNotification(uint16_t code, bool fromCable);

  // --- state ------------------------------------------------------------------------
  const std::array<uint8_t, device::kInfoBlockSize>& InfoBlock() const { return m_info; }
  const std::array<uint8_t, kKeyboardTableBytes>& KeyTable() const { return m_keyTable; }
  const std::array<uint8_t, kKeyboardTableBytes>& KeyTableThird() const { return m_keyTableThird; }
  bool KeyTableRead() const { return m_keyTableRead; }
  const KeyboardPositions& KeyPositions() const { return m_positions; }
  const std::vector<KeyboardPositionSource>& KeyPositionSources() const { return m_positionSources; }
  std::vector<int> LedToPosition(int ledCount) const { return LedPositions(m_positions, ledCount); }
  const KeyboardSettingsRecord& LastSettingsRecord() const { return m_record; }
  int CurrentProfile() const { return m_currentProfile.load(); }
  int SecondValue() const { return m_secondValue.load(); }
  const LightInfo& LightSettings() const { return m_light; }
  // The effect the page shows; set by the page when the user picks one.
  void SetLightSettings(const LightInfo& light) { m_light = light; }
  const KeyboardSystemSettings& SystemSettings() const { return m_settings; }
  const std::vector<KeyAssignmentPair>& KeyAssignments() const { return m_keys; }
  const std::vector<std::string>& MacroNames() const { return m_macroNames; }
  const std::vector<int>& LightEffectValues() const { return m_effectValues; }
  const std::vector<std::string>& LightEffectNames() const { return m_effectNames; }
  // Whether effect i is offered in the editor's list (1) or not (0).
  const std::vector<int>& LightEffectVisible() const { return m_effectVisible; }
  // The colours of profile p read from the keyboard (key count x 3 bytes by
  // position); empty before a read.
  std::vector<uint8_t> PerKeyColours(int profile) const;
  bool ReloadPending() const { return m_reloadProfile.load(); }
  // Whether the keyboard asked for the profile to be loaded again; clears the request.
  bool TakeReloadRequest() { return m_reloadProfile.exchange(false); }
  device::CDeviceCommandChannel& Channel() { return m_channel; }
  CKeyboardProfiledata& Profile() { return m_profile; }

 private:
  bool Online();
  template <typename Body>
  int InConfig(Body body);
  int MacroCount() const;
  int TableBytes() const { return m_keyCount * 3; }
  void BuildPositions();
  int SaveAndWrite(int profile, int value);

  device::CDeviceCommandChannel& m_channel;
  CKeyboardProfiledata& m_profile;
  IKeyboardDeviceHost& m_host;
  std::string m_folder;
  std::string m_defaultFolder;
  std::string m_profilePath;
  std::string m_defaultProfilePath;
  int m_keyCount = kKeyboardPageKeys;
  int m_lightPauseMs = kKeyboardLightPauseMs;
  bool m_lastSaveFailed = false;

  std::array<uint8_t, device::kInfoBlockSize> m_info{};
  std::array<uint8_t, kKeyboardTableBytes> m_keyTable{};
  std::array<uint8_t, kKeyboardTableBytes> m_keyTableThird{};
  bool m_keyTableRead = false;
  KeyboardPositions m_positions;
  std::vector<KeyboardPositionSource> m_positionSources;
  CKeyPositionMemory m_positionMemory;
  KeyboardSettingsRecord m_record{};
  std::atomic<int> m_currentProfile{0};
  std::atomic<int> m_secondValue{0};
  std::atomic<bool> m_reloadProfile{false};
  LightInfo m_light;
  KeyboardSystemSettings m_settings;
  std::vector<KeyAssignmentPair> m_keys;
  std::vector<std::string> m_macroNames;
  std::vector<int> m_effectValues;
  std::vector<std::string> m_effectNames;
  std::vector<int> m_effectVisible;
  std::array<std::vector<uint8_t>, kKeyboardProfiles> m_perKey;

  // The stream runs on the rendering thread.
  std::mutex m_streamLock;
  std::chrono::steady_clock::time_point m_streamPausedUntil{};
  std::atomic<size_t> m_streamed{0};
};

}  // namespace pages
