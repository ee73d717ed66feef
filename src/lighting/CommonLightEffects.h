#pragma once

// The five effects every device kind can show together, and each kind's own
// effect number for them. Synchronise puts every device on the common effect
// of the source's effect; an effect without one cannot be synchronised.
namespace lighting {

enum class CommonEffect : int {
  Breathing = 0,
  Steady = 1,
  Blinking = 2,
  ColourCycle = 3,
  Off = 4,
};
inline constexpr int kCommonEffectCount = 5;
// The synchronised state's effect before the first Synchronise.
inline constexpr int kNoCommonEffect = 31;

// Device kinds of the light tables; the receiver kinds (6 mouse, 9 keyboard)
// are taken as their cable kinds.
inline constexpr int kLightKindKeyboard = 1;
inline constexpr int kLightKindMouse = 2;
inline constexpr int kLightKindMousePad = 3;
inline constexpr int kLightKindHeadset = 7;

// 1, 2, 3 or 7 for a kind the tables know (receivers folded), else 0.
int LightTableKind(int deviceKind);
// The common effect (0..4) of a kind's effect number; -1 when it has none
// or the kind is unknown.
int CommonEffectOf(int deviceKind, int effect);
// The kind's effect number for a common effect; -1 for an unknown kind or
// a common effect outside 0..4.
int KindEffectOf(int deviceKind, int commonEffect);

}  // namespace lighting
