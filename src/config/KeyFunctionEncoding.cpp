/*
 * Converts the key assignment editor's controls to KeyFunction values and back. Wheel and tilt
 * motions pack delay and speed into parameter 1 and put direction and count in parameter 2.
 * Keyboard keys carry one modifier bit and a usage. Captured scan codes are looked up in the
 * keyboard catalogue.
 */
#include "config/KeyFunctionEncoding.h"

#include <algorithm>

#include "config/KeyFunctionCatalogue.h"

namespace {
// Negative inputs wrap like the unsigned bytes they end up in.
int Nibble(int v) { return v & 0x0F; }
}  // namespace

uint8_t PackDelaySpeed(int delay, int speed) { return static_cast<uint8_t>(Nibble(delay) << 4 | Nibble(speed)); }

KeyFunction EncodeTilt(int delay, int speed, int count, bool right) {
  uint8_t p2 = static_cast<uint8_t>(count & 0x7F);
  if (right) p2 |= 0x80;
  return KeyFunction{KeyType::kTilt, PackDelaySpeed(delay, speed), p2};
}

KeyFunction EncodeWheel(int delay, int speed, int count, bool down) {
  count = std::clamp(count, 0, 127);
  // For example, count 3 down stores 256 - 3 = 253 (0xFD), and DecodeWheel sees bit 7 and returns
  // 128 - 0x7D = 3; count 0 down stores 0, which decodes as up with count 0.
  uint8_t p2 = static_cast<uint8_t>(down ? (256 - count) & 0xFF : count);
  return KeyFunction{KeyType::kWheel, PackDelaySpeed(delay, speed), p2};
}

WheelMotion DecodeTilt(KeyFunction f) {
  return WheelMotion{f.p1 >> 4, f.p1 & 0x0F, f.p2 & 0x7F, (f.p2 & 0x80) != 0};
}

WheelMotion DecodeWheel(KeyFunction f) {
  bool down = (f.p2 & 0x80) != 0;
  return WheelMotion{f.p1 >> 4, f.p1 & 0x0F, down ? 128 - (f.p2 & 0x7F) : f.p2, down};
}

int ModifierChoiceForKeyIndex(int index) {
  if (index < 0 || index >= kModifierEntryCount) return 0;
  // Indices 0..3 give 1..4, and 4..7 give 1..4 again; for example, index 4 gives 5 % 5 + 5 / 5 = 1
  // and index 7 gives 8 % 5 + 8 / 5 = 4.
  return (index + 1) % 5 + (index + 1) / 5;
}

KeyFunction EncodeKeyboardKey(int modifierChoice, uint8_t usage) {
  // Choice 2 sets bit 0x02; any value outside 1..4 leaves parameter 1 zero.
  uint8_t p1 = modifierChoice >= 1 && modifierChoice <= 4 ? static_cast<uint8_t>(1 << (modifierChoice - 1)) : 0;
  return KeyFunction{KeyType::kKeyboard, p1, usage};
}

int RecogniseCapturedKey(uint8_t scanCode, bool extended) {
  int index = FindKeyByScanCode(scanCode, extended);
  // A known scan code whose catalogue function is not a keyboard key is rejected like an unknown
  // one.
  if (index < 0 || KeyboardList()[index].function.type != KeyType::kKeyboard) return -1;
  return index;
}

