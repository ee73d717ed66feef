/*
 * Builds interface paths by appending the vendor, product, interface and optional collection
 * numbers in hex after a '#' on a node name, and reads them back. HidPathNode takes everything
 * before the first '#'. ParseHidPath finds each marker without regard to case and reads the hex
 * digits after it.
 */
#include "device/hid/HidPath.h"

#include <cctype>
#include <cstdio>

namespace device {
namespace {

// Case-insensitive search for an ASCII marker.
size_t FindMarker(std::string_view text, std::string_view marker) {
  if (marker.size() > text.size()) return std::string_view::npos;
  for (size_t i = 0; i + marker.size() <= text.size(); ++i) {
    size_t k = 0;
    // Only the text is lowered, so the marker must be passed in lower case.
    while (k < marker.size() &&
           std::tolower(static_cast<unsigned char>(text[i + k])) == marker[k])
      ++k;
    if (k == marker.size()) return i;
  }
  return std::string_view::npos;
}

uint16_t HexAfter(std::string_view text, std::string_view marker) {
  size_t at = FindMarker(text, marker);
  if (at == std::string_view::npos) return 0;
  uint32_t value = 0;
  for (size_t i = at + marker.size(); i < text.size(); ++i) {
    int c = std::tolower(static_cast<unsigned char>(text[i]));
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      break;
    // Digits beyond four shift the earlier ones out of the 16 bits kept; a marker with no digit
    // after it gives 0.
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

std::string FormatHidPath(const std::string& node, const HidPathNumbers& n) {
  char tail[64];
  if (n.collectionNumber)
    std::snprintf(tail, sizeof tail, "#vid_%04x&pid_%04x&mi_%02x&col%02x", n.vendorId,
                  n.productId, n.interfaceNumber, n.collectionNumber);
  else
    std::snprintf(tail, sizeof tail, "#vid_%04x&pid_%04x&mi_%02x", n.vendorId, n.productId,
                  n.interfaceNumber);
  return node + tail;
}

HidPathNumbers ParseHidPath(std::string_view path) {
  HidPathNumbers n;
  // A marker missing from the path gives 0, so a bare node path parses as all zeros.
  n.vendorId = HexAfter(path, "vid_");
  n.productId = HexAfter(path, "pid_");
  n.interfaceNumber = HexAfter(path, "&mi_");
  n.collectionNumber = HexAfter(path, "&col");
  return n;
}

std::string HidPathNode(std::string_view path) {
  size_t hash = path.find('#');
  return std::string(path.substr(0, hash));
}

}  // namespace device
