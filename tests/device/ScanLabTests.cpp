// The scan against the lab's devices, with their real report descriptors.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "device/hid/HidPath.h"
#include "sim/Lab.h"

using namespace device;
using sim::LabDevice;

namespace {

// Listener that records the scan's reports under a lock and wakes WaitFor after each one.
class Reports : public IDeviceScanListener {
 public:
  std::vector<int> arrived, lost;
  int firstScanDone = 0;
  void OnDeviceArrived(int i) override { Note([&] { arrived.push_back(i); }); }
  void OnDeviceLost(int i) override { Note([&] { lost.push_back(i); }); }
  void OnFirstScanDone() override { Note([&] { ++firstScanDone; }); }
  // Re-checks done under the lock on each report, and gives false after 20 seconds without
  // success.
  bool WaitFor(const std::function<bool()>& done) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(20), done);
  }
  // Arrival order follows scan order, so tests compare a sorted copy.
  std::vector<int> SortedArrivals() {
    std::lock_guard lock(m_lock);
    auto v = arrived;
    std::sort(v.begin(), v.end());
    return v;
  }

 private:
  // Runs the change and notifies while holding the lock, so a waiter cannot miss it.
  template <class F>
  void Note(F f) {
    std::lock_guard lock(m_lock);
    f();
    m_changed.notify_all();
  }
  std::mutex m_lock;
  std::condition_variable m_changed;
};

class ScanLabTest : public ::testing::Test {
 protected:
  sim::CLab lab;
  std::vector<SupportedDeviceEntry> list = MakeDeviceList();
  Reports reports;
  // Members are built in declaration order, so the lab, list and listener exist before the scanner
  // that refers to them, and the scanner is destroyed first.
  CDeviceScanner scanner{list, reports, &lab};
};

TEST_F(ScanLabTest, EveryLabDeviceClaimsItsRows) {
  for (LabDevice d : {LabDevice::Mouse, LabDevice::Receiver, LabDevice::Keyboard,
                      LabDevice::MousePad, LabDevice::Headset})
    ASSERT_TRUE(lab.Plug(d));
  // The second pass must report nothing more, so the arrivals are exactly the first pass's claims.
  scanner.RunPass();
  scanner.RunPass();
  // The five devices claim nine rows; rows 2 and 3 stay free.
  EXPECT_EQ(reports.SortedArrivals(), (std::vector<int>{0, 1, 4, 5, 6, 7, 8, 9, 10}));
  const struct {
    int entry;
    std::string node;
  } claims[] = {{0, sim::CLab::CommandNode(LabDevice::Keyboard)},
                {1, sim::CLab::NotificationNode(LabDevice::Keyboard)},
                {4, sim::CLab::CommandNode(LabDevice::Mouse)},
                {5, sim::CLab::NotificationNode(LabDevice::Mouse)},
                {6, sim::CLab::CommandNode(LabDevice::Receiver)},
                {7, sim::CLab::NotificationNode(LabDevice::Receiver)},
                {8, sim::CLab::CommandNode(LabDevice::MousePad)},
                {9, sim::CLab::NotificationNode(LabDevice::MousePad)},
                {10, sim::CLab::CommandNode(LabDevice::Headset)}};
  for (const auto& c : claims) {
    SCOPED_TRACE(c.entry);
    // HidPathNode keeps only the node part of a claimed path.
    EXPECT_EQ(HidPathNode(list[c.entry].path), c.node);
  }
  EXPECT_TRUE(list[2].IsFree());
  EXPECT_TRUE(list[3].IsFree());
}

TEST_F(ScanLabTest, UnplugAndReplugOfTheCableMouse) {
  lab.Plug(LabDevice::Mouse);
  lab.Plug(LabDevice::Receiver);
  scanner.RunPass();
  lab.Unplug(LabDevice::Mouse);
  scanner.RunPass();
  // Only the mouse's two rows are lost.
  EXPECT_EQ(reports.lost, (std::vector<int>{4, 5}));
  EXPECT_EQ(list[6].connected, 1) << "the receiver stays";
  lab.Plug(LabDevice::Mouse);
  scanner.RunPass();
  // Six arrivals: four from the first pass and two when the mouse comes back.
  EXPECT_EQ(reports.arrived.size(), 6u);
  EXPECT_EQ(list[4].connected, 1);
}

TEST_F(ScanLabTest, WorkerFollowsTheLabsHotplugSignal) {
  // Only the lab's plug signal can bring a pass: the loss comes from the presence check it runs.
  scanner.SetInterval(60 * 60 * 1000);
  scanner.SetMonitoredInterval(60 * 60 * 1000);
  ASSERT_TRUE(scanner.Start());
  ASSERT_TRUE(reports.WaitFor([&] { return reports.firstScanDone == 1; }));
  lab.Plug(LabDevice::MousePad);
  // Two arrivals are the mouse pad's command and notification rows.
  EXPECT_TRUE(reports.WaitFor([&] { return reports.arrived.size() == 2; }));
  lab.Unplug(LabDevice::MousePad);
  // The unplug is found through the lab's signal, which leads to a presence check.
  EXPECT_TRUE(reports.WaitFor([&] { return reports.lost.size() == 2; }));
  scanner.Stop();
  // Stopping after the loss leaves the pad's command row free.
  EXPECT_TRUE(list[8].IsFree());
}

}  // namespace
