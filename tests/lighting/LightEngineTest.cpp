// The light preview's tables and generators, step by step.
#include <gtest/gtest.h>

#include <algorithm>

#include "lighting/LightEngine.h"

namespace lighting {
namespace {

// ---------------------------------------------------------------- tables

struct WheelRow {
  // Index into the wheel, and the colour expected there.
  size_t index;
  Rgb colour;
};

// The wheel is six ramps of 32 entries. The rows pin each ramp's first and last entry and a middle
// entry in four of them. For example, entry 31 ends with red and green both full, and entry 32
// starts lowering red to 248.
TEST(LightTables, ColourWheelSegmentsAndJoins) {
  const auto& w = ColourWheel();
  const WheelRow rows[] = {
      {0, {255, 1, 0}},    {31, {255, 255, 0}}, {32, {248, 255, 0}},  {63, {0, 255, 0}},
      {64, {0, 255, 1}},   {95, {0, 255, 255}}, {96, {0, 248, 255}},  {127, {0, 0, 255}},
      {128, {1, 0, 255}},  {159, {255, 0, 255}}, {160, {255, 0, 248}}, {191, {255, 0, 0}},
      {13, {255, 57, 0}},  {77, {0, 255, 57}},   {110, {0, 85, 255}},  {174, {255, 0, 85}},
  };
  for (const auto& r : rows) EXPECT_EQ(w[r.index], r.colour) << "entry " << r.index;
}

TEST(LightTables, ColourWheelHasOneFullChannelEverywhere) {
  // Every wheel colour is fully saturated: one channel at 255 and one dark
  // or nearly so; a typo in a ramp would break this somewhere.
  for (size_t i = 0; i < kWheelSize; ++i) {
    const Rgb c = ColourWheel()[i];
    const int hi = std::max({c.r, c.g, c.b});
    const int lo = std::min({c.r, c.g, c.b});
    EXPECT_EQ(hi, 255) << i;
    EXPECT_EQ(lo, 0) << i;
  }
}

// The curve has 128 entries. It rises strictly to 255 at entry 63, then mirrors, so p[127-k]
// equals p[k]. Thus entries 63 and 64 are both 255, and entries 0 and 127 are both 0.
TEST(LightTables, PhaseCurveRisesThenMirrors) {
  const auto& p = PhaseCurve();
  const std::pair<size_t, int> rows[] = {{0, 0},    {10, 10},   {11, 12},  {18, 27},  {25, 49},
                                         {36, 94},  {45, 140},  {57, 213}, {63, 255}, {64, 255},
                                         {70, 213}, {117, 10},  {127, 0}};
  for (const auto& [i, v] : rows) EXPECT_EQ(p[i], v) << "entry " << i;
  for (size_t k = 0; k < 64; ++k) {
    EXPECT_EQ(p[127 - k], p[k]) << k;
    if (k > 0) {
      EXPECT_GT(p[k], p[k - 1]) << k;
    }
  }
}

// Levels clamp to 0..4: -3 behaves as 0 (brightness 0, 28 ticks) and 9 behaves as 4 (255, 7
// ticks). The blink period is always the step interval times kBlinkIntervalFactor.
TEST(LightTables, LevelsIntervalsAndBlinkPeriodsClamp) {
  struct Row {
    int level, brightness, interval;
  };
  const Row rows[] = {{-3, 0, 28}, {0, 0, 28}, {1, 50, 23}, {2, 100, 18},
                      {3, 175, 13}, {4, 255, 7}, {9, 255, 7}};
  for (const auto& r : rows) {
    EXPECT_EQ(LevelBrightness(r.level), r.brightness) << r.level;
    EXPECT_EQ(StepIntervalTicks(r.level), r.interval) << r.level;
    EXPECT_EQ(BlinkPeriodMs(r.level), r.interval * kBlinkIntervalFactor) << r.level;
  }
}

// Each channel is multiplied by brightness and divided by 256. So 255 at 255 gives 254 (0xFE), and
// 200/100/50 at 128 give 0x64/0x32/0x19. Brightness 300 clamps to 255, so 10/20/30 become 9/19/29
// (0x09/0x13/0x1D).
TEST(LightTables, ScaledColourMultipliesEachChannelByBrightness) {
  const std::pair<uint32_t, uint32_t> rows[] = {
      {PackLed({255, 255, 255}, 255), 0xFEFEFE},
      {PackLed({200, 100, 50}, 128), 0x643219},
      {PackLed({255, 0, 0}, 0), 0x000000},
      {PackLed({10, 20, 30}, 300), 0x09131D},  // brightness clamps to 255
  };
  for (const auto& [led, shown] : rows) EXPECT_EQ(ScaledColour(led), shown) << std::hex << led;
}

// ---------------------------------------------------------------- steps

class EngineTest : public ::testing::Test {
 protected:
  // Three LEDs, so All() can check that a whole-device step wrote the same value to each.
  CLightEngine e;
  void SetUp() override { e.SetLedCount(3); }
  // Writes the mode, level, speed, direction flag, multicolour flag and fixed colour into the
  // engine's settings. Each number is cast to uint8_t.
  void Settings(int mode, int level, int speed, int fx, int multi, Rgb c) {
    LightInfo& s = e.Settings();
    s.selectItem = static_cast<uint8_t>(mode);
    s.light = static_cast<uint8_t>(level);
    s.speed = static_cast<uint8_t>(speed);
    s.fx = static_cast<uint8_t>(fx);
    s.multiColor = static_cast<uint8_t>(multi);
    s.red = c.r;
    s.green = c.g;
    s.blue = c.b;
  }
  // Every LED shows the same entry after a whole-device step.
  uint32_t All() const {
    for (uint32_t v : e.Frame()) EXPECT_EQ(v, e.Frame().front());
    return e.Frame().front();
  }
};

// With fx 0, each step adds 1 to the phase. At 128 the phase wraps to 0 and the colour index moves
// 16 along the wheel. Brightness is PhaseCurve[phase] × 255 / 256; for example, phase 63 gives
// 254.
TEST_F(EngineTest, BreathingFollowsThePhaseCurveAndMovesColourOnWrap) {
  Settings(2, 4, 0, 0, 1, {9, 9, 9});
  struct Row {
    int steps;  // steps taken so far
    int phase;
    int colourIndex;
  };
  const Row rows[] = {{1, 1, 0}, {63, 63, 0}, {127, 127, 0}, {128, 0, 16}, {129, 1, 16}, {256, 0, 32}};
  int taken = 0;
  for (const auto& r : rows) {
    while (taken < r.steps) {
      e.StepBreathing();
      ++taken;
    }
    EXPECT_EQ(e.Counters().phase, r.phase) << r.steps;
    EXPECT_EQ(e.Counters().colourIndex, r.colourIndex) << r.steps;
    EXPECT_EQ(All(), PackLed(ColourWheel()[r.colourIndex], PhaseCurve()[r.phase] * 255 / 256));
  }
}

// With fx 1 the phase runs backwards: the first step wraps 0 to 127 and still moves the colour
// index by 16. The fixed colour is shown because multi is 0. After 64 more steps the phase is 63;
// at level 2 (brightness 100), that gives 255 × 100 / 256 = 99.
TEST_F(EngineTest, BreathingBackwardsAndWithTheFixedColour) {
  Settings(2, 2, 0, 1, 0, {10, 20, 30});
  e.StepBreathing();  // 0 -> 127 wraps backwards
  EXPECT_EQ(e.Counters().phase, 127);
  EXPECT_EQ(e.Counters().colourIndex, 16);
  EXPECT_EQ(All(), PackLed({10, 20, 30}, 0));
  for (int i = 0; i < 64; ++i) e.StepBreathing();
  EXPECT_EQ(e.Counters().phase, 63);
  EXPECT_EQ(All(), PackLed({10, 20, 30}, 255 * 100 / 256));
}

// Every 128 steps completes one phase cycle and takes the next of seven basic colours. Eight
// cycles return to the first colour.
TEST_F(EngineTest, SevenColourBreathingTakesTheNextBasicColourOnEachWrap) {
  Settings(2, 4, 0, 0, 1, {});
  const Rgb expected[] = {{255, 60, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                          {0, 0, 255},  {128, 0, 255}, {255, 0, 0}, {255, 60, 0}};
  for (const Rgb& c : expected) {
    for (int i = 0; i < 128; ++i) e.StepSevenColourBreathing();
    EXPECT_EQ(e.Counters().phase, 0);
    EXPECT_EQ(LedColour(All()), c);
  }
}

// Steady shows the fixed colour at level 3 (175). The wheel step advances the index before
// drawing, so 190 shows entry 191, and the next step wraps to 0. Dark writes 0 to every LED.
TEST_F(EngineTest, SteadyWheelAndDark) {
  Settings(3, 3, 0, 0, 1, {1, 2, 3});
  e.StepSteady();
  EXPECT_EQ(All(), PackLed({1, 2, 3}, 175));

  e.Counters().wheelIndex = 190;
  e.StepColourWheel();
  EXPECT_EQ(All(), PackLed(ColourWheel()[191], 175));
  e.StepColourWheel();
  EXPECT_EQ(e.Counters().wheelIndex, 0);
  EXPECT_EQ(All(), PackLed(ColourWheel()[0], 175));

  e.StepDark();
  EXPECT_EQ(All(), 0u);
}

// Elapsed ms accumulate until they reach the period, then the blink flips: period - 1 plus 1 turns
// it off. A gap of five periods still flips only once, moving the wheel 16 places, not 80.
TEST_F(EngineTest, BlinkingFlipsAfterItsPeriodAndMovesTheWheel) {
  Settings(4, 4, 4, 0, 1, {});
  const int period = BlinkPeriodMs(4);
  struct Row {
    int elapsed;
    bool on;
    int wheel;
  };
  // Starts lit; each flip moves the wheel 16 places.
  const Row rows[] = {{0, true, 0},          {period - 1, true, 0}, {1, false, 16},
                      {period / 2, false, 16}, {period, true, 32}, {5 * period, false, 48}};
  for (const auto& r : rows) {
    e.StepBlinking(r.elapsed);
    EXPECT_EQ(e.Counters().blinkOn, r.on) << r.elapsed;
    EXPECT_EQ(e.Counters().wheelIndex, r.wheel);
    EXPECT_EQ(All(), r.on ? PackLed(ColourWheel()[r.wheel], 255) : 0u);
  }
}

// The period comes from the speed (0), not the level. The fixed colour {7,7,7} is ignored. The
// first call lights {0,255,180} at level 1 (brightness 50). Each further period alternates off
// with the next colour: green, white, red, then {0,255,180}, then green again.
TEST_F(EngineTest, FourColourBlinkingCyclesItsColours) {
  Settings(4, 1, 0, 0, 0, {7, 7, 7});
  const int period = BlinkPeriodMs(0);
  const Rgb lit[] = {{0, 255, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 180}, {0, 255, 0}};
  e.StepFourColourBlinking(0);
  EXPECT_EQ(All(), PackLed({0, 255, 180}, 50));
  for (const Rgb& c : lit) {
    e.StepFourColourBlinking(period);  // off
    EXPECT_EQ(All(), 0u);
    e.StepFourColourBlinking(period);  // on with the next colour
    EXPECT_EQ(All(), PackLed(c, 50));
  }
}

// Builds one custom frame. The level goes in the brightness field, and timeMs is how long the
// frame is shown.
LedEffectStep Frame(int mode, int level, int speed, Rgb c, int timeMs) {
  LedEffectStep f;
  f.regMode = static_cast<uint8_t>(mode);
  f.brightness = static_cast<uint8_t>(level);
  f.speed = static_cast<uint8_t>(speed);
  f.red = c.r;
  f.green = c.g;
  f.blue = c.b;
  f.time = timeMs;
  return f;
}

// Elapsed time accumulates against the current frame's duration. 0 then 99 ms stay on frame 0 (100
// ms); one more ms moves to frame 1, shown at its own level 2 (100). Frame 2, dark with time 0,
// lasts one call, then the cursor wraps to 0.
TEST_F(EngineTest, CustomFramesShowEachFrameForItsDurationAndWrap) {
  Settings(5, 4, 0, 0, 0, {50, 50, 50});
  e.SetCustomFrames({Frame(3, 4, 4, {255, 0, 0}, 100), Frame(3, 2, 4, {0, 0, 255}, 40),
                     Frame(8, 4, 4, {}, 0)});
  struct Row {
    int elapsed;
    size_t cursor;
    uint32_t shown;
  };
  const Row rows[] = {
      {0, 0, PackLed({255, 0, 0}, 255)},  {99, 0, PackLed({255, 0, 0}, 255)},
      {1, 1, PackLed({0, 0, 255}, 100)},  {39, 1, PackLed({0, 0, 255}, 100)},
      {1, 2, 0u},                         // a frame without a duration shows once
      {1, 0, PackLed({255, 0, 0}, 255)},  // and the list wraps
  };
  for (const auto& r : rows) {
    e.StepCustomFrames(r.elapsed);
    EXPECT_EQ(e.CustomCursor(), r.cursor) << r.elapsed;
    EXPECT_EQ(All(), r.shown);
  }
  // The page's own settings are untouched by the frames.
  EXPECT_EQ(e.Settings().red, 50);
  EXPECT_EQ(e.Settings().selectItem, 5);
}

// A wheel frame at speed 0 steps every StepIntervalTicks(0) ms, which is 28. The first call steps
// to entry 1. After 27 ms more, CustomWaitMs reports 1 ms left; one more ms steps to entry 2.
TEST_F(EngineTest, CustomFrameRunsItsGeneratorAtItsOwnSpeed) {
  e.SetCustomFrames({Frame(1, 4, 0, {}, 10000)});
  e.StepCustomFrames(0);
  EXPECT_EQ(e.Counters().wheelIndex, 1);
  e.StepCustomFrames(StepIntervalTicks(0) - 1);
  EXPECT_EQ(e.Counters().wheelIndex, 1);
  EXPECT_EQ(e.CustomWaitMs(), 1);
  e.StepCustomFrames(1);
  EXPECT_EQ(e.Counters().wheelIndex, 2);
}

// An empty list darkens every LED, even one lit earlier, and reports -1: nothing to wait for.
TEST_F(EngineTest, EmptyCustomListIsDark) {
  e.SetLedValue(1, 0xFFFFFFFF);
  e.StepCustomFrames(10);
  EXPECT_EQ(All(), 0u);
  EXPECT_EQ(e.CustomWaitMs(), -1);
}

// ---------------------------------------------------------------- per LED

LightModeEntry PerLed(int mode, int level, int speed, int multi, Rgb c) {
  // A per-LED record marked present. The per-LED mode numbers are 0 breathing, 2 blinking, 3 wheel
  // and 1 none.
  LightModeEntry r;
  r.regMode = static_cast<uint8_t>(mode);
  r.brightness = static_cast<uint8_t>(level);
  r.speed = static_cast<uint8_t>(speed);
  r.multiColor = static_cast<uint8_t>(multi);
  r.red = c.r;
  r.green = c.g;
  r.blue = c.b;
  r.present = 1;
  return r;
}

// LEDs whose record is absent (LED 3) or has no generator (LED 4) keep whatever was written to
// them.
TEST_F(EngineTest, PerLedEffectsAnimateOnlyActiveLeds) {
  e.SetLedCount(5);
  LightModeEntry inactive = PerLed(0, 4, 0, 0, {1, 1, 1});
  inactive.present = 0;
  e.SetPerLedRecords({PerLed(0, 4, 2, 0, {10, 0, 0}),   // breathing
                      PerLed(2, 4, 4, 1, {}),           // blinking, multicolour
                      PerLed(3, 3, 0, 0, {}),           // colour wheel
                      inactive, PerLed(1, 4, 0, 0, {})}); // no per-LED generator
  e.SetLedValue(3, 0x12345678);
  e.SetLedValue(4, 0x0000FF01);
  e.StepPerLed(0);
  // The per-call breathing advance is speed + 4, so speed 2 gives 6.
  EXPECT_EQ(e.PerLedStates()[0].phase, 6);  // speed 2 + 4
  EXPECT_EQ(e.GetLedValue(0), PackLed({10, 0, 0}, PhaseCurve()[6] * 255 / 256));
  EXPECT_EQ(e.GetLedValue(1), PackLed(ColourWheel()[0], 255));
  // The wheel LED starts at entry 0 at level 3 (175); the blinking LED starts lit at 255.
  EXPECT_EQ(e.GetLedValue(2), PackLed(ColourWheel()[0], 175));
  EXPECT_EQ(e.GetLedValue(3), 0x12345678u);
  EXPECT_EQ(e.GetLedValue(4), 0x0000FF01u);

  // The wheel LED moves one entry per interval of its speed, by elapsed time.
  e.StepPerLed(StepIntervalTicks(0) * 3 + 1);
  EXPECT_EQ(e.PerLedStates()[2].wheelIndex, 3);
  // The blinking LED flips after its period and moves its colour 14 places.
  e.StepPerLed(BlinkPeriodMs(4));
  EXPECT_EQ(e.GetLedValue(1), 0u);
  e.StepPerLed(BlinkPeriodMs(4));
  EXPECT_EQ(e.GetLedValue(1), PackLed(ColourWheel()[28], 255));

  // Breathing wraps at 128: 23 passes of 6 go past it once.
  for (int i = 0; i < 19; ++i) e.StepPerLed(0);
  // The four earlier calls plus these 19 make 23, and 138 mod 128 is 10. The large elapsed values
  // passed earlier counted once each, so breathing advances per call.
  EXPECT_EQ(e.PerLedStates()[0].phase, (6 * 23) % 128);
  EXPECT_EQ(e.PerLedStates()[0].wheelIndex, 0);  // not multicolour: no colour move

  // Zeroes each LED's phase and wheel counters.
  e.RestartPerLed();
  EXPECT_EQ(e.PerLedStates()[0].phase, 0);
  EXPECT_EQ(e.PerLedStates()[2].wheelIndex, 0);
}

// Growing keeps existing values and adds absent records; frame, records and states always match in
// size. After shrinking, out-of-range and negative indices read 0 and writes to them are ignored.
TEST_F(EngineTest, LedCountResizesFrameAndPerLedRecordsTogether) {
  e.SetPerLedRecords({PerLed(0, 4, 0, 0, {}), PerLed(0, 4, 0, 0, {}), PerLed(0, 4, 0, 0, {})});
  e.SetLedValue(2, 77);
  e.SetLedCount(6);
  EXPECT_EQ(e.Frame().size(), 6u);
  EXPECT_EQ(e.PerLedRecords().size(), 6u);
  EXPECT_EQ(e.PerLedStates().size(), 6u);
  EXPECT_EQ(e.GetLedValue(2), 77u);
  EXPECT_EQ(e.PerLedRecords()[5].present, 0);
  e.SetLedCount(2);
  EXPECT_EQ(e.PerLedRecords().size(), 2u);
  EXPECT_EQ(e.GetLedValue(2), 0u);  // out of range now
  e.SetLedValue(2, 5);              // ignored
  e.SetLedValue(-1, 5);
  EXPECT_EQ(e.Frame().size(), 2u);
  EXPECT_EQ(e.GetLedValue(-1), 0u);
}

// The record list is padded or cut to the LED count, here 3.
TEST_F(EngineTest, PerLedRecordsShorterOrLongerThanTheLedsFitTheLedCount) {
  e.SetPerLedRecords({PerLed(3, 4, 0, 0, {})});
  EXPECT_EQ(e.PerLedRecords().size(), 3u);
  e.SetPerLedRecords(std::vector<LightModeEntry>(10, PerLed(3, 4, 0, 0, {})));
  EXPECT_EQ(e.PerLedRecords().size(), 3u);
  e.StepPerLed(1000);
  EXPECT_EQ(e.Frame().size(), 3u);
}

// Every frame write changes the generation. With no present record, StepPerLed writes nothing and
// the generation stays the same.
TEST_F(EngineTest, FrameGenerationChangesWithEveryWrite) {
  const uint64_t g0 = e.FrameGeneration();
  e.StepDark();
  const uint64_t g1 = e.FrameGeneration();
  EXPECT_NE(g0, g1);
  e.StepPerLed(10);  // no active record: nothing written
  EXPECT_EQ(e.FrameGeneration(), g1);
}

// ---------------------------------------------------------------- key flash

TEST_F(EngineTest, KeyFlashRotateMarkFadeAndClear) {
  // Slot 22 is the last, so 23 is out of range and has no effect.
  e.KeyFlashSetSlot(0, true);
  e.KeyFlashSetSlot(22, true);
  e.KeyFlashSetSlot(23, true);  // no such slot
  // Rotating with true moves every slot up one index, wrapping the last to 0; false moves them
  // back.
  e.KeyFlashRotate(true);
  EXPECT_EQ(e.FlashSlots()[0], 1);  // slot 22 came round
  EXPECT_EQ(e.FlashSlots()[1], 1);
  EXPECT_EQ(e.FlashSlots()[22], 0);
  e.KeyFlashRotate(false);
  EXPECT_EQ(e.FlashSlots()[0], 1);
  EXPECT_EQ(e.FlashSlots()[22], 1);
  EXPECT_EQ(e.FlashSlots()[1], 0);

  // Only the first nine set slots light their key.
  for (size_t s = 0; s < kFlashSlotCount; ++s) e.KeyFlashSetSlot(s, s % 2 == 0);
  // Only the first nine set slots mark a key, at 255: here the even slots 0 to 16.
  e.KeyFlashMarks();
  for (size_t k = 0; k < kFlashSlotCount; ++k)
    EXPECT_EQ(e.KeyMarks()[k], (k % 2 == 0 && k <= 16) ? 255 : 0) << k;

  // Each fade step lowers a mark by 51 until it reaches 0, where it stays.
  const int fades[] = {204, 153, 102, 51, 0, 0};
  for (int expected : fades) {
    e.KeyFlashStep();
    EXPECT_EQ(e.KeyMarks()[0], expected);
  }
  e.KeyFlashMarks();
  // Clear zeroes both the key marks and the slots.
  e.KeyFlashClear();
  EXPECT_TRUE(std::all_of(e.KeyMarks().begin(), e.KeyMarks().end(), [](auto v) { return v == 0; }));
  EXPECT_TRUE(std::all_of(e.FlashSlots().begin(), e.FlashSlots().end(), [](auto v) { return v == 0; }));
}

}  // namespace
}  // namespace lighting
