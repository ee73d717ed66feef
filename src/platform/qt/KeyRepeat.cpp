/*
 * Sets the X server's keyboard auto-repeat through XKB without linking against libX11: Library()
 * resolves the four needed entry points with dlopen/dlsym once and caches them in a function-local
 * static. SetDesktopKeyRepeat first checks that Qt runs on xcb, then opens the session's display,
 * converts the rate into a repeat interval, applies delay and interval to the core keyboard, syncs
 * and closes the display again.
 */
#include "platform/qt/KeyRepeat.h"

#include <dlfcn.h>

#include <QGuiApplication>
#include <algorithm>

namespace platform {

namespace {

// The few entry points of libX11 used here, without its headers.
using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);
using Sync = int (*)(void*, int);
using SetAutoRepeatRate = int (*)(void*, unsigned, unsigned, unsigned);
// Device spec handed to XkbSetAutoRepeatRate so the core keyboard is the one changed.
constexpr unsigned kUseCoreKeyboard = 0x0100;

struct X11 {
  OpenDisplay open = nullptr;
  CloseDisplay close = nullptr;
  Sync sync = nullptr;
  SetAutoRepeatRate setRate = nullptr;
  // A partly resolved library counts as absent, so no call is ever made through a null pointer.
  bool Ready() const { return open && close && sync && setRate; }
};

const X11& Library() {
  // The lambda runs once per process; a failed dlopen is not retried later, and no dlclose
  // appears, so the resolved pointers stay usable for the process lifetime.
  static const X11 x11 = [] {
    X11 x;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return x;
    x.open = reinterpret_cast<OpenDisplay>(dlsym(lib, "XOpenDisplay"));
    x.close = reinterpret_cast<CloseDisplay>(dlsym(lib, "XCloseDisplay"));
    x.sync = reinterpret_cast<Sync>(dlsym(lib, "XSync"));
    x.setRate = reinterpret_cast<SetAutoRepeatRate>(dlsym(lib, "XkbSetAutoRepeatRate"));
    return x;
  }();
  return x11;
}

}  // namespace

bool SetDesktopKeyRepeat(int ratePerSecond, int delayMs) {
  // Only the X server of this session: not an offscreen run, not Wayland.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  const X11& x = Library();
  if (!x.Ready()) return false;
  // A null display name makes Xlib use the DISPLAY environment variable of this session.
  void* display = x.open(nullptr);
  if (!display) return false;
  // Rate is clamped to 1..1000 per second before dividing: 30 gives 1000/30 = 33 ms, while 0 or a
  // negative rate becomes 1 and gives 1000 ms.
  const unsigned interval = static_cast<unsigned>(1000 / std::clamp(ratePerSecond, 1, 1000));
  const bool set = x.setRate(display, kUseCoreKeyboard, static_cast<unsigned>(std::max(delayMs, 1)), interval) != 0;
  // XSync waits until the server has processed the request before the connection is closed.
  x.sync(display, 0);
  x.close(display);
  return set;
}

}  // namespace platform
