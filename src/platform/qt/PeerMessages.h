#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/MessageNumbers.h"

namespace platform {

// What a window receives with WM_COPYDATA: wParam is the sender's peer handle,
// lParam points to this record, valid only while the handler runs.
struct COPYDATASTRUCT {
  std::uintptr_t dwData = 0;
  std::uint32_t cbData = 0;
  const void* lpData = nullptr;
};

// A peer endpoint: (process id << 20) | endpoint number. Never 0.
using PeerHandle = std::uint64_t;

// Registered window messages between processes. Every endpoint is a window of
// a class and a title that listens on its own local socket in one folder per
// user and product; the folder's listing is the list of peers. One message per
// connection: posted messages are written and left, sent ones and copy-data
// wait for the answer. Incoming messages reach the endpoint's window through
// CMessageLoop with the number the loop registered for the name: posted ones
// with Post, sent ones and copy-data with Send (the answer is the handler's
// result). Garbage, oversized frames and peers that stall or vanish are dropped.
class CPeerMessages {
 public:
  struct Options {
    int postTimeoutMs = 500;     // connect and write of a posted message
    int sendTimeoutMs = 1500;    // a sent message's answer, unless the call gives one
    int frameTimeoutMs = 2000;   // an incoming message must be complete by then
    int maxConnections = 32;     // incoming connections served at once
  };

  // UserRuntimeDir() + "vorlanth-peers-" + a hash of the product title; empty when
  // there is no safe runtime folder (then Open fails and nobody is found).
  static std::string DefaultDirectory(const std::string& productTitle);

  explicit CPeerMessages(std::string directory);
  CPeerMessages(std::string directory, Options options);
  ~CPeerMessages();  // closes
  CPeerMessages(const CPeerMessages&) = delete;
  CPeerMessages& operator=(const CPeerMessages&) = delete;

  // Starts listening as a window of that class and title; what arrives goes to
  // `window` of the message loop. Call on the UI thread. False when the folder
  // or the socket cannot be made.
  bool Open(HWND window, const std::string& className, const std::string& title);
  // Stops listening; a handler running for a peer finishes first.
  void Close();
  bool IsOpen() const;
  PeerHandle Handle() const;

  // Messages with this name are taken; others are dropped (sent ones answer 0).
  // Returns the loop's number for the name.
  UINT Listen(const std::string& name);

  // To every other endpoint in the folder; returns how many it reached.
  int Broadcast(const std::string& name, WPARAM wParam, LPARAM lParam);
  bool Post(PeerHandle to, const std::string& name, WPARAM wParam, LPARAM lParam);
  // The peer's answer; nothing when it is gone, refused the frame or did not answer in time.
  // On the UI thread, messages sent to this process meanwhile are still served.
  std::optional<LRESULT> Send(PeerHandle to, const std::string& name, WPARAM wParam, LPARAM lParam,
                              int timeoutMs = -1);
  // WM_COPYDATA: the peer's window gets this endpoint's handle as wParam.
  std::optional<LRESULT> SendCopyData(PeerHandle to, std::uintptr_t dwData, const void* data, std::size_t size,
                                      int timeoutMs = -1);

  // Other live endpoints. An empty class name matches any class.
  std::vector<PeerHandle> Peers() const;
  PeerHandle FindPeer(const std::string& className, const std::string& title) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace platform
