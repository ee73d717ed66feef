// Synchronised lighting: the common effect table, the five effect steps and
// the worker that animates the synchronised pages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "lighting/CommonLightEffects.h"
#include "lighting/SyncLightState.h"
#include "lighting/SyncLightWorker.h"

namespace lighting {
namespace {

// Kinds 1 and 9, 2 and 6, and 3 and 7 share one row of kind effects each, and every common effect
// must survive the round trip. For example, kind 2's blinking maps to 6, and CommonEffectOf(2, 6)
// must give back blinking's index 2.
TEST(CommonLightEffects, EachKindsEffectMapsToItsCommonEffectAndBack) {
  struct Row {
    int kind;
    std::array<int, 5> effects;  // breathing, steady, blinking, colour cycle, off
  };
  const Row rows[] = {{1, {5, 6, 23, 4, 28}}, {9, {5, 6, 23, 4, 28}}, {2, {1, 0, 6, 3, 10}},
                      {6, {1, 0, 6, 3, 10}},  {3, {2, 3, 4, 1, 8}},     {7, {2, 3, 4, 1, 8}}};
  for (const Row& r : rows)
    for (int common = 0; common < kCommonEffectCount; ++common) {
      EXPECT_EQ(KindEffectOf(r.kind, common), r.effects[static_cast<size_t>(common)]) << r.kind;
      EXPECT_EQ(CommonEffectOf(r.kind, r.effects[static_cast<size_t>(common)]), common) << r.kind;
    }
  // Effects without a common one, and kinds without a table.
  EXPECT_EQ(CommonEffectOf(2, 7), -1);
  EXPECT_EQ(CommonEffectOf(1, 29), -1);
  EXPECT_EQ(CommonEffectOf(3, 0), -1);
  EXPECT_EQ(CommonEffectOf(5, 1), -1);
  EXPECT_EQ(KindEffectOf(5, 0), -1);
  // For kind 2, common index 5 is one past the five table columns.
  EXPECT_EQ(KindEffectOf(2, 5), -1);
  EXPECT_EQ(KindEffectOf(2, kNoCommonEffect), -1);
}

// Brightness level 4 is the full level: the expected values below scale by 255 at level 4, by 100
// at level 2 and by 50 at level 1.
SyncLightSettings Settings(CommonEffect effect, int speed = 0, int multi = 0) {
  SyncLightSettings s;
  s.effect = static_cast<int>(effect);
  s.brightness = 4;
  s.speed = speed;
  s.multiColour = multi;
  s.colour = Rgb{10, 20, 30};
  return s;
}

// Direction 0 moves the phase down, so the first step wraps from 0 to 127. Direction 1 moves it
// up. The LED brightness is the level brightness times PhaseCurve at the new phase, divided by
// 256.
TEST(SyncLightAnimator, BreathingWalksThePhaseCurveBothWaysAndWraps) {
  CSyncLightAnimator a;
  SyncLightSettings s = Settings(CommonEffect::Breathing);
  s.direction = 0;  // backwards: from 0 to 127
  EXPECT_EQ(a.Step(s, 0), PackLed(Rgb{10, 20, 30}, 255 * PhaseCurve()[127] / 256));
  EXPECT_EQ(a.Phase(), 127);
  s.direction = 1;
  a.Step(s, 0);
  EXPECT_EQ(a.Phase(), 0);
  const uint32_t led = a.Step(s, 0);
  EXPECT_EQ(a.Phase(), 1);
  EXPECT_EQ(LedBrightness(led), 255 * PhaseCurve()[1] / 256);
  // Brightness level 2 scales the curve.
  s.brightness = 2;
  // Phase 63 goes up to 64 on the step, so level 2 gives 100 * PhaseCurve()[64] / 256.
  a.SetPhase(63);
  EXPECT_EQ(LedBrightness(a.Step(s, 0)), 100 * PhaseCurve()[64] / 256);
}

// The wheel moves 16 places only on a step that leaves the phase below 2. After 200 more steps it
// must still sit on a multiple of 16 below 192.
TEST(SyncLightAnimator, MulticolourBreathingMovesTheWheelWhenThePhaseIsLow) {
  CSyncLightAnimator a;
  SyncLightSettings s = Settings(CommonEffect::Breathing, 0, 1);
  s.direction = 1;
  a.Step(s, 0);  // phase 1: below 2
  EXPECT_EQ(a.BreathWheel(), 16);
  EXPECT_EQ(LedColour(a.Step(s, 0)), ColourWheel()[16]);  // phase 2: stays
  EXPECT_EQ(a.BreathWheel(), 16);
  for (int i = 0; i < 200; ++i) a.Step(s, 0);
  EXPECT_EQ(a.BreathWheel() % 16, 0);
  EXPECT_LT(a.BreathWheel(), 192);
}

// The period is 1400 ms at speed 4 and 5600 ms at speed 0. The checks at one millisecond short of
// the period and at exactly the period pin the boundary, which is inclusive. The wheel positions
// seen must be multiples of 14 that reach 182 and then come round to 0.
TEST(SyncLightAnimator, BlinkingFlipsAfterTheSpeedsPeriodAndStepsTheWheelByFourteen) {
  struct Case {
    int speed;
    uint64_t periodMs;
  };
  for (const Case c : {Case{4, 1400}, Case{0, 5600}}) {
    CSyncLightAnimator a;
    const SyncLightSettings s = Settings(CommonEffect::Blinking, c.speed, 1);
    // Starting at one full period after time 0 makes the very first step due to flip.
    uint64_t t = c.periodMs;  // the first step flips at once
    EXPECT_NE(a.Step(s, t), 0u);
    EXPECT_TRUE(a.BlinkOn());
    EXPECT_NE(a.Step(s, t + c.periodMs - 1), 0u) << "not yet";
    EXPECT_EQ(a.Step(s, t + c.periodMs), 0u) << "off after the period";
    EXPECT_FALSE(a.BlinkOn());
    t += c.periodMs;
    std::vector<int> positions{a.BlinkWheel()};
    for (int i = 0; i < 16; ++i) {
      t += c.periodMs;
      a.Step(s, t);
      positions.push_back(a.BlinkWheel());
    }
    EXPECT_EQ(positions[0], 28);
    for (int p : positions) EXPECT_TRUE(p % 14 == 0 && p <= 182) << p;
    EXPECT_NE(std::find(positions.begin(), positions.end(), 182), positions.end());
    EXPECT_NE(std::find(positions.begin() + 1, positions.end(), 0), positions.end()) << "182 is followed by 0";
  }
  // Without multicolour the lit frames carry the fixed colour.
  CSyncLightAnimator a;
  // 10000 ms is past the speed 0 period of 5600 ms, so the first step flips on and shows the fixed
  // colour at full level.
  EXPECT_EQ(a.Step(Settings(CommonEffect::Blinking), 10000), PackLed(Rgb{10, 20, 30}, 255));
}

TEST(SyncLightAnimator, SteadyCycleAndOff) {
  CSyncLightAnimator a;
  SyncLightSettings s = Settings(CommonEffect::Steady);
  s.brightness = 1;
  EXPECT_EQ(a.Step(s, 0), PackLed(Rgb{10, 20, 30}, 50));
  s = Settings(CommonEffect::ColourCycle);
  // Each colour cycle step moves one wheel place, so 192 steps bring the wheel back to 0.
  for (int i = 1; i <= 192; ++i) EXPECT_EQ(a.Step(s, 0), PackLed(ColourWheel()[static_cast<size_t>(i % 192)], 255));
  EXPECT_EQ(a.CycleWheel(), 0);
  EXPECT_EQ(a.Step(Settings(CommonEffect::Off), 0), 0u);
  // An effect outside the common table shows dark.
  s.effect = kNoCommonEffect;
  EXPECT_EQ(a.Step(s, 0), 0u);
}

// A page that records the frames the worker gives it.
class FakePage : public ISyncLightPage {
 public:
  FakePage(int kind, bool open, bool follows) : m_kind(kind), open(open), follows(follows) {}
  int SyncLightKind() const override { return m_kind; }
  bool SyncChannelOpen() const override { return open.load(); }
  bool FollowsSync() const override { return follows.load(); }
  // Called from the worker thread, so the frames sit under the mutex, and waiters are woken on
  // each one. open and follows are atomics because the tests flip them while the worker runs.
  void ShowSyncColour(uint32_t led) override {
    std::lock_guard<std::mutex> g(lock);
    frames.push_back(led);
    changed.notify_all();
  }
  bool WaitFrames(size_t n) {
    std::unique_lock<std::mutex> g(lock);
    // The 20 s bound turns a stalled worker into a failed assertion instead of a hung test.
    return changed.wait_for(g, std::chrono::seconds(20), [&] { return frames.size() >= n; });
  }
  size_t Count() {
    std::lock_guard<std::mutex> g(lock);
    return frames.size();
  }
  std::vector<uint32_t> Frames() {
    std::lock_guard<std::mutex> g(lock);
    return frames;
  }

  int m_kind;
  std::atomic<bool> open, follows;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<uint32_t> frames;
};

TEST(SyncLightWorker, StepsComeEveryThresholdOfTicksBySpeed) {
  CSyncLightState state;
  CSyncLightWorker w(state);
  // Step intervals are threshold ticks times the first pacing value: speed 0 takes 28 ticks, or
  // 448 ms, and speed 4 takes 7 ticks, or 112 ms. Speed 9 gets the same as speed 4.
  w.SetPacing({16, 1000});
  EXPECT_EQ(w.StepIntervalMs(0), 28 * 16);
  EXPECT_EQ(w.StepIntervalMs(4), 7 * 16);
  EXPECT_EQ(w.StepIntervalMs(9), 7 * 16);
}

TEST(SyncLightWorker, AnimatesEveryFollowingPageWithTheSameColourAndNoOther) {
  CSyncLightState state;
  CSyncLightWorker w(state);
  // A long idle wait: the worker must be woken, never found by polling.
  w.SetPacing({1, 3600 * 1000});
  // The mouse is open and following, the pad is following with its channel closed, and the
  // keyboard is open but not following.
  FakePage mouse(2, true, true), lostPad(3, false, true), keyboard(1, true, false);
  w.SetPages({&keyboard, &lostPad, &mouse});
  ASSERT_TRUE(w.Start());
  SyncLightSettings s = Settings(CommonEffect::Breathing, 4);
  s.direction = 1;
  state.Set(s);
  w.Wake();
  ASSERT_TRUE(mouse.WaitFrames(5));
  ASSERT_TRUE(w.Stop(5000));
  // The frames follow the breathing curve step by step, the same on every
  // following page, the lost one included; the page not following gets none.
  CSyncLightAnimator expected;
  const std::vector<uint32_t> frames = mouse.Frames();
  // Breathing here never reads the time argument, so a fresh animator stepped with time 0
  // reproduces the worker's sequence.
  for (uint32_t f : frames) EXPECT_EQ(f, expected.Step(s, 0));
  // The lost pad's frames must be a prefix of the mouse's, at most one short: Stop may land
  // between two pages of one step.
  EXPECT_EQ(lostPad.Frames(), std::vector<uint32_t>(frames.begin(), frames.begin() + lostPad.Count()));
  EXPECT_GE(lostPad.Count() + 1, frames.size());
  EXPECT_EQ(keyboard.Count(), 0u);
}

TEST(SyncLightWorker, StopsAtOnceFromItsIdleWaitAndFromBetweenSteps) {
  CSyncLightState state;
  {
    CSyncLightWorker idle(state);
    idle.SetPacing({1000, 3600 * 1000});
    ASSERT_TRUE(idle.Start());
    EXPECT_TRUE(idle.Stop(5000));  // would hang for an hour if the wait were not interruptible
    EXPECT_FALSE(idle.Running());
  }
  CSyncLightWorker busy(state);
  // With an hour until the first step, Wake must not show a frame at once, and Stop must still
  // return within 5 s.
  busy.SetPacing({3600 * 1000, 3600 * 1000});  // the next step an hour away
  FakePage page(2, true, true);
  busy.SetPages({&page});
  state.Set(Settings(CommonEffect::Steady));
  ASSERT_TRUE(busy.Start());
  busy.Wake();
  EXPECT_TRUE(busy.Stop(5000));
  EXPECT_EQ(page.Count(), 0u);
}

TEST(SyncLightWorker, LeavingSynchronisationStopsThatPagesFrames) {
  CSyncLightState state;
  CSyncLightWorker w(state);
  w.SetPacing({1, 3600 * 1000});
  FakePage mouse(2, true, true), pad(3, true, true);
  w.SetPages({&mouse, &pad});
  state.Set(Settings(CommonEffect::ColourCycle, 4));
  ASSERT_TRUE(w.Start());
  w.Wake();
  ASSERT_TRUE(pad.WaitFrames(2));
  // After this the pad may take at most the one step already under way, while the mouse keeps
  // getting frames.
  pad.follows = false;  // another effect was picked on the pad
  const size_t padFrames = pad.Count();
  const size_t mouseFrames = mouse.Count();
  ASSERT_TRUE(mouse.WaitFrames(mouseFrames + 3));
  EXPECT_LE(pad.Count(), padFrames + 1);  // at most the step that was under way
  mouse.follows = false;
  w.Wake();
  ASSERT_TRUE(w.Stop(5000));
}

}  // namespace
}  // namespace lighting
