#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioChipBinding.h"
#include "audio/HeadsetAudio.h"
#include "config/Hs6533Profiledata.h"
#include "pages/ZenthariMousePadDevice.h"
#include "pages/core/HeadsetDeviceCore.h"

namespace editors {
class CHeadsetAudioEditorsView;
}

namespace pages {

// The page of the USB headset: its 13 LEDs drawn on the headset
// ("hs6533_device_key_light"), the profile bar, the lighting editor and the
// two audio editors ("Voice6533ControlItem", "MagicControlItem"). Its light
// works as the mouse pad's (same record, same steps but the headset's wave),
// and every new light frame also goes to the headset as its twelve output
// reports. Its audio settings come from the profile and, when the audio chip
// library is there, from the chip (audio::CHeadsetAudio through the binding).
// UI thread, except the notification listener and the preview thread.
class CZenthariHS6533Device : public CZenthariMousePadDevice {
 public:
  static constexpr char kClassName[] = "ZenthariHS6533Device";
  static constexpr int kHeadsetLedCount = 13;

  explicit CZenthariHS6533Device(device::HidBackend* backend = nullptr);
  ~CZenthariHS6533Device() override;

  static void RegisterControlClass();
  std::string GetClass() const override;
  // Answers to its own class name and the base page's; a headset is not
  // found as a mouse pad.
  void* GetInterface(const std::string& name) override;

  CHeadsetDeviceCore& HeadsetCore() { return *m_headsetCore; }

  // The audio chip library is chosen when the page is made (the lab chip
  // with --simulate); a missing one leaves the editors on stored values.
  audio::CHeadsetAudio* HeadsetAudio() override { return &m_audio; }
  audio::CAudioChipBinding& AudioBinding() { return m_binding; }
  bool AudioStarted() const { return m_audioStarted; }

  // --- operations that differ from the mouse pad's ---
  // Controls, editors, then the audio start-up.
  void InitControls() override;
  void BuildPage() override;
  // Profile, audio state, page, preview restarted.
  void ReadDeviceAll() override;
  // LoadAudioProfile.
  void LoadProfileFile() override;
  // ShowAudioSettings.
  void RefreshPage() override;
  // Shows the frame and, when it is new, sends it to the headset.
  void RenderLightFrame() override;
  // Lighting (1), audio (6) and voice changer (7) are the headset's tabs.
  void SetFunctionTab(int type) override;

  // --- the headset's own ---
  void LoadAudioProfile();
  // The chip's state over the audio settings (nothing without the library).
  void ReadAudioState();
  // Hands the audio settings to the editors.
  virtual void ShowAudioSettings();

  ui::CControlUI* VoiceEditor() const { return m_voiceEditor; }
  ui::CControlUI* MagicEditor() const { return m_magicEditor; }
  // Reports sent by the last frame (12 when the headset took them all).
  int LastFrameReportsSent() const { return m_lastReportsSent; }

 private:
  CHs6533Profiledata* m_hsProfile = nullptr;  // owned by the base as its profile data
  CHeadsetDeviceCore* m_headsetCore = nullptr;  // owned by the pad page as its core
  audio::CAudioChipBinding m_binding;
  audio::CHeadsetAudio m_audio;
  std::unique_ptr<editors::CHeadsetAudioEditorsView> m_view;
  bool m_audioStarted = false;
  ui::CControlUI* m_voiceEditor = nullptr;
  ui::CControlUI* m_magicEditor = nullptr;
  std::vector<uint32_t> m_sentFrame;
  bool m_frameSent = false;
  int m_lastReportsSent = 0;
};

}  // namespace pages
