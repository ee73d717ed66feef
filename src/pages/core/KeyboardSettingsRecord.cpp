/*
 * Converts between a profile's light and system settings and the keyboard's 45-byte settings
 * record, turning the page's effect-list position into the device effect byte and back.
 */
#include "pages/core/KeyboardSettingsRecord.h"

#include <algorithm>

namespace pages {

uint8_t KeyboardDeviceEffect(int position, const std::vector<int>& effectValues) {
  // A position inside the list whose entry is not negative sends that entry's value; any other
  // position is sent as the position itself.
  int value = position;
  if (position >= 0 && position < static_cast<int>(effectValues.size()) && effectValues[static_cast<size_t>(position)] >= 0)
    value = effectValues[static_cast<size_t>(position)];
  // Music and streamed effects go out as kKeyboardKeepEffect so the keyboard keeps what it shows.
  if (value == kKeyboardMusicEffect || value == kKeyboardStreamEffect) return kKeyboardKeepEffect;
  return static_cast<uint8_t>(value);
}

KeyboardSettingsRecord BuildKeyboardSettingsRecord(const LightInfo& light, const KeyboardSystemSettings& s,
                                                   const std::vector<int>& effectValues, uint8_t value) {
  using namespace kbrecord;
  KeyboardSettingsRecord r{};
  r[kProfile] = value;
  r[kEffect] = KeyboardDeviceEffect(light.selectItem, effectValues);
  r[kBrightness] = light.light;
  // Speed is stored inverted and capped: level 1 is sent as 3, and level 4 or higher as 0.
  r[kSpeed] = static_cast<uint8_t>(4 - std::min<int>(light.speed, 4));
  r[kDirection] = light.fx;
  r[kColourful] = light.multiColor;
  r[kRed] = light.red;
  r[kGreen] = light.green;
  r[kBlue] = light.blue;
  r[kCleared] = 0;
  r[kLightSubMode] = light.zzccLedMode;
  r[kWFlag] = static_cast<uint8_t>(s.wFlag);
  r[kKey6Flag] = static_cast<uint8_t>(s.key6Flag);
  r[kWinFlag] = static_cast<uint8_t>(s.winFlag);
  r[kPollingRate] = static_cast<uint8_t>(s.pollingRate);
  r[kLightGroup] = light.customGroup;
  return r;
}

LightInfo KeyboardLightOfRecord(const KeyboardSettingsRecord& r, const std::vector<int>& effectValues,
                                const LightInfo& current) {
  using namespace kbrecord;
  LightInfo light = current;
  if (r[kEffect] != kKeyboardKeepEffect) {
    // The device byte is looked up as a value in the list; the index found becomes the page's
    // position, and a byte not in the list is kept as it is.
    auto it = std::find(effectValues.begin(), effectValues.end(), static_cast<int>(r[kEffect]));
    light.selectItem = it != effectValues.end() ? static_cast<uint8_t>(it - effectValues.begin()) : r[kEffect];
  }
  light.light = r[kBrightness];
  // Undoes the inverted speed byte; device bytes above 4 read as speed 0.
  light.speed = static_cast<uint8_t>(r[kSpeed] > 4 ? 0 : 4 - r[kSpeed]);
  light.fx = r[kDirection];
  light.multiColor = r[kColourful];
  light.red = r[kRed];
  light.green = r[kGreen];
  light.blue = r[kBlue];
  light.zzccLedMode = r[kLightSubMode];
  light.customGroup = r[kLightGroup];
  return light;
}

}  // namespace pages
