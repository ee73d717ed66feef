#pragma once

#include "lighting/PadLightSteps.h"

namespace lighting {

// The headset's preview: the mouse pad's table and steps with the headset's
// own wave (LED 0 one wheel place after the phase, the next LEDs 16 places
// apart; without colours the phase moves three places per step and the LEDs
// lie 10 places apart on the curve). The chase's pairs reach past the 13
// LEDs: their second LEDs are not drawn, so the first two groups light one.
class CHeadsetLightSteps : public CPadLightSteps {
 protected:
  WaveForm Wave() const override { return {1, 16, 3, 10}; }
};

}  // namespace lighting
