#pragma once
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "device/SupportedDevices.h"
#include "device/hid/HidEndpoint.h"
#include "platform/core/EventFd.h"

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
class CDeviceScanner {
 public:
  static constexpr int kDefaultIntervalMs = 100;

  CDeviceScanner(std::vector<SupportedDeviceEntry>& deviceList, IDeviceScanListener& listener,
                 HidBackend* backend = nullptr);
  ~CDeviceScanner();
  CDeviceScanner(const CDeviceScanner&) = delete;
  CDeviceScanner& operator=(const CDeviceScanner&) = delete;

  // One pass: enumerate and claim (unless every entry is taken), then check
  // that every claimed interface is still there. Not while the worker runs.
  void RunPass();

  // The worker runs a pass, then waits for the interval or a hot-plug signal.
  void SetInterval(int ms) { m_intervalMs = ms; }
  bool Start();
  // Returns within the current wait (plus a pass in progress).
  void Stop();
  bool Running() const { return m_worker.joinable(); }

  HidEndpoint& Endpoint() { return m_endpoint; }

 private:
  void Enumerate();
  void CheckPresence();
  void Run();

  std::vector<SupportedDeviceEntry>& m_list;
  IDeviceScanListener& m_listener;
  HidEndpoint m_endpoint;
  bool m_firstPassDone = false;
  std::atomic<int> m_intervalMs{kDefaultIntervalMs};
  platform::CEventFd m_stop;
  std::thread m_worker;
};

}  // namespace device
