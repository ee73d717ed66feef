/*
 * Turns the keyboard's latest audio levels into a step added to one count shared by the whole
 * program. When a music ripple run pushes the count past the threshold, Run reports a ripple and
 * the count restarts from 0.
 */
#include "pages/core/KeyboardAudioFeed.h"

#include <algorithm>
#include <atomic>

namespace pages {

namespace {
constexpr int kMusicEffect = 29;
constexpr int kRippleStyle = 2;
std::atomic<int> g_runningTotal{0};
}  // namespace

int AudioLevelShare(int32_t level) {
  const int64_t r = 600 - static_cast<int64_t>(level) * 600 / 2000;
  return r < 0 ? 500 : static_cast<int>(r);
}

void CKeyboardAudioFeed::KeepLevels(const int32_t* levels, int count) {
  if (!levels) return;
  count = std::clamp(count, 0, kMaxCount);
  const int n = std::min(count, kLevels);
  // With fewer than 25 levels, the remaining entries keep their earlier values; only the first n
  // are overwritten.
  std::copy_n(levels, n, m_levels.begin());
}

bool CKeyboardAudioFeed::Run(int effect, int musicStyle) {
  if (effect != kMusicEffect || musicStyle != kRippleStyle) return false;
  const std::array<int32_t, kLevels> levels = m_levels;
  m_levels.fill(0);
  int sum = 0;
  for (int32_t v : levels) sum += AudioLevelShare(v);
  const int a = sum / kLevels;
  // Example: all levels 2000 give shares of 0, so a = 0 and k = 25, and the third such run (75)
  // passes 70. All levels 0 give k = 0.
  const int k = 25 - a * 25 / 600;
  const int total = g_runningTotal.fetch_add(k) + k;
  if (total <= kRippleThreshold) return false;
  g_runningTotal = 0;
  return true;
}

void CKeyboardAudioFeed::KeepSettings(const int32_t* values, int count) {
  if (!values) return;
  const int n = std::clamp(count, 0, kSettings);
  m_settings.fill(0);
  std::copy_n(values, n, m_settings.begin());
}

int CKeyboardAudioFeed::RunningTotal() { return g_runningTotal.load(); }

void CKeyboardAudioFeed::ResetRunningTotal() { g_runningTotal = 0; }

}  // namespace pages
