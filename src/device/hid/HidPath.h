#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace device {

// An interface path names one top-level collection of one node. It carries the
// identity in the markers the device matching reads without opening anything:
//   <node>#vid_3367&pid_226e&mi_01&col02
// "&col" is left out when the node has a single top-level collection.
struct HidPathNumbers {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;
  uint16_t collectionNumber = 0;
};

std::string FormatHidPath(const std::string& node, const HidPathNumbers& numbers);
// Reads the hexadecimal numbers after "vid_", "pid_", "&mi_" and "&col"
// (case-insensitive); a missing marker gives 0; values are cut to 16 bits.
HidPathNumbers ParseHidPath(std::string_view path);
// The node part of a path (everything before '#'); the whole path when it has none.
std::string HidPathNode(std::string_view path);

}  // namespace device
