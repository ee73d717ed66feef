#pragma once
#include <vector>

#include "config/BasicProfiledata.h"

// The keyboard's profile: adds its system settings and the custom per-LED
// colours of each custom lighting group.
class CKeyboardProfiledata : public CBasicProfiledata {
 public:
  // Bounds for indices that come from files or callers, so a stray number can
  // never grow the document without limit.
  static constexpr int kMaxCustomGroups = 64;
  static constexpr int kMaxLeds = 512;

  KeyboardSystemSettings GetKeyboardSystemSettings();
  void SetKeyboardSystemSettings(const KeyboardSystemSettings& settings);

  // The first count LED colours of the group; LEDs the document lacks are
  // written as zero colours and read as zero.
  std::vector<LedColour> GetCustomLightColours(int group, int count);
  void SetCustomLightColours(const std::vector<LedColour>& colours, int group);
  int GetCustomLightGroup();
  void SetCustomLightGroup(int group);

 private:
  KeyboardSystemSettings settings_;
  std::vector<LedColour> colours_;
  int group_ = 0;
};
