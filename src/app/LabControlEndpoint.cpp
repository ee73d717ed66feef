/*
 * Answers requests to this process's lab that arrive through CPeerMessages. Open registers a
 * window with the message loop, obtains a message number by listening on kLabControlName, and
 * opens the peer. HandleMessage then switches on wParam to query, plug, unplug or flash a lab
 * device. Close undoes the registration and also runs from the destructor.
 */
#include "app/LabControlEndpoint.h"

#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/PeerMessages.h"
#include "sim/Lab.h"

namespace app {

namespace {
bool DeviceOf(platform::LPARAM value, sim::LabDevice& device) {
  // Only 0 to LabDeviceCount - 1 are accepted; negatives are refused before the cast, so they
  // never wrap to a large size_t.
  if (value < 0 || static_cast<size_t>(value) >= sim::LabDeviceCount) return false;
  device = static_cast<sim::LabDevice>(value);
  return true;
}
}  // namespace

CLabControlEndpoint::CLabControlEndpoint(sim::CLab& lab, const std::string& peerDirectory)
    : m_lab(lab), m_peers(std::make_unique<platform::CPeerMessages>(peerDirectory)) {}

CLabControlEndpoint::~CLabControlEndpoint() { Close(); }

bool CLabControlEndpoint::Open(const std::string& title) {
  platform::CMessageLoop& loop = platform::CMessageLoop::Instance();
  // The window is registered once; opening again reuses it.
  if (!m_window) m_window = loop.RegisterWindow(this);
  m_message = m_peers->Listen(kLabControlName);
  if (m_peers->Open(m_window, kLabControlClass, title)) return true;
  platform::WriteDiagnostics("lab control: the peer folder cannot be used");
  return false;
}

void CLabControlEndpoint::Close() {
  m_peers->Close();
  if (m_window) platform::CMessageLoop::Instance().UnregisterWindow(m_window);
  m_window = 0;
}

platform::LRESULT CLabControlEndpoint::HandleMessage(platform::UINT msg, platform::WPARAM wParam,
                                                     platform::LPARAM lParam) {
  // Other messages, and any message before Listen produced a number, answer 0.
  if (msg != m_message || m_message == 0) return 0;
  sim::LabDevice device{};
  switch (wParam) {
    case kLabQueryVersion:
      if (!DeviceOf(lParam, device)) return -1;
      // An invalid device number or an unplugged device answers -1.
      return m_lab.IsPlugged(device) ? m_lab.FirmwareVersion(device) : -1;
    case kLabUnplug:
      return DeviceOf(lParam, device) && m_lab.Unplug(device) ? 1 : 0;
    case kLabPlug:
      return DeviceOf(lParam, device) && m_lab.Plug(device) ? 1 : 0;
    case kLabFlash: {
      // The device sits above bit 16 and the version in the low 16 bits; e.g. 0x00020105 gives
      // device 2 and version 0x0105. The receiver cannot be flashed and answers 0.
      if (!DeviceOf(lParam >> 16, device) || device == sim::LabDevice::Receiver) return 0;
      platform::WriteDiagnostics("lab control: flashing " + std::string(sim::LabDeviceName(device)));
      m_lab.SetFirmwareVersion(sim::LabDeviceFirmware(device), static_cast<uint16_t>(lParam & 0xFFFF));
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace app
