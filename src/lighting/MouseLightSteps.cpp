/*
 * Steps the mouse preview effects: Step maps an effect number to an engine generator or to the
 * mouse's own wave, running-light and reactive steps, and any number outside the table runs the
 * custom frame list. IntervalMs pairs with it: the running light returns the pause its last step
 * computed, a reactive effect whose LEDs all rest returns -1, and the rest come from the speed
 * tables. The running row, chase group and reactive records persist between calls; Reset returns
 * them to the start.
 */
#include "lighting/MouseLightSteps.h"

#include <algorithm>
#include <cstddef>

namespace lighting {

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Works for negative input too: Wrap(-1, 192) gives 191.
int Wrap(int v, int size) {
  v %= size;
  return v < 0 ? v + size : v;
}

constexpr int kWheel = static_cast<int>(kWheelSize);

// Interval tables by speed level 0..3.
constexpr std::array<int, 4> kFastIntervals = {3, 2, 1, 0};
constexpr std::array<int, 4> kSlowIntervals = {28, 23, 18, 13};

// Wave groups: the two sides of the mouse pair up, group 6 is the rear strip.
constexpr int kGroup0[] = {0, 13};
constexpr int kGroup1[] = {1, 12};
constexpr int kGroup2[] = {2, 11};
constexpr int kGroup3[] = {3, 10};
constexpr int kGroup4[] = {4, 9};
constexpr int kGroup5[] = {5, 8};
// Each group lists frame indices lit together; indices past the frame's LED count are skipped
// through OnFrame.
constexpr int kGroup6[] = {6, 14, 7};
constexpr std::array<std::span<const int>, CMouseLightSteps::kWaveGroups> kGroups = {
    kGroup0, kGroup1, kGroup2, kGroup3, kGroup4, kGroup5, kGroup6};

// Running-light rows: LEDs 0..4 fill one by one (rows 0..3), stay lit
// (4..14), empty one by one (15..18) and stay dark (19..29).
constexpr int kLit0[] = {0};
constexpr int kLit1[] = {0, 1};
constexpr int kLit2[] = {2, 0, 1};
constexpr int kLit3[] = {3, 0, 1, 2};
constexpr int kLitFull[] = {4, 2, 3, 0, 1};
constexpr int kLit15[] = {1, 4, 2, 3};
constexpr int kLit16[] = {2, 4, 3};
constexpr int kLit17[] = {4, 3};
constexpr int kLit18[] = {4};
constexpr int kDark0[] = {1, 2, 3, 4};
constexpr int kDark1[] = {2, 3, 4};
constexpr int kDark2[] = {3, 4};
constexpr int kDark3[] = {4};
constexpr int kDark15[] = {0};
constexpr int kDark16[] = {1, 0};
constexpr int kDark17[] = {2, 1, 0};
constexpr int kDark18[] = {3, 2, 1, 0};
constexpr int kDarkFull[] = {4, 3, 2, 1, 0};

// Rows 4..14 and 19..29 repeat; this folds a row onto its pattern (0..9).
int RowPattern(int row) {
  // Row 2 gives pattern 2, rows 4..14 the all-lit pattern 4, row 16 pattern 6 (lit 2, 3, 4; dark
  // 0, 1) and rows 19 on the all-dark pattern 9.
  if (row < 4) return row;
  if (row <= 14) return 4;
  if (row <= 18) return row - 10;
  return 9;
}

// Each pattern's lit and dark lists together cover LEDs 0..4 once, so every running-light step
// rewrites all five.
constexpr std::array<std::span<const int>, 10> kLitPatterns = {
    kLit0, kLit1, kLit2, kLit3, kLitFull, kLit15, kLit16, kLit17, kLit18, {}};
constexpr std::array<std::span<const int>, 10> kDarkPatterns = {
    kDark0, kDark1, kDark2, kDark3, {}, kDark15, kDark16, kDark17, kDark18, kDarkFull};

bool OnFrame(const CLightEngine& engine, int led) {
  return led >= 0 && static_cast<std::size_t>(led) < engine.LedCount();
}

// Group g reads kWaveGroups * g places past the shared index plus one, so the groups show colours
// evenly spaced along the wheel.
Rgb WaveColour(int wheelIndex, int group) {
  return ColourWheel()[Wrap(wheelIndex + 1 + CMouseLightSteps::kWaveGroups * group, kWheel)];
}

}  // namespace

int MouseEffectIntervalMs(int effect, int speed) {
  // Speeds clamp to 0..3: speed 5 reads the last entries, 0 ms for fast effects, raised to 1
  // below, and 13 ms for slow ones.
  const int level = Clamp(speed, 0, 3);
  switch (effect) {
    case static_cast<int>(MouseEffect::Steady):
    case static_cast<int>(MouseEffect::Dark):
      return -1;
    case static_cast<int>(MouseEffect::Breathing):
    case static_cast<int>(MouseEffect::Wave):
    case static_cast<int>(MouseEffect::ColourWheel):
    case static_cast<int>(MouseEffect::RunningLight):
    case static_cast<int>(MouseEffect::SevenColourBreathing):
      // A 0 ms wait would have the preview thread spin.
      return std::max(kFastIntervals[level], 1);
    case static_cast<int>(MouseEffect::Blinking):
    case static_cast<int>(MouseEffect::Reactive):
    case static_cast<int>(MouseEffect::FourColourBlinking):
      return kSlowIntervals[level];
    default:
      return 0;
  }
}

bool IsMouseTableEffect(int effect) { return (effect >= 0 && effect <= 8) || effect == 10; }

void CMouseLightSteps::Step(CLightEngine& engine, int effect, int elapsedMs) {
  if (!IsMouseTableEffect(effect)) {
    engine.StepCustomFrames(elapsedMs);
    return;
  }
  switch (static_cast<MouseEffect>(effect)) {
    case MouseEffect::Steady: engine.StepSteady(); break;
    case MouseEffect::Breathing: engine.StepBreathing(); break;
    case MouseEffect::Wave: StepWave(engine); break;
    case MouseEffect::ColourWheel: engine.StepColourWheel(); break;
    // The returned pause depends on speed and is kept so IntervalMs can hand it back after this
    // step.
    case MouseEffect::RunningLight: m_runningPauseMs = StepRunningLight(engine); break;
    case MouseEffect::SevenColourBreathing: engine.StepSevenColourBreathing(); break;
    case MouseEffect::Blinking: engine.StepBlinking(elapsedMs); break;
    case MouseEffect::Reactive: StepReactive(engine); break;
    case MouseEffect::FourColourBlinking: engine.StepFourColourBlinking(elapsedMs); break;
    case MouseEffect::Dark: engine.StepDark(); break;
  }
}

int CMouseLightSteps::IntervalMs(const CLightEngine& engine, int effect, int speed) {
  if (!IsMouseTableEffect(effect)) return engine.CustomWaitMs();
  if (effect == static_cast<int>(MouseEffect::RunningLight)) return m_runningPauseMs;
  // Resting LEDs stay dark until the next key press restarts them.
  if (effect == static_cast<int>(MouseEffect::Reactive) && ReactiveResting()) return -1;
  return MouseEffectIntervalMs(effect, speed);
}

bool CMouseLightSteps::ReactiveResting() const {
  return std::all_of(m_reactive.begin(), m_reactive.end(),
                     [](const ReactiveLed& led) { return led.state == kReactiveResting; });
}

std::span<const int> CMouseLightSteps::WaveGroup(int group) {
  if (group < 0 || group >= kWaveGroups) return {};
  return kGroups[group];
}

std::span<const int> CMouseLightSteps::RunningLitRow(int row) {
  if (row < 0 || row >= kRunningRows) return {};
  return kLitPatterns[RowPattern(row)];
}

std::span<const int> CMouseLightSteps::RunningDarkRow(int row) {
  if (row < 0 || row >= kRunningRows) return {};
  return kDarkPatterns[RowPattern(row)];
}

// The wheel index advances one place per step and is shared with the engine's own wheel and
// blinking counters.
void CMouseLightSteps::StepWave(CLightEngine& engine) {
  int& wheel = engine.Counters().wheelIndex;
  wheel = Wrap(wheel + 1, kWheel);
  const int level = LevelBrightness(engine.Settings().light);
  for (int g = 0; g < kWaveGroups; ++g) {
    const std::uint32_t value = PackLed(WaveColour(wheel, g), level);
    for (int led : kGroups[g])
      if (OnFrame(engine, led)) engine.SetLedValue(led, value);
  }
}

// Clears the whole frame, lights only the current group, then moves to the next group, wrapping.
void CMouseLightSteps::StepChase(CLightEngine& engine) {
  const int group = Wrap(m_chaseGroup, kWaveGroups);
  const int count = static_cast<int>(engine.LedCount());
  for (int led = 0; led < count; ++led) engine.SetLedValue(led, 0);
  const std::uint32_t value =
      PackLed(WaveColour(engine.Counters().wheelIndex, group), LevelBrightness(engine.Settings().light));
  for (int led : kGroups[group])
    if (OnFrame(engine, led)) engine.SetLedValue(led, value);
  m_chaseGroup = (group + 1) % kWaveGroups;
}

// Lit LEDs take the colour at the shared wheel index, which this step does not advance; dark LEDs
// keep that colour at brightness 0.
int CMouseLightSteps::StepRunningLight(CLightEngine& engine) {
  const int row = Wrap(m_runningRow, kRunningRows);
  const Rgb colour = ColourWheel()[Wrap(engine.Counters().wheelIndex, kWheel)];
  const int level = LevelBrightness(engine.Settings().light);
  for (int led : RunningLitRow(row))
    if (OnFrame(engine, led)) engine.SetLedValue(led, PackLed(colour, level));
  for (int led : RunningDarkRow(row))
    if (OnFrame(engine, led)) engine.SetLedValue(led, PackLed(colour, 0));
  m_runningRow = (row + 1) % kRunningRows;
  // The pause runs from 300 ms at speed 0 down to 60 ms at speed 4; other speeds clamp.
  return 300 - 60 * Clamp(engine.Settings().speed, 0, 4);
}

// LEDs on both the frame and the array get a random wheel colour and start fading in from black;
// array entries past that are reset to default records.
void CMouseLightSteps::StartReactive(CLightEngine& engine) {
  std::uniform_int_distribution<int> pick(0, kWheel - 1);
  const std::size_t count = std::min(engine.LedCount(), m_reactive.size());
  for (std::size_t i = 0; i < m_reactive.size(); ++i) {
    ReactiveLed& led = m_reactive[i];
    if (i >= count) {
      led = ReactiveLed{};
      continue;
    }
    led.colourIndex = pick(m_random);
    led.brightness = 0;
    led.state = kReactiveFadingIn;
    engine.SetLedValue(static_cast<int>(i), PackLed(ColourWheel()[led.colourIndex], 0));
  }
}

void CMouseLightSteps::StepReactive(CLightEngine& engine) {
  const int level = LevelBrightness(engine.Settings().light);
  const std::size_t count = std::min(engine.LedCount(), m_reactive.size());
  for (std::size_t i = 0; i < count; ++i) {
    ReactiveLed& led = m_reactive[i];
    if (led.state == kReactiveFadingIn) {
      // Brightness climbs by kReactiveFade to 255, falls back to 0 and then rests, written as 0
      // until StartReactive runs again.
      led.brightness = std::min(led.brightness + kReactiveFade, 255);
      if (led.brightness == 255) led.state = kReactiveFadingOut;
    } else if (led.state == kReactiveFadingOut) {
      led.brightness = std::max(led.brightness - kReactiveFade, 0);
      if (led.brightness == 0) led.state = kReactiveResting;
    } else {
      led.brightness = 0;
    }
    const std::uint32_t value =
        led.state == kReactiveResting
            ? 0u
            : PackLed(ColourWheel()[Wrap(led.colourIndex, kWheel)], led.brightness * level / 255);
    engine.SetLedValue(static_cast<int>(i), value);
  }
}

void CMouseLightSteps::Reset() {
  m_runningRow = 0;
  // 300 ms is the running-light pause at speed 0, so IntervalMs has a value before the first
  // running-light step.
  m_runningPauseMs = 300;
  m_chaseGroup = 0;
  m_reactive.fill(ReactiveLed{});
}

}  // namespace lighting
