#pragma once
#include <string>

#include "device/DeviceCommandChannel.h"
#include "device/SupportedDevices.h"

namespace device {

// What the connector needs from the page that owns the channel and from the
// main window, so this layer stays below the user interface.
class IConnectorHost {
 public:
  virtual ~IConnectorHost() = default;
  virtual void SetDeviceEntry(const SupportedDeviceEntry& entry) = 0;
  virtual bool HasBattery() const = 0;
  virtual void ReadBattery() = 0;
  // The device came (back) on the cable: check the link and read the whole
  // device after the delay.
  virtual void ScheduleLinkCheck(int delayMs) = 0;
  // The device went to the receiver: start the periodic check of its
  // wireless link after the delay.
  virtual void ScheduleReceiverCheck(int delayMs) = 0;
  // Tells the main window, before the call returns, that the device's link is
  // back (true) or lost (false), so its selector item shows or hides.
  virtual void ReportReceiverLink(bool back) = 0;
};

struct ConnectorTiming {
  int linkCheckTries = 26;
  int linkCheckPauseMs = 50;
  int linkCheckDelayMs = 500;       // back on the cable: until the link check
  int receiverCheckDelayMs = 2000;  // on the receiver: until its first check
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
