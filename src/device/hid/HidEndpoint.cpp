/*
 * Turns the nodes of a backend into one interface path per top-level collection, and does report
 * I/O on one opened path. EnumerateInterfaces builds the list that NextPath walks. OpenPath stores
 * the settings and the path; Reopen queries and opens the node, selects the collection the path
 * names and builds its element tables. Reads, writes and flushes wrap their work in BeginIo and
 * EndIo under m_stateLock and wait with poll on the descriptor and the stop eventfd, so
 * CloseDevice can wake them and wait them out before it closes the descriptor.
 */
#include "device/hid/HidEndpoint.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "device/hid/HidPath.h"
#include "platform/core/DiagnosticsSink.h"

namespace device {
namespace {

// A hostile descriptor could describe huge value ranges; no real collection
// comes near this.
constexpr size_t kMaxElementsPerType = 65536;
// FlushQueue stops after this many reports so a device that streams without
// pause cannot keep it busy.
constexpr int kMaxFlushedReports = 1024;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t DeadlineFor(int timeoutMs) { return timeoutMs < 0 ? -1 : NowMs() + timeoutMs; }

// Builds one element per button capability and one per value usage of one report type. For
// example, one button cap plus a value range 0x30 to 0x32 gives 1 + 3 = 4 elements. It refuses
// when the total would exceed kMaxElementsPerType, and the check comes before out is cleared.
bool BuildElements(const HidCollectionCaps& caps, HidReportType type,
                   std::vector<HidDataElement>& out) {
  const int t = static_cast<int>(type);
  size_t count = caps.buttonCaps[t].size();
  for (const HidFieldCaps& v : caps.valueCaps[t])
    count += v.isRange ? static_cast<size_t>(v.usageMax - v.usageMin) + 1 : 1;
  if (count > kMaxElementsPerType) return false;
  out.clear();
  out.reserve(count);
  for (const HidFieldCaps& b : caps.buttonCaps[t]) {
    // Room for every usage of this page the reports of this type can hold.
    size_t listLength = 0;
    // The list is sized from the report counts of every cap on the same page: two caps of 8 and 4
    // on one page give both elements 12 entries.
    for (const HidFieldCaps& other : caps.buttonCaps[t])
      if (other.usagePage == b.usagePage) listLength += other.reportCount;
    HidDataElement e;
    e.isButtonData = true;
    e.usagePage = b.usagePage;
    e.reportId = b.reportId;
    e.usageMin = b.usageMin;
    e.usageMax = b.usageMax;
    e.usageList.assign(listLength, 0);
    out.push_back(std::move(e));
  }
  for (const HidFieldCaps& v : caps.valueCaps[t]) {
    uint32_t last = v.isRange ? v.usageMax : v.usageMin;
    for (uint32_t u = v.usageMin; u <= last; ++u) {
      HidDataElement e;
      e.usagePage = v.usagePage;
      e.reportId = v.reportId;
      e.usage = static_cast<uint16_t>(u);
      out.push_back(std::move(e));
    }
  }
  return true;
}

}  // namespace

HidEndpoint::HidEndpoint(HidBackend* backend)
    : m_backend(backend ? backend : &DefaultHidBackend()) {}

HidEndpoint::~HidEndpoint() { Close(); }

// The list and cursor are reset first, so a failed ListNodes leaves an empty list. A node whose
// descriptor does not parse is skipped with a diagnostic.
bool HidEndpoint::EnumerateInterfaces() {
  m_paths.clear();
  m_cursor = 0;
  std::vector<HidNodeInfo> nodes;
  if (!m_backend->ListNodes(nodes)) return false;
  for (const HidNodeInfo& node : nodes) {
    HidReportDescriptor descriptor;
    if (!descriptor.Parse(node.reportDescriptor)) {
      if (platform::DiagnosticsEnabled())
        platform::WriteDiagnostics(node.node +
                                   ": report descriptor skipped: " + descriptor.Error());
      continue;
    }
    const size_t collections = descriptor.Collections().size();
    for (size_t i = 0; i < collections; ++i) {
      HidPathNumbers numbers;
      numbers.vendorId = node.vendorId;
      numbers.productId = node.productId;
      numbers.interfaceNumber = static_cast<uint16_t>(node.interfaceNumber);
      // A lone collection gets number 0, which FormatHidPath leaves out of the path; three
      // collections are numbered 1, 2 and 3.
      numbers.collectionNumber = collections > 1 ? static_cast<uint16_t>(i + 1) : 0;
      m_paths.push_back(FormatHidPath(node.node, numbers));
    }
  }
  return true;
}

const std::string* HidEndpoint::NextPath() {
  if (m_cursor >= m_paths.size()) return nullptr;
  return &m_paths[m_cursor++];
}

void HidEndpoint::ClearPaths() {
  m_paths.clear();
  m_cursor = 0;
}

bool HidEndpoint::OpenPath(const std::string& path, bool readAccess, bool writeAccess,
                           bool overlapped, bool exclusive) {
  {
    // The lock is released before Reopen, which takes it again itself; std::mutex is not
    // recursive.
    std::lock_guard<std::mutex> guard(m_openLock);
    m_readAccess = readAccess;
    m_writeAccess = writeAccess;
    // I/O is always non-blocking with poll(); hidraw has no share modes.
    m_overlapped = overlapped;
    m_exclusive = exclusive;
    m_path = path;
  }
  return Reopen();
}

bool HidEndpoint::Reopen() {
  std::lock_guard<std::mutex> guard(m_openLock);
  // The old descriptor and tables are dropped first, so a failed reopen leaves the endpoint closed
  // rather than still on the old node.
  CloseDevice();
  FreeDeviceInfo();
  if (m_path.empty()) return false;

  const std::string node = HidPathNode(m_path);
  HidNodeInfo info;
  if (!m_backend->QueryNode(node, info)) return false;
  int fd = m_backend->OpenNode(node, m_readAccess, m_writeAccess);
  if (fd < 0) {
    if (platform::DiagnosticsEnabled())
      platform::WriteDiagnostics(node + ": open failed: " + std::strerror(errno));
    return false;
  }
  // This rejects a path whose numbers no longer match the node, or whose collection number is out
  // of range, and closes the new descriptor.
  if (!FillDeviceInfo(info)) {
    if (platform::DiagnosticsEnabled())
      platform::WriteDiagnostics(m_path +
                                 ": descriptor unreadable, or no such collection or device");
    FreeDeviceInfo();
    ::close(fd);
    return false;
  }
  struct stat st {};
  const bool isSocket = fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
  std::lock_guard<std::mutex> state(m_stateLock);
  m_fd = fd;
  m_fdIsSocket = isSocket;
  return true;
}

void HidEndpoint::Close() {
  std::lock_guard<std::mutex> guard(m_openLock);
  CloseDevice();
  FreeDeviceInfo();
}

bool HidEndpoint::IsOpen() const {
  std::lock_guard<std::mutex> state(m_stateLock);
  return m_fd >= 0;
}

bool HidEndpoint::PathPresent(const std::string& path) {
  const std::string node = HidPathNode(path);
  if (!m_backend->NodePresent(node)) return false;
  // A path without '#' has no numbers to compare, so presence of the node is enough.
  if (path.find('#') == std::string::npos) return true;
  // Node numbers are reused: the node must still be the device the path names.
  HidNodeInfo info;
  if (!m_backend->QueryNode(node, info)) return false;
  HidPathNumbers n = ParseHidPath(path);
  return n.vendorId == info.vendorId && n.productId == info.productId &&
         n.interfaceNumber == static_cast<uint16_t>(info.interfaceNumber);
}

void HidEndpoint::CloseDevice() {
  int fd;
  {
    std::unique_lock<std::mutex> state(m_stateLock);
    m_closing = true;
    if (m_activeOps > 0) {
      // The stop eventfd wakes any poll in WaitForIo, and m_closing keeps BeginIo from admitting
      // new operations while this waits for the last EndIo.
      m_stop.Signal();
      m_idle.wait(state, [this] { return m_activeOps == 0; });
    }
    fd = m_fd;
    m_fd = -1;
    // The stop event is reset only after every operation has ended, so none misses it and the next
    // open starts unsignalled.
    m_stop.Reset();
    m_closing = false;
  }
  // The close happens outside the lock, once no operation can still use the descriptor number.
  if (fd >= 0) ::close(fd);
}

bool HidEndpoint::FillDeviceInfo(const HidNodeInfo& info) {
  HidReportDescriptor descriptor;
  if (!descriptor.Parse(info.reportDescriptor)) return false;
  const HidPathNumbers numbers = ParseHidPath(m_path);
  // Only a path that has numbers is checked against the node; a bare node path takes numbers of 0.
  if (m_path.find('#') != std::string::npos &&
      (numbers.vendorId != info.vendorId || numbers.productId != info.productId ||
       numbers.interfaceNumber != static_cast<uint16_t>(info.interfaceNumber)))
    return false;  // the node now belongs to another device

  const std::vector<HidCollectionCaps>& collections = descriptor.Collections();
  size_t index;
  // Number 0 means the path names no collection, which is valid only when the node has exactly
  // one; number 2 selects collections[1].
  if (numbers.collectionNumber == 0) {
    if (collections.size() != 1) return false;
    index = 0;
  } else {
    if (numbers.collectionNumber > collections.size()) return false;
    index = numbers.collectionNumber - 1u;
  }
  m_collection = collections[index];
  for (int t = 0; t < kHidReportTypeCount; ++t) {
    if (!BuildElements(m_collection, static_cast<HidReportType>(t), m_elements[t])) return false;
    m_reportBuffer[t].assign(m_collection.reportByteLength[t], 0);
  }
  m_reportIds = m_collection.reportIds[static_cast<int>(HidReportType::Input)];
  // hidraw puts the ID byte on every report once any report of the node is
  // numbered.
  m_usesReportIds = std::any_of(collections.begin(), collections.end(),
                                [](const HidCollectionCaps& c) { return c.usesReportIds; });

  m_attributes.vendorId = info.vendorId;
  m_attributes.productId = info.productId;
  m_attributes.versionNumber = info.versionNumber;
  m_caps.usagePage = m_collection.usagePage;
  m_caps.usage = m_collection.usage;
  m_caps.inputReportByteLength = m_collection.reportByteLength[0];
  m_caps.outputReportByteLength = m_collection.reportByteLength[1];
  m_caps.featureReportByteLength = m_collection.reportByteLength[2];
  m_interfaceNumber = numbers.interfaceNumber;
  m_collectionNumber = numbers.collectionNumber;
  return true;
}

void HidEndpoint::FreeDeviceInfo() {
  m_collection = HidCollectionCaps{};
  m_reportIds.clear();
  m_usesReportIds = false;
  for (int t = 0; t < kHidReportTypeCount; ++t) {
    m_elements[t].clear();
    m_reportBuffer[t].clear();
  }
  m_attributes = HidAttributes{};
  m_caps = HidCaps{};
  m_interfaceNumber = 0;
  m_collectionNumber = 0;
}

// Fails once closing has begun or when nothing is open. Otherwise it counts the operation and
// hands out the descriptor, which stays open until the matching EndIo.
bool HidEndpoint::BeginIo(std::atomic<bool>& inProgress, int& fd) {
  std::lock_guard<std::mutex> state(m_stateLock);
  if (m_closing || m_fd < 0) return false;
  ++m_activeOps;
  inProgress = true;
  fd = m_fd;
  return true;
}

void HidEndpoint::EndIo(std::atomic<bool>& inProgress) {
  std::lock_guard<std::mutex> state(m_stateLock);
  inProgress = false;
  if (--m_activeOps == 0) m_idle.notify_all();
}

// Polls the descriptor and the stop event together. The remaining time is recomputed on each pass,
// so EINTR and early wake-ups do not stretch the deadline.
HidEndpoint::WaitResult HidEndpoint::WaitForIo(int fd, short events, int64_t deadlineMs) {
  pollfd fds[2] = {{fd, events, 0}, {m_stop.Fd(), POLLIN, 0}};
  for (;;) {
    int timeout = -1;
    if (deadlineMs >= 0) {
      int64_t left = deadlineMs - NowMs();
      // The wait is capped at 2^30 ms to fit poll's int argument; a deadline already passed gives
      // 0, a plain check.
      timeout = left > 0 ? static_cast<int>(std::min<int64_t>(left, 1 << 30)) : 0;
    }
    int r = poll(fds, 2, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      return WaitResult::Gone;
    }
    // The stop event is checked before readiness, so a close aborts even a read that has data
    // waiting.
    if (fds[1].revents) return WaitResult::Stopped;
    if (r == 0) {
      if (deadlineMs >= 0 && NowMs() < deadlineMs) continue;
      return WaitResult::TimedOut;
    }
    if (fds[0].revents & events) return WaitResult::Ready;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::Gone;
  }
}

// Loops until a report of the open collection arrives, or a time-out, stop or error ends it. Only
// a delivered report is traced.
bool HidEndpoint::ReadReport(uint8_t* buffer, size_t length, size_t* transferred, int timeoutMs) {
  if (transferred) *transferred = 0;
  if (!buffer || length == 0) return false;
  int fd;
  if (!BeginIo(m_readInProgress, fd)) return false;

  const int64_t deadline = DeadlineFor(timeoutMs);
  // Read whole reports into our own buffer, so a report that is dropped
  // never lands in the caller's.
  uint8_t local[HidReportDescriptor::kMaxReportBytes + 1];
  std::vector<uint8_t> large;
  uint8_t* scratch = local;
  size_t scratchSize = sizeof local;
  // A caller buffer larger than the stack buffer gets a heap buffer of the same size, so no report
  // is cut shorter than the caller could take.
  if (length > scratchSize) {
    large.resize(length);
    scratch = large.data();
    scratchSize = length;
  }
  bool ok = false;
  size_t got = 0;
  for (;;) {
    if (WaitForIo(fd, POLLIN, deadline) != WaitResult::Ready) break;
    ssize_t n = ::read(fd, scratch, scratchSize);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      break;
    }
    if (n == 0) break;  // the device is gone
    if (m_usesReportIds) {
      if (std::find(m_reportIds.begin(), m_reportIds.end(), scratch[0]) == m_reportIds.end())
        continue;  // another collection's report
      // With report IDs the ID is already byte 0; a report longer than length is cut to length.
      got = std::min(static_cast<size_t>(n), length);
      std::copy_n(scratch, got, buffer);
    } else {
      // Without report IDs a 0 goes first and the data follows: an 8-byte read into a 9-byte
      // buffer gives got = 1 + min(8, 8) = 9.
      buffer[0] = 0;
      got = 1 + std::min(static_cast<size_t>(n), length - 1);
      std::copy_n(scratch, got - 1, buffer + 1);
    }
    ok = true;
    break;
  }
  if (ok) {
    if (transferred) *transferred = got;
    if (m_tracer) m_tracer->OnReportRead(buffer, got);
  }
  EndIo(m_readInProgress);
  return ok;
}

// Sends the whole buffer as one report and waits for POLLOUT only after EAGAIN. The byte count the
// system returned is what is reported and traced.
bool HidEndpoint::WriteReport(const uint8_t* buffer, size_t length, size_t* transferred,
                              int timeoutMs) {
  if (transferred) *transferred = 0;
  if (!buffer || length == 0) return false;
  int fd;
  if (!BeginIo(m_writeInProgress, fd)) return false;

  const int64_t deadline = DeadlineFor(timeoutMs);
  bool ok = false;
  size_t sent = 0;
  bool useSend = m_fdIsSocket;
  for (;;) {
    ssize_t n;
    if (useSend) {
      // A lab peer that shut its side must fail the write, not raise SIGPIPE.
      n = ::send(fd, buffer, length, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == ENOTSOCK) {
        useSend = false;
        continue;
      }
    } else {
      n = ::write(fd, buffer, length);
    }
    if (n >= 0) {
      sent = static_cast<size_t>(n);
      ok = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) break;
    if (WaitForIo(fd, POLLOUT, deadline) != WaitResult::Ready) break;
  }
  if (ok) {
    if (transferred) *transferred = sent;
    if (m_tracer) m_tracer->OnReportWritten(buffer, sent);
  }
  EndIo(m_writeInProgress);
  return ok;
}

// Reads without waiting until the node reports EAGAIN, which counts as success. End of file or any
// other error returns false, and reaching kMaxFlushedReports reads returns true.
bool HidEndpoint::FlushQueue() {
  int fd;
  if (!BeginIo(m_readInProgress, fd)) return false;
  uint8_t scratch[HidReportDescriptor::kMaxReportBytes + 1];
  bool ok = true;
  for (int i = 0; i < kMaxFlushedReports; ++i) {
    ssize_t n = ::read(fd, scratch, sizeof scratch);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    ok = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    break;
  }
  EndIo(m_readInProgress);
  return ok;
}

// Marks every input element unset, then fills those whose report ID equals byte 0. The first
// failed button or raw-value lookup returns false and leaves the later elements unset.
bool HidEndpoint::UnpackInputReport(const uint8_t* report, size_t length) {
  std::vector<HidDataElement>& elements = m_elements[static_cast<int>(HidReportType::Input)];
  // Only what this report filled counts as set.
  for (HidDataElement& e : elements) e.isDataSet = false;
  if (!report || length == 0) return false;

  const uint8_t id = report[0];
  std::vector<uint16_t> usages;
  for (HidDataElement& e : elements) {
    if (e.reportId != id) continue;
    e.isDataSet = true;
    if (e.isButtonData) {
      HidStatus status = GetHidButtonUsages(m_collection, HidReportType::Input, e.usagePage, report,
                                            length, usages);
      e.status = status;
      // The list is zeroed before the status check, so a failed lookup leaves no stale usages.
      std::fill(e.usageList.begin(), e.usageList.end(), 0);
      if (status != kHidStatusSuccess) return false;
      size_t kept = 0;
      // Only usages inside the element's range are kept, up to the size of the list. For a range
      // of 1 to 8 with usages 3 and 12 reported, only 3 is kept and the rest stays 0.
      for (uint16_t u : usages)
        if (u >= e.usageMin && u <= e.usageMax && kept < e.usageList.size())
          e.usageList[kept++] = u;
      continue;
    }
    uint32_t raw = 0;
    HidStatus status = GetHidUsageValue(m_collection, HidReportType::Input, e.usagePage, e.usage,
                                        report, length, raw);
    e.status = status;
    if (status != kHidStatusSuccess) return false;
    e.rawValue = raw;
    int32_t scaled = 0;
    // A failed scaling sets only status; the raw value stays and the unpack still succeeds.
    e.status = GetHidScaledUsageValue(m_collection, HidReportType::Input, e.usagePage, e.usage,
                                      report, length, scaled);
    e.scaledValue = scaled;
  }
  return true;
}

const std::vector<HidDataElement>& HidEndpoint::Elements(HidReportType type) const {
  return m_elements[static_cast<int>(type)];
}

}  // namespace device
