/*
 * Maps a keyboard's page keys to positions in the device's key table, which holds 3 bytes per
 * position, and builds the bytes to download from that map. BuildKeyboardPositions finds each key
 * by its factory triple. ResolveKeyboardPositions combines those matches with positions remembered
 * from earlier reads, and its matched list is what a caller may store. KeyboardUsedMacros and
 * BuildKeyboardKeyTable walk keys and positions in the same index order, so a macro's slot in the
 * table follows the first-use order the used list gives. LedPositions and PerKeyLightBuffer reuse
 * the key positions to place each LED's colour in a 512-byte buffer laid out like the table.
 */
#include "pages/core/KeyboardKeyTable.h"

#include <algorithm>
#include <cstring>

namespace pages {

namespace {

// Caps the count at 170, which is both the page key count and the number of 3-byte entries that
// fit in 512 bytes, and raises negatives to 0; e.g. 200 gives 170 and -3 gives 0.
int PositionLimit(int positionCount) {
  return std::clamp(positionCount, 0, std::min(kKeyboardPageKeys, static_cast<int>(kKeyboardTableBytes / 3)));
}

// Only these two types are treated as macro assignments, and for them param1 is the macro number.
bool IsMacro(uint8_t type) { return type == 0x70 || type == 0x71; }

// A position counts only inside 0..count-1 and never as the no-position marker.
bool Usable(int p, int count) { return p >= 0 && p < count && p != kKeyboardNoPosition; }

}  // namespace

KeyboardPositions BuildKeyboardPositions(const uint8_t* table, int positionCount,
                                         const std::vector<KeyAssignmentPair>& keys) {
  const int count = PositionLimit(positionCount);
  // Every key starts unpositioned, so a key whose triple never appears keeps kKeyboardNoPosition.
  KeyboardPositions map(keys.size(), kKeyboardNoPosition);
  for (size_t j = 0; j < keys.size(); ++j) {
    const KeyAssignmentPair& k = keys[j];
    // Unused page keys carry all zeros, which every empty position matches.
    if (k.defaultType == 0) continue;
    // The key's default type and parameters are compared byte for byte with each 3-byte table
    // entry.
    const uint8_t factory[3] = {k.defaultType, k.defaultParam1, k.defaultParam2};
    for (int p = 0; p < count; ++p)
      if (std::memcmp(table + 3 * p, factory, 3) == 0) {
        map[j] = p;
        break;
      }
  }
  return map;
}

ResolvedKeyboardPositions ResolveKeyboardPositions(const uint8_t* table, int positionCount,
                                                   const std::vector<KeyAssignmentPair>& keys,
                                                   const KeyboardPositions& remembered) {
  const int count = PositionLimit(positionCount);
  // count is already clamped here, so the clamp inside BuildKeyboardPositions changes nothing.
  const KeyboardPositions found = BuildKeyboardPositions(table, count, keys);
  // Returns the first key index whose remembered position is p, or -1 when no key remembers it.
  auto owner = [&](int p) {
    for (size_t k = 0; k < remembered.size(); ++k)
      if (remembered[k] == p) return static_cast<int>(k);
    return -1;
  };
  // A remembered list shorter than keys gives no remembered position for the extra keys.
  auto rememberedOf = [&](size_t j) { return j < remembered.size() ? remembered[j] : kKeyboardNoPosition; };
  ResolvedKeyboardPositions r;
  r.positions.assign(keys.size(), kKeyboardNoPosition);
  // matched only ever holds factory-triple hits, never remembered positions.
  r.matched.assign(keys.size(), kKeyboardNoPosition);
  r.sources.assign(keys.size(), KeyboardPositionSource::None);
  for (size_t j = 0; j < keys.size(); ++j) {
    const int p = found[j];
    const int o = Usable(p, count) ? owner(p) : -1;
    // A factory match stands unless another key remembers that position; e.g. if key 3 matches
    // position 40 while remembered[7] is 40, key 3 falls through to its own remembered position,
    // if it has one.
    if (Usable(p, count) && (o < 0 || o == static_cast<int>(j))) {
      r.positions[j] = r.matched[j] = p;
      r.sources[j] = KeyboardPositionSource::FactoryTriple;
    } else if (Usable(rememberedOf(j), count)) {
      r.positions[j] = rememberedOf(j);
      r.sources[j] = KeyboardPositionSource::Remembered;
    }
  }
  return r;
}

std::vector<int> KeyboardUsedMacros(const std::vector<KeyAssignmentPair>& keys,
                                    const KeyboardPositions& positions, int macroCount) {
  std::vector<int> used;
  for (size_t j = 0; j < positions.size() && j < keys.size(); ++j) {
    if (positions[j] == kKeyboardNoPosition) continue;
    const KeyAssignmentPair& k = keys[j];
    // Macro numbers at or past macroCount are skipped, matching BuildKeyboardKeyTable, which puts
    // such keys back to their default.
    if (!IsMacro(k.type) || k.param1 >= macroCount) continue;
    // The linear search keeps first-use order and drops repeats.
    if (std::find(used.begin(), used.end(), k.param1) == used.end()) used.push_back(k.param1);
  }
  return used;
}

std::vector<uint8_t> BuildKeyboardKeyTable(const uint8_t* tableCopy, int positionCount,
                                           const std::vector<KeyAssignmentPair>& keys,
                                           const KeyboardPositions& positions, int macroCount) {
  const int count = PositionLimit(positionCount);
  // Starts from the last-read bytes so unpositioned entries go back unchanged; tableCopy must hold
  // at least 3 x count bytes.
  std::vector<uint8_t> table(tableCopy, tableCopy + 3 * count);
  std::vector<int> slots;
  for (size_t j = 0; j < positions.size() && j < keys.size(); ++j) {
    const int pos = positions[j];
    if (!Usable(pos, count)) continue;
    const KeyAssignmentPair& k = keys[j];
    uint8_t bytes[3] = {k.type, k.param1, k.param2};
    // A macro's param1 changes from its macro number to its slot, the index of its first use here;
    // e.g. keys using macros 5, 2, 5 get slots 0, 1, 0.
    if (IsMacro(k.type)) {
      if (k.param1 < macroCount) {
        auto it = std::find(slots.begin(), slots.end(), k.param1);
        if (it == slots.end()) it = slots.insert(slots.end(), k.param1);
        bytes[1] = static_cast<uint8_t>(it - slots.begin());
      } else {
        // A macro number that does not exist restores the key's factory triple instead of writing
        // the macro.
        bytes[0] = k.defaultType;
        bytes[1] = k.defaultParam1;
        bytes[2] = k.defaultParam2;
      }
    }
    // A later key with the same position overwrites an earlier one.
    std::memcpy(table.data() + 3 * pos, bytes, 3);
  }
  return table;
}

std::vector<int> LedPositions(const KeyboardPositions& keyPositions, int ledCount) {
  // A negative ledCount gives an empty list, and every LED starts as kKeyboardNoLed.
  std::vector<int> leds(static_cast<size_t>(std::max(ledCount, 0)), kKeyboardNoLed);
  for (size_t i = 0; i < leds.size() && i < keyPositions.size(); ++i)
    if (keyPositions[i] >= 0 && keyPositions[i] < kKeyboardNoPosition) leds[i] = keyPositions[i];
  return leds;
}

std::vector<uint8_t> PerKeyLightBuffer(const std::vector<uint32_t>& frame, const std::vector<int>& ledPositions,
                                       bool scaled) {
  // Positions that no LED writes stay zero, so their keys are dark.
  std::vector<uint8_t> buffer(kKeyboardTableBytes, 0);
  const size_t n = std::min(frame.size(), ledPositions.size());
  for (size_t i = 0; i < n; ++i) {
    const int p = ledPositions[i];
    // 255 is no key; the table ends at 170.
    if (p < 0 || p == kKeyboardNoLed || p > kKeyboardNoPosition || 3 * static_cast<size_t>(p) + 2 >= buffer.size())
      continue;
    const uint32_t v = frame[i];
    // The top byte is the brightness; c = 0, 1, 2 take red, green and blue from the lowest byte
    // up.
    const uint32_t brightness = v >> 24;
    for (int c = 0; c < 3; ++c) {
      const uint32_t channel = (v >> (8 * c)) & 0xFF;
      buffer[3 * static_cast<size_t>(p) + static_cast<size_t>(c)] =
          static_cast<uint8_t>(scaled ? channel * brightness / 256 : channel);
    }
  }
  return buffer;
}

}  // namespace pages
