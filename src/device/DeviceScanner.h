#pragma once
#include <memory>
#include <thread>
#include <vector>

#include "device/SupportedDevices.h"
#include "device/hid/HidEndpoint.h"

namespace device {

// What the scan reports. Arrival and loss are called synchronously from the
// scanning thread, after the entry's runtime fields changed; the receiver
// decides how to hand them over to its own thread.
class IDeviceScanListener {
 public:
  virtual ~IDeviceScanListener() = default;
  virtual void OnDeviceArrived(int entryIndex) = 0;
  virtual void OnDeviceLost(int entryIndex) = 0;
  // Once, after the first pass.
  virtual void OnFirstScanDone() = 0;
};

// Finds supported interfaces and follows them: claims device-list entries
// for interfaces that match, and frees them again when their interface is
// gone. The device list is shared with the listener, which reads it only
// while handling a report or after Stop().
//
// The worker is driven by the backend's hot-plug signal (udev monitor, lab
// plug) when there is one, with a slow pass as a safety net; without one it
// runs a pass every interval.
class CDeviceScanner {
 public:
  static constexpr int kDefaultIntervalMs = 100;
  static constexpr int kDefaultMonitoredIntervalMs = 5000;

  // The listener must outlive the worker: stop it without a limit.
  CDeviceScanner(std::vector<SupportedDeviceEntry>& deviceList, IDeviceScanListener& listener,
                 HidBackend* backend = nullptr);
  // A worker left behind by a Stop with a limit keeps this listener alive.
  CDeviceScanner(std::vector<SupportedDeviceEntry>& deviceList, std::shared_ptr<IDeviceScanListener> listener,
                 HidBackend* backend = nullptr);
  ~CDeviceScanner();  // stops the worker, waiting for it
  CDeviceScanner(const CDeviceScanner&) = delete;
  CDeviceScanner& operator=(const CDeviceScanner&) = delete;

  // One pass: enumerate and claim (unless every entry is taken), then check
  // that every claimed interface is still there. Not while the worker runs.
  void RunPass();

  // Time between passes without a hot-plug signal.
  void SetInterval(int ms);
  // With one, each signal brings a pass, and one runs every `ms` for what a signal missed.
  void SetMonitoredInterval(int ms);
  bool Start();
  // Signals the worker and waits up to timeoutMs (no limit when negative) for it to
  // end; it returns within its current wait (plus a pass in progress). True when it
  // ended. Otherwise it is left behind: from then on it touches neither the device
  // list nor the listener, only its own state and the backend (which must outlive it),
  // and this scanner does not start again.
  bool Stop(int timeoutMs = -1);
  bool Running() const { return m_worker.joinable(); }

  HidEndpoint& Endpoint();

 private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
  std::thread m_worker;
};

}  // namespace device
