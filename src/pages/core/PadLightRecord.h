#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/ProfileRecords.h"

namespace pages {

// The light record the mouse pad (and the headset, which keeps the same
// settings memory) holds per profile: 21 bytes at settings memory offset
// profile x 64. Byte 0 of the memory is the current profile, which is also
// the first byte of profile 0's record.
inline constexpr size_t kPadLightRecordSize = 21;
inline constexpr uint16_t kPadProfileStride = 64;
// Profiles the pad keeps in its settings memory.
inline constexpr int kPadProfileCount = 5;
using PadLightRecord = std::array<uint8_t, kPadLightRecordSize>;

namespace padrecord {
inline constexpr size_t kProfile = 0;
inline constexpr size_t kEffect = 1;      // the page keeps the effect list position here
inline constexpr size_t kBrightness = 2;  // 0..4
inline constexpr size_t kSpeed = 3;       // the device keeps 4 minus the speed level
inline constexpr size_t kDirection = 4;
inline constexpr size_t kColourful = 5;
inline constexpr size_t kRed = 6;
inline constexpr size_t kGreen = 7;
inline constexpr size_t kBlue = 8;
// Bytes 9..20 travel back unchanged.
}  // namespace padrecord

// The record as the page keeps it from what the device sent: the effect
// number becomes the position of the list entry with that value (kept when
// no entry has it), the speed becomes 4 minus the device's (0 for a device
// value above 4).
PadLightRecord PadRecordFromDevice(const uint8_t* bytes, const std::vector<int>& effectValues);
// What goes to the device: the effect position becomes the entry's value
// (kept when out of the list), the speed 4 minus the level.
PadLightRecord PadRecordToDevice(const PadLightRecord& page, const std::vector<int>& effectValues);
// The light settings' effect, brightness, speed, direction, colourful flag
// and colour into the record; the other bytes stay.
void ApplyLightToPadRecord(PadLightRecord& record, const LightInfo& light);
// Those fields of the record over `into`.
LightInfo LightFromPadRecord(const PadLightRecord& record, LightInfo into);

}  // namespace pages
