#pragma once

namespace platform {

// The desktop's key repeat. On an X11 session the X server's auto-repeat of
// the core keyboard is set through XKB (libX11 loaded when first needed, so
// the program runs where it is missing); other displays (Wayland, offscreen)
// leave it to the desktop. False when nothing was set.
bool SetDesktopKeyRepeat(int ratePerSecond, int delayMs);

}  // namespace platform
