/*
 * Finds hidraw nodes through sysfs, describes each one (bus IDs, USB interface number, device
 * version and report descriptor) and opens them, with an optional udev netlink monitor for
 * hot-plug wake-ups. ListNodes enumerates the class directory and calls QueryNode for each name.
 * QueryNode reuses a cached description while the node's sysfs identity is unchanged, and
 * otherwise has ReadNode read it afresh. The cache is guarded by m_cacheLock and pruned on each
 * listing. All paths are built from the given sys and dev roots.
 */
#include "device/hid/HidrawBackend.h"

#include <fcntl.h>
#include <libudev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <climits>
#include <system_error>

namespace device {
namespace fs = std::filesystem;

namespace {

// Bus number in HID_ID for USB; only then are the interface number and device version read.
constexpr unsigned kBusUsb = 0x0003;
// The kernel never hands out more than this (HID_MAX_DESCRIPTOR_SIZE).
constexpr std::streamsize kMaxDescriptorBytes = 4096;

// Reads the whole file as text; false only when it cannot be opened.
bool ReadText(const fs::path& file, std::string& text) {
  std::ifstream in(file);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Sysfs attributes such as bInterfaceNumber hold hex text. Returns true when at least one digit
// parsed without overflow; the trailing newline is ignored.
bool ReadHexFile(const fs::path& file, unsigned long& value) {
  std::string text;
  if (!ReadText(file, text)) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoul(text.c_str(), &end, 16);
  return end != text.c_str() && errno == 0;
}

// "HID_ID=0003:0000046D:0000C52B" from the HID device's uevent.
bool ParseHidId(const std::string& uevent, unsigned& bus, uint16_t& vendor, uint16_t& product) {
  // The example parses as bus 3, vendor 0x046D, product 0xC52B. A missing colon or empty field
  // fails, and wider values are cut to 16 bits.
  size_t at = uevent.find("HID_ID=");
  if (at == std::string::npos) return false;
  unsigned long parts[3];
  const char* p = uevent.c_str() + at + 7;
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    parts[i] = std::strtoul(p, &end, 16);
    if (end == p) return false;
    if (i < 2) {
      if (*end != ':') return false;
      p = end + 1;
    }
  }
  bus = static_cast<unsigned>(parts[0]);
  vendor = static_cast<uint16_t>(parts[1]);
  product = static_cast<uint16_t>(parts[2]);
  return true;
}

// N of "hidrawN", -1 for anything else.
long HidrawNumber(const std::string& name) {
  static const std::string kPrefix = "hidraw";
  // Needs at least one digit after the prefix and nothing else: hidraw12 gives 12, while hidraw
  // and hidraw1a give -1. The 1000000 cap keeps n from overflowing.
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  long n = 0;
  for (size_t i = kPrefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || n > 1000000) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

}  // namespace

// Owns the udev context and its hidraw-filtered netlink monitor; the destructor releases whatever
// Start created, even after a partial failure.
struct HidrawBackend::Monitor {
  udev* context = nullptr;
  udev_monitor* monitor = nullptr;

  bool Start() {
    context = udev_new();
    if (!context) return false;
    monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor) return false;
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0)
      return false;
    return udev_monitor_enable_receiving(monitor) >= 0;
  }
  ~Monitor() {
    if (monitor) udev_monitor_unref(monitor);
    if (context) udev_unref(context);
  }
};

HidrawBackend::HidrawBackend(std::string sysRoot, std::string devRoot, bool monitorHotplug)
    : m_sysRoot(std::move(sysRoot)), m_devRoot(std::move(devRoot)) {
  if (monitorHotplug) {
    auto monitor = std::make_unique<Monitor>();
    // Containers and sandboxes may have no netlink: then there is no hot-plug
    // signal and the callers' periodic scan finds changes.
    if (monitor->Start()) m_monitor = std::move(monitor);
  }
}

HidrawBackend::~HidrawBackend() = default;

// Returns true with an empty list when the class directory is missing, and false on an iteration
// error. Names sort numerically, so hidraw2 comes before hidraw10.
bool HidrawBackend::ListNodes(std::vector<HidNodeInfo>& nodes) {
  nodes.clear();
  const fs::path classDir = fs::path(m_sysRoot) / "class" / "hidraw";
  std::error_code ec;
  if (!fs::is_directory(classDir, ec)) return true;  // no hidraw driver, no nodes
  std::vector<std::pair<long, std::string>> names;
  for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    long n = HidrawNumber(name);
    if (n >= 0) names.emplace_back(n, name);
  }
  if (ec) return false;
  std::sort(names.begin(), names.end());
  for (const auto& [number, name] : names) {
    HidNodeInfo info;
    // A node that vanished or is half set up is left for the next scan.
    if (QueryNode(m_devRoot + "/" + name, info)) nodes.push_back(std::move(info));
  }
  // Forget nodes that are gone, so the cache stays the size of the system.
  std::lock_guard<std::mutex> guard(m_cacheLock);
  // Pruning goes by the names in the directory, so a listed node whose query failed keeps its
  // entry. The lock is taken only after the loop because QueryNode locks the same mutex.
  for (auto it = m_cache.begin(); it != m_cache.end();) {
    const bool listed = std::any_of(names.begin(), names.end(),
                                    [&](const auto& n) { return n.second == it->first; });
    it = listed ? std::next(it) : m_cache.erase(it);
  }
  return true;
}

// Builds a string that changes when the device behind name is replaced: the link target, a bar,
// then inode, change time and size of report_descriptor. Returns empty when report_descriptor
// cannot be stat'ed.
std::string HidrawBackend::NodeIdentity(const std::string& name) const {
  // The links name the HID device instance ("0003:VVVV:PPPP.NNNN", numbered
  // anew on every plug); the descriptor file's inode and change time tell a
  // rebuilt tree apart even where the links read the same.
  const std::string entry = m_sysRoot + "/class/hidraw/" + name;
  char target[PATH_MAX];
  ssize_t n = ::readlink(entry.c_str(), target, sizeof target);
  // Falls back to the device link when the entry itself is not a link. readlink adds no
  // terminator, so only n bytes are copied.
  if (n <= 0) n = ::readlink((entry + "/device").c_str(), target, sizeof target);
  std::string identity(target, n > 0 ? static_cast<size_t>(n) : 0);
  identity += '|';
  struct stat st {};
  if (::stat((entry + "/device/report_descriptor").c_str(), &st) != 0) return {};
  identity += std::to_string(st.st_ino) + ':' + std::to_string(st.st_ctim.tv_sec) + '.' +
              std::to_string(st.st_ctim.tv_nsec) + ':' + std::to_string(st.st_size);
  return identity;
}

// A cache hit needs the same identity and the same node path. The lock is released while ReadNode
// does file I/O, then taken again to store the result.
bool HidrawBackend::QueryNode(const std::string& node, HidNodeInfo& info) {
  const std::string name = fs::path(node).filename().string();
  if (HidrawNumber(name) < 0) return false;
  // The identity proves the sysfs entry; the node itself must exist too.
  const std::string identity = NodeIdentity(name);
  struct stat nodeStat {};
  if (identity.empty() || ::stat(node.c_str(), &nodeStat) != 0) return false;
  {
    std::lock_guard<std::mutex> guard(m_cacheLock);
    auto cached = m_cache.find(name);
    if (cached != m_cache.end() && cached->second.identity == identity &&
        cached->second.info.node == node) {
      info = cached->second.info;
      return true;
    }
  }
  HidNodeInfo fresh;
  if (!ReadNode(node, name, fresh)) return false;
  std::lock_guard<std::mutex> guard(m_cacheLock);
  m_cache[name] = CachedNode{identity, fresh};
  info = std::move(fresh);
  return true;
}

// Resolves the HID device directory through the class entry's device link, then reads HID_ID and
// the report descriptor; info is set only on success.
bool HidrawBackend::ReadNode(const std::string& node, const std::string& name, HidNodeInfo& info) {
  std::error_code ec;
  const fs::path hidDevice =
      fs::canonical(fs::path(m_sysRoot) / "class" / "hidraw" / name / "device", ec);
  if (ec) return false;

  std::string uevent;
  unsigned bus = 0;
  HidNodeInfo result;
  if (!ReadText(hidDevice / "uevent", uevent) ||
      !ParseHidId(uevent, bus, result.vendorId, result.productId))
    return false;

  std::ifstream in(hidDevice / "report_descriptor", std::ios::binary);
  if (!in) return false;
  result.reportDescriptor.resize(kMaxDescriptorBytes);
  in.read(reinterpret_cast<char*>(result.reportDescriptor.data()), kMaxDescriptorBytes);
  // Keeps only the bytes read, up to the kernel limit; an empty descriptor still succeeds here.
  result.reportDescriptor.resize(static_cast<size_t>(in.gcount()));

  // Non-USB nodes keep the interface number and version HidNodeInfo starts with.
  if (bus == kBusUsb) {
    // HID device -> USB interface -> USB device.
    const fs::path usbInterface = hidDevice.parent_path();
    unsigned long value = 0;
    if (ReadHexFile(usbInterface / "bInterfaceNumber", value))
      result.interfaceNumber = static_cast<int>(value & 0xFF);
    if (ReadHexFile(usbInterface.parent_path() / "bcdDevice", value))
      result.versionNumber = static_cast<uint16_t>(value);
  }
  result.node = node;
  info = std::move(result);
  return true;
}

// Lighter than QueryNode: both the sysfs entry and the device path must exist, but identity is not
// compared.
bool HidrawBackend::NodePresent(const std::string& node) {
  const std::string name = fs::path(node).filename().string();
  if (HidrawNumber(name) < 0) return false;
  std::error_code ec;
  return fs::exists(fs::path(m_sysRoot) / "class" / "hidraw" / name, ec) &&
         fs::exists(fs::path(node), ec);
}

// Non-blocking, close-on-exec open; returns -1 with errno set on failure, retrying only after
// EINTR.
int HidrawBackend::OpenNode(const std::string& node, bool readAccess, bool writeAccess) {
  int flags = O_NONBLOCK | O_CLOEXEC;
  if (readAccess && writeAccess)
    flags |= O_RDWR;
  else if (writeAccess)
    flags |= O_WRONLY;
  else if (readAccess)
    flags |= O_RDONLY;
  else
    flags |= O_PATH;  // a query-only open: proves the node is there, moves no reports
  int fd;
  do {
    fd = ::open(node.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Returns -1 when no monitor started.
int HidrawBackend::HotplugFd() { return m_monitor ? udev_monitor_get_fd(m_monitor->monitor) : -1; }

// Receives and drops every queued event until the monitor returns none; only the wake-up matters,
// not which device changed.
void HidrawBackend::AcknowledgeHotplug() {
  if (!m_monitor) return;
  while (udev_device* dev = udev_monitor_receive_device(m_monitor->monitor)) udev_device_unref(dev);
}

}  // namespace device
