#pragma once
#include <array>
#include <string>
#include <vector>

#include "audio/AudioChipBinding.h"
#include "audio/HeadsetAudioView.h"
#include "config/ProfileRecords.h"

class CHs6533Profiledata;

namespace audio {

// The headset's audio settings and what the user does with them: each action
// is applied through the audio chip binding and, where it should be kept,
// stored in the headset's profile and saved. The headset page and
// `vorlanthctl headset audio` both run it; the page gives it the editors as
// its view. Without a loaded library the writes fail: the microphone and
// monitor keep their stored values, the rest is stored as chosen. UI thread.
class CHeadsetAudio {
 public:
  static constexpr int kBandCount = 10;
  static constexpr int kPresetCount = 12;
  static constexpr int kCustomPreset = 13;
  static constexpr int kEffectCount = 4;
  static constexpr int kMaxCustomPresets = 20;

  enum class CustomResult {
    Saved = 1,
    Duplicate = 0,            // another preset has the name (case ignored)
    Refused = -1,             // 20 presets already, nothing selected, or nothing to do
    TooLong = -2,             // the profile name rules: at most 16 units
    ForbiddenCharacter = -3,  // one of <>:" /\|?#%&*= or a control character
    Blank = -4,               // only white space
  };

  using Bands = std::array<int, kBandCount>;
  static const Bands& PresetBands(int preset);  // 1..12; others give preset 1

  // The profile must stay alive as long as this; the binding may be null.
  CHeadsetAudio(CHs6533Profiledata& profile, CAudioChipBinding* binding);

  void SetView(IHeadsetAudioView* view) { m_view = view; }
  IHeadsetAudioView* View() const { return m_view; }
  CAudioChipBinding* Binding() const { return m_binding; }

  // Takes the settings, the bands and the custom names from the profile
  // document already loaded (after a profile switch too).
  void LoadAudioProfile();
  // Replaces the settings with what the library answers; a failed read keeps
  // the value. The profile is not written.
  void ReadAudioState();
  // Hands every value to the view.
  void ShowAudioSettings();

  // The user's actions. The toggles and levels answer whether the headset
  // took the value (only then is it kept).
  void OnMagicEnable(bool on);
  void OnMagicEffect(int effect);
  bool OnMicToggle();
  bool OnMicLevel(int level);
  bool OnMonitorToggle();
  bool OnMonitorLevel(int level);
  void OnEqPreset(int preset);
  void OnEqBand(int band, int value);
  void OnCustomSelect(int index);
  // Empty name: the selected preset takes the current bands. Else a new
  // preset with the current bands, selected.
  CustomResult OnCustomSave(const std::string& name);
  CustomResult OnCustomRename(const std::string& name);
  // Deletes the selected preset; false when none is selected.
  bool OnCustomDelete();

  // For the command line: the same actions, from wanted values.
  bool SetMicMuted(bool muted);
  bool SetMonitorMuted(bool muted);

  const HeadsetSystemSettings& Settings() const { return m_settings; }
  const std::vector<int>& CurrentBands() const { return m_bands; }
  const std::vector<std::string>& CustomNames() const { return m_names; }
  int CustomSelection() const { return m_customSelection; }
  bool MicMuted() const { return m_micMuted; }
  bool MonitorMuted() const { return m_monitorMuted; }
  // Whether the last save reached the profile file.
  bool LastSaveOk() const { return m_lastSaveOk; }
  AudioFeatures Features() const;

 private:
  bool WriteRecording(const char* name, int32_t value);
  bool WriteRecordingFloat(const char* name, float value, PropertyExtra extra);
  void WriteBand(int band, int value);
  void ShowBands();
  void StoreSettings();
  void Save();
  CustomResult CheckName(const std::string& name, int except) const;

  CHs6533Profiledata& m_profile;
  CAudioChipBinding* m_binding;
  IHeadsetAudioView* m_view = nullptr;
  HeadsetSystemSettings m_settings;
  std::vector<int> m_bands = std::vector<int>(kBandCount, 0);
  std::vector<std::string> m_names;
  int m_customSelection = -1;
  bool m_micMuted = false;
  bool m_monitorMuted = false;
  bool m_lastSaveOk = true;
};

}  // namespace audio
