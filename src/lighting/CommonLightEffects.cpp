/*
 * Translates light effects between device kinds through a shared index of five common effects.
 * Each kind's table lists its own effect number for every common effect, and LightTableKind first
 * folds the receiver kinds onto their cable kinds.
 */
#include "lighting/CommonLightEffects.h"

#include <array>
#include <cstddef>

namespace lighting {

namespace {

// Rows: breathing, steady colour, blinking, colour cycle, off.
constexpr std::array<int, kCommonEffectCount> kKeyboard = {5, 6, 23, 4, 28};
constexpr std::array<int, kCommonEffectCount> kMouse = {1, 0, 6, 3, 10};
constexpr std::array<int, kCommonEffectCount> kPadAndHeadset = {2, 3, 4, 1, 8};

// Mouse pad and headset share one table. A kind that LightTableKind maps to 0 gets null, which
// both lookups turn into -1.
const std::array<int, kCommonEffectCount>* TableOf(int deviceKind) {
  switch (LightTableKind(deviceKind)) {
    case kLightKindKeyboard: return &kKeyboard;
    case kLightKindMouse: return &kMouse;
    case kLightKindMousePad:
    case kLightKindHeadset: return &kPadAndHeadset;
    default: return nullptr;
  }
}

}  // namespace

int LightTableKind(int deviceKind) {
  switch (deviceKind) {
    case 1:
    case 9: return kLightKindKeyboard;
    case 2:
    case 6: return kLightKindMouse;
    case 3: return kLightKindMousePad;
    case 7: return kLightKindHeadset;
    default: return 0;
  }
}

// Searches the kind's row in order. For example, kind 9 folds to keyboard, where 23 sits at index
// 2, blinking.
int CommonEffectOf(int deviceKind, int effect) {
  const auto* table = TableOf(deviceKind);
  if (!table) return -1;
  for (int i = 0; i < kCommonEffectCount; ++i)
    if ((*table)[static_cast<std::size_t>(i)] == effect) return i;
  return -1;
}

int KindEffectOf(int deviceKind, int commonEffect) {
  const auto* table = TableOf(deviceKind);
  if (!table || commonEffect < 0 || commonEffect >= kCommonEffectCount) return -1;
  return (*table)[static_cast<std::size_t>(commonEffect)];
}

}  // namespace lighting
