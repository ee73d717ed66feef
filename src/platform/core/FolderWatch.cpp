/*
 * Watches one folder with inotify, so that a thread can block on a stop eventfd and the watch in a
 * single poll.
 */
#include "platform/core/FolderWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/EventFd.h"

namespace platform {

CFolderWatch::~CFolderWatch() {
  if (m_fd >= 0) close(m_fd);
}

bool CFolderWatch::Open(const std::string& folder) {
  if (m_fd >= 0) close(m_fd);
  m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0) return false;
  if (inotify_add_watch(m_fd, folder.c_str(),
                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR) < 0) {
    close(m_fd);
    m_fd = -1;
    return false;
  }
  return true;
}

CFolderWatch::Wake CFolderWatch::Wait(const CEventFd& stop, int timeoutMs) {
  pollfd p[2] = {{stop.Fd(), POLLIN, 0}, {m_fd, POLLIN, 0}};
  // Without an open watch only the stop descriptor is polled, so Wait still sleeps until stop or
  // the time-out.
  const nfds_t count = m_fd >= 0 ? 2 : 1;
  int r;
  while ((r = poll(p, count, timeoutMs)) < 0 && errno == EINTR) {
  }
  // Stop is checked first and wins when both are ready.
  if (r > 0 && (p[0].revents & POLLIN)) return Wake::Stop;
  if (r > 0 && count == 2 && p[1].revents) {
    alignas(inotify_event) char buffer[4096];
    // Drains all queued events until the nonblocking read fails, so old events do not wake the
    // next Wait.
    while (read(m_fd, buffer, sizeof buffer) > 0) {
    }
    return Wake::Changed;
  }
  return Wake::TimedOut;
}

}  // namespace platform
