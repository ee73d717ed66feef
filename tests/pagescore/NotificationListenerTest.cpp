// The notification listener of any page kind: each link's reports decoded as
// the kind reads them, against the lab's real notification collections.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "common/LabDoubles.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "pages/core/NotificationListener.h"
#include "sim/Lab.h"

namespace pages::test {
namespace {

// Every test starts with the mouse pad, the mouse and the receiver plugged into one lab, and with
// a single scan pass run over list. Recorder's handler stores each code it gets under lock and
// wakes WaitForCodes, which gives the handler five seconds to catch up.
class NotificationListenerTest : public ::testing::Test {
 protected:
  sim::CLab lab;
  std::vector<device::SupportedDeviceEntry> list = device::MakeDeviceList();
  std::mutex lock;
  std::condition_variable changed;
  // Each entry is a received code plus the handler's cable flag. The handler appends under lock,
  // and the test reads under the same lock.
  std::vector<std::pair<uint16_t, bool>> codes;

  void SetUp() override {
    for (sim::LabDevice d : {sim::LabDevice::MousePad, sim::LabDevice::Mouse, sim::LabDevice::Receiver})
      ASSERT_TRUE(lab.Plug(d));
    labtest::NullScanListener listener;
    // The pass runs before any test looks up paths in list, because NotificationPath only returns
    // entries marked connected.
    device::CDeviceScanner(list, listener, &lab).RunPass();
  }
  CNotificationListener::Handler Recorder() {
    return [this](uint16_t code, bool fromCable) {
      std::lock_guard<std::mutex> g(lock);
      codes.emplace_back(code, fromCable);
      changed.notify_all();
    };
  }
  // The predicate is checked under the lock before waiting, so codes that were recorded earlier
  // count. The result is false if count is not reached within five seconds.
  bool WaitForCodes(size_t count) {
    std::unique_lock<std::mutex> g(lock);
    return changed.wait_for(g, std::chrono::seconds(5), [&] { return codes.size() >= count; });
  }
  // Returns an empty string when no connected notification endpoint of that kind is in the list,
  // and the tests assert against that.
  std::string NotificationPath(device::DeviceKind kind) const {
    for (const auto& e : list)
      if (e.Kind() == kind && e.Role() == device::EndpointRole::Notification && e.connected) return e.path;
    return {};
  }
};

TEST_F(NotificationListenerTest, EachKindsDecodingYieldsTheReadAgainCode) {
  struct Case {
    const char* name;
    sim::LabDevice device;
    device::DeviceKind kind;
    NotificationDecoding decoding;
    bool cable;
  };
  const Case cases[] = {
      {"mouse pad, first usage", sim::LabDevice::MousePad, device::DeviceKind::MousePad,
       NotificationDecoding::FirstUsage, true},
      {"mouse, code bytes", sim::LabDevice::Mouse, device::DeviceKind::Mouse, NotificationDecoding::CodeBytes, true},
      {"receiver, code bytes", sim::LabDevice::Receiver, device::DeviceKind::MouseReceiver,
       NotificationDecoding::CodeBytes, false},
  };
  // Each case gets a fresh listener and a cleared record. One code, 0x0401, must come back once,
  // tagged true for a cable opening and false for the receiver.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    codes.clear();
    CNotificationListener listener(Recorder(), c.decoding, &lab);
    const std::string path = NotificationPath(c.kind);
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(c.cable ? listener.OpenCable(path) : listener.OpenReceiver(path));
    EXPECT_TRUE(listener.Channel().IsOpen());
    ASSERT_TRUE(lab.Notify(c.device, 0x0401));
    ASSERT_TRUE(WaitForCodes(1));
    listener.CloseAll();
    EXPECT_FALSE(listener.AnyOpen());
    EXPECT_FALSE(listener.Channel().IsOpen());
    // The lock is held because the handler writes codes under it.
    std::lock_guard<std::mutex> g(lock);
    EXPECT_EQ(codes, (std::vector<std::pair<uint16_t, bool>>{{0x0401, c.cable}}));
  }
}

TEST_F(NotificationListenerTest, ReopeningOnAnotherPathMovesTheListener) {
  CNotificationListener listener(Recorder(), NotificationDecoding::CodeBytes, &lab);
  const std::string mouse = NotificationPath(device::DeviceKind::Mouse);
  const std::string pad = NotificationPath(device::DeviceKind::MousePad);
  ASSERT_TRUE(listener.OpenCable(mouse));
  // Opening the path already being read still succeeds.
  ASSERT_TRUE(listener.OpenCable(mouse));  // already reading it
  EXPECT_TRUE(listener.CableOpen());
  ASSERT_TRUE(lab.Notify(sim::LabDevice::Mouse, 0x0401));
  ASSERT_TRUE(WaitForCodes(1));
  // Moved to another path: the first one is no longer read.
  ASSERT_TRUE(listener.OpenCable(pad));
  // If the mouse path were still read, 0x0402 alone would satisfy the wait for two codes, and the
  // comparison below would then fail.
  ASSERT_TRUE(lab.Notify(sim::LabDevice::Mouse, 0x0402));
  ASSERT_TRUE(lab.Notify(sim::LabDevice::MousePad, 0x0403));
  ASSERT_TRUE(WaitForCodes(2));
  listener.CloseAll();
  std::lock_guard<std::mutex> g(lock);
  EXPECT_EQ(codes, (std::vector<std::pair<uint16_t, bool>>{{0x0401, true}, {0x0403, true}}));
}

}  // namespace
}  // namespace pages::test
