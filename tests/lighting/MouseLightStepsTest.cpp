// The mouse's own preview effects: effect table, wave, chase, running light
// and the reactive fade, driven step by step on a bare light engine.
#include <gtest/gtest.h>

#include <vector>

#include "lighting/MouseLightSteps.h"

namespace lighting {
namespace {

// Which wave group each of the mouse's 15 LEDs belongs to, written out per
// LED so a slip in the group lists shows up as a wrong LED.
constexpr int kGroupOfLed[15] = {0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 6};

class MouseLightTest : public ::testing::Test {
 protected:
  CLightEngine engine;
  CMouseLightSteps steps;

  void SetUp() override { engine.SetLedCount(15); }
  void Level(int level, int speed = 0) {
    engine.Settings().light = static_cast<uint8_t>(level);
    engine.Settings().speed = static_cast<uint8_t>(speed);
  }
  Rgb Wheel(int index) const { return ColourWheel()[((index % 192) + 192) % 192]; }
};

// ---------------------------------------------------------------- table

TEST(MouseLightTable, IntervalsByEffectAndSpeed) {
  struct Row {
    int effect;
    int ms[4];  // speed levels 0..3
  };
  const Row rows[] = {
      {0, {-1, -1, -1, -1}},  // steady: re-stepped on a settings change only
      {1, {3, 2, 1, 1}},      // the fast effects: 0 ms is raised to 1
      {2, {3, 2, 1, 1}},   {3, {3, 2, 1, 1}},     {4, {3, 2, 1, 1}},   {5, {3, 2, 1, 1}},
      {6, {28, 23, 18, 13}}, {7, {28, 23, 18, 13}}, {8, {28, 23, 18, 13}},
      {10, {-1, -1, -1, -1}},  // dark
      {9, {0, 0, 0, 0}},       // custom frame list, every tick
      {11, {0, 0, 0, 0}},  {255, {0, 0, 0, 0}},   {-1, {0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    for (int speed = 0; speed < 4; ++speed)
      EXPECT_EQ(MouseEffectIntervalMs(r.effect, speed), r.ms[speed]) << r.effect << "/" << speed;
    // Speed levels outside 0..3 clamp to the nearest end.
    EXPECT_EQ(MouseEffectIntervalMs(r.effect, -5), r.ms[0]) << r.effect;
    EXPECT_EQ(MouseEffectIntervalMs(r.effect, 4), r.ms[3]) << r.effect;
    EXPECT_EQ(MouseEffectIntervalMs(r.effect, 200), r.ms[3]) << r.effect;
  }
  for (int effect = -2; effect < 14; ++effect)
    EXPECT_EQ(IsMouseTableEffect(effect), (effect >= 0 && effect <= 8) || effect == 10) << effect;
}

// ---------------------------------------------------------------- wave

TEST_F(MouseLightTest, WaveGivesEachGroupTheWheelColourSevenPlacesOn) {
  struct Row {
    int wheelBefore;
    int wheelAfter;
  };
  // 185 -> 186 puts groups 1..6 past the end of the wheel; 191 wraps the index.
  const Row rows[] = {{0, 1}, {185, 186}, {191, 0}};
  for (const auto& r : rows) {
    Level(3);
    engine.Counters().wheelIndex = r.wheelBefore;
    const auto generation = engine.FrameGeneration();
    steps.StepWave(engine);
    EXPECT_EQ(engine.Counters().wheelIndex, r.wheelAfter);
    EXPECT_GT(engine.FrameGeneration(), generation);
    for (int led = 0; led < 15; ++led) {
      const int g = kGroupOfLed[led];
      EXPECT_EQ(engine.GetLedValue(led), PackLed(Wheel(r.wheelAfter + 1 + 7 * g), 175))
          << "wheel " << r.wheelBefore << " LED " << led << " group " << g;
    }
  }
  // LEDs 7 and 14 are the rear strip, one colour with LED 6.
  EXPECT_EQ(engine.GetLedValue(7), engine.GetLedValue(6));
  EXPECT_EQ(engine.GetLedValue(14), engine.GetLedValue(6));
  EXPECT_NE(engine.GetLedValue(7), engine.GetLedValue(8));
}

TEST_F(MouseLightTest, ChaseLightsOneGroupAtATimeAndWraps) {
  Level(4);
  engine.Counters().wheelIndex = 40;
  for (int call = 0; call < 9; ++call) {
    const int lit = call % 7;
    EXPECT_EQ(steps.ChaseGroup(), lit);
    steps.StepChase(engine);
    for (int led = 0; led < 15; ++led) {
      const uint32_t expected = kGroupOfLed[led] == lit ? PackLed(Wheel(41 + 7 * lit), 255) : 0u;
      EXPECT_EQ(engine.GetLedValue(led), expected) << "call " << call << " LED " << led;
    }
  }
  EXPECT_EQ(engine.Counters().wheelIndex, 40);
}

// ---------------------------------------------------------------- running light

// LEDs 0..4 lit after row i: filling one per row, full, emptying from LED 0.
bool LitAfterRow(int row, int led) {
  if (row < 4) return led <= row;
  if (row <= 14) return true;
  if (row <= 18) return led >= row - 14;
  return false;
}

TEST_F(MouseLightTest, RunningLightShowsOneRowPerCallAndStartsOver) {
  Level(2, 1);
  engine.Counters().wheelIndex = 50;
  // Each row settles all of LEDs 0..4, whatever they showed: start every row
  // from a foreign colour so a missing lit or dark entry shows.
  const uint32_t foreign = PackLed({1, 2, 3}, 77);
  for (int call = 0; call < 2 * CMouseLightSteps::kRunningRows; ++call) {
    const int row = call % CMouseLightSteps::kRunningRows;
    ASSERT_EQ(steps.RunningRow(), row);
    for (int led = 0; led < 15; ++led) engine.SetLedValue(led, foreign);
    EXPECT_EQ(steps.StepRunningLight(engine), 240) << row;
    for (int led = 0; led < 5; ++led) {
      const uint32_t v = engine.GetLedValue(led);
      EXPECT_EQ(LedColour(v), Wheel(50)) << "row " << row << " LED " << led;
      EXPECT_EQ(LedBrightness(v), LitAfterRow(row, led) ? 100 : 0) << "row " << row << " LED " << led;
    }
    for (int led = 5; led < 15; ++led) EXPECT_EQ(engine.GetLedValue(led), foreign) << led;
  }
  EXPECT_EQ(engine.Counters().wheelIndex, 50);
}

TEST_F(MouseLightTest, RunningLightFromDarkFillsAndEmpties) {
  Level(4);
  int litCount[CMouseLightSteps::kRunningRows];
  for (int row = 0; row < CMouseLightSteps::kRunningRows; ++row) {
    steps.StepRunningLight(engine);
    litCount[row] = 0;
    for (int led = 0; led < 15; ++led) litCount[row] += LedBrightness(engine.GetLedValue(led)) > 0;
  }
  const int expected[] = {1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                          4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int row = 0; row < CMouseLightSteps::kRunningRows; ++row)
    EXPECT_EQ(litCount[row], expected[row]) << row;
}

TEST_F(MouseLightTest, RunningLightPauseFollowsSpeed) {
  const std::pair<int, int> rows[] = {{0, 300}, {1, 240}, {2, 180}, {3, 120}, {4, 60}, {9, 60}};
  for (const auto& [speed, pause] : rows) {
    Level(4, speed);
    EXPECT_EQ(steps.StepRunningLight(engine), pause) << speed;
  }
}

// ---------------------------------------------------------------- reactive

TEST_F(MouseLightTest, ReactiveFadesInToFullThenOutToRest) {
  Level(4);
  steps.Seed(1234);
  steps.StartReactive(engine);
  std::vector<int> colours;
  for (int led = 0; led < 15; ++led) {
    const auto& r = steps.Reactive()[led];
    EXPECT_EQ(r.state, CMouseLightSteps::kReactiveFadingIn) << led;
    EXPECT_EQ(r.brightness, 0) << led;
    ASSERT_GE(r.colourIndex, 0);
    ASSERT_LT(r.colourIndex, 192);
    colours.push_back(r.colourIndex);
  }
  // The same seed gives the same colours.
  CMouseLightSteps again;
  again.Seed(1234);
  again.StartReactive(engine);
  for (int led = 0; led < 15; ++led) EXPECT_EQ(again.Reactive()[led].colourIndex, colours[led]);

  // 17 steps up by 15 to 255, 17 down to 0, then rest.
  for (int step = 1; step <= 36; ++step) {
    const int brightness = step <= 17 ? 15 * step : step <= 34 ? 255 - 15 * (step - 17) : 0;
    const int state = step < 17    ? CMouseLightSteps::kReactiveFadingIn
                      : step < 34  ? CMouseLightSteps::kReactiveFadingOut
                                   : CMouseLightSteps::kReactiveResting;
    steps.StepReactive(engine);
    for (int led = 0; led < 15; ++led) {
      const auto& r = steps.Reactive()[led];
      EXPECT_EQ(r.brightness, brightness) << "step " << step << " LED " << led;
      EXPECT_EQ(r.state, state) << "step " << step << " LED " << led;
      const uint32_t shown = state == CMouseLightSteps::kReactiveResting
                                 ? 0u
                                 : PackLed(Wheel(colours[led]), brightness);
      EXPECT_EQ(engine.GetLedValue(led), shown) << "step " << step << " LED " << led;
    }
  }
}

TEST_F(MouseLightTest, ReactiveScalesByLevelAndRestartsFromDark) {
  Level(2);  // level brightness 100
  steps.Seed(7);
  steps.StartReactive(engine);
  const Rgb c = Wheel(steps.Reactive()[3].colourIndex);
  const std::pair<int, int> rows[] = {{1, 15 * 100 / 255}, {8, 120 * 100 / 255}, {17, 100},
                                      {18, 240 * 100 / 255}};
  int taken = 0;
  for (const auto& [after, shown] : rows) {
    while (taken < after) {
      steps.StepReactive(engine);
      ++taken;
    }
    EXPECT_EQ(engine.GetLedValue(3), PackLed(c, shown)) << after;
  }
  // A new press while fading out starts every LED over from brightness 0.
  steps.StartReactive(engine);
  steps.StepReactive(engine);
  EXPECT_EQ(steps.Reactive()[3].state, CMouseLightSteps::kReactiveFadingIn);
  EXPECT_EQ(steps.Reactive()[3].brightness, 15);
}

TEST_F(MouseLightTest, ResetGoesBackToTheStart) {
  Level(4);
  steps.StepRunningLight(engine);
  steps.StepChase(engine);
  steps.StartReactive(engine);
  steps.Reset();
  EXPECT_EQ(steps.RunningRow(), 0);
  EXPECT_EQ(steps.ChaseGroup(), 0);
  EXPECT_EQ(steps.Reactive()[0].state, CMouseLightSteps::kReactiveResting);
  steps.StepReactive(engine);
  EXPECT_EQ(engine.GetLedValue(0), 0u);
}

// ---------------------------------------------------------------- LED counts

TEST_F(MouseLightTest, FewerLedsAreSkippedSafely) {
  for (size_t count : {0u, 1u, 3u, 8u, 14u}) {
    engine.SetLedCount(count);
    Level(4);
    CMouseLightSteps s;
    for (int i = 0; i < 40; ++i) {
      s.StepWave(engine);
      s.StepChase(engine);
      s.StepRunningLight(engine);
      if (i % 20 == 0) s.StartReactive(engine);
      s.StepReactive(engine);
    }
    EXPECT_EQ(engine.LedCount(), count);
    for (size_t i = count; i < s.Reactive().size(); ++i)
      EXPECT_EQ(s.Reactive()[i].state, CMouseLightSteps::kReactiveResting) << count << "/" << i;
  }
  // With 8 LEDs, LED 7 is still the rear strip while 14 is simply absent.
  engine.SetLedCount(8);
  CMouseLightSteps s;
  s.StepWave(engine);
  EXPECT_EQ(engine.GetLedValue(7), engine.GetLedValue(6));
  EXPECT_NE(engine.GetLedValue(7), 0u);
}

TEST_F(MouseLightTest, ReactiveLeavesLedsPastItsRecordsAlone) {
  engine.SetLedCount(40);
  Level(4);
  const uint32_t mark = PackLed({9, 9, 9}, 9);
  for (int led = 32; led < 40; ++led) engine.SetLedValue(led, mark);
  steps.StartReactive(engine);
  for (int i = 0; i < 5; ++i) steps.StepReactive(engine);
  for (int led = 32; led < 40; ++led) EXPECT_EQ(engine.GetLedValue(led), mark) << led;
  EXPECT_EQ(LedBrightness(engine.GetLedValue(31)), 75);
}

}  // namespace
}  // namespace lighting
