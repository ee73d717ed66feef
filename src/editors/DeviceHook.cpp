/*
 * Delivers captured keyboard and mouse-button input to one window as registered messages, the
 * message chosen by the hook mode. One function-local CHookState is the process's hook: Install
 * fills it and starts the input capture service with it as the client, the service calls back with
 * each key or button, and the state sends the mode's message with lParam pointing to the record.
 * Uninstall, or the capture ending by itself, clears the state. Message numbers are looked up by
 * name whenever needed, and RegisterHookMessages looks them all up once at the start.
 */
#include "editors/DeviceHook.h"

#include <utility>

#include "platform/qt/MessageLoop.h"

namespace editors {

namespace {

using platform::CMessageLoop;

platform::UINT Registered(const char* name) { return CMessageLoop::Instance().RegisterWindowMessage(name); }

// The process's one hook: the window it reports to and its mode.
class CHookState : public platform::IInputCaptureClient {
 public:
  void OnCapturedKey(platform::UINT message, const platform::KeyboardHookRecord& record) override {
    // A key is sent only when a keyboard hook was asked for and the mode has a keyboard message;
    // once cleared, mode 0 has none.
    const platform::UINT hook = KeyboardHookMessage(mode);
    if (hook && ownHook) CMessageLoop::Instance().Send(window, hook, message, reinterpret_cast<platform::LPARAM>(&record));
  }
  void OnCapturedButton(platform::UINT message, const platform::MouseHookRecord& record) override {
    // Buttons go out only with the library hook on and a mode of 4, 8, 16 or 32, the only modes
    // with a mouse message.
    const platform::UINT hook = MouseHookMessage(mode);
    if (hook && libraryHook)
      CMessageLoop::Instance().Send(window, hook, message, reinterpret_cast<platform::LPARAM>(&record));
  }
  void OnCaptureEnded(platform::CaptureEnd why) override {
    // Cleared before the handler runs, so the handler sees no hook installed and may install a new
    // one.
    Clear();
    if (ended) ended(why);
  }
  void Clear() {
    ownHook = libraryHook = false;
    window = 0;
    mode = 0;
  }

  bool ownHook = false;
  bool libraryHook = false;
  platform::HWND window = 0;
  int mode = 0;
  std::function<void(platform::CaptureEnd)> ended;
};

CHookState& State() {
  // Shared by every CDeviceHook object, so any of them installs over or removes the same hook.
  static CHookState state;
  return state;
}

}  // namespace

platform::UINT KeyboardHookMessage(int mode) {
  switch (mode) {
    case kHookSingleKey: return Registered(platform::kHookKeySingleKeyName);
    case kHookHitKey: return Registered(platform::kHookKeyHitKeyName);
    case kHookMacro: return Registered(platform::kHookKeyKbMacroName);
    case kHookMacroPrevious: return Registered(platform::kHookKeyKbMacroPreviousName);
    case kHookMacroLater: return Registered(platform::kHookKeyKbMacroLaterName);
    case kHookMacroSingle: return Registered(platform::kHookKeyKbMacroSingleName);
    case kHookMouseSingleKey: return Registered(platform::kHookMouSingleKeyName);
    case kHookMouseHitKey: return Registered(platform::kHookMouHitKeyName);
    case kHookMouseMacro: return Registered(platform::kHookMouKbMacroName);
    default: return 0;
  }
}

platform::UINT MouseHookMessage(int mode) {
  switch (mode) {
    case kHookMacro: return Registered(platform::kHookKeyMsMacroName);
    case kHookMacroPrevious: return Registered(platform::kHookKeyMsMacroPreviousName);
    case kHookMacroLater: return Registered(platform::kHookKeyMsMacroLaterName);
    case kHookMacroSingle: return Registered(platform::kHookKeyMsMacroSingleName);
    default: return 0;
  }
}

void RegisterHookMessages() {
  for (int mode : {kHookSingleKey, kHookHitKey, kHookMacro, kHookMacroPrevious, kHookMacroLater, kHookMacroSingle,
                   kHookMouseSingleKey, kHookMouseHitKey, kHookMouseMacro})
    KeyboardHookMessage(mode);
  for (int mode : {kHookMacro, kHookMacroPrevious, kHookMacroLater, kHookMacroSingle}) MouseHookMessage(mode);
  // Messages with no mode of their own, looked up here so their numbers are known from the start
  // too.
  Registered(platform::kHookMouMsMacroName);
  for (const char* name : platform::kMouseHookListNames) Registered(name);
}

CDeviceHook::~CDeviceHook() { Uninstall(); }

int CDeviceHook::Install(int mode, platform::HWND window, bool ownKeyboardHook, bool libraryHook) {
  CHookState& s = State();
  // A hook already in place is removed first, whatever it was.
  if (s.ownHook || s.libraryHook) Uninstall();
  // Asking for neither input counts as done and installs nothing.
  if (!ownKeyboardHook && !libraryHook) return 1;
  // Off the UI thread nothing is installed; only a keyboard request reports failure.
  if (!platform::CMessageLoop::Instance().IsUiThread()) return ownKeyboardHook ? 0 : 1;
  platform::CaptureRequest request;
  request.keyboard = ownKeyboardHook;
  request.pointer = libraryHook;
  // A key capture the user leaves by clicking elsewhere ends, as the focus
  // leaving its box would.
  request.endOnOutsidePress = mode == kHookSingleKey;
  // The state is filled before Start so callbacks from the capture find the window and mode.
  s.ownHook = ownKeyboardHook;
  s.libraryHook = libraryHook;
  s.window = window;
  s.mode = mode;
  platform::CInputCapture::Instance().Start(&s, request);
  return 1;
}

int CDeviceHook::Uninstall() {
  CHookState& s = State();
  // Only the keyboard flag decides the result; the capture is stopped and the state cleared in any
  // case.
  const bool had = s.ownHook;
  platform::CInputCapture::Instance().Stop();
  s.Clear();
  return had ? 1 : 0;
}

bool CDeviceHook::Installed() { return State().ownHook || State().libraryHook; }

int CDeviceHook::Mode() { return State().mode; }

platform::HWND CDeviceHook::Window() { return State().window; }

platform::CaptureGrab CDeviceHook::Grab() { return platform::CInputCapture::Instance().Grab(); }

void CDeviceHook::SetEndedHandler(std::function<void(platform::CaptureEnd)> handler) {
  // Kept across Clear and replaced by the next call.
  State().ended = std::move(handler);
}

}  // namespace editors
