/*
 * Computes and stores the frame checksum, and formats 32-byte halves of a frame as hex text for
 * the diagnostics trace.
 */
#include "device/CommandFrame.h"

namespace device {

uint16_t CommandFrame::ComputeChecksum(const uint8_t* frame) {
  unsigned sum = 0;
  // The report ID and the checksum bytes 1-2 are left out. The largest sum, 61 × 255 = 15555, fits
  // in 16 bits.
  for (size_t i = 3; i < kSize; ++i) sum += frame[i];
  return static_cast<uint16_t>(sum & 0xFFFF);
}

void CommandFrame::StoreChecksum(uint8_t* frame) {
  uint16_t sum = ComputeChecksum(frame);
  frame[1] = static_cast<uint8_t>(sum & 0xFF);
  frame[2] = static_cast<uint8_t>(sum >> 8);
}

std::string FormatFrameLine(const uint8_t* bytes32) {
  static const char kHex[] = "0123456789abcdef";
  std::string line;
  line.reserve(32 * 3 + 8);
  for (int i = 0; i < 32; ++i) {
    if (i > 0) {
      // Groups of four: three blanks between the first four groups, two after.
      if (i % 4 == 0)
        line += i <= 12 ? "   " : "  ";
      else
        line += ' ';
    }
    // High nibble first: 0xA5 gives "a5".
    line += kHex[bytes32[i] >> 4];
    line += kHex[bytes32[i] & 0xF];
  }
  return line;
}

}  // namespace device
