#include "pages/core/NotificationListener.h"

#include <vector>

#include "platform/core/DiagnosticsSink.h"

namespace pages {

CNotificationListener::CNotificationListener(Handler handler, NotificationDecoding decoding,
                                             device::HidBackend* backend)
    : m_handler(std::move(handler)), m_decoding(decoding), m_channel(backend) {}

CNotificationListener::~CNotificationListener() { CloseAll(); }

bool CNotificationListener::OpenCable(const std::string& path) {
  // The cable endpoint shares the channel's I/O lock, the receiver endpoint
  // has the listener lock.
  return Open(m_cable, m_channel.CableEndpoint(), m_channel.IoLock(), path, true);
}

bool CNotificationListener::OpenReceiver(const std::string& path) {
  return Open(m_receiver, m_channel.ReceiverEndpoint(), m_channel.ListenerLock(), path, false);
}

void CNotificationListener::CloseCable() { Close(m_cable, m_channel.CableEndpoint(), m_channel.IoLock()); }

void CNotificationListener::CloseReceiver() {
  Close(m_receiver, m_channel.ReceiverEndpoint(), m_channel.ListenerLock());
}

void CNotificationListener::CloseAll() {
  CloseCable();
  CloseReceiver();
}

bool CNotificationListener::Open(Listener& l, device::HidEndpoint& ep, std::recursive_mutex& lock,
                                 const std::string& path, bool cable) {
  if (l.running && l.path == path) return true;
  // A listener that ended by itself (device gone) is collected first.
  Close(l, ep, lock);
  size_t length;
  {
    std::lock_guard<std::recursive_mutex> g(lock);
    if (!ep.OpenPath(path, true, true, true, false)) return false;
    m_channel.SetOpen(true);
    // Sized here: a close on another thread frees the endpoint's capabilities.
    length = ep.Caps().inputReportByteLength;
    if (length == 0 || (m_decoding == NotificationDecoding::CodeBytes && length < 3)) length = 64;
  }
  l.path = path;
  l.stop = false;
  l.running = true;
  l.thread = std::thread([this, &l, &ep, &lock, cable, length] { Run(l, ep, lock, cable, length); });
  return true;
}

void CNotificationListener::Close(Listener& l, device::HidEndpoint& ep, std::recursive_mutex& lock) {
  l.stop = true;
  {
    std::lock_guard<std::recursive_mutex> g(lock);
    ep.Close();  // wakes the blocked read
  }
  if (l.thread.joinable()) l.thread.join();
  l.running = false;
  l.path.clear();
  if (!m_cable.running && !m_receiver.running) m_channel.SetOpen(false);
}

bool CNotificationListener::Decode(device::HidEndpoint& ep, const uint8_t* report, size_t length,
                                   uint16_t& code) const {
  if (m_decoding == NotificationDecoding::CodeBytes) {
    if (length < 3) return false;
    code = static_cast<uint16_t>(report[1] | report[2] << 8);
    return true;
  }
  if (length == 0 || !ep.UnpackInputReport(report, length)) return false;
  const auto& elements = ep.Elements(device::HidReportType::Input);
  if (elements.empty()) return false;
  const device::HidDataElement& first = elements.front();
  if (first.isButtonData)
    code = first.usageList.empty() ? 0 : first.usageList.front();
  else
    code = static_cast<uint16_t>(first.rawValue);
  return true;
}

void CNotificationListener::Run(Listener& l, device::HidEndpoint& ep, std::recursive_mutex& lock, bool cable,
                                size_t length) {
  platform::WriteDiagnostics(cable ? "cable notification listener started" : "receiver notification listener started");
  std::vector<uint8_t> report(length);
  while (!l.stop) {
    size_t got = 0;
    // A failed read means the endpoint was closed or the device is gone;
    // either way there is nothing more to wait for. The read runs unlocked,
    // since closing is what releases it.
    if (!ep.ReadReport(report.data(), report.size(), &got, -1)) break;
    uint16_t code = 0;
    {
      // Unpacking uses the endpoint's parsed descriptor, which a close frees.
      std::lock_guard<std::recursive_mutex> g(lock);
      if (l.stop) break;
      if (!Decode(ep, report.data(), got, code)) continue;
    }
    m_handler(code, cable);
  }
  l.running = false;
  platform::WriteDiagnostics(cable ? "cable notification listener ended" : "receiver notification listener ended");
}

}  // namespace pages
