/*
 * Adapts the platform's peer messages to the IMainWndPeers interface the main window uses: each
 * method forwards to the held CPeerMessages object, and Send and SendCopyData turn its result into
 * plain success or failure. The static_assert after the namespace ties CopyDataRecord's size and
 * field offsets to platform::COPYDATASTRUCT, so the window can read a forwarded WM_COPYDATA record
 * as its own type.
 */
#include "app/MainWndPeerLink.h"

#include <cstddef>

#include "app/MainWnd.h"
#include "platform/qt/PeerMessages.h"

namespace app {

void CMainWndPeerLink::Broadcast(const std::string& name, platform::WPARAM wParam, platform::LPARAM lParam) {
  m_peers.Broadcast(name, wParam, lParam);
}

IMainWndPeers::Peer CMainWndPeerLink::FindPeer(const std::string& className, const std::string& title) {
  return m_peers.FindPeer(className, title);
}

// True only when the peer messages hand back a result that holds a value; a result without one
// reads as a failed send.
bool CMainWndPeerLink::Send(Peer to, const std::string& name, platform::WPARAM wParam, platform::LPARAM lParam) {
  return m_peers.Send(to, name, wParam, lParam).has_value();
}

bool CMainWndPeerLink::SendCopyData(Peer to, std::uintptr_t kind, const void* data, std::size_t size) {
  return m_peers.SendCopyData(to, kind, data, size).has_value();
}

// Peers reach this window through the peer messages' own handle, which the audio companion is told
// in its hello.
IMainWndPeers::Peer CMainWndPeerLink::Self() const { return m_peers.Handle(); }

}  // namespace app

// The peer sockets hand WM_COPYDATA over with their record; the window reads it as its own.
static_assert(sizeof(app::CopyDataRecord) == sizeof(platform::COPYDATASTRUCT) &&
                  offsetof(app::CopyDataRecord, cbData) == offsetof(platform::COPYDATASTRUCT, cbData) &&
                  offsetof(app::CopyDataRecord, lpData) == offsetof(platform::COPYDATASTRUCT, lpData),
              "copy-data records differ");
