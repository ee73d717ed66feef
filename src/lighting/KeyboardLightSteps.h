#pragma once
#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

#include "lighting/LightEngine.h"
#include "lighting/LightStepTable.h"

// The keyboard's own preview effects on the shared light engine. They work
// on the LED frame, where LED n lights page key n at a point of the drawn
// keyboard (in key widths from the top left), and on the 23 flash slots,
// which hold the rings of a ripple by their age. Nothing here locks:
// CLightPreview holds its locks around each call.
namespace lighting {

// The keyboard's effect numbers (positions of its light effect list).
enum class KeyboardEffect : int {
  Off = 0,
  Steady = 1,
  Breathing = 2,
  Wave = 3,
  ColourCycle = 4,
  Reactive = 5,
  Running = 6,
  Flash = 7,
  Chase = 8,
  Ripple = 9,
  Neon = 10,
  Raindrop = 11,
  Snake = 12,
  Spiral = 13,
  Cross = 14,
  Fireworks = 15,
  Starlight = 16,
  CustomZone = 17,
  Sine = 18,
  Aurora = 19,
  PerKey = 20,
  Trigger = 21,
  Tide = 22,
  Pulse = 23,
  Sparkle = 24,
  Rain = 25,
  Heartbeat = 26,
  Scan = 27,
  Game = 28,
  Music = 29,
  Stream = 30,
};
inline constexpr int kKeyboardEffectCount = 31;
// One tick of the keyboard's timing rows.
inline constexpr int kKeyboardTickMs = 6;

// Ticks between two steps at speed levels 0..4: 5, 4, 3, 2, 1, and 4 at
// every level for starlight and sine.
int KeyboardEffectTicks(int effect, int speed);

struct KeyPoint {
  float x = 0;
  float y = 0;
};

class CKeyboardLightSteps : public ILightStepTable {
 public:
  void Step(CLightEngine& engine, int effect, int elapsedMs) override;
  int IntervalMs(const CLightEngine& engine, int effect, int speed) override;

  // Where each LED sits; LEDs past the list are not drawn by the spatial effects.
  void SetKeyPoints(std::vector<KeyPoint> points);
  // The per-key colours (0xRRGGBB by LED) the per-key effects show.
  void SetPerKeyColours(std::vector<uint32_t> colours);
  const std::vector<uint32_t>& PerKeyColours() const { return m_perKey; }

  // A ripple starts at an LED: a new ring in flash slot 0.
  void StartRipple(CLightEngine& engine, int led);
  // Rings move out one slot per step; a ring past the last slot is gone.
  void StepRipple(CLightEngine& engine, bool backgroundLit);
  // The effect changed: every counter of the own steps starts again.
  void Reset(CLightEngine& engine);
  int RippleCentre() const { return m_rippleCentre; }
  // Seed for repeatable random effects in tests.
  void Seed(uint32_t seed) { m_random.seed(seed); }

 private:
  void Wave(CLightEngine& engine, int axis);
  void Glow(CLightEngine& engine, int newPerStep, bool colourful);
  void Sweep(CLightEngine& engine, bool cross);
  void Chase(CLightEngine& engine);
  void ShowPerKey(CLightEngine& engine);
  float Width() const;
  float Height() const;
  KeyPoint PointOf(size_t led) const;

  std::vector<KeyPoint> m_points;
  std::vector<uint32_t> m_perKey;
  std::vector<int> m_glow;
  std::vector<int> m_glowColour;
  int m_sweep = 0;
  int m_chase = 0;
  int m_rippleCentre = 0;
  int m_fireworksWait = 0;
  std::minstd_rand m_random{0x6b62};
};

}  // namespace lighting
