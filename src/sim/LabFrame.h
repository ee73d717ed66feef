#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace sim {

// The 64-byte request/reply report as the firmware sees it.
inline constexpr size_t LabFrameSize = 64;
inline constexpr size_t LabFrameDataSize = 56;
inline constexpr uint8_t LabCommandReportId = 0x04;

using LabFrame = std::array<uint8_t, LabFrameSize>;

namespace labframe {
inline constexpr size_t ReportId = 0;
inline constexpr size_t ChecksumLow = 1;
inline constexpr size_t ChecksumHigh = 2;
inline constexpr size_t Command = 3;
inline constexpr size_t Length = 4;
inline constexpr size_t OffsetLow = 5;
inline constexpr size_t OffsetHigh = 6;
inline constexpr size_t Status = 7;
inline constexpr size_t Data = 8;
}  // namespace labframe

// Command codes the lab firmware knows.
enum LabCommand : uint8_t {
  CmdBeginConfig = 0x01,
  CmdEndConfig = 0x02,
  CmdReadInfoBlock = 0x03,
  CmdWriteInfoBlock = 0x04,
  CmdReadMemory = 0x05,
  CmdWriteMemory = 0x06,
  CmdReadKeyTable = 0x07,
  CmdWriteKeyTable = 0x09,
  CmdReadBlock = 0x0A,
  CmdWriteBlock = 0x0B,
  CmdStreamLightFrame = 0x12,
  CmdWriteMacroData = 0x15,
  CmdWriteShootData = 0x17,
  CmdReadStatus = 0x1A,
  CmdReadKeyTableThird = 0x1B,
  CmdTakeLightControl = 0x1C,
  CmdLinkCheck = 0xAA,
};

inline constexpr uint8_t LabStatusOk = 0x00;
inline constexpr uint8_t LabStatusRefused = 0xFF;
inline constexpr uint8_t LabStatusRejected = 0xFE;
// Byte 3 of every answer the receiver gives while its wireless device sleeps.
inline constexpr uint8_t LabUnreachableCode = 0xAA;
inline constexpr uint8_t LabLinkOnline = 0xFF;

// 16-bit sum of bytes 3..63.
uint16_t LabChecksum(const LabFrame& frame);
void LabSealFrame(LabFrame& frame);
bool LabChecksumValid(const LabFrame& frame);
uint16_t LabFrameOffset(const LabFrame& frame);
// A request frame as a host sends it (for tests and tools).
LabFrame LabMakeRequest(uint8_t command, uint8_t length = 0, uint16_t offset = 0,
                        const uint8_t* data = nullptr, size_t dataLength = 0);

}  // namespace sim
