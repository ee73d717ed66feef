#pragma once
#include <array>
#include <string>

#include "audio/AudioFeatures.h"
#include "ui/HorizontalLayoutUI.h"

namespace ui {
class CComboUI;
class CEditUI;
class CLabelUI;
class COptionUI;
class CSliderUI;
}  // namespace ui

namespace editors {

// The headset's voice editor: microphone and monitor (side tone) on/off and
// levels, the ten-band equaliser with its twelve presets and the custom
// preset list. Its controls come from
// "XML/CustomControlXML/Voice6533Control.xml", looked up once; a missing one
// is skipped and its queries answer -1. It only shows values: the headset
// audio operations decide them. UI thread only.
class CVoice6533ControlUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr char kClassName[] = "Voice6533Control";
  static constexpr int kPresetOptions = 13;  // 12 presets and custom
  static constexpr int kBandCount = 10;
  static constexpr int kCustomItemHeight = 30;

  static void RegisterControlClass();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  void FindEditorControls();
  // After a language change: the name field's placeholder.
  void ReloadTexts();
  void SetDeviceIndex(int index) { m_deviceIndex = index; }
  int DeviceIndex() const { return m_deviceIndex; }

  void SetMicOn(bool on);
  void SetMonitorOn(bool on);
  bool IsMicOn() const;
  bool IsMonitorOn() const;
  void SetMicLevel(int level);
  void SetMonitorLevel(int level);
  int GetMicLevel() const;
  int GetMonitorLevel() const;

  // 1..13 selects that option; anything else none.
  void SetEqPreset(int preset);
  int SelectedEqPreset() const;
  void SetCustomMode(bool on);
  void SetBand(int band, int value);
  int GetBand(int band) const;

  void AddCustomName(const std::string& name);
  // Row i selected (-1: none); the new name's field is emptied.
  void SelectCustom(int index);
  int CustomSelection() const;
  int CustomCount() const;
  std::string CustomNameAt(int index) const;
  void RemoveCustom(int index);
  void ClearCustom();
  std::string GetNewName() const;
  void SetNewName(const std::string& text);

  // Controls whose feature the headset lacks are disabled, each group with
  // its short hint.
  void ShowFeatures(const audio::AudioFeatures& features);
  const audio::AudioFeatures& Features() const { return m_features; }

 private:
  void ApplyEnabled();
  static void ShowValue(ui::CLabelUI* label, int value);

  int m_deviceIndex = 0;
  bool m_customMode = false;
  audio::AudioFeatures m_features;
  ui::COptionUI* m_micOption = nullptr;
  ui::COptionUI* m_monitorOption = nullptr;
  ui::CSliderUI* m_micSlider = nullptr;
  ui::CSliderUI* m_monitorSlider = nullptr;
  ui::CLabelUI* m_micValue = nullptr;
  ui::CLabelUI* m_monitorValue = nullptr;
  std::array<ui::COptionUI*, kPresetOptions> m_presets{};
  std::array<ui::CSliderUI*, kBandCount> m_bands{};
  std::array<ui::CLabelUI*, kBandCount> m_bandValues{};
  ui::CControlUI* m_micLayout = nullptr;
  ui::CControlUI* m_monitorLayout = nullptr;
  ui::CControlUI* m_eqLayout = nullptr;
  ui::CControlUI* m_customLayout = nullptr;
  ui::CComboUI* m_customCombo = nullptr;
  ui::CEditUI* m_nameEdit = nullptr;
  ui::CLabelUI* m_micHint = nullptr;
  ui::CLabelUI* m_monitorHint = nullptr;
  ui::CLabelUI* m_eqHint = nullptr;
};

}  // namespace editors
