#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lighting/ILightSettingsView.h"
#include "lighting/KeyboardLightSteps.h"
#include "pages/KeyAssignmentPage.h"
#include "pages/MacroEditorPage.h"
#include "pages/ZenthariUSBDevice.h"
#include "pages/core/IKeyboardDeviceHost.h"
#include "pages/core/KeyboardAudioFeed.h"
#include "pages/core/KeyboardDeviceCore.h"

class CKeyboardProfiledata;

namespace ui {
class CLabelUI;
}

namespace pages {

// The page of the per-key lit keyboard. The device work runs in
// CKeyboardDeviceCore, which the command line shares; this class shows it:
// the drawn keyboard with a key button and an LED button on every key, the
// embedded editors, the keyboard rows of the performance panel, and the light
// preview with the keyboard's own effects (lighting::CKeyboardLightSteps),
// whose frames also go to the keyboard for the music and streamed effects.
// UI thread, except the notification listener and the preview thread.
class CZenthariKeyboardDevice : public CZenthariUSBDevice, public IKeyboardDeviceHost, public IKeyAssignmentPage,
                                public IMacroEditorPage {
 public:
  static constexpr char kClassName[] = "ZenthariKeyboardDevice";
  static constexpr int kPollingRateOptions = 4;
  static constexpr int kRepeatDelayOptions = 4;

  explicit CZenthariKeyboardDevice(device::HidBackend* backend = nullptr);
  ~CZenthariKeyboardDevice() override;

  static void RegisterControlClass();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  CKeyboardDeviceCore& Core() { return *m_core; }
  CKeyboardProfiledata& KeyboardProfile() { return *m_keyboardProfile; }
  lighting::CKeyboardLightSteps& LightSteps() { return *m_steps; }
  void SetDefaultDataFolder(const std::string& folder);

  // --- operations of every page ---
  void InitControls() override;
  int ApplyProfileToPage() override;
  void RenderLightFrame() override;
  void ReadDeviceAll() override;
  void ReadDeviceSettings() override;
  void ReadBattery() override;
  bool CheckLink() override;
  void LoadProfileFile() override;
  void RefreshPage() override;
  void RepairMacroAssignments() override;
  bool LoadDefaultProfile() override;
  std::vector<std::string> GetUsedMacros() override;
  int WriteKeys() override;
  int WriteKeysFromPage(int page) override;
  int WriteMacros() override;
  int WriteSettings(int profile, int value) override;
  void LoadDefaults() override;
  void SetFunctionTab(int type) override;
  void BuildProfilePaths() override;
  std::string GetProfileFilePath() override;
  void SaveProfile() override;
  void SetLightSettings(const LightInfo& info) override;
  void SetAudioLight(const AudioLightInfo& info) override;
  AudioLightInfo GetAudioLight(bool readColour) override;
  void SelectKey(int index) override;
  void FeedAudioLevels(const int32_t* levels, int count) override;
  void FeedAudioSettings(const int32_t* values, int count) override;
  int SendProfileToDevice() override;
  bool WritesProfileToDevice() const override { return true; }
  void ReloadTexts() override;

  // --- the keyboard's own operations ---
  virtual void BuildPage();
  // The light settings as the four words the device list passes on.
  virtual std::array<uint32_t, 4> LightSettingsWords() const;
  // The lighting editor's operation: shown, stored in the profile, saved and
  // written as device profile N's record.
  int StoreLightSettings(int profile, const LightInfo& info);
  // The per-key colours of the current frame into the current profile's
  // block (per-key effect only).
  int WritePerKeyLight();
  // Per-key colours (0xRRGGBB by LED) into the profile's custom group and
  // the preview; the file is saved.
  bool StorePerKeyColours(const std::vector<uint32_t>& colours);
  // The lighting editor's custom group n: the profile keeps it (saved), the
  // light settings carry it to the keyboard, and the preview shows that
  // group's per-key colours. The settings write's result.
  int SelectCustomLightGroup(int group);

  // --- what the performance panel uses ---
  const KeyboardSystemSettings& SystemSettings() const { return m_core->SystemSettings(); }
  void SelectOption(const std::string& prefix, int count, int n);
  // A single option's state as the page reads it (1 selected, 0 not).
  int OptionValue(const std::string& name);
  void SetOption(const std::string& name, bool selected);
  void ShowKeyboardSettings();
  // "reset_repeat_btn": the repeat rate and delay back to the shipped profile's.
  KeyboardSystemSettings DefaultRepeatSettings();
  // How the desktop took the repeat values: set there, or only kept.
  void ShowRepeatApplied(bool applied);

  // --- IKeyAssignmentPage ---
  ui::CControlUI* KeyEditorControl() override { return m_keyEditor; }
  int KeyEditorDeviceKind() override { return DeviceKind(); }
  bool KeyAssignmentOf(int key, KeyAssignmentPair& out) override;
  std::string KeyNameText(int key) override;
  std::vector<std::string> KeyMacroNames() override;
  bool StoreKeyAssignment(int key, KeyFunction function) override;
  int SendKeyAssignments() override;

  // --- IMacroEditorPage (the keyboard has no recoil patterns) ---
  ui::CControlUI* MacroEditorControl() override { return m_macroEditor; }
  ui::CControlUI* ShootEditorControl() override { return nullptr; }
  std::string MacroDataFolder() override;
  std::string ShootDefaultFolder() override;
  void MacroListChanged() override;
  int SendShootData() override { return 0; }

  // --- IKeyboardDeviceHost ---
  void ReportBattery(const uint8_t* status) override;
  void RequestReadAll(int delayMs) override;
  void RequestReadSettings(int delayMs) override;
  void KeyListChanged() override;
  void StartLightPreview() override { CZenthariUSBDevice::StartLightPreview(); }
  void RestartLightEffect() override;
  // The core stored new light settings: the page and its preview show them.
  void LightSettingsChanged() override;
  void LightPauseChanged() override { WakeLightPreview(); }
  using IKeyboardDeviceHost::RefreshPage;

  ui::CControlUI* LightEditorControl() { return m_lightEditor; }
  // The embedded lighting editor; null when the layout has none.
  lighting::ILightSettingsView* LightView() { return m_lightView; }
  const CKeyboardAudioFeed& AudioFeed() const { return m_audio; }

 protected:
  void OnNotification(uint16_t code, bool fromCable) override;

 private:
  class CUiRelay;
  void ReadKeyboardSettingsIntoPage();
  void ShowKeyTexts();
  ui::CControlUI* Sub(const std::string& name);
  std::string LanguageText(const std::string& key);
  int CurrentEffect() const;

  CKeyboardProfiledata* m_keyboardProfile = nullptr;  // owned by the base as its profile data
  std::unique_ptr<CKeyboardDeviceCore> m_core;
  lighting::CKeyboardLightSteps* m_steps = nullptr;
  std::string m_defaultDataFolder;
  ui::CControlUI* m_lightEditor = nullptr;
  lighting::ILightSettingsView* m_lightView = nullptr;
  ui::CControlUI* m_macroEditor = nullptr;
  ui::CControlUI* m_keyEditor = nullptr;
  CKeyboardAudioFeed m_audio;
  std::unique_ptr<CUiRelay> m_relay;
};

}  // namespace pages
