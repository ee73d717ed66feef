#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/MessageNumbers.h"

namespace platform {

// Receives the messages of one window.
class IMessageHandler {
 public:
  virtual ~IMessageHandler() = default;
  virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// The message loop of the UI thread, on top of the Qt event loop. Windows are
// ids; Send from another thread blocks until the UI thread has run the
// handler, Post only queues. Create it on the UI thread (Instance() does).
class CMessageLoop {
 public:
  static CMessageLoop& Instance();

  HWND RegisterWindow(IMessageHandler* handler);
  // Drops the window: its queued messages and timers go, pending Sends to it return 0.
  void UnregisterWindow(HWND hwnd);
  bool IsWindow(HWND hwnd) const;

  LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // For code that has no window to post to: runs the call on the UI thread,
  // after what is queued already or once delayMs have passed. Any thread may
  // call it; it does not wait. False when there is no application object.
  bool PostCall(std::function<void()> call, unsigned delayMs = 0);

  // Same name, same number, in the order names are first registered.
  UINT RegisterWindowMessage(const std::string& name);

  // WM_TIMER with the id as wParam, on the UI thread. Setting an id again restarts it.
  bool SetTimer(HWND hwnd, std::uintptr_t id, unsigned intervalMs);
  bool KillTimer(HWND hwnd, std::uintptr_t id);

  // Runs until PostQuit; returns its code.
  int Run();
  void PostQuit(int code);

  // For a UI thread that waits for something (a worker to end) while workers may
  // still Send to it: runs pending Sends until done() or the deadline (ms).
  bool ServiceSendsUntil(const std::function<bool()>& done, int timeoutMs);
  // Wakes ServiceSendsUntil so it checks done() again.
  void Wake();

  bool IsUiThread() const;

  CMessageLoop(const CMessageLoop&) = delete;
  CMessageLoop& operator=(const CMessageLoop&) = delete;

 private:
  CMessageLoop();
  ~CMessageLoop();
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace platform
