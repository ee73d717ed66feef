#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/ProfileRecords.h"
#include "lighting/SyncLightState.h"
#include "pages/core/ILightSettingsDevice.h"

// The lighting editor's flows without the editor: each edit makes a new
// record from the device's current one; Commit stores, saves and writes it.
// The main window's routes and vorlanthctl run the same functions, the
// routes showing the record in the editor between the two steps.
namespace pages {

// A changed record and whether the change ends the device's part in
// synchronised lighting (every edit but a saved colour does).
struct LightEdit {
  LightInfo light;
  bool leavesSync = true;
};

LightEdit EditEffect(LightInfo light, int effect);
LightEdit EditBrightness(LightInfo light, int level);
LightEdit EditSpeed(LightInfo light, int level);
// 1: FXL, 0: FXR.
LightEdit EditDirection(LightInfo light, int direction);
LightEdit EditMultiColour(LightInfo light, bool on);
// A colour 0xAARRGGBB from the palette: multicolour goes off.
LightEdit EditPaletteColour(LightInfo light, std::uint32_t colour);
// A saved colour: multicolour goes off, synchronisation stays.
LightEdit EditSavedColour(LightInfo light, std::uint32_t colour);
// A typed component (0 red, 1 green, 2 blue), already clamped.
LightEdit EditColourComponent(LightInfo light, int component, int value);
// The keyboard's sub-mode of its sub-mode effect: synchronisation stays.
LightEdit EditSubMode(LightInfo light, int subMode);

// Music lighting (keyboards): the active colour is the foreground when the
// colour type is set, else the background. Setting the foreground this way
// ends the music multicolour.
AudioLightInfo WithAudioColour(AudioLightInfo audio, std::uint32_t colour);
// Component 0 red, 1 green, 2 blue of the active colour, already clamped.
AudioLightInfo WithAudioComponent(AudioLightInfo audio, int component, int value);
// A typed music colour component: leading digits (none: 0), above 255 gives 255.
int ParseAudioComponent(const std::string& text);

// A typed colour component: read from its leading digits (none: 0), above
// 255 gives 255; an empty box or one above 255 is shown again as the value.
struct ColourComponentText {
  int value = 0;
  bool rewrite = false;  // the box shows `shown` instead of what was typed
  std::string shown;
};
ColourComponentText ParseColourComponent(const std::string& text);

// 0xFF000000 + red x 65536 + green x 256 + blue.
std::uint32_t LightColour(const LightInfo& light);

// Clears the device's sync flag when the edit leaves synchronisation, then
// ApplyLightSettings.
LightApplyResult CommitLightEdit(ILightSettingsDevice& device, const LightEdit& edit);

// Synchronise: the source's effect must have a common effect (else nothing
// happens). The state gets the common effect with the source's brightness,
// speed, direction, multicolour and colour; then keyboards, mice, mouse pads
// and headsets, in that order, each open device gets its sync flag and the
// source's record with its own kind's effect number. Devices whose channel
// is closed are skipped and listed.
struct SyncTargetResult {
  ILightSettingsDevice* device = nullptr;
  int effect = -1;  // the kind's effect number
  bool skipped = false;  // channel closed
  LightApplyResult result;
};
struct SyncOutcome {
  bool synchronised = false;
  int commonEffect = -1;
  lighting::SyncLightSettings settings;
  std::vector<SyncTargetResult> targets;
};
SyncOutcome Synchronise(ILightSettingsDevice& source, const std::vector<ILightSettingsDevice*>& devices,
                        lighting::CSyncLightState* state);

}  // namespace pages
