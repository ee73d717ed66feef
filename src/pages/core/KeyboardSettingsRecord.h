#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/ProfileRecords.h"

namespace pages {

// The 45 bytes the keyboard keeps per profile. The records lie 25 bytes
// apart in its settings memory (each overlaps the next one's start), for
// reads and writes alike; byte 0 of the memory is the current profile.
inline constexpr size_t kKeyboardSettingsRecordSize = 45;
inline constexpr uint16_t kKeyboardProfileStride = 25;
inline constexpr int kKeyboardProfiles = 5;
using KeyboardSettingsRecord = std::array<uint8_t, kKeyboardSettingsRecordSize>;

// Effects the keyboard cannot hold itself (music and streamed frames): sent
// as "keep what you show", and read back as that the page keeps its own.
inline constexpr uint8_t kKeyboardKeepEffect = 0xFE;
inline constexpr int kKeyboardPerKeyEffect = 20;
inline constexpr int kKeyboardMusicEffect = 29;
inline constexpr int kKeyboardStreamEffect = 30;

namespace kbrecord {
inline constexpr size_t kProfile = 0;
inline constexpr size_t kEffect = 1;
inline constexpr size_t kBrightness = 2;
inline constexpr size_t kSpeed = 3;  // 4 minus the speed level
inline constexpr size_t kDirection = 4;
inline constexpr size_t kColourful = 5;
inline constexpr size_t kRed = 6;
inline constexpr size_t kGreen = 7;
inline constexpr size_t kBlue = 8;
inline constexpr size_t kCleared = 16;
inline constexpr size_t kLightSubMode = 18;  // the light record's twelfth byte
inline constexpr size_t kWFlag = 19;
inline constexpr size_t kKey6Flag = 20;
inline constexpr size_t kWinFlag = 21;
inline constexpr size_t kPollingRate = 22;
inline constexpr size_t kLightGroup = 25;  // the light record's thirteenth byte
}  // namespace kbrecord

// The device's effect byte for the effect at a position of the keyboard's
// effect list (the entry's value; the position itself past the list's end).
uint8_t KeyboardDeviceEffect(int position, const std::vector<int>& effectValues);

// The record of a profile's light and settings, byte 0 = value. The repeat
// values stay on the host.
KeyboardSettingsRecord BuildKeyboardSettingsRecord(const LightInfo& light, const KeyboardSystemSettings& settings,
                                                   const std::vector<int>& effectValues, uint8_t value);

// The light a record read from the device gives: its effect byte as the
// list position (kKeyboardKeepEffect keeps `current`'s effect), the rest from
// the record; bytes the record does not carry stay as in current.
LightInfo KeyboardLightOfRecord(const KeyboardSettingsRecord& record, const std::vector<int>& effectValues,
                                const LightInfo& current);

}  // namespace pages
