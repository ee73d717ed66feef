#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/ProfileRecords.h"

namespace pages {

// The 87 bytes the mouse keeps per profile, at settings memory offset
// profile x 128.
inline constexpr size_t kMouseSettingsRecordSize = 87;
inline constexpr uint16_t kMouseProfileStride = 128;
using MouseSettingsRecord = std::array<uint8_t, kMouseSettingsRecordSize>;

// The mouse stores only its built-in light effects (0..11); the user's saved
// effects go out as effect 0.
inline constexpr int kMouseBuiltInEffects = 12;

namespace record {
inline constexpr size_t kProfile = 0;
inline constexpr size_t kEffect = 1;
inline constexpr size_t kBrightness = 2;
inline constexpr size_t kSpeed = 3;  // 4 minus the speed level
inline constexpr size_t kDirection = 4;
inline constexpr size_t kColourful = 5;
inline constexpr size_t kRed = 6;
inline constexpr size_t kGreen = 7;
inline constexpr size_t kBlue = 8;
inline constexpr size_t kReportRate = 11;
inline constexpr size_t kCurrentStage = 12;
inline constexpr size_t kStages = 13;  // 7 x 9 bytes
inline constexpr size_t kStageCount = 7;
inline constexpr size_t kBleSleep1 = 77;
inline constexpr size_t kBleSleep2 = 78;
inline constexpr size_t kDeviceSleep1 = 79;
inline constexpr size_t kDeviceSleep2 = 80;
inline constexpr size_t kKeyDebounce = 81;
inline constexpr size_t kLiftOff = 82;
inline constexpr size_t kLinearCalibration = 83;
inline constexpr size_t kRipple = 84;
inline constexpr size_t kLogoLedMode = 86;
}  // namespace record

// The record a profile's values make, with byte 0 = value. Settings go as
// the low byte of their word; stages beyond the list are zero.
MouseSettingsRecord BuildMouseSettingsRecord(const LightInfo& light,
                                             const MouseSystemSettings& settings,
                                             const std::vector<DpiStage>& stages,
                                             int currentStage, uint8_t value);

DpiStage StageFromRecord(const MouseSettingsRecord& r, size_t stage);

}  // namespace pages
