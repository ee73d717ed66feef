/*
 * Builds the device's commands out of single frames or chunked sequences of frames. SingleFrame
 * and Chunked fill a CommandFrame with length, offset and data, store its checksum, and pass it to
 * Exchange1. Exchange1 takes the command lock, the stream lock or neither for that one frame, and
 * picks the normal or the stream exchange. A command stops at the first frame whose exchange fails
 * or whose status byte refuses it. Chunk sizes come from the channel's transport, except for the
 * shoot data.
 */
#include "device/DeviceCommands.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "device/CommandFrame.h"
#include "platform/core/DiagnosticsSink.h"

namespace device {
namespace {

constexpr uint8_t kStatusRefused = 0xFF;
constexpr uint8_t kStatusRefusedBusy = 0xFE;
constexpr uint8_t kOnline = 0xFF;

enum class Lock { None, Command, Stream };
enum class Exchange { Normal, Stream };

// Only the status byte decides; any value but 0xFF or 0xFE counts as accepted.
int StatusResult(const CommandFrame& reply) {
  if (reply.Status() == kStatusRefused) return kResultRefused;
  if (reply.Status() == kStatusRefusedBusy) return kResultRefusedBusy;
  return kResultOk;
}

int Exchange1(CDeviceCommandChannel& ch, const CommandFrame& request, CommandFrame& reply,
              Lock lock, Exchange exchange) {
  // The lock covers one frame only, so between chunks of a chunked command another thread's frames
  // may run.
  std::unique_lock<std::recursive_mutex> held;
  if (lock == Lock::Command)
    held = std::unique_lock(ch.CommandLock());
  else if (lock == Lock::Stream)
    held = std::unique_lock(ch.StreamLock());
  reply = CommandFrame();
  reply.bytes[0] = 0;  // a reply that was never read stays all zero
  if (exchange == Exchange::Stream)
    return ch.TransactStream(request.bytes.data(), request.bytes.size(), reply.bytes.data(),
                             reply.bytes.size());
  return ch.Transact(request.bytes.data(), request.bytes.size(), reply.bytes.data(),
                     reply.bytes.size());
}

// One frame with no chunking; reply data go to out (up to outCount bytes).
int SingleFrame(CDeviceCommandChannel& ch, CommandCode code, uint8_t length, uint16_t offset,
                const uint8_t* data, size_t dataCount, uint8_t* out, size_t outCount) {
  CommandFrame request(static_cast<uint8_t>(code));
  request.SetLength(length);
  request.SetOffset(offset);
  // Data past 56 bytes is dropped; the length byte is sent as given.
  if (data) std::memcpy(request.Data(), data, std::min(dataCount, CommandFrame::kMaxData));
  request.UpdateChecksum();
  CommandFrame reply;
  int result = Exchange1(ch, request, reply, Lock::Command, Exchange::Normal);
  // A failed exchange or a refused frame leaves out untouched.
  if (result != kResultOk) return result;
  result = StatusResult(reply);
  if (result != kResultOk) return result;
  if (out) std::memcpy(out, reply.Data(), std::min(outCount, CommandFrame::kMaxData));
  return kResultOk;
}

struct Chunking {
  CommandCode code;
  size_t total;
  size_t step;
  uint32_t baseOffset;
  Lock lock;
  Exchange exchange = Exchange::Normal;
  // Set only for the light stream: a chunk is skipped while another exchange has the channel busy.
  bool dropWhileBusy = false;
};

// Walks the data in chunks; a write copies each chunk into the data area
// (bytes past a short last chunk keep the previous chunk's leftovers), a read
// copies each reply's data to out at the chunk's position.
int Chunked(CDeviceCommandChannel& ch, const Chunking& c, const uint8_t* in, uint8_t* out) {
  // A step of 0 would never advance, so the call returns Ok with no I/O.
  if (c.step == 0) return kResultOk;
  CommandFrame request(static_cast<uint8_t>(c.code));
  CommandFrame reply;
  // Example: total 100 and step 24 give chunks at positions 0, 24, 48, 72 and 96, the last one 4
  // bytes long.
  for (size_t position = 0; position < c.total; position += c.step) {
    const size_t length = std::min(c.step, c.total - position);
    // A dropped chunk is skipped, not retried, and the command still returns Ok.
    if (c.dropWhileBusy && ch.IsBusy()) {
      if (platform::DiagnosticsEnabled()) platform::WriteDiagnostics("放弃灯光数据");
      continue;
    }
    request.SetLength(static_cast<uint8_t>(length));
    // Offsets sent are absolute: the base plus the chunk's position.
    request.SetOffset(static_cast<uint16_t>(c.baseOffset + position));
    if (in) std::memcpy(request.Data(), in + position, length);
    request.UpdateChecksum();
    int result = Exchange1(ch, request, reply, c.lock, c.exchange);
    // Chunks already sent stay written on the device when a later one fails.
    if (result != kResultOk) return result;
    result = StatusResult(reply);
    if (result != kResultOk) return result;
    if (out) std::memcpy(out + position, reply.Data(), length);
  }
  return kResultOk;
}

}  // namespace

int BeginConfig(CDeviceCommandChannel& ch) {
  return SingleFrame(ch, CommandCode::BeginConfig, 0, 0, nullptr, 0, nullptr, 0);
}

int EndConfig(CDeviceCommandChannel& ch) {
  // The device needs a moment after the last write before it leaves config mode.
  const int delay = ch.Timing().endConfigDelayMs;
  if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  return SingleFrame(ch, CommandCode::EndConfig, 0, 0, nullptr, 0, nullptr, 0);
}

int TakeLightControl(CDeviceCommandChannel& ch) {
  return SingleFrame(ch, CommandCode::TakeLightControl, 0, 0, nullptr, 0, nullptr, 0);
}

int ReadInfoBlock(CDeviceCommandChannel& ch, uint8_t* block) {
  // Reads into a local buffer, so block changes only when every chunk arrived and was accepted.
  uint8_t local[kInfoBlockSize] = {};
  int result = Chunked(
      ch, {CommandCode::ReadInfoBlock, kInfoBlockSize, ch.ChunkSize(), 0, Lock::Command}, nullptr,
      local);
  if (result == kResultOk && block) std::memcpy(block, local, kInfoBlockSize);
  return result;
}

int WriteInfoBlock(CDeviceCommandChannel& ch, const uint8_t* block) {
  // One frame whose length byte says kInfoBlockSize; the data copied into it stop at 56 bytes.
  return SingleFrame(ch, CommandCode::WriteInfoBlock, static_cast<uint8_t>(kInfoBlockSize), 0,
                     block, block ? kInfoBlockSize : 0, nullptr, 0);
}

int ReadMemory(CDeviceCommandChannel& ch, uint8_t* buffer, size_t count, uint16_t baseOffset) {
  return Chunked(ch, {CommandCode::ReadMemory, count, ch.ChunkSize(), baseOffset, Lock::Command},
                 nullptr, buffer);
}

int WriteMemory(CDeviceCommandChannel& ch, const uint8_t* data, size_t count,
                uint16_t baseOffset) {
  return Chunked(ch, {CommandCode::WriteMemory, count, ch.ChunkSize(), baseOffset, Lock::Command},
                 data, nullptr);
}

int ReadKeyTable(CDeviceCommandChannel& ch, uint8_t* buffer) {
  // Reads DataSize bytes, 512 unless SetDataSize changed it, in transport-sized chunks.
  return Chunked(ch, {CommandCode::ReadKeyTable, ch.DataSize(), ch.ChunkSize(), 0, Lock::Command},
                 nullptr, buffer);
}

int WriteKeyTable(CDeviceCommandChannel& ch, const uint8_t* data, int page) {
  // Any page but 0 is refused before I/O, so the base offset is always 0.
  if (page != 0) return kResultBadKeyPage;
  return Chunked(ch,
                 {CommandCode::WriteKeyTable, ch.DataSize(), ch.ChunkSize(),
                  static_cast<uint32_t>(page) * 512u, Lock::Command},
                 data, nullptr);
}

int ReadKeyTableThird(CDeviceCommandChannel& ch, uint8_t* buffer) {
  // A third of the data size: 512 / 3 = 170 bytes, with the remainder dropped.
  return Chunked(
      ch, {CommandCode::ReadKeyTableThird, ch.DataSize() / 3u, ch.ChunkSize(), 0, Lock::Command},
      nullptr, buffer);
}

int ReadBlock(CDeviceCommandChannel& ch, uint8_t* buffer, size_t count, int blockIndex,
              int blockSize) {
  // Example: block 2 of 256 bytes starts at offset 512.
  const uint32_t base = static_cast<uint32_t>(blockIndex) * static_cast<uint32_t>(blockSize);
  return Chunked(ch, {CommandCode::ReadBlock, count, ch.ChunkSize(), base, Lock::Command}, nullptr,
                 buffer);
}

int WriteBlock(CDeviceCommandChannel& ch, const uint8_t* data, size_t count, int blockIndex,
               int blockSize) {
  const uint32_t base = static_cast<uint32_t>(blockIndex) * static_cast<uint32_t>(blockSize);
  // Unlike ReadBlock, this write takes the stream lock for each frame, so it queues with the light
  // stream rather than with other commands.
  return Chunked(ch, {CommandCode::WriteBlock, count, ch.ChunkSize(), base, Lock::Stream}, data,
                 nullptr);
}

int StreamLightFrame(CDeviceCommandChannel& ch, const uint8_t* data, size_t count) {
  // Stream exchange under the stream lock, with chunks dropped while the channel is busy.
  return Chunked(ch,
                 {CommandCode::StreamLightFrame, count, ch.ChunkSize(), 0, Lock::Stream,
                  Exchange::Stream, true},
                 data, nullptr);
}

int WriteMacroData(CDeviceCommandChannel& ch, const uint8_t* data, size_t count) {
  return Chunked(ch, {CommandCode::WriteMacroData, count, ch.ChunkSize(), 0, Lock::Command}, data,
                 nullptr);
}

int WriteShootData(CDeviceCommandChannel& ch, const uint8_t* data, size_t count) {
  // Fixed 56-byte pieces on both transports; the I/O lock alone orders its frames.
  return Chunked(ch, {CommandCode::WriteShootData, count, kShootChunk, 0, Lock::None}, data,
                 nullptr);
}

int ReadStatus(CDeviceCommandChannel& ch, uint8_t* buffer, size_t count, uint16_t offset) {
  // At most 56 bytes; the length byte tells the device how many to answer.
  const size_t n = std::min(count, CommandFrame::kMaxData);
  return SingleFrame(ch, CommandCode::ReadStatus, static_cast<uint8_t>(n), offset, nullptr, 0,
                     buffer, buffer ? n : 0);
}

bool LinkCheck(CDeviceCommandChannel& ch) {
  // On the cable the link counts as up without any exchange.
  if (!ch.IsReceiver()) return true;
  CommandFrame request(static_cast<uint8_t>(CommandCode::LinkCheck));
  request.UpdateChecksum();
  CommandFrame reply;
  int result = Exchange1(ch, request, reply, Lock::Command, Exchange::Normal);
  if (result != kResultOk) return false;
  if (StatusResult(reply) != kResultOk) return false;
  // Online only when the first data byte is 0xFF; a failed exchange or a refusal reads as offline.
  return reply.Data()[0] == kOnline;
}

}  // namespace device
