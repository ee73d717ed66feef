/*
 * Finds the mouse's page keys in the device key table by their factory triples and builds the key
 * table to download. ResolveKeyPositions runs BuildKeyPositionMap, then weighs its matches against
 * remembered positions. The resolved positions then feed UsedMacros and BuildKeyTable. Both walk
 * the keys in index order and number macros by first use.
 */
#include "pages/core/MouseKeyTable.h"

#include <algorithm>
#include <cstring>

namespace pages {

// Entries follow key index order, so entry j's triple is what BuildKeyPositionMap looks for when
// it fills map[j].
const std::array<MouseKeyInfo, kMousePageKeys> kMouseKeys = {{
    {"mouse_key_left", {0x10, 0x01, 0x00}},
    {"mouse_key_right", {0x10, 0x02, 0x00}},
    {"mouse_key_middle", {0x10, 0x04, 0x00}},
    {"mouse_key_forward", {0x10, 0x10, 0x00}},
    {"mouse_key_back", {0x10, 0x08, 0x00}},
    {"mouse_key_DPI_add", {0x13, 0x01, 0x00}},
    {"mouse_key_DPI_sub", {0x13, 0x02, 0x00}},
    {"mouse_key_DPI_loop", {0x13, 0x03, 0x00}},
    {"keyboard_key_GM", {0xA0, 0x1B, 0x00}},
    {"mouse_key_M8_key", {0x16, 0x90, 0x01}},
    {"mouse_key_fire_key", {0x14, 0x78, 0x02}},
}};

KeyPositionMap BuildKeyPositionMap(const uint8_t* table, int keyCount) {
  KeyPositionMap map;
  map.fill(kNoKeyPosition);
  // Negative counts become 0, leaving every key at kNoKeyPosition. Counts above 512 / 3 = 170
  // become 170, so real positions run 0..169 and kNoKeyPosition (170) can never match one.
  const int count = std::clamp(keyCount, 0, static_cast<int>(kKeyTableBytes / 3));
  for (int j = 0; j < kMousePageKeys; ++j) {
    for (int k = 0; k < count; ++k) {
      // The break keeps the first position holding the triple; later copies of it are ignored.
      if (std::memcmp(table + 3 * k, kMouseKeys[static_cast<size_t>(j)].factory, 3) == 0) {
        map[static_cast<size_t>(j)] = k;
        break;
      }
    }
  }
  return map;
}

ResolvedKeyPositions ResolveKeyPositions(const uint8_t* table, int keyCount, const KeyPositionMap& remembered) {
  const int count = std::clamp(keyCount, 0, static_cast<int>(kKeyTableBytes / 3));
  const KeyPositionMap found = BuildKeyPositionMap(table, count);
  // Remembered positions come from outside, so each is checked against this table's count before
  // use.
  auto usable = [count](int p) { return p >= 0 && p < count && p != kNoKeyPosition; };
  // Which key each remembered position belongs to.
  auto owner = [&](int p) {
    // Returns the lowest key index remembered at p, or -1 when no key claims it.
    for (size_t k = 0; k < remembered.size(); ++k)
      if (remembered[k] == p) return static_cast<int>(k);
    return -1;
  };
  ResolvedKeyPositions r;
  r.positions.fill(kNoKeyPosition);
  r.matched.fill(kNoKeyPosition);
  r.sources.fill(KeyPositionSource::None);
  for (size_t j = 0; j < found.size(); ++j) {
    const int p = found[j];
    const int o = usable(p) ? owner(p) : -1;
    // Example: key 0's triple is found at 5, but remembered[3] is 5. The owner is 3, not 0, so key
    // 0 takes remembered[0] and matched[0] stays kNoKeyPosition.
    if (usable(p) && (o < 0 || o == static_cast<int>(j))) {
      r.positions[j] = r.matched[j] = p;
      r.sources[j] = KeyPositionSource::FactoryTriple;
    } else if (usable(remembered[j])) {
      r.positions[j] = remembered[j];
      r.sources[j] = KeyPositionSource::Remembered;
    }
  }
  return r;
}

std::vector<int> UsedMacros(const std::vector<KeyAssignmentPair>& keys,
                            const KeyPositionMap& positions, int macroCount) {
  std::vector<int> used;
  for (size_t j = 0; j < positions.size() && j < keys.size(); ++j) {
    if (positions[j] == kNoKeyPosition) continue;
    const KeyAssignmentPair& k = keys[j];
    // Keys that are not macros, or whose macro number is at or beyond macroCount, add nothing.
    if (!IsMacroType(k.type) || k.param1 >= macroCount) continue;
    if (std::find(used.begin(), used.end(), k.param1) == used.end()) used.push_back(k.param1);
  }
  return used;
}

std::vector<uint8_t> BuildKeyTable(const uint8_t* tableCopy, int keyCount,
                                   const std::vector<KeyAssignmentPair>& keys,
                                   const KeyPositionMap& positions, int macroCount) {
  const int count = std::clamp(keyCount, 0, static_cast<int>(kKeyTableBytes / 3));
  // tableCopy must hold at least 3 x count bytes.
  std::vector<uint8_t> table(tableCopy, tableCopy + 3 * count);
  std::vector<int> slots;
  for (size_t j = 0; j < positions.size() && j < keys.size(); ++j) {
    const int pos = positions[j];
    // Positions at or past count would write beyond the copied table, so those keys are skipped.
    if (pos == kNoKeyPosition || pos >= count) continue;
    const KeyAssignmentPair& k = keys[j];
    uint8_t bytes[3] = {k.type, k.param1, k.param2};
    if (IsMacroType(k.type)) {
      if (k.param1 < macroCount) {
        auto it = std::find(slots.begin(), slots.end(), k.param1);
        if (it == slots.end()) it = slots.insert(slots.end(), k.param1);
        // The slot is the macro's index in first-use order: keys using macros 4, 2, 4 get slots 0,
        // 1, 0.
        bytes[1] = static_cast<uint8_t>(it - slots.begin());
      } else {
        // The whole triple becomes the key's default, not just the macro number.
        bytes[0] = k.defaultType;
        bytes[1] = k.defaultParam1;
        bytes[2] = k.defaultParam2;
      }
    }
    std::memcpy(table.data() + 3 * pos, bytes, 3);
  }
  return table;
}

}  // namespace pages
