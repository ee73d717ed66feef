/*
 * Draws the keyboard's preview effects into the light engine's LED frame. Step sends each effect
 * number either to a shared engine generator or to one of the spatial routines here, which place
 * colours by each LED's key point. IntervalMs tells the caller how long to wait before the next
 * Step. Ripples, fireworks and music keep their rings in the engine's flash slots, ordered by age.
 * Glow levels and the sweep and chase positions live in this object, and Reset clears them.
 */
#include "lighting/KeyboardLightSteps.h"

#include <algorithm>
#include <cmath>

namespace lighting {

namespace {

constexpr int kWheel = static_cast<int>(kWheelSize);
// Ticks per step by speed level, slowest first: speed 0 waits 5 ticks (30 ms), and speed 4 waits 1
// tick (6 ms).
constexpr int kTicks[kLevelCount] = {5, 4, 3, 2, 1};
// A fresh glow of 255 loses this much per step, so it is dark after 15 steps.
constexpr int kGlowFade = 17;
// A ring is this wide, in key widths.
constexpr float kRingWidth = 0.8f;

// A modulo that never returns a negative: Wrap(-2, 10) gives 8.
int Wrap(int v, int size) {
  v %= size;
  return v < 0 ? v + size : v;
}

Rgb Fixed(const LightInfo& s) { return Rgb{s.red, s.green, s.blue}; }

Rgb ColourAt(const LightInfo& s, int wheelIndex) {
  return s.multiColor ? ColourWheel()[static_cast<size_t>(Wrap(wheelIndex, kWheel))] : Fixed(s);
}

Rgb FromRgb(uint32_t rgb) {
  return Rgb{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
}

}  // namespace

int KeyboardEffectTicks(int effect, int speed) {
  if (effect == static_cast<int>(KeyboardEffect::Starlight) || effect == static_cast<int>(KeyboardEffect::Sine)) return 4;
  return kTicks[std::clamp(speed, 0, kLevelCount - 1)];
}

void CKeyboardLightSteps::SetKeyPoints(std::vector<KeyPoint> points) { m_points = std::move(points); }

void CKeyboardLightSteps::SetPerKeyColours(std::vector<uint32_t> colours) { m_perKey = std::move(colours); }

KeyPoint CKeyboardLightSteps::PointOf(size_t led) const { return led < m_points.size() ? m_points[led] : KeyPoint{}; }

// One key width past the furthest key, and at least 1, so the divisions in Wave never see zero.
float CKeyboardLightSteps::Width() const {
  float w = 1;
  for (const KeyPoint& p : m_points) w = std::max(w, p.x + 1);
  return w;
}

float CKeyboardLightSteps::Height() const {
  float h = 1;
  for (const KeyPoint& p : m_points) h = std::max(h, p.y + 1);
  return h;
}

// Returns the ms until the next Step, or -1 when none is due. The effect's ticks are multiplied by
// 6 ms, so speed 2 gives 3 ticks, which is 18 ms.
int CKeyboardLightSteps::IntervalMs(const CLightEngine& engine, int effect, int speed) {
  switch (static_cast<KeyboardEffect>(effect)) {
    case KeyboardEffect::Off:
    case KeyboardEffect::Steady:
    case KeyboardEffect::Running:
    case KeyboardEffect::PerKey:
    case KeyboardEffect::CustomZone:
    case KeyboardEffect::Game:
      // Nothing moves until the settings change.
      return -1;
    case KeyboardEffect::Music: {
      // Rings move while there are any; otherwise the next level wakes it.
      const auto& slots = engine.FlashSlots();
      const bool rings = std::any_of(slots.begin(), slots.end(), [](uint8_t s) { return s != 0; });
      return rings ? KeyboardEffectTicks(effect, speed) * kKeyboardTickMs : -1;
    }
    default:
      // Numbers outside the keyboard's list run the engine's custom frames, so the wait is theirs.
      if (effect < 0 || effect >= kKeyboardEffectCount) return engine.CustomWaitMs();
      return KeyboardEffectTicks(effect, speed) * kKeyboardTickMs;
  }
}

void CKeyboardLightSteps::Step(CLightEngine& engine, int effect, int elapsedMs) {
  // The glow arrays follow the engine's LED count, and every glow restarts at 0 when that count
  // changes.
  if (m_glow.size() != engine.LedCount()) {
    m_glow.assign(engine.LedCount(), 0);
    m_glowColour.assign(engine.LedCount(), 0);
  }
  switch (static_cast<KeyboardEffect>(effect)) {
    case KeyboardEffect::Off: engine.StepDark(); break;
    // Effects 4, 5 and 6 are the keyboard's own numbers for the base colour
    // wheel, breathing and steady colour.
    case KeyboardEffect::Steady:
    case KeyboardEffect::Running:
    case KeyboardEffect::Game: engine.StepSteady(); break;
    case KeyboardEffect::Breathing:
    case KeyboardEffect::Reactive:
    case KeyboardEffect::Pulse: engine.StepBreathing(); break;
    case KeyboardEffect::ColourCycle: engine.StepColourWheel(); break;
    case KeyboardEffect::Flash: engine.StepBlinking(elapsedMs); break;
    case KeyboardEffect::Heartbeat: engine.StepFourColourBlinking(elapsedMs); break;
    case KeyboardEffect::Neon: engine.StepSevenColourBreathing(); break;
    case KeyboardEffect::Wave:
    case KeyboardEffect::Stream: Wave(engine, 0); break;
    case KeyboardEffect::Aurora:
    case KeyboardEffect::Tide: Wave(engine, 1); break;
    case KeyboardEffect::Sine: Wave(engine, 2); break;
    case KeyboardEffect::Spiral: Wave(engine, 3); break;
    case KeyboardEffect::Trigger: Glow(engine, 1, true); break;
    case KeyboardEffect::Raindrop:
    case KeyboardEffect::Rain: Glow(engine, 2, false); break;
    case KeyboardEffect::Starlight:
    case KeyboardEffect::Sparkle: Glow(engine, 3, true); break;
    case KeyboardEffect::Scan: Sweep(engine, false); break;
    case KeyboardEffect::Cross: Sweep(engine, true); break;
    case KeyboardEffect::Chase:
    case KeyboardEffect::Snake: Chase(engine); break;
    case KeyboardEffect::Ripple: {
      const auto& slots = engine.FlashSlots();
      // A new ripple starts at the same centre only once the last ring has left every slot, so
      // only one ripple runs at a time.
      if (std::none_of(slots.begin(), slots.end(), [](uint8_t s) { return s != 0; }))
        StartRipple(engine, m_rippleCentre);
      StepRipple(engine, false);
      break;
    }
    case KeyboardEffect::Fireworks:
      // Counts down the steps between bursts. After Reset the wait is 0, so the first step already
      // starts a ripple at a random key, and a new one follows every 12th step.
      if (--m_fireworksWait <= 0 && engine.LedCount() > 0) {
        StartRipple(engine, std::uniform_int_distribution<int>(0, static_cast<int>(m_points.size()) - 1)(m_random));
        m_fireworksWait = 12;
      }
      StepRipple(engine, false);
      break;
    case KeyboardEffect::Music: StepRipple(engine, true); break;
    case KeyboardEffect::PerKey:
    case KeyboardEffect::CustomZone: ShowPerKey(engine); break;
    default: engine.StepCustomFrames(elapsedMs); break;
  }
}

// Moves the wheel 2 entries each step and colours each key by its position along the chosen axis,
// so the full wheel spans the keyboard once.
void CKeyboardLightSteps::Wave(CLightEngine& engine, int axis) {
  const LightInfo& s = engine.Settings();
  int& wheel = engine.Counters().wheelIndex;
  // The direction byte turns the wave round.
  wheel = Wrap(wheel + (s.fx ? -2 : 2), kWheel);
  const int level = LevelBrightness(s.light);
  const float w = Width(), h = Height();
  const size_t n = std::min(engine.LedCount(), m_points.size());
  for (size_t i = 0; i < n; ++i) {
    const KeyPoint p = m_points[i];
    float along = 0;
    switch (axis) {
      case 0: along = p.x / w; break;
      case 1: along = p.y / h; break;
      // Axis 2 bends the horizontal wave by up to 0.15 of the width, varying by row and shifting
      // with the wheel. The default axis uses the angle round the keyboard's centre, mapped to
      // 0..1.
      case 2: along = p.x / w + 0.15f * std::sin(p.y * 1.3f + static_cast<float>(wheel) / 12.0f); break;
      default: along = (std::atan2(p.y - h / 2, p.x - w / 2) + 3.14159f) / 6.28318f; break;
    }
    // For example, a key at x 7.5 on a width of 15 sits half a wheel ahead of the key at x 0.
    const int index = wheel + static_cast<int>(along * kWheel);
    engine.SetLedValue(static_cast<int>(i), PackLed(ColourWheel()[static_cast<size_t>(Wrap(index, kWheel))], level));
  }
}

// Each of the newPerStep tries has a one in four chance to light a random key at full glow with a
// random wheel colour. Every key is drawn before it fades, so a key lit this step shows at full
// level.
void CKeyboardLightSteps::Glow(CLightEngine& engine, int newPerStep, bool colourful) {
  const LightInfo& s = engine.Settings();
  const int level = LevelBrightness(s.light);
  const int n = static_cast<int>(std::min(engine.LedCount(), m_points.size()));
  if (n == 0) return;
  std::uniform_int_distribution<int> pickLed(0, n - 1), pickColour(0, kWheel - 1), chance(0, 3);
  for (int k = 0; k < newPerStep; ++k) {
    if (chance(m_random) != 0) continue;
    const int led = pickLed(m_random);
    m_glow[static_cast<size_t>(led)] = 255;
    m_glowColour[static_cast<size_t>(led)] = pickColour(m_random);
  }
  for (int i = 0; i < n; ++i) {
    int& g = m_glow[static_cast<size_t>(i)];
    const Rgb c = colourful && s.multiColor ? ColourWheel()[static_cast<size_t>(m_glowColour[static_cast<size_t>(i)])]
                                            : Fixed(s);
    engine.SetLedValue(i, g > 0 ? PackLed(c, g * level / 255) : 0u);
    g = std::max(0, g - kGlowFade);
  }
}

// Lights the column the sweep stands on, and for the cross also its row. Every other key is dimmed
// to an eighth of the level.
void CKeyboardLightSteps::Sweep(CLightEngine& engine, bool cross) {
  const LightInfo& s = engine.Settings();
  const int level = LevelBrightness(s.light);
  const int columns = static_cast<int>(std::ceil(Width()));
  const int rows = static_cast<int>(std::ceil(Height()));
  // One counter drives both: with 15 columns and 6 rows, m_sweep 17 puts the column at 2 and the
  // row at 5.
  const int column = Wrap(m_sweep, std::max(columns, 1));
  const int row = Wrap(m_sweep, std::max(rows, 1));
  const Rgb colour = ColourAt(s, m_sweep * 8);
  const size_t n = std::min(engine.LedCount(), m_points.size());
  for (size_t i = 0; i < n; ++i) {
    const KeyPoint p = m_points[i];
    const float dx = std::fabs(p.x - static_cast<float>(column));
    const bool lit = dx < 1.0f || (cross && std::fabs(p.y - static_cast<float>(row)) < 0.5f);
    engine.SetLedValue(static_cast<int>(i), lit ? PackLed(colour, level) : PackLed(colour, level / 8));
  }
  // Wrapping at columns times rows, a multiple of both, lets column and row go on without a jump.
  // A non-zero fx runs the sweep backwards.
  m_sweep = Wrap(m_sweep + (s.fx ? -1 : 1), std::max(columns, 1) * std::max(rows, 1));
}

// A head with a tail of 8 LEDs fading in eighths behind it, following LED order rather than key
// position. The head advances one LED per step.
void CKeyboardLightSteps::Chase(CLightEngine& engine) {
  const LightInfo& s = engine.Settings();
  const int level = LevelBrightness(s.light);
  const int n = static_cast<int>(std::min(engine.LedCount(), m_points.size()));
  if (n == 0) return;
  constexpr int kTail = 8;
  for (int i = 0; i < n; ++i) {
    // Distance back from the head: with 100 LEDs and the head at 2, LED 98 is 4 behind and shows
    // half the level.
    const int behind = Wrap(m_chase - i, n);
    engine.SetLedValue(i, behind < kTail ? PackLed(ColourAt(s, i * 3), level * (kTail - behind) / kTail) : 0u);
  }
  m_chase = Wrap(m_chase + 1, n);
}

// An LED outside the key points keeps the previous centre, but a ring is started anyway.
void CKeyboardLightSteps::StartRipple(CLightEngine& engine, int led) {
  if (led >= 0 && static_cast<size_t>(led) < m_points.size()) m_rippleCentre = led;
  engine.KeyFlashSetSlot(0, true);
}

// A key lights when its distance from the centre, in key widths, lies within kRingWidth of a
// ring's age, so the ring in slot a has a radius of a keys.
void CKeyboardLightSteps::StepRipple(CLightEngine& engine, bool backgroundLit) {
  const LightInfo& s = engine.Settings();
  const int level = LevelBrightness(s.light);
  const KeyPoint centre = PointOf(static_cast<size_t>(m_rippleCentre));
  const auto& slots = engine.FlashSlots();
  const size_t n = std::min(engine.LedCount(), m_points.size());
  for (size_t i = 0; i < n; ++i) {
    const float d = std::hypot(m_points[i].x - centre.x, m_points[i].y - centre.y);
    int bright = 0;
    int age = 0;
    for (size_t a = 0; a < slots.size(); ++a)
      if (slots[a] && std::fabs(d - static_cast<float>(a)) < kRingWidth) {
        // Older rings are dimmer: with 23 slots, age 2 gets 255 - 22 = 233. The newest matching
        // ring sets the brightness and the oldest sets the colour.
        bright = std::max(bright, 255 - static_cast<int>(a) * 255 / static_cast<int>(slots.size()));
        age = static_cast<int>(a);
      }
    if (bright > 0) {
      engine.SetLedValue(static_cast<int>(i), PackLed(ColourAt(s, age * 8), bright * level / 255));
    } else if (backgroundLit) {
      // Music keeps the keys between rings at a sixth of the level, in the fixed colour.
      engine.SetLedValue(static_cast<int>(i), PackLed(Fixed(s), level / 6));
    } else {
      engine.SetLedValue(static_cast<int>(i), 0u);
    }
  }
  // Every ring moves out one key; the one past the last slot is gone.
  engine.KeyFlashRotate(true);
  // The rotation carries the last slot round to slot 0, and clearing it keeps an expired ring from
  // coming back as a new one.
  engine.KeyFlashSetSlot(0, false);
}

// Walks every LED of the engine, not only those with key points. LEDs past the colour list go
// dark.
void CKeyboardLightSteps::ShowPerKey(CLightEngine& engine) {
  const int level = LevelBrightness(engine.Settings().light);
  const size_t n = engine.LedCount();
  for (size_t i = 0; i < n; ++i)
    engine.SetLedValue(static_cast<int>(i), i < m_perKey.size() ? PackLed(FromRgb(m_perKey[i]), level) : 0u);
}

// The glow colours, the ripple centre and the engine's own counters are kept.
void CKeyboardLightSteps::Reset(CLightEngine& engine) {
  engine.KeyFlashClear();
  std::fill(m_glow.begin(), m_glow.end(), 0);
  m_sweep = 0;
  m_chase = 0;
  m_fireworksWait = 0;
}

}  // namespace lighting
