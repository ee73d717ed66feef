/*
 * Exercises the lab backend, which presents simulated devices as nodes named lab:device/interface,
 * through gtest and LabFixtureBase, from which the lab member comes. Tests plug devices, then
 * check listing and querying of nodes, hot-plug signalling through a pollable descriptor, end of
 * file on unplug, firmware memory kept across a replug, a separate copy of each input report for
 * every opener, consumer-collection notifications that switch profile and stage, recording of
 * headset light reports, and that frames written to the notification interface are not run as
 * commands.
 */
#include <gtest/gtest.h>

#include "LabTestSupport.h"
#include "sim/LabReportDescriptors.h"
#include "sim/LabVendor.h"

namespace sim::test {
namespace {

class LabBackendTest : public ::testing::Test, public LabFixtureBase {
 protected:
  // Plugs every device by casting each index below LabDeviceCount, so the enum must be numbered
  // from 0 without gaps; a failed ASSERT only returns from this helper and the test goes on.
  void PlugAll() {
    for (size_t i = 0; i < LabDeviceCount; ++i) ASSERT_TRUE(lab.Plug(static_cast<LabDevice>(i)));
  }
  // Non-blocking check that the hot-plug descriptor is readable; it stays readable until
  // AcknowledgeHotplug, as the unplug test shows.
  bool HotplugSignalled() {
    pollfd p{lab.HotplugFd(), POLLIN, 0};
    return poll(&p, 1, 0) == 1;
  }
};

struct NodeCase {
  const char* node;
  uint16_t vendorId;
  uint16_t productId;
  int interfaceNumber;
};

TEST_F(LabBackendTest, ListsEveryInterfaceOfThePluggedDevicesInAStableOrder) {
  PlugAll();
  // Expected order: mouse cable, receiver, keyboard and pad, each with interfaces 0 and 1, then
  // the headset, which lists only interface 3 and has its own vendor id.
  const NodeCase expected[] = {
      {"lab:mouse-cable/0", VendorId, 0x226E, 0},    {"lab:mouse-cable/1", VendorId, 0x226E, 1},
      {"lab:mouse-receiver/0", VendorId, 0x226F, 0}, {"lab:mouse-receiver/1", VendorId, 0x226F, 1},
      {"lab:keyboard/0", VendorId, 0x0000, 0},       {"lab:keyboard/1", VendorId, 0x0000, 1},
      {"lab:pad/0", VendorId, 0x1004, 0},            {"lab:pad/1", VendorId, 0x1004, 1},
      {"lab:headset/3", 0x0C76, 0x1630, 3},
  };
  std::vector<device::HidNodeInfo> nodes;
  ASSERT_TRUE(lab.ListNodes(nodes));
  ASSERT_EQ(nodes.size(), std::size(expected));
  for (size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(expected[i].node);
    EXPECT_EQ(nodes[i].node, expected[i].node);
    EXPECT_EQ(nodes[i].vendorId, expected[i].vendorId);
    EXPECT_EQ(nodes[i].productId, expected[i].productId);
    EXPECT_EQ(nodes[i].interfaceNumber, expected[i].interfaceNumber);
    EXPECT_NE(nodes[i].versionNumber, 0);
    EXPECT_FALSE(nodes[i].reportDescriptor.empty());
    // Node names must carry none of the device-path markers below.
    for (const char* marker : {"#", "vid_", "pid_", "&mi_", "&col"})
      EXPECT_EQ(nodes[i].node.find(marker), std::string::npos) << marker;
    // Querying a listed node by name must return the same descriptor the listing gave.
    device::HidNodeInfo queried;
    ASSERT_TRUE(lab.QueryNode(nodes[i].node, queried));
    EXPECT_EQ(queried.reportDescriptor, nodes[i].reportDescriptor);
    EXPECT_TRUE(lab.NodePresent(nodes[i].node));
  }
}

TEST_F(LabBackendTest, UnplugEndsEveryOpenNodeAndRemovesIt) {
  ASSERT_TRUE(lab.Plug(LabDevice::Mouse));
  ASSERT_TRUE(lab.Plug(LabDevice::Keyboard));
  // Clears the signal left by the two plugs so the check below sees only the unplug.
  lab.AcknowledgeHotplug();
  NodeFd commands = OpenCommands(LabDevice::Mouse);
  NodeFd notes = Open(CLab::NotificationNode(LabDevice::Mouse));
  NodeFd keyboard = OpenCommands(LabDevice::Keyboard);

  ASSERT_TRUE(lab.Unplug(LabDevice::Mouse));
  // A second unplug of the same device fails.
  EXPECT_FALSE(lab.Unplug(LabDevice::Mouse));
  EXPECT_TRUE(HotplugSignalled());
  lab.AcknowledgeHotplug();
  EXPECT_FALSE(HotplugSignalled());

  // Descriptors opened before the unplug read end of file and refuse writes.
  EXPECT_EQ(ReadReport(commands.get()).outcome, ReadOutcome::Eof);
  EXPECT_EQ(ReadReport(notes.get()).outcome, ReadOutcome::Eof);
  EXPECT_FALSE(SendFrame(commands.get(), LabMakeRequest(CmdBeginConfig)));
  // Both mouse interfaces vanish: not present, not queryable, and OpenNode returns -1.
  for (int iface : {0, 1}) {
    const std::string node = CLab::NodeName(LabDevice::Mouse, iface);
    device::HidNodeInfo info;
    EXPECT_FALSE(lab.NodePresent(node));
    EXPECT_FALSE(lab.QueryNode(node, info));
    EXPECT_EQ(lab.OpenNode(node, true, true), -1);
  }
  std::vector<device::HidNodeInfo> nodes;
  lab.ListNodes(nodes);
  // Only the keyboard's two interfaces remain, in listing order.
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].node, "lab:keyboard/0");
  // The other device goes on answering.
  EXPECT_TRUE(Exchange(keyboard.get(), LabMakeRequest(CmdBeginConfig)));
}

TEST_F(LabBackendTest, ReplugKeepsTheFirmwareMemory) {
  ASSERT_TRUE(lab.Plug(LabDevice::Mouse));
  // Plugging a device that is already plugged fails.
  EXPECT_FALSE(lab.Plug(LabDevice::Mouse));
  {
    NodeFd fd = OpenCommands(LabDevice::Mouse);
    const uint8_t data[2] = {0x42, 0x43};
    // Writes 0x42, 0x43 at memory offset 700; the scope closes the descriptor before the unplug.
    ASSERT_TRUE(Exchange(fd.get(), LabMakeRequest(CmdWriteMemory, 2, 700, data, 2)));
  }
  ASSERT_TRUE(lab.Unplug(LabDevice::Mouse));
  lab.AcknowledgeHotplug();
  ASSERT_TRUE(lab.Plug(LabDevice::Mouse));
  // The replug raises the hot-plug signal anew, since the unplug's signal was acknowledged.
  EXPECT_TRUE(HotplugSignalled());
  NodeFd fd = OpenCommands(LabDevice::Mouse);
  auto reply = Exchange(fd.get(), LabMakeRequest(CmdReadMemory, 2, 700));
  ASSERT_TRUE(reply);
  // The bytes written before the unplug read back unchanged after the replug.
  EXPECT_EQ(FrameData(*reply, 2), (std::vector<uint8_t>{0x42, 0x43}));
}

TEST_F(LabBackendTest, EveryOpenerGetsItsOwnCopyOfInputReports) {
  ASSERT_TRUE(lab.Plug(LabDevice::Mouse));
  NodeFd a = OpenCommands(LabDevice::Mouse);
  NodeFd b = OpenCommands(LabDevice::Mouse);
  // The flags are read and write access, so this opener can read but not write.
  NodeFd readOnly = Open(CLab::CommandNode(LabDevice::Mouse), true, false);
  auto reply = Exchange(a.get(), LabMakeRequest(CmdReadStatus, 2, 0));
  ASSERT_TRUE(reply);
  // The reply to a's request is also queued, byte for byte, to b and to the read-only opener.
  auto copy = ReadFrame(b.get());
  auto readOnlyCopy = ReadFrame(readOnly.get());
  ASSERT_TRUE(copy && readOnlyCopy);
  EXPECT_EQ(*copy, *reply);
  EXPECT_EQ(*readOnlyCopy, *reply);
  // Opened without write access: writes are refused, as on a read-only hidraw node.
  EXPECT_FALSE(SendFrame(readOnly.get(), LabMakeRequest(CmdBeginConfig)));
}

struct NotifyCase {
  const char* name;
  LabDevice device;
  uint16_t code;
  // The factory state counts as profile 0 in the check below.
  int profileAfter;  // -1: unchanged
  int stageAfter;    // -1: unchanged
};

TEST_F(LabBackendTest, NotificationsArriveOnTheConsumerCollectionAndSwitchProfiles) {
  PlugAll();
  // Codes 0x10xx and 0x11xx carry the profile in the low nibble and the stage in the next one:
  // 0x1125 gives profile 5, stage 2, while 0x04xx leaves the profile as it was.
  const NotifyCase cases[] = {
      {"re-read request", LabDevice::Mouse, 0x0401, -1, -1},
      {"profile 3 on the cable", LabDevice::Mouse, 0x1003, 3, -1},
      {"profile 5 stage 2", LabDevice::Mouse, 0x1125, 5, 2},
      {"profile 2 through the receiver", LabDevice::Receiver, 0x1002, 2, -1},
      {"keyboard reload request", LabDevice::Keyboard, 0x0402, -1, -1},
      {"pad profile 4", LabDevice::MousePad, 0x1004, 4, -1},
  };
  for (const NotifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LabFirmwareKind kind = LabDeviceFirmware(c.device);
    // Factory reset per case so each case starts at profile 0, whatever the previous case switched
    // to.
    lab.ResetToFactory(kind);
    NodeFd notes = Open(CLab::NotificationNode(c.device));
    NodeFd commands = OpenCommands(c.device);
    ASSERT_TRUE(lab.Notify(c.device, c.code));
    const ReadResult r = ReadReport(notes.get());
    ASSERT_EQ(r.outcome, ReadOutcome::Report);
    // The notification is the consumer report id followed by the code, low byte first: 0x1125
    // arrives as 0x25, 0x11.
    EXPECT_EQ(r.report, (std::vector<uint8_t>{LabConsumerReportId,
                                              static_cast<uint8_t>(c.code & 0xFF),
                                              static_cast<uint8_t>(c.code >> 8)}));
    // Nothing may be queued on the command interface by a notification.
    EXPECT_EQ(DrainQueued(commands.get()), 0u);
    const uint8_t profile = lab.CurrentProfile(kind);
    EXPECT_EQ(profile, c.profileAfter < 0 ? 0 : c.profileAfter);
    if (c.stageAfter >= 0) {
      // Profile records are 128 bytes and byte 12 of the current one holds the stage, so profile 5
      // reads offset 5*128+12 = 652.
      auto reply = Exchange(commands.get(), LabMakeRequest(CmdReadMemory, 1, profile * 128 + 12));
      ASSERT_TRUE(reply);
      EXPECT_EQ((*reply)[labframe::Data], c.stageAfter);
    }
  }
}

TEST_F(LabBackendTest, NoNotificationFromASleepingMouseOrAHeadset) {
  PlugAll();
  NodeFd notes = Open(CLab::NotificationNode(LabDevice::Receiver));
  // With the link asleep the receiver cannot switch and the profile stays 0; the headset's Notify
  // fails as well.
  lab.SetLinkAsleep(true);
  EXPECT_FALSE(lab.SwitchProfile(LabDevice::Receiver, 3));
  EXPECT_EQ(lab.CurrentProfile(LabFirmwareKind::Mouse), 0);
  EXPECT_FALSE(lab.Notify(LabDevice::Headset, 0x0401));
  lab.SetLinkAsleep(false);
  EXPECT_TRUE(lab.SwitchProfileAndStage(LabDevice::Receiver, 1, 3));
  const ReadResult r = ReadReport(notes.get());
  ASSERT_EQ(r.outcome, ReadOutcome::Report);
  // Profile 1, stage 3 becomes code 0x1131, sent low byte first as 0x31, 0x11.
  EXPECT_EQ(r.report, (std::vector<uint8_t>{LabConsumerReportId, 0x31, 0x11}));
}

TEST_F(LabBackendTest, HeadsetRecordsItsLightReportsAndStillAnswersCommands) {
  ASSERT_TRUE(lab.Plug(LabDevice::Headset));
  NodeFd fd = OpenCommands(LabDevice::Headset);
  std::vector<uint8_t> light(LabHeadsetLightReportSize, 0);
  light[0] = LabHeadsetLightReportId;
  light[1] = 0x22;
  light[2] = 0xAA;
  light[4] = 247;
  // Only the first 9 bytes; the count of two below shows that this short report is not recorded.
  std::vector<uint8_t> tooShort(light.begin(), light.begin() + 9);
  ASSERT_TRUE(SendReport(fd.get(), light));
  ASSERT_TRUE(SendReport(fd.get(), tooShort));
  light[1] = 0x44;
  ASSERT_TRUE(SendReport(fd.get(), light));
  // Light reports do not stop the headset from answering a status request.
  auto reply = Exchange(fd.get(), LabMakeRequest(CmdReadStatus, 6, 0));
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[labframe::Command], CmdReadStatus);
  const auto recorded = lab.HeadsetLightReports();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0][1], 0x22);
  // The second record is the full report sent last, with byte 1 changed to 0x44.
  EXPECT_EQ(recorded[1], light);
  lab.ClearHeadsetLightReports();
  EXPECT_TRUE(lab.HeadsetLightReports().empty());
}

TEST_F(LabBackendTest, ReportsOnTheNotificationInterfaceAreNotCommands) {
  ASSERT_TRUE(lab.Plug(LabDevice::Mouse));
  NodeFd notes = Open(CLab::NotificationNode(LabDevice::Mouse));
  // Count of reports processed so far, so the wait below knows when this frame has been consumed.
  const uint64_t handled = lab.HandledReports();
  ASSERT_TRUE(SendFrame(notes.get(), LabMakeRequest(CmdBeginConfig)));
  ASSERT_TRUE(lab.WaitForHandledReports(handled + 1, kReplyWaitMs));
  // Neither a reply on the notification node nor an entry in the mouse's command log.
  EXPECT_EQ(DrainQueued(notes.get()), 0u);
  EXPECT_TRUE(lab.CommandLog(LabFirmwareKind::Mouse).empty());
}

}  // namespace
}  // namespace sim::test
