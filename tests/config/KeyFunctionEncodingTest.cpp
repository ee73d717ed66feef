#include <gtest/gtest.h>

#include "config/KeyFunctionCatalogue.h"
#include "config/KeyFunctionEncoding.h"

namespace {

TEST(WheelEncoding, StoresDirectionAndCountAndReadsThemBack) {
  struct Case {
    bool tilt;
    int delay, speed, count;
    bool reverse;
    KeyFunction stored;
    int countBack;
  };
  const Case cases[] = {
      {false, 1, 1, 3, true, {0x12, 0x11, 0xFD}, 3},     // wheel down 3
      {false, 1, 1, 3, false, {0x12, 0x11, 0x03}, 3},    // wheel up 3
      {false, 0, 0, 1, true, {0x12, 0x00, 0xFF}, 1},
      {false, 0, 0, 127, true, {0x12, 0x00, 0x81}, 127},
      {false, 0, 0, 200, false, {0x12, 0x00, 0x7F}, 127},  // limited, never flips to down
      {false, 17, 18, 5, false, {0x12, 0x12, 0x05}, 5},    // delay and speed keep four bits each
      {true, 2, 3, 5, true, {0x11, 0x23, 0x85}, 5},        // tilt right
      {true, 2, 3, 5, false, {0x11, 0x23, 0x05}, 5},       // tilt left
      {true, 0, 0, 130, false, {0x11, 0x00, 0x02}, 2},     // tilt count mod 128
  };
  for (const auto& c : cases) {
    const KeyFunction f = c.tilt ? EncodeTilt(c.delay, c.speed, c.count, c.reverse)
                                 : EncodeWheel(c.delay, c.speed, c.count, c.reverse);
    EXPECT_EQ(f, c.stored) << c.tilt << " " << c.count;
    const WheelMotion back = c.tilt ? DecodeTilt(f) : DecodeWheel(f);
    EXPECT_EQ(back.count, c.countBack);
    EXPECT_EQ(back.reverse, c.reverse);
    EXPECT_EQ(back.delay, c.delay & 0xF);
    EXPECT_EQ(back.speed, c.speed & 0xF);
  }
}

TEST(CapturedKeys, ModifiersMapToTheEditorChoiceLeftAndRightAlike) {
  struct Case {
    uint8_t scan;
    bool extended;
    int choice;
    KeyFunction encoded;  // with the key A
  };
  const Case cases[] = {
      {0x1D, false, 1, {0x20, 0x01, 0x04}},  // left Ctrl
      {0x1D, true, 1, {0x20, 0x01, 0x04}},   // right Ctrl
      {0x2A, false, 2, {0x20, 0x02, 0x04}},  // left Shift
      {0x36, true, 2, {0x20, 0x02, 0x04}},   // right Shift
      {0x38, false, 3, {0x20, 0x04, 0x04}},  // left Alt
      {0x38, true, 3, {0x20, 0x04, 0x04}},   // right Alt
      {0x5B, true, 4, {0x20, 0x08, 0x04}},   // left Win
      {0x5C, true, 4, {0x20, 0x08, 0x04}},   // right Win
      {0x1E, false, 0, {0x20, 0x00, 0x04}},  // A itself is no modifier
  };
  for (const auto& c : cases) {
    const int index = RecogniseCapturedKey(c.scan, c.extended);
    ASSERT_GE(index, 0);
    EXPECT_EQ(ModifierChoiceForKeyIndex(index), c.choice) << KeyboardList()[index].nameKey;
    EXPECT_EQ(EncodeKeyboardKey(c.choice, 0x04), c.encoded);
  }
  EXPECT_EQ(RecogniseCapturedKey(0x99, false), -1);
  EXPECT_EQ(EncodeKeyboardKey(5, 0x04), (KeyFunction{0x20, 0x00, 0x04}));
  EXPECT_EQ(EncodeKeyboardKey(1, 0), (KeyFunction{0x20, 0x01, 0x00}));
}

}  // namespace
