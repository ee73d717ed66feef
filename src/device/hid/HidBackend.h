#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace device {

// One HID node as the system shows it: a hidraw device, or an interface of a
// lab device. A node can hold several top-level collections; the endpoint
// layer turns each into its own interface path.
struct HidNodeInfo {
  std::string node;  // "/dev/hidraw3", "lab:..." (never contains the path markers)
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;  // bcdDevice of the USB device
  int interfaceNumber = 0;     // bInterfaceNumber of the USB interface
  std::vector<uint8_t> reportDescriptor;
};

// Where HID nodes come from. The hidraw backend reads sysfs and /dev; the lab
// backend hands out one end of a socket pair per open. Everything above this
// interface (descriptor parsing, report filtering, time-outs, protocol) is the
// same code for both.
class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // Every node present now, in a stable order.
  virtual bool ListNodes(std::vector<HidNodeInfo>& nodes) = 0;
  // Identity and descriptor of one node; false when it is gone.
  virtual bool QueryNode(const std::string& node, HidNodeInfo& info) = 0;
  // Presence check without opening for I/O.
  virtual bool NodePresent(const std::string& node) = 0;
  // Opens the node for reports: a non-blocking descriptor where one read()
  // yields one whole input report and one write() sends one output report.
  // -1 on failure. The caller closes it. As with hidraw, a report starts with
  // its report ID byte; a node without report IDs reads the data alone and
  // takes writes with a leading 0.
  virtual int OpenNode(const std::string& node, bool readAccess, bool writeAccess) = 0;
  // Readable when nodes may have come or gone (udev monitor, lab plug); -1 when
  // the backend has no such signal.
  virtual int HotplugFd() = 0;
  // Consumes pending hot-plug signals after a wake-up.
  virtual void AcknowledgeHotplug() = 0;
};

// The backend endpoints use unless they are given one: hidraw, or the lab
// when the program runs with --simulate.
HidBackend& DefaultHidBackend();
void SetDefaultHidBackend(HidBackend* backend);  // nullptr restores hidraw

}  // namespace device
