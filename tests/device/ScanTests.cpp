/*
 * Drives CDeviceScanner over a scripted in-memory backend. The tests check which MakeDeviceList
 * rows each interface claims, when interfaces get opened, what the listener hears, and how the
 * worker thread paces its passes. RunPass runs one pass on the caller's thread. Start runs passes
 * on a worker woken by the backend's hot-plug descriptor, or by the SetInterval time-out when
 * there is no working monitor and the SetMonitoredInterval time-out when there is. A claimed row
 * holds the interface's path and connected set to 1; losing the interface empties the path, so
 * IsFree is true again. ShapedBackend wraps the scripted backend to remove or break the hot-plug
 * signal and to hold a pass inside ListNodes.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "device/DeviceScanner.h"
#include "device/ScriptedHidBackend.h"
#include "device/SupportedDevices.h"
#include "device/hid/HidPath.h"

using namespace device;
using devtest::ScriptedHidBackend;
using Tlc = ScriptedHidBackend::Tlc;

namespace {

constexpr uint16_t V = VendorId;

// Records what the scan reports; waits with a generous deadline for the
// worker's reports so a slow machine cannot fail a test.
class RecordingListener : public IDeviceScanListener {
 public:
  std::vector<int> arrived, lost;
  int firstScanDone = 0;

  // Each callback changes the recorded state under the lock and then wakes WaitFor.
  void OnDeviceArrived(int i) override { Note([&] { arrived.push_back(i); }); }
  void OnDeviceLost(int i) override { Note([&] { lost.push_back(i); }); }
  void OnFirstScanDone() override { Note([&] { ++firstScanDone; }); }

  // Re-checks done under the lock on each report, and gives false after 20 seconds.
  bool WaitFor(const std::function<bool()>& done) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(20), done);
  }
  // Runs f under the listener's lock and returns its result, so it can read state while the worker
  // may still report.
  template <class F>
  auto Read(F f) {
    std::lock_guard lock(m_lock);
    return f();
  }

 private:
  template <class F>
  void Note(F f) {
    std::lock_guard lock(m_lock);
    f();
    m_changed.notify_all();
  }
  std::mutex m_lock;
  std::condition_variable m_changed;
};

class ScanTest : public ::testing::Test {
 protected:
  ScriptedHidBackend backend;
  std::vector<SupportedDeviceEntry> list = MakeDeviceList();
  RecordingListener listener;
  // Declared last, so the backend, list and listener outlive the scanner.
  CDeviceScanner scanner{list, listener, &backend};

  // A device's two interfaces as the catalogue expects them.
  void AddDevice(const std::string& name, uint16_t vendor, uint16_t product, int commandCollection) {
    // Interface 0 is the notification interface and interface 1 the command interface.
    // commandCollection is passed to CommandInterface; with 2, the mouse's command row gets a path
    // ending in col 2.
    backend.AddNode(name + "-if0", vendor, product, 0, ScriptedHidBackend::NotificationInterface());
    backend.AddNode(name + "-if1", vendor, product, 1,
                    ScriptedHidBackend::CommandInterface(commandCollection));
  }

  // Arrival order depends on scan order, so tests compare sorted copies.
  static std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(ScanTest, CableMouseAndReceiverTogetherClaimBothRowPairs) {
  AddDevice("mouse", V, 0x226E, 2);
  AddDevice("receiver", V, 0x226F, 2);
  // A single pass claims both devices' command and notification rows.
  scanner.RunPass();
  EXPECT_EQ(Sorted(listener.arrived), (std::vector<int>{4, 5, 6, 7}));
  const struct {
    int entry;
    const char* node;
    uint16_t collection;
  } claims[] = {{4, "mouse-if1", 2}, {5, "mouse-if0", 3}, {6, "receiver-if1", 2},
                {7, "receiver-if0", 3}};
  for (const auto& c : claims) {
    SCOPED_TRACE(c.entry);
    const auto& e = list[c.entry];
    EXPECT_EQ(e.connected, 1);
    EXPECT_EQ(HidPathNode(e.path), c.node);
    EXPECT_EQ(ParseHidPath(e.path).collectionNumber, c.collection);
    // Every claimed row of the pair shows an active partner link.
    EXPECT_TRUE(PartnerLinkActive(list, c.entry));
  }
  // The cable mouse's command row and the receiver's command row point at each other.
  EXPECT_EQ(list[4].partnerIndex, 6);
  EXPECT_EQ(list[6].partnerIndex, 4);

  scanner.RunPass();
  EXPECT_EQ(listener.arrived.size(), 4u) << "claimed interfaces are not reported again";
  EXPECT_TRUE(listener.lost.empty());
  // OnFirstScanDone comes only once, after the first pass.
  EXPECT_EQ(listener.firstScanDone, 1);
}

TEST_F(ScanTest, OnlyInterfacesWhosePathNumbersMatchAreOpened) {
  // The vendor number does not match, so this node is never opened.
  backend.AddNode("foreign", 0x046D, 0x226E, 1, ScriptedHidBackend::CommandInterface(2));
  // Right numbers, wrong collection usage: opened on every pass, never claimed.
  backend.AddNode("odd-if1", V, 0x226E, 1,
                  ScriptedHidBackend::Descriptor({Tlc::Filler, Tlc::OtherVendor}));
  backend.AddNode("pad-if0", V, 0x1004, 0, ScriptedHidBackend::NotificationInterface());
  for (int pass = 1; pass <= 3; ++pass) {
    scanner.RunPass();
    // Opened once per pass: it is never claimed, so every pass tries it again.
    EXPECT_EQ(backend.OpenCount("odd-if1"), pass);
  }
  EXPECT_EQ(backend.OpenCount("foreign"), 0);
  // Of the pad's pointer, filler and consumer collections only the consumer
  // one has catalogue numbers, and it was claimed on the first pass.
  EXPECT_EQ(backend.OpenCount("pad-if0"), 1);
  // Only the pad's row 9 is claimed, and row 4 stays free.
  EXPECT_EQ(listener.arrived, (std::vector<int>{9}));
  EXPECT_TRUE(list[4].IsFree());
}

TEST_F(ScanTest, SecondIdenticalDeviceIsIgnored) {
  AddDevice("pad", V, 0x1004, 4);
  AddDevice("pad2", V, 0x1004, 4);
  scanner.RunPass();
  scanner.RunPass();
  // The first pad claims rows 8 and 9. The second pad finds them taken and is never even opened.
  EXPECT_EQ(Sorted(listener.arrived), (std::vector<int>{8, 9}));
  EXPECT_EQ(HidPathNode(list[8].path), "pad-if1");
  EXPECT_EQ(HidPathNode(list[9].path), "pad-if0");
  EXPECT_EQ(backend.OpenCount("pad2-if0"), 0);
  EXPECT_EQ(backend.OpenCount("pad2-if1"), 0);
}

TEST_F(ScanTest, KeyboardInterfaceIsNotClaimedAgainByItsReceiverRows) {
  // The keyboard's cable and receiver rows have the same numbers, so its
  // receiver rows stay free and every pass enumerates again.
  AddDevice("keyboard", V, 0x0000, 4);
  for (int pass = 0; pass < 3; ++pass) scanner.RunPass();
  EXPECT_EQ(Sorted(listener.arrived), (std::vector<int>{0, 1}));
  EXPECT_TRUE(list[2].IsFree());
  EXPECT_TRUE(list[3].IsFree());
  // Later passes do not open the claimed interface again, even though they enumerate.
  EXPECT_EQ(backend.OpenCount("keyboard-if1"), 1) << "a claimed interface is not opened again";

  AddDevice("keyboard2", V, 0x0000, 4);
  scanner.RunPass();
  // A second keyboard claims the rows the first one left free.
  EXPECT_EQ(Sorted(listener.arrived), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(HidPathNode(list[2].path), "keyboard2-if1");
}

TEST_F(ScanTest, HeadsetClaimsItsSingleCollectionInterface) {
  // Interface 3 has one top-level collection, so its path has no col suffix.
  backend.AddNode("headset-if3", HeadsetVendorId, 0x1630, 3,
                  ScriptedHidBackend::Descriptor({Tlc::ConsumerCommand}));
  scanner.RunPass();
  EXPECT_EQ(listener.arrived, (std::vector<int>{10}));
  // Collection number 0 stands for a path with no collection part.
  EXPECT_EQ(ParseHidPath(list[10].path).collectionNumber, 0);
}

TEST_F(ScanTest, LossEmptiesThePathSoTheInterfaceCanBeClaimedAgain) {
  AddDevice("mouse", V, 0x226E, 2);
  AddDevice("pad", V, 0x1004, 4);
  scanner.RunPass();
  ASSERT_EQ(listener.arrived.size(), 4u);

  backend.Unplug("mouse-if0");
  backend.Unplug("mouse-if1");
  scanner.RunPass();
  // Both mouse rows are lost, and their paths are emptied.
  EXPECT_EQ(listener.lost, (std::vector<int>{4, 5}));
  EXPECT_TRUE(list[4].IsFree());
  EXPECT_TRUE(list[5].IsFree());
  EXPECT_EQ(list[8].connected, 1) << "the pad stays";

  backend.Replug("mouse-if0");
  backend.Replug("mouse-if1");
  scanner.RunPass();
  // Only the arrivals after the first four count; the mouse's two rows are claimed again.
  EXPECT_EQ(Sorted(std::vector<int>(listener.arrived.begin() + 4, listener.arrived.end())),
            (std::vector<int>{4, 5}));
  EXPECT_EQ(listener.lost.size(), 2u);
}

TEST_F(ScanTest, NoEnumerationWhileEveryEntryIsTaken) {
  AddDevice("mouse", V, 0x226E, 2);
  // A non-empty path makes each row look taken without being connected.
  for (auto& e : list) e.path = "held-elsewhere";
  scanner.RunPass();
  // With no free row, the pass does not list nodes at all.
  EXPECT_EQ(backend.ListCount(), 0);
  EXPECT_TRUE(listener.arrived.empty());
  EXPECT_TRUE(listener.lost.empty()) << "entries that only hold a path are not checked";
  EXPECT_EQ(listener.firstScanDone, 1);

  // Freeing a single row is enough to bring listing back.
  list[3].path.clear();
  scanner.RunPass();
  EXPECT_EQ(backend.ListCount(), 1);
}

// An hour: a wait this long cannot bring the pass a test waits for.
constexpr int kNeverMs = 60 * 60 * 1000;

TEST_F(ScanTest, WorkerWakesOnHotplugAndStopsFromItsWait) {
  scanner.SetInterval(kNeverMs);
  // Neither interval can come during the test, so the next pass can only come from the signal.
  scanner.SetMonitoredInterval(kNeverMs);  // only a hot-plug can bring the next pass
  ASSERT_TRUE(scanner.Start());
  ASSERT_TRUE(listener.WaitFor([&] { return listener.firstScanDone == 1; }));
  // The mouse appears after the first pass, so only a second pass can find it.
  AddDevice("mouse", V, 0x226E, 2);
  backend.SignalHotplug();
  EXPECT_TRUE(listener.WaitFor([&] { return listener.arrived.size() == 2; }));
  scanner.Stop();
  EXPECT_FALSE(scanner.Running());
  EXPECT_EQ(list[4].connected, 1);
}

TEST_F(ScanTest, WorkerNoticesAnUnplugWithinItsInterval) {
  AddDevice("mouse", V, 0x226E, 2);
  // The unplug brings no signal: the safety pass finds it.
  scanner.SetInterval(kNeverMs);
  // With a monitor present, this 5 ms interval drives the presence checks that find the unplug.
  scanner.SetMonitoredInterval(5);
  ASSERT_TRUE(scanner.Start());
  ASSERT_TRUE(listener.WaitFor([&] { return listener.arrived.size() == 2; }));
  backend.Unplug("mouse-if1");
  EXPECT_TRUE(listener.WaitFor([&] { return !listener.lost.empty(); }));
  scanner.Stop();
  // Only the command interface was unplugged, so only row 4 is lost.
  EXPECT_EQ(listener.lost, (std::vector<int>{4}));
  EXPECT_TRUE(list[4].IsFree());
  // The worker's many later passes report the first scan only once.
  EXPECT_EQ(listener.firstScanDone, 1);
}

// The scripted backend with its hot-plug signal working, absent or broken (a
// descriptor that only ever hangs up), and listing that can be held so the worker
// stays inside a pass.
class ShapedBackend : public HidBackend {
 public:
  enum class Hotplug { Working, Absent, Broken };
  // For Broken, the write end of a pipe is closed, so the read end always polls as hung up. If
  // pipe fails, m_brokenFd stays -1 and the backend acts like Absent.
  ShapedBackend(ScriptedHidBackend& inner, Hotplug hotplug) : m_inner(inner), m_hotplug(hotplug) {
    int ends[2];
    if (hotplug == Hotplug::Broken && pipe(ends) == 0) {
      close(ends[1]);
      m_brokenFd = ends[0];
    }
  }
  ~ShapedBackend() override {
    if (m_brokenFd >= 0) close(m_brokenFd);
  }
  // Notifying wakes a ListNodes call that is waiting for the hold to end.
  void HoldListing(bool hold) {
    std::lock_guard lock(m_lock);
    m_held = hold;
    m_changed.notify_all();
  }
  // Gives true once a pass is blocked inside ListNodes, or false after 20 seconds.
  bool WaitUntilListingHeld() {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_waiting; });
  }

  // m_waiting is set and announced before the wait, so WaitUntilListingHeld sees that the worker
  // has entered. The wait lasts while m_held is set, then the call goes to the wrapped backend.
  bool ListNodes(std::vector<HidNodeInfo>& nodes) override {
    {
      std::unique_lock lock(m_lock);
      m_waiting = true;
      m_changed.notify_all();
      m_changed.wait(lock, [&] { return !m_held; });
      m_waiting = false;
    }
    return m_inner.ListNodes(nodes);
  }
  bool QueryNode(const std::string& node, HidNodeInfo& info) override { return m_inner.QueryNode(node, info); }
  bool NodePresent(const std::string& node) override { return m_inner.NodePresent(node); }
  int OpenNode(const std::string& node, bool r, bool w) override { return m_inner.OpenNode(node, r, w); }
  // Working passes on the inner descriptor, Broken gives the hung-up pipe, and Absent gives -1.
  int HotplugFd() override {
    return m_hotplug == Hotplug::Working ? m_inner.HotplugFd() : m_hotplug == Hotplug::Broken ? m_brokenFd : -1;
  }
  // Only a working monitor is acknowledged; the broken pipe stays readable however often it is
  // handled.
  void AcknowledgeHotplug() override {
    if (m_hotplug == Hotplug::Working) m_inner.AcknowledgeHotplug();
  }

 private:
  ScriptedHidBackend& m_inner;
  Hotplug m_hotplug;
  int m_brokenFd = -1;
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_held = false, m_waiting = false;
};

// Cases with no working monitor rely on the 5 ms SetInterval; the working case relies on the
// signal alone.
TEST_F(ScanTest, WorkerPassesFollowTheHotplugSignalElseTheInterval) {
  using H = ShapedBackend::Hotplug;
  struct Case {
    const char* name;
    H hotplug;
    int intervalMs, monitoredMs;
    bool unplug;  // else plug
    bool signal;
  } cases[] = {
      {"a signal brings the presence check", H::Working, kNeverMs, kNeverMs, true, true},
      {"without a monitor, the interval's pass finds a device", H::Absent, 5, kNeverMs, false, false},
      {"without a monitor, the interval's pass notices an unplug", H::Absent, 5, kNeverMs, true, false},
      {"a broken monitor leaves the interval's pass", H::Broken, 5, kNeverMs, false, false},
  };
  // Each case builds its own backend, list, listener and worker, so no state carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHidBackend inner;
    ShapedBackend shaped(inner, c.hotplug);
    std::vector<SupportedDeviceEntry> entries = MakeDeviceList();
    RecordingListener heard;
    CDeviceScanner worker(entries, heard, &shaped);
    worker.SetInterval(c.intervalMs);
    worker.SetMonitoredInterval(c.monitoredMs);
    auto addMouse = [&] {
      inner.AddNode("mouse-if0", V, 0x226E, 0, ScriptedHidBackend::NotificationInterface());
      inner.AddNode("mouse-if1", V, 0x226E, 1, ScriptedHidBackend::CommandInterface(2));
    };
    // For unplug cases the mouse is present before Start, so the first pass claims its two rows.
    if (c.unplug) addMouse();
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(heard.WaitFor([&] { return heard.firstScanDone == 1 && heard.arrived.size() == (c.unplug ? 2u : 0u); }));
    if (c.unplug) {
      inner.Unplug("mouse-if0");
      inner.Unplug("mouse-if1");
    } else {
      addMouse();
    }
    // Only the working-monitor case signals; the other cases need a timed pass.
    if (c.signal) inner.SignalHotplug();
    if (c.unplug) {
      EXPECT_TRUE(heard.WaitFor([&] { return heard.lost.size() == 2; }));
    } else {
      EXPECT_TRUE(heard.WaitFor([&] { return heard.arrived.size() == 2; }));
    }
    EXPECT_TRUE(worker.Stop());
    // Row 4 is the mouse's command row: claimed after a plug, freed after an unplug.
    EXPECT_EQ(entries[4].connected, c.unplug ? 0 : 1);
  }
}

// What a worker left behind may still do is recorded outside the listener, which
// it keeps alive until it ends.
struct Afterlife {
  // Shared with KeptListener and outlives it, so the test can read what happened after the
  // listener is gone.
  std::mutex lock;
  std::condition_variable changed;
  int reports = 0;
  bool listenerGone = false;
};

class KeptListener : public IDeviceScanListener {
 public:
  explicit KeptListener(Afterlife& a) : m_afterlife(a) {}
  // Marks the listener's end and wakes the test waiting for it.
  ~KeptListener() override {
    std::lock_guard lock(m_afterlife.lock);
    m_afterlife.listenerGone = true;
    m_afterlife.changed.notify_all();
  }
  void OnDeviceArrived(int) override { Note(); }
  void OnDeviceLost(int) override { Note(); }
  void OnFirstScanDone() override { Note(); }

 private:
  // Counts every callback alike.
  void Note() {
    std::lock_guard lock(m_afterlife.lock);
    ++m_afterlife.reports;
  }
  Afterlife& m_afterlife;
};

TEST_F(ScanTest, AWorkerLeftBehindTouchesNeitherTheListNorTheListener) {
  ShapedBackend shaped(backend, ShapedBackend::Hotplug::Working);
  AddDevice("mouse", V, 0x226E, 2);
  Afterlife afterlife;
  // The list lives on the heap so it can be destroyed while the worker is still stuck.
  auto entries = std::make_unique<std::vector<SupportedDeviceEntry>>(MakeDeviceList());
  const std::vector<SupportedDeviceEntry> before = *entries;
  // The scanner gets the listener as a shared_ptr, and the test keeps no reference of its own.
  auto worker = std::make_unique<CDeviceScanner>(*entries, std::make_shared<KeptListener>(afterlife), &shaped);
  // The first pass's ListNodes will block until the hold is lifted.
  shaped.HoldListing(true);
  ASSERT_TRUE(worker->Start());
  ASSERT_TRUE(shaped.WaitUntilListingHeld());  // stuck inside its first pass

  // The worker cannot leave ListNodes within 10 ms, so Stop fails and leaves the worker behind.
  EXPECT_FALSE(worker->Stop(10));
  EXPECT_FALSE(worker->Running());
  EXPECT_FALSE(worker->Start()) << "a scanner whose worker was left behind does not start again";
  // The window and its list go; the stuck call returns afterwards.
  worker.reset();
  ASSERT_EQ(entries->size(), before.size());
  // The stuck pass wrote nothing into the rows, even after the scanner was destroyed.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE((*entries)[i].IsFree()) << i;
  // The list is gone before the stuck call returns.
  entries.reset();
  // Lifting the hold lets ListNodes return inside the left-behind worker.
  shaped.HoldListing(false);

  std::unique_lock lock(afterlife.lock);
  // The listener is destroyed only after the worker ends and drops its reference.
  ASSERT_TRUE(afterlife.changed.wait_for(lock, std::chrono::seconds(20), [&] { return afterlife.listenerGone; }));
  EXPECT_EQ(afterlife.reports, 0) << "the mouse was found, but nobody was told";
}

TEST_F(ScanTest, AStopWithALimitThatIsMetJoinsTheWorker) {
  scanner.SetMonitoredInterval(kNeverMs);
  ASSERT_TRUE(scanner.Start());
  ASSERT_TRUE(listener.WaitFor([&] { return listener.firstScanDone == 1; }));
  // The worker is waiting on an interval of an hour, so a stop with a 20-second limit reaches it
  // and joins.
  EXPECT_TRUE(scanner.Stop(20000));
  EXPECT_FALSE(scanner.Running());
  AddDevice("mouse", V, 0x226E, 2);
  ASSERT_TRUE(scanner.Start()) << "a stopped scanner starts again";
  backend.SignalHotplug();
  EXPECT_TRUE(listener.WaitFor([&] { return listener.arrived.size() == 2; }));
  // Restarting the scanner does not report the first scan again.
  EXPECT_EQ(listener.firstScanDone, 1);
}

}  // namespace
