#pragma once
#include <cstdint>
#include <string>

#include "device/DeviceCommandChannel.h"
#include "device/SupportedDevices.h"

namespace device {

// Selector item timers and the main window message the connector asks for.
inline constexpr int kLinkTimerId = 1001;
inline constexpr int kReceiverLinkTimerId = 1007;
inline constexpr int kLinkTimerDelayMs = 500;
inline constexpr int kReceiverLinkTimerDelayMs = 2000;
inline constexpr uint32_t kReceiverLinkMessage = 0x0D03;

// What the connector needs from the page that owns the channel and from the
// main window, so this layer stays below the user interface.
class IConnectorHost {
 public:
  virtual ~IConnectorHost() = default;
  virtual void SetDeviceEntry(const SupportedDeviceEntry& entry) = 0;
  virtual bool HasBattery() const = 0;
  virtual void ReadBattery() = 0;
  // The page's device-kind row index (also its selector item's position).
  virtual int DeviceKindRow() const = 0;
  // Ask the page's device-list entry control for a timer.
  virtual void RequestEntryTimer(int timerId, int delayMs) = 0;
  // Sent synchronously to the main window.
  virtual void SendMainMessage(uint32_t message, intptr_t wParam, intptr_t lParam) = 0;
};

struct ConnectorTiming {
  int linkCheckTries = 26;
  int linkCheckPauseMs = 50;
};

// Opens, switches and closes a page's command channel as its device's
// interfaces come and go.
class CChannelConnector {
 public:
  explicit CChannelConnector(ConnectorTiming timing = {}) : m_timing(timing) {}

  // A command interface was claimed: open the endpoint of the entry's
  // transport on its path and hand the entry to the page.
  bool Connect(CDeviceCommandChannel& channel, const SupportedDeviceEntry& entry,
               IConnectorHost& host) const;

  // The cable entry arrived or left while the receiver partner is connected:
  // move the channel to the other transport. Returns whether the new
  // endpoint opened; when it did not, the channel stays closed.
  bool HandOver(CDeviceCommandChannel& channel, const std::string& cablePath,
                const std::string& receiverPath, IConnectorHost& host) const;

  // The command interface is gone.
  void DeviceLost(CDeviceCommandChannel& channel) const;

 private:
  ConnectorTiming m_timing;
};

}  // namespace device
