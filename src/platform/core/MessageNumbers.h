#pragma once
#include <cstdint>

// Every window message number and timer id the program uses, in one place so
// that no two parts pick the same number or give one number two names.
// Message numbers keep their documented values, so code written against them
// reads the same on every platform. Without Qt: the device, page and command
// line code can name them too.
namespace platform {

using HWND = std::uintptr_t;  // a window id from CMessageLoop; 0 is no window
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// --- Window messages the platform layer produces -----------------------------

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;      // wParam 1 activated (2 by a click), 0 deactivated
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;          // wParam: the exit code
constexpr UINT WM_SHOWWINDOW = 0x0018;    // wParam 1 shown, 0 hidden
constexpr UINT WM_COPYDATA = 0x004A;      // wParam: the sender's peer handle; lParam: its record
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCOMMAND = 0x0112;    // wParam: one of SC_* below
constexpr UINT WM_TIMER = 0x0113;         // wParam: the timer id
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_XBUTTONDOWN = 0x020B;   // the record's mouse data: X button 1 or 2 in the high word
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_POWERBROADCAST = 0x0218;  // wParam: PBT_APMSUSPEND or PBT_APMRESUMEAUTOMATIC
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;
// First number handed out for registered message names.
constexpr UINT kFirstRegisteredMessage = 0xC000;

constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

constexpr WPARAM PBT_APMSUSPEND = 0x0004;
constexpr WPARAM PBT_APMRESUMEAUTOMATIC = 0x0012;

// --- The program's own messages ----------------------------------------------

// The tray icon's callback to its owner; lParam WM_LBUTTONUP or WM_RBUTTONUP.
constexpr UINT kTrayCallbackMessage = WM_USER + 1;
// To the main window: wParam 0 removes the input hook, 1 installs it.
constexpr UINT kHookControlMessage = WM_USER + 30;
// A pop-up menu reports the chosen item to its owner; lParam points to a
// std::string with the item's name, valid while the handler runs.
constexpr UINT WM_MENUCLICK = WM_USER + 121;
// The main window's display scale changed; only traced.
constexpr UINT kDebugDpiMessage = WM_USER + 200;
// The settings window's worker hands its next list row (wParam) to the UI thread.
constexpr UINT kSettingsListRowMessage = WM_USER + 0x5B0;
// The mouse page's notification listeners ask the UI thread to refresh it.
constexpr UINT kPageRefreshMessage = WM_USER + 0x5A1;

// To the main window: show the "setting_progress" control.
constexpr UINT kShowSettingProgressMessage = 0x0C00;
// The settings window to itself after a list item changed status; nobody
// handles it.
constexpr UINT kUpdateItemChangedMessage = 0x0C14;
// wParam: the language index. The main window applies it; the other windows
// get (0, 0) once the texts changed and lay themselves out again.
constexpr UINT kLanguageChangedMessage = 0x0C11;
// From the scan worker, sent: wParam = the device-list entry index.
constexpr UINT kDeviceArrivedMessage = 0x0C12;
constexpr UINT kDeviceRemovedMessage = 0x0C13;
// To the main window: open the settings window centred on the screen.
constexpr UINT kOpenSettingsMessage = 0x0C15;
// To the main window: clear the update badge of "setbtn".
constexpr UINT kClearUpdateBadgeMessage = 0x0C16;
// A page read the battery; wParam: status byte 4 (0 from the mouse).
constexpr UINT kBatteryReadMessage = 0x0D01;
// Taken and ignored.
constexpr UINT kNothingMessage = 0x0D02;
// The receiver's wireless link: wParam = the page's device-kind row (its
// selector item's position), lParam 0 lost, 1 back.
constexpr UINT kReceiverLinkMessage = 0x0D03;
// Firmware update launcher; lParam: a device's firmware version.
constexpr UINT kUpdateLauncherMessage = 0x0D04;
// The mouse's information block was read: wParam 1 valid, 0 invalid.
constexpr UINT kInfoBlockMessage = 0x0D05;

// --- Registered messages of the input capture -----------------------------------
// Numbers come from CMessageLoop::RegisterWindowMessage: the same name gives the
// same number to everyone who registers it.

// Keyboard hook, by mode (1, 2, 4, 8, 16, 32, 256, 512, 1024): wParam the
// keyboard message (WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP), lParam a
// KeyboardHookRecord valid while the handler runs.
inline constexpr char kHookKeySingleKeyName[] = "WM_HOOK_KEY_SINGLEKEY_MSG";
inline constexpr char kHookKeyHitKeyName[] = "WM_HOOK_KEY_HITKEY_MSG";
inline constexpr char kHookKeyKbMacroName[] = "WM_HOOK_KEY_KBMACRO_MSG";
inline constexpr char kHookKeyKbMacroPreviousName[] = "WM_HOOK_KEY_KBMACROPREVIOUS_MSG";
inline constexpr char kHookKeyKbMacroLaterName[] = "WM_HOOK_KEY_KBMACROLATER_MSG";
inline constexpr char kHookKeyKbMacroSingleName[] = "WM_HOOK_KEY_KBMACROSINGLE_MSG";
inline constexpr char kHookMouSingleKeyName[] = "WM_HOOK_MOU_SINGLEKEY_MSG";
inline constexpr char kHookMouHitKeyName[] = "WM_HOOK_MOU_HITKEY_MSG";
inline constexpr char kHookMouKbMacroName[] = "WM_HOOK_MOU_KBMACRO_MSG";
// Mouse buttons while recording (modes 4, 8, 16, 32): wParam the mouse
// message (WM_LBUTTONDOWN ... WM_XBUTTONUP), lParam a MouseHookRecord.
inline constexpr char kHookKeyMsMacroName[] = "WM_HOOK_KEY_MSMACRO_MSG";
inline constexpr char kHookKeyMsMacroPreviousName[] = "WM_HOOK_KEY_MSMACROPREVIOUS_MSG";
inline constexpr char kHookKeyMsMacroLaterName[] = "WM_HOOK_KEY_MSMACROLATER_MSG";
inline constexpr char kHookKeyMsMacroSingleName[] = "WM_HOOK_KEY_MSMACROSINGLE_MSG";
// Registered by everyone, sent by no one here.
inline constexpr char kHookMouMsMacroName[] = "WM_HOOK_MOU_MSMACRO_MSG";
inline constexpr const char* kMouseHookListNames[] = {
    "UWM_MOUSERBUTTONDOWN_USER_MSG", "UWM_MOUSELBUTTONUP_USER_MSG", "UWM_MOUSELBUTTONDOWN_USER_MSG",
    "UWM_MOUSERBUTTONUP_USER_MSG", "UWM_MOUSEMOVE_USER_MSG"};

// --- Timers of a device-list entry, run for its page ---------------------------

constexpr int kRenderTimerId = 1000;         // the light preview's next frame
constexpr int kLinkTimerId = 1001;           // link check (receiver), then the full read
constexpr int kReadSettingsTimerId = 1002;   // read the settings again
constexpr int kPageTimer1003Id = 1003;       // the page's own
constexpr int kPageTimer1004Id = 1004;       // the page's own
constexpr int kBatteryTimerId = 1005;        // read the battery
constexpr int kReceiverCheckTimerId = 1007;  // periodic link check through the receiver

// --- Timers of the main window (each one-shot) ----------------------------------

constexpr std::uintptr_t kTimerScaleAndCompanion = 1011;  // window scale, then the audio companion
constexpr std::uintptr_t kTimerTrayMenu = 1032;           // the tray menu after a right click
constexpr std::uintptr_t kTimerProfileSwitch = 1055;      // a profile chosen in the combo
constexpr std::uintptr_t kTimerGameRestore = 1066;        // lighting back after game events

}  // namespace platform
