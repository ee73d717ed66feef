/*
 * Drives the channel connector against a scripted HID backend that holds one cable node and one
 * receiver node, recording every host callback in order. Connect opens the endpoint that matches
 * the entry's transport and passes the entry to the host. HandOver switches the channel between
 * the two paths. On the way to the receiver it polls the wireless link with 0xAA frames before
 * reading the battery and scheduling a receiver check. On the way back it schedules a link check,
 * reports the link back and reads the battery. The receiver's 0xAA answers stay offline while
 * offlineAnswers counts down, then turn online.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "device/ChannelConnector.h"
#include "device/ScriptedHidBackend.h"
#include "device/SupportedDevices.h"
#include "device/hid/HidPath.h"

using namespace device;
using devtest::Report;
using devtest::ReplyFrame;
using devtest::ScriptedHidBackend;

namespace {

// Turns each callback into a string, including the delay passed, so tests can compare the exact
// sequence.
class RecordingHost : public IConnectorHost {
 public:
  bool battery = true;
  std::vector<std::string> calls;
  SupportedDeviceEntry entry;

  void SetDeviceEntry(const SupportedDeviceEntry& e) override {
    entry = e;
    calls.push_back("entry");
  }
  bool HasBattery() const override { return battery; }
  void ReadBattery() override { calls.push_back("battery"); }
  void ScheduleLinkCheck(int ms) override { calls.push_back("link check " + std::to_string(ms)); }
  void ScheduleReceiverCheck(int ms) override { calls.push_back("receiver check " + std::to_string(ms)); }
  void ReportReceiverLink(bool back) override { calls.push_back(back ? "link back" : "link lost"); }
};

class ConnectorTest : public ::testing::Test {
 protected:
  ScriptedHidBackend backend;
  CDeviceCommandChannel channel{&backend};
  RecordingHost host;
  std::vector<SupportedDeviceEntry> list = MakeDeviceList();
  // Link checks the receiver answers offline before the mouse wakes up.
  std::atomic<int> offlineAnswers{0};
  // Counts only the 0xAA requests that reach the receiver node.
  std::atomic<int> linkChecks{0};

  void SetUp() override {
    // The cable node answers every request with an empty reply carrying the same command code.
    backend.AddNode("mouse-if1", VendorId, 0x226E, 1, ScriptedHidBackend::CommandInterface(2),
                    [](const Report& r) { return std::vector<Report>{ReplyFrame(r[3])}; });
    backend.AddNode("receiver-if1", VendorId, 0x226F, 1, ScriptedHidBackend::CommandInterface(2),
                    [this](const Report& r) {
                      // Post-decrement: with offlineAnswers at 2, the first two checks see 2 and 1
                      // and get data byte 0 as 0. The third sees 0 and gets 0xFF, which is three
                      // checks in all.
                      if (r[3] != 0xAA) return std::vector<Report>{ReplyFrame(r[3])};
                      ++linkChecks;
                      const bool asleep = offlineAnswers-- > 0;
                      return std::vector<Report>{ReplyFrame(0xAA, 0, {asleep ? uint8_t(0) : uint8_t(0xFF)})};
                    });
    ChannelTiming t;
    t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
    t.cableTimeoutMs = t.receiverTimeoutMs = 1000;
    channel.SetTiming(t);
    // Marks entries 4 and 6 connected and gives them the scripted nodes' paths, so Connect and
    // HandOver can open them without a scan pass.
    list[4].connected = list[6].connected = 1;
    list[4].path = FormatHidPath("mouse-if1", {VendorId, 0x226E, 1, 2});
    list[6].path = FormatHidPath("receiver-if1", {VendorId, 0x226F, 1, 2});
  }

  // Defaults to 26 tries. A zero pause keeps the link-check loop from sleeping between tries.
  CChannelConnector Connector(int tries = 26) {
    ConnectorTiming t;
    t.linkCheckTries = tries;
    t.linkCheckPauseMs = 0;
    return CChannelConnector(t);
  }
};

// Entry 4 must open the cable with 56-byte chunks and entry 6 the receiver with 24-byte chunks.
// The other endpoint stays closed, and the host gets only the entry.
TEST_F(ConnectorTest, ConnectOpensTheEndpointOfTheEntrysTransport) {
  const struct {
    int entry;
    bool receiver;
    uint8_t chunk;
  } cases[] = {{4, false, 56}, {6, true, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    CDeviceCommandChannel ch(&backend);
    RecordingHost h;
    ASSERT_TRUE(Connector().Connect(ch, list[c.entry], h));
    EXPECT_EQ(ch.IsOpen(), 1);
    EXPECT_EQ(ch.IsReceiver(), c.receiver);
    EXPECT_EQ(ch.ChunkSize(), c.chunk);
    EXPECT_TRUE(ch.ActiveEndpoint().IsOpen());
    EXPECT_EQ(ch.ActiveEndpoint().Path(), list[c.entry].path);
    EXPECT_FALSE((c.receiver ? ch.CableEndpoint() : ch.ReceiverEndpoint()).IsOpen());
    EXPECT_EQ(h.calls, (std::vector<std::string>{"entry"}));
    EXPECT_EQ(h.entry.path, list[c.entry].path);
  }
}

// A vanished node makes Connect fail before the entry reaches the host.
TEST_F(ConnectorTest, ConnectToAVanishedInterfaceLeavesTheChannelClosed) {
  backend.Unplug("mouse-if1");
  EXPECT_FALSE(Connector().Connect(channel, list[4], host));
  EXPECT_EQ(channel.IsOpen(), 0);
  EXPECT_TRUE(host.calls.empty());
}

// Two offline answers mean three link checks. Only then come the battery read and a receiver check
// 2000 ms out.
TEST_F(ConnectorTest, HandOverToTheReceiverWaitsForTheLinkThenReadsTheBattery) {
  ASSERT_TRUE(Connector().Connect(channel, list[4], host));
  host.calls.clear();
  offlineAnswers = 2;
  ASSERT_TRUE(Connector().HandOver(channel, list[4].path, list[6].path, host));
  EXPECT_TRUE(channel.IsReceiver());
  EXPECT_EQ(channel.ChunkSize(), 24);
  EXPECT_EQ(channel.IsOpen(), 1);
  EXPECT_EQ(channel.ReceiverEndpoint().Path(), list[6].path);
  EXPECT_EQ(linkChecks.load(), 3);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"battery", "receiver check 2000"}));
}

// A link that never wakes stops the loop at exactly the given tries. HandOver still returns true
// and still reads the battery.
TEST_F(ConnectorTest, LinkCheckLoopGivesUpAfterItsTries) {
  ASSERT_TRUE(Connector().Connect(channel, list[4], host));
  host.calls.clear();
  offlineAnswers = 1000;
  ASSERT_TRUE(Connector(26).HandOver(channel, list[4].path, list[6].path, host));
  EXPECT_EQ(linkChecks.load(), 26);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"battery", "receiver check 2000"}));
}

// Without a battery, no 0xAA frame is sent and no battery read happens; only the receiver check is
// scheduled.
TEST_F(ConnectorTest, WithoutBatteryTheReceiverLinkIsNotChecked) {
  host.battery = false;
  ASSERT_TRUE(Connector().Connect(channel, list[4], host));
  host.calls.clear();
  ASSERT_TRUE(Connector().HandOver(channel, list[4].path, list[6].path, host));
  EXPECT_EQ(linkChecks.load(), 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"receiver check 2000"}));
}

// Moving back to the cable sends no 0xAA frame at all.
TEST_F(ConnectorTest, HandOverBackToTheCableAnnouncesTheLink) {
  ASSERT_TRUE(Connector().Connect(channel, list[6], host));
  host.calls.clear();
  ASSERT_TRUE(Connector().HandOver(channel, list[4].path, list[6].path, host));
  EXPECT_FALSE(channel.IsReceiver());
  EXPECT_EQ(channel.ChunkSize(), 56);
  EXPECT_EQ(channel.IsOpen(), 1);
  EXPECT_EQ(channel.CableEndpoint().Path(), list[4].path);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"link check 500", "link back", "battery"}));
  EXPECT_EQ(linkChecks.load(), 0);
}

// Unplugging the cable node makes the hand-over fail. The channel closes while its transport flag
// keeps pointing at the receiver.
TEST_F(ConnectorTest, FailedHandOverClosesTheChannelAndAsksForNothing) {
  ASSERT_TRUE(Connector().Connect(channel, list[6], host));
  host.calls.clear();
  backend.Unplug("mouse-if1");
  EXPECT_FALSE(Connector().HandOver(channel, list[4].path, list[6].path, host));
  EXPECT_EQ(channel.IsOpen(), 0);
  EXPECT_TRUE(channel.IsReceiver()) << "the transport only flips when the new endpoint opened";
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ConnectorTest, DeviceLostClosesBothEndpointsAndClearsHandsOff) {
  ASSERT_TRUE(Connector().Connect(channel, list[4], host));
  ASSERT_TRUE(Connector().HandOver(channel, list[4].path, list[6].path, host));
  channel.SetHandsOff(true);
  Connector().DeviceLost(channel);
  EXPECT_EQ(channel.IsOpen(), 0);
  EXPECT_FALSE(channel.HandsOff());
  EXPECT_FALSE(channel.CableEndpoint().IsOpen());
  EXPECT_FALSE(channel.ReceiverEndpoint().IsOpen());
  // Report ID 0x04, checksum 0x0001 low byte first (the sum of byte 3 onward is just the command
  // 0x01), then command 0x01. A closed channel must answer even a well-formed frame with 0.
  uint8_t frame[64] = {0x04, 0x01, 0x00, 0x01};
  uint8_t reply[64];
  EXPECT_EQ(channel.Transact(frame, 64, reply, 64), 0);
}

}  // namespace
