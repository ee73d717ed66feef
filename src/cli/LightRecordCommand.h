#pragma once
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CommandOutcome.h"
#include "cli/SelectedProfile.h"
#include "cli/PadLightOptions.h"
#include "pages/core/MousePadDeviceCore.h"

// What "pad" and "headset" share: both keep the same light record per
// profile, so reading it, writing it and changing the profile's light are
// one set of steps over CMousePadDeviceCore.
namespace lightrecord {

// The words after the action: --profile N, the light options, operands.
struct Words {
  std::string action;
  std::vector<std::string> operands;
  PadLightOptions light;
  int profile = -1;  // --profile N; -1 when not given
  bool lightGiven = false;
};

// Splits args; false after printing why (the exit status is then 2).
bool ParseWords(const std::vector<std::string>& args, const char* usage, Words& words);

// "profile", "record" and "light" lines of the core's state.
void PrintRecord(const pages::CMousePadDeviceCore& core);
void PrintLight(const pages::CMousePadDeviceCore& core, const LightInfo& light);

// Loads the profile; 0, or 1 after saying why not.
int LoadProfile(pages::CMousePadDeviceCore& core, const std::string& profilePath);
// write-settings: the profile's light into device profile `profile` (the
// current one when -1).
int WriteSettings(pages::CMousePadDeviceCore& core, const std::string& profilePath, int profile);
// light: the options over the profile's light, stored, saved and written
// into the device's current profile; without options only shown.
int Light(pages::CMousePadDeviceCore& core, const std::string& profilePath, const PadLightOptions& options);

}  // namespace lightrecord
