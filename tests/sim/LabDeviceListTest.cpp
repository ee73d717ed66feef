/*
 * Exercises ParseLabDeviceList and CreateLab on a comma-separated list of device names, each with
 * colon-separated options (asleep, sensor=hex, fail=command[@skip]). Accepted lists are checked
 * for device order and the combined options. Rejected ones must leave no entries and give an error
 * naming the offender. A created lab must show exactly the listed devices' nodes.
 */
#include <gtest/gtest.h>

#include "sim/LabDeviceList.h"

namespace sim::test {
namespace {

struct ListCase {
  const char* text;
  std::vector<LabDevice> devices;
  bool asleep;
  uint16_t sensor;
};

TEST(LabDeviceListTest, AcceptedLists) {
  // An empty list stands for the four devices without the receiver. Names are trimmed and
  // case-insensitive, and sensor values are hex with or without 0x.
  const ListCase cases[] = {
      {"", {LabDevice::Mouse, LabDevice::Keyboard, LabDevice::MousePad, LabDevice::Headset},
       false, 0},
      {"mouse,keyboard,pad,headset",
       {LabDevice::Mouse, LabDevice::Keyboard, LabDevice::MousePad, LabDevice::Headset}, false, 0},
      {"receiver", {LabDevice::Receiver}, false, 0},
      {"mouse,receiver:asleep", {LabDevice::Mouse, LabDevice::Receiver}, true, 0},
      {" Mouse , PAD ", {LabDevice::Mouse, LabDevice::MousePad}, false, 0},
      {"mouse:sensor=7b36", {LabDevice::Mouse}, false, 0x7B36},
      {"receiver:asleep:sensor=0x3325", {LabDevice::Receiver}, true, 0x3325},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<LabDeviceEntry> entries;
    std::string error;
    ASSERT_TRUE(ParseLabDeviceList(c.text, entries, error)) << error;
    ASSERT_EQ(entries.size(), c.devices.size());
    bool asleep = false;
    uint16_t sensor = 0;
    // Options are folded over all entries: asleep if any entry has it, and the sensor from the
    // last entry that set one. This lets one expected pair cover each list.
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].device, c.devices[i]);
      asleep = asleep || entries[i].asleep;
      if (entries[i].sensorId) sensor = entries[i].sensorId;
    }
    EXPECT_EQ(asleep, c.asleep);
    EXPECT_EQ(sensor, c.sensor);
  }
}

struct BadListCase {
  const char* text;
  const char* mentioned;
};

TEST(LabDeviceListTest, RejectedListsSayWhatIsWrong) {
  // Names must be known, unique and non-empty. asleep is accepted only on the receiver, sensor is
  // refused on the pad, and a zero sensor or a malformed fail value is refused.
  const BadListCase cases[] = {
      {"mouse,mice", "\"mice\""},        {"trackball", "known: mouse"},
      {"mouse,mouse", "twice"},          {"keyboard:asleep", "asleep"},
      {"mouse:asleep", "asleep"},        {"mouse,,pad", "empty"},
      {"mouse,", "empty"},               {"receiver:sensor=zz", "sensor=zz"},
      {"pad:sensor=3104", "sensor"},     {"mouse:sensor=0", "sensor=0"},
      {"mouse:fail=100", "fail=100"},    {"mouse:fail=05@x", "fail=05@x"},
      {"mouse:fail=", "fail="},
  };
  for (const BadListCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<LabDeviceEntry> entries;
    std::string error;
    EXPECT_FALSE(ParseLabDeviceList(c.text, entries, error));
    // A failed parse leaves no partial entries behind.
    EXPECT_TRUE(entries.empty());
    EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
    EXPECT_EQ(CreateLab(c.text, error), nullptr);
  }
}

TEST(LabDeviceListTest, FailOptionsRefuseTheirCommandAfterTheFirstN) {
  std::vector<LabDeviceEntry> entries;
  std::string error;
  // fail=0x9@2 reads as command 0x09 let through twice, since the part after @ is the skip. The
  // hex prefix is optional, as fail=05 shows.
  ASSERT_TRUE(ParseLabDeviceList("pad,mouse:fail=05:fail=0x9@2", entries, error)) << error;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].faults.empty());
  ASSERT_EQ(entries[1].faults.size(), 2u);
  const LabFault& second = entries[1].faults[1];
  EXPECT_EQ(second.kind, LabFaultKind::Status);
  EXPECT_EQ(second.status, 0xFF);
  EXPECT_EQ(second.command, 0x09);
  EXPECT_EQ(second.skip, 2);
  EXPECT_EQ(second.count, -1);
  EXPECT_EQ(entries[1].faults[0].command, 0x05);
  EXPECT_EQ(entries[1].faults[0].skip, 0);

  auto lab = CreateLab("mouse:fail=05", error);
  ASSERT_TRUE(lab) << error;
  // CreateLab turns the option into one fault waiting on the mouse.
  EXPECT_EQ(lab->PendingFaults(LabDevice::Mouse), 1u);
}

TEST(LabDeviceListTest, CreatedLabHasExactlyTheListedDevices) {
  std::string error;
  auto lab = CreateLab("receiver:asleep,pad", error);
  ASSERT_TRUE(lab) << error;
  EXPECT_TRUE(lab->LinkAsleep());
  std::vector<device::HidNodeInfo> nodes;
  lab->ListNodes(nodes);
  std::vector<std::string> names;
  for (const auto& n : nodes) names.push_back(n.node);
  // Each device gets two interface nodes named lab:<name>/<interface>, and the receiver appears as
  // mouse-receiver. Comparing whole vectors rules out any extra node.
  EXPECT_EQ(names, (std::vector<std::string>{"lab:mouse-receiver/0", "lab:mouse-receiver/1",
                                             "lab:pad/0", "lab:pad/1"}));
}

}  // namespace
}  // namespace sim::test
