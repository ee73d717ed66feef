#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pages {

// The headset's lights are not kept by the device: every light frame goes to
// it as twelve 17-byte output reports on its command interface. Each LED
// channel (red, green, blue) of the 13 LEDs travels in two blocks, 7 and 6
// bytes, to both targets 0x22 and 0x44.
inline constexpr size_t kHeadsetLightReportSize = 17;
inline constexpr size_t kHeadsetLightReportCount = 12;
inline constexpr size_t kHeadsetLedCount = 13;
inline constexpr uint8_t kHeadsetLightReportId = 0xFF;
// The headset takes no channel value above this.
inline constexpr int kHeadsetChannelMax = 247;
using HeadsetLightReport = std::array<uint8_t, kHeadsetLightReportSize>;
using HeadsetLightReports = std::array<HeadsetLightReport, kHeadsetLightReportCount>;

// The reports of one LED frame (entries red, green, blue, brightness from the
// lowest byte up; missing LEDs are dark), in sending order. Each channel
// value is colour x brightness / 256, at most 247. The reports come from one
// buffer changed in place, as the headset has always been sent them: a
// report with six colour bytes still carries the seventh of the one before
// it in byte 10.
HeadsetLightReports BuildHeadsetLightReports(const std::vector<uint32_t>& frame);

}  // namespace pages
