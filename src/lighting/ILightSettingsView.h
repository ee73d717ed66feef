#pragma once
#include <string>
#include <vector>

#include "config/ProfileRecords.h"

namespace lighting {

// What a device page asks of the lighting editor it embeds, without knowing
// the editor's class: a page finds the editor by name and asks it for this
// interface (GetInterface(kName)). UI thread only.
class ILightSettingsView {
 public:
  static constexpr char kName[] = "LightSettingsView";

  virtual ~ILightSettingsView() = default;
  // Kind of the layout tables (1 keyboard, 2 mouse, 3 mouse pad, 7 headset).
  virtual void SetLightKind(int kind) = 0;
  // The effect list (language keys, shown where visible[i] is non-zero) and
  // the sliders' maxima.
  virtual void FillModeCombo(const std::vector<std::string>& names, const std::vector<int>& visible,
                             int maxBrightness, int maxSpeed) = 0;
  // Shows a whole record.
  virtual void SetLightInfo(const LightInfo& light) = 0;
  // Whether the synchronise button may show (more than one device).
  virtual void SetSameModeAllowed(int allowed) = 0;
  // The saved colours again from the colour picker's file.
  virtual void ReloadSavedColours() = 0;
  // Music lighting (keyboards): shows a record / reads the one the user
  // chose (with the colour of the colour button when readColour). False when
  // the editor lacks the music controls.
  virtual bool SetAudioLightInfo(const AudioLightInfo& info) = 0;
  virtual bool GetAudioLightInfo(bool readColour, AudioLightInfo& out) = 0;
};

}  // namespace lighting
