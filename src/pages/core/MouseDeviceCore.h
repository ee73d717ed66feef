#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "config/KeyFunction.h"
#include "config/MouseProfiledata.h"
#include "device/DeviceCommandChannel.h"
#include "device/DeviceCommands.h"
#include "pages/core/ILightSettingsDevice.h"
#include "pages/core/IMouseDeviceHost.h"
#include "pages/core/KeyPositionMemory.h"
#include "pages/core/MouseDpi.h"
#include "pages/core/MouseKeyTable.h"
#include "pages/core/MouseSettingsRecord.h"
#include "pages/core/NotificationListener.h"

namespace pages {

// The mouse's own notification code (kReadAgainCode is every kind's).
inline constexpr uint16_t kKeyPressCode = 0x0403;

// Result of WriteMacros when the link or a command failed (0 means the image
// was downloaded, or there was nothing to send).
inline constexpr int kMacroDownloadFailed = -1;

// Results beside the device's own codes, for the steps that touch the
// profile file: it could not be written (the device side may have worked),
// or neither it nor the default profile could be read.
inline constexpr int kResultProfileNotSaved = -301;
inline constexpr int kResultNoProfile = -302;

// The device-side work of the mouse page: the state the page keeps of the
// mouse (information block, key table, key positions, the last settings
// record, current profile and DPI stage) and every exchange with it. The page
// owns one and so does the command line, so both run the same sequences.
//
// Every operation first checks that the command channel is open; through the
// receiver it asks LinkCheck before each step and gives up (result 0, -1 for
// the macro download) when the mouse does not answer, without further I/O.
// A command that fails stops the sequence and leaves the copies as they were;
// after a failure between BeginConfig and EndConfig the device is still told
// the sequence ended. Device operations run on one thread at a time (the UI
// thread); HandleNotification may come from the listener threads.
class CMouseDeviceCore : public ILightSettingsDevice {
 public:
  CMouseDeviceCore(device::CDeviceCommandChannel& channel, CMouseProfiledata& profile,
                   IMouseDeviceHost& host);

  // The mouse's data folder (macro list, macro and shoot files, light file),
  // ending in "/".
  void SetDataFolder(const std::string& folder);
  const std::string& DataFolder() const { return m_folder; }
  // The current profile's file and the default profile file it falls back to.
  void SetProfilePaths(const std::string& profilePath, const std::string& defaultPath);
  // Where "default_light.json" is read from, ending in "/".
  void SetDefaultDataFolder(const std::string& folder) { m_defaultFolder = folder; }
  void SetBatterySuppressed(bool on) { m_batterySuppressed = on; }

  // --- device operations -------------------------------------------------
  // ReadInfoAndKeys, LoadProfileFile, ReadSettingsRecord, refresh, preview.
  // kResultOk only when every step worked: a failed block or key table read
  // stops at once; after it the first device failure of the settings read,
  // else kResultNoProfile or kResultProfileNotSaved.
  int ReadDeviceAll();
  // ReadMouseSettings, then refresh.
  int ReadDeviceSettings();
  // Begin, information block (a fresh block gets its marker and is written
  // back), key table, end; then the key position map and the DPI ranges.
  // 1 when the whole sequence succeeded.
  int ReadInfoAndKeys();
  // Reads the current profile index and its settings record into the page
  // state and the profile, and saves the profile. kResultOk; the failing
  // command's result (the profile and the page state then stay as they were);
  // or kResultProfileNotSaved when the record was taken but the file could
  // not be written.
  int ReadSettingsRecord();
  // The same as the page asks for it: the current profile index, or 0 when
  // nothing was read.
  int ReadMouseSettings();
  // Loads the profile file and takes the page's copies from it; kResultOk, or
  // kResultNoProfile when neither the file nor the default could be read
  // (the copies are then empty and nothing should be written from them).
  int LoadProfileFile();
  // The profile's record at offset profile x 128, byte 0 = value.
  int WriteSettings(int profile, int value);
  int WriteKeys(int page, const std::vector<KeyAssignmentPair>& assignments);
  int WriteKeysFromPage(int page) { return WriteKeys(page, m_keys); }
  std::vector<int> GetUsedMacros() const;
  // The whole profile to the mouse, as a profile switch sends it: the
  // settings record of profile 0 and the key table in one configuration
  // session, then the macros the keys use (nothing when none). Without a key
  // table read from this mouse only the settings go. 1 when all was written.
  int WriteProfile();
  // 0 after a download or with nothing to send; n > 0: a macro with n events
  // (n > 64) or the image is (n - 1) x 4 bytes too large; kMacroDownloadFailed.
  int WriteMacros(const std::vector<int>& macroIndices);
  int WriteShootData();
  int ReadBattery();
  bool CheckLink();
  // After a firmware update: marker 9 and the block written back, then a full
  // read through timer 1001.
  int RewriteInfoBlock();
  void LoadDefaults();
  // Only the effect list of "default_light.json" (names, values, visible flags).
  void LoadLightEffects();
  // Macro assignments to macros that no longer exist get the key's default
  // back; true when any changed.
  bool RepairMacroAssignments();

  // --- what the key editor does -------------------------------------------
  // Key `key` of the page's list gets the function, in the list and in the
  // profile in memory (the file is written by SendKeyAssignments). False for
  // a key the list does not have.
  bool StoreKeyAssignment(int key, KeyFunction function);
  struct KeySendResult {
    int keys = 0;     // WriteKeys' result
    int macros = 0;   // WriteMacros' result; 0 too when no key uses a macro or the keys failed
    bool saved = false;
  };
  // Saves the profile file, writes the key table and then the macros the
  // keys use, as a profile's keys reach the mouse.
  KeySendResult SendKeyAssignments();

  // --- what the settings panel does: store, save, write -------------------
  int CommitSystemSettings(const MouseSystemSettings& settings);
  // Host-side values (pointer, scrolling, double click): stored and saved,
  // never sent to the mouse. True when the file was written.
  bool SaveSystemSettings(const MouseSystemSettings& settings);
  // Whether the last operation that saves the profile file (the settings
  // read, the panel commits) could not write it, also when a device failure
  // of the same operation is its result.
  bool LastSaveFailed() const { return m_lastSaveFailed; }
  // The stage the page shows as current (the panel's choice, or the mouse's).
  void SetCurrentStage(int stage) { m_currentStage = stage; }
  // Writes a slider position into stage n as the sensor stores it (clamped
  // to the sensor's indices: DpiStages() then holds what the mouse gets).
  int CommitDpiSlider(int stage, int position);
  int CommitDpiStages(const std::vector<DpiStage>& stages, int currentStage);
  // Save and write settings profile 0, value 0. The device write's failure
  // when it failed, else kResultProfileNotSaved when the save failed.
  int SaveAndWriteSettings();

  // --- what the lighting editor and Synchronise do (ILightSettingsDevice) ---
  int LightDeviceKind() const override { return 2; }
  bool LightChannelOpen() const override { return m_channel.IsOpen(); }
  LightInfo CurrentLightSettings() const override { return m_light; }
  // Refused (nothing stored, nothing sent, kResultNoProfile) while no profile
  // is loaded: the record would carry the wrong stages and settings.
  LightApplyResult ApplyLightSettings(const LightInfo& info) override;
  void SetFollowsSync(bool on) override;
  bool FollowsSync() const override { return m_channel.LightPause() != 0; }

  // A notification code from one of the listeners.
  void HandleNotification(uint16_t code, bool fromCable);

  // --- page state --------------------------------------------------------
  const std::array<uint8_t, device::kInfoBlockSize>& InfoBlock() const { return m_info; }
  const std::array<uint8_t, kKeyTableBytes>& KeyTable() const { return m_keyTable; }
  const KeyPositionMap& KeyPositions() const { return m_positions; }
  // How each key's position was found by the last key table read.
  const std::array<KeyPositionSource, kMousePageKeys>& KeyPositionSources() const { return m_positionSources; }
  const MouseSettingsRecord& LastSettingsRecord() const { return m_record; }
  int KeyCount() const { return m_info[5]; }
  int MacroMemoryBytes() const { return m_info[6] * 128; }
  MouseSensor Sensor() const { return SensorFromInfoBlock(m_info.data()); }
  int CurrentProfile() const { return m_currentProfile.load(); }
  int CurrentStage() const { return m_currentStage.load(); }
  const LightInfo& LightSettings() const { return m_light; }
  // The settings record carries only part of the light: those fields from the
  // last read (or the loaded profile), the rest kept from into.
  LightInfo WithDeviceLight(LightInfo into) const;
  const LightInfo& PreviousLightSettings() const { return m_previousLight; }
  const std::vector<KeyAssignmentPair>& KeyAssignments() const { return m_keys; }
  const std::vector<DpiStage>& DpiStages() const { return m_stages; }
  const MouseSystemSettings& SystemSettings() const { return m_settings; }
  const std::vector<std::string>& MacroNames() const { return m_macroNames; }
  const std::vector<int>& LightEffectValues() const { return m_effectValues; }
  const std::vector<std::string>& LightEffectNames() const { return m_effectNames; }
  const std::vector<int>& LightEffectVisible() const { return m_effectVisible; }
  const std::vector<std::string>& UserLightNames() const { return m_userLightNames; }
  device::CDeviceCommandChannel& Channel() { return m_channel; }
  CMouseProfiledata& Profile() { return m_profile; }

 private:
  // Channel open and, through the receiver, the mouse answering.
  bool Online();
  // Refreshes the information block and builds the key table to download
  // for its key count (the channel's data size set to it).
  int PrepareKeyTable(const std::vector<KeyAssignmentPair>& assignments, std::vector<uint8_t>& table);
  // The record of the profile in memory, byte 0 = value; and its write.
  MouseSettingsRecord RecordOfProfile(int value);
  int WriteRecord(int profile, const MouseSettingsRecord& record);
  // Runs body between BeginConfig and EndConfig with link checks before each.
  template <typename Body>
  int InConfig(Body body, int offline);
  int MacroCount() const;
  bool ReadInfoBlockInto(std::array<uint8_t, device::kInfoBlockSize>& block, int& result);

  device::CDeviceCommandChannel& m_channel;
  CMouseProfiledata& m_profile;
  IMouseDeviceHost& m_host;
  std::string m_folder;
  std::string m_defaultFolder;
  std::string m_profilePath;
  std::string m_defaultProfilePath;
  bool m_batterySuppressed = false;
  bool m_lastSaveFailed = false;

  std::array<uint8_t, device::kInfoBlockSize> m_info{};
  bool m_infoRead = false;
  std::array<uint8_t, kKeyTableBytes> m_keyTable{};
  bool m_keyTableRead = false;
  KeyPositionMap m_positions{};
  std::array<KeyPositionSource, kMousePageKeys> m_positionSources{};
  CKeyPositionMemory m_positionMemory;
  MouseSettingsRecord m_record{};
  std::atomic<int> m_currentProfile{0};
  std::atomic<int> m_currentStage{0};
  LightInfo m_light;
  LightInfo m_previousLight;
  std::vector<KeyAssignmentPair> m_keys;
  std::vector<DpiStage> m_stages;
  MouseSystemSettings m_settings;
  std::vector<std::string> m_macroNames;
  std::vector<int> m_effectValues;
  std::vector<std::string> m_effectNames;
  std::vector<int> m_effectVisible;
  std::vector<std::string> m_userLightNames;
};

}  // namespace pages
