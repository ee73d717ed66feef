#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/MessageNumbers.h"

namespace app {

// The other programs the main window talks to (lighting peers, the factory
// tool, the audio companion), by registered message name. The program wires it
// to the per-user peer sockets; tests record what goes out.
class IMainWndPeers {
 public:
  using Peer = std::uint64_t;  // 0: none
  virtual ~IMainWndPeers() = default;
  virtual void Broadcast(const std::string& name, platform::WPARAM wParam, platform::LPARAM lParam) = 0;
  // An empty class matches any class.
  virtual Peer FindPeer(const std::string& className, const std::string& title) = 0;
  virtual bool Send(Peer to, const std::string& name, platform::WPARAM wParam, platform::LPARAM lParam) = 0;
  virtual bool SendCopyData(Peer to, std::uintptr_t kind, const void* data, std::size_t size) = 0;
  // This window's own handle as peers know it (0: not reachable).
  virtual Peer Self() const { return 0; }
};

}  // namespace app
