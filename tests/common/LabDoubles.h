#pragma once
// Stand-ins the lab tests put where the main window would be: a scan listener
// and a connector host that want nothing, and a log of the requests a channel
// writes, by command code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/ChannelConnector.h"
#include "device/DeviceScanner.h"
#include "device/hid/HidEndpoint.h"

namespace labtest {

class RequestLog : public device::HidReportTracer {
 public:
  void OnReportWritten(const uint8_t* data, size_t length) override {
    if (length > 3) commands.push_back(data[3]);
  }
  void OnReportRead(const uint8_t*, size_t) override {}
  size_t Count(uint8_t command) const {
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
  }
  std::vector<uint8_t> commands;
};

class NullScanListener : public device::IDeviceScanListener {
 public:
  void OnDeviceArrived(int) override {}
  void OnDeviceLost(int) override {}
  void OnFirstScanDone() override {}
};

class NullConnectorHost : public device::IConnectorHost {
 public:
  void SetDeviceEntry(const device::SupportedDeviceEntry&) override {}
  bool HasBattery() const override { return true; }
  void ReadBattery() override {}
  void ScheduleLinkCheck(int) override {}
  void ScheduleReceiverCheck(int) override {}
  void ReportReceiverLink(bool) override {}
};

}  // namespace labtest
