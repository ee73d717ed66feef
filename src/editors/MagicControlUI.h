#pragma once
#include <array>
#include <string>

#include "audio/AudioFeatures.h"
#include "ui/HorizontalLayoutUI.h"

namespace ui {
class CLabelUI;
class COptionUI;
}  // namespace ui

namespace editors {

// The headset's voice changer editor: on/off and one of four effects. Its
// controls come from "XML/CustomControlXML/MagicControl.xml" and are looked
// up once (FindEditorControls); a missing one is skipped. It only shows
// values: the headset audio operations decide them. UI thread only.
class CMagicControlUI : public ui::CHorizontalLayoutUI {
 public:
  static constexpr char kClassName[] = "MagicControl";
  static constexpr int kEffectCount = 4;

  static void RegisterControlClass();
  std::string GetClass() const override;
  void* GetInterface(const std::string& name) override;

  void FindEditorControls();
  void SetDeviceIndex(int index) { m_deviceIndex = index; }
  int DeviceIndex() const { return m_deviceIndex; }

  // Selects "magic_enable_option" and enables the effects with it.
  void SetMagicEnabled(bool on);
  bool IsMagicEnabled() const;
  // 1..4 selects that effect; anything else none (the current effect 0).
  void SetMagicEffect(int effect);
  int CurrentEffect() const { return m_effect; }
  // Without a voice changer every control is disabled and the hint shown.
  void ShowFeatures(const audio::AudioFeatures& features);
  bool FeatureAbsent() const { return m_absent; }

 private:
  void ApplyEnabled();

  int m_deviceIndex = 0;
  int m_effect = 0;
  bool m_absent = false;
  ui::COptionUI* m_enable = nullptr;
  ui::CControlUI* m_effectLayout = nullptr;
  std::array<ui::COptionUI*, kEffectCount> m_effects{};
  ui::CLabelUI* m_hint = nullptr;
};

}  // namespace editors
