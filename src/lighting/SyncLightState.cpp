/*
 * Holds the synchronised lighting settings as separate atomics and turns the five common effects
 * into one packed LED value per step. Set stores the effect last, so a reader that sees a new
 * effect also sees its values, and Get reads them back one at a time. The animator keeps its
 * phase, wheel positions and blink time between calls, so each effect goes on from where it
 * stopped.
 */
#include "lighting/SyncLightState.h"

namespace lighting {

namespace {

constexpr int kWheel = static_cast<int>(kWheelSize);
constexpr int kPhases = static_cast<int>(kPhaseSize);

}  // namespace

void CSyncLightState::Set(const SyncLightSettings& s) {
  m_brightness.store(s.brightness);
  m_speed.store(s.speed);
  m_direction.store(s.direction);
  m_multiColour.store(s.multiColour);
  // Red goes in the low byte, then green, then blue: (255, 128, 0) becomes 0x0080FF, and Get
  // unpacks it the same way.
  m_colour.store(static_cast<std::uint32_t>(s.colour.r) | static_cast<std::uint32_t>(s.colour.g) << 8 |
                 static_cast<std::uint32_t>(s.colour.b) << 16);
  // Last: a worker that sees the new effect sees its values too.
  m_effect.store(s.effect);
}

SyncLightSettings CSyncLightState::Get() const {
  SyncLightSettings s;
  s.effect = m_effect.load();
  s.brightness = m_brightness.load();
  s.speed = m_speed.load();
  s.direction = m_direction.load();
  s.multiColour = m_multiColour.load();
  const std::uint32_t c = m_colour.load();
  s.colour = Rgb{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16)};
  return s;
}

std::uint32_t CSyncLightAnimator::Step(const SyncLightSettings& s, std::uint64_t nowMs) {
  const int level = LevelBrightness(s.brightness);
  switch (s.effect) {
    case static_cast<int>(CommonEffect::Breathing): {
      // A non-zero direction counts the phase up and wraps to 0; zero counts it down, and 0 wraps
      // to kPhaseSize - 1.
      m_phase = s.direction ? (m_phase + 1) % kPhases : (m_phase == 0 ? kPhases - 1 : m_phase - 1);
      Rgb colour = s.colour;
      if (s.multiColour) {
        // The wheel moves 16 places only on steps that land on phase 0 or 1, so the colour changes
        // twice per breathing cycle in either direction.
        if (m_phase < 2) m_breathWheel = (m_breathWheel + kBreathWheelStep) % kWheel;
        colour = ColourWheel()[static_cast<std::size_t>(m_breathWheel)];
      }
      return PackLed(colour, level * PhaseCurve()[static_cast<std::size_t>(m_phase)] / 256);
    }
    case static_cast<int>(CommonEffect::Steady):
      return PackLed(s.colour, level);
    case static_cast<int>(CommonEffect::Blinking): {
      const std::uint64_t period = static_cast<std::uint64_t>(BlinkPeriodMs(s.speed));
      // Toggles once a full period has passed since the last toggle; m_lastBlinkMs starts at 0, so
      // the first toggle comes as soon as nowMs reaches the period.
      if (nowMs - m_lastBlinkMs >= period) {
        m_blinkOn = !m_blinkOn;
        m_lastBlinkMs = nowMs;
        m_blinkWheel += kBlinkWheelStep;
        // The wheel moves 14 places per toggle and restarts at 0 rather than keeping the
        // remainder.
        if (m_blinkWheel >= kWheel) m_blinkWheel = 0;
      }
      if (!m_blinkOn) return 0;
      const Rgb colour = s.multiColour ? ColourWheel()[static_cast<std::size_t>(m_blinkWheel)] : s.colour;
      return PackLed(colour, level);
    }
    case static_cast<int>(CommonEffect::ColourCycle):
      m_cycleWheel = (m_cycleWheel + 1) % kWheel;
      return PackLed(ColourWheel()[static_cast<std::size_t>(m_cycleWheel)], level);
    case static_cast<int>(CommonEffect::Off):
    default:
      return 0;
  }
}

}  // namespace lighting
