/*
 * Builds a temporary folder holding a sys tree and a dev tree laid out like the kernel's hidraw
 * nodes, and deletes it on destruction. The constructor leaves m_root empty on any failure, which
 * the Ok() checks in AddNode and RemoveNode read as unusable. AddNode writes one node's HID device
 * folder, its optional USB parents and attribute files, then links it into class/hidraw and adds a
 * plain dev file; RemoveNode takes back only the class link and the dev file.
 */
#include "device/FakeSysfs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace hidtest {
namespace fs = std::filesystem;

namespace {

// Truncates or creates the file and returns the stream state after the write, so a file that
// cannot be opened gives false; parent folders must already exist.
bool WriteFile(const fs::path& file, const void* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

bool WriteText(const fs::path& file, const std::string& text) {
  return WriteFile(file, text.data(), text.size());
}

// Upper-case hex padded with zeros to at least the given digits, e.g. Hex(0x1A, 4) gives "001A";
// wider values print in full.
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

}  // namespace

FakeSysfs::FakeSysfs() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fake-sysfs-XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) return;
  m_root = name.data();
  std::error_code ec;
  fs::create_directories(SysRoot() + "/class/hidraw", ec);
  fs::create_directories(DevRoot(), ec);
  if (ec) m_root.clear();
}

FakeSysfs::~FakeSysfs() {
  if (m_root.empty()) return;
  std::error_code ec;
  fs::remove_all(m_root, ec);
}

std::string FakeSysfs::NodePath(int number) const {
  return DevRoot() + "/hidraw" + std::to_string(number);
}

bool FakeSysfs::AddNode(const FakeHidrawNode& node) {
  if (!Ok()) return false;
  std::error_code ec;
  // A negative usbParents defers to the bus, so only bus 0x0003 gets USB parents by default.
  const bool usb = node.usbParents < 0 ? node.bus == 0x0003 : node.usbParents != 0;
  // Grows on every call, failed ones included, so HID folder names stay unique even when a node
  // number is reused.
  const int seq = ++m_sequence;
  const std::string n = std::to_string(node.number);

  // devices/.../usb1/1-N/1-N:1.I/BBBB:VVVV:PPPP.SSSS/hidraw/hidrawN
  fs::path usbDevice = fs::path(SysRoot()) / "devices/pci0000:00/0000:00:14.0/usb1" / ("1-" + n);
  fs::path parent = usb ? usbDevice / ("1-" + n + ":1." + std::to_string(node.interfaceNumber))
                        : fs::path(SysRoot()) / "devices/platform" / ("bus-" + n);
  // With bus 0x0003, vendor 0x1234, product 0x5678 on the first call this names the folder
  // 0003:1234:5678.0001.
  fs::path hidDevice = parent / (Hex(node.bus, 4) + ":" + Hex(node.vendorId, 4) + ":" +
                                 Hex(node.productId, 4) + "." + Hex(seq, 4));
  fs::path hidraw = hidDevice / "hidraw" / ("hidraw" + n);
  fs::create_directories(hidraw, ec);
  if (ec) return false;

  // The USB device folder exists only when usb is set, because it is created as an ancestor of the
  // hidraw folder.
  if (usb && node.withVersion &&
      !WriteText(usbDevice / "bcdDevice", Hex(node.versionNumber, 4) + "\n"))
    return false;
  if (usb && node.withInterfaceNumber &&
      !WriteText(parent / "bInterfaceNumber", Hex(node.interfaceNumber, 2) + "\n"))
    return false;
  if (node.withUevent &&
      !WriteText(hidDevice / "uevent", "DRIVER=hid-generic\nHID_ID=" + Hex(node.bus, 4) + ":" +
                                           Hex(node.vendorId, 8) + ":" + Hex(node.productId, 8) +
                                           "\nHID_NAME=Fake " + n + "\n"))
    return false;
  if (node.withReportDescriptor &&
      !WriteFile(hidDevice / "report_descriptor", node.reportDescriptor.data(),
                 node.reportDescriptor.size()))
    return false;
  if (!WriteText(hidraw / "uevent", "MAJOR=240\nMINOR=" + n + "\nDEVNAME=hidraw" + n + "\n"))
    return false;
  // From hidraw/hidrawN, ../.. resolves to the HID device folder.
  fs::create_directory_symlink("../..", hidraw / "device", ec);
  if (ec) return false;
  // A relative link stays valid wherever the temporary root lands.
  fs::create_directory_symlink(fs::relative(hidraw, fs::path(SysRoot()) / "class/hidraw"),
                               fs::path(SysRoot()) / "class/hidraw" / ("hidraw" + n), ec);
  if (ec) return false;
  // A plain file stands in for the character device.
  if (node.withDevNode && !WriteText(NodePath(node.number), "")) return false;
  return true;
}

bool FakeSysfs::RemoveNode(int number) {
  if (!Ok()) return false;
  std::error_code ec;
  bool removed =
      fs::remove(fs::path(SysRoot()) / "class/hidraw" / ("hidraw" + std::to_string(number)), ec);
  fs::remove(NodePath(number), ec);
  return removed;
}

bool FakeSysfs::RemoveClassFolder() {
  std::error_code ec;
  fs::remove_all(fs::path(SysRoot()) / "class/hidraw", ec);
  return !ec;
}

}  // namespace hidtest
