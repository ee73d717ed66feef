#pragma once
#include <string>
#include <vector>

#include "audio/HeadsetAudioView.h"

namespace editors {

class CMagicControlUI;
class CVoice6533ControlUI;

// The headset audio operations' view over the page's two editors; either
// may be missing (a layout without it), and its part is then skipped.
class CHeadsetAudioEditorsView : public audio::IHeadsetAudioView {
 public:
  CHeadsetAudioEditorsView(CVoice6533ControlUI* voice, CMagicControlUI* magic) : m_voice(voice), m_magic(magic) {}

  void SetMagicEnabled(bool on) override;
  void SetMagicEffect(int effect) override;
  void SetMicOn(bool on) override;
  void SetMonitorOn(bool on) override;
  void SetMicLevel(int level) override;
  void SetMonitorLevel(int level) override;
  void SetEqPreset(int preset) override;
  void SetCustomMode(bool on) override;
  void SetBand(int band, int value) override;
  void SetCustomNames(const std::vector<std::string>& names) override;
  void SelectCustom(int index) override;
  void ShowFeatures(const audio::AudioFeatures& features) override;

  CVoice6533ControlUI* Voice() const { return m_voice; }
  CMagicControlUI* Magic() const { return m_magic; }

 private:
  CVoice6533ControlUI* m_voice;
  CMagicControlUI* m_magic;
};

}  // namespace editors
