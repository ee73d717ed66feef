#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "device/hid/HidEndpoint.h"

namespace device {

// Exchange results; commands add their own refusal codes.
inline constexpr int kResultOk = 1;
inline constexpr int kResultClosedOrReadFailed = 0;
inline constexpr int kResultWriteFailed = -1;
inline constexpr int kResultUnreachable = -101;

enum class Transport { Cable = 1, Receiver = 2 };

// Pauses and time-outs of one exchange. The defaults are what the devices
// need; tests shorten them.
struct ChannelTiming {
  int sleepBeforeWriteMs = 10;
  int sleepBeforeReadMs = 10;
  int endConfigDelayMs = 10;
  int cableTimeoutMs = 1000;
  int receiverTimeoutMs = 5000;
  int streamCableTimeoutMs = 1000;
  int streamReceiverTimeoutMs = 500;
};

// Request/reply exchanges of 64-byte command frames with one device, over its
// cable endpoint or its receiver endpoint.
//
// Locks, always taken in this order: command (one frame of a command), stream
// (light data instead of the command lock), I/O (each single write and each
// single read, and the connector while it reopens an endpoint). The listener
// lock guards the receiver endpoint when the channel only listens.
class CDeviceCommandChannel {
 public:
  static constexpr uint16_t kMaxDataSize = 512;
  static constexpr uint8_t kCableChunk = 56;
  static constexpr uint8_t kReceiverChunk = 24;

  explicit CDeviceCommandChannel(HidBackend* backend = nullptr);  // nullptr = default backend
  ~CDeviceCommandChannel();
  CDeviceCommandChannel(const CDeviceCommandChannel&) = delete;
  CDeviceCommandChannel& operator=(const CDeviceCommandChannel&) = delete;

  // One exchange with flush, pauses, one resend on a reply for another
  // command. Returns 1, 0 (closed, read failed, or no reply for this
  // command), -1 (write failed) or -101 (receiver answered for its device).
  // While hands-off is set: 1 at once, no I/O, reply untouched.
  int Transact(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
               size_t* received = nullptr);
  // The light stream's exchange: no flush, no pauses, no hands-off check,
  // short receiver time-out.
  int TransactStream(const uint8_t* request, size_t requestLength, uint8_t* reply,
                     size_t replyLength, size_t* received = nullptr);

  void SetTransport(int transport);  // 2 = receiver, anything else = cable
  bool SetDataSize(unsigned size);   // false and no change above 512
  uint16_t DataSize() const { return m_dataSize.load(); }
  uint8_t ChunkSize() const { return m_chunkSize.load(); }
  bool IsReceiver() const { return m_receiver.load() != 0; }

  int IsOpen() const { return m_open.load(); }
  void SetOpen(bool open) { m_open.store(open ? 1 : 0); }
  bool IsBusy() const { return m_busy.load() != 0; }
  bool HandsOff() const { return m_handsOff.load() != 0; }
  void SetHandsOff(bool on) { m_handsOff.store(on ? 1 : 0); }
  int LightPause() const { return m_lightPause.load(); }
  void SetLightPause(int value) { m_lightPause.store(value); }

  HidEndpoint& CableEndpoint() { return m_cable; }
  HidEndpoint& ReceiverEndpoint() { return m_receiverEndpoint; }
  HidEndpoint& ActiveEndpoint() { return IsReceiver() ? m_receiverEndpoint : m_cable; }

  std::recursive_mutex& IoLock() { return m_ioLock; }
  std::recursive_mutex& ListenerLock() { return m_listenerLock; }
  std::recursive_mutex& CommandLock() { return m_commandLock; }
  std::recursive_mutex& StreamLock() { return m_streamLock; }

  const ChannelTiming& Timing() const { return m_timing; }
  // Set before the channel is shared with other threads.
  void SetTiming(const ChannelTiming& timing) { m_timing = timing; }

  // Every report written and read on either endpoint goes to the tracer too.
  void SetReportTracer(HidReportTracer* tracer);

 private:
  int ExchangeTimeout(bool stream) const;

  std::atomic<uint16_t> m_dataSize{kMaxDataSize};
  std::atomic<uint8_t> m_busy{0};
  std::atomic<int> m_open{0};
  std::atomic<int> m_lightPause{0};
  HidEndpoint m_cable;
  HidEndpoint m_receiverEndpoint;
  std::recursive_mutex m_ioLock;
  std::recursive_mutex m_listenerLock;
  std::recursive_mutex m_commandLock;
  std::recursive_mutex m_streamLock;
  std::atomic<int> m_receiver{0};
  std::atomic<uint8_t> m_chunkSize{kReceiverChunk};
  std::atomic<uint8_t> m_handsOff{0};
  ChannelTiming m_timing;
};

}  // namespace device
