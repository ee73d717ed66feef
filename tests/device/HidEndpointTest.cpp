/*
 * Tests HidEndpoint against an in-memory backend whose nodes carry fixed report descriptors and
 * whose reports travel over socket pairs, so each test can act as the device. The fixture
 * registers three nodes. A path built with FormatHidPath names a node, its identity numbers and a
 * collection, and OpenPath must match all of them against the backend before it exposes that
 * collection's caps and elements. Read tests push reports from the device end with Send and expect
 * reports of other collections to be dropped. Write tests shrink the send buffer so writes back
 * up. The threaded test polls ReadInProgress or WriteInProgress so that Close or Reopen only runs
 * once the blocking call has started.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/hid/HidEndpoint.h"
#include "device/hid/HidPath.h"
#include "device/HidKnownDescriptors.h"

using namespace device;

namespace {

// Nodes whose reports travel over a SOCK_SEQPACKET pair; the test holds the
// device's end.
class SocketPairBackend : public HidBackend {
 public:
  // Closes every device end still held; ClosePeer stores -1, so an end it already closed is
  // skipped here.
  ~SocketPairBackend() override {
    for (auto& [node, fd] : m_peers)
      if (fd >= 0) close(fd);
  }
  // Nodes are keyed by name, so adding the same node again replaces its info.
  void Add(const HidNodeInfo& info) { m_nodes[info.node] = info; }
  // Only the listing changes: a device end opened earlier stays in m_peers and stays open.
  void Remove(const std::string& node) { m_nodes.erase(node); }
  // Takes effect only for sockets that OpenNode creates afterwards; 0 leaves the kernel's default
  // size.
  void SetSendBuffer(int bytes) { m_sendBuffer = bytes; }

  // Map order sorts by node name, so "lab:mouse-if0" comes before "lab:mouse-if1" and both before
  // "lab:remote", which is the order the enumeration test expects.
  bool ListNodes(std::vector<HidNodeInfo>& nodes) override {
    nodes.clear();
    for (auto& [name, info] : m_nodes) nodes.push_back(info);
    return true;
  }
  bool QueryNode(const std::string& node, HidNodeInfo& info) override {
    auto it = m_nodes.find(node);
    if (it == m_nodes.end()) return false;
    info = it->second;
    return true;
  }
  bool NodePresent(const std::string& node) override { return m_nodes.count(node) != 0; }
  // The read and write flags are ignored. The endpoint gets fds[0], which is non-blocking and
  // close-on-exec, and the test keeps fds[1]; an unknown node gives -1.
  int OpenNode(const std::string& node, bool, bool) override {
    if (!m_nodes.count(node)) return -1;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
      return -1;
    // The buffer is set on the endpoint's end, so it limits how much a write can queue before the
    // device reads. The result of setsockopt is not checked.
    if (m_sendBuffer > 0)
      setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &m_sendBuffer, sizeof m_sendBuffer);
    // m_peers is shared with Peer and ClosePeer under this lock; m_nodes has no lock.
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_peers.find(node);
    // A second open of the same node closes the previous device end. The endpoint's old descriptor
    // then sees the peer gone, and Send and Receive reach only the newest socket.
    if (it != m_peers.end() && it->second >= 0) close(it->second);
    m_peers[node] = fds[1];
    return fds[0];
  }
  int HotplugFd() override { return -1; }
  void AcknowledgeHotplug() override {}

  // The device's side of the last open of `node`.
  int Peer(const std::string& node) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Gives -1 for a node that was never opened, so a later send or recv on it fails.
    return m_peers.count(node) ? m_peers[node] : -1;
  }
  // SEQPACKET keeps each report as one record, so the whole size must be accepted at once. ASSERT
  // inside this void helper only leaves the helper: the failure is recorded and the test goes on.
  void Send(const std::string& node, const std::vector<uint8_t>& report) {
    ASSERT_EQ(send(Peer(node), report.data(), report.size(), 0),
              static_cast<ssize_t>(report.size()));
  }
  std::vector<uint8_t> Receive(const std::string& node) {
    std::vector<uint8_t> buffer(256);
    // MSG_DONTWAIT means this never blocks. With nothing queued, n is -1 and the result is empty;
    // a record longer than 256 bytes is cut to the buffer.
    ssize_t n = recv(Peer(node), buffer.data(), buffer.size(), MSG_DONTWAIT);
    buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return buffer;
  }
  // Stands in for an unplug. Reports already queued can still be read, then the endpoint's reads
  // see end of file and its writes fail. Storing -1 keeps the destructor from closing the end
  // again.
  void ClosePeer(const std::string& node) {
    std::lock_guard<std::mutex> guard(m_lock);
    close(m_peers[node]);
    m_peers[node] = -1;
  }

 private:
  // Node info by node name, as ListNodes and QueryNode return it.
  std::map<std::string, HidNodeInfo> m_nodes;
  // The device end of the latest open of each node, or -1 once ClosePeer has closed it.
  std::map<std::string, int> m_peers;
  std::mutex m_lock;
  int m_sendBuffer = 0;
};

// Copies each traced report under the lock, because reads and writes can run on different threads.
class RecordingTracer : public HidReportTracer {
 public:
  void OnReportWritten(const uint8_t* data, size_t length) override {
    std::lock_guard<std::mutex> guard(lock);
    written.emplace_back(data, data + length);
  }
  void OnReportRead(const uint8_t* data, size_t length) override {
    std::lock_guard<std::mutex> guard(lock);
    read.emplace_back(data, data + length);
  }
  std::mutex lock;
  std::vector<std::vector<uint8_t>> written, read;
};

const char kMouse[] = "lab:mouse-if0";
const char kRemote[] = "lab:remote";
// Interface 1 of the same device as kMouse, with the same vendor and product.
const char kVendor[] = "lab:mouse-if1";

// A col of 0 leaves out the "&col" part. PathOf(kMouse, 0x3367, 0x226E, 0, 2) gives
// "lab:mouse-if0#vid_3367&pid_226e&mi_00&col02", while interface 1 of kVendor gives "...&mi_01"
// with no suffix.
std::string PathOf(const char* node, uint16_t vid, uint16_t pid, uint16_t mi, uint16_t col) {
  return FormatHidPath(node, {vid, pid, mi, col});
}

class HidEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fourth field is the version that Attributes reports, and the fifth is the interface
    // number that paths show as mi_.
    backend.Add({kMouse, 0x3367, 0x226E, 0x0103, 0, hidtest::kGamingMouse});
    backend.Add({kRemote, 0x1234, 0x0001, 0x0103, 0, hidtest::kConsumerControl});
    backend.Add({kVendor, 0x3367, 0x226E, 0x0103, 1, hidtest::kVendorCommand});
  }
  std::string MousePath(uint16_t col) { return PathOf(kMouse, 0x3367, 0x226E, 0, col); }
  // Opens with the same four flags that every OpenPath call in this file uses.
  bool OpenMouse(HidEndpoint& ep, uint16_t col) {
    return ep.OpenPath(MousePath(col), true, true, true, false);
  }

  SocketPairBackend backend;
};

TEST_F(HidEndpointTest, EnumerationGivesOnePathPerCollection) {
  HidEndpoint ep(&backend);
  // Each enumeration rebuilds the list that NextPath then walks.
  ASSERT_TRUE(ep.EnumerateInterfaces());
  std::vector<std::string> paths;
  while (const std::string* p = ep.NextPath()) paths.push_back(*p);
  // The mouse descriptor has four top-level collections, so its node gives four col paths. Nodes
  // with a single collection give one path without a col suffix.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "lab:mouse-if0#vid_3367&pid_226e&mi_00&col01",
                       "lab:mouse-if0#vid_3367&pid_226e&mi_00&col02",
                       "lab:mouse-if0#vid_3367&pid_226e&mi_00&col03",
                       "lab:mouse-if0#vid_3367&pid_226e&mi_00&col04",
                       "lab:mouse-if1#vid_3367&pid_226e&mi_01",
                       "lab:remote#vid_1234&pid_0001&mi_00",
                   }));
  // Past the last path, NextPath keeps returning null rather than wrapping around.
  EXPECT_EQ(ep.NextPath(), nullptr);
  // A second pass starts over instead of appending.
  ASSERT_TRUE(ep.EnumerateInterfaces());
  // The count is 6, not 12.
  EXPECT_EQ(ep.PathCount(), 6u);
  // Emptying the list makes the next NextPath end the walk at once.
  ep.ClearPaths();
  EXPECT_EQ(ep.NextPath(), nullptr);
}

TEST_F(HidEndpointTest, OpenSelectsTheCollectionThePathNames) {
  struct Case {
    std::string path;
    bool opens;
    uint16_t usagePage, usage, inLength, outLength;
    int interfaceNumber, collectionNumber;
  };
  // Each row gives the path, whether it opens, and the caps, report lengths, interface and
  // collection expected afterwards. Failed rows expect all zeros, so a failed open must reset
  // every one of these.
  const Case cases[] = {
      {MousePath(1), true, 0x0001, 0x0002, 8, 0, 0, 1},
      {MousePath(2), true, 0x0001, 0x0006, 8, 0, 0, 2},
      {MousePath(3), true, 0x000C, 0x0001, 3, 0, 0, 3},
      {MousePath(4), true, 0xFF1C, 0x0092, 64, 64, 0, 4},
      {PathOf(kVendor, 0x3367, 0x226E, 1, 0), true, 0xFF1C, 0x0092, 64, 64, 1, 0},
      {PathOf(kRemote, 0x1234, 0x0001, 0, 0), true, 0x000C, 0x0001, 5, 0, 0, 0},
      // A collection the node lacks, or no collection on a node with several.
      {MousePath(5), false, 0, 0, 0, 0, 0, 0},
      {MousePath(0), false, 0, 0, 0, 0, 0, 0},
      // The node now belongs to another device.
      {PathOf(kVendor, 0x3367, 0x226F, 1, 0), false, 0, 0, 0, 0, 0, 0},
      {PathOf(kVendor, 0x3367, 0x226E, 0, 0), false, 0, 0, 0, 0, 0, 0},
      {PathOf("lab:gone", 0x3367, 0x226E, 1, 0), false, 0, 0, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0, 0, 0},
  };
  // One endpoint is reused for every case, and each case reopens the vendor collection first.
  HidEndpoint ep(&backend);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Start from an open endpoint: a failed open must not keep the old device.
    ASSERT_TRUE(OpenMouse(ep, 4));
    EXPECT_EQ(ep.OpenPath(c.path, true, true, true, false), c.opens);
    EXPECT_EQ(ep.IsOpen(), c.opens);
    // After a failed open, Caps reads as zeros rather than keeping collection 4's 0xFF1C.
    EXPECT_EQ(ep.Caps().usagePage, c.usagePage);
    EXPECT_EQ(ep.Caps().usage, c.usage);
    EXPECT_EQ(ep.Caps().inputReportByteLength, c.inLength);
    EXPECT_EQ(ep.Caps().outputReportByteLength, c.outLength);
    EXPECT_EQ(ep.InterfaceNumber(), c.interfaceNumber);
    EXPECT_EQ(ep.CollectionNumber(), c.collectionNumber);
    if (c.opens) {
      // Path gives back the exact string that was passed to OpenPath.
      EXPECT_EQ(ep.Path(), c.path);
      EXPECT_EQ(ep.Attributes().versionNumber, 0x0103);
    } else {
      // A failed open also leaves no input elements.
      EXPECT_TRUE(ep.Elements(HidReportType::Input).empty());
    }
  }
}

TEST_F(HidEndpointTest, LongPathsAreKeptWhole) {
  // The node name is 304 characters, so the full path is well over 300.
  std::string node = "lab:" + std::string(300, 'n');
  backend.Add({node, 0x1234, 0x0001, 0, 0, hidtest::kConsumerControl});
  HidEndpoint ep(&backend);
  std::string path = PathOf(node.c_str(), 0x1234, 0x0001, 0, 0);
  ASSERT_TRUE(ep.OpenPath(path, true, true, true, false));
  // The stored path must come back whole, with no fixed-length cut.
  EXPECT_EQ(ep.Path(), path);
}

TEST_F(HidEndpointTest, ReadsOnlyReportsOfTheOpenCollection) {
  HidEndpoint ep(&backend);
  ASSERT_TRUE(OpenMouse(ep, 1));
  // Of the three reports queued, only the one whose first byte is collection 1's id may come back;
  // ReadReport skips the two before it.
  backend.Send(kMouse, {0x02, 0, 0, 4, 0, 0, 0, 0});           // keyboard
  backend.Send(kMouse, {0x04, 0xAA});                           // vendor
  backend.Send(kMouse, {0x01, 0x01, 0x10, 0x00, 0, 0, 0, 0});  // pointer
  uint8_t buffer[8] = {};
  size_t got = 0;
  // The last argument is a time-out. These tests pass 0 for no wait, -1 for no limit and 1000 for
  // a bounded wait.
  ASSERT_TRUE(ep.ReadReport(buffer, sizeof buffer, &got, 1000));
  EXPECT_EQ(got, 8u);
  EXPECT_EQ(buffer[0], 0x01);
  EXPECT_EQ(buffer[2], 0x10);
  // Nothing of ours is left: the wait ends with the time-out.
  EXPECT_FALSE(ep.ReadReport(buffer, sizeof buffer, &got, 0));
  EXPECT_EQ(got, 0u);
  // A read that times out does not close the endpoint.
  EXPECT_TRUE(ep.IsOpen());
}

TEST_F(HidEndpointTest, ReportsWithoutIdsGetAZeroIdByte) {
  HidEndpoint ep(&backend);
  ASSERT_TRUE(ep.OpenPath(PathOf(kRemote, 0x1234, 1, 0, 0), true, true, true, false));
  // The remote's descriptor has no report ids, so the device sends its 4 data bytes with no id in
  // front.
  backend.Send(kRemote, {0xE9, 0x00, 0x00, 0x00});
  // The buffer starts as 0xFF so the test can see the zero id byte being written.
  uint8_t buffer[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  size_t got = 0;
  ASSERT_TRUE(ep.ReadReport(buffer, sizeof buffer, &got, 1000));
  // 5 is 4 data bytes plus the id byte that ReadReport puts in front.
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5),
            (std::vector<uint8_t>{0x00, 0xE9, 0x00, 0x00, 0x00}));
  // Unpacking takes the same id-prefixed form that ReadReport returns.
  ASSERT_TRUE(ep.UnpackInputReport(buffer, got));
  // The first input element is a usage array: usageList holds the active usages, padded with 0.
  const HidDataElement& slots = ep.Elements(HidReportType::Input).at(0);
  EXPECT_EQ(slots.usageList.at(0), 0xE9);  // Volume Increment
  EXPECT_EQ(slots.usageList.at(1), 0);
}

TEST_F(HidEndpointTest, FlushDropsQueuedReports) {
  HidEndpoint ep(&backend);
  ASSERT_TRUE(OpenMouse(ep, 4));
  // Five reports for the open collection wait in the socket before the flush.
  for (uint8_t i = 0; i < 5; ++i) backend.Send(kMouse, {0x04, i});
  EXPECT_TRUE(ep.FlushQueue());
  uint8_t buffer[64];
  // After the flush nothing is left, so a read that does not wait fails; got may be null.
  EXPECT_FALSE(ep.ReadReport(buffer, sizeof buffer, nullptr, 0));
  backend.Send(kMouse, {0x04, 0x77});
  size_t got = 0;
  ASSERT_TRUE(ep.ReadReport(buffer, sizeof buffer, &got, 1000));
  // Only the report sent after the flush is read.
  EXPECT_EQ(buffer[1], 0x77);
}

TEST_F(HidEndpointTest, DeviceGoneFailsReadsAndWritesWithoutWaiting) {
  HidEndpoint ep(&backend);
  ASSERT_TRUE(OpenMouse(ep, 4));
  backend.Send(kMouse, {0x04, 0x01});
  backend.ClosePeer(kMouse);
  // Byte 0 is collection 4's id, so the later write is a valid report for the open collection.
  uint8_t buffer[64] = {0x04};
  // A report queued before the unplug is still delivered, then EOF fails
  // even a read without time-out.
  EXPECT_TRUE(ep.ReadReport(buffer, sizeof buffer, nullptr, -1));
  EXPECT_FALSE(ep.ReadReport(buffer, sizeof buffer, nullptr, -1));
  // The peer is gone: a failed write, not SIGPIPE.
  EXPECT_FALSE(ep.WriteReport(buffer, sizeof buffer, nullptr, -1));
  // Flushing fails too once the device end is gone.
  EXPECT_FALSE(ep.FlushQueue());
}

TEST_F(HidEndpointTest, WriteNotAcceptedInTimeFailsAndEndpointStaysOpen) {
  // Only sockets that OpenPath creates after this call get the small buffer.
  backend.SetSendBuffer(1);  // the kernel's minimum: a few reports fill it
  HidEndpoint ep(&backend);
  ASSERT_TRUE(OpenMouse(ep, 4));
  std::vector<uint8_t> report(64, 0x5A);
  report[0] = 0x04;
  int accepted = 0;
  while (accepted < 100000 && ep.WriteReport(report.data(), report.size(), nullptr, 0)) ++accepted;
  // At least one write must fit. Ending below 100000 shows that a full buffer, not the bound,
  // stopped the loop.
  ASSERT_GT(accepted, 0);
  ASSERT_LT(accepted, 100000);
  // sent starts at 99 so the test can see the failed write reset it to 0.
  size_t sent = 99;
  // The write waits 20 ms for room, the device never reads, and the write fails.
  EXPECT_FALSE(ep.WriteReport(report.data(), report.size(), &sent, 20));
  EXPECT_EQ(sent, 0u);
  EXPECT_TRUE(ep.IsOpen());
  // Once the device reads, writing works again.
  while (!backend.Receive(kMouse).empty()) {
  }
  // After the device's queue is drained, a bounded write goes through with all 64 bytes.
  EXPECT_TRUE(ep.WriteReport(report.data(), report.size(), &sent, 1000));
  EXPECT_EQ(sent, 64u);
}

TEST_F(HidEndpointTest, TracerSeesWrittenAndReturnedReportsOnly) {
  RecordingTracer tracer;
  HidEndpoint ep(&backend);
  ep.SetReportTracer(&tracer);
  ASSERT_TRUE(OpenMouse(ep, 4));
  const std::vector<uint8_t> out = {0x04, 0x10, 0x20};
  ASSERT_TRUE(ep.WriteReport(out.data(), out.size(), nullptr, 1000));
  // The written report reaches the device unchanged.
  EXPECT_EQ(backend.Receive(kMouse), out);
  backend.Send(kMouse, {0x01, 0x01});  // another collection's: dropped, not traced
  backend.Send(kMouse, {0x04, 0x99});
  uint8_t buffer[64];
  size_t got = 0;
  ASSERT_TRUE(ep.ReadReport(buffer, sizeof buffer, &got, 1000));
  // The tracer holds exactly one written report and only the report that ReadReport returned.
  EXPECT_EQ(tracer.written, (std::vector<std::vector<uint8_t>>{out}));
  EXPECT_EQ(tracer.read, (std::vector<std::vector<uint8_t>>{{0x04, 0x99}}));
}

TEST_F(HidEndpointTest, ClosedEndpointRefusesEveryOperation) {
  HidEndpoint ep(&backend);
  uint8_t buffer[64] = {0x04};
  // got starts at 7 so the test can see the failed read set it to 0.
  size_t got = 7;
  EXPECT_FALSE(ep.ReadReport(buffer, sizeof buffer, &got, -1));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(ep.WriteReport(buffer, sizeof buffer, nullptr, -1));
  EXPECT_FALSE(ep.FlushQueue());
  EXPECT_FALSE(ep.Reopen());  // no path yet
  ASSERT_TRUE(OpenMouse(ep, 4));
  // Close keeps the stored path; only the descriptor goes.
  ep.Close();
  EXPECT_FALSE(ep.IsOpen());
  EXPECT_FALSE(ep.ReadReport(buffer, sizeof buffer, nullptr, -1));
  // The stored path stays: Reopen brings it back.
  EXPECT_TRUE(ep.Reopen());
  // Reopen came back to collection 4, the one whose usage page is 0xFF1C in the open-cases table.
  EXPECT_EQ(ep.Caps().usagePage, 0xFF1C);
}

// A reader or writer blocked without time-out is released by Close or Reopen
// from another thread, and the descriptor stays its own until it has left.
TEST_F(HidEndpointTest, CloseOrReopenReleasesABlockedCall) {
  enum class Action { Close, Reopen };
  struct Case {
    const char* name;
    bool write;
    Action action;
  };
  const Case cases[] = {{"read, Close", false, Action::Close},
                        {"read, Reopen", false, Action::Reopen},
                        {"write, Close", true, Action::Close},
                        {"write, Reopen", true, Action::Reopen}};
  // Every endpoint opened in the loop gets the small send buffer, so a few writes fill it.
  backend.SetSendBuffer(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses a fresh endpoint. Its open replaces the backend's peer for the node, which
    // closes the previous case's device end.
    HidEndpoint ep(&backend);
    ASSERT_TRUE(OpenMouse(ep, 4));
    std::vector<uint8_t> report(64, 0);
    report[0] = 0x04;
    // Only write cases fill the queue first; a read blocks anyway, because nothing is ever sent to
    // it.
    if (c.write) {
      // Fill the device's queue so the next write has to wait.
      while (ep.WriteReport(report.data(), report.size(), nullptr, 0)) {
      }
    }
    // The call runs on its own thread with no time-out. For reads, report serves as the target
    // buffer.
    auto blocked = std::async(std::launch::async, [&] {
      return c.write ? ep.WriteReport(report.data(), report.size(), nullptr, -1)
                     : ep.ReadReport(report.data(), report.size(), nullptr, -1);
    });
    // Wait until the call is inside; it stays there until released.
    while (!(c.write ? ep.WriteInProgress() : ep.ReadInProgress())) std::this_thread::yield();
    // The release comes from the main thread while the other call is still blocked.
    if (c.action == Action::Close) {
      ep.Close();
      EXPECT_FALSE(ep.IsOpen());
    } else {
      EXPECT_TRUE(ep.Reopen());
      EXPECT_TRUE(ep.IsOpen());
    }
    // get() waits for the blocked call to return, and the call returns false in all four cases.
    EXPECT_FALSE(blocked.get());
    // Neither in-progress flag stays set once the released call has left.
    EXPECT_FALSE(ep.ReadInProgress());
    EXPECT_FALSE(ep.WriteInProgress());
    // Reopen opened a new socket through OpenNode, so the backend's peer is now the new device
    // end.
    if (c.action == Action::Reopen) {
      // The reopened endpoint works on its new descriptor.
      backend.Send(kMouse, {0x04, 0x02});
      uint8_t buffer[64];
      ASSERT_TRUE(ep.ReadReport(buffer, sizeof buffer, nullptr, 1000));
      EXPECT_EQ(buffer[1], 0x02);
      // The new socket's buffer is empty, so this write fits even though the old one was full.
      EXPECT_TRUE(ep.WriteReport(report.data(), report.size(), nullptr, 1000));
    }
  }
}

TEST_F(HidEndpointTest, UnpackFillsTheElementsOfTheReportsId) {
  HidEndpoint ep(&backend);
  ASSERT_TRUE(OpenMouse(ep, 1));
  // The test keeps this reference across several unpacks, so it relies on UnpackInputReport
  // updating this vector in place.
  const std::vector<HidDataElement>& in = ep.Elements(HidReportType::Input);
  // One button capability, then one element per value usage.
  ASSERT_EQ(in.size(), 5u);
  EXPECT_TRUE(in[0].isButtonData);
  // The button capability has five usage slots.
  EXPECT_EQ(in[0].usageList.size(), 5u);
  // The bytes are: report id 0x01, the button bits, a 2-byte little-endian value, another 2-byte
  // value, then two 1-byte values, for 8 bytes in all.
  const std::vector<uint8_t> report = {0x01, 0x05, 0xFB, 0xFF, 0x2C, 0x01, 0xFF, 0x01};
  ASSERT_TRUE(ep.UnpackInputReport(report.data(), report.size()));
  // Button byte 0x05 has bits 0 and 2 set, so usages 1 and 3 are listed and the remaining slots
  // are 0.
  EXPECT_EQ(in[0].usageList, (std::vector<uint16_t>{1, 3, 0, 0, 0}));
  struct Value {
    uint16_t page, usage;
    uint32_t raw;
    int32_t scaled;
  };
  // raw is the unsigned field as read, and scaled is the field sign-extended. For example, bytes
  // FB FF give raw 0xFFFB and scaled -5, and byte FF gives raw 0xFF and scaled -1.
  const Value values[] = {{0x01, 0x30, 0xFFFB, -5}, {0x01, 0x31, 300, 300},
                          {0x01, 0x38, 0xFF, -1}, {0x0C, 0x238, 1, 1}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const HidDataElement& e = in[i + 1];
    EXPECT_FALSE(e.isButtonData);
    EXPECT_TRUE(e.isDataSet);
    EXPECT_EQ(e.status, kHidStatusSuccess);
    EXPECT_EQ(e.usagePage, values[i].page);
    EXPECT_EQ(e.usage, values[i].usage);
    EXPECT_EQ(e.rawValue, values[i].raw);
    EXPECT_EQ(e.scaledValue, values[i].scaled);
  }
  // Fewer buttons: the list is cut and ends with 0.
  const std::vector<uint8_t> release = {0x01, 0x10, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(ep.UnpackInputReport(release.data(), release.size()));
  EXPECT_EQ(in[0].usageList, (std::vector<uint16_t>{5, 0, 0, 0, 0}));
  // A report of another collection fills nothing, and nothing stays marked.
  const std::vector<uint8_t> other = {0x02, 0x01, 0x04, 0, 0, 0, 0, 0};
  EXPECT_TRUE(ep.UnpackInputReport(other.data(), other.size()));
  for (const HidDataElement& e : in) EXPECT_FALSE(e.isDataSet);
  // Cut before the values end: a failure, not a read past the report.
  const std::vector<uint8_t> cut = {0x01, 0x01, 0xFB};
  // Three bytes end inside the first 2-byte value.
  EXPECT_FALSE(ep.UnpackInputReport(cut.data(), cut.size()));
  // A null report of length 0 is refused.
  EXPECT_FALSE(ep.UnpackInputReport(nullptr, 0));
}

TEST_F(HidEndpointTest, UnpackCompactsUsagesToEachButtonRange) {
  HidEndpoint ep(&backend);
  ASSERT_TRUE(OpenMouse(ep, 2));
  const std::vector<HidDataElement>& in = ep.Elements(HidReportType::Input);
  ASSERT_EQ(in.size(), 2u);
  // Both capabilities are on the keyboard page: room for all 14 usages.
  EXPECT_EQ(in[0].usageList.size(), 14u);
  // Byte 1 is the modifier bits: 0x02 sets bit 1, which is usage 0xE1. Bytes 2 and 3 are key
  // usages 0x04 and 0x05.
  const std::vector<uint8_t> report = {0x02, 0x02, 0x04, 0x05, 0, 0, 0, 0};
  ASSERT_TRUE(ep.UnpackInputReport(report.data(), report.size()));
  std::vector<uint16_t> modifiers(14, 0), keys(14, 0);
  modifiers[0] = 0xE1;  // only the modifier range E0..E7
  keys[0] = 0xE1;       // the key array's range 00..FF holds every usage of the page
  keys[1] = 0x04;
  keys[2] = 0x05;
  EXPECT_EQ(in[0].usageList, modifiers);
  EXPECT_EQ(in[1].usageList, keys);

  // The vendor collection: one value usage over 63 bytes gives the first.
  ASSERT_TRUE(OpenMouse(ep, 4));
  const std::vector<HidDataElement>& vendor = ep.Elements(HidReportType::Input);
  ASSERT_EQ(vendor.size(), 1u);
  // The report is 64 bytes: id 0x04 and then 63 data bytes, of which only the first is set.
  std::vector<uint8_t> frame(64, 0);
  frame[0] = 0x04;
  frame[1] = 0xA5;
  ASSERT_TRUE(ep.UnpackInputReport(frame.data(), frame.size()));
  EXPECT_EQ(vendor[0].rawValue, 0xA5u);
  // The vendor collection has one output element and no feature elements.
  EXPECT_EQ(ep.Elements(HidReportType::Output).size(), 1u);
  EXPECT_TRUE(ep.Elements(HidReportType::Feature).empty());
}

TEST_F(HidEndpointTest, PathPresenceFollowsTheNodeAndItsIdentity) {
  HidEndpoint ep(&backend);
  EXPECT_TRUE(ep.PathPresent(MousePath(1)));
  // A bare node name with no identity part also counts as present.
  EXPECT_TRUE(ep.PathPresent(kMouse));
  // The node exists, but its product number does not match the one in the path.
  EXPECT_FALSE(ep.PathPresent(PathOf(kMouse, 0x3367, 0x226F, 0, 1)));
  backend.Remove(kMouse);
  // Once the backend no longer lists the node, even the correct path is absent.
  EXPECT_FALSE(ep.PathPresent(MousePath(1)));
}

}  // namespace
