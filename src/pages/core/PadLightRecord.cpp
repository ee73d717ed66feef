/*
 * Converts the pad's per-profile light record between the device's encoding and the page's, and
 * copies the light fields between a record and LightInfo. Reading runs PadRecordFromDevice then
 * LightFromPadRecord; writing runs ApplyLightToPadRecord then PadRecordToDevice.
 */
#include "pages/core/PadLightRecord.h"

#include <algorithm>
#include <cstring>

namespace pages {

using namespace padrecord;

namespace {
// Works both ways for 0..4, so speed 1 becomes 3 and goes back to 1; any value above 4 becomes 0.
uint8_t FourMinus(uint8_t v) { return static_cast<uint8_t>(v > 4 ? 0 : 4 - v); }
}  // namespace

PadLightRecord PadRecordFromDevice(const uint8_t* bytes, const std::vector<int>& effectValues) {
  PadLightRecord r{};
  std::memcpy(r.data(), bytes, r.size());
  // With the list {0, 7, 9}, device effect 7 becomes position 1; a value that no entry has stays
  // as the raw number.
  const auto entry = std::find(effectValues.begin(), effectValues.end(), static_cast<int>(r[kEffect]));
  if (entry != effectValues.end()) r[kEffect] = static_cast<uint8_t>(entry - effectValues.begin());
  r[kSpeed] = FourMinus(r[kSpeed]);
  return r;
}

PadLightRecord PadRecordToDevice(const PadLightRecord& page, const std::vector<int>& effectValues) {
  PadLightRecord r = page;
  const size_t position = page[kEffect];
  // An entry below 0 or above 255 does not fit a byte, so the position goes out unchanged.
  if (position < effectValues.size() && effectValues[position] >= 0 && effectValues[position] <= 255)
    r[kEffect] = static_cast<uint8_t>(effectValues[position]);
  r[kSpeed] = FourMinus(page[kSpeed]);
  return r;
}

void ApplyLightToPadRecord(PadLightRecord& r, const LightInfo& light) {
  r[kEffect] = light.selectItem;
  r[kBrightness] = light.light;
  r[kSpeed] = light.speed;
  r[kDirection] = light.fx;
  r[kColourful] = light.multiColor;
  r[kRed] = light.red;
  r[kGreen] = light.green;
  r[kBlue] = light.blue;
}

LightInfo LightFromPadRecord(const PadLightRecord& r, LightInfo into) {
  into.selectItem = r[kEffect];
  into.light = r[kBrightness];
  into.speed = r[kSpeed];
  into.fx = r[kDirection];
  into.multiColor = r[kColourful];
  into.red = r[kRed];
  into.green = r[kGreen];
  into.blue = r[kBlue];
  return into;
}

}  // namespace pages
