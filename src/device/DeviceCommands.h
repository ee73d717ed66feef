#pragma once
#include <cstddef>
#include <cstdint>

#include "device/DeviceCommandChannel.h"

namespace device {

// Command codes of the device protocol.
enum class CommandCode : uint8_t {
  BeginConfig = 0x01,
  EndConfig = 0x02,
  ReadInfoBlock = 0x03,
  WriteInfoBlock = 0x04,
  ReadMemory = 0x05,
  WriteMemory = 0x06,
  ReadKeyTable = 0x07,
  WriteKeyTable = 0x09,
  ReadBlock = 0x0A,
  WriteBlock = 0x0B,
  StreamLightFrame = 0x12,
  WriteMacroData = 0x15,
  WriteShootData = 0x17,
  ReadStatus = 0x1A,
  ReadKeyTableThird = 0x1B,
  TakeLightControl = 0x1C,
  LinkCheck = 0xAA,
};

// Refusals reported in a reply's status byte, and the key table page guard.
inline constexpr int kResultRefused = -102;      // status 0xFF
inline constexpr int kResultRefusedBusy = -103;  // status 0xFE
inline constexpr int kResultBadKeyPage = -201;

inline constexpr size_t kInfoBlockSize = 34;
inline constexpr size_t kShootChunk = 56;

// Every command returns 1 on success or the first failing frame's code; a
// chunked read keeps the chunks received before the failure in the buffer.
int BeginConfig(CDeviceCommandChannel& channel);
int EndConfig(CDeviceCommandChannel& channel);
int TakeLightControl(CDeviceCommandChannel& channel);

// Delivers the 34 bytes only when every chunk succeeded.
int ReadInfoBlock(CDeviceCommandChannel& channel, uint8_t* block);
int WriteInfoBlock(CDeviceCommandChannel& channel, const uint8_t* block);

int ReadMemory(CDeviceCommandChannel& channel, uint8_t* buffer, size_t count, uint16_t baseOffset);
int WriteMemory(CDeviceCommandChannel& channel, const uint8_t* data, size_t count,
                uint16_t baseOffset);

// The key table is DataSize() bytes; buffers hold at least that many.
int ReadKeyTable(CDeviceCommandChannel& channel, uint8_t* buffer);
int WriteKeyTable(CDeviceCommandChannel& channel, const uint8_t* data, int page);
// The first DataSize() / 3 bytes.
int ReadKeyTableThird(CDeviceCommandChannel& channel, uint8_t* buffer);

int ReadBlock(CDeviceCommandChannel& channel, uint8_t* buffer, size_t count, int blockIndex,
              int blockSize);
int WriteBlock(CDeviceCommandChannel& channel, const uint8_t* data, size_t count, int blockIndex,
               int blockSize);

// A chunk that meets a busy channel is dropped, not delayed.
int StreamLightFrame(CDeviceCommandChannel& channel, const uint8_t* data, size_t count);
int WriteMacroData(CDeviceCommandChannel& channel, const uint8_t* data, size_t count);
int WriteShootData(CDeviceCommandChannel& channel, const uint8_t* data, size_t count);

// Copies the first count data bytes of the reply (at most 56).
int ReadStatus(CDeviceCommandChannel& channel, uint8_t* buffer, size_t count, uint16_t offset);

// True on the cable without I/O; through the receiver only when the wireless
// device itself answered online.
bool LinkCheck(CDeviceCommandChannel& channel);

}  // namespace device
