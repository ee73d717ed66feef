#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <span>

#include "lighting/LightEngine.h"
#include "lighting/LightStepTable.h"

// The mouse's own preview effects and its effect table, on the shared light
// engine. Nothing here locks: CLightPreview holds its locks around each call.
namespace lighting {

// The mouse's effect numbers (the device's light effect byte).
enum class MouseEffect : int {
  Steady = 0,
  Breathing = 1,
  Wave = 2,
  ColourWheel = 3,
  RunningLight = 4,
  SevenColourBreathing = 5,
  Blinking = 6,
  Reactive = 7,
  FourColourBlinking = 8,
  Dark = 10,
};

// Ms between two steps of an effect at a speed level (0..3; others clamp).
// -1: the effect does not move until its settings change (steady, dark);
// 0: the custom frame list, which keeps its own time (CustomWaitMs).
// The fast effects' 0 ms at level 3 is raised to 1 so the preview thread
// never spins. The running light waits the pause its step returns instead.
int MouseEffectIntervalMs(int effect, int speed);
// Whether the effect is one of the mouse's table (else: custom frame list).
bool IsMouseTableEffect(int effect);

// The mouse's effect table and the state of its own steps.
class CMouseLightSteps : public ILightStepTable {
 public:
  static constexpr int kWaveGroups = 7;
  static constexpr int kRunningRows = 30;
  static constexpr int kReactiveFade = 15;
  static constexpr int kReactiveResting = 0;
  static constexpr int kReactiveFadingIn = 1;
  static constexpr int kReactiveFadingOut = 2;

  // The table: the mouse's effect numbers, the custom frame list for the
  // rest. The running light waits the pause its last row asked for; the
  // reactive effect stops stepping once every LED rests (a key press wakes
  // the preview).
  void Step(CLightEngine& engine, int effect, int elapsedMs) override;
  int IntervalMs(const CLightEngine& engine, int effect, int speed) override;

  // LEDs of wave group g (0..6); empty past the last group.
  static std::span<const int> WaveGroup(int group);
  // LEDs lit and darkened by running-light row i (0..29); empty otherwise.
  static std::span<const int> RunningLitRow(int row);
  static std::span<const int> RunningDarkRow(int row);

  // Wave: the wheel index advances by one; group g shows the wheel colour at
  // index + 1 + 7g at the level brightness.
  void StepWave(CLightEngine& engine);
  // Chase through the seven LED groups: one group lit at a time in the colour
  // the wave gives it (wheel index + 1 + 7g, the wheel does not move), the
  // other LEDs dark; moves on by one group per call.
  void StepChase(CLightEngine& engine);
  // Running light: one row per call (the LEDs of the lit row take the wheel
  // colour at the current wheel index, which does not move; those of the dark
  // row keep that colour at brightness 0); returns the pause in ms before the
  // next row, 300 - 60 x speed (speed 0..4). Row 29 is followed by row 0.
  int StepRunningLight(CLightEngine& engine);
  // A key press on the mouse: every LED gets a random wheel colour and
  // starts fading in from brightness 0.
  void StartReactive(CLightEngine& engine);
  // LEDs fade in by 15 up to 255, then out by 15 to 0, then rest (dark). The
  // fade is scaled by the level brightness: fade x level / 255.
  void StepReactive(CLightEngine& engine);
  // Back to the first row, the first group and every LED resting, e.g. when
  // the effect changes.
  void Reset();

  // The row and group the next call shows.
  int RunningRow() const { return m_runningRow; }
  int ChaseGroup() const { return m_chaseGroup; }
  // Per LED: 0 resting, 1 fading in, 2 fading out; and its brightness.
  // LEDs past the 32nd are left alone.
  struct ReactiveLed {
    int colourIndex = 0;
    int brightness = 0;
    int state = 0;
  };
  const std::array<ReactiveLed, 32>& Reactive() const { return m_reactive; }
  bool ReactiveResting() const;
  // Seed for repeatable colours in tests.
  void Seed(uint32_t seed) { m_random.seed(seed); }

 private:
  int m_runningRow = 0;
  int m_runningPauseMs = 300;  // asked for by the last running-light row
  int m_chaseGroup = 0;
  std::array<ReactiveLed, 32> m_reactive{};
  std::minstd_rand m_random{0x5eed};
};

}  // namespace lighting
