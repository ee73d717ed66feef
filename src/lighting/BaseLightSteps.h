#pragma once

#include "lighting/LightStepTable.h"

namespace lighting {

// The effect table every page kind starts from (PreviewMode numbering):
// colour wheel, breathing, steady, blinking and dark from the engine, the
// custom frame list for 5 and every number past 8. Modes 0, 6 and 7 are the
// kind's own steps; the base shows nothing new for them.
class CBaseLightSteps : public ILightStepTable {
 public:
  void Step(CLightEngine& engine, int effect, int elapsedMs) override;
  int IntervalMs(const CLightEngine& engine, int effect, int speed) override;

 protected:
  // A kind's own step for mode 0, 6 or 7.
  virtual void KindStep(CLightEngine& /*engine*/, int /*mode*/, int /*elapsedMs*/) {}
};

}  // namespace lighting
