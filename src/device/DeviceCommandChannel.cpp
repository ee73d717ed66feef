/*
 * Runs request/reply exchanges of 64-byte frames on whichever endpoint the transport flag selects.
 * Transact pads the request, flushes, writes, pauses and reads, then checks that the reply echoes
 * the command byte; it runs one more round when it does not. TransactStream writes once and reads
 * up to twice, with no pauses. Each single write or read holds the I/O lock only for itself, so
 * the callers' command or stream lock is what keeps whole exchanges apart. The busy flag raised
 * during an exchange is what the light stream checks to drop frames.
 */
#include "device/DeviceCommandChannel.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "device/CommandFrame.h"
#include "platform/core/DiagnosticsSink.h"

namespace device {
namespace {

// On the receiver, a reply carrying this command byte instead of the request's ends the exchange
// with kResultUnreachable.
constexpr uint8_t kReceiverAnswer = 0xAA;

// Zero or negative pauses are skipped, so shortened timings can turn them off.
void SleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// "命令"/"返回" and the frame as two lines; formatted only when someone listens.
void TraceFrame(const char* title, const uint8_t* frame) {
  if (!platform::DiagnosticsEnabled()) return;
  platform::WriteDiagnostics(title);
  platform::WriteDiagnostics(FormatFrameLine(frame));
  platform::WriteDiagnostics(FormatFrameLine(frame + 32));
}

// Zero-padded (or cut) copy of a request.
std::array<uint8_t, CommandFrame::kSize> MakeFrame(const uint8_t* request, size_t length) {
  // A null request gives an all-zero frame; a request longer than 64 bytes loses its tail.
  std::array<uint8_t, CommandFrame::kSize> frame{};
  if (request) std::memcpy(frame.data(), request, std::min(length, frame.size()));
  return frame;
}

// Marks the channel busy for the lifetime of one exchange.
class BusyScope {
 public:
  // A plain flag, not a count: when exchanges overlap, the first to finish clears it.
  explicit BusyScope(std::atomic<uint8_t>& flag) : m_flag(flag) { m_flag.store(1); }
  ~BusyScope() { m_flag.store(0); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  std::atomic<uint8_t>& m_flag;
};

}  // namespace

CDeviceCommandChannel::CDeviceCommandChannel(HidBackend* backend)
    : m_cable(backend), m_receiverEndpoint(backend) {}

CDeviceCommandChannel::~CDeviceCommandChannel() {
  std::lock_guard io(m_ioLock);
  m_cable.Close();
  m_receiverEndpoint.Close();
}

// With the default timing: receiver 5000 ms, or 500 ms for the stream; cable 1000 ms either way.
int CDeviceCommandChannel::ExchangeTimeout(bool stream) const {
  if (IsReceiver()) return stream ? m_timing.streamReceiverTimeoutMs : m_timing.receiverTimeoutMs;
  return stream ? m_timing.streamCableTimeoutMs : m_timing.cableTimeoutMs;
}

int CDeviceCommandChannel::Transact(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                    size_t replyLength, size_t* received) {
  // Checked before the busy flag is raised, so a hands-off call never marks the channel busy.
  if (HandsOff()) return kResultOk;
  BusyScope busy(m_busy);
  if (received) *received = 0;
  if (!IsOpen()) return kResultClosedOrReadFailed;

  const auto frame = MakeFrame(request, requestLength);
  TraceFrame("命令", frame.data());

  const bool receiver = IsReceiver();
  const int timeout = ExchangeTimeout(false);
  // The read asks for at most 64 bytes; a shorter reply buffer gets only replyLength bytes.
  const size_t readLength = std::min(replyLength, CommandFrame::kSize);
  std::array<uint8_t, CommandFrame::kSize> answer{};
  int result = kResultClosedOrReadFailed;

  for (int attempt = 0; attempt < 2; ++attempt) {
    SleepMs(m_timing.sleepBeforeWriteMs);
    bool written;
    {
      std::lock_guard io(m_ioLock);
      HidEndpoint& ep = ActiveEndpoint();
      ep.FlushQueue();  // a stale reply of an earlier exchange must not answer this one
      written = ep.WriteReport(frame.data(), frame.size(), nullptr, timeout);
    }
    // A failed write ends the exchange at once, with no second round and no trace of a reply.
    if (!written) {
      result = kResultWriteFailed;
      if (reply) std::memcpy(reply, answer.data(), readLength);
      if (received) *received = 0;
      return result;
    }

    answer.fill(0);
    size_t got = 0;
    bool read;
    {
      std::lock_guard io(m_ioLock);
      // The read pause is taken under the I/O lock, so other I/O on the channel waits through it
      // as well.
      SleepMs(m_timing.sleepBeforeReadMs);
      read = ActiveEndpoint().ReadReport(answer.data(), readLength, &got, timeout);
    }
    if (received) *received = got;
    if (reply) std::memcpy(reply, answer.data(), readLength);
    result = read ? kResultOk : kResultClosedOrReadFailed;

    // Byte 3 of the reply must echo the request's command byte.
    if (read && answer[3] == frame[3]) break;
    if (read && receiver && answer[3] == kReceiverAnswer) {
      result = kResultUnreachable;
      break;
    }
    // A reply for another command twice in a row is no answer to this one.
    result = kResultClosedOrReadFailed;
  }

  // Only the last round's answer is traced; it is all zero when nothing was read.
  TraceFrame("返回", answer.data());
  return result;
}

int CDeviceCommandChannel::TransactStream(const uint8_t* request, size_t requestLength,
                                          uint8_t* reply, size_t replyLength, size_t* received) {
  BusyScope busy(m_busy);
  if (received) *received = 0;
  if (!IsOpen()) return kResultClosedOrReadFailed;

  const auto frame = MakeFrame(request, requestLength);
  const bool receiver = IsReceiver();
  const int timeout = ExchangeTimeout(true);
  const size_t readLength = std::min(replyLength, CommandFrame::kSize);

  {
    // One write, with no flush and no resend.
    std::lock_guard io(m_ioLock);
    if (!ActiveEndpoint().WriteReport(frame.data(), frame.size(), nullptr, timeout))
      return kResultWriteFailed;
  }

  std::array<uint8_t, CommandFrame::kSize> answer{};
  int result = kResultClosedOrReadFailed;
  // Held across both reads, so no other single write or read lands between them.
  std::lock_guard io(m_ioLock);
  // A reply for another command is passed over by reading once more; a failed read also gets a
  // second try.
  for (int n = 0; n < 2; ++n) {
    answer.fill(0);
    size_t got = 0;
    bool read = ActiveEndpoint().ReadReport(answer.data(), readLength, &got, timeout);
    if (received) *received = got;
    if (reply) std::memcpy(reply, answer.data(), readLength);
    if (!read) {
      result = kResultClosedOrReadFailed;
      continue;
    }
    if (answer[3] == frame[3]) return kResultOk;
    if (receiver && answer[3] == kReceiverAnswer) return kResultUnreachable;
    result = kResultClosedOrReadFailed;
  }
  return result;
}

void CDeviceCommandChannel::SetTransport(int transport) {
  if (transport == static_cast<int>(Transport::Receiver)) {
    m_receiver.store(1);
    // Chunk size follows the transport: a 512-byte key table goes in 22 frames on the receiver (24
    // bytes each) and 10 on the cable (56 bytes each).
    m_chunkSize.store(kReceiverChunk);
  } else {
    m_receiver.store(0);
    m_chunkSize.store(kCableChunk);
  }
}

bool CDeviceCommandChannel::SetDataSize(unsigned size) {
  // 512 is accepted; 513 is refused and the size stays as it was.
  if (size > kMaxDataSize) return false;
  m_dataSize.store(static_cast<uint16_t>(size));
  return true;
}

void CDeviceCommandChannel::SetReportTracer(HidReportTracer* tracer) {
  // Both endpoints switch tracer under the I/O lock, so no single report is in flight during the
  // change.
  std::lock_guard io(m_ioLock);
  m_cable.SetReportTracer(tracer);
  m_receiverEndpoint.SetReportTracer(tracer);
}

}  // namespace device
