/*
 * Declares the IMainWndPeers implementation whose five methods all forward to a
 * platform::CPeerMessages.
 */
#pragma once
#include "app/MainWndPeers.h"

namespace platform {
class CPeerMessages;
}

namespace app {

// The main window's peers over the per-user peer sockets.
class CMainWndPeerLink : public IMainWndPeers {
 public:
  // Holds only a reference, so the CPeerMessages object must outlive this link.
  explicit CMainWndPeerLink(platform::CPeerMessages& peers) : m_peers(peers) {}
  void Broadcast(const std::string& name, platform::WPARAM wParam, platform::LPARAM lParam) override;
  Peer FindPeer(const std::string& className, const std::string& title) override;
  bool Send(Peer to, const std::string& name, platform::WPARAM wParam, platform::LPARAM lParam) override;
  bool SendCopyData(Peer to, std::uintptr_t kind, const void* data, std::size_t size) override;
  Peer Self() const override;

 private:
  platform::CPeerMessages& m_peers;
};

}  // namespace app
