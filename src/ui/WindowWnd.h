#pragma once
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <string>

#include "platform/qt/MessageLoop.h"
#include "ui/UIDefs.h"

class QEventLoop;

namespace ui {

class CHostWidget;

// Window styles callers pass; the rest of the style bits are accepted and ignored.
constexpr UINT WS_POPUP = 0x80000000u;
constexpr UINT WS_CHILD = 0x40000000u;
constexpr UINT WS_VISIBLE = 0x10000000u;
constexpr UINT WS_CLIPCHILDREN = 0x02000000u;
constexpr UINT WS_EX_TOPMOST = 0x00000008u;
constexpr UINT WS_EX_TOOLWINDOW = 0x00000080u;
constexpr UINT WS_EX_NOACTIVATE = 0x08000000u;

// A top-level window: a frameless Qt widget with a message-loop id. Messages
// sent or posted to the id reach HandleMessage on the UI thread.
class CWindowWnd : public platform::IMessageHandler {
 public:
  CWindowWnd();
  ~CWindowWnd() override;
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return m_hWnd; }
  CHostWidget* GetWidget() const;
  static CWindowWnd* FromHWND(HWND hwnd);

  // parent: an owner window or 0. Sends WM_CREATE before it returns.
  HWND Create(HWND parent, const std::string& name, UINT style, UINT exStyle, int x = 0, int y = 0, int cx = 0,
              int cy = 0);
  void ShowWindow(bool show = true, bool takeFocus = true);
  bool IsWindowVisible() const;
  bool IsMinimized() const;
  bool IsMaximized() const;
  void ShowMinimized();
  // Shows the window modal to the application and waits until Close(code); returns the code.
  UINT ShowModal();
  // Posts WM_CLOSE with the code; the window hides, a modal run returns it, the window goes.
  void Close(UINT code = 0);
  void CenterWindow();
  void MoveWindow(int x, int y);
  void ResizeClient(int cx, int cy);
  void SetWindowTitle(const std::string& title);
  // (0, 0, width, height) in device pixels; empty without a window.
  QRect GetClientRect() const;
  // A point in the window's device pixels on the screen.
  QPoint ClientToScreen(QPoint pt) const;
  // The full size of the screen the window is on (the primary one when it is
  // on none yet); invalid when there is no screen at all.
  QSize GetScreenSize() const;
  // While on, the window is sent WM_ACTIVATE (wParam 1 activated, 0 deactivated),
  // WM_MOUSEHOVER and WM_MOUSELEAVE as the desktop reports them.
  void ReportActivationAndHover(bool report);
  bool IsModal() const { return m_modalLoop != nullptr; }

  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  virtual std::string GetWindowClassName() const = 0;
  // After the window is gone; self-owned windows delete themselves here.
  virtual void OnFinalMessage(HWND hwnd);
  // Hides, ends a modal run with the code and destroys the window.
  void DestroyWindow(UINT code);

  HWND m_hWnd = 0;
  HWND m_hParent = 0;
  QPointer<CHostWidget> m_host;
  QEventLoop* m_modalLoop = nullptr;
  UINT m_modalResult = 0;
  bool m_destroying = false;
};

}  // namespace ui
