#pragma once
#include "config/ProfileRecords.h"
#include "device/DeviceCommands.h"

namespace pages {

// What applying light settings to one device gave.
struct LightApplyResult {
  LightInfo light;                           // what was stored
  bool saved = false;                        // the profile file was written
  int written = device::kResultClosedOrReadFailed;  // the settings write's device result
  bool Ok() const { return saved && written == device::kResultOk; }
};

// A device whose lighting the lighting editor, the synchronise flow and
// vorlanthctl drive, whatever its kind. Each device kind's core implements
// it (the mouse's is CMouseDeviceCore); a page hands its implementation out
// through GetInterface(kName). No UI: the page shows what changed when its
// core tells it. Called on the UI thread (or the command line's only thread).
class ILightSettingsDevice {
 public:
  static constexpr char kName[] = "LightSettingsDevice";

  virtual ~ILightSettingsDevice() = default;
  // The kind of the light tables: 1 keyboard, 2 mouse, 3 mouse pad, 7 headset
  // (a receiver's kind is fine too).
  virtual int LightDeviceKind() const = 0;
  // Whether the device can be written now (its command channel is open).
  virtual bool LightChannelOpen() const = 0;
  // The light settings the page holds (what the device was last given or read).
  virtual LightInfo CurrentLightSettings() const = 0;
  // Stores the record in the page and in the selected profile, saves the
  // profile file once, applies the profile to the page (its preview shows the
  // new settings at once) and writes the settings record to the device.
  virtual LightApplyResult ApplyLightSettings(const LightInfo& info) = 0;
  // The page follows synchronised lighting (its own preview stands still).
  virtual void SetFollowsSync(bool on) = 0;
  virtual bool FollowsSync() const = 0;
};

}  // namespace pages
