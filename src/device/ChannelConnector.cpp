/*
 * Moves a page's command channel between its cable and receiver endpoints as the device's
 * interfaces appear and vanish. Every endpoint open and close here runs under the channel's I/O
 * lock, so no single report write or read meets a half-opened endpoint. The host is told the
 * outcome through its callbacks.
 */
#include "device/ChannelConnector.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "device/DeviceCommands.h"
#include "platform/core/DiagnosticsSink.h"

namespace device {
namespace {

void Diagnose(const char* text) {
  if (platform::DiagnosticsEnabled()) platform::WriteDiagnostics(text);
}

}  // namespace

bool CChannelConnector::Connect(CDeviceCommandChannel& channel, const SupportedDeviceEntry& entry,
                                IConnectorHost& host) const {
  const bool receiver = IsReceiverKind(entry.kind);
  std::lock_guard io(channel.IoLock());
  HidEndpoint& ep = receiver ? channel.ReceiverEndpoint() : channel.CableEndpoint();
  // On a failed open nothing else changes: the open flag, the transport and the host keep their
  // values.
  if (!ep.OpenPath(entry.path, true, true, true, false)) return false;
  channel.SetOpen(true);
  channel.SetTransport(static_cast<int>(receiver ? Transport::Receiver : Transport::Cable));
  host.SetDeviceEntry(entry);
  return true;
}

bool CChannelConnector::HandOver(CDeviceCommandChannel& channel, const std::string& cablePath,
                                 const std::string& receiverPath, IConnectorHost& host) const {
  const bool toReceiver = !channel.IsReceiver();
  bool opened;
  {
    std::lock_guard io(channel.IoLock());
    // The open flag drops first, so an exchange starting now returns 0 instead of writing to the
    // endpoint being reopened.
    channel.SetOpen(false);
    HidEndpoint& ep = toReceiver ? channel.ReceiverEndpoint() : channel.CableEndpoint();
    ep.Close();
    opened = ep.OpenPath(toReceiver ? receiverPath : cablePath, true, true, true, false);
  }
  // Without the new endpoint there is nothing to check or read.
  if (!opened) return false;
  channel.SetOpen(true);

  if (toReceiver) {
    // The transport must be the receiver before LinkCheck, because on the cable LinkCheck returns
    // true at once without I/O. With the default timing there are at most 26 checks, with a 50 ms
    // pause after each failure.
    channel.SetTransport(static_cast<int>(Transport::Receiver));
    if (host.HasBattery()) {
      // The wireless link may need a moment before the device answers.
      for (int tries = 0; tries < m_timing.linkCheckTries; ++tries) {
        if (LinkCheck(channel)) break;
        if (m_timing.linkCheckPauseMs > 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(m_timing.linkCheckPauseMs));
        Diagnose("获取2.4G模式失败");
      }
      Diagnose("获取2");
      // The battery is read whether or not any check succeeded.
      host.ReadBattery();
    }
    host.ScheduleReceiverCheck(m_timing.receiverCheckDelayMs);
  } else {
    channel.SetTransport(static_cast<int>(Transport::Cable));
    host.ScheduleLinkCheck(m_timing.linkCheckDelayMs);
    host.ReportReceiverLink(true);
    if (host.HasBattery()) host.ReadBattery();
  }
  return true;
}

void CChannelConnector::DeviceLost(CDeviceCommandChannel& channel) const {
  std::lock_guard io(channel.IoLock());
  channel.SetOpen(false);
  // Hands-off is cleared so that after a later Connect, exchanges do real I/O again.
  channel.SetHandsOff(false);
  channel.CableEndpoint().Close();
  channel.ReceiverEndpoint().Close();
}

}  // namespace device
