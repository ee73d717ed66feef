#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/EventFd.h"

namespace platform {

// A background thread with a stop event. The body waits on the stop event
// (alone or with its own descriptors) instead of sleeping, so Stop() returns
// well within its limit. While the UI thread waits in Stop(), Sends from the
// worker are still served, so a worker that reports to a window cannot lock up.
class CWorkerThread {
 public:
  using Body = std::function<void(const CEventFd& stop)>;

  explicit CWorkerThread(std::string name);
  ~CWorkerThread();  // stops the thread
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // False when it is already running.
  bool Start(Body body);
  // Signals the stop event and waits up to timeoutMs for the body to return.
  // True when it ended; a body that ignores its stop event is left detached.
  bool Stop(int timeoutMs = 1000);
  bool IsRunning() const;
  const std::string& Name() const { return m_name; }

 private:
  struct State;
  std::string m_name;
  std::shared_ptr<State> m_state;
};

}  // namespace platform
