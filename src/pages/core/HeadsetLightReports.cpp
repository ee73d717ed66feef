/*
 * Turns one LED frame into the headset's light reports in two passes. It first scales each LED's
 * three colour bytes by its top-byte brightness into per-channel arrays. It then walks a fixed
 * slot table that picks each report's target, block code, channel and LED half.
 */
#include "pages/core/HeadsetLightReports.h"

#include <algorithm>

namespace pages {

namespace {

struct ReportSlot {
  uint8_t target;
  uint8_t block;
  int channel;  // 0 red, 1 green, 2 blue
  // The first half is LEDs 0..6 (kFirstBlockLeds), the second the remaining 13 - 7 = 6.
  bool second;  // LEDs 7..12 rather than 0..6
};

constexpr ReportSlot kOrder[kHeadsetLightReportCount] = {
    {0x22, 0xAA, 0, false}, {0x22, 0xAD, 0, true}, {0x44, 0xAA, 0, false}, {0x44, 0xAD, 0, true},
    {0x22, 0xAB, 1, false}, {0x22, 0xAE, 1, true}, {0x44, 0xAB, 1, false}, {0x44, 0xAE, 1, true},
    {0x22, 0xAC, 2, false}, {0x22, 0xAF, 2, true}, {0x44, 0xAC, 2, false}, {0x44, 0xAF, 2, true},
};

constexpr size_t kFirstColourByte = 4;
constexpr size_t kFirstBlockLeds = 7;

}  // namespace

HeadsetLightReports BuildHeadsetLightReports(const std::vector<uint32_t>& frame) {
  uint8_t channels[3][kHeadsetLedCount] = {};
  // Frame entries past the 13th are ignored, and LEDs the frame lacks stay 0.
  for (size_t i = 0; i < kHeadsetLedCount && i < frame.size(); ++i) {
    const uint32_t led = frame[i];
    const uint32_t brightness = led >> 24;
    for (int c = 0; c < 3; ++c) {
      const uint32_t colour = (led >> (8 * c)) & 0xFF;
      // Colour 200 at brightness 255 gives 200*255/256 = 199. Colour 255 at brightness 255 gives
      // 254, which is clipped to 247. Brightness 0 darkens the LED.
      channels[c][i] = static_cast<uint8_t>(std::min<uint32_t>(colour * brightness / 256, kHeadsetChannelMax));
    }
  }
  HeadsetLightReports reports{};
  HeadsetLightReport buffer{};
  buffer[0] = kHeadsetLightReportId;
  for (size_t r = 0; r < kHeadsetLightReportCount; ++r) {
    const ReportSlot& slot = kOrder[r];
    buffer[1] = slot.target;
    buffer[2] = slot.block;
    const size_t first = slot.second ? kFirstBlockLeds : 0;
    const size_t count = slot.second ? kHeadsetLedCount - kFirstBlockLeds : kFirstBlockLeds;
    // Six-byte slots rewrite only bytes 4..9, leaving byte 10 as the previous report set it.
    for (size_t k = 0; k < count; ++k) buffer[kFirstColourByte + k] = channels[slot.channel][first + k];
    reports[r] = buffer;
  }
  return reports;
}

}  // namespace pages
