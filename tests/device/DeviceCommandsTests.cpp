/*
 * Tests the command functions' framing and result codes against MemoryDevice, a scripted node that
 * answers reads from per-command memory areas and stores writes into them. Both channel endpoints
 * are opened on that one node, so only the transport number changes behaviour: transport 1 cuts
 * data into 56-byte chunks, transport 2 into 24. Each command is judged by the code, length and
 * offset it sends, taken from request bytes 3 to 6, and by its result. The result is 1 for
 * success, -102 and -103 for statuses 0xFF and 0xFE, and 0 on a closed channel. A second thread
 * and a Gate hold one exchange in progress to test the busy-channel and command-lock rules.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

#include "device/CommandFrame.h"
#include "device/DeviceCommands.h"
#include "device/ScriptedHidBackend.h"
#include "device/SupportedDevices.h"
#include "device/hid/HidPath.h"

using namespace device;
using devtest::Report;
using devtest::ReplyFrame;
using devtest::ScriptedHidBackend;

namespace {

// The scripted node that both endpoints open and whose requests every helper inspects.
const char kNode[] = "mouse-if1";

// A device with one memory area per command family: reads answer from the
// area at the frame's offset, writes store into it. A status can be forced
// on the n-th frame.
class MemoryDevice {
 public:
  // AreaOf maps each write code onto its read code: 0x04 to 0x03, 0x06 to 0x05, 0x09 to 0x07 and
  // 0x0B to 0x0A. A write therefore lands where the matching read looks. Other codes, such as
  // 0x12, 0x15, 0x17, 0x1A and 0x1B, use an area of their own.
  std::map<uint8_t, std::vector<uint8_t>> areas;  // by the read command's code
  std::map<size_t, uint8_t> forcedStatus;          // frame index -> status
  uint8_t linkByte = 0xFF;                         // data byte 0 of a 0xAA reply
  // Index of the next request and the key into forcedStatus; tests reset it between cases.
  size_t frames = 0;

  static uint8_t AreaOf(uint8_t code) {
    switch (code) {
      case 0x04: return 0x03;
      case 0x06: return 0x05;
      case 0x09: return 0x07;
      case 0x0B: return 0x0A;
      default: return code;
    }
  }
  static bool IsWrite(uint8_t code) {
    return code == 0x04 || code == 0x06 || code == 0x09 || code == 0x0B || code == 0x12 ||
           code == 0x15 || code == 0x17;
  }

  // The index is taken before the 0xAA check, so forced statuses count link checks too. A forced
  // status replies with that status and no data, and nothing is stored. Areas grow to 1024 zero
  // bytes on first use. At most 56 bytes are handled per frame, and never past the area's end. For
  // example, read 0x05 with length 31 at offset 312 returns area bytes 312 to 342. A write copies
  // request bytes 8 onward and answers with no data. The lock keeps answers from the test thread
  // and an async thread from interleaving.
  std::vector<Report> Answer(const Report& req) {
    std::lock_guard lock(m_lock);
    const size_t index = frames++;
    const uint8_t code = req[3], length = req[4];
    const uint16_t offset = static_cast<uint16_t>(req[5] | (req[6] << 8));
    auto it = forcedStatus.find(index);
    if (it != forcedStatus.end()) return {ReplyFrame(code, it->second)};
    if (code == 0xAA) return {ReplyFrame(code, 0, {linkByte})};
    auto& area = areas[AreaOf(code)];
    if (area.size() < 1024) area.resize(1024, 0);
    std::vector<uint8_t> data;
    for (size_t i = 0; i < length && i < 56 && offset + i < area.size(); ++i) {
      if (IsWrite(code))
        area[offset + i] = req[8 + i];
      else
        data.push_back(area[offset + i]);
    }
    return {ReplyFrame(code, 0, data)};
  }

 private:
  std::mutex m_lock;
};

// Compared with the defaulted ==. PrintTo lets gtest show a mismatched frame with its code in hex.
struct Sent {
  uint8_t code;
  uint8_t length;
  uint16_t offset;
  bool operator==(const Sent&) const = default;
};

void PrintTo(const Sent& s, std::ostream* os) {
  *os << "{0x" << std::hex << int(s.code) << std::dec << ", " << int(s.length) << ", "
      << s.offset << "}";
}

class DeviceCommandsTest : public ::testing::Test {
 protected:
  ScriptedHidBackend backend;
  MemoryDevice device;
  CDeviceCommandChannel channel{&backend};

  void SetUp() override {
    backend.AddNode(kNode, VendorId, 0x226E, 1, ScriptedHidBackend::CommandInterface(2),
                    [this](const Report& r) { return device.Answer(r); });
    ChannelTiming t;
    t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
    t.cableTimeoutMs = t.receiverTimeoutMs = 1000;
    t.streamCableTimeoutMs = t.streamReceiverTimeoutMs = 1000;
    channel.SetTiming(t);
    // The transport only decides the chunking and the 0xAA rule here; one
    // scripted node stands for either endpoint.
    ASSERT_TRUE(channel.CableEndpoint().OpenPath(
        FormatHidPath(kNode, {VendorId, 0x226E, 1, 2}), true, true, true, false));
    ASSERT_TRUE(channel.ReceiverEndpoint().OpenPath(
        FormatHidPath(kNode, {VendorId, 0x226E, 1, 2}), true, true, true, false));
    // No connector runs here, so the open flag and transport are set by hand, starting on
    // transport 1.
    channel.SetOpen(true);
    channel.SetTransport(1);
  }

  // Decodes each request's offset low byte first from bytes 5 and 6.
  std::vector<Sent> SentFrames() {
    std::vector<Sent> out;
    for (const Report& r : backend.Requests(kNode))
      out.push_back({r[3], r[4], static_cast<uint16_t>(r[5] | (r[6] << 8))});
    return out;
  }

  std::vector<Report> Requests() { return backend.Requests(kNode); }
};

// Consecutive byte values from seed; they wrap past 0xFF because the element type is uint8_t.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), seed);
  return v;
}

// dataSize is set before run. The key table commands follow it: 0 sends nothing, and 33 through
// the receiver sends 24+9.
struct ChunkCase {
  const char* name;
  int transport;
  unsigned dataSize;
  std::function<int(CDeviceCommandChannel&)> run;
  std::vector<Sent> frames;
};

TEST_F(DeviceCommandsTest, ChunkingOnBothTransports) {
  static uint8_t buffer[2048];
  static const std::vector<uint8_t> data = Pattern(600);
  // Worked cases: a third of the 512-byte key table is 170 bytes, sent as 56+56+56+2. Profile 2's
  // settings start at 2*128=256, so 87 bytes go as 56 at 256 and 31 at 312. Light block 2 of size
  // 100 starts at 200, and block 1 of size 64 at 64. The info block is 34 bytes, read as 24+10
  // through the receiver but written as one 34-byte frame. Shoot data keeps 56-byte chunks even on
  // transport 2.
  const ChunkCase cases[] = {
      {"begin", 1, 512, [](auto& c) { return BeginConfig(c); }, {{0x01, 0, 0}}},
      {"end", 2, 512, [](auto& c) { return EndConfig(c); }, {{0x02, 0, 0}}},
      {"take light control", 1, 512, [](auto& c) { return TakeLightControl(c); },
       {{0x1C, 0, 0}}},
      {"info block on the cable", 1, 512, [](auto& c) { return ReadInfoBlock(c, buffer); },
       {{0x03, 34, 0}}},
      {"info block through the receiver", 2, 512,
       [](auto& c) { return ReadInfoBlock(c, buffer); }, {{0x03, 24, 0}, {0x03, 10, 24}}},
      {"info block write is one frame on any transport", 2, 512,
       [](auto& c) { return WriteInfoBlock(c, data.data()); }, {{0x04, 34, 0}}},
      {"key table of 33 bytes through the receiver", 2, 33,
       [](auto& c) { return ReadKeyTable(c, buffer); }, {{0x07, 24, 0}, {0x07, 9, 24}}},
      {"empty key table", 1, 0, [](auto& c) { return ReadKeyTable(c, buffer); }, {}},
      {"key table of 120 bytes on the cable", 1, 120,
       [](auto& c) { return WriteKeyTable(c, data.data(), 0); },
       {{0x09, 56, 0}, {0x09, 56, 56}, {0x09, 8, 112}}},
      {"a third of the key table", 1, 512, [](auto& c) { return ReadKeyTableThird(c, buffer); },
       {{0x1B, 56, 0}, {0x1B, 56, 56}, {0x1B, 56, 112}, {0x1B, 2, 168}}},
      {"settings of profile 2", 1, 512,
       [](auto& c) { return ReadMemory(c, buffer, 87, 2 * 128); },
       {{0x05, 56, 256}, {0x05, 31, 312}}},
      {"settings write through the receiver", 2, 512,
       [](auto& c) { return WriteMemory(c, data.data(), 50, 128); },
       {{0x06, 24, 128}, {0x06, 24, 152}, {0x06, 2, 176}}},
      {"light block 2 of 100", 2, 512, [](auto& c) { return ReadBlock(c, buffer, 30, 2, 100); },
       {{0x0A, 24, 200}, {0x0A, 6, 224}}},
      {"light block write", 1, 512,
       [](auto& c) { return WriteBlock(c, data.data(), 60, 1, 64); },
       {{0x0B, 56, 64}, {0x0B, 4, 120}}},
      {"light stream", 1, 512, [](auto& c) { return StreamLightFrame(c, data.data(), 60); },
       {{0x12, 56, 0}, {0x12, 4, 56}}},
      {"macro data", 2, 512, [](auto& c) { return WriteMacroData(c, data.data(), 30); },
       {{0x15, 24, 0}, {0x15, 6, 24}}},
      {"shoot data ignores the receiver's chunk size", 2, 512,
       [](auto& c) { return WriteShootData(c, data.data(), 100); },
       {{0x17, 56, 0}, {0x17, 44, 56}}},
      {"status", 2, 512, [](auto& c) { return ReadStatus(c, buffer, 2, 0); }, {{0x1A, 2, 0}}},
      {"status at an offset", 1, 512, [](auto& c) { return ReadStatus(c, buffer, 4, 0x0102); },
       {{0x1A, 4, 0x0102}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend.ClearRequests(kNode);
    channel.SetTransport(c.transport);
    ASSERT_TRUE(channel.SetDataSize(c.dataSize));
    EXPECT_EQ(c.run(channel), 1);
    EXPECT_EQ(SentFrames(), c.frames);
    // Every request must carry report ID 0x04, a zero byte 7 and a checksum matching its own
    // bytes.
    for (const Report& r : Requests()) {
      EXPECT_EQ(r[0], 0x04);
      EXPECT_EQ(r[7], 0x00);
      EXPECT_EQ(r[1] | (r[2] << 8), CommandFrame::ComputeChecksum(r.data()));
    }
  }
}

// 70 bytes at 0x20 go as 56+14. The second frame reuses the first one's buffer, so its unused data
// bytes still hold chunk one's bytes 14 to 55. The checksum has to include them.
TEST_F(DeviceCommandsTest, WritesCarryTheDataAndKeepLeftoversOfTheLastChunk) {
  const auto data = Pattern(70, 0x40);
  EXPECT_EQ(WriteMemory(channel, data.data(), data.size(), 0x20), 1);
  auto sent = Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 56, sent[0].begin() + 8));
  EXPECT_TRUE(std::equal(data.begin() + 56, data.end(), sent[1].begin() + 8));
  // Past the 14 new bytes the frame still holds the first chunk's bytes 14..55.
  EXPECT_TRUE(std::equal(data.begin() + 14, data.begin() + 56, sent[1].begin() + 8 + 14));
  EXPECT_EQ(sent[1][1] | (sent[1][2] << 8), CommandFrame::ComputeChecksum(sent[1].data()));

  std::vector<uint8_t> back(70, 0);
  EXPECT_EQ(ReadMemory(channel, back.data(), back.size(), 0x20), 1);
  EXPECT_EQ(back, data);
  // Requests from index 2 on are the two read frames.
  auto reads = Requests();
  for (size_t i = 2; i < reads.size(); ++i)
    EXPECT_TRUE(std::all_of(reads[i].begin() + 8, reads[i].end(), [](uint8_t b) { return !b; }))
        << "a read request's data area stays zero";
}

struct RefusalCase {
  const char* name;
  uint8_t status;
  int result;
};

// Macro data of 150 bytes on transport 1 is 56+56+38. A refusal forced on frame 1 stops after two
// frames, while status 0x01 is not a refusal, so all three go out.
TEST_F(DeviceCommandsTest, RefusalMidWriteStopsAfterTheRefusedChunk) {
  const RefusalCase cases[] = {{"refused", 0xFF, -102}, {"refused, busy", 0xFE, -103},
                               {"other statuses count as success", 0x01, 1}};
  const auto data = Pattern(150);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend.ClearRequests(kNode);
    device.areas.clear();
    device.frames = 0;
    device.forcedStatus = {{1, c.status}};
    EXPECT_EQ(WriteMacroData(channel, data.data(), data.size()), c.result);
    EXPECT_EQ(SentFrames().size(), c.result == 1 ? 3u : 2u);
    // The first chunk already reached the device.
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 56, device.areas[0x15].begin()));
  }
}

// On transport 2, 60 bytes ask for 24 then 24. The second is refused with 0xFE, so the buffer
// keeps the first 24 bytes and the rest stays at its fill value.
TEST_F(DeviceCommandsTest, ReadsKeepWhatArrivedBeforeAFailure) {
  device.areas[0x05] = Pattern(1024, 7);
  device.forcedStatus = {{1, 0xFE}};
  channel.SetTransport(2);
  std::vector<uint8_t> buffer(60, 0xCC);
  EXPECT_EQ(ReadMemory(channel, buffer.data(), buffer.size(), 0), -103);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 24, device.areas[0x05].begin()));
  EXPECT_TRUE(std::all_of(buffer.begin() + 24, buffer.end(), [](uint8_t b) { return b == 0xCC; }));
  EXPECT_EQ(SentFrames().size(), 2u);
}

// Through the receiver the 34-byte block needs two frames. Unlike ReadMemory, a refusal on the
// second leaves the whole output untouched.
TEST_F(DeviceCommandsTest, InfoBlockIsDeliveredOnlyWhole) {
  device.areas[0x03] = Pattern(1024, 0x80);
  channel.SetTransport(2);
  uint8_t block[kInfoBlockSize];
  std::fill(std::begin(block), std::end(block), 0xCC);
  device.forcedStatus = {{1, 0xFF}};
  EXPECT_EQ(ReadInfoBlock(channel, block), -102);
  EXPECT_TRUE(std::all_of(std::begin(block), std::end(block), [](uint8_t b) { return b == 0xCC; }));

  device.forcedStatus.clear();
  EXPECT_EQ(ReadInfoBlock(channel, block), 1);
  EXPECT_TRUE(std::equal(std::begin(block), std::end(block), device.areas[0x03].begin()));
}

// Only the requested 2 bytes are copied out; the byte after them keeps its old value.
TEST_F(DeviceCommandsTest, StatusCopiesItsDataBytesOnly) {
  device.areas[0x1A] = Pattern(1024, 0x30);
  uint8_t out[4] = {0xCC, 0xCC, 0xCC, 0xCC};
  EXPECT_EQ(ReadStatus(channel, out, 2, 0), 1);
  EXPECT_EQ(out[0], 0x30);
  EXPECT_EQ(out[1], 0x31);
  EXPECT_EQ(out[2], 0xCC);
}

// Pages 1, -1 and 2 all return -201 before any frame is sent.
TEST_F(DeviceCommandsTest, KeyTablePageOtherThanZeroIsRefusedWithoutIo) {
  const auto data = Pattern(512);
  for (int page : {1, -1, 2}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(WriteKeyTable(channel, data.data(), page), -201);
  }
  EXPECT_TRUE(Requests().empty());
}

// The forced statuses hit frames 0 and 1. The third call succeeds. After the channel closes, both
// calls return 0 without sending, which leaves exactly 3 requests.
TEST_F(DeviceCommandsTest, SingleFrameRefusalsAndClosedChannel) {
  device.forcedStatus = {{0, 0xFF}, {1, 0xFE}};
  EXPECT_EQ(BeginConfig(channel), -102);
  EXPECT_EQ(EndConfig(channel), -103);
  EXPECT_EQ(BeginConfig(channel), 1);
  channel.SetOpen(false);
  uint8_t buffer[512];
  EXPECT_EQ(BeginConfig(channel), 0);
  EXPECT_EQ(ReadKeyTable(channel, buffer), 0);
  EXPECT_EQ(Requests().size(), 3u);
}

struct LinkCase {
  const char* name;
  int transport;
  std::function<void(MemoryDevice&, ScriptedHidBackend&)> setup;
  bool online;
  size_t frames;
};

// Transport 1 reports online without sending anything. On transport 2 one 0xAA frame of length 0
// at offset 0 goes out. Data byte 0 of 0xFF counts as online; 0, a zero-filled reply or a refusal
// count as offline.
TEST_F(DeviceCommandsTest, LinkCheck) {
  const LinkCase cases[] = {
      {"cable needs no check", 1, [](auto&, auto&) {}, true, 0},
      {"device online", 2, [](auto&, auto&) {}, true, 1},
      {"device answers without the online mark", 2, [](auto& d, auto&) { d.linkByte = 0; },
       false, 1},
      {"refused", 2, [](auto& d, auto&) { d.forcedStatus = {{0, 0xFF}}; }, false, 1},
      {"refused, busy", 2, [](auto& d, auto&) { d.forcedStatus = {{0, 0xFE}}; }, false, 1},
      {"receiver answers for a sleeping mouse", 2,
       [](auto&, auto& b) {
         b.SetResponder(kNode, [](const Report&) {
           return std::vector<Report>{ReplyFrame(0xAA)};  // byte 8 stays 0
         });
       },
       false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One case replaces the responder, so the device state and responder are restored before every
    // case.
    device.frames = 0;
    device.linkByte = 0xFF;
    device.forcedStatus.clear();
    backend.SetResponder(kNode, [this](const Report& r) { return device.Answer(r); });
    backend.ClearRequests(kNode);
    c.setup(device, backend);
    channel.SetTransport(c.transport);
    EXPECT_EQ(LinkCheck(channel), c.online);
    auto sent = SentFrames();
    ASSERT_EQ(sent.size(), c.frames);
    if (!sent.empty()) {
      EXPECT_EQ(sent[0], (Sent{0xAA, 0, 0}));
    }
  }
}

// Blocks the device's answer to one command until released, so another
// thread's exchange stays in progress.
class Gate {
 public:
  // Runs on the thread answering the request: it signals arrival, then blocks that answer until
  // Release.
  void Arrived() {
    std::unique_lock lock(m);
    arrived = true;
    cv.notify_all();
    cv.wait(lock, [this] { return released; });
  }
  // The 10-second cap makes a missing arrival fail the test instead of hanging it.
  bool WaitArrived() {
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(10), [this] { return arrived; });
  }
  void Release() {
    std::lock_guard lock(m);
    released = true;
    cv.notify_all();
  }

 private:
  std::mutex m;
  std::condition_variable cv;
  bool arrived = false, released = false;
};

// BeginConfig is held mid-exchange on another thread, so the channel is busy. StreamLightFrame
// still returns 1 but sends none of its 0x12 frames. Once idle, its 112 bytes go out as two
// 56-byte frames.
TEST_F(DeviceCommandsTest, LightFrameMeetingABusyChannelIsDropped) {
  Gate gate;
  backend.SetResponder(kNode, [&](const Report& r) {
    if (r[3] == 0x01) gate.Arrived();
    return device.Answer(r);
  });
  auto begin = std::async(std::launch::async, [&] { return BeginConfig(channel); });
  ASSERT_TRUE(gate.WaitArrived());
  ASSERT_TRUE(channel.IsBusy());
  const auto frame = Pattern(112);
  EXPECT_EQ(StreamLightFrame(channel, frame.data(), frame.size()), 1);
  gate.Release();
  EXPECT_EQ(begin.get(), 1);

  auto sent = SentFrames();
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Sent& s) { return s.code == 0x12; }),
            0);
  // Once idle, the next frame goes out whole.
  EXPECT_EQ(StreamLightFrame(channel, frame.data(), frame.size()), 1);
  sent = SentFrames();
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Sent& s) { return s.code == 0x12; }),
            2);
}

// Another thread holds the command lock until done is set. The 60 bytes of shoot data must still
// go out as two frames (56+4).
TEST_F(DeviceCommandsTest, ShootDataDoesNotWaitForTheCommandLock) {
  std::promise<void> locked, done;
  std::thread holder([&] {
    std::lock_guard lock(channel.CommandLock());
    locked.set_value();
    done.get_future().wait();
  });
  locked.get_future().wait();
  const auto data = Pattern(60);
  // Would never return if it took the lock another thread holds.
  EXPECT_EQ(WriteShootData(channel, data.data(), data.size()), 1);
  done.set_value();
  holder.join();
  EXPECT_EQ(SentFrames().size(), 2u);
}

}  // namespace
