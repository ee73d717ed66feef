#pragma once
#include <span>

#include "lighting/BaseLightSteps.h"

namespace lighting {

// The mouse pad's effect numbers (the page's effect byte; the device's own
// numbers are translated through the light effect list).
enum class PadEffect : int {
  Wave = 0,
  ColourWheel = 1,
  Breathing = 2,
  Steady = 3,
  Blinking = 4,
  Custom = 5,
  Flash = 6,
  Chase = 7,
  Dark = 8,
};

// The mouse pad's preview: the base table with its own wave (0), flash (6)
// and chase (7). Flash and chase run on the engine's key flash state, one
// key mark per LED: a lit flash slot marks its LED at full strength and the
// marks fade by CLightEngine::kKeyFlashFade per step, so a lit slot moving
// through the 23 slots draws a running light with a fading tail, and the
// slots past the last LED make the pause between two runs.
// Nothing here locks: CLightPreview holds its locks around each call.
class CPadLightSteps : public CBaseLightSteps {
 public:
  static constexpr int kChaseGroups = 7;
  // Wheel places between two LEDs of the flash and the chase (colourful).
  static constexpr int kFlashColourSpacing = 12;

  // The LEDs of chase group g (0..6): LED pairs 1/14, 2/13 ... 7/8; LED 0 is
  // in none. Empty past the last group.
  static std::span<const int> ChaseGroup(int group);

  // Wave: colourful, the wheel phase moves one place per step (backwards
  // with the direction set) and LED i shows the wheel colour colourOffset +
  // colourSpacing x i places on; else every LED shows the fixed colour, LED i
  // at the phase curve fixedSpacing x i places on, that phase moving
  // fixedStride places per step over 96.
  void StepWave(CLightEngine& engine);
  // Flash: every second call the flash slots rotate one place; each LED
  // shows the fixed colour (colourful: wheel colours 12 places apart) at the
  // level brightness scaled by its key mark.
  void StepFlash(CLightEngine& engine);
  // Chase: every second call the lit slot moves on to the next of the seven
  // groups (after the last, the first again); each group's LEDs show
  // the fixed colour (colourful: wheel colours 12 places apart by group) at
  // the level brightness scaled by the group's key mark.
  void StepChase(CLightEngine& engine);
  // Back to the first step of flash and chase (the effect changed).
  void Reset();

 protected:
  struct WaveForm {
    int colourOffset;   // wheel places of LED 0 after the phase
    int colourSpacing;  // wheel places from one LED to the next
    int fixedStride;    // phase places per step without colours
    int fixedSpacing;   // phase places from one LED to the next
  };
  static constexpr int kFixedWavePhases = 96;
  // The pad's wave: 7 places apart in both forms, one place per step.
  virtual WaveForm Wave() const { return {0, 7, 1, 7}; }
  void KindStep(CLightEngine& engine, int mode, int elapsedMs) override;

 private:
  // A flash state with no lit slot gets slot 0, so the effect always shows.
  static void EnsureLitSlot(CLightEngine& engine);
  int m_flashCalls = 0;
  int m_chaseCalls = 0;
};

}  // namespace lighting
