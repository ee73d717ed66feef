#pragma once

namespace platform {

// An eventfd used as a wake-up or stop event: pollable, so a thread can wait
// on it together with a device node or a udev monitor, with a deadline.
class CEventFd {
 public:
  CEventFd();
  ~CEventFd();
  CEventFd(const CEventFd&) = delete;
  CEventFd& operator=(const CEventFd&) = delete;

  int Fd() const { return m_fd; }
  void Signal();
  // Clears the signalled state; returns whether it was signalled.
  bool Reset();
  bool IsSignalled() const;
  // Waits until signalled or the time-out (ms, -1 = no limit) passes; does not clear.
  bool Wait(int timeoutMs) const;

 private:
  int m_fd;
};

}  // namespace platform
