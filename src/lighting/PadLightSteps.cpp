/*
 * Draws the mouse pad's wave, flash and chase into the engine's LED frame; KindStep picks one by
 * pad effect number and leaves every other mode undrawn. The wave moves the engine's wheel index
 * or phase counter and paints every LED from the colour wheel, or in the fixed colour along the
 * phase curve. Flash and chase first make sure a flash slot is lit, step the engine's key flash
 * state and rotate the slots on every second call, then scale each LED's or group's brightness by
 * its key mark. The two call counters behind that halving are the only state kept here, and Reset
 * clears them.
 */
#include "lighting/PadLightSteps.h"

#include <algorithm>
#include <array>

namespace lighting {

namespace {

constexpr int kWheel = static_cast<int>(kWheelSize);

// C++ % keeps the sign of v, so a negative remainder is moved up by size: Wrap(-1, 96) gives -1 +
// 96 = 95, which lets the wave run backwards.
int Wrap(int v, int size) {
  v %= size;
  return v < 0 ? v + size : v;
}

// Chase groups pair LEDs from both ends inwards; the tables are fixed, so a pair LED past the
// frame's LED count is skipped where it is drawn.
constexpr int kPair1[] = {1, 14};
constexpr int kPair2[] = {2, 13};
constexpr int kPair3[] = {3, 12};
constexpr int kPair4[] = {4, 11};
constexpr int kPair5[] = {5, 10};
constexpr int kPair6[] = {6, 9};
constexpr int kPair7[] = {7, 8};
constexpr std::array<std::span<const int>, CPadLightSteps::kChaseGroups> kPairs = {
    kPair1, kPair2, kPair3, kPair4, kPair5, kPair6, kPair7};

// The pair tables do not know the frame size, so every fixed LED index is checked against the
// engine's LED count before it is written.
bool OnFrame(const CLightEngine& engine, int led) {
  return led >= 0 && static_cast<std::size_t>(led) < engine.LedCount();
}

Rgb Fixed(const CLightEngine& engine) {
  const LightInfo& s = engine.Settings();
  return Rgb{s.red, s.green, s.blue};
}

// Scales a level by a key mark of 0..255 with integer division: level 200 and mark 128 give 200 x
// 128 / 255 = 100.
int Marked(int level, int mark) { return level * mark / 255; }

}  // namespace

std::span<const int> CPadLightSteps::ChaseGroup(int group) {
  if (group < 0 || group >= kChaseGroups) return {};
  return kPairs[static_cast<std::size_t>(group)];
}

// The elapsed time is not used.
void CPadLightSteps::KindStep(CLightEngine& engine, int mode, int) {
  switch (static_cast<PadEffect>(mode)) {
    case PadEffect::Wave: StepWave(engine); break;
    case PadEffect::Flash: StepFlash(engine); break;
    case PadEffect::Chase: StepChase(engine); break;
    default: break;
  }
}

void CPadLightSteps::StepWave(CLightEngine& engine) {
  const LightInfo& s = engine.Settings();
  const WaveForm form = Wave();
  // fx 0 runs forwards; any other value runs backwards.
  const int direction = s.fx == 0 ? 1 : -1;
  const int level = LevelBrightness(s.light);
  const int count = static_cast<int>(engine.LedCount());
  EffectCounters& c = engine.Counters();
  if (s.multiColor) {
    c.wheelIndex = Wrap(c.wheelIndex + direction, kWheel);
    // With the pad's form {0, 7, 1, 7}, LED i takes wheel place index + 7i: at index 10, LED 3
    // shows place 31, wrapped over the wheel size.
    for (int i = 0; i < count; ++i)
      engine.SetLedValue(i, PackLed(ColourWheel()[Wrap(c.wheelIndex + form.colourOffset + form.colourSpacing * i, kWheel)],
                                    level));
    return;
  }
  c.phase = Wrap(c.phase + direction * form.fixedStride, kFixedWavePhases);
  const Rgb colour = Fixed(engine);
  for (int i = 0; i < count; ++i) {
    // With the pad's form at phase 90, LED 2 reads curve place Wrap(90 + 14, 96) = 8; the curve
    // value over 256 scales the level.
    const int curve = PhaseCurve()[Wrap(c.phase + form.fixedSpacing * i, kFixedWavePhases)];
    engine.SetLedValue(i, PackLed(colour, level * curve / 256));
  }
}

void CPadLightSteps::EnsureLitSlot(CLightEngine& engine) {
  const auto& slots = engine.FlashSlots();
  // Slot 0 is lit only when every slot is dark; a slot that is already lit stays where it is.
  if (std::none_of(slots.begin(), slots.end(), [](std::uint8_t s) { return s != 0; })) engine.KeyFlashSetSlot(0, true);
}

void CPadLightSteps::StepFlash(CLightEngine& engine) {
  EnsureLitSlot(engine);
  const LightInfo& s = engine.Settings();
  engine.KeyFlashStep();
  // Post-increment: calls 0, 2, 4 ... only step the fade, while calls 1, 3, 5 ... also rotate, so
  // the lit slot moves every second call.
  if (m_flashCalls++ % 2 == 1) engine.KeyFlashRotate(s.fx == 0);
  engine.KeyFlashMarks();
  const int level = LevelBrightness(s.light);
  const int count = static_cast<int>(engine.LedCount());
  EffectCounters& c = engine.Counters();
  // Colourful flash moves the wheel one place per call; LED i then takes place index + 12i.
  if (s.multiColor) c.wheelIndex = Wrap(c.wheelIndex + 1, kWheel);
  for (int i = 0; i < count; ++i) {
    const Rgb colour =
        s.multiColor ? ColourWheel()[Wrap(c.wheelIndex + kFlashColourSpacing * i, kWheel)] : Fixed(engine);
    // LEDs beyond the key marks get mark 0 and stay dark.
    const int mark = static_cast<std::size_t>(i) < kKeyMarkCount ? engine.KeyMarks()[static_cast<std::size_t>(i)] : 0;
    engine.SetLedValue(i, PackLed(colour, Marked(level, mark)));
  }
}

void CPadLightSteps::StepChase(CLightEngine& engine) {
  EnsureLitSlot(engine);
  const LightInfo& s = engine.Settings();
  engine.KeyFlashStep();
  if (m_chaseCalls++ % 2 == 1) {
    engine.KeyFlashRotate(s.fx == 0);
    // The chase runs round its seven groups without the flash's pause: a
    // slot leaving them comes back in at the other end.
    const auto& slots = engine.FlashSlots();
    // Forwards, a lit slot reaching slot 7, the first past the groups, goes back to slot 0;
    // backwards, a lit slot in the last slot jumps into group 6.
    if (s.fx == 0 && slots[kChaseGroups]) {
      engine.KeyFlashSetSlot(kChaseGroups, false);
      engine.KeyFlashSetSlot(0, true);
    } else if (s.fx != 0 && slots[kFlashSlotCount - 1]) {
      engine.KeyFlashSetSlot(kFlashSlotCount - 1, false);
      engine.KeyFlashSetSlot(kChaseGroups - 1, true);
    }
  }
  engine.KeyFlashMarks();
  const int level = LevelBrightness(s.light);
  // The chase reads the wheel index without moving it, so colourful group g keeps place index +
  // 12g.
  const int wheel = engine.Counters().wheelIndex;
  // LED 0 belongs to no group: it stays dark.
  if (OnFrame(engine, 0)) engine.SetLedValue(0, 0);
  for (int g = 0; g < kChaseGroups; ++g) {
    const Rgb colour = s.multiColor ? ColourWheel()[Wrap(wheel + kFlashColourSpacing * g, kWheel)] : Fixed(engine);
    // Group g's brightness comes from key mark g, so only the first seven marks affect the chase.
    const std::uint32_t value = PackLed(colour, Marked(level, engine.KeyMarks()[static_cast<std::size_t>(g)]));
    for (int led : kPairs[static_cast<std::size_t>(g)])
      if (OnFrame(engine, led)) engine.SetLedValue(led, value);
  }
}

// Only the call counters restart; the engine's flash slots and marks are left as they are.
void CPadLightSteps::Reset() {
  m_flashCalls = 0;
  m_chaseCalls = 0;
}

}  // namespace lighting
