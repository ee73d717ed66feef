#pragma once
#include <string>

namespace platform {

class CEventFd;

// Wakes a thread when entries of one folder come or go (inotify), so a
// watcher waits for changes instead of looking at the folder on a timer.
class CFolderWatch {
 public:
  CFolderWatch() = default;
  ~CFolderWatch();
  CFolderWatch(const CFolderWatch&) = delete;
  CFolderWatch& operator=(const CFolderWatch&) = delete;

  // False when the folder does not exist or cannot be watched.
  bool Open(const std::string& folder);
  bool IsOpen() const { return m_fd >= 0; }

  enum class Wake { Stop, Changed, TimedOut };
  // Waits for the stop event or a change (-1: no limit); a change's events are
  // consumed. Without an open watch only the stop event and the time-out count.
  Wake Wait(const CEventFd& stop, int timeoutMs);

 private:
  int m_fd = -1;
};

}  // namespace platform
