#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace device {

// The 64-byte report every request and reply travels in:
//   0 report ID (0x04), 1-2 checksum (low byte first), 3 command, 4 data
//   length, 5-6 offset (low byte first), 7 status, 8-63 data.
struct CommandFrame {
  static constexpr size_t kSize = 64;
  static constexpr uint8_t kReportId = 0x04;
  static constexpr size_t kDataStart = 8;
  static constexpr size_t kMaxData = kSize - kDataStart;  // 56

  std::array<uint8_t, kSize> bytes{};

  CommandFrame() { bytes[0] = kReportId; }
  // A request with the command code set and everything else zero.
  explicit CommandFrame(uint8_t command) : CommandFrame() { bytes[3] = command; }

  uint8_t* Data() { return bytes.data() + kDataStart; }
  const uint8_t* Data() const { return bytes.data() + kDataStart; }

  uint8_t Command() const { return bytes[3]; }
  void SetCommand(uint8_t command) { bytes[3] = command; }
  uint8_t Length() const { return bytes[4]; }
  void SetLength(uint8_t length) { bytes[4] = length; }
  uint16_t Offset() const { return static_cast<uint16_t>(bytes[5] | (bytes[6] << 8)); }
  void SetOffset(uint16_t offset) {
    bytes[5] = static_cast<uint8_t>(offset & 0xFF);
    bytes[6] = static_cast<uint8_t>(offset >> 8);
  }
  uint8_t Status() const { return bytes[7]; }
  void SetStatus(uint8_t status) { bytes[7] = status; }
  uint16_t Checksum() const { return static_cast<uint16_t>(bytes[1] | (bytes[2] << 8)); }

  // Stores the checksum of the current bytes 3..63; call after every other
  // byte is final, leftovers of an earlier chunk included.
  void UpdateChecksum() { StoreChecksum(bytes.data()); }

  // Sum of bytes 3..63 of a 64-byte frame, cut to 16 bits.
  static uint16_t ComputeChecksum(const uint8_t* frame);
  static void StoreChecksum(uint8_t* frame);
};

// A 64-byte frame as the two 32-byte hex lines of the frame trace.
std::string FormatFrameLine(const uint8_t* bytes32);

}  // namespace device
