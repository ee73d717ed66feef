#pragma once
#include "device/ChannelConnector.h"
#include "platform/core/MessageNumbers.h"

namespace app {

// Selector item timers.
using platform::kBatteryTimerId;
using platform::kLinkTimerId;
using platform::kPageTimer1003Id;
using platform::kPageTimer1004Id;
using platform::kReadSettingsTimerId;
using platform::kReceiverCheckTimerId;
using platform::kRenderTimerId;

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
  // Tries and pauses of the link check; its waits are linkDelayMs and receiverFirstCheckMs.
  device::ConnectorTiming connector;
};

}  // namespace app
