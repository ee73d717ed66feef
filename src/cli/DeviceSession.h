#pragma once
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "device/DeviceCommandChannel.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "device/TraceFile.h"
#include "sim/Lab.h"

// What a device command of vorlanthctl runs in: the lab when simulating (its
// memory kept in the state file), the trace file, one scan pass over the
// device list, and the command channel of the chosen device.
class CDeviceSession {
 public:
  ~CDeviceSession();

  // False after printing why (bad lab list, unusable state file, trace file).
  bool Start(const GlobalOptions& options);
  // Ends the session: closes the trace file and checks the lab's saves of
  // its state file. Returns the command's exit status, or 1 after printing
  // why when the command worked but one of those did not.
  int Finish(int status);
  const std::vector<device::SupportedDeviceEntry>& List() const { return m_list; }

  // The device-list row a --device name stands for; -1 for an unknown name.
  static int RowOfName(const std::string& name);
  // The first connected command interface in catalogue order, or -1.
  int FirstCommandRow() const;
  // Opens the row's command channel through the connector, as the main
  // window does; nullptr after printing why.
  device::CDeviceCommandChannel* OpenRow(int row, const std::string& name);
  // The same, keeping the channels opened before open too (a command that
  // talks to several devices); all close at Finish.
  device::CDeviceCommandChannel* OpenAnotherRow(int row, const std::string& name);

 private:
  class QuietScanListener : public device::IDeviceScanListener {
   public:
    void OnDeviceArrived(int) override {}
    void OnDeviceLost(int) override {}
    void OnFirstScanDone() override {}
  };

  std::unique_ptr<sim::CLab> m_lab;
  device::CTraceFile m_trace;
  QuietScanListener m_listener;
  std::vector<device::SupportedDeviceEntry> m_list;
  std::unique_ptr<device::CDeviceScanner> m_scanner;
  std::unique_ptr<device::CDeviceCommandChannel> m_channel;
  std::vector<std::unique_ptr<device::CDeviceCommandChannel>> m_otherChannels;
  std::string m_traceFile;
  std::string m_labState;
};
