#include "pages/core/MouseNotificationListener.h"

#include <mutex>
#include <vector>

namespace pages {

CMouseNotificationListener::CMouseNotificationListener(Handler handler, device::HidBackend* backend)
    : m_handler(std::move(handler)), m_channel(backend) {}

CMouseNotificationListener::~CMouseNotificationListener() {
  CloseCable();
  CloseReceiver();
}

bool CMouseNotificationListener::OpenCable(const std::string& path) {
  // The cable endpoint shares the channel's I/O lock, the receiver endpoint
  // has the listener lock.
  return Open(m_cable, m_channel.CableEndpoint(), m_channel.IoLock(), path, true);
}

bool CMouseNotificationListener::OpenReceiver(const std::string& path) {
  return Open(m_receiver, m_channel.ReceiverEndpoint(), m_channel.ListenerLock(), path, false);
}

void CMouseNotificationListener::CloseCable() {
  Close(m_cable, m_channel.CableEndpoint(), m_channel.IoLock());
}

void CMouseNotificationListener::CloseReceiver() {
  Close(m_receiver, m_channel.ReceiverEndpoint(), m_channel.ListenerLock());
}

bool CMouseNotificationListener::Open(Listener& l, device::HidEndpoint& ep,
                                      std::recursive_mutex& lock, const std::string& path,
                                      bool cable) {
  Close(l, ep, lock);
  size_t length;
  {
    std::lock_guard<std::recursive_mutex> g(lock);
    if (!ep.OpenPath(path, true, true, true, false)) return false;
    m_channel.SetOpen(true);
    // Sized here: a close on another thread frees the endpoint's capabilities.
    length = ep.Caps().inputReportByteLength > 3 ? ep.Caps().inputReportByteLength : 64;
  }
  l.stop = false;
  l.running = true;
  l.thread = std::thread([this, &l, &ep, cable, length] { Run(l, ep, cable, length); });
  return true;
}

void CMouseNotificationListener::Close(Listener& l, device::HidEndpoint& ep,
                                       std::recursive_mutex& lock) {
  l.stop = true;
  {
    std::lock_guard<std::recursive_mutex> g(lock);
    ep.Close();  // wakes the blocked read
  }
  if (l.thread.joinable()) l.thread.join();
  l.running = false;
  if (!m_cable.running && !m_receiver.running) m_channel.SetOpen(false);
}

void CMouseNotificationListener::Run(Listener& l, device::HidEndpoint& ep, bool cable,
                                     size_t length) {
  std::vector<uint8_t> report(length);
  while (!l.stop) {
    size_t got = 0;
    // A failed read means the endpoint was closed or the device is gone;
    // either way there is nothing more to wait for.
    if (!ep.ReadReport(report.data(), report.size(), &got, -1)) break;
    if (l.stop) break;
    if (got < 3) continue;
    m_handler(static_cast<uint16_t>(report[1] | report[2] << 8), cable);
  }
  l.running = false;
}

}  // namespace pages
