#pragma once
#include <cstdint>


// What a key does: three device bytes. Documents keep it packed into one
// integer, type << 16 | parameter 1 << 8 | parameter 2.
struct KeyFunction {
  uint8_t type = 0;
  uint8_t p1 = 0;
  uint8_t p2 = 0;

  friend bool operator==(const KeyFunction&, const KeyFunction&) = default;
};

// Function types the device knows.
namespace KeyType {
inline constexpr uint8_t kNone = 0x00;
inline constexpr uint8_t kMouseButton = 0x10;
inline constexpr uint8_t kTilt = 0x11;
inline constexpr uint8_t kWheel = 0x12;
inline constexpr uint8_t kResolutionStep = 0x13;
inline constexpr uint8_t kRapidFire = 0x14;
inline constexpr uint8_t kResolutionShift = 0x16;
inline constexpr uint8_t kKeyboard = 0x20;
inline constexpr uint8_t kEditCommand = 0x22;
inline constexpr uint8_t kShowWindow = 0x23;
inline constexpr uint8_t kConsumer = 0x30;
inline constexpr uint8_t kSystem = 0x40;
inline constexpr uint8_t kMacro = 0x70;
inline constexpr uint8_t kMacroRepeat = 0x71;
inline constexpr uint8_t kShoot = 0x72;
inline constexpr uint8_t kSpecial = 0xA0;
inline constexpr uint8_t kCombination = 0xB0;
inline constexpr uint8_t kKeyboardMacroKey = 0xD0;
}  // namespace KeyType

constexpr uint32_t PackKeyFunction(uint8_t type, uint8_t p1, uint8_t p2) {
  return uint32_t{type} << 16 | uint32_t{p1} << 8 | p2;
}
constexpr uint32_t PackKeyFunction(KeyFunction f) { return PackKeyFunction(f.type, f.p1, f.p2); }

// Bits above the low 24 are not part of a function and are dropped.
constexpr KeyFunction UnpackKeyFunction(uint32_t packed) {
  return KeyFunction{static_cast<uint8_t>(packed >> 16 & 0xFF), static_cast<uint8_t>(packed >> 8 & 0xFF),
                     static_cast<uint8_t>(packed & 0xFF)};
}

