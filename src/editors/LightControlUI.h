#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/ProfileRecords.h"
#include "lighting/ILightSettingsView.h"
#include "ui/HorizontalLayoutUI.h"

class ColourOptionFile;

namespace editors {

// The lighting editor: shows one device's light settings (a LightInfo) and,
// on keyboards, its music light settings (an AudioLightInfo), reads single
// values back, and switches its control groups by device kind and effect
// (lighting::LightLayoutFor). It stores nothing and talks to no device: the
// main window's routes run the flows (pages/core/LightSettingsFlows) on the
// selected page and show the result here. Built from
// "XML/CustomControlXML/LightControl.xml" in every device page as
// "LightControlItem"; its controls are looked up by name on first use, and a
// missing one makes what needs it do nothing. UI thread only.
class CLightControlUI : public ui::CHorizontalLayoutUI, public lighting::ILightSettingsView {
 public:
  static constexpr char kClassName[] = "LightControl";
  static constexpr int kEffectItemHeight = 30;
  // Saved colour buttons "color_option_0".. that the layout may hold.
  static constexpr int kMaxSavedColours = 20;

  static void RegisterControlClass();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  // Device kind of the layout tables (1 keyboard, 2 mouse, 3 pad, 7 headset).
  void SetLightKind(int kind) override { m_kind = kind; }
  int LightKind() const { return m_kind; }
  // The effect list: item i is effect i, its text the language key names[i],
  // shown when visible[i] is non-zero; then the sliders' maxima.
  void FillModeCombo(const std::vector<std::string>& names, const std::vector<int>& visible, int maxBrightness,
                     int maxSpeed) override;

  // A whole record: effect (and layout), sliders, colour edits, palette and
  // colour button, multicolour, sub-mode, direction, then the layout again.
  void SetLightInfo(const LightInfo& light) override;
  void SetLightMode(int n);
  int GetLightMode();
  void SetCustomLightMode(int n);
  int GetCustomLightMode();
  void SetSubMode(int n);
  int GetSubMode();
  void SetBrightness(int v);
  int GetBrightness();
  void SetSpeed(int v);
  int GetSpeed();
  // Component 0 red, 1 green, 2 blue: the text of its edit.
  void SetColourText(int component, const std::string& text);
  std::string GetColourText(int component);
  void SetPaletteColour(uint32_t colour);
  uint32_t GetPaletteColour();
  void SetColourButton(uint32_t colour);
  // Background colour of "color_option_" + n; 0 without it.
  uint32_t GetColourOption(int n);
  void SetMultiColour(bool on);
  bool GetMultiColour();
  // 1: FXL selected, 0: FXR; only when both options exist.
  void SetDirection(int d);
  void SetSameModeAllowed(int v) override;
  bool SameModeAllowed() const { return m_sameAllowed != 0; }
  void SetSameModeVisible(int v);
  void UpdateLightLayout(int kind, int effect);

  // The saved colours the colour picker keeps: the slots the user filled
  // first, then the presets, one per "color_option_" button.
  void LoadSavedColours(const ColourOptionFile& file);
  // From the file in the user's data folder (made from the default copy).
  void ReloadSavedColours() override;

  // Music lighting (keyboards). False when a control they need is missing
  // (nothing is shown, or the kept copy is returned unchanged).
  bool SetAudioLightInfo(const AudioLightInfo& info) override;
  bool GetAudioLightInfo(bool readColour, AudioLightInfo& out) override;
  uint32_t GetLightAudioColor(int n);
  uint32_t GetAudioPaletteColour();
  // Text of music colour edit i (0..2); empty for another index.
  bool GetAudioEditText(int i, std::string& out);

  // After a language change: the effect names and direction texts again.
  void ReloadTexts();

 private:
  ui::CControlUI* Find(const std::string& name);
  template <typename T>
  T* FindAs(const std::string& name, const char* iface) {
    return static_cast<T*>(Find(name) ? Find(name)->GetInterface(iface) : nullptr);
  }
  void Enable(const char* group, int state);
  void Show(const char* group, int state);
  void ShowLevelValue(const char* label, int v);

  int m_kind = 0;
  uint8_t m_sameAllowed = 0;
  AudioLightInfo m_audio{};
  std::map<std::string, ui::CControlUI*> m_controls;
};

}  // namespace editors
