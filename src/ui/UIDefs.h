#pragma once
#include <QPoint>

#include <cstdint>
#include <string>

#include "platform/core/MessageNumbers.h"

namespace ui {

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

class CControlUI;
class CPaintManagerUI;

// The notification types the windows react to.
namespace notify {
inline constexpr char kClick[] = "click";
inline constexpr char kSelectChanged[] = "selectchanged";
inline constexpr char kItemSelect[] = "itemselect";
inline constexpr char kItemClick[] = "itemclick";
inline constexpr char kItemActivate[] = "itemactivate";
inline constexpr char kValueChanged[] = "valuechanged";
inline constexpr char kMoveValueChanged[] = "movevaluechanged";
inline constexpr char kTextChanged[] = "textchanged";
inline constexpr char kKillFocus[] = "killfocus";
inline constexpr char kSetFocus[] = "setfocus";
inline constexpr char kReturn[] = "return";
inline constexpr char kTimer[] = "timer";
inline constexpr char kMenu[] = "menu";
inline constexpr char kWindowInit[] = "windowinit";
inline constexpr char kWindowSize[] = "windowsize";
inline constexpr char kColorChanged[] = "colorchanged";
inline constexpr char kMouseEnter[] = "msenter";
inline constexpr char kMouseLeave[] = "msleave";
inline constexpr char kDoubleClick[] = "dbclick";
inline constexpr char kCheckClick[] = "checkclick";
}  // namespace notify

struct TNotifyUI {
  std::string sType;
  std::string sVirtualWnd;
  CControlUI* pSender = nullptr;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  QPoint ptMouse;
};

enum class UIEvent {
  MouseEnter,
  MouseLeave,
  MouseMove,
  ButtonDown,
  ButtonUp,
  DblClick,
  RButtonDown,
  ContextMenu,
  ScrollWheel,
  SetFocus,
  KillFocus,
  Timer,
};

// Mouse positions are in layout units (the window at scale 96).
struct TEventUI {
  UIEvent Type = UIEvent::MouseMove;
  CControlUI* pSender = nullptr;
  QPoint ptMouse;
  WPARAM wParam = 0;  // timer id; wheel: 1 = up, 0 = down
  LPARAM lParam = 0;
};

class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees every window message before the window's own handling.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

// Supplies controls for layout elements the factory does not know.
class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  virtual CControlUI* CreateControl(const std::string& className) = 0;
};

// Lets a window answer text keys before the language file does.
class IQueryControlText {
 public:
  virtual ~IQueryControlText() = default;
  // Returns true and fills text to override the language file.
  virtual bool QueryControlText(const std::string& key, const std::string& type, std::string& text) = 0;
};

// Colours are 32-bit ARGB; 0 means "not set".
using DWORD = std::uint32_t;

}  // namespace ui
