#pragma once

#include "lighting/LightEngine.h"

namespace lighting {

// One device kind's preview effects: the step an effect number runs and how
// long until it runs again. CLightPreview calls both on its thread, holding
// its light lock and custom-frame lock, so an implementation locks nothing.
class ILightStepTable {
 public:
  virtual ~ILightStepTable() = default;
  // One whole-device step of the effect; elapsedMs since its previous step
  // (blinking and the custom frame list keep time by it).
  virtual void Step(CLightEngine& engine, int effect, int elapsedMs) = 0;
  // Ms until the effect's next step after one ran; -1 when nothing moves
  // until the settings change (the preview then sleeps until woken).
  virtual int IntervalMs(const CLightEngine& engine, int effect, int speed) = 0;
};

}  // namespace lighting
