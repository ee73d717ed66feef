#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "lighting/ILightSettingsView.h"
#include "lighting/PadLightSteps.h"
#include "pages/ZenthariUSBDevice.h"
#include "pages/core/MousePadDeviceCore.h"

namespace ui {
class CControlUI;
}

namespace pages {

// The page of the lighted mouse pad: its 15 LEDs drawn on the pad
// ("mousepad_device_key_light", "light_0".."light_14"), the profile bar and
// the lighting editor, and the pad's light preview (lighting::CPadLightSteps).
// The device work runs in CMousePadDeviceCore, which the command line shares.
// The headset page builds on this one: it keeps the same light record.
// UI thread, except the notification listener and the preview thread.
class CZenthariMousePadDevice : public CZenthariUSBDevice {
 public:
  static constexpr char kClassName[] = "ZenthariMousePadDevice";
  static constexpr int kPadLedCount = 15;
  // To the main window after a settings read: wParam the pad's current profile.
  static constexpr platform::UINT kProfileReadMessage = 0x0D00;

  // backend nullptr = the default HID backend (hidraw); the lab for tests and --simulate.
  explicit CZenthariMousePadDevice(device::HidBackend* backend = nullptr);
  ~CZenthariMousePadDevice() override;

  static void RegisterControlClass();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  CMousePadDeviceCore& Core() { return *m_core; }
  // Where "default_light.json" is read from; the program's DefaultData/ when unset.
  void SetDefaultDataFolder(const std::string& folder);

  // --- operations of every page ---
  void InitControls() override;
  int ApplyProfileToPage() override;
  // BeginConfig, information block, EndConfig; the current profile and its
  // record; the profile file; the page; the preview (re)started.
  void ReadDeviceAll() override;
  // The record of the current profile; the preview shows its light and the
  // main window learns the profile (kProfileReadMessage).
  void ReadDeviceSettings() override;
  void LoadProfileFile() override;
  // The lighting editor shows the page's light settings.
  void RefreshPage() override;
  bool LoadDefaultProfile() override;
  // The light record into the pad's current profile; the arguments are the
  // mouse's (its single settings slot) and mean nothing to the pad.
  int WriteSettings(int profile, int value) override;
  void LoadDefaults() override;
  void BuildProfilePaths() override;
  std::string GetProfileFilePath() override;
  void SaveProfile() override;
  void SetLightSettings(const LightInfo& info) override;
  int SendProfileToDevice() override;
  bool WritesProfileToDevice() const override { return true; }
  // No key table: with the device there, nothing left to write is success.
  int WriteKeys() override { return m_channel.IsOpen() ? 1 : 0; }
  int WriteKeysFromPage(int) override { return WriteKeys(); }
  // The pad has its lighting panel only.
  void SetFunctionTab(int type) override;

  // --- the pad's own operations ---
  // Finds the embedded editors.
  virtual void BuildPage();
  // The page's light settings as the four words the device list passes on.
  virtual std::array<uint32_t, 4> LightSettingsWords() const;
  // The lighting editor's and the synchronised lighting's entry: the light
  // settings stored in the profile, saved, written into the device's profile
  // (CMousePadDeviceCore::CommitLightSettings) and shown by the preview.
  virtual int CommitLightSettings(const LightInfo& light,
                                  int profile = CMousePadDeviceCore::kCurrentDeviceProfile);

  ui::CControlUI* LightEditor() const { return m_lightEditor; }
  lighting::ILightSettingsView* LightView() const { return m_lightView; }

 protected:
  // For the headset page: its own profile data, preview steps and core.
  CZenthariMousePadDevice(device::HidBackend* backend, std::unique_ptr<CBasicProfiledata> profile,
                          std::unique_ptr<lighting::CPadLightSteps> steps);
  void SetCore(std::unique_ptr<CMousePadDeviceCore> core);
  // The preview shows the light settings at once (no profile change).
  void ShowLight(const LightInfo& info);
  // Finds the lighting editor and fills it for the kind's layout rules
  // (3 mouse pad, 7 headset) and effect list.
  void BuildLightEditor();
  std::string m_defaultDataFolder;
  ui::CControlUI* m_lightEditor = nullptr;
  lighting::ILightSettingsView* m_lightView = nullptr;

 private:
  std::unique_ptr<CMousePadDeviceCore> m_core;
  lighting::CPadLightSteps* m_steps = nullptr;  // the preview's step table
};

}  // namespace pages
