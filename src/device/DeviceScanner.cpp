#include "device/DeviceScanner.h"

#include <poll.h>

#include <cerrno>

#include "device/hid/HidPath.h"
#include "platform/core/DiagnosticsSink.h"

namespace device {

CDeviceScanner::CDeviceScanner(std::vector<SupportedDeviceEntry>& deviceList,
                               IDeviceScanListener& listener, HidBackend* backend)
    : m_list(deviceList), m_listener(listener), m_endpoint(backend) {}

CDeviceScanner::~CDeviceScanner() { Stop(); }

void CDeviceScanner::RunPass() {
  bool anyFree = false;
  for (const auto& e : m_list) {
    if (e.IsFree()) {
      anyFree = true;
      break;
    }
  }
  if (anyFree) Enumerate();
  if (!m_firstPassDone) {
    m_firstPassDone = true;
    m_listener.OnFirstScanDone();
  }
  CheckPresence();
}

void CDeviceScanner::Enumerate() {
  if (!m_endpoint.EnumerateInterfaces()) return;
  while (const std::string* p = m_endpoint.NextPath()) {
    const std::string path = *p;
    const HidPathNumbers numbers = ParseHidPath(path);
    if (!PreMatch(m_list, numbers)) continue;
    if (PathClaimed(m_list, path)) continue;  // already ours under another entry
    if (!m_endpoint.OpenPath(path, true, false, true, false)) continue;
    InterfaceCandidate c;
    c.vendorId = m_endpoint.Attributes().vendorId;
    c.productId = m_endpoint.Attributes().productId;
    c.interfaceNumber = numbers.interfaceNumber;
    c.collectionNumber = numbers.collectionNumber;
    c.usagePage = m_endpoint.Caps().usagePage;
    c.usage = m_endpoint.Caps().usage;
    const int index = FullMatchAndClaim(m_list, c, path);
    // Closed before the listener opens the interface for commands.
    m_endpoint.Close();
    if (index >= 0) m_listener.OnDeviceArrived(index);
  }
  m_endpoint.ClearPaths();
}

void CDeviceScanner::CheckPresence() {
  for (size_t i = 0; i < m_list.size(); ++i) {
    SupportedDeviceEntry& e = m_list[i];
    if (!e.connected) continue;
    if (m_endpoint.PathPresent(e.path)) continue;
    e.connected = 0;
    e.path.clear();
    m_listener.OnDeviceLost(static_cast<int>(i));
  }
}

bool CDeviceScanner::Start() {
  if (m_worker.joinable()) return false;
  m_stop.Reset();
  m_worker = std::thread([this] { Run(); });
  return true;
}

void CDeviceScanner::Stop() {
  if (!m_worker.joinable()) return;
  m_stop.Signal();
  m_worker.join();
  m_stop.Reset();
}

void CDeviceScanner::Run() {
  if (platform::DiagnosticsEnabled()) platform::WriteDiagnostics("device scan started");
  HidBackend& backend = m_endpoint.Backend();
  bool useHotplug = backend.HotplugFd() >= 0;
  while (!m_stop.IsSignalled()) {
    RunPass();
    // Sleep until the next pass is due; a hot-plug signal brings it forward.
    pollfd fds[2] = {{m_stop.Fd(), POLLIN, 0}, {useHotplug ? backend.HotplugFd() : -1, POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    const int interval = m_intervalMs.load();
    int r;
    while ((r = poll(fds, count, interval < 1 ? 1 : interval)) < 0 && errno == EINTR) {
    }
    if (r > 0 && (fds[0].revents & POLLIN)) break;
    if (r > 0 && count == 2) {
      if (fds[1].revents & POLLIN)
        backend.AcknowledgeHotplug();
      else if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
        useHotplug = false;  // a broken monitor would wake us at once forever
    }
  }
  if (platform::DiagnosticsEnabled()) platform::WriteDiagnostics("device scan stopped");
}

}  // namespace device
