/*
 * Fakes a HID backend for tests. Nodes registered with AddNode are kept in a mutex-guarded map,
 * and ListNodes reports them in the order they were added. Each OpenNode makes a nonblocking
 * SEQPACKET socket pair, gives one end to the caller, and starts a thread that runs Serve on the
 * other end. Serve logs every request for Requests to read, then sends back whatever the node's
 * responder returns. Inject pushes unrequested reports to open ends, and Unplug shuts those ends
 * down so their threads exit. The destructor signals m_stop, which wakes every Serve loop, then
 * joins all the threads.
 */
#include "device/ScriptedHidBackend.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace devtest {
namespace {

// Report ID 4, 63 bytes each way: the command frames.
const std::vector<uint8_t> kVendor = {0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01, 0x85, 0x04,
                                      0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                                      0x95, 0x3F, 0x81, 0x02, 0x09, 0x01, 0x95, 0x3F, 0x91,
                                      0x02, 0xC0};
// The same reports in a vendor collection no catalogue row names.
const std::vector<uint8_t> kOtherVendor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x04,
                                           0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                                           0x95, 0x3F, 0x81, 0x02, 0x09, 0x01, 0x95, 0x3F, 0x91,
                                           0x02, 0xC0};
// Consumer Control, report ID 3, one 16-bit usage.
const std::vector<uint8_t> kConsumer = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x15,
                                        0x00, 0x26, 0xFF, 0x03, 0x19, 0x00, 0x2A, 0xFF, 0x03,
                                        0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0};
// Consumer Control that also carries the command frames (the headset).
const std::vector<uint8_t> kConsumerCommand = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x15, 0x00, 0x26, 0xFF, 0x03,
    0x19, 0x00, 0x2A, 0xFF, 0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0x85, 0x04,
    0x06, 0x1C, 0xFF, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95,
    0x3F, 0x81, 0x02, 0x09, 0x01, 0x91, 0x02, 0xC0};
// Mouse pointer, report ID 1.
const std::vector<uint8_t> kPointer = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09,
    0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
    0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81,
    0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};

// Keyboard modifiers; the report ID is patched per use so IDs stay unique.
std::vector<uint8_t> Filler(uint8_t reportId) {
  return {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, reportId, 0x05, 0x07, 0x19, 0xE0, 0x29,
          0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0};
}

}  // namespace

// Joins the blocks of the listed collections in order. Filler blocks get report IDs counting up
// from 0x10 within one call, so {Filler, Filler, Vendor} gives fillers 0x10 and 0x11 followed by
// the vendor block.
std::vector<uint8_t> ScriptedHidBackend::Descriptor(const std::vector<Tlc>& collections) {
  std::vector<uint8_t> out;
  uint8_t fillerId = 0x10;
  for (Tlc t : collections) {
    const std::vector<uint8_t>* part = nullptr;
    // Declared inside the loop so that `part` still points at a live vector when it is inserted
    // below.
    std::vector<uint8_t> filler;
    switch (t) {
      case Tlc::Vendor: part = &kVendor; break;
      case Tlc::OtherVendor: part = &kOtherVendor; break;
      case Tlc::Consumer: part = &kConsumer; break;
      case Tlc::ConsumerCommand: part = &kConsumerCommand; break;
      case Tlc::Pointer: part = &kPointer; break;
      case Tlc::Filler:
        filler = Filler(fillerId++);
        part = &filler;
        break;
    }
    out.insert(out.end(), part->begin(), part->end());
  }
  return out;
}

// Puts Vendor at the given 1-based position. For example, 3 gives {Filler, Filler, Vendor}, while
// 1, 0 or a negative number gives Vendor alone.
std::vector<uint8_t> ScriptedHidBackend::CommandInterface(int collectionNumber) {
  std::vector<Tlc> tlcs(static_cast<size_t>(collectionNumber > 1 ? collectionNumber - 1 : 0),
                        Tlc::Filler);
  tlcs.push_back(Tlc::Vendor);
  return Descriptor(tlcs);
}

std::vector<uint8_t> ScriptedHidBackend::NotificationInterface() {
  // Consumer lands third, after the pointer and one filler whose ID is 0x10.
  return Descriptor({Tlc::Pointer, Tlc::Filler, Tlc::Consumer});
}

// Copies at most 56 data bytes, which fill from byte 8 up to the frame's end at byte 63. With 60
// bytes of data, byte 4 reads 56 and the last 4 bytes are dropped.
Report ReplyFrame(uint8_t command, uint8_t status, const std::vector<uint8_t>& data) {
  Report r(64, 0);
  r[0] = 0x04;
  r[3] = command;
  r[4] = static_cast<uint8_t>(std::min<size_t>(data.size(), 56));
  r[7] = status;
  std::copy_n(data.begin(), std::min<size_t>(data.size(), 56), r.begin() + 8);
  return r;
}

ScriptedHidBackend::ScriptedHidBackend() {
  // A write to a hung-up socket must fail, not end the test program.
  signal(SIGPIPE, SIG_IGN);
}

// Each Serve poll sees m_stop readable, leaves its loop and closes its end, so the joins finish. A
// thread that is inside a responder call finishes that call first.
ScriptedHidBackend::~ScriptedHidBackend() {
  m_stop.Signal();
  for (auto& t : m_threads) t.join();
}

// Uses operator[], so adding a name again replaces its info and responder but keeps its requests,
// opens, open ends and present flag. It also pushes the name into m_order a second time.
void ScriptedHidBackend::AddNode(const std::string& node, uint16_t vendorId, uint16_t productId,
                                 int interfaceNumber, std::vector<uint8_t> descriptor,
                                 Responder responder) {
  std::lock_guard lock(m_lock);
  Node& n = m_nodes[node];
  n.info.node = node;
  n.info.vendorId = vendorId;
  n.info.productId = productId;
  n.info.versionNumber = 0x0101;
  n.info.interfaceNumber = interfaceNumber;
  n.info.reportDescriptor = std::move(descriptor);
  n.responder = std::move(responder);
  m_order.push_back(node);
}

void ScriptedHidBackend::SetResponder(const std::string& node, Responder responder) {
  std::lock_guard lock(m_lock);
  // The next request that Serve reads uses the new responder, because Serve copies it per request.
  // An unknown name creates an entry that is not in m_order, so ListNodes never lists it.
  m_nodes[node].responder = std::move(responder);
}

// Uses shutdown rather than close because the Serve thread owns the fd and closes it itself.
// Shutdown makes its poll end the loop, and the caller's end sees the hang-up.
void ScriptedHidBackend::Unplug(const std::string& node) {
  std::lock_guard lock(m_lock);
  Node& n = m_nodes[node];
  n.present = false;
  for (int fd : n.deviceEnds) shutdown(fd, SHUT_RDWR);
}

// Only sets the flag. The ends that were shut down stay dead, so a new OpenNode is needed, and no
// hotplug event is raised.
void ScriptedHidBackend::Replug(const std::string& node) {
  std::lock_guard lock(m_lock);
  m_nodes[node].present = true;
}

void ScriptedHidBackend::Inject(const std::string& node, const Report& report) {
  std::lock_guard lock(m_lock);
  // Each send is one datagram at the caller's end. The sockets are nonblocking and the result is
  // ignored, so a full queue drops the report.
  for (int fd : m_nodes[node].deviceEnds) send(fd, report.data(), report.size(), MSG_NOSIGNAL);
}

void ScriptedHidBackend::SignalHotplug() { m_hotplug.Signal(); }

// Returns a copy. An unknown name creates an empty entry.
std::vector<Report> ScriptedHidBackend::Requests(const std::string& node) {
  std::lock_guard lock(m_lock);
  return m_nodes[node].requests;
}

void ScriptedHidBackend::ClearRequests(const std::string& node) {
  std::lock_guard lock(m_lock);
  m_nodes[node].requests.clear();
}

// Counts successful OpenNode calls, not the ends still open.
int ScriptedHidBackend::OpenCount(const std::string& node) {
  std::lock_guard lock(m_lock);
  return m_nodes[node].opens;
}

int ScriptedHidBackend::ListCount() {
  std::lock_guard lock(m_lock);
  return m_lists;
}

// Skips nodes that are not present and always returns true.
bool ScriptedHidBackend::ListNodes(std::vector<device::HidNodeInfo>& nodes) {
  std::lock_guard lock(m_lock);
  ++m_lists;
  nodes.clear();
  for (const auto& name : m_order) {
    const Node& n = m_nodes[name];
    if (n.present) nodes.push_back(n.info);
  }
  return true;
}

bool ScriptedHidBackend::QueryNode(const std::string& node, device::HidNodeInfo& info) {
  std::lock_guard lock(m_lock);
  // Uses find so a lookup never creates an entry.
  auto it = m_nodes.find(node);
  if (it == m_nodes.end() || !it->second.present) return false;
  info = it->second.info;
  return true;
}

bool ScriptedHidBackend::NodePresent(const std::string& node) {
  std::lock_guard lock(m_lock);
  auto it = m_nodes.find(node);
  return it != m_nodes.end() && it->second.present;
}

// Ignores the access flags. Returns -1 for an unknown or absent node, or when socketpair fails.
int ScriptedHidBackend::OpenNode(const std::string& node, bool, bool) {
  std::lock_guard lock(m_lock);
  auto it = m_nodes.find(node);
  if (it == m_nodes.end() || !it->second.present) return -1;
  int fds[2];
  // SEQPACKET keeps each report's boundaries, so one send matches one read.
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) return -1;
  ++it->second.opens;
  it->second.deviceEnds.push_back(fds[1]);
  // Threads are joined only in the destructor, so one thread builds up per open.
  m_threads.emplace_back([this, node, fd = fds[1]] { Serve(node, fd); });
  return fds[0];
}

int ScriptedHidBackend::HotplugFd() { return m_hotplug.Fd(); }

void ScriptedHidBackend::AcknowledgeHotplug() { m_hotplug.Reset(); }

// Loops until stop, hang-up or error. It then drops its fd from deviceEnds under the lock, so
// Inject and Unplug stop using that descriptor, and closes it.
void ScriptedHidBackend::Serve(std::string node, int fd) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_stop.Fd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Stop is checked before data, so a request still pending at destruction is dropped.
    if (fds[1].revents) break;
    // No POLLIN means only a hang-up or error, from the caller closing its end or from Unplug. If
    // POLLIN is set alongside a hang-up, reading goes on until recv returns 0.
    if (!(fds[0].revents & POLLIN)) break;  // hung up
    // A longer datagram is cut to 256 bytes, and on SEQPACKET the rest is discarded.
    uint8_t buffer[256];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      // The socket is nonblocking, so EAGAIN just waits again. A result of 0 means the peer
      // closed.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      break;
    }
    Report request(buffer, buffer + n);
    Responder responder;
    {
      std::lock_guard lock(m_lock);
      Node& nd = m_nodes[node];
      nd.requests.push_back(request);
      responder = nd.responder;
    }
    if (!responder) continue;
    for (const Report& reply : responder(request))
      send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
  }
  std::lock_guard lock(m_lock);
  auto& ends = m_nodes[node].deviceEnds;
  ends.erase(std::remove(ends.begin(), ends.end(), fd), ends.end());
  close(fd);
}

}  // namespace devtest
