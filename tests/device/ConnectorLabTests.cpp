// Hand-over between cable and receiver against the lab's mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/ChannelConnector.h"
#include "device/DeviceCommands.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "sim/Lab.h"

using namespace device;
using sim::LabDevice;

namespace {

// Answers each battery request by reading two status bytes at offset 0 through the real channel.
// It keeps the read count, the result code and the bytes, and logs which kind of check the
// connector scheduled.
class MousePageHost : public IConnectorHost {
 public:
  explicit MousePageHost(CDeviceCommandChannel& channel) : m_channel(channel) {}
  int batteryReads = 0;
  uint8_t battery[2] = {};
  int batteryResult = 0;
  std::vector<std::string> checks;

  void SetDeviceEntry(const SupportedDeviceEntry&) override {}
  bool HasBattery() const override { return true; }
  void ReadBattery() override {
    ++batteryReads;
    batteryResult = ReadStatus(m_channel, battery, 2, 0);
  }
  void ScheduleLinkCheck(int) override { checks.push_back("link"); }
  void ScheduleReceiverCheck(int) override { checks.push_back("receiver"); }
  void ReportReceiverLink(bool) override {}

 private:
  CDeviceCommandChannel& m_channel;
};

class Quiet : public IDeviceScanListener {
 public:
  void OnDeviceArrived(int) override {}
  void OnDeviceLost(int) override {}
  void OnFirstScanDone() override {}
};

class ConnectorLabTest : public ::testing::Test {
 protected:
  sim::CLab lab;
  std::vector<SupportedDeviceEntry> list = MakeDeviceList();
  CDeviceCommandChannel channel{&lab};
  MousePageHost host{channel};
  // The second value gives no pause between link checks, so a test's 26 tries run back to back.
  CChannelConnector connector{ConnectorTiming{26, 0}};

  // The scan pass fills in the entries' paths and connected flags against the lab. Entry 4 is then
  // connected over the cable, and the mouse battery is set to 64.
  void SetUp() override {
    lab.Plug(LabDevice::Mouse);
    lab.Plug(LabDevice::Receiver);
    lab.SetBattery(sim::LabFirmwareKind::Mouse, 64, true);
    Quiet quiet;
    CDeviceScanner(list, quiet, &lab).RunPass();
    ChannelTiming t;
    t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
    t.cableTimeoutMs = t.receiverTimeoutMs = 1000;
    channel.SetTiming(t);
    ASSERT_TRUE(connector.Connect(channel, list[4], host));
  }
};

// With the cable gone, the hand-over lands on the receiver. It spends exactly two reports: one
// link check that finds the link awake, then the battery read that returns the 64 set up.
TEST_F(ConnectorLabTest, CableLostWhileTheReceiverIsConnected) {
  lab.Unplug(LabDevice::Mouse);
  const uint64_t before = lab.HandledReports();
  ASSERT_TRUE(connector.HandOver(channel, list[4].path, list[6].path, host));
  EXPECT_TRUE(channel.IsReceiver());
  EXPECT_EQ(lab.HandledReports() - before, 2u) << "one link check, one battery read";
  EXPECT_EQ(host.batteryResult, 1);
  EXPECT_EQ(host.battery[0], 64);
  EXPECT_EQ(host.checks, (std::vector<std::string>{"receiver"}));
  EXPECT_EQ(BeginConfig(channel), 1);
}

// A sleeping link gets an offline answer on each of the 26 tries, yet the hand-over still
// succeeds. The single battery read then fails with -101, the same code a command gets through a
// receiver whose link is asleep.
TEST_F(ConnectorLabTest, SleepingMouseIsCheckedEveryTryThenTheBatteryReadFails) {
  lab.SetLinkAsleep(true);
  const uint64_t before = lab.HandledReports();
  ASSERT_TRUE(connector.HandOver(channel, list[4].path, list[6].path, host));
  EXPECT_EQ(lab.HandledReports() - before, 27u) << "26 link checks and the battery read";
  EXPECT_EQ(host.batteryReads, 1);
  EXPECT_EQ(host.batteryResult, -101);
}

// With the cable still plugged, the second hand-over goes back to it: 56-byte chunks, a link check
// instead of a receiver check, and a working battery read.
TEST_F(ConnectorLabTest, CableReturnsWhileOnTheReceiver) {
  ASSERT_TRUE(connector.HandOver(channel, list[4].path, list[6].path, host));
  ASSERT_TRUE(channel.IsReceiver());
  host.checks.clear();
  ASSERT_TRUE(connector.HandOver(channel, list[4].path, list[6].path, host));
  EXPECT_FALSE(channel.IsReceiver());
  EXPECT_EQ(channel.ChunkSize(), 56);
  EXPECT_EQ(host.checks, (std::vector<std::string>{"link"}));
  EXPECT_EQ(host.batteryResult, 1);
  // The cable works even with the wireless link asleep.
  lab.SetLinkAsleep(true);
  EXPECT_EQ(BeginConfig(channel), 1);
}

}  // namespace
