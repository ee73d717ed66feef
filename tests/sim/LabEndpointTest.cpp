// The lab seen through the program's own HID layer: its descriptors must give
// the catalogue's interface paths, its notifications must unpack to their
// codes, and the headset must take light reports written on its endpoint.
#include <gtest/gtest.h>

#include <algorithm>

#include "LabTestSupport.h"
#include "device/hid/HidEndpoint.h"
#include "device/hid/HidPath.h"
#include "sim/LabReportDescriptors.h"

namespace sim::test {
namespace {

class LabEndpointTest : public ::testing::Test, public LabFixtureBase {
 protected:
  // Plugs every device so the scan sees all their interfaces at once; LabDevice values run from 0
  // to LabDeviceCount - 1.
  void SetUp() override {
    for (size_t i = 0; i < LabDeviceCount; ++i) ASSERT_TRUE(lab.Plug(static_cast<LabDevice>(i)));
  }
  // Enumerates through the program's own HidEndpoint against the lab, as it would on real
  // hardware. NextPath returns null after the last path.
  std::vector<std::string> Paths() {
    device::HidEndpoint scan(&lab);
    EXPECT_TRUE(scan.EnumerateInterfaces());
    std::vector<std::string> paths;
    while (const std::string* p = scan.NextPath()) paths.push_back(*p);
    return paths;
  }
  // Picks the path whose node is the device's interface and whose parsed collection number
  // matches. An empty string means none matched, which callers assert against.
  std::string PathOf(LabDevice d, int iface, int collection) {
    for (const std::string& p : Paths()) {
      const device::HidPathNumbers n = device::ParseHidPath(p);
      if (device::HidPathNode(p) == CLab::NodeName(d, iface) && n.collectionNumber == collection)
        return p;
    }
    return {};
  }
};

struct PathCase {
  LabDevice device;
  int interfaceNumber;
  int collection;
  uint16_t usagePage;
  uint16_t usage;
};

TEST_F(LabEndpointTest, CommandAndNotificationInterfacesSitWhereTheCatalogueLooks) {
  // The command collection (0xFF1C) sits on interface 1 and notifications on interface 0
  // collection 3, with the command collection's number differing per device. The headset has a
  // single collection, 0, on interface 3.
  const PathCase cases[] = {
      {LabDevice::Mouse, 1, 2, 0xFF1C, 0x92},    {LabDevice::Mouse, 0, 3, 0x0C, 0x01},
      {LabDevice::Receiver, 1, 2, 0xFF1C, 0x92}, {LabDevice::Receiver, 0, 3, 0x0C, 0x01},
      {LabDevice::Keyboard, 1, 4, 0xFF1C, 0x92}, {LabDevice::Keyboard, 0, 3, 0x0C, 0x01},
      {LabDevice::MousePad, 1, 4, 0xFF1C, 0x92}, {LabDevice::MousePad, 0, 3, 0x0C, 0x01},
      {LabDevice::Headset, 3, 0, 0x0C, 0x01},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(CLab::NodeName(c.device, c.interfaceNumber));
    const std::string path = PathOf(c.device, c.interfaceNumber, c.collection);
    ASSERT_FALSE(path.empty());
    device::HidEndpoint ep(&lab);
    ASSERT_TRUE(ep.OpenPath(path, true, false, true, false));
    EXPECT_EQ(ep.Caps().usagePage, c.usagePage);
    EXPECT_EQ(ep.Caps().usage, c.usage);
    EXPECT_EQ(ep.InterfaceNumber(), c.interfaceNumber);
    EXPECT_EQ(ep.CollectionNumber(), c.collection);
    if (c.usagePage == 0xFF1C) {
      // 64 counts the report ID byte, matching the descriptor walk.
      EXPECT_EQ(ep.Caps().inputReportByteLength, 64);
    }
  }
}

TEST_F(LabEndpointTest, NotificationUnpacksToItsCodeAsTheFirstUsage) {
  const std::string path = PathOf(LabDevice::Mouse, 0, 3);
  device::HidEndpoint ep(&lab);
  ASSERT_TRUE(ep.OpenPath(path, true, true, true, false));
  // The codes include values above 0xFF, which only fit because the field is 16 bits wide.
  for (uint16_t code : {0x0401, 0x0403, 0x1002, 0x1135}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(lab.Notify(LabDevice::Mouse, code));
    uint8_t report[64] = {};
    size_t got = 0;
    ASSERT_TRUE(ep.ReadReport(report, ep.Caps().inputReportByteLength, &got, kReplyWaitMs));
    ASSERT_TRUE(ep.UnpackInputReport(report, got));
    const auto& elements = ep.Elements(device::HidReportType::Input);
    auto first = std::find_if(elements.begin(), elements.end(),
                              [](const device::HidDataElement& e) { return e.isDataSet; });
    ASSERT_NE(first, elements.end());
    ASSERT_TRUE(first->isButtonData);
    ASSERT_FALSE(first->usageList.empty());
    EXPECT_EQ(first->usageList[0], code);
  }
}

TEST_F(LabEndpointTest, HeadsetTakesLightReportsAndFramesOnOneEndpoint) {
  device::HidEndpoint ep(&lab);
  ASSERT_TRUE(ep.OpenPath(PathOf(LabDevice::Headset, 3, 0), true, true, true, false));
  // A light report and then a command frame go to the same endpoint. The lab must record the first
  // and answer the second.
  uint8_t light[LabHeadsetLightReportSize] = {LabHeadsetLightReportId, 0x44, 0xAF, 0, 7, 8, 9};
  ASSERT_TRUE(ep.WriteReport(light, sizeof light, nullptr, kReplyWaitMs));
  const LabFrame request = LabMakeRequest(CmdReadStatus, 6, 0);
  ASSERT_TRUE(ep.WriteReport(request.data(), request.size(), nullptr, kReplyWaitMs));
  uint8_t reply[64] = {};
  size_t got = 0;
  ASSERT_TRUE(ep.ReadReport(reply, sizeof reply, &got, kReplyWaitMs));
  EXPECT_EQ(got, 64u);
  EXPECT_EQ(reply[labframe::Command], CmdReadStatus);
  const auto recorded = lab.HeadsetLightReports();
  ASSERT_EQ(recorded.size(), 1u);
  // Exactly one recording, byte for byte, so the command frame was not taken as a light report.
  EXPECT_EQ(recorded[0], std::vector<uint8_t>(light, light + sizeof light));
}

}  // namespace
}  // namespace sim::test
