// CPU time of one device scan pass over a fake sysfs tree: no hidraw nodes,
// and 32 nodes of which 8 are the interfaces of four supported devices (claimed
// on the first pass) and 24 belong to other vendors' devices.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "device/hid/HidrawBackend.h"

namespace fs = std::filesystem;
using namespace device;

namespace {

// Report ID 4, 63 bytes each way: the command collection.
const std::vector<uint8_t> kVendor = {0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01, 0x85, 0x04, 0x09,
                                      0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F,
                                      0x81, 0x02, 0x09, 0x01, 0x95, 0x3F, 0x91, 0x02, 0xC0};
const std::vector<uint8_t> kConsumer = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x15,
                                        0x00, 0x26, 0xFF, 0x03, 0x19, 0x00, 0x2A, 0xFF, 0x03,
                                        0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0};

std::vector<uint8_t> Filler(uint8_t reportId) {
  return {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, reportId, 0x05, 0x07, 0x19, 0xE0, 0x29,
          0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0};
}

// Concatenates the parts in order into one descriptor; an empty list gives an empty vector.
std::vector<uint8_t> Join(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One hidraw node to fake: its vendor and product IDs, its USB interface number and the bytes
// written as its report_descriptor.
struct NodeSpec {
  uint16_t vendor, product;
  int interfaceNumber;
  std::vector<uint8_t> descriptor;
};

// sysfs and /dev as the hidraw backend reads them, in a temporary folder.
class FakeHidrawTree {
 public:
  // mkdtemp fills in the XXXXXX of templ in place, so m_root takes the unique folder name. The two
  // base folders are made before any node so that Add can build paths under them.
  explicit FakeHidrawTree(const std::vector<NodeSpec>& nodes) {
    char templ[] = "/tmp/scan-bench-XXXXXX";
    m_root = mkdtemp(templ);
    fs::create_directories(Sys() + "/class/hidraw");
    fs::create_directories(Dev());
    for (size_t i = 0; i < nodes.size(); ++i) Add(i, nodes[i]);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~FakeHidrawTree() {
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  std::string Sys() const { return m_root + "/sys"; }
  std::string Dev() const { return m_root + "/dev"; }

 private:
  // Each node gets its own usbN folder (N = n + 1), so nodes never share a device folder. The hid
  // folder name puts IDs and instance in hex: vendor 0x046D, product 0xC508 and n = 8 give
  // "0003:046D:C508.0009". Note that the hidraw name uses n itself, here hidraw8.
  void Add(size_t n, const NodeSpec& s) {
    char hidName[64];
    snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04zX", s.vendor, s.product, n + 1);
    const fs::path usb = fs::path(Sys()) / "devices" / ("usb" + std::to_string(n + 1)) / "1-1";
    const fs::path intf = usb / ("1-1:1." + std::to_string(s.interfaceNumber));
    const fs::path hid = intf / hidName;
    fs::create_directories(hid);
    std::ofstream(usb / "bcdDevice") << "0101\n";
    char iface[8];
    // Two hex digits and a newline, such as "01\n", fit in iface with room to spare.
    snprintf(iface, sizeof iface, "%02x\n", s.interfaceNumber);
    std::ofstream(intf / "bInterfaceNumber") << iface;
    char id[64];
    snprintf(id, sizeof id, "HID_ID=0003:%08X:%08X\n", s.vendor, s.product);
    std::ofstream(hid / "uevent") << "DRIVER=hid-generic\n" << id;
    std::ofstream(hid / "report_descriptor", std::ios::binary)
        .write(reinterpret_cast<const char*>(s.descriptor.data()),
               static_cast<std::streamsize>(s.descriptor.size()));
    const std::string name = "hidraw" + std::to_string(n);
    fs::create_directories(fs::path(Sys()) / "class" / "hidraw" / name);
    // As in sysfs, class/hidraw/hidrawN/device links back to the hid folder, which is where the
    // uevent and the descriptor are found.
    fs::create_directory_symlink(hid, fs::path(Sys()) / "class" / "hidraw" / name / "device");
    // The /dev entry is an empty regular file.
    std::ofstream(fs::path(Dev()) / name) << "";
  }
  std::string m_root;
};

// A count of 0 gives the empty tree. Any other count first gives the eight supported-device nodes,
// so a count of 1 to 7 still yields eight nodes. Extra nodes are then added up to count.
std::vector<NodeSpec> Nodes(int count) {
  std::vector<NodeSpec> nodes;
  if (count == 0) return nodes;
  const auto notification = Join({Filler(1), Filler(2), kConsumer});
  const struct {
    uint16_t product;
    int commandCollection;
  } devices[] = {{0x226E, 2}, {0x226F, 2}, {0x0000, 4}, {0x1004, 4}};
  for (const auto& d : devices) {
    std::vector<std::vector<uint8_t>> command;
    // Fillers with IDs 0x11, 0x12, … come before kVendor. With commandCollection 4 that is 0x11,
    // 0x12 and 0x13, so kVendor is the fourth collection.
    for (int c = 1; c < d.commandCollection; ++c) command.push_back(Filler(uint8_t(0x10 + c)));
    command.push_back(kVendor);
    nodes.push_back({VendorId, d.product, 0, notification});
    nodes.push_back({VendorId, d.product, 1, Join(command)});
  }
  for (int i = static_cast<int>(nodes.size()); i < count; ++i)
    nodes.push_back({0x046D, static_cast<uint16_t>(0xC500 + i), i % 3,
                     Join({Filler(1), Filler(2), kConsumer})});
  return nodes;
}

// Ignores every callback, so the timing covers scanning alone.
class QuietListener : public IDeviceScanListener {
 public:
  void OnDeviceArrived(int) override {}
  void OnDeviceLost(int) override {}
  void OnFirstScanDone() override {}
};

void BM_ScanPass(benchmark::State& state) {
  FakeHidrawTree tree(Nodes(static_cast<int>(state.range(0))));
  HidrawBackend backend(tree.Sys(), tree.Dev(), false);
  auto list = MakeDeviceList();
  QuietListener listener;
  CDeviceScanner scanner(list, listener, &backend);
  scanner.RunPass();  // the claims happen once; what repeats is the steady state
  int claimed = 0;
  // Counts the list entries that the first pass marked connected. The figure is reported beside
  // the timing.
  for (const auto& e : list) claimed += e.connected;
  for (auto _ : state) scanner.RunPass();
  state.counters["claimed"] = claimed;
}

}  // namespace

// Runs once with no nodes and once with 32; ArgName labels the argument "hidraw" in the output.
BENCHMARK(BM_ScanPass)->Arg(0)->Arg(32)->ArgName("hidraw")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
