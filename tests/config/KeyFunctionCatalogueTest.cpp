/*
 * Tests how a key function of type, p1 and p2 packs into the low three bytes of a 32-bit value. It
 * also checks the fixed catalogue tables: the key-name table, the keyboard list with its scan
 * codes, and the mouse, media, combination and edit lists. Sizes, indices and codes are pinned so
 * that any change to a table's order shows up here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/KeyFunction.h"
#include "config/KeyFunctionCatalogue.h"

namespace {

// 0x12, 0x35, 0xFD packs as 0x1235FD: the type goes in the high byte and p2 in the low byte.
TEST(KeyFunctionPacking, RoundTripsEveryByte) {
  struct Case {
    KeyFunction f;
    uint32_t packed;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00}, 0x000000}, {{0x10, 0x01, 0x00}, 0x100100}, {{0x12, 0x35, 0xFD}, 0x1235FD},
      {{0x20, 0x01, 0x04}, 0x200104}, {{0xFF, 0xFF, 0xFF}, 0xFFFFFF}, {{0x70, 0x00, 0x03}, 0x700003},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PackKeyFunction(c.f), c.packed);
    EXPECT_EQ(PackKeyFunction(c.f.type, c.f.p1, c.f.p2), c.packed);
    // Unpacking must give back the same three fields, so packing loses nothing.
    EXPECT_EQ(UnpackKeyFunction(c.packed), c.f);
  }
  // Bits above the three bytes are no part of the function.
  EXPECT_EQ(UnpackKeyFunction(0x7F200104u), (KeyFunction{0x20, 0x01, 0x04}));
}

// The spot checks cover the first and last entry of each segment, and names that appear again in a
// later segment.
TEST(KeyNameTable, SegmentsSitAtTheOffsetsThePagesUse) {
  const auto& t = KeyNameTable();
  ASSERT_EQ(t.size(), 232u);
  struct Case {
    size_t index;
    const char* key;
  };
  const Case cases[] = {
      {0, "gun_1_txt"},          {3, "gun_4_txt"},
      {4, "custem_open"},        {14, "custem_magnify"},
      {15, "custem_cut"},        {23, "custem_open"},
      {24, "mouse_key_left"},    {38, "show_window"},
      {39, "system_power"},      {41, "system_wake_up"},
      {42, "media_text"},        {59, "media_mail"},
      {60, "mouse_key_fire_key"}, {61, "mouse_key_DPI_add"},
      {63, "mouse_key_DPI_loop"}, {64, "mouse_key_up_Swing"},
      {67, "mouse_key_right_Swing"}, {68, "keyboard_key_LCtrl"},
      {76, "keyboard_key_A"},    {198, "wed_stop"},
      {209, "keyboard_key_GM"},  {210, "keyboard_key_COLOR"},
      {211, "mouse_key_left"},   {212, "mouse_key_middle"},
      {215, "mouse_key_back"},   {216, "mouse_key_left"},
      {217, "mouse_key_left"},   {218, "mouse_key_right"},
      {221, "mouse_key_middle"}, {225, "mouse_key_back"},
      {226, "mouse_move_to_left_text"}, {231, "mouse_text"},
  };
  for (const auto& c : cases) EXPECT_EQ(t[c.index], c.key) << "index " << c.index;
  // The name of resolution step k is entry 60 + k.
  for (const auto& step : ResolutionStepList()) EXPECT_EQ(t[60 + step.function.p1], step.nameKey);
}

TEST(KeyboardList, ColumnsFollowTheirRules) {
  const auto list = KeyboardList();
  ASSERT_EQ(list.size(), 142u);
  // The first kModifierEntryCount entries are modifiers whose p1 sets one bit each: entry i
  // carries 1 << i.
  for (int i = 0; i < kModifierEntryCount; ++i) {
    EXPECT_EQ(list[i].function, (KeyFunction{0x20, static_cast<uint8_t>(1 << i), 0})) << list[i].nameKey;
  }
  std::set<uint8_t> usages;
  // Entries up to 113 are plain keys of type 0x20 with p1 zero, and no usage code in p2 repeats.
  for (int i = kModifierEntryCount; i <= 113; ++i) {
    EXPECT_EQ(list[i].function.type, 0x20) << list[i].nameKey;
    EXPECT_EQ(list[i].function.p1, 0) << list[i].nameKey;
    EXPECT_TRUE(usages.insert(list[i].function.p2).second) << "usage twice: " << list[i].nameKey;
  }
  // Exactly the first kScanCodeEntryCount entries have a scan code.
  for (int i = 0; i < 142; ++i) EXPECT_EQ(list[i].hasScanCode, i < kScanCodeEntryCount) << list[i].nameKey;

  struct Case {
    int index;
    const char* key;
    uint16_t vk;
    KeyFunction f;
  };
  // Entries past 113 use other types, and the last three have no virtual key (0).
  const Case cases[] = {
      {8, "keyboard_key_A", 'A', {0x20, 0, 0x04}},
      {43, "keyboard_key_0", '0', {0x20, 0, 0x27}},
      {91, "keyboard_key_Num Enter", 0x101, {0x20, 0, 0x58}},
      {103, "keyboard_key_App", 0x5D, {0x20, 0, 0x65}},
      {106, "keyboard_key_K14", 0xFF, {0x20, 0, 0x89}},
      {113, "keyboard_key_K42", 0xBF, {0x20, 0, 0x32}},
      {114, "keyboard_key_Launch App2", 0xB7, {0x30, 0x92, 0x01}},
      {130, "wed_stop", 0xA9, {0x30, 0x26, 0x02}},
      {131, "keyboard_key_Launch Media Select", 0xB5, {0x30, 0x83, 0x01}},
      {132, "keyboard_key_Power", 0x103, {0x40, 0x01, 0}},
      {139, "keyboard_key_M5", 0, {0xD0, 0xA2, 5}},
      {140, "keyboard_key_FN", 0, {0xA0, 0x01, 0}},
      {141, "keyboard_key_GM", 0, {0xA0, 0x1B, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list[c.index].nameKey, c.key);
    EXPECT_EQ(list[c.index].virtualKey, c.vk) << c.key;
    EXPECT_EQ(list[c.index].function, c.f) << c.key;
  }
}

TEST(KeyboardList, ScanCodeLookupTellsExtendedKeysApart) {
  struct Case {
    uint8_t scan;
    bool extended;
    int index;
  };
  const Case cases[] = {
      {0x1E, false, 8},    // A
      {0x1E, true, -1},    // no extended A
      {0x1D, false, 0},    // left Ctrl
      {0x1D, true, 4},     // right Ctrl
      {0x36, true, 5},     // right Shift, flagged extended in the table
      {0x45, false, 75},   // Pause
      {0x45, true, 86},    // Num Lock
      {0x37, true, 73},    // Print Scr
      {0x37, false, 88},   // Num *
      {0x1C, false, 44},   // Enter
      {0x1C, true, 91},    // Num Enter
      {0x4F, true, 80},    // End
      {0x4F, false, 92},   // Num 1
      {0x7D, false, 106},  // K14: no virtual key, only its scan code
      {0x72, false, 112},  // K151, the last scan-coded entry
      {0x00, false, -1},
      {0xE0, true, -1},
  };
  // The same scan code maps to different entries depending on the extended flag; -1 means no entry
  // matches.
  for (const auto& c : cases)
    EXPECT_EQ(FindKeyByScanCode(c.scan, c.extended), c.index) << std::hex << int(c.scan) << " " << c.extended;
}

// Checks on sizes and chosen entries fix each list's order and codes.
TEST(CatalogueLists, KeepTheirOrderAndCodes) {
  ASSERT_EQ(MouseButtonList().size(), 5u);
  EXPECT_EQ(MouseButtonList()[1].nameKey, "mouse_key_middle");
  EXPECT_EQ(MouseButtonList()[1].function.p1, 0x04);
  ASSERT_EQ(MouseFunctionList().size(), 15u);
  EXPECT_EQ(MouseFunctionList()[5].function, (KeyFunction{0x14, 0x50, 2}));
  EXPECT_EQ(MouseFunctionList()[10].function, (KeyFunction{0x13, 3, 0}));
  ASSERT_EQ(MediaList().size(), 18u);
  EXPECT_EQ(MediaList()[0].function, (KeyFunction{0x30, 0x83, 0x01}));
  EXPECT_EQ(MediaList()[7].function, (KeyFunction{0x30, 0xE2, 0x00}));
  ASSERT_EQ(CombinationKeyList().size(), 11u);
  EXPECT_EQ(CombinationKeyList()[10].function, (KeyFunction{0x20, 0x10, 0x2E}));
  ASSERT_EQ(EditCommandList().size(), 9u);
  EXPECT_EQ(EditCommandList()[8].code, 0x29);
  EXPECT_EQ(EditCommandList()[8].function, (KeyFunction{0x22, 0, 8}));
  ASSERT_EQ(MouseActionTable().size(), 15u);
  EXPECT_EQ(MouseActionTable()[8].message, 0x20B);
  EXPECT_EQ(MouseActionTable()[8].mask, 0x08);
  EXPECT_EQ(MouseActionTable()[12].eventByte, 0x85);
  ASSERT_EQ(MouseKeyNames().size(), 11u);
  EXPECT_EQ(MouseKeyNames()[9], "mouse_key_M8_key");
}

}  // namespace
