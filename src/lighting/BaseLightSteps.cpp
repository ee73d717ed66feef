/*
 * Maps effect numbers to the light engine's step calls and their timer intervals, and hands modes
 * 0, 6 and 7 to the derived kind through KindStep.
 */
#include "lighting/BaseLightSteps.h"

namespace lighting {

namespace {

// CustomFrames, every mode above 8 and every negative mode use the custom frame list, matching the
// default branch of Step.
bool IsCustomMode(int mode) { return mode == static_cast<int>(PreviewMode::CustomFrames) || mode > 8 || mode < 0; }

}  // namespace

void CBaseLightSteps::Step(CLightEngine& engine, int effect, int elapsedMs) {
  switch (effect) {
    case 0:
    case 6:
    case 7:
      KindStep(engine, effect, elapsedMs);
      break;
    case 1:
      engine.StepColourWheel();
      break;
    case 2:
      engine.StepBreathing();
      break;
    case 3:
      engine.StepSteady();
      break;
    case 4:
      engine.StepBlinking(elapsedMs);
      break;
    case 8:
      engine.StepDark();
      break;
    default:
      engine.StepCustomFrames(elapsedMs);
      break;
  }
}

int CBaseLightSteps::IntervalMs(const CLightEngine& engine, int effect, int speed) {
  const auto mode = static_cast<PreviewMode>(effect);
  // Steady and dark get -1, meaning no repeating step. Custom modes wait the engine's frame time,
  // and every other mode takes its interval from the speed.
  if (mode == PreviewMode::Steady || mode == PreviewMode::Dark) return -1;
  if (IsCustomMode(effect)) return engine.CustomWaitMs();
  return StepIntervalTicks(speed);
}

}  // namespace lighting
