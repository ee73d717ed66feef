/*
 * Converts byte buffers to and from hex text, and parses decimal or 0x-prefixed numbers from text.
 */
#include "device/HexText.h"

#include <cctype>
#include <charconv>

namespace device {

std::string ToHex(const uint8_t* data, size_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    // High nibble first: 0xA5 becomes "a5".
    text.push_back(digits[data[i] >> 4]);
    text.push_back(digits[data[i] & 0x0F]);
  }
  return text;
}

bool FromHex(std::string_view text, std::vector<uint8_t>& bytes) {
  // On failure the vector keeps the bytes decoded before the bad character.
  bytes.clear();
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == ':') {
      if (high >= 0) return false;  // a separator inside a byte
      continue;
    }
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      return false;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  // An unpaired final digit fails: "0a:1" is rejected.
  return high < 0;
}

bool ParseNumber(std::string_view text, unsigned long max, unsigned long& value) {
  int base = 10;
  // A bare "0x" keeps base 10 and then fails, because from_chars stops after the 0.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return false;
  unsigned long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  // Signs, blanks, trailing characters, values past unsigned long and values above max all fail;
  // value changes only on success.
  if (ec != std::errc() || end != text.data() + text.size() || v > max) return false;
  value = v;
  return true;
}

}  // namespace device
