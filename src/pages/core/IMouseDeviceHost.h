#pragma once
#include <cstdint>

#include "platform/core/MessageNumbers.h"

namespace pages {

// Delays of the device-list entry timers the mouse asks for (the messages and
// timer numbers are in platform/core/MessageNumbers.h).
inline constexpr int kRewriteReadDelayMs = 500;
inline constexpr int kRereadRequestDelayMs = 50;

// What the device-side work of the mouse page hands to the page and the main
// window. Every call comes from the thread that ran the operation; the
// notification codes arrive on the listener threads. Defaults do nothing, so
// the command line and tests override only what they watch.
class IMouseDeviceHost {
 public:
  virtual ~IMouseDeviceHost() = default;
  // The information block was read: valid, or not (the key table is then
  // not read, and the main window shows its notice).
  virtual void ReportInfoBlock(bool /*valid*/) {}
  // The 6-byte status record of a battery read: for the power control and
  // the main window.
  virtual void ReportBattery(const uint8_t* /*status*/) {}
  // The device-list entry reads the whole device, or its settings, again
  // after delayMs.
  virtual void RequestReadAll(int /*delayMs*/) {}
  virtual void RequestReadSettings(int /*delayMs*/) {}
  // The page fills its controls from the profile and its state again.
  virtual void RefreshPage() {}
  // The key assignments changed under the page: rebuild the key info list.
  virtual void KeyListChanged() {}
  // Slider maximum for the seven stages (-1: keep the layout's), edit maximum.
  virtual void SetDpiRanges(int /*sliderMax*/, int /*editMax*/) {}
  // The mouse saw a key press: restart the reactive light preview.
  virtual void RestartReactivePreview() {}
  // The device was read: (re)start the light preview.
  virtual void StartLightPreview() {}
  // New light settings were stored (LightSettings() holds them): the page
  // takes them into its preview and applies the profile to itself.
  virtual void LightSettingsChanged() {}
  // The synchronised-lighting flag changed: the preview looks again.
  virtual void LightPauseChanged() {}
};

}  // namespace pages
