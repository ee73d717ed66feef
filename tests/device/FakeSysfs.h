#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A throw-away sysfs and /dev tree in a temporary folder, laid out as the
// kernel does for hidraw nodes, for pointing an HidrawBackend at. Used by
// tests and benchmarks alike, so it reports failures by return values.
namespace hidtest {

struct FakeHidrawNode {
  int number = 0;         // hidrawN
  uint16_t bus = 0x0003;  // 0x0003 USB, 0x0005 Bluetooth, 0x0018 I2C ...
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  int interfaceNumber = 0;     // the USB interface's bInterfaceNumber
  uint16_t versionNumber = 0;  // the USB device's bcdDevice
  std::vector<uint8_t> reportDescriptor;
  // Parts of the tree a test can leave out.
  bool withUevent = true;
  bool withReportDescriptor = true;
  bool withInterfaceNumber = true;
  bool withVersion = true;
  bool withDevNode = true;
  // USB interface and device folders above the HID device; on by default for
  // the USB bus only.
  int usbParents = -1;  // -1 = as the bus says, 0 = no, 1 = yes
};

class FakeSysfs {
 public:
  FakeSysfs();
  ~FakeSysfs();
  FakeSysfs(const FakeSysfs&) = delete;
  FakeSysfs& operator=(const FakeSysfs&) = delete;

  bool Ok() const { return !m_root.empty(); }
  std::string SysRoot() const { return m_root + "/sys"; }
  std::string DevRoot() const { return m_root + "/dev"; }
  // "<dev root>/hidrawN" of a node.
  std::string NodePath(int number) const;

  // Adds the node's class entry, its HID, USB interface and USB device
  // folders and its /dev entry. False when a file could not be written.
  bool AddNode(const FakeHidrawNode& node);
  // Removes the class entry and the /dev entry, as an unplug does.
  bool RemoveNode(int number);
  // The class/hidraw folder itself, as on a kernel without hidraw.
  bool RemoveClassFolder();

 private:
  std::string m_root;
  int m_sequence = 0;
};

}  // namespace hidtest
