#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/HookRecords.h"
#include "platform/core/MessageNumbers.h"

namespace platform {

// How the capture sees the input.
enum class CaptureGrab {
  None,       // not capturing
  Grabbed,    // keyboard (and pointer, when asked) grabbed: input reaches no other program
  FocusOnly,  // the display refused the grab (Wayland): only while a window of ours has focus
};

// Why a capture ended by itself.
enum class CaptureEnd {
  WindowHidden,  // the window that held the grab was hidden or closed
  OutsidePress,  // a button was pressed outside the program's windows during a key capture
};

// What a capture takes.
struct CaptureRequest {
  bool keyboard = true;
  bool pointer = false;
  // A button pressed outside the program's windows ends the capture (a key
  // capture the user walks away from), instead of being reported.
  bool endOnOutsidePress = false;
};

// Receives what the capture sees, on the UI thread, while the capture runs.
class IInputCaptureClient {
 public:
  virtual ~IInputCaptureClient() = default;
  // message: WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP or WM_SYSKEYUP.
  virtual void OnCapturedKey(UINT message, const KeyboardHookRecord& record) = 0;
  // message: WM_LBUTTONDOWN ... WM_XBUTTONUP.
  virtual void OnCapturedButton(UINT message, const MouseHookRecord& record) = 0;
  // The capture has ended (and released the grab) without Stop.
  virtual void OnCaptureEnded(CaptureEnd why) = 0;
};

// What takes and gives back the grab; the window's X11 grab through Qt
// unless a test puts a stand-in.
class IInputGrabber {
 public:
  virtual ~IInputGrabber() = default;
  virtual bool GrabKeyboard() = 0;
  virtual bool GrabPointer() = 0;
  virtual void Release() = 0;
};

// The input capture service: while it runs, every key event of the keyboard
// and (when asked) every mouse button is turned into a hook record and given
// to the client; keys never reach the program's own controls or, with a
// grab, any other program. Key events arrive with Linux key codes and are
// translated through LinuxKeyTable; keys outside it are swallowed
// unreported. Caps Lock, Num Lock and Scroll Lock are reported and keep
// toggling (the display server keeps the lock state). UI thread only.
class CInputCapture {
 public:
  static CInputCapture& Instance();

  // Starts for the client, replacing a capture already running. The grab is
  // taken on the program's focused window (or its first visible one).
  CaptureGrab Start(IInputCaptureClient* client, const CaptureRequest& request);
  // Ends the capture and releases every grab; nothing is reported after it.
  void Stop();
  bool Active() const;
  CaptureGrab Grab() const;

  // The translation layer, also the way real key events take: a Linux key
  // code pressed or released becomes a hook record for the client. False
  // when nothing was reported (not capturing the keyboard, or no such key).
  bool FeedLinuxKey(int linuxKey, bool pressed, std::uint32_t timeMs = 0);
  // A mouse button: 1 left, 2 right, 3 middle, 4 back, 5 forward; the
  // pointer on the screen. False when not capturing the pointer.
  bool FeedButton(int button, bool pressed, int x, int y);
  // Ends the capture as when the pointer was pressed outside the program
  // (when the request asked for that) or the grab window went away.
  void End(CaptureEnd why);

  // A stand-in for the window grab (nullptr: the real one again).
  void SetGrabberForTesting(IInputGrabber* grabber);

  CInputCapture(const CInputCapture&) = delete;
  CInputCapture& operator=(const CInputCapture&) = delete;

 private:
  CInputCapture();
  ~CInputCapture();
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace platform
