#pragma once
#include <string>
#include <vector>

#include "config/BasicProfiledata.h"

// The headset's profile: adds its audio settings, the band gains of the
// twelve equaliser presets and the user's named custom presets.
class CHs6533Profiledata : public CBasicProfiledata {
 public:
  static constexpr int kBandCount = 10;
  static constexpr int kCustomPreset = 13;  // EqType of the custom presets
  static constexpr int kMaxCustomPresets = 64;

  HeadsetSystemSettings GetHeadsetSettings();
  void SetHeadsetSettings(const HeadsetSystemSettings& settings);

  // Preset 1..12 (0 and out-of-range numbers mean 1); preset 13 is the custom
  // one and gives an empty list. A missing preset is filled with zero gains.
  std::vector<int> GetEqBands(int preset);
  // Gains beyond ten are ignored, missing ones stored as 0.
  void SetEqBands(int preset, const std::vector<int>& gains);
  // Custom preset i (0-based, below kMaxCustomPresets), same rules.
  std::vector<int> GetCustomEqBands(int index);
  void SetCustomEqBands(int index, const std::vector<int>& gains);
  std::vector<std::string> GetCustomEqNames();
  void SetCustomEqNames(const std::vector<std::string>& names);

 private:
  std::vector<int> ReadBands(const char* group, int index);
  void WriteBands(const char* group, int index, const std::vector<int>& gains);

  HeadsetSystemSettings settings_;
  std::vector<int> bands_;
};
