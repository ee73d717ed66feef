#pragma once
#include <atomic>
#include <cstdint>

#include "lighting/CommonLightEffects.h"
#include "lighting/LightEngine.h"

namespace lighting {

// What the synchronised devices show: the common effect and the source's
// brightness, speed, direction, multicolour and colour.
struct SyncLightSettings {
  int effect = kNoCommonEffect;  // 0..4, CommonEffect; others: nothing runs
  int brightness = 1;            // level 0..4
  int speed = 0;                 // level 0..4
  int direction = 0;             // breathing runs forwards when non-zero
  int multiColour = 1;           // non-zero: colours from the wheel
  Rgb colour{1, 0, 0};
};

// The synchronised lighting state: written whole by Synchronise on the UI
// thread, read by the worker. Each value is its own atomic; a step that sees
// a half-written set shows one mixed frame and the next is right.
class CSyncLightState {
 public:
  void Set(const SyncLightSettings& s);
  SyncLightSettings Get() const;

 private:
  std::atomic<int> m_effect{kNoCommonEffect};
  std::atomic<int> m_brightness{1};
  std::atomic<int> m_speed{0};
  std::atomic<int> m_direction{0};
  std::atomic<int> m_multiColour{1};
  std::atomic<std::uint32_t> m_colour{0x000001};  // 0xBBGGRR
};

// The five effect steps of synchronised lighting and their animation state.
// The state outlives a synchronisation: the next one goes on where the last
// stopped. One thread at a time.
class CSyncLightAnimator {
 public:
  static constexpr int kBreathWheelStep = 16;
  static constexpr int kBlinkWheelStep = 14;

  // One step at nowMs (a steady millisecond clock); returns the LED value
  // every synchronised LED gets (PackLed: red, green, blue, brightness).
  // Effects outside 0..4 give 0 and change nothing.
  std::uint32_t Step(const SyncLightSettings& s, std::uint64_t nowMs);

  int Phase() const { return m_phase; }
  int BreathWheel() const { return m_breathWheel; }
  int CycleWheel() const { return m_cycleWheel; }
  bool BlinkOn() const { return m_blinkOn; }
  int BlinkWheel() const { return m_blinkWheel; }
  void SetPhase(int phase) { m_phase = phase; }

 private:
  int m_phase = 0;
  int m_breathWheel = 0;
  int m_cycleWheel = 0;
  bool m_blinkOn = false;
  int m_blinkWheel = 0;
  std::uint64_t m_lastBlinkMs = 0;
};

}  // namespace lighting
