#pragma once
#include <cstdint>

namespace pages {

// What the keyboard's device work hands to its page and the main window.
// Calls come from the thread that ran the operation; notification codes from
// the listener threads. Defaults do nothing, so the command line and tests
// override only what they watch.
class IKeyboardDeviceHost {
 public:
  virtual ~IKeyboardDeviceHost() = default;
  // The 6-byte status record of a battery read (byte 3 the transport).
  virtual void ReportBattery(const uint8_t* /*status*/) {}
  // The device-list entry reads the whole device, or its settings, again.
  virtual void RequestReadAll(int /*delayMs*/) {}
  virtual void RequestReadSettings(int /*delayMs*/) {}
  // The page shows the profile and the device state again.
  virtual void RefreshPage() {}
  // The key assignments changed under the page.
  virtual void KeyListChanged() {}
  // The device was read: (re)start the light preview.
  virtual void StartLightPreview() {}
  // The effect read from the keyboard changed, or is the per-key one: the
  // preview restarts that effect.
  virtual void RestartLightEffect() {}
  // The core stored new light settings (an edit or Synchronise): the page
  // and its preview show them.
  virtual void LightSettingsChanged() {}
  // The keyboard's part in synchronised lighting began or ended.
  virtual void LightPauseChanged() {}
};

}  // namespace pages
