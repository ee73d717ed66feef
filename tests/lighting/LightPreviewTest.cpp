// The light preview unit: which steps it reports as new frames, its thread's
// stepping and sleeping, without any window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "lighting/LightPreview.h"

namespace lighting {
namespace {

constexpr auto kWait = std::chrono::seconds(5);

// Writes the next value of a script into LED 0 on each step and records what
// the preview asked of it; the interval is fixed (-1: a steady effect).
class ScriptedSteps : public ILightStepTable {
 public:
  struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<uint32_t> script;
    std::vector<int> elapsed;  // per step
    int intervalMs = -1;
    int Steps() {
      std::lock_guard<std::mutex> g(lock);
      return static_cast<int>(elapsed.size());
    }
    bool WaitForSteps(int count) {
      std::unique_lock<std::mutex> g(lock);
      return changed.wait_for(g, kWait, [&] { return static_cast<int>(elapsed.size()) >= count; });
    }
  };
  explicit ScriptedSteps(Shared& shared) : m_shared(shared) {}
  void Step(CLightEngine& engine, int, int elapsedMs) override {
    std::lock_guard<std::mutex> g(m_shared.lock);
    const size_t n = m_shared.elapsed.size();
    if (!m_shared.script.empty()) engine.SetLedValue(0, m_shared.script[std::min(n, m_shared.script.size() - 1)]);
    m_shared.elapsed.push_back(elapsedMs);
    m_shared.changed.notify_all();
  }
  int IntervalMs(const CLightEngine&, int, int) override { return m_shared.intervalMs; }

 private:
  Shared& m_shared;
};

class LightPreviewTest : public ::testing::Test {
 protected:
  ScriptedSteps::Shared steps;
  CLightPreview preview{std::make_unique<ScriptedSteps>(steps)};
  std::mutex framesLock;
  std::condition_variable framesChanged;
  std::vector<uint32_t> frames;  // LED 0 of each reported frame

  void SetUp() override {
    preview.SetLedCount(4);
    preview.SetFrameReady([this] {
      // On the stepping thread, so the frame is the one reported.
      const uint32_t led0 = preview.GetLedValue(0);
      std::lock_guard<std::mutex> g(framesLock);
      frames.push_back(led0);
      framesChanged.notify_all();
    });
  }
  void TearDown() override { preview.Stop(); }
  size_t Frames() {
    std::lock_guard<std::mutex> g(framesLock);
    return frames.size();
  }
  bool WaitForFrames(size_t count) {
    std::unique_lock<std::mutex> g(framesLock);
    return framesChanged.wait_for(g, kWait, [&] { return frames.size() >= count; });
  }
};

TEST_F(LightPreviewTest, ReportsEachChangedFrameOnce) {
  steps.script = {1, 1, 2, 2, 2, 3, 1};
  for (size_t i = 0; i < steps.script.size(); ++i) preview.StepEffect(0, 0);
  EXPECT_EQ(frames, (std::vector<uint32_t>{1, 2, 3, 1}));
}

TEST_F(LightPreviewTest, AFrameShownByTheRendererIsNotReportedAgain) {
  steps.script = {1, 2, 2, 1};
  preview.StepEffect(0, 0);                          // 1: reported
  preview.SetLedValue(0, 2);                         // changed outside a step...
  EXPECT_EQ(preview.TakeFrameToShow().leds[0], 2u);  // ...and drawn
  preview.StepEffect(0, 0);                          // 2 again: on screen already
  preview.StepEffect(0, 0);
  preview.StepEffect(0, 0);                          // 1: new
  EXPECT_EQ(frames, (std::vector<uint32_t>{1, 1}));
}

TEST_F(LightPreviewTest, HiddenReportsNothingAndShowingReportsTheCurrentFrame) {
  steps.script = {1, 2, 3, 3};
  preview.SetVisible(false);
  for (int i = 0; i < 3; ++i) preview.StepEffect(0, 0);
  EXPECT_EQ(Frames(), 0u);
  preview.SetVisible(true);
  preview.StepEffect(0, 0);  // the same frame as the last step, reported once now
  preview.StepEffect(0, 0);
  EXPECT_EQ(frames, (std::vector<uint32_t>{3}));
}

TEST_F(LightPreviewTest, SteadyEffectStepsOnceAndSleepsUntilWoken) {
  steps.script = {7};
  steps.intervalMs = -1;
  preview.Start();
  ASSERT_TRUE(WaitForFrames(1));
  // Each wake-up looks again (a settings change would show here), but the
  // frame stays: nothing more is reported.
  for (int i = 0; i < 4; ++i) {
    const int seen = steps.Steps();
    preview.Wake();
    ASSERT_TRUE(steps.WaitForSteps(seen + 1));
  }
  EXPECT_EQ(Frames(), 1u);
}

TEST_F(LightPreviewTest, RunConditionHoldsTheThreadUntilItHoldsAndAWakeUp) {
  PreviewPacing pacing;
  pacing.idleRecheckMs = 3'600'000;  // only the wake-up can get it going
  preview.SetPacing(pacing);
  std::atomic<bool> open{false};
  preview.SetRunCondition([&] { return open.load(); });
  steps.script = {5};
  preview.Start();
  preview.Wake();  // looked at, still closed
  open = true;
  preview.Wake();
  ASSERT_TRUE(WaitForFrames(1));
  EXPECT_EQ(frames[0], 5u);
}

TEST_F(LightPreviewTest, StepsDueWhileAsleepRunTogetherEachWithItsOwnTime) {
  PreviewPacing pacing;
  pacing.minWakeMs = 50;
  preview.SetPacing(pacing);
  steps.intervalMs = 1;
  steps.script = {1, 2, 3};  // the frame changes on the first steps only
  preview.Start();
  // The first wake-up's steps, then at least 50 ms later the next batch:
  // every 1 ms step that fell due ran, each told 1 ms passed.
  ASSERT_TRUE(steps.WaitForSteps(50));
  std::lock_guard<std::mutex> g(steps.lock);
  for (size_t i = 1; i < steps.elapsed.size(); ++i) ASSERT_EQ(steps.elapsed[i], 1) << i;
}

TEST_F(LightPreviewTest, StopEndsAWaitWithoutDeadlineAndStartsAgain) {
  preview.SetVisible(false);
  preview.Start();
  preview.Stop();
  EXPECT_FALSE(preview.Running());
  preview.SetVisible(true);
  steps.script = {4};
  preview.Start();
  EXPECT_TRUE(preview.Running());
  ASSERT_TRUE(WaitForFrames(1));
}

}  // namespace
}  // namespace lighting
