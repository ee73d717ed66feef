// The effect tables the preview steps through: which step an effect number
// runs and when it runs again, for the base numbering and the mouse's.
#include <gtest/gtest.h>

#include <vector>

#include "lighting/BaseLightSteps.h"
#include "lighting/MouseLightSteps.h"

namespace lighting {
namespace {

class StepTableTest : public ::testing::Test {
 protected:
  CLightEngine engine;
  void SetUp() override {
    engine.SetLedCount(15);
    engine.Settings().light = 4;
  }
  void CustomFrames(int timeMs) {
    LedEffectStep frame{};
    frame.regMode = 3;
    frame.brightness = 4;
    frame.red = 9;
    frame.time = timeMs;
    engine.SetCustomFrames({frame});
  }
};

TEST_F(StepTableTest, BaseModesPickTheirSteps) {
  CBaseLightSteps table;
  struct Row {
    int mode;
    uint32_t led0;  // after one step from a lit frame
  };
  engine.Counters().wheelIndex = 0;
  const Row rows[] = {
      {8, 0u},                                         // dark
      {3, PackLed({0, 0, 0}, 255)},                    // steady, the fixed colour (black here)
      {1, PackLed(ColourWheel()[1], 255)},             // colour wheel
      {0, 0x01020304u},                                // a kind's own step: the base leaves the frame
      {6, 0x01020304u},
      {7, 0x01020304u},
  };
  for (const auto& r : rows) {
    engine.SetLedValue(0, 0x01020304u);
    table.Step(engine, r.mode, 0);
    EXPECT_EQ(engine.GetLedValue(0), r.led0) << "mode " << r.mode;
  }
  // 5 and every number past 8 show the custom frame list.
  for (int mode : {5, 9, 40}) {
    CustomFrames(250);
    engine.SetLedValue(0, 0);
    table.Step(engine, mode, 0);
    EXPECT_EQ(engine.GetLedValue(0), PackLed({9, 0, 0}, 255)) << "mode " << mode;
  }
}

TEST_F(StepTableTest, BaseIntervals) {
  CBaseLightSteps table;
  struct Row {
    int mode;
    int speed;
    bool custom;  // a custom frame list of one 5 ms frame, shown once
    int ms;
  };
  const Row rows[] = {
      {3, 2, false, -1},  {8, 4, false, -1},   // steady and dark wait for new settings
      {1, 0, false, 28},  {2, 4, false, 7},    {4, 2, false, 18}, {0, 1, false, 23},
      {5, 0, false, -1},  {9, 0, false, -1},   // an empty custom list: nothing moves
      {5, 0, true, 5},    {12, 3, true, 5},    // the frame's own time
  };
  for (const auto& r : rows) {
    engine.SetCustomFrames({});
    if (r.custom) {
      CustomFrames(5);
      engine.StepCustomFrames(0);
    }
    EXPECT_EQ(table.IntervalMs(engine, r.mode, r.speed), r.ms) << "mode " << r.mode << " speed " << r.speed;
  }
}

TEST_F(StepTableTest, MouseTableRunsTheMouseEffects) {
  CMouseLightSteps table;
  engine.Counters().wheelIndex = 0;
  struct Row {
    MouseEffect effect;
    uint32_t led0;  // after one step from a lit frame
  };
  const Row rows[] = {
      {MouseEffect::Dark, 0u},
      {MouseEffect::Steady, PackLed({0, 0, 0}, 255)},
      {MouseEffect::ColourWheel, PackLed(ColourWheel()[1], 255)},
      {MouseEffect::Wave, PackLed(ColourWheel()[3], 255)},  // wheel 2, group 0 at +1
  };
  for (const auto& r : rows) {
    engine.SetLedValue(0, 0x01020304u);
    table.Step(engine, static_cast<int>(r.effect), 0);
    EXPECT_EQ(engine.GetLedValue(0), r.led0) << "effect " << static_cast<int>(r.effect);
  }
  table.Step(engine, static_cast<int>(MouseEffect::RunningLight), 0);
  EXPECT_EQ(table.RunningRow(), 1);
  CustomFrames(100);
  table.Step(engine, 9, 0);
  EXPECT_EQ(engine.GetLedValue(0), PackLed({9, 0, 0}, 255));
}

TEST_F(StepTableTest, MouseIntervalsFollowItsStepsState) {
  CMouseLightSteps table;
  const int running = static_cast<int>(MouseEffect::RunningLight);
  const int reactive = static_cast<int>(MouseEffect::Reactive);
  // The table's own intervals where no state decides.
  for (int effect : {0, 1, 2, 3, 5, 6, 8, 10})
    for (int speed = 0; speed < 4; ++speed)
      EXPECT_EQ(table.IntervalMs(engine, effect, speed), MouseEffectIntervalMs(effect, speed)) << effect;
  // The running light waits the pause its last row asked for.
  engine.Settings().speed = 3;
  table.Step(engine, running, 0);
  EXPECT_EQ(table.IntervalMs(engine, running, 3), 300 - 60 * 3);
  // Resting reactive LEDs wait for a key press; fading ones step at the slow rate.
  EXPECT_EQ(table.IntervalMs(engine, reactive, 0), -1);
  table.StartReactive(engine);
  EXPECT_EQ(table.IntervalMs(engine, reactive, 0), 28);
  for (int i = 0; i < 40; ++i) table.Step(engine, reactive, 0);  // in and out: 17 steps each way
  EXPECT_TRUE(table.ReactiveResting());
  EXPECT_EQ(table.IntervalMs(engine, reactive, 0), -1);
  // Anything else is the custom frame list's time.
  CustomFrames(5);
  engine.StepCustomFrames(0);
  EXPECT_EQ(table.IntervalMs(engine, 9, 0), 5);
}

}  // namespace
}  // namespace lighting
