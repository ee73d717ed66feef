#pragma once
#include "device/ChannelConnector.h"

namespace app {

// Selector item timers.
inline constexpr int kRenderTimerId = 1000;
inline constexpr int kLinkTimerId = 1001;
inline constexpr int kReadSettingsTimerId = 1002;
inline constexpr int kPageTimer1003Id = 1003;
inline constexpr int kPageTimer1004Id = 1004;
inline constexpr int kBatteryTimerId = 1005;
inline constexpr int kReceiverCheckTimerId = 1007;

// Intervals of the selector item timers; tests shorten the long ones.
struct DeviceListTiming {
  int linkDelayMs = 500;            // 1001 after a device is attached
  int linkRetryMs = 5000;           // 1001 again after a failed link check
  // 1000 after the device was read; later frames come when the page's
  // preview asks for them.
  int firstFrameMs = 5;
  int receiverFirstCheckMs = 2000;  // 1007 after the device was read
  int receiverCheckMs = 3000;       // 1007 period
  int batteryFirstMs = 50;          // 1005 when an item is selected
  int batteryMs = 3000;             // 1005 period
  device::ConnectorTiming connector;
};

}  // namespace app
