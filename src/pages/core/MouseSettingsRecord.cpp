/*
 * Packs one profile's light, system settings and DPI stages into the mouse's 87-byte settings
 * record and reads single stages back out. Each field lands at its record offset as a single byte.
 */
#include "pages/core/MouseSettingsRecord.h"

#include <cstring>

namespace pages {

MouseSettingsRecord BuildMouseSettingsRecord(const LightInfo& light,
                                             const MouseSystemSettings& settings,
                                             const std::vector<DpiStage>& stages,
                                             int currentStage, uint8_t value) {
  using namespace record;
  MouseSettingsRecord r{};
  auto low = [](unsigned word) { return static_cast<uint8_t>(word & 0xFF); };
  r[kProfile] = value;
  // Effects at or beyond the built-in 12 are stored as 0.
  r[kEffect] = light.selectItem < kMouseBuiltInEffects ? light.selectItem : 0;
  r[kBrightness] = light.light;
  // A speed level above 4 would wrap to a huge device value; 4 is the fastest.
  r[kSpeed] = static_cast<uint8_t>(4 - (light.speed > 4 ? 4 : light.speed));
  r[kDirection] = light.fx;
  r[kColourful] = light.multiColor;
  r[kRed] = light.red;
  r[kGreen] = light.green;
  r[kBlue] = light.blue;
  r[kReportRate] = low(settings.reportRate);
  // Only the low byte is kept, so a stage of 260 would store 4.
  r[kCurrentStage] = low(static_cast<unsigned>(currentStage));
  for (size_t i = 0; i < kStageCount && i < stages.size(); ++i)
    std::memcpy(r.data() + kStages + 9 * i, &stages[i], sizeof(DpiStage));
  r[kBleSleep1] = low(settings.bleSleep1);
  r[kBleSleep2] = low(settings.bleSleep2);
  r[kDeviceSleep1] = low(settings.deviceSleep1);
  r[kDeviceSleep2] = low(settings.deviceSleep2);
  r[kKeyDebounce] = low(settings.keyDebounceTime);
  r[kLiftOff] = low(settings.silentAltitude);
  r[kLinearCalibration] = low(settings.linearCalibration);
  r[kRipple] = low(settings.ripple);
  r[kLogoLedMode] = low(settings.logoLedMode);
  return r;
}

DpiStage StageFromRecord(const MouseSettingsRecord& r, size_t stage) {
  DpiStage s;
  // A stage index of 7 or more returns s untouched, with no bytes copied.
  if (stage < record::kStageCount) std::memcpy(&s, r.data() + record::kStages + 9 * stage, sizeof s);
  return s;
}

}  // namespace pages
