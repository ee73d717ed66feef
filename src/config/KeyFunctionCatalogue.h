#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/KeyFunction.h"


// One entry of a catalogue list: its code (a Windows virtual-key code in the
// keyboard list, the entry's ordinal elsewhere), the function it stands for
// and its display name key.
struct CatalogueEntry {
  uint16_t code;
  KeyFunction function;
  std::string_view nameKey;
};

// A keyboard list entry also carries the set-1 scan code used to recognise a
// captured key; entries without one have hasScanCode false.
struct KeyboardEntry {
  std::string_view nameKey;
  uint16_t virtualKey;
  KeyFunction function;
  bool hasScanCode;
  uint8_t scanCode;
  bool extended;
};

// A row of the mouse action table used by macro events.
struct MouseActionRow {
  uint16_t message;
  uint8_t page;
  uint8_t mask;
  uint8_t eventByte;  // event type in bits 0-6, bit 7 set for a press
  std::string_view nameKey;
};

std::span<const CatalogueEntry> MouseButtonList();      // 5
std::span<const CatalogueEntry> MouseFunctionList();    // 15
std::span<const CatalogueEntry> ResolutionStepList();   // 3
std::span<const CatalogueEntry> SystemList();           // 3
std::span<const CatalogueEntry> MediaList();            // 18
std::span<const CatalogueEntry> CombinationKeyList();   // 11
std::span<const CatalogueEntry> EditCommandList();      // 9
std::span<const std::string_view> ShootSlotNames();     // 4
std::span<const KeyboardEntry> KeyboardList();          // 142
std::span<const MouseActionRow> MouseActionTable();     // 15
std::span<const std::string_view> MouseKeyNames();      // 11, by mouse KeyList position

// The 232 name keys in the fixed order the device pages address by offset.
const std::vector<std::string_view>& KeyNameTable();

inline constexpr int kScanCodeEntryCount = 113;
inline constexpr int kModifierEntryCount = 8;

// Index into KeyboardList of the first of the scan-coded entries matching
// both the scan code and the extended flag, or -1.
int FindKeyByScanCode(uint8_t scanCode, bool extended);

