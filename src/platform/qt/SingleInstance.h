#pragma once
#include <functional>
#include <memory>
#include <string>

namespace platform {

// One running instance per user and product, on a local socket. The first
// instance listens; a later one tells it to come to the front and leaves.
class CSingleInstance {
 public:
  // key: the product title. The socket lives in UserRuntimeDir(), so users and
  // sessions do not meet; the user id in its name keeps a shared fallback apart too.
  explicit CSingleInstance(const std::string& key);
  ~CSingleInstance();

  // True: this is the first instance and now listens (or, without a runtime
  // folder, runs unguarded). False: another one runs and has been asked to raise
  // itself (the caller exits).
  bool Claim();
  // Called on the UI thread when a later instance starts.
  void SetOnRaise(std::function<void()> onRaise);
  // The socket's full path; empty without a runtime folder.
  const std::string& ServerName() const { return m_serverName; }

 private:
  bool AskFirstToRaise();
  std::string m_serverName;
  std::function<void()> m_onRaise;
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace platform
