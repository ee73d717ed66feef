#pragma once
#include <array>
#include <cstdint>

namespace pages {

// Music lighting input of the keyboard: the latest audio levels, and the
// count that starts a ripple when enough loud input has come in. The count
// is one for the whole program (every keyboard page adds to it).
class CKeyboardAudioFeed {
 public:
  static constexpr int kLevels = 25;
  static constexpr int kMaxCount = 500;
  static constexpr int kSettings = 6;
  static constexpr int kRippleThreshold = 70;
  // The key a music ripple starts from.
  static constexpr int kRippleKeyCode = 51;

  // Keeps the first 25 of count levels (count capped at 500).
  void KeepLevels(const int32_t* levels, int count);
  // Only for the music effect with music style 2: takes the kept levels
  // (clearing them) and adds their contribution to the count. True when the
  // count passed the threshold (it then starts again from 0).
  bool Run(int effect, int musicStyle);
  void KeepSettings(const int32_t* values, int count);
  const std::array<int32_t, kSettings>& Settings() const { return m_settings; }
  const std::array<int32_t, kLevels>& Levels() const { return m_levels; }

  static int RunningTotal();
  static void ResetRunningTotal();

 private:
  std::array<int32_t, kLevels> m_levels{};
  std::array<int32_t, kSettings> m_settings{};
};

// 600 - v x 600 / 2000; a level above 2000 counts 500, so very loud input
// moves the count less than a level of 2000 does.
int AudioLevelShare(int32_t level);

}  // namespace pages
