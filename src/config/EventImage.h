#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "config/MacroEvent.h"

// The block the mouse keeps its macros and recoil patterns in:
//   header (16 bytes): 0x55AA signature, total size, entry count, zeros;
//   one 16-bit offset per entry from the image start;
//   per entry: event count, two zero bytes, then 4 bytes per event.
// All numbers little-endian; entries follow the offset table without gaps.

inline constexpr int kEventImageHeaderSize = 16;
inline constexpr int kMaxMacroImageEvents = 64;

// 16 + 6 n + 4 x (all events).
size_t EventImageSize(const std::vector<std::vector<MacroDeviceEvent>>& entries);
// Empty when the image would not fit its 16-bit size field.
std::vector<uint8_t> BuildEventImage(const std::vector<std::vector<MacroDeviceEvent>>& entries);

std::vector<MacroDeviceEvent> ToDeviceEvents(const std::vector<MacroEvent>& events);

// Macro numbers that the keys use, in first-use order: the packed functions of
// the keys that have a device position, in key order. Only macro functions
// whose number is below macroCount count.
std::vector<int> UsedMacroIndices(std::span<const uint32_t> keyFunctions, int macroCount);

enum class MacroImageStatus {
  Ready,          // image built; result 0
  NothingToSend,  // no macro list or an empty index list; result 0
  TooManyEvents,  // a macro has more than 64 events; result = its event count
  TooLarge,       // beyond the macro memory; result = (size - memory) / 4 + 1
};

struct MacroImage {
  MacroImageStatus status = MacroImageStatus::NothingToSend;
  int result = 0;
  std::vector<uint8_t> image;
};

// The image of the listed macros (positions in "macro.config" of the folder),
// for a device with macroMemoryBytes of macro memory. A listed number without
// a macro, or whose Guid is unsafe or file missing, gives an empty entry, so
// the device slots stay in step with the key table.
MacroImage BuildMacroImage(const std::string& folder, const std::vector<int>& macroIndices, int macroMemoryBytes);

enum class ShootImageStatus { Ready, TooLarge };
struct ShootImage {
  ShootImageStatus status = ShootImageStatus::Ready;
  std::vector<uint8_t> image;
};

// The image of the four shoot files of the folder. A weapon the user has no
// file for yet takes the shipped default of defaultFolder, as the editor shows
// it; a file that does not read, or a missing default, gives an empty entry.
ShootImage BuildShootImage(const std::string& folder, const std::string& defaultFolder);
