#pragma once
#include <string>
#include <vector>

#include "audio/AudioFeatures.h"

namespace audio {

// What shows the headset's audio settings (the voice and magic editors). The
// headset audio operations tell it what changed; none of these calls may
// notify back. Values as in the profile: presets 1..12 and 13 for custom,
// effects 1..4 (0 none), bands 0..9, levels 0..100.
class IHeadsetAudioView {
 public:
  virtual ~IHeadsetAudioView() = default;
  virtual void SetMagicEnabled(bool on) = 0;
  virtual void SetMagicEffect(int effect) = 0;
  virtual void SetMicOn(bool on) = 0;
  virtual void SetMonitorOn(bool on) = 0;
  virtual void SetMicLevel(int level) = 0;
  virtual void SetMonitorLevel(int level) = 0;
  virtual void SetEqPreset(int preset) = 0;
  virtual void SetCustomMode(bool on) = 0;
  virtual void SetBand(int band, int value) = 0;
  // The custom preset list, replaced whole.
  virtual void SetCustomNames(const std::vector<std::string>& names) = 0;
  // Selects list row `index` (-1: none) and empties the new name's field.
  virtual void SelectCustom(int index) = 0;
  virtual void ShowFeatures(const AudioFeatures& features) = 0;
};

}  // namespace audio
