// The mouse pad's and the headset's own preview effects on a bare light
// engine: the two waves, flash and chase over the key flash slots, and the
// pad's effect numbering on the base table.
#include <gtest/gtest.h>

#include <vector>

#include "lighting/HeadsetLightSteps.h"
#include "lighting/PadLightSteps.h"

namespace lighting {
namespace {

Rgb Wheel(int index) { return ColourWheel()[((index % 192) + 192) % 192]; }
int Curve(int index) { return PhaseCurve()[((index % 96) + 96) % 96]; }

struct Fixture {
  CLightEngine engine;
  explicit Fixture(int leds, int level = 4, int colourful = 1, int direction = 0) {
    engine.SetLedCount(static_cast<size_t>(leds));
    engine.Settings().light = static_cast<uint8_t>(level);
    engine.Settings().multiColor = static_cast<uint8_t>(colourful);
    engine.Settings().fx = static_cast<uint8_t>(direction);
    engine.Settings().red = 200;
    engine.Settings().green = 100;
    engine.Settings().blue = 10;
  }
  uint32_t Led(int i) const { return engine.GetLedValue(i); }
};

// ---------------------------------------------------------------- wave

TEST(PadWave, EachKindSpacesItsLedsAlongTheWheelAndTheCurve) {
  struct Row {
    const char* kind;
    bool headset;
    int leds;
    int offset;   // wheel places of LED 0 after the phase
    int spacing;  // wheel places from LED to LED
    int stride;   // curve places per step without colours
    int curveSpacing;
  };
  const Row rows[] = {{"pad", false, 15, 0, 7, 1, 7}, {"headset", true, 13, 1, 16, 3, 10}};
  for (const Row& r : rows) {
    CPadLightSteps pad;
    CHeadsetLightSteps headset;
    CPadLightSteps& steps = r.headset ? headset : pad;
    for (int direction : {0, 1}) {
      Fixture colourful(r.leds, 4, 1, direction);
      for (int step = 1; step <= 3; ++step) {
        steps.StepWave(colourful.engine);
        const int phase = direction == 0 ? step : -step;
        for (int i = 0; i < r.leds; ++i)
          EXPECT_EQ(colourful.Led(i), PackLed(Wheel(phase + r.offset + r.spacing * i), 255))
              << r.kind << " colourful, direction " << direction << ", step " << step << ", LED " << i;
      }
      Fixture fixed(r.leds, 3, 0, direction);
      for (int step = 1; step <= 40; ++step) {
        steps.StepWave(fixed.engine);
        const int phase = (direction == 0 ? step : -step) * r.stride;
        for (int i = 0; i < r.leds; ++i)
          ASSERT_EQ(fixed.Led(i), PackLed(Rgb{200, 100, 10}, 175 * Curve(phase + r.curveSpacing * i) / 256))
              << r.kind << " fixed, direction " << direction << ", step " << step << ", LED " << i;
      }
    }
  }
}

// ---------------------------------------------------------------- chase

TEST(PadChase, GroupsLightInPairsAndLedZeroStaysDark) {
  for (int leds : {15, 13}) {
    Fixture f(leds, 4, 0);
    CPadLightSteps steps;
    // One lit slot: group 0 first, then each second step the next group.
    f.engine.KeyFlashSetSlot(0, true);
    f.engine.SetLedValue(0, 0xFFFFFFFF);
    std::vector<int> litGroups;
    for (int step = 0; step < 16; ++step) {
      steps.StepChase(f.engine);
      EXPECT_EQ(f.Led(0), 0u) << leds;
      int lit = -1;
      for (int g = 0; g < CPadLightSteps::kChaseGroups; ++g) {
        const auto group = CPadLightSteps::ChaseGroup(g);
        const uint32_t first = f.Led(group[0]);
        // Both LEDs of a pair alike; a pair whose partner lies past the
        // headset's 13 LEDs lights its one LED.
        if (group[1] < leds) {
          EXPECT_EQ(f.Led(group[1]), first) << leds << " group " << g;
        }
        if (LedBrightness(first) == 255) lit = g;
      }
      litGroups.push_back(lit);
    }
    // Round the seven groups without a pause.
    EXPECT_EQ(litGroups, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 0, 0, 1})) << leds;
    EXPECT_EQ(f.engine.LedCount(), static_cast<size_t>(leds));
  }
  EXPECT_TRUE(CPadLightSteps::ChaseGroup(7).empty());
  EXPECT_EQ(CPadLightSteps::ChaseGroup(0)[1], 14);
  EXPECT_EQ(CPadLightSteps::ChaseGroup(6)[0], 7);
}

TEST(PadChase, BackwardsItRunsFromTheLastGroupRound) {
  Fixture f(15, 4, 0, 1);
  CPadLightSteps steps;
  f.engine.KeyFlashSetSlot(0, true);
  std::vector<int> litGroups;
  for (int step = 0; step < 6; ++step) {
    steps.StepChase(f.engine);
    for (int g = 0; g < CPadLightSteps::kChaseGroups; ++g)
      if (LedBrightness(f.Led(CPadLightSteps::ChaseGroup(g)[0])) == 255) litGroups.push_back(g);
  }
  EXPECT_EQ(litGroups, (std::vector<int>{0, 6, 6, 5, 5, 4}));
}

TEST(PadChase, TheGroupBehindFadesByTheFlashFade) {
  Fixture f(15, 4, 0);
  CPadLightSteps steps;
  f.engine.KeyFlashSetSlot(0, true);
  steps.StepChase(f.engine);
  steps.StepChase(f.engine);  // slot moves to group 1; group 0 fades one step
  EXPECT_EQ(LedBrightness(f.Led(2)), 255);
  EXPECT_EQ(LedBrightness(f.Led(1)), 255 * (255 - CLightEngine::kKeyFlashFade) / 255);
  EXPECT_EQ(LedColour(f.Led(1)), (Rgb{200, 100, 10}));
}

// ---------------------------------------------------------------- flash

TEST(PadFlash, TheLitSlotRunsAlongTheLedsAndStartsByItself) {
  Fixture f(15, 2, 0);
  CPadLightSteps steps;
  // No slot set: the effect lights slot 0 rather than stay dark.
  std::vector<int> brightest;
  for (int step = 0; step < 8; ++step) {
    steps.StepFlash(f.engine);
    int best = -1;
    for (int i = 0; i < 15; ++i)
      if (LedBrightness(f.Led(i)) == LevelBrightness(2)) best = i;
    brightest.push_back(best);
  }
  EXPECT_EQ(brightest, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4}));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(LedColour(f.Led(i)), (Rgb{200, 100, 10})) << i;
  // The other direction runs back, wrapping through the slots past the LEDs.
  Fixture back(15, 4, 1, 1);
  CPadLightSteps reverse;
  reverse.StepFlash(back.engine);
  reverse.StepFlash(back.engine);
  EXPECT_EQ(back.engine.FlashSlots()[22], 1);
  // Colourful: wheel colours 12 places apart.
  EXPECT_EQ(LedColour(back.Led(3)), Wheel(back.engine.Counters().wheelIndex + 36));
}

// ---------------------------------------------------------------- table

TEST(PadEffectTable, NumbersRunTheirStepsAndSteadyAndDarkRest) {
  struct Row {
    PadEffect effect;
    int interval;  // at speed 2; -1 rests until the settings change
  };
  const Row rows[] = {{PadEffect::Wave, 18},  {PadEffect::ColourWheel, 18}, {PadEffect::Breathing, 18},
                      {PadEffect::Steady, -1}, {PadEffect::Blinking, 18},    {PadEffect::Flash, 18},
                      {PadEffect::Chase, 18},  {PadEffect::Dark, -1}};
  for (const Row& r : rows) {
    Fixture f(15, 4, 0);
    CPadLightSteps steps;
    const int effect = static_cast<int>(r.effect);
    EXPECT_EQ(steps.IntervalMs(f.engine, effect, 2), r.interval) << effect;
    f.engine.SetLedValue(5, 0x12345678);
    steps.Step(f.engine, effect, 18);
    const uint32_t led5 = f.Led(5);
    switch (r.effect) {
      case PadEffect::Steady: EXPECT_EQ(led5, PackLed(Rgb{200, 100, 10}, 255)); break;
      case PadEffect::Dark: EXPECT_EQ(led5, 0u); break;
      case PadEffect::ColourWheel: EXPECT_EQ(led5, PackLed(Wheel(1), 255)); break;
      default: EXPECT_NE(led5, 0x12345678u) << effect; break;
    }
  }
  // The custom frame list: an empty one is dark and waits.
  Fixture f(15);
  CPadLightSteps steps;
  f.engine.SetLedValue(0, 0xFFFFFFFF);
  steps.Step(f.engine, static_cast<int>(PadEffect::Custom), 5);
  EXPECT_EQ(f.Led(0), 0u);
  EXPECT_EQ(steps.IntervalMs(f.engine, static_cast<int>(PadEffect::Custom), 2), -1);
}

}  // namespace
}  // namespace lighting
