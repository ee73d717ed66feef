#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/ProfileRecords.h"

namespace pages {

// The mouse's page keys, in key index order.
inline constexpr int kMousePageKeys = 11;
// Position of a page key the device key table does not hold.
inline constexpr int kNoKeyPosition = 170;
inline constexpr size_t kKeyTableBytes = 512;

struct MouseKeyInfo {
  const char* nameKey;     // language key of the key's name
  uint8_t factory[3];      // type, value 1, value 2 the device ships with
};
extern const std::array<MouseKeyInfo, kMousePageKeys> kMouseKeys;

using KeyPositionMap = std::array<int, kMousePageKeys>;

// For each page key, the first table position holding its factory triple,
// among the first keyCount positions; kNoKeyPosition when none does.
KeyPositionMap BuildKeyPositionMap(const uint8_t* table, int keyCount);

// How a page key's position was found.
enum class KeyPositionSource : uint8_t { None, FactoryTriple, Remembered };

struct ResolvedKeyPositions {
  KeyPositionMap positions;
  std::array<KeyPositionSource, kMousePageKeys> sources;
  // The factory-triple matches that were used: what may be remembered.
  KeyPositionMap matched;
};

// The factory-triple matching first. A key whose triple is missing takes its
// remembered position; so does a key whose triple turns up at a position
// remembered for another key (two keys that swapped functions). Positions
// beyond the key count are not used.
ResolvedKeyPositions ResolveKeyPositions(const uint8_t* table, int keyCount, const KeyPositionMap& remembered);

inline bool IsMacroType(uint8_t type) { return type == 0x70 || type == 0x71; }

// The macro numbers the keys with a device position use, in key order,
// first use first; only numbers below macroCount count.
std::vector<int> UsedMacros(const std::vector<KeyAssignmentPair>& keys,
                            const KeyPositionMap& positions, int macroCount);

// The key table to download: the copy as last read, with every positioned
// key's assignment at 3 x position. Macro numbers below macroCount become
// their slots (first-use order); a macro number at or beyond macroCount
// falls back to the key's default function.
std::vector<uint8_t> BuildKeyTable(const uint8_t* tableCopy, int keyCount,
                                   const std::vector<KeyAssignmentPair>& keys,
                                   const KeyPositionMap& positions, int macroCount);

}  // namespace pages
