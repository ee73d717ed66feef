/*
 * Tests HidrawBackend against a fake sysfs and /dev tree: which nodes it lists, how it reads
 * identity from sysfs files, the paths HidEndpoint builds from its nodes, and the flags on the
 * descriptors it opens. Node builds a fake node with a fixed vendor and version, and a chosen
 * product, descriptor and interface. FakeSysfs writes that node under its roots, and NodePath
 * gives the /dev name that each path starts with. The fixture's backend runs without hot-plug
 * monitoring; only the last test builds one with monitoring.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "device/FakeSysfs.h"
#include "device/HidKnownDescriptors.h"
#include "device/hid/HidEndpoint.h"
#include "device/hid/HidrawBackend.h"

using namespace device;
using hidtest::FakeHidrawNode;

namespace {

class HidrawEnumerationTest : public ::testing::Test {
 protected:
  // If the fake tree cannot be built, each test stops here.
  void SetUp() override { ASSERT_TRUE(sysfs.Ok()); }

  FakeHidrawNode Node(int number, uint16_t pid, const std::vector<uint8_t>& descriptor,
                      int interfaceNumber = 0) {
    FakeHidrawNode n;
    n.number = number;
    n.vendorId = 0x3367;
    n.productId = pid;
    n.interfaceNumber = interfaceNumber;
    n.versionNumber = 0x0215;
    n.reportDescriptor = descriptor;
    return n;
  }
  // Enumerates afresh on every call. EXPECT records a failed enumeration, but the list gathered so
  // far is still returned.
  std::vector<std::string> Paths(HidEndpoint& ep) {
    std::vector<std::string> paths;
    EXPECT_TRUE(ep.EnumerateInterfaces());
    while (const std::string* p = ep.NextPath()) paths.push_back(*p);
    return paths;
  }

  hidtest::FakeSysfs sysfs;
  // false leaves hot-plug monitoring off, so HotplugFd gives -1 for this backend.
  HidrawBackend backend{sysfs.SysRoot(), sysfs.DevRoot(), false};
};

TEST_F(HidrawEnumerationTest, NoNodesGivesAnEmptyList) {
  HidEndpoint ep(&backend);
  EXPECT_TRUE(Paths(ep).empty());
  EXPECT_EQ(ep.NextPath(), nullptr);
  // A kernel without hidraw has no class folder at all.
  ASSERT_TRUE(sysfs.RemoveClassFolder());
  EXPECT_TRUE(Paths(ep).empty());
}

TEST_F(HidrawEnumerationTest, PathsFollowNodeNumbersAndCollections) {
  // Added out of order; hidraw10 must come after hidraw9, not after hidraw1.
  for (int number : {10, 3, 0, 9, 1, 5, 2, 8, 4, 7})
    ASSERT_TRUE(sysfs.AddNode(Node(number, 0x1000 + number, hidtest::kBootKeyboard)));
  // Node 6 carries the four-collection descriptor, so it gives four paths between hidraw5 and
  // hidraw7.
  ASSERT_TRUE(sysfs.AddNode(Node(6, 0x226E, hidtest::kGamingMouse, 0)));
  ASSERT_TRUE(sysfs.AddNode(Node(11, 0x226E, hidtest::kVendorCommand, 1)));

  HidEndpoint ep(&backend);
  std::vector<std::string> expected;
  auto dev = [&](int n) { return sysfs.NodePath(n); };
  // The expected list follows node numbers as numbers: 0 to 5, then node 6's collections, then 7
  // to 10, then 11.
  for (int n = 0; n <= 5; ++n) {
    char tail[64];
    // %04x gives lowercase hex, so node 10 has pid 0x100a and its path ends "pid_100a&mi_00".
    std::snprintf(tail, sizeof tail, "#vid_3367&pid_%04x&mi_00", 0x1000 + n);
    expected.push_back(dev(n) + tail);
  }
  for (int col = 1; col <= 4; ++col)
    expected.push_back(dev(6) + "#vid_3367&pid_226e&mi_00&col0" + std::to_string(col));
  for (int n = 7; n <= 10; ++n) {
    char tail[64];
    std::snprintf(tail, sizeof tail, "#vid_3367&pid_%04x&mi_00", 0x1000 + n);
    expected.push_back(dev(n) + tail);
  }
  // Node 11 has a single collection, so there is no col suffix; its interface 1 gives mi_01.
  expected.push_back(dev(11) + "#vid_3367&pid_226e&mi_01");
  EXPECT_EQ(Paths(ep), expected);
}

TEST_F(HidrawEnumerationTest, IncompleteOrForeignNodesAreHandled) {
  struct Case {
    const char* what;
    void (*change)(FakeHidrawNode&);
    bool listed;
    int interfaceNumber;
    uint16_t version;
  };
  // Each case changes one thing about a node on interface 2 and says whether it is listed, plus
  // the interface and version expected. A missing interface or version file gives 0, and Bluetooth
  // and I2C nodes get 0 for both.
  const Case cases[] = {
      {"complete USB node", [](FakeHidrawNode&) {}, true, 2, 0x0215},
      {"no uevent", [](FakeHidrawNode& n) { n.withUevent = false; }, false, 0, 0},
      {"no report descriptor", [](FakeHidrawNode& n) { n.withReportDescriptor = false; }, false,
       0, 0},
      {"no /dev entry yet", [](FakeHidrawNode& n) { n.withDevNode = false; }, false, 0, 0},
      {"no bInterfaceNumber", [](FakeHidrawNode& n) { n.withInterfaceNumber = false; }, true, 0,
       0x0215},
      {"no bcdDevice", [](FakeHidrawNode& n) { n.withVersion = false; }, true, 2, 0},
      // Bluetooth under a parent that happens to carry USB files: not read.
      {"Bluetooth", [](FakeHidrawNode& n) { n.bus = 0x0005; n.usbParents = 1; }, true, 0, 0},
      {"I2C", [](FakeHidrawNode& n) { n.bus = 0x0018; }, true, 0, 0},
  };
  // Each case uses a new number and removes its node at the end, so exactly one node exists when
  // ListNodes runs.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHidrawNode node = Node(number, 0x226E, hidtest::kVendorCommand, 2);
    c.change(node);
    ASSERT_TRUE(sysfs.AddNode(node));
    const std::string path = sysfs.NodePath(number);
    std::vector<HidNodeInfo> nodes;
    ASSERT_TRUE(backend.ListNodes(nodes));
    ASSERT_EQ(nodes.size(), c.listed ? 1u : 0u);
    HidNodeInfo info;
    // QueryNode on the /dev path agrees with the listing in every case.
    EXPECT_EQ(backend.QueryNode(path, info), c.listed);
    if (c.listed) {
      EXPECT_EQ(nodes[0].node, path);
      EXPECT_EQ(nodes[0].vendorId, 0x3367);
      EXPECT_EQ(nodes[0].productId, 0x226E);
      EXPECT_EQ(nodes[0].interfaceNumber, c.interfaceNumber);
      EXPECT_EQ(nodes[0].versionNumber, c.version);
      EXPECT_EQ(nodes[0].reportDescriptor, hidtest::kVendorCommand);
    }
    ASSERT_TRUE(sysfs.RemoveNode(number));
    ++number;
  }
}

TEST_F(HidrawEnumerationTest, UnreadableDescriptorIsLeftOutOfThePaths) {
  // This descriptor stops inside a collection. Only this node is dropped; the node after it is
  // still enumerated.
  ASSERT_TRUE(sysfs.AddNode(Node(0, 0x0001, {0x05, 0x01, 0x09, 0x02, 0xA1})));  // cut short
  ASSERT_TRUE(sysfs.AddNode(Node(1, 0x0002, hidtest::kConsumerControl)));
  HidEndpoint ep(&backend);
  EXPECT_EQ(Paths(ep),
            (std::vector<std::string>{sysfs.NodePath(1) + "#vid_3367&pid_0002&mi_00"}));
}

TEST_F(HidrawEnumerationTest, OpenFillsIdentityAndCapsFromSysfs) {
  ASSERT_TRUE(sysfs.AddNode(Node(4, 0x226E, hidtest::kGamingMouse, 0)));
  HidEndpoint ep(&backend);
  // The gaming mouse descriptor gives four collection paths.
  ASSERT_EQ(Paths(ep).size(), 4u);
  const std::string path = sysfs.NodePath(4) + "#vid_3367&pid_226e&mi_00&col03";
  // Opening for reading only is enough for identity and caps, which come from sysfs.
  ASSERT_TRUE(ep.OpenPath(path, true, false, true, false));
  EXPECT_EQ(ep.Attributes().vendorId, 0x3367);
  EXPECT_EQ(ep.Attributes().productId, 0x226E);
  EXPECT_EQ(ep.Attributes().versionNumber, 0x0215);
  EXPECT_EQ(ep.Caps().usagePage, 0x000C);
  EXPECT_EQ(ep.Caps().usage, 0x0001);
  EXPECT_EQ(ep.CollectionNumber(), 3);
  EXPECT_TRUE(ep.PathPresent(path));

  // Unplugged: gone for presence checks and for reopening.
  ASSERT_TRUE(sysfs.RemoveNode(4));
  EXPECT_FALSE(ep.PathPresent(path));
  // A failed Reopen also leaves the endpoint closed.
  EXPECT_FALSE(ep.Reopen());
  EXPECT_FALSE(ep.IsOpen());

  // The number comes back for another device: the old path does not match it.
  ASSERT_TRUE(sysfs.AddNode(Node(4, 0x1004, hidtest::kGamingMouse, 0)));
  EXPECT_FALSE(ep.PathPresent(path));
  EXPECT_FALSE(ep.Reopen());
}

TEST_F(HidrawEnumerationTest, OpenNodeUsesTheRequestedAccessWithoutBlocking) {
  ASSERT_TRUE(sysfs.AddNode(Node(0, 0x226E, hidtest::kVendorCommand, 1)));
  const std::string node = sysfs.NodePath(0);
  struct Case {
    bool read, write;
    int accessMode;
  };
  // Each case asks for one combination of read and write access and expects the matching O_ACCMODE
  // value.
  for (const Case& c : {Case{true, true, O_RDWR}, Case{true, false, O_RDONLY},
                        Case{false, true, O_WRONLY}}) {
    SCOPED_TRACE(std::to_string(c.read) + std::to_string(c.write));
    int fd = backend.OpenNode(node, c.read, c.write);
    ASSERT_GE(fd, 0);
    int flags = fcntl(fd, F_GETFL);
    EXPECT_EQ(flags & O_ACCMODE, c.accessMode);
    // Every open is non-blocking and close-on-exec, whatever access was asked for.
    EXPECT_TRUE(flags & O_NONBLOCK);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    close(fd);
  }
  EXPECT_TRUE(backend.NodePresent(node));
  EXPECT_FALSE(backend.NodePresent(sysfs.NodePath(1)));
  // Opening a node that does not exist returns a negative value.
  EXPECT_LT(backend.OpenNode(sysfs.NodePath(1), true, true), 0);
  // Monitoring was not asked for.
  EXPECT_EQ(backend.HotplugFd(), -1);
}

// Where the system has no netlink there is no hot-plug signal; where it has,
// the descriptor is pollable and acknowledging never blocks.
TEST_F(HidrawEnumerationTest, HotplugSignalIsPollableOrAbsent) {
  // This backend has monitoring turned on; the fixture's backend does not.
  HidrawBackend monitored(sysfs.SysRoot(), sysfs.DevRoot(), true);
  int fd = monitored.HotplugFd();
  // The flag is checked only when a descriptor exists, because a system without netlink gives -1.
  if (fd >= 0) {
    EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
  }
  // Must return whether or not a signal is pending, and even when there is no descriptor.
  monitored.AcknowledgeHotplug();
}

}  // namespace
