/*
 * Drives CDeviceCommandChannel against ScriptedHidBackend, whose nodes record each written report
 * and answer it through a responder returning zero or more reply reports. The fixture registers
 * one cable node and one receiver node and zeroes the channel's sleeps. OpenOn must run before any
 * exchange: it opens the endpoint, sets the transport and marks the channel open. The tests pin
 * the results of Transact and TransactStream: 1 for a matching reply, 0 for no usable answer or a
 * closed channel, -1 for a failed write and -101 for a receiver's 0xAA. They also cover padding,
 * flushing, resends, the busy flag and tracing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "device/CommandFrame.h"
#include "device/DeviceCommandChannel.h"
#include "device/ScriptedHidBackend.h"
#include "device/SupportedDevices.h"
#include "device/hid/HidPath.h"
#include "platform/core/DiagnosticsSink.h"

using namespace device;
using devtest::Report;
using devtest::ReplyFrame;
using devtest::ScriptedHidBackend;

namespace {

const char kCable[] = "mouse-if1";
const char kReceiver[] = "receiver-if1";

ChannelTiming FastTiming() {
  ChannelTiming t;
  // Zero sleeps keep exchanges quick, so only the timeouts below set how long the silent cases
  // take.
  t.sleepBeforeWriteMs = 0;
  t.sleepBeforeReadMs = 0;
  t.endConfigDelayMs = 0;
  // Long enough for a reply under sanitizers, short where a test waits for silence.
  t.cableTimeoutMs = t.receiverTimeoutMs = 250;
  t.streamCableTimeoutMs = t.streamReceiverTimeoutMs = 250;
  return t;
}

ScriptedHidBackend::Responder Echo() {
  // The echo copies byte 3 of the request, the command byte the channel compares when it decides
  // whether a reply matches.
  return [](const Report& req) { return std::vector<Report>{ReplyFrame(req[3])}; };
}

// Answers the n-th request (0-based) with script[n], the rest with echoes.
ScriptedHidBackend::Responder Sequence(std::vector<std::vector<Report>> script) {
  // The counter lives behind a shared_ptr so every copy of the returned lambda advances the same
  // count. A script entry that is an empty vector stands for silence.
  auto count = std::make_shared<size_t>(0);
  return [script, count](const Report& req) {
    size_t n = (*count)++;
    if (n < script.size()) return script[n];
    return std::vector<Report>{ReplyFrame(req[3])};
  };
}

class CommandChannelTest : public ::testing::Test {
 protected:
  ScriptedHidBackend backend;
  CDeviceCommandChannel channel{&backend};
  // Paths are built from the same numbers the nodes are registered with: product 0x226E on the
  // cable and 0x226F on the receiver.
  std::string cablePath = FormatHidPath(kCable, {VendorId, 0x226E, 1, 2});
  std::string receiverPath = FormatHidPath(kReceiver, {VendorId, 0x226F, 1, 2});

  void SetUp() override {
    backend.AddNode(kCable, VendorId, 0x226E, 1, ScriptedHidBackend::CommandInterface(2), Echo());
    backend.AddNode(kReceiver, VendorId, 0x226F, 1, ScriptedHidBackend::CommandInterface(2),
                    Echo());
    channel.SetTiming(FastTiming());
  }

  void OpenOn(Transport t) {
    HidEndpoint& ep = t == Transport::Receiver ? channel.ReceiverEndpoint()
                                               : channel.CableEndpoint();
    ASSERT_TRUE(ep.OpenPath(t == Transport::Receiver ? receiverPath : cablePath, true, true, true,
                            false));
    channel.SetTransport(static_cast<int>(t));
    channel.SetOpen(true);
  }

  static CommandFrame Request(uint8_t command) {
    CommandFrame f(command);
    f.UpdateChecksum();
    return f;
  }

  int Transact(uint8_t command, Report& reply) {
    CommandFrame f = Request(command);
    // The reply buffer is reset to 64 zeros, so a byte the channel never writes reads as 0 in the
    // checks.
    reply.assign(64, 0);
    return channel.Transact(f.bytes.data(), f.bytes.size(), reply.data(), reply.size());
  }
};

// With the channel not open, both calls return 0 at once, set received to 0 and never open a node.
TEST_F(CommandChannelTest, ClosedChannelAnswersZeroWithoutTouchingAnEndpoint) {
  CommandFrame f = Request(0x01);
  Report reply(64, 0x5A);
  size_t received = 99;
  EXPECT_EQ(channel.Transact(f.bytes.data(), 64, reply.data(), 64, &received), 0);
  EXPECT_EQ(received, 0u);
  EXPECT_EQ(channel.TransactStream(f.bytes.data(), 64, reply.data(), 64), 0);
  EXPECT_EQ(backend.OpenCount(kCable), 0);
  EXPECT_EQ(backend.OpenCount(kReceiver), 0);
  EXPECT_FALSE(channel.IsBusy());
}

// Hands-off makes Transact report success with no write and no change to the reply buffer, while
// TransactStream still sends its request.
TEST_F(CommandChannelTest, HandsOffSucceedsWithoutIoButLeavesTheStreamAlone) {
  OpenOn(Transport::Cable);
  channel.SetHandsOff(true);
  CommandFrame f = Request(0x05);
  Report reply(64, 0x5A);
  EXPECT_EQ(channel.Transact(f.bytes.data(), 64, reply.data(), 64), 1);
  EXPECT_EQ(reply, Report(64, 0x5A)) << "reply buffer untouched";
  EXPECT_TRUE(backend.Requests(kCable).empty());

  CommandFrame s = Request(0x12);
  EXPECT_EQ(channel.TransactStream(s.bytes.data(), 64, reply.data(), 64), 1);
  EXPECT_EQ(backend.Requests(kCable).size(), 1u);
}

// Every report goes out as 64 bytes: the 4-byte request is padded with zeros and the 80-byte one
// is cut to its first 64.
TEST_F(CommandChannelTest, ShortRequestGoesOutZeroPaddedLongOneCut) {
  OpenOn(Transport::Cable);
  Report reply(64);
  const uint8_t shortRequest[] = {0x04, 0x01, 0x00, 0x01};
  EXPECT_EQ(channel.Transact(shortRequest, sizeof shortRequest, reply.data(), 64), 1);
  Report longRequest(80, 0x33);
  longRequest[0] = 0x04;
  longRequest[3] = 0x06;
  EXPECT_EQ(channel.Transact(longRequest.data(), longRequest.size(), reply.data(), 64), 1);

  auto sent = backend.Requests(kCable);
  ASSERT_EQ(sent.size(), 2u);
  Report padded(64, 0);
  std::copy(std::begin(shortRequest), std::end(shortRequest), padded.begin());
  EXPECT_EQ(sent[0], padded);
  EXPECT_EQ(sent[1], Report(longRequest.begin(), longRequest.begin() + 64));
}

// The injected 0x03 frame is queued before the write. Because it is flushed, the first read sees
// the echo of 0x05 and no resend is needed.
TEST_F(CommandChannelTest, StaleReplyInTheQueueIsFlushedBeforeTheWrite) {
  OpenOn(Transport::Cable);
  backend.Inject(kCable, ReplyFrame(0x03, 0, {0xEE}));
  Report reply;
  EXPECT_EQ(Transact(0x05, reply), 1);
  EXPECT_EQ(reply[3], 0x05);
  EXPECT_EQ(reply[8], 0x00) << "the stale reply's data must not come back";
  EXPECT_EQ(backend.Requests(kCable).size(), 1u) << "no resend after a flush";
}

struct ReplyCase {
  const char* name;
  Transport transport;
  // script[n] is the list of reports sent back for the n-th request, and an empty list means no
  // reply before the timeout.
  std::vector<std::vector<Report>> script;  // replies per request
  int result;
  size_t requests;
  uint8_t replyCommand;  // byte 3 of what the caller sees
};

// Transact resends the identical frame once when the first reply names another command or nothing
// arrives, and gives 0 if the second try fails too. The caller still sees the last frame read. On
// the receiver a 0xAA reply ends the exchange at once with -101, while on the cable it counts as a
// mismatch.
TEST_F(CommandChannelTest, MismatchedAndMissingRepliesResendExactlyOnce) {
  const ReplyCase cases[] = {
      {"matching reply", Transport::Cable, {{ReplyFrame(0x05)}}, 1, 1, 0x05},
      {"other command, then the right one", Transport::Cable,
       {{ReplyFrame(0x07)}, {ReplyFrame(0x05)}}, 1, 2, 0x05},
      {"other command twice is no answer", Transport::Cable,
       {{ReplyFrame(0x07)}, {ReplyFrame(0x07)}}, 0, 2, 0x07},
      {"silence, then the reply", Transport::Cable, {{}, {ReplyFrame(0x05)}}, 1, 2, 0x05},
      {"silence twice", Transport::Cable, {{}, {}}, 0, 2, 0x00},
      {"receiver answers for a sleeping device", Transport::Receiver, {{ReplyFrame(0xAA)}}, -101,
       1, 0xAA},
      {"0xAA on the cable is just another command", Transport::Cable,
       {{ReplyFrame(0xAA)}, {ReplyFrame(0xAA)}}, 0, 2, 0xAA},
      {"receiver relays a late device reply", Transport::Receiver,
       {{ReplyFrame(0x07)}, {ReplyFrame(0x05)}}, 1, 2, 0x05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* node = c.transport == Transport::Receiver ? kReceiver : kCable;
    // Each case installs a fresh sequence and clears the recorded requests, so the request counts
    // start at zero.
    backend.SetResponder(node, Sequence(c.script));
    backend.ClearRequests(node);
    OpenOn(c.transport);
    Report reply;
    EXPECT_EQ(Transact(0x05, reply), c.result);
    EXPECT_EQ(reply[3], c.replyCommand);
    auto sent = backend.Requests(node);
    ASSERT_EQ(sent.size(), c.requests);
    for (const auto& r : sent) EXPECT_EQ(r, sent.front()) << "a resend is the same frame";
    EXPECT_FALSE(channel.IsBusy());
  }
}

TEST_F(CommandChannelTest, FailedWriteGivesMinusOneAndNoRead) {
  OpenOn(Transport::Cable);
  // Unplugging makes the write fail, so both calls return -1 without reading and leave the channel
  // not busy.
  backend.Unplug(kCable);
  Report reply;
  EXPECT_EQ(Transact(0x05, reply), -1);
  CommandFrame f = Request(0x12);
  EXPECT_EQ(channel.TransactStream(f.bytes.data(), 64, reply.data(), 64), -1);
  EXPECT_FALSE(channel.IsBusy());
}

// The stream sends once without flushing and accepts one stale frame ahead of its reply, reading
// at most two frames. With two stale frames queued, both reads miss and it returns 0.
TEST_F(CommandChannelTest, StreamSkipsTheFlushAndReadsPastOneStaleReply) {
  OpenOn(Transport::Cable);
  backend.Inject(kCable, ReplyFrame(0x03));
  CommandFrame f = Request(0x12);
  Report reply(64);
  EXPECT_EQ(channel.TransactStream(f.bytes.data(), 64, reply.data(), 64), 1);
  EXPECT_EQ(reply[3], 0x12);
  EXPECT_EQ(backend.Requests(kCable).size(), 1u) << "the stream never resends";

  // Two stale replies ahead of the real one: the stream gives up after two reads.
  backend.Inject(kCable, ReplyFrame(0x03));
  backend.Inject(kCable, ReplyFrame(0x04));
  EXPECT_EQ(channel.TransactStream(f.bytes.data(), 64, reply.data(), 64), 0);

  OpenOn(Transport::Receiver);
  // The receiver's 0xAA answer gives -101 on the stream path too.
  backend.SetResponder(kReceiver, Sequence({{ReplyFrame(0xAA)}}));
  EXPECT_EQ(channel.TransactStream(f.bytes.data(), 64, reply.data(), 64), -101);
}

TEST_F(CommandChannelTest, BusyOnlyWhileAnExchangeRuns) {
  OpenOn(Transport::Cable);
  std::atomic<bool> busyDuring{false};
  // The responder runs inside the exchange, so it samples IsBusy while the channel is
  // mid-transaction.
  backend.SetResponder(kCable, [&](const Report& req) {
    busyDuring = channel.IsBusy();
    return std::vector<Report>{ReplyFrame(req[3])};
  });
  Report reply;
  EXPECT_EQ(Transact(0x01, reply), 1);
  EXPECT_TRUE(busyDuring.load());
  EXPECT_FALSE(channel.IsBusy());
}

TEST(CommandChannelSettings, DataSizeAndTransport) {
  CDeviceCommandChannel channel;
  // A new channel reports data size 512, and chunk size 24 before any transport is set.
  EXPECT_EQ(channel.DataSize(), 512);
  EXPECT_EQ(channel.ChunkSize(), 24) << "until a transport is set";
  EXPECT_FALSE(channel.IsReceiver());
  EXPECT_EQ(channel.IsOpen(), 0);

  const struct {
    unsigned size;
    bool accepted;
    uint16_t after;
  } sizes[] = {{513, false, 512}, {0, true, 0}, {70000, false, 0}, {512, true, 512},
               {65536 + 5, false, 512}, {33, true, 33}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.size);
    EXPECT_EQ(channel.SetDataSize(s.size), s.accepted);
    EXPECT_EQ(channel.DataSize(), s.after);
  }

  const struct {
    int transport;
    bool receiver;
    uint8_t chunk;
  } transports[] = {{2, true, 24}, {1, false, 56}, {2, true, 24}, {0, false, 56}, {7, false, 56}};
  for (const auto& t : transports) {
    SCOPED_TRACE(t.transport);
    channel.SetTransport(t.transport);
    EXPECT_EQ(channel.IsReceiver(), t.receiver);
    EXPECT_EQ(channel.ChunkSize(), t.chunk);
  }
}

// Copies every report the channel writes or reads, so the test can inspect them after the
// exchange.
class RecordingTracer : public HidReportTracer {
 public:
  std::vector<Report> written, read;
  void OnReportWritten(const uint8_t* d, size_t n) override { written.emplace_back(d, d + n); }
  void OnReportRead(const uint8_t* d, size_t n) override { read.emplace_back(d, d + n); }
};

TEST_F(CommandChannelTest, TracesFramesToDiagnosticsAndReportsToTheTracer) {
  char path[] = "/tmp/channel-trace-XXXXXX";
  // mkstemp creates a unique empty file, which is closed at once so the diagnostics sink can write
  // to it by path.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  platform::SetDiagnosticsTarget(platform::DiagnosticsTarget::File, path);
  RecordingTracer tracer;
  channel.SetReportTracer(&tracer);
  OpenOn(Transport::Cable);
  Report reply;
  EXPECT_EQ(Transact(0x01, reply), 1);
  platform::SetDiagnosticsTarget(platform::DiagnosticsTarget::None);
  // The tracer is a local that dies before the fixture's channel, so the channel is unhooked from
  // it first.
  channel.SetReportTracer(nullptr);

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path);
  // The trace holds a heading line, the 64-byte request as two lines of 32 hex bytes with fixed
  // spacing, a second heading, and then the reply. Only the reply's start is matched.
  const std::string expected =
      "命令\n"
      "04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  00 00 "
      "00 00  00 00 00 00\n"
      "00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  00 00 "
      "00 00  00 00 00 00\n"
      "返回\n"
      "04 00 00 01   00 00 00 00";
  EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();

  // The tracer sees each raw report once: one write and one read for a single matched exchange.
  ASSERT_EQ(tracer.written.size(), 1u);
  ASSERT_EQ(tracer.read.size(), 1u);
  EXPECT_EQ(tracer.written[0][3], 0x01);
  EXPECT_EQ(tracer.read[0], ReplyFrame(0x01));
}

}  // namespace
