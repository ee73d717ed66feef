#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// Lower-case hex, two digits a byte, no separators.
std::string ToHex(const uint8_t* data, size_t length);
// Accepts hex digits with optional blanks or colons between bytes; false on
// anything else or an odd digit count.
bool FromHex(std::string_view text, std::vector<uint8_t>& bytes);
// Decimal or 0x hex, within [0, max].
bool ParseNumber(std::string_view text, unsigned long max, unsigned long& value);

}  // namespace device
