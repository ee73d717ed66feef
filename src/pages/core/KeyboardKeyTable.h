#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/ProfileRecords.h"

namespace pages {

// The keyboard's page keys and LEDs: up to 170 of each, LED n lighting page
// key n. The key table holds 3 bytes per device position; positions past
// 170 do not exist, 255 marks an LED without a key.
inline constexpr int kKeyboardPageKeys = 170;
inline constexpr int kKeyboardNoPosition = 170;
inline constexpr int kKeyboardNoLed = 255;
inline constexpr size_t kKeyboardTableBytes = 512;

// Page key -> device position; kKeyboardNoPosition where the table lacks it.
using KeyboardPositions = std::vector<int>;

// How a page key's position was found.
enum class KeyboardPositionSource : uint8_t { None, FactoryTriple, Remembered };

struct ResolvedKeyboardPositions {
  KeyboardPositions positions;
  std::vector<KeyboardPositionSource> sources;
  // The factory-triple matches that were used: what may be remembered.
  KeyboardPositions matched;
};

// For each page key, the first of the first positionCount positions whose
// three bytes equal the key's factory function (the profile's default
// assignment). A key whose factory function is empty (type 0) has none.
KeyboardPositions BuildKeyboardPositions(const uint8_t* table, int positionCount,
                                         const std::vector<KeyAssignmentPair>& keys);

// Factory matching first; a key whose function moved away (it was
// reassigned) takes its remembered position, and so does a key whose factory
// function turns up at a position remembered for another key.
ResolvedKeyboardPositions ResolveKeyboardPositions(const uint8_t* table, int positionCount,
                                                   const std::vector<KeyAssignmentPair>& keys,
                                                   const KeyboardPositions& remembered);

// The macro numbers keys with a position use, first use first; only numbers
// below macroCount count.
std::vector<int> KeyboardUsedMacros(const std::vector<KeyAssignmentPair>& keys,
                                    const KeyboardPositions& positions, int macroCount);

// The key table to download: the copy as last read with every positioned
// key's assignment at 3 x position; macros become their slots in first-use
// order, a macro that does not exist gives the key its default back.
std::vector<uint8_t> BuildKeyboardKeyTable(const uint8_t* tableCopy, int positionCount,
                                           const std::vector<KeyAssignmentPair>& keys,
                                           const KeyboardPositions& positions, int macroCount);

// LED n -> device position of the key it lights (kKeyboardNoLed without one).
std::vector<int> LedPositions(const KeyboardPositions& keyPositions, int ledCount);

// The 512-byte per-key light buffer of an LED frame (red, green, blue,
// brightness from the lowest byte up): each LED with a position puts its
// colour at 3 x position; `scaled` multiplies each channel by the LED's
// brightness / 256 (the streamed frames), else the colour goes as it is.
std::vector<uint8_t> PerKeyLightBuffer(const std::vector<uint32_t>& frame, const std::vector<int>& ledPositions,
                                       bool scaled);

}  // namespace pages
