// The keyboard's own preview effects: their timing rows, the ripple rings in
// the flash slots, the per-key colours and the wave across the keys.
#include <gtest/gtest.h>

#include "lighting/KeyboardLightSteps.h"

namespace lighting {
namespace {

// Fixture with five LEDs and five key points in a row, so LED i is the key at x = i. Lit() reads
// LED brightness only, so it shows where a ripple ring is without depending on colour.
class KeyboardStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetLedCount(5);
    // Five keys in a row, one key width apart.
    steps.SetKeyPoints({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // Level 4 gives full brightness (255). Red 255 with multiColor 0 gives the effects a fixed
    // colour to draw.
    engine.Settings().light = 4;
    engine.Settings().red = 255;
    engine.Settings().multiColor = 0;
  }
  // Indices of the LEDs whose packed brightness is above zero, in ascending order.
  std::vector<int> Lit() const {
    std::vector<int> lit;
    for (size_t i = 0; i < engine.LedCount(); ++i)
      if (LedBrightness(engine.GetLedValue(static_cast<int>(i))) > 0) lit.push_back(static_cast<int>(i));
    return lit;
  }
  CLightEngine engine;
  CKeyboardLightSteps steps;
};

// Effect 3 runs faster as the speed rises: 5 ticks at speed 0 and 1 tick at speed 4. Speed 9 gives
// the same as 4, so levels above 4 clamp. Effects 16 and 18 take 4 ticks whatever the speed.
// Effects 0, 1, 6 and 20 return -1, meaning they only step again when the settings change.
TEST_F(KeyboardStepsTest, TimingRowsFollowTheSpeedLevelAndStillEffectsWaitForChanges) {
  struct Case {
    int effect, speed, ms;
  } cases[] = {{3, 0, 5 * kKeyboardTickMs}, {3, 4, 1 * kKeyboardTickMs}, {3, 9, 1 * kKeyboardTickMs},
               {16, 0, 4 * kKeyboardTickMs}, {18, 4, 4 * kKeyboardTickMs}, {1, 2, -1},
               {6, 2, -1},                   {20, 2, -1},                  {0, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(steps.IntervalMs(engine, c.effect, c.speed), c.ms) << c.effect << " at " << c.speed;
}

// Each of these keyboard effects must write exactly the frame the matching base engine step
// writes, over twelve ticks.
TEST_F(KeyboardStepsTest, EffectsFourFiveAndSixAreTheBaseColourWheelBreathingAndSteadySteps) {
  struct Case {
    int effect;
    void (CLightEngine::*base)();
  } cases[] = {{4, &CLightEngine::StepColourWheel}, {5, &CLightEngine::StepBreathing}, {6, &CLightEngine::StepSteady}};
  for (const Case& c : cases) {
    // Two fresh engines with the same count and settings, so both start from equal counters.
    // Reusing the fixture engine would carry counters from one case into the next.
    CLightEngine base;
    base.SetLedCount(5);
    base.Settings() = engine.Settings();
    CLightEngine keyboard;
    keyboard.SetLedCount(5);
    keyboard.Settings() = engine.Settings();
    for (int step = 0; step < 12; ++step) {
      // The keyboard step gets the elapsed time step × tick. The base step takes no time and is
      // called once per loop pass.
      steps.Step(keyboard, c.effect, step * kKeyboardTickMs);
      (base.*c.base)();
      for (int i = 0; i < 5; ++i)
        ASSERT_EQ(keyboard.GetLedValue(i), base.GetLedValue(i)) << "effect " << c.effect << " step " << step;
    }
  }
}

// A ripple started at key 0 moves one key outwards per StepRipple. With the keys one width apart,
// step n lights only key n.
TEST_F(KeyboardStepsTest, ARippleRingMovesOutOneKeyPerStepAndIsGoneAfterTheLastSlot) {
  steps.StartRipple(engine, 0);
  for (int ring = 0; ring < 5; ++ring) {
    steps.StepRipple(engine, false);
    EXPECT_EQ(Lit(), std::vector<int>{ring}) << "step " << ring;
  }
  // Stepping through every flash slot drains the ring completely.
  for (size_t s = 0; s < kFlashSlotCount; ++s) steps.StepRipple(engine, false);
  EXPECT_TRUE(Lit().empty());
  // The music effect waits for the next ripple once no ring is left.
  EXPECT_EQ(steps.IntervalMs(engine, static_cast<int>(KeyboardEffect::Music), 2), -1);
  // A new ripple makes the music effect's interval positive again, so that interval depends on
  // whether a ring is alive.
  steps.StartRipple(engine, 4);
  EXPECT_GT(steps.IntervalMs(engine, static_cast<int>(KeyboardEffect::Music), 2), 0);
}

TEST_F(KeyboardStepsTest, ThePerKeyEffectShowsTheStoredColoursAtTheLevel) {
  // Colours are packed 0xRRGGBB. Only four are given for five keys, so key 4 has none and stays 0.
  // Green on key 1 at level 4 shows brightness 255.
  steps.SetPerKeyColours({0xFF0000, 0x00FF00, 0, 0x0000FF});
  steps.Step(engine, static_cast<int>(KeyboardEffect::PerKey), 0);
  EXPECT_EQ(LedColour(engine.GetLedValue(0)), (Rgb{255, 0, 0}));
  EXPECT_EQ(LedColour(engine.GetLedValue(3)), (Rgb{0, 0, 255}));
  EXPECT_EQ(LedBrightness(engine.GetLedValue(1)), 255);
  EXPECT_EQ(engine.GetLedValue(4), 0u);  // no colour stored for it
}

TEST_F(KeyboardStepsTest, TheWaveGivesKeysAlongTheRowDifferentColoursAndMoves) {
  // With keys at x 0 to 4, the first and last get different wheel colours.
  steps.Step(engine, static_cast<int>(KeyboardEffect::Wave), 0);
  // Copied so the frame can be compared after the next step.
  const std::vector<uint32_t> first = engine.Frame();
  EXPECT_NE(LedColour(first[0]), LedColour(first[4]));
  // Same elapsed time of 0, yet the frame still changes, so the wave advances on each call rather
  // than by elapsed time.
  steps.Step(engine, static_cast<int>(KeyboardEffect::Wave), 0);
  EXPECT_NE(engine.Frame(), first);
}

}  // namespace
}  // namespace lighting
