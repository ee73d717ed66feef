#pragma once
#include <cstdint>

#include "config/KeyFunction.h"


// How the key assignment editor turns its controls into functions and back.

// Delay and speed share parameter 1 (four bits each, higher bits dropped).
uint8_t PackDelaySpeed(int delay, int speed);

// Horizontal wheel: bit 7 of parameter 2 set for right, count in bits 0-6.
KeyFunction EncodeTilt(int delay, int speed, int count, bool right);
// Vertical wheel: up keeps the count, down stores its two's complement.
// The count is limited to 0..127 so a direction never flips.
KeyFunction EncodeWheel(int delay, int speed, int count, bool down);

struct WheelMotion {
  int delay;
  int speed;
  int count;
  bool reverse;  // right for a tilt, down for a wheel
};
WheelMotion DecodeTilt(KeyFunction f);
WheelMotion DecodeWheel(KeyFunction f);

// Editor modifier choice (1 Ctrl, 2 Shift, 3 Alt, 4 Win) of a captured
// modifier at keyboard list index 0..7, left and right alike; 0 otherwise.
int ModifierChoiceForKeyIndex(int keyboardIndex);

// Keyboard key from the editor: one left-hand modifier (choice 1..4, other
// values none) and the captured key's usage.
KeyFunction EncodeKeyboardKey(int modifierChoice, uint8_t usage);

// Keyboard list index of a captured key, or -1 when the key is unknown or
// not a keyboard-key function.
int RecogniseCapturedKey(uint8_t scanCode, bool extended);

