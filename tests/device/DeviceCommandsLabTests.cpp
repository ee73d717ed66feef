// The command set against the lab's firmware models, reached the way the
// program reaches them: found by a scan pass, opened by the connector.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "device/ChannelConnector.h"
#include "device/DeviceCommands.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "sim/Lab.h"

using namespace device;
using sim::LabArea;
using sim::LabDevice;
using sim::LabFault;
using sim::LabFaultKind;
using sim::LabFirmwareKind;

namespace {

// Ignores every scan event; the scan pass runs only for what it writes into the device list.
class NullScanListener : public IDeviceScanListener {
 public:
  void OnDeviceArrived(int) override {}
  void OnDeviceLost(int) override {}
  void OnFirstScanDone() override {}
};

// Reports no battery and ignores every schedule request, so connecting causes no reads beyond the
// test's own.
class NullHost : public IConnectorHost {
 public:
  void SetDeviceEntry(const SupportedDeviceEntry&) override {}
  bool HasBattery() const override { return false; }
  void ReadBattery() override {}
  void ScheduleLinkCheck(int) override {}
  void ScheduleReceiverCheck(int) override {}
  void ReportReceiverLink(bool) override {}
};

constexpr int kCableEntry = 4;
constexpr int kReceiverEntry = 6;

// The parameter is the device list entry to connect through: 4 for the cable, 6 for the receiver.
class LabCommandsTest : public ::testing::TestWithParam<int> {
 protected:
  sim::CLab lab;
  std::vector<SupportedDeviceEntry> list = MakeDeviceList();
  CDeviceCommandChannel channel{&lab};
  NullHost host;

  // Both devices are plugged so either entry can connect. The mouse's command log is cleared after
  // connecting, so Logged counts only the test's own commands. Commands sent through the receiver
  // are also read from the mouse firmware's log.
  void SetUp() override {
    lab.Plug(LabDevice::Mouse);
    lab.Plug(LabDevice::Receiver);
    NullScanListener listener;
    CDeviceScanner scanner(list, listener, &lab);
    scanner.RunPass();
    ChannelTiming t;
    t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
    t.cableTimeoutMs = t.receiverTimeoutMs = 300;
    t.streamCableTimeoutMs = t.streamReceiverTimeoutMs = 300;
    channel.SetTiming(t);
    ASSERT_TRUE(CChannelConnector().Connect(channel, list[GetParam()], host));
    lab.ClearCommandLog(LabFirmwareKind::Mouse);
  }

  // Faults must go to the device the channel actually talks to.
  LabDevice Device() const {
    return GetParam() == kReceiverEntry ? LabDevice::Receiver : LabDevice::Mouse;
  }
  size_t Logged(uint8_t command) {
    auto log = lab.CommandLog(LabFirmwareKind::Mouse);
    return std::count_if(log.begin(), log.end(),
                         [&](const sim::LabCommandRecord& r) { return r.command == command; });
  }
  // Ceiling division by the chunk size: 87 bytes take 2 frames of 56 on the cable and 4 of 24 on
  // the receiver.
  size_t Chunks(size_t count) const { return (count + channel.ChunkSize() - 1) / channel.ChunkSize(); }
};

// 87 bytes written at offset 128 must land there in the mouse's settings area, using as many 0x06
// frames as there are chunks. They must then read back unchanged, and the info block must match
// the lab's Info area.
TEST_P(LabCommandsTest, SettingsAndInfoBlockRoundTrip) {
  std::vector<uint8_t> record(87);
  std::iota(record.begin(), record.end(), 0x21);
  ASSERT_EQ(BeginConfig(channel), 1);
  ASSERT_EQ(WriteMemory(channel, record.data(), record.size(), 128), 1);
  ASSERT_EQ(EndConfig(channel), 1);
  auto settings = lab.ReadArea(LabFirmwareKind::Mouse, LabArea::Settings);
  ASSERT_GE(settings.size(), 128u + record.size());
  EXPECT_TRUE(std::equal(record.begin(), record.end(), settings.begin() + 128));
  EXPECT_EQ(Logged(0x06), Chunks(record.size()));

  std::vector<uint8_t> back(record.size(), 0);
  EXPECT_EQ(ReadMemory(channel, back.data(), back.size(), 128), 1);
  EXPECT_EQ(back, record);

  uint8_t info[kInfoBlockSize] = {};
  EXPECT_EQ(ReadInfoBlock(channel, info), 1);
  auto labInfo = lab.ReadArea(LabFirmwareKind::Mouse, LabArea::Info);
  EXPECT_TRUE(std::equal(std::begin(info), std::end(info), labInfo.begin()));
  EXPECT_EQ(lab.CommandLog(LabFirmwareKind::Mouse).back().status, 0)
      << "the firmware accepted every checksum";
}

// result is the expected return code; resends is the count of requests beyond the plain chunk
// count.
struct FaultCase {
  const char* name;
  LabFault fault;
  int result;
  size_t resends;
};

TEST_P(LabCommandsTest, InjectedFaultsOnARead) {
  // A wrong reply once costs one resend. Twice, it fails the first chunk with 0. A stale reply
  // left by BeginConfig's 0x01 costs nothing extra. One lost reply costs one resend. A refusal in
  // the second chunk stops with -102.
  const FaultCase cases[] = {
      {"reply for another command once", {LabFaultKind::WrongCommand, 0x05, 0, 1}, 1, 1},
      {"reply for another command twice", {LabFaultKind::WrongCommand, 0x05, 0, 2}, 0, 1},
      {"stale copy left by the previous command", {LabFaultKind::StaleReply, 0x01, 0, 1}, 1, 0},
      {"no reply once", {LabFaultKind::NoReply, 0x05, 0, 1}, 1, 1},
      {"refused in the second chunk", {LabFaultKind::Status, 0x05, 1, 1, 0, 0xFF}, -102, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lab.ClearFaults(Device());
    lab.InjectFault(Device(), c.fault);
    ASSERT_EQ(BeginConfig(channel), 1);
    const uint64_t before = lab.HandledReports();
    std::vector<uint8_t> buffer(100, 0);  // two chunks on the cable, five on the receiver
    // Offset 0 is read, so a successful buffer must equal the start of the settings area.
    EXPECT_EQ(ReadMemory(channel, buffer.data(), buffer.size(), 0), c.result);
    const uint64_t requests = lab.HandledReports() - before;
    if (c.result == 1) {
      auto settings = lab.ReadArea(LabFirmwareKind::Mouse, LabArea::Settings);
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), settings.begin()));
      EXPECT_EQ(requests, Chunks(buffer.size()) + c.resends);
    } else {
      // A result of 0 fails on the first chunk (1 request); a refusal fails on the second (2
      // requests). Resends come on top.
      EXPECT_EQ(requests, (c.result == 0 ? 1u : 2u) + c.resends) << "stops at the failing chunk";
    }
  }
}

// 60 bytes at offset 256 make a second chunk on both transports (56+4 or 24+24+12). Refusing that
// chunk with 0xFE gives -103 after exactly two 0x06 frames. Only the first chunk's bytes reach the
// settings area.
TEST_P(LabCommandsTest, RefusalMidWriteKeepsTheChunksAlreadyWritten) {
  lab.InjectFault(Device(), {LabFaultKind::Status, 0x06, 1, 1, 0, 0xFE});
  std::vector<uint8_t> data(60, 0x5C);
  EXPECT_EQ(WriteMemory(channel, data.data(), data.size(), 256), -103);
  auto settings = lab.ReadArea(LabFirmwareKind::Mouse, LabArea::Settings);
  const size_t first = channel.ChunkSize();
  EXPECT_TRUE(std::all_of(settings.begin() + 256, settings.begin() + 256 + first,
                          [](uint8_t b) { return b == 0x5C; }));
  EXPECT_NE(settings[256 + first], 0x5C);
  EXPECT_EQ(Logged(0x06), 2u);
}

TEST_P(LabCommandsTest, TransportFailures) {
  // A failing write gives -1 and must not leave the channel marked busy.
  lab.InjectFault(Device(), {LabFaultKind::FailWrite});
  EXPECT_EQ(BeginConfig(channel), -1);
  EXPECT_FALSE(channel.IsBusy());

  // The failed connection stays failed until the interface is opened again.
  ASSERT_TRUE(CChannelConnector().Connect(channel, list[GetParam()], host));
  EXPECT_EQ(BeginConfig(channel), 1);

  // Gone after the request: the read sees the end, the resend finds no device.
  lab.InjectFault(Device(), {LabFaultKind::UnplugMidExchange, 0x01});
  EXPECT_EQ(BeginConfig(channel), -1);
  EXPECT_FALSE(channel.IsBusy());
}

// Runs every LabCommandsTest once per transport, naming the instances Cable and Receiver.
INSTANTIATE_TEST_SUITE_P(BothTransports, LabCommandsTest,
                         ::testing::Values(kCableEntry, kReceiverEntry),
                         [](const auto& info) {
                           return info.param == kReceiverEntry ? "Receiver" : "Cable";
                         });

// Only the receiver is plugged, so every command goes over the wireless link. While the link
// sleeps, LinkCheck is false and both BeginConfig and ReadStatus return -101. Waking the link
// restores both.
TEST(LabLinkCheck, FollowsTheWirelessLink) {
  sim::CLab lab;
  lab.Plug(LabDevice::Receiver);
  auto list = MakeDeviceList();
  NullScanListener listener;
  CDeviceScanner(list, listener, &lab).RunPass();
  CDeviceCommandChannel channel(&lab);
  ChannelTiming t;
  t.sleepBeforeWriteMs = t.sleepBeforeReadMs = 0;
  t.receiverTimeoutMs = 1000;
  channel.SetTiming(t);
  NullHost host;
  ASSERT_TRUE(CChannelConnector().Connect(channel, list[kReceiverEntry], host));

  EXPECT_TRUE(LinkCheck(channel));
  lab.SetLinkAsleep(true);
  EXPECT_FALSE(LinkCheck(channel));
  EXPECT_EQ(BeginConfig(channel), -101);
  uint8_t status[2];
  EXPECT_EQ(ReadStatus(channel, status, 2, 0), -101);
  lab.SetLinkAsleep(false);
  EXPECT_TRUE(LinkCheck(channel));
  EXPECT_EQ(BeginConfig(channel), 1);
}

}  // namespace
