/*
 * Holds the preview's LED frame, the light record and the effect counters, and fills the frame one
 * step at a time. The Step methods draw whole-frame effects from the shared colour wheel and
 * brightness curve. StepCustomFrames plays a sequence by running those steps with each frame's
 * settings, and StepPerLed animates LEDs that have their own records. The flash slots and key
 * marks form a separate store that the ripple effects use.
 */
#include "lighting/LightEngine.h"

#include <algorithm>

namespace lighting {

namespace {

// One channel's rise and fall across a sixth of the wheel. BuildWheel pairs each with a full
// channel and an empty one.
constexpr std::array<std::uint8_t, 32> kRise = {1,   3,   5,   7,   10,  14,  18,  22,  26,  32,  38,
                                                44,  50,  57,  65,  73,  81,  89,  99,  109, 119, 129,
                                                140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
constexpr std::array<std::uint8_t, 32> kFall = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124,
                                                114, 104, 94,  85,  77,  69,  61,  53,  47,  41,  35,
                                                29,  24,  20,  16,  12,  8,   6,   4,   2,   0};
constexpr std::array<std::uint8_t, 64> kPhaseRise = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};
// Brightness by level 0..4, where level 0 is dark, and step intervals by speed 0..4, shorter at
// higher speeds.
constexpr std::array<int, kLevelCount> kLevels = {0, 50, 100, 175, 255};
constexpr std::array<int, kLevelCount> kIntervals = {28, 23, 18, 13, 7};

// Builds six segments of 32 entries: red to yellow, yellow to green, green to cyan, cyan to blue,
// blue to magenta, and magenta back to red, with one channel moving in each.
std::array<Rgb, kWheelSize> BuildWheel() {
  std::array<Rgb, kWheelSize> w{};
  for (std::size_t k = 0; k < 32; ++k) {
    w[k] = {255, kRise[k], 0};
    w[32 + k] = {kFall[k], 255, 0};
    w[64 + k] = {0, 255, kRise[k]};
    w[96 + k] = {0, kFall[k], 255};
    w[128 + k] = {kRise[k], 0, 255};
    w[160 + k] = {255, 0, kFall[k]};
  }
  return w;
}

std::array<std::uint8_t, kPhaseSize> BuildPhase() {
  std::array<std::uint8_t, kPhaseSize> p{};
  // Entry k and its mirror from the end both get the rising value, so the curve climbs and falls
  // back symmetrically.
  for (std::size_t k = 0; k < 64; ++k) {
    p[k] = kPhaseRise[k];
    p[kPhaseSize - 1 - k] = kPhaseRise[k];
  }
  return p;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

int Wrap(int v, int size) {
  v %= size;
  return v < 0 ? v + size : v;
}

// Dividing by 256 keeps full level just under full: 255 at level 255 gives 254.
int Scaled(int curve, int level) { return curve * level / 256; }

}  // namespace

const std::array<Rgb, kWheelSize>& ColourWheel() {
  static const auto wheel = BuildWheel();
  return wheel;
}

const std::array<std::uint8_t, kPhaseSize>& PhaseCurve() {
  static const auto phase = BuildPhase();
  return phase;
}

int LevelBrightness(int level) { return kLevels[Clamp(level, 0, kLevelCount - 1)]; }

int StepIntervalTicks(int speed) { return kIntervals[Clamp(speed, 0, kLevelCount - 1)]; }

int BlinkPeriodMs(int speed) { return StepIntervalTicks(speed) * kBlinkIntervalFactor; }

const std::array<Rgb, 7>& SevenColours() {
  static const std::array<Rgb, 7> c = {Rgb{255, 0, 0},   Rgb{255, 60, 0}, Rgb{255, 255, 0},
                                       Rgb{0, 255, 0},   Rgb{0, 255, 255}, Rgb{0, 0, 255},
                                       Rgb{128, 0, 255}};
  return c;
}

const std::array<Rgb, 4>& FourBlinkColours() {
  static const std::array<Rgb, 4> c = {Rgb{0, 255, 180}, Rgb{0, 255, 0}, Rgb{255, 255, 255},
                                       Rgb{255, 0, 0}};
  return c;
}

// Applies the LED's brightness to its colour and packs the result as 0xRRGGBB. Brightness 128
// halves each channel.
std::uint32_t ScaledColour(std::uint32_t led) {
  const Rgb c = LedColour(led);
  const std::uint32_t b = static_cast<std::uint32_t>(LedBrightness(led));
  return (c.r * b / 256) << 16 | (c.g * b / 256) << 8 | (c.b * b / 256);
}

// Added LEDs start dark, and the per-LED records and states follow the frame's size.
void CLightEngine::SetLedCount(std::size_t count) {
  m_frame.resize(count, 0);
  m_perLed.resize(count);
  m_perLedState.resize(count);
  Touch();
}

// Indices outside the frame are ignored, and reads of them return 0.
void CLightEngine::SetLedValue(int index, std::uint32_t value) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_frame.size()) return;
  m_frame[index] = value;
  Touch();
}

std::uint32_t CLightEngine::GetLedValue(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_frame.size()) return 0;
  return m_frame[index];
}

void CLightEngine::Fill(Rgb colour, int brightness) {
  std::fill(m_frame.begin(), m_frame.end(), PackLed(colour, brightness));
  Touch();
}

void CLightEngine::Breathe(bool sevenColours) {
  EffectCounters& c = m_counters;
  bool wrapped = false;
  // fx chooses the direction: 0 runs the curve forward and any other value runs it backward.
  // Leaving either end wraps and counts as one breath.
  if (m_settings.fx == 0) {
    if (++c.phase >= static_cast<int>(kPhaseSize)) {
      c.phase = 0;
      wrapped = true;
    }
  } else if (--c.phase < 0) {
    c.phase = kPhaseSize - 1;
    wrapped = true;
  }
  // Pulls a phase that was set out of range elsewhere back into the curve before it indexes the
  // table.
  c.phase = Clamp(c.phase, 0, kPhaseSize - 1);
  // Each full breath moves to the next of the seven colours, or 16 entries along the wheel for a
  // multi-colour record.
  if (wrapped) {
    if (sevenColours)
      c.sevenIndex = Wrap(c.sevenIndex + 1, 7);
    else
      c.colourIndex = Wrap(c.colourIndex + 16, kWheelSize);
  }
  Rgb colour;
  if (sevenColours)
    colour = SevenColours()[Wrap(c.sevenIndex, 7)];
  else
    colour = m_settings.multiColor ? ColourWheel()[Wrap(c.colourIndex, kWheelSize)] : FixedColour();
  Fill(colour, Scaled(PhaseCurve()[c.phase], LevelBrightness(m_settings.light)));
}

void CLightEngine::StepBreathing() { Breathe(false); }

void CLightEngine::StepSevenColourBreathing() { Breathe(true); }

void CLightEngine::StepSteady() { Fill(FixedColour(), LevelBrightness(m_settings.light)); }

void CLightEngine::StepColourWheel() {
  m_counters.wheelIndex = Wrap(m_counters.wheelIndex + 1, kWheelSize);
  Fill(ColourWheel()[m_counters.wheelIndex], LevelBrightness(m_settings.light));
}

// Flips between on and dark once the speed's blink period is reached. Each flip moves the wheel 16
// entries, while the four colours advance only on turning on, so each lit phase shows the next
// colour.
void CLightEngine::Blink(int elapsedMs, bool fourColours) {
  EffectCounters& c = m_counters;
  c.blinkElapsedMs += std::max(elapsedMs, 0);
  if (c.blinkElapsedMs >= BlinkPeriodMs(m_settings.speed)) {
    // Restart the count rather than keep the rest: a late wake-up must not
    // make the next flip come early.
    c.blinkElapsedMs = 0;
    c.blinkOn = !c.blinkOn;
    c.wheelIndex = Wrap(c.wheelIndex + 16, kWheelSize);
    if (fourColours && c.blinkOn) c.fourIndex = Wrap(c.fourIndex + 1, 4);
  }
  if (!c.blinkOn) {
    StepDark();
    return;
  }
  Rgb colour;
  if (fourColours)
    colour = FourBlinkColours()[Wrap(c.fourIndex, 4)];
  else
    colour = m_settings.multiColor ? ColourWheel()[Wrap(c.wheelIndex, kWheelSize)] : FixedColour();
  Fill(colour, LevelBrightness(m_settings.light));
}

void CLightEngine::StepBlinking(int elapsedMs) { Blink(elapsedMs, false); }

void CLightEngine::StepFourColourBlinking(int elapsedMs) { Blink(elapsedMs, true); }

void CLightEngine::StepDark() {
  std::fill(m_frame.begin(), m_frame.end(), 0u);
  Touch();
}

void CLightEngine::RunMode(int mode, int elapsedMs) {
  switch (static_cast<PreviewMode>(mode)) {
    case PreviewMode::ColourWheel:
      StepColourWheel();
      break;
    case PreviewMode::Breathing:
      StepBreathing();
      break;
    case PreviewMode::Blinking:
      StepBlinking(elapsedMs);
      break;
    case PreviewMode::Dark:
      StepDark();
      break;
    default:
      // A frame of a kind's own effect has no generator here: its colour stays.
      StepSteady();
      break;
  }
}

// A new sequence starts at its first frame, which is drawn on the next step.
void CLightEngine::SetCustomFrames(std::vector<LedEffectStep> frames) {
  m_custom = std::move(frames);
  m_customCursor = 0;
  m_customElapsedMs = 0;
  m_customStepMs = 0;
  m_customShown = false;
}

// Time to the next draw: the frame's speed interval minus the time since the last draw, cut to
// what remains of a timed frame and never below 0.
int CLightEngine::CustomWaitMs() const {
  if (m_custom.empty()) return -1;
  const LedEffectStep& f = m_custom[std::min(m_customCursor, m_custom.size() - 1)];
  int wait = StepIntervalTicks(f.speed) - m_customStepMs;
  if (f.time > 0) wait = std::min(wait, f.time - m_customElapsedMs);
  return std::max(wait, 0);
}

void CLightEngine::StepCustomFrames(int elapsedMs) {
  if (m_custom.empty()) {
    StepDark();
    return;
  }
  if (m_customCursor >= m_custom.size()) m_customCursor = 0;
  elapsedMs = std::max(elapsedMs, 0);
  m_customElapsedMs += elapsedMs;
  m_customStepMs += elapsedMs;
  // A frame without a duration still shows once before the next one.
  const int duration = std::max(m_custom[m_customCursor].time, 0);
  // Moves on only after the frame has been drawn once and its time has passed. With times 100 and
  // 0, frame 0 holds for 100 ms, then frame 1 is drawn once and gives way on the next step.
  if (m_customShown && m_customElapsedMs >= duration) {
    m_customCursor = (m_customCursor + 1) % m_custom.size();
    m_customElapsedMs = 0;
    m_customShown = false;
  }
  const LedEffectStep& f = m_custom[m_customCursor];
  // Between draws of one frame, a step only counts time, so the frame keeps its last picture until
  // its speed's interval has passed.
  if (m_customShown && m_customStepMs < StepIntervalTicks(f.speed)) return;

  // The frame's values replace the record only during RunMode, and the record is put back
  // afterwards. The effect counters are not restored, so they carry over from one frame to the
  // next.
  const LightInfo saved = m_settings;
  m_settings.selectItem = f.regMode;
  m_settings.light = f.brightness;
  m_settings.speed = f.speed;
  m_settings.fx = f.direction;
  m_settings.multiColor = f.multiColor;
  m_settings.red = f.red;
  m_settings.green = f.green;
  m_settings.blue = f.blue;
  // Passes on the time since the last draw, so a blinking frame counts it towards its period.
  RunMode(f.regMode, m_customStepMs);
  m_settings = saved;
  m_customStepMs = 0;
  m_customShown = true;
}

// Records are cut or padded to the LED count, and every per-LED animation restarts.
void CLightEngine::SetPerLedRecords(std::vector<LightModeEntry> records) {
  records.resize(m_frame.size());
  m_perLed = std::move(records);
  m_perLedState.assign(m_frame.size(), PerLedState{});
}

bool CLightEngine::AnyPerLedActive() const {
  return std::any_of(m_perLed.begin(), m_perLed.end(),
                     [](const LightModeEntry& r) { return r.present != 0; });
}

void CLightEngine::RestartPerLed() { m_perLedState.assign(m_frame.size(), PerLedState{}); }

// Redraws only LEDs whose record is present and whose mode is 0, 2 or 3; all others keep their
// frame value.
void CLightEngine::StepPerLed(int elapsedMs) {
  elapsedMs = std::max(elapsedMs, 0);
  bool changed = false;
  const std::size_t n = std::min({m_perLed.size(), m_perLedState.size(), m_frame.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const LightModeEntry& r = m_perLed[i];
    if (!r.present) continue;
    PerLedState& s = m_perLedState[i];
    const Rgb own{r.red, r.green, r.blue};
    const int level = LevelBrightness(r.brightness);
    const int speed = Clamp(r.speed, 0, kLevelCount - 1);
    switch (r.regMode) {
      case 0:  // breathing
        // Breathing advances by calls, not by time: speed plus kPerLedBreathBase curve entries
        // each call.
        s.phase += speed + kPerLedBreathBase;
        if (s.phase >= static_cast<int>(kPhaseSize)) {
          s.phase %= kPhaseSize;
          if (r.multiColor) s.wheelIndex = Wrap(s.wheelIndex + 16, kWheelSize);
        }
        m_frame[i] = PackLed(r.multiColor ? ColourWheel()[s.wheelIndex] : own,
                             Scaled(PhaseCurve()[s.phase], level));
        changed = true;
        break;
      case 2:  // blinking
        s.blinkElapsedMs += elapsedMs;
        if (s.blinkElapsedMs >= BlinkPeriodMs(speed)) {
          s.blinkElapsedMs = 0;
          s.blinkOn = !s.blinkOn;
          // Each flip moves a multi-colour LED 14 wheel entries.
          if (r.multiColor) s.wheelIndex = Wrap(s.wheelIndex + 14, kWheelSize);
        }
        m_frame[i] = s.blinkOn ? PackLed(r.multiColor ? ColourWheel()[s.wheelIndex] : own, level) : 0u;
        changed = true;
        break;
      case 3:  // colour wheel, one entry per step interval of its speed
        s.passCount += elapsedMs;
        // Unlike blinking, this keeps the remainder: at speed 4 the interval is 7, so 20 ms moves
        // 2 entries and carries 6.
        while (s.passCount >= StepIntervalTicks(speed)) {
          s.passCount -= StepIntervalTicks(speed);
          s.wheelIndex = Wrap(s.wheelIndex + 1, kWheelSize);
        }
        m_frame[i] = PackLed(ColourWheel()[s.wheelIndex], level);
        changed = true;
        break;
      default:
        break;
    }
  }
  if (changed) Touch();
}

void CLightEngine::KeyFlashClear() {
  m_keyMarks.fill(0);
  m_flashSlots.fill(0);
}

void CLightEngine::KeyFlashSetSlot(std::size_t slot, bool on) {
  if (slot < m_flashSlots.size()) m_flashSlots[slot] = on ? 1 : 0;
}

// Forward moves each slot's value to the next index, with the last one wrapping to slot 0.
// Backward moves them the other way.
void CLightEngine::KeyFlashRotate(bool forward) {
  if (forward)
    std::rotate(m_flashSlots.rbegin(), m_flashSlots.rbegin() + 1, m_flashSlots.rend());
  else
    std::rotate(m_flashSlots.begin(), m_flashSlots.begin() + 1, m_flashSlots.end());
}

// Sets the mark at the same index to 255 for each set slot, stopping after kFlashMarkSlots of
// them.
void CLightEngine::KeyFlashMarks() {
  std::size_t lit = 0;
  for (std::size_t s = 0; s < m_flashSlots.size() && lit < kFlashMarkSlots; ++s) {
    if (!m_flashSlots[s]) continue;
    m_keyMarks[s] = 255;
    ++lit;
  }
}

void CLightEngine::KeyFlashStep() {
  // Each mark fades by kKeyFlashFade per call and stops at 0.
  for (auto& m : m_keyMarks) m = static_cast<std::uint8_t>(std::max(0, m - kKeyFlashFade));
}

}  // namespace lighting
