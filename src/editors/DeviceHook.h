#pragma once
#include <functional>

#include "platform/core/MessageNumbers.h"
#include "platform/qt/InputCapture.h"

namespace editors {

// What an installed hook reports, and as which registered message.
enum HookMode : int {
  kHookSingleKey = 1,        // capture one key for key assignment
  kHookHitKey = 2,           // not used by the program
  kHookMacro = 4,            // record, appending
  kHookMacroPrevious = 8,    // record, inserting before the selected event
  kHookMacroLater = 16,      // record, inserting after it
  kHookMacroSingle = 32,     // record, replacing its key or button
  kHookMouseSingleKey = 256,
  kHookMouseHitKey = 512,
  kHookMouseMacro = 1024,
};

// The registered message the keyboard events of a mode go out as; 0 for a
// mode that sends nothing.
platform::UINT KeyboardHookMessage(int mode);
// The mouse recording message of a mode (4, 8, 16, 32); 0 for the others.
platform::UINT MouseHookMessage(int mode);
// Registers the fourteen hook messages and the mouse hook list, so every
// window knows their numbers from the start.
void RegisterHookMessages();

// The input hook the main window installs while a key is captured or a macro
// recorded: the keyboard ("own hook") and the mouse buttons ("library hook")
// of the whole desktop come to the window as the mode's registered messages,
// sent (the handler runs before the next event), lParam pointing to the
// record for the length of the call. Over the input capture service, which
// grabs keyboard and pointer while installed. The state is the process's:
// one hook at a time, whichever object installed it.
class CDeviceHook {
 public:
  CDeviceHook() = default;
  virtual ~CDeviceHook();
  CDeviceHook(const CDeviceHook&) = delete;
  CDeviceHook& operator=(const CDeviceHook&) = delete;

  // Replaces any hook installed before. 1 when installed, 0 when the
  // keyboard could not be hooked (no application to capture in).
  int Install(int mode, platform::HWND window, bool ownKeyboardHook, bool libraryHook);
  // 1 when the keyboard hook was set and is now removed, else 0; the mouse
  // reporting stops either way.
  int Uninstall();

  static bool Installed();
  static int Mode();
  static platform::HWND Window();
  // How the capture sees the input: grabbed, or only while focused.
  static platform::CaptureGrab Grab();
  // Told when the capture ended without Uninstall (its window hidden, a key
  // capture left by a click elsewhere); the hook is then removed.
  static void SetEndedHandler(std::function<void(platform::CaptureEnd)> handler);
};

}  // namespace editors
