#pragma once
// The lab mouse on its cable with a command channel opened the way the main
// window opens it: one scan pass, then the connector. Shared by the benchmarks
// that time writes against it.
#include <memory>
#include <string>
#include <vector>

#include "device/ChannelConnector.h"
#include "device/DeviceCommandChannel.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "sim/Lab.h"
#include "sim/LabDeviceList.h"

class LabMouseOnCable : private device::IConnectorHost, private device::IDeviceScanListener {
 public:
  // Empty error() when the channel is open.
  LabMouseOnCable() : m_lab(sim::CreateLab("mouse", m_error)) {
    if (!m_lab) return;
    m_channel = std::make_unique<device::CDeviceCommandChannel>(m_lab.get());
    std::vector<device::SupportedDeviceEntry> list = device::MakeDeviceList();
    device::CDeviceScanner(list, *this, m_lab.get()).RunPass();
    const int row = device::FindCatalogueRow(
        device::VendorId, 0x226E, static_cast<uint16_t>(device::DeviceKind::Mouse),
        static_cast<uint16_t>(device::EndpointRole::Command));
    if (row < 0 || !list[row].connected ||
        !device::CChannelConnector().Connect(*m_channel, list[row], *this))
      m_error = "lab mouse not reachable";
  }

  const std::string& error() const { return m_error; }
  device::CDeviceCommandChannel& channel() { return *m_channel; }

 private:
  void SetDeviceEntry(const device::SupportedDeviceEntry&) override {}
  bool HasBattery() const override { return false; }
  void ReadBattery() override {}
  void ScheduleLinkCheck(int) override {}
  void ScheduleReceiverCheck(int) override {}
  void ReportReceiverLink(bool) override {}
  void OnDeviceArrived(int) override {}
  void OnDeviceLost(int) override {}
  void OnFirstScanDone() override {}

  std::string m_error;
  std::unique_ptr<sim::CLab> m_lab;
  std::unique_ptr<device::CDeviceCommandChannel> m_channel;
};
