/*
 * Packs macro and shot event lists into one byte image: a header, a table of 16-bit entry offsets,
 * then each entry's event count followed by its four-byte events. BuildMacroImage picks macros by
 * index from the folder's macro list and checks the result against the device's macro memory.
 * BuildShootImage builds an image from every weapon of CShootFiles. Both go through EventImageSize
 * and BuildEventImage. UsedMacroIndices finds which macros the key functions point at.
 */
#include "config/EventImage.h"

#include <algorithm>

#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "config/KeyFunction.h"
#include "config/MacroStore.h"
#include "config/ShootFiles.h"

namespace {

// Little-endian: the low byte comes first.
void Put16(std::vector<uint8_t>& out, size_t at, size_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

std::vector<MacroEvent> ReadEventFile(const std::string& path) {
  if (path.empty()) return {};
  return MacroEventsFromJson(JsonMember(ReadJsonFile(path), "Events"));
}

}  // namespace

size_t EventImageSize(const std::vector<std::vector<MacroDeviceEvent>>& entries) {
  // Each entry costs two bytes in the offset table plus four for its count block, and each event
  // four more; two entries of 3 and 0 events need the header size plus 12 plus 12.
  size_t size = kEventImageHeaderSize + 6 * entries.size();
  for (const auto& e : entries) size += 4 * e.size();
  return size;
}

std::vector<uint8_t> BuildEventImage(const std::vector<std::vector<MacroDeviceEvent>>& entries) {
  const size_t size = EventImageSize(entries);
  // Sizes and offsets are stored in 16 bits, so a larger image cannot be described and comes back
  // empty.
  if (size > 0xFFFF) return {};
  std::vector<uint8_t> image(size, 0);
  image[0] = 0xAA;
  image[1] = 0x55;
  Put16(image, 2, size);
  Put16(image, 4, entries.size());
  // Entries start right after the offset table; in the example above the first lies at header size
  // + 4 and the second at header size + 20.
  size_t at = kEventImageHeaderSize + 2 * entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    Put16(image, kEventImageHeaderSize + 2 * i, at);
    // Only two of the count block's four bytes are written; the other two stay zero.
    Put16(image, at, entries[i].size());
    at += 4;
    for (const MacroDeviceEvent& ev : entries[i]) {
      std::copy(ev.begin(), ev.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
      at += 4;
    }
  }
  return image;
}

std::vector<MacroDeviceEvent> ToDeviceEvents(const std::vector<MacroEvent>& events) {
  std::vector<MacroDeviceEvent> out;
  out.reserve(events.size());
  for (const MacroEvent& e : events) out.push_back(ToDeviceEvent(e));
  return out;
}

std::vector<int> UsedMacroIndices(std::span<const uint32_t> keyFunctions, int macroCount) {
  std::vector<int> used;
  for (uint32_t packed : keyFunctions) {
    const KeyFunction f = UnpackKeyFunction(packed);
    if (f.type != KeyType::kMacro && f.type != KeyType::kMacroRepeat) continue;
    // Indices past the macro list are dropped, and a repeated index keeps its first position, so
    // each macro appears once.
    if (f.p1 >= macroCount) continue;
    if (std::find(used.begin(), used.end(), f.p1) == used.end()) used.push_back(f.p1);
  }
  return used;
}

MacroImage BuildMacroImage(const std::string& folder, const std::vector<int>& macroIndices, int macroMemoryBytes) {
  MacroImage out;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  const Json::Value list = ReadJsonFile(base + "macro.config");
  if (list.isNull() || macroIndices.empty()) return out;
  const Json::Value& info = JsonMember(list, "MacroInfo");

  std::vector<std::vector<MacroDeviceEvent>> entries;
  for (int index : macroIndices) {
    std::vector<MacroEvent> events;
    // A negative index still takes a place in the image, as an entry with no events.
    if (index >= 0) {
      const std::string guid = JsonString(JsonMember(JsonElement(info, static_cast<Json::ArrayIndex>(index)), "Guid"));
      events = ReadEventFile(MacroEventFilePath(base, guid));
    }
    if (static_cast<int>(events.size()) > kMaxMacroImageEvents) {
      out.status = MacroImageStatus::TooManyEvents;
      out.result = static_cast<int>(events.size());
      return out;
    }
    entries.push_back(ToDeviceEvents(events));
  }
  const size_t size = EventImageSize(entries);
  const size_t memory = macroMemoryBytes > 0 ? static_cast<size_t>(macroMemoryBytes) : 0;
  if (size > memory) {
    out.status = MacroImageStatus::TooLarge;
    // Reports (size - memory) / 4 + 1, e.g. 1030 bytes against 1024 gives 2.
    out.result = static_cast<int>((size - memory) / 4 + 1);
    return out;
  }
  out.image = BuildEventImage(entries);
  if (out.image.empty()) {
    out.status = MacroImageStatus::TooLarge;
    out.result = static_cast<int>((size - memory) / 4 + 1);
    return out;
  }
  out.status = MacroImageStatus::Ready;
  return out;
}

ShootImage BuildShootImage(const std::string& folder, const std::string& defaultFolder) {
  CShootFiles files;
  files.SetShootFolders(folder, defaultFolder);
  std::vector<std::vector<MacroDeviceEvent>> entries;
  // One entry per weapon, in weapon order; a weapon without events still takes an empty entry.
  for (int w = 0; w < CShootFiles::kWeaponCount; ++w)
    entries.push_back(ToDeviceEvents(MacroEventsFromJson(JsonMember(files.ReadWeapon(w), "Events"))));
  ShootImage out;
  out.image = BuildEventImage(entries);
  // The status is changed only when the image could not be built.
  if (out.image.empty()) out.status = ShootImageStatus::TooLarge;
  return out;
}
