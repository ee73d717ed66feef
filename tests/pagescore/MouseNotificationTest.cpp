// Codes the mouse reports on its notification interfaces, through the
// listener threads into the page state.
#include <condition_variable>

#include "MouseLabFixture.h"
#include "pages/core/NotificationListener.h"

namespace pages::test {
namespace {

// How long WaitForCodes waits before it reports a timeout.
constexpr int kWaitMs = 2000;

// Hands every code to the core and lets the test wait for a count of them.
class NotificationTest : public MouseLabTest {
 protected:
  std::mutex codesLock;
  std::condition_variable codesChanged;
  std::vector<std::pair<uint16_t, bool>> codes;
  // The callback lets the core handle the code first and only then records it, so by the time
  // WaitForCodes returns the core has already acted. The listener is declared after the lock,
  // condition and vector it uses, so it is destroyed before them.
  CNotificationListener listener{
      [this](uint16_t code, bool fromCable) {
        core.HandleNotification(code, fromCable);
        std::lock_guard<std::mutex> g(codesLock);
        codes.emplace_back(code, fromCable);
        codesChanged.notify_all();
      },
      NotificationDecoding::CodeBytes, &lab};

  // Returns false if fewer than count codes arrive within 2000 ms.
  bool WaitForCodes(size_t count) {
    std::unique_lock<std::mutex> g(codesLock);
    return codesChanged.wait_for(g, std::chrono::milliseconds(kWaitMs),
                                 [&] { return codes.size() >= count; });
  }
  std::string PathOf(int row) const { return list[static_cast<size_t>(row)].path; }
};

TEST_F(NotificationTest, ProfileSwitchOnTheMouseReachesThePage) {
  Connect(kCableRow);
  ASSERT_TRUE(listener.OpenCable(PathOf(kCableNotificationRow)));
  // A profile switch on the mouse arrives as one code, which sets profile 3 and refreshes the page
  // once.
  ASSERT_TRUE(lab.SwitchProfile(sim::LabDevice::Mouse, 3));
  ASSERT_TRUE(WaitForCodes(1));
  EXPECT_EQ(core.CurrentProfile(), 3);
  EXPECT_EQ(host.refreshes, 1);

  ASSERT_TRUE(lab.SwitchProfileAndStage(sim::LabDevice::Mouse, 2, 5));
  ASSERT_TRUE(WaitForCodes(2));
  EXPECT_EQ(core.CurrentProfile(), 2);
  EXPECT_EQ(core.CurrentStage(), 5);
  EXPECT_EQ(host.refreshes, 2);
  // The second code is recorded as coming from the cable.
  EXPECT_EQ(codes[1], std::make_pair(uint16_t{0x1152}, true));
}

TEST_F(NotificationTest, ReceiverListenerReportsItsCodes) {
  Connect(kReceiverRow);
  ASSERT_TRUE(listener.OpenReceiver(PathOf(kReceiverNotificationRow)));
  ASSERT_TRUE(lab.SwitchProfileAndStage(sim::LabDevice::Receiver, 1, 2));
  ASSERT_TRUE(WaitForCodes(1));
  // A code from the receiver is marked as not from the cable.
  EXPECT_EQ(codes[0], std::make_pair(uint16_t{0x1121}, false));
  EXPECT_EQ(core.CurrentProfile(), 1);
  EXPECT_EQ(core.CurrentStage(), 2);
}

TEST_F(NotificationTest, CodeReactions) {
  struct Case {
    const char* name;
    uint16_t code;
    bool fromCable;
    bool channelOpen;
    int refreshes;
    size_t timers;
    int profile;
  };
  // A profile code changes the profile and refreshes the page only while the channel is open; a
  // re-read request starts one timer.
  const Case cases[] = {
      {"re-read request", 0x0401, true, true, 0, 1, 0},
      {"key press", 0x0403, true, true, 0, 0, 0},
      {"profile while open", 0x1007, false, true, 1, 0, 7},
      {"profile while closed", 0x1007, true, false, 0, 0, 0},
      {"profile and stage while closed", 0x1137, true, false, 0, 0, 0},
      {"unknown code", 0x0520, true, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHost h;
    CMouseProfiledata p;
    // Each case has its own channel, opened or closed only by SetOpen, with no connector involved.
    device::CDeviceCommandChannel ch(&lab);
    ch.SetOpen(c.channelOpen);
    CMouseDeviceCore fresh(ch, p, h);
    fresh.HandleNotification(c.code, c.fromCable);
    EXPECT_EQ(h.refreshes, c.refreshes);
    EXPECT_EQ(h.timers.size(), c.timers);
    EXPECT_EQ(fresh.CurrentProfile(), c.profile);
  }
  RecordingHost h;
  CMouseProfiledata p;
  device::CDeviceCommandChannel ch(&lab);
  CMouseDeviceCore fresh(ch, p, h);
  fresh.HandleNotification(kReadAgainCode, true);
  // kReadAgainCode asks for a settings read after 50 ms.
  EXPECT_EQ(h.timers, (std::vector<std::pair<int, int>>{{platform::kReadSettingsTimerId, 50}}));
}

TEST_F(NotificationTest, ClosingReleasesTheBlockedReadAndReopenWorks) {
  Connect(kCableRow);
  ASSERT_TRUE(listener.OpenCable(PathOf(kCableNotificationRow)));
  ASSERT_TRUE(listener.OpenReceiver(PathOf(kReceiverNotificationRow)));
  EXPECT_TRUE(listener.Channel().IsOpen());
  listener.CloseCable();  // returns only after the thread ended
  listener.CloseReceiver();
  EXPECT_FALSE(listener.CableOpen());
  // With both interfaces closed, the listener's channel is closed too.
  EXPECT_FALSE(listener.Channel().IsOpen());

  // After closing, the cable side can be opened again and delivers codes.
  ASSERT_TRUE(listener.OpenCable(PathOf(kCableNotificationRow)));
  ASSERT_TRUE(lab.Notify(sim::LabDevice::Mouse, kReadAgainCode));
  ASSERT_TRUE(WaitForCodes(1));
  EXPECT_EQ(codes[0].first, kReadAgainCode);
}

TEST_F(NotificationTest, UnpluggedMouseEndsItsListener) {
  Connect(kCableRow);
  ASSERT_TRUE(listener.OpenCable(PathOf(kCableNotificationRow)));
  ASSERT_TRUE(lab.Unplug(sim::LabDevice::Mouse));
  listener.CloseCable();
  EXPECT_FALSE(listener.CableOpen());
  // Once the mouse is unplugged, its notification path can no longer be opened.
  EXPECT_FALSE(listener.OpenCable(PathOf(kCableNotificationRow)));
}

}  // namespace
}  // namespace pages::test
