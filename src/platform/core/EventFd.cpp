#include "platform/core/EventFd.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

// Wraps a nonblocking eventfd counter. Signal adds one, Reset reads the count and sets it to zero,
// and Wait polls for readability without consuming the count.
CEventFd::CEventFd() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CEventFd::~CEventFd() {
  if (m_fd >= 0) close(m_fd);
}

void CEventFd::Signal() {
  const uint64_t one = 1;
  while (write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

bool CEventFd::Reset() {
  uint64_t value = 0;
  ssize_t n;
  while ((n = read(m_fd, &value, sizeof value)) < 0 && errno == EINTR) {
  }
  // On a zero counter the nonblocking read fails with EAGAIN, so Reset returns false when nothing
  // was signalled.
  return n == sizeof value && value != 0;
}

bool CEventFd::IsSignalled() const { return Wait(0); }

bool CEventFd::Wait(int timeoutMs) const {
  pollfd p{m_fd, POLLIN, 0};
  int r;
  while ((r = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  return r > 0 && (p.revents & POLLIN);
}

}  // namespace platform
