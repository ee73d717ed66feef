#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lighting/ILightSettingsView.h"
#include "lighting/MouseLightSteps.h"
#include "pages/KeyAssignmentPage.h"
#include "pages/MacroEditorPage.h"
#include "pages/ZenthariUSBDevice.h"
#include "pages/core/IMouseDeviceHost.h"
#include "pages/core/MouseDeviceCore.h"

class CMouseProfiledata;

namespace ui {
class CControlUI;
class CLabelUI;
class CListUI;
}  // namespace ui

namespace pages {

// The page of the three-mode mouse (cable and receiver). The device work runs
// in CMouseDeviceCore, which the command line shares; this class shows it:
// the drawn mouse with its key and LED buttons, the key info list, the
// settings tabs and stage rows the performance panel edits, and the light
// preview with the mouse's own effect table (lighting::CMouseLightSteps).
// The notification listeners read the mouse's 16-bit codes on both links.
// UI thread, except the two notification listeners and the preview thread.
class CZenthariMouseDevice : public CZenthariUSBDevice, public IMouseDeviceHost, public IKeyAssignmentPage,
                             public IMacroEditorPage {
 public:
  static constexpr char kClassName[] = "ZenthariMouseDevice";
  static constexpr int kStageCount = 7;
  static constexpr int kPageKeyCount = kMousePageKeys;

  // backend nullptr = the default HID backend (hidraw); the lab for tests and --simulate.
  explicit CZenthariMouseDevice(device::HidBackend* backend = nullptr);
  ~CZenthariMouseDevice() override;

  static void RegisterControlClass();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  CMouseDeviceCore& Core() { return *m_core; }
  CMouseProfiledata& MouseProfile() { return *m_mouseProfile; }
  // Where "default_light.json" is read from; the program's DefaultData/ when unset.
  void SetDefaultDataFolder(const std::string& folder);

  // --- operations of every page ---
  void InitControls() override;
  int ApplyProfileToPage() override;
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
  void SelectKey(int index) override;
  int SendProfileToDevice() override;
  bool WritesProfileToDevice() const override { return true; }
  void ReloadTexts() override;
  // The base's LED buttons, and the logo with the extra LED's colour.
  void RenderLightFrame() override;

  // --- the mouse's own operations ---
  // Finds the key and LED buttons, the logo preview, the embedded editors
  // and the tip label.
  virtual void BuildPage();
  // The page's light settings as the four words the device list passes on.
  virtual std::array<uint32_t, 4> LightSettingsWords() const;

  // --- what the performance panel uses ---
  MouseSensor Sensor() const { return m_core->Sensor(); }
  // Slider position <-> DPI by the mouse's sensor.
  int DpiOfPosition(int position) const;
  int PositionOfDpi(int dpi) const;
  // Shows stage n with a slider position: the slider and the DPI text.
  void ShowStage(int stage, int position);
  // Shows every stage of the page's list, the current one selected.
  void ShowStages();
  // Selects option n of the group prefix + 0..count-1; out of range selects 0.
  void SelectOption(const std::string& prefix, int count, int n);
  // Settings tab n of "mouse_device_seting_layout" (0 when out of range).
  void SelectSettingsTab(int n);
  bool IsOptionSelected(const std::string& name);
  int SliderValue(const std::string& name);
  // Colour of stage n as 0xRRGGBB from the page's stage list (0 when missing).
  uint32_t StageColour(int stage) const;
  // Shows a colour on "DPI_color_option_" + n.
  void ShowStageColour(int stage, uint32_t rgb);
  // The key info list "device_setkeyinfo_list" from the key assignments.
  void RebuildKeyInfoList();
  const std::vector<DpiStage>& DpiStages() const { return m_core->DpiStages(); }
  const MouseSystemSettings& SystemSettings() const { return m_core->SystemSettings(); }
  // What the last full read's information block and key table sequence returned.
  int LastReadResult() const { return m_lastReadResult; }

  // --- IKeyAssignmentPage ---
  ui::CControlUI* KeyEditorControl() override { return m_keyEditor; }
  int KeyEditorDeviceKind() override { return DeviceKind(); }
  bool KeyAssignmentOf(int key, KeyAssignmentPair& out) override;
  std::string KeyNameText(int key) override;
  std::vector<std::string> KeyMacroNames() override;
  bool StoreKeyAssignment(int key, KeyFunction function) override;
  int SendKeyAssignments() override;

  // --- IMacroEditorPage ---
  ui::CControlUI* MacroEditorControl() override { return m_macroEditor; }
  ui::CControlUI* ShootEditorControl() override { return m_shootEditor; }
  std::string MacroDataFolder() override;
  std::string ShootDefaultFolder() override;
  void MacroListChanged() override;
  int SendShootData() override;

  // --- IMouseDeviceHost ---
  void ReportInfoBlock(bool valid) override;
  void ReportBattery(const uint8_t* status) override;
  void RequestReadAll(int delayMs) override;
  void RequestReadSettings(int delayMs) override;
  void KeyListChanged() override;
  void SetDpiRanges(int sliderMax, int editMax) override;
  void RestartReactivePreview() override;
  void StartLightPreview() override { CZenthariUSBDevice::StartLightPreview(); }
  // The core stored new light settings: the preview shows them at once.
  void LightSettingsChanged() override;
  void LightPauseChanged() override { WakeLightPreview(); }

  // The embedded lighting editor; null when the layout has none.
  lighting::ILightSettingsView* LightView() { return m_lightView; }
  // The page's refresh is the host's too.
  using IMouseDeviceHost::RefreshPage;

 protected:
  // The mouse's codes go to its core.
  void OnNotification(uint16_t code, bool fromCable) override;

 private:
  class CUiRelay;
  // ReadMouseSettings, then the device's light into the preview.
  void ReadMouseSettingsIntoPage();
  // After a read: says so when what was read could not be kept in the profile.
  void ReportUnsavedRead();
  ui::CControlUI* Sub(const std::string& name);
  std::string LanguageText(const std::string& key);
  void FillCombos();

  CMouseProfiledata* m_mouseProfile = nullptr;  // owned by the base as its profile data
  std::unique_ptr<CMouseDeviceCore> m_core;
  lighting::CMouseLightSteps* m_steps = nullptr;  // the preview's step table
  std::string m_defaultDataFolder;
  ui::CControlUI* m_logoControl = nullptr;
  std::vector<ui::CControlUI*> m_ledPreviewControls;
  ui::CControlUI* m_lightEditor = nullptr;
  lighting::ILightSettingsView* m_lightView = nullptr;
  ui::CControlUI* m_macroEditor = nullptr;
  ui::CControlUI* m_keyEditor = nullptr;
  ui::CControlUI* m_shootEditor = nullptr;
  ui::CLabelUI* m_tipLabel = nullptr;
  int m_lastReadResult = 0;
  std::unique_ptr<CUiRelay> m_relay;
};

}  // namespace pages
