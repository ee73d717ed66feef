#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "config/ProfileRecords.h"

// The on-screen light preview of a device page, kept apart from the UI so the
// pages and the synchronised lighting can share it and tests can drive it step
// by step. Nothing here locks: CLightPreview holds its light lock around every call.
namespace lighting {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr std::size_t kWheelSize = 192;
inline constexpr std::size_t kPhaseSize = 128;
inline constexpr int kLevelCount = 5;
inline constexpr std::size_t kKeyMarkCount = 170;
inline constexpr std::size_t kFlashSlotCount = 23;
inline constexpr std::size_t kFlashMarkSlots = 9;

const std::array<Rgb, kWheelSize>& ColourWheel();
const std::array<std::uint8_t, kPhaseSize>& PhaseCurve();
// Brightness byte of levels 0..4 (0, 50, 100, 175, 255); out-of-range levels clamp.
int LevelBrightness(int level);
// Step interval in ticks (ms) of speed levels 0..4 (28, 23, 18, 13, 7); clamps.
int StepIntervalTicks(int speed);
// A blinking light flips after this many step intervals.
inline constexpr int kBlinkIntervalFactor = 200;
int BlinkPeriodMs(int speed);

// The seven basic colours and the four colours of four-colour blinking.
const std::array<Rgb, 7>& SevenColours();
const std::array<Rgb, 4>& FourBlinkColours();

// One LED frame entry: red, green, blue, brightness from the lowest byte up.
constexpr std::uint32_t PackLed(Rgb c, int brightness) {
  return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
         static_cast<std::uint32_t>(c.b) << 16 |
         static_cast<std::uint32_t>(brightness < 0 ? 0 : brightness > 255 ? 255 : brightness) << 24;
}
constexpr Rgb LedColour(std::uint32_t v) {
  return Rgb{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
             static_cast<std::uint8_t>(v >> 16)};
}
constexpr int LedBrightness(std::uint32_t v) { return static_cast<int>(v >> 24); }
// The colour as shown: each channel times brightness / 256, as 0xRRGGBB.
std::uint32_t ScaledColour(std::uint32_t led);

// The whole-device step of a preview effect mode (the base numbering; page
// kinds claim 0, 6 and 7 for their own steps).
enum class PreviewMode : int {
  KindStep0 = 0,
  ColourWheel = 1,
  Breathing = 2,
  Steady = 3,
  Blinking = 4,
  CustomFrames = 5,
  KindStep6 = 6,
  KindStep7 = 7,
  Dark = 8,
};

// Where each animated effect stands.
struct EffectCounters {
  int phase = 0;           // 0..127, breathing
  int colourIndex = 0;     // wheel position of breathing
  int sevenIndex = 0;      // breathing through the seven colours
  int wheelIndex = 0;      // colour wheel, blinking
  int fourIndex = 0;       // four-colour blinking
  bool blinkOn = true;     // a blinking light starts lit
  int blinkElapsedMs = 0;
};

// Animation state of one LED's own effect.
struct PerLedState {
  int phase = 0;
  int wheelIndex = 0;
  int passCount = 0;
  int blinkElapsedMs = 0;
  bool blinkOn = true;
};

// The LED frame and every generator that writes it.
class CLightEngine {
 public:
  // Per-LED pass: breathing advances speed + 4 phase places per pass.
  static constexpr int kPerLedBreathBase = 4;

  std::size_t LedCount() const { return m_frame.size(); }
  // Resizes the frame, the per-LED records and their state together; new
  // entries are dark and inactive.
  void SetLedCount(std::size_t count);

  const std::vector<std::uint32_t>& Frame() const { return m_frame; }
  void SetLedValue(int index, std::uint32_t value);  // ignored out of range
  std::uint32_t GetLedValue(int index) const;        // 0 out of range
  // Bumped by every change of the frame, so a renderer can skip equal frames.
  std::uint64_t FrameGeneration() const { return m_generation; }

  LightInfo& Settings() { return m_settings; }
  const LightInfo& Settings() const { return m_settings; }
  EffectCounters& Counters() { return m_counters; }

  // Whole-device steps, each called once per step interval. Blinking gets
  // the milliseconds since its previous call.
  void StepBreathing();
  void StepSevenColourBreathing();
  void StepSteady();
  void StepColourWheel();
  void StepBlinking(int elapsedMs);
  void StepFourColourBlinking(int elapsedMs);
  void StepDark();

  // Custom frame list: each frame shows its mode with its own colour, level,
  // speed and duration ("Time", ms) and then gives way to the next, wrapping.
  // Called with the milliseconds since the previous call; an empty list is dark.
  void SetCustomFrames(std::vector<LedEffectStep> frames);
  const std::vector<LedEffectStep>& CustomFrames() const { return m_custom; }
  std::size_t CustomCursor() const { return m_customCursor; }
  void StepCustomFrames(int elapsedMs);
  // Ms until the custom frame list has something to do; -1 for an empty list.
  int CustomWaitMs() const;

  // Per-LED effects: records that are present animate their LED by their own
  // mode (0 breathing, 2 blinking, 3 colour wheel); others leave it alone.
  // Breathing advances once per call, blinking and the wheel by elapsed ms.
  void SetPerLedRecords(std::vector<LightModeEntry> records);
  const std::vector<LightModeEntry>& PerLedRecords() const { return m_perLed; }
  const std::vector<PerLedState>& PerLedStates() const { return m_perLedState; }
  bool AnyPerLedActive() const;
  void RestartPerLed();
  void StepPerLed(int elapsedMs);

  // Key flash bookkeeping for the chase and flash steps of page kinds.
  void KeyFlashClear();
  void KeyFlashSetSlot(std::size_t slot, bool on);
  void KeyFlashRotate(bool forward);
  // The first nine set slots light the key of their index (255).
  void KeyFlashMarks();
  // Lit keys fade by kKeyFlashFade each step.
  static constexpr int kKeyFlashFade = 51;
  void KeyFlashStep();
  const std::array<std::uint8_t, kKeyMarkCount>& KeyMarks() const { return m_keyMarks; }
  const std::array<std::uint8_t, kFlashSlotCount>& FlashSlots() const { return m_flashSlots; }

 private:
  void Fill(Rgb colour, int brightness);
  Rgb FixedColour() const { return Rgb{m_settings.red, m_settings.green, m_settings.blue}; }
  void Breathe(bool sevenColours);
  void Blink(int elapsedMs, bool fourColours);
  void RunMode(int mode, int elapsedMs);
  void Touch() { ++m_generation; }

  std::vector<std::uint32_t> m_frame;
  std::uint64_t m_generation = 0;
  LightInfo m_settings{};
  EffectCounters m_counters;
  std::vector<LightModeEntry> m_perLed;
  std::vector<PerLedState> m_perLedState;
  std::vector<LedEffectStep> m_custom;
  std::size_t m_customCursor = 0;
  int m_customElapsedMs = 0;   // time shown of the current frame
  int m_customStepMs = 0;      // time since the frame's generator last ran
  bool m_customShown = false;  // the current frame has been shown once
  std::array<std::uint8_t, kKeyMarkCount> m_keyMarks{};
  std::array<std::uint8_t, kFlashSlotCount> m_flashSlots{};
};

}  // namespace lighting
