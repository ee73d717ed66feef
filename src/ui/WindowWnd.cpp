/*
 * Backs each CWindowWnd with a frameless Qt host widget and a handle from the platform message
 * loop, kept in a process-wide map from handle to window. Create builds the widget, registers the
 * handle, sends WM_CREATE and may show the window; messages sent or posted to the handle come back
 * to HandleMessage. Close posts WM_CLOSE, whose default handling runs DestroyWindow. DestroyWindow
 * hides the window, ends a modal loop with the code, sends WM_DESTROY, drops the handle and
 * schedules the widget for deletion before OnFinalMessage.
 */
#include "ui/WindowWnd.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include <map>

#include "ui/HostWidget.h"

namespace ui {

namespace {
// A function-local static, so the map exists before any window registers, whatever the order of
// static initialisation.
std::map<HWND, CWindowWnd*>& Windows() {
  static std::map<HWND, CWindowWnd*> windows;
  return windows;
}
}  // namespace

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
  // Deleting a shown widget raises deactivation and leave events: not for a window that is going.
  if (m_host) m_host->SetOnWindowEvent(nullptr);
  if (m_hWnd) {
    platform::CMessageLoop::Instance().UnregisterWindow(m_hWnd);
    Windows().erase(m_hWnd);
  }
  // m_host is a QPointer, which becomes null once a deleteLater from DestroyWindow has run, so the
  // widget is deleted here only if it still exists.
  if (m_host) delete m_host.data();
}

CHostWidget* CWindowWnd::GetWidget() const { return m_host.data(); }

CWindowWnd* CWindowWnd::FromHWND(HWND hwnd) {
  auto it = Windows().find(hwnd);
  return it == Windows().end() ? nullptr : it->second;
}

HWND CWindowWnd::Create(HWND parent, const std::string& name, UINT style, UINT exStyle, int x, int y, int cx, int cy) {
  // A second Create returns the existing handle and builds nothing.
  if (m_hWnd) return m_hWnd;
  CWindowWnd* owner = FromHWND(parent);
  QWidget* parentWidget = owner ? owner->GetWidget() : nullptr;
  Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
  if (exStyle & WS_EX_TOOLWINDOW) flags |= Qt::Tool;
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  m_host = new CHostWidget(parentWidget, flags);
  m_host->setWindowTitle(QString::fromStdString(name));
  m_host->setObjectName(QString::fromStdString(GetWindowClassName()));
  if (exStyle & WS_EX_NOACTIVATE) m_host->setAttribute(Qt::WA_ShowWithoutActivating);
  m_host->move(x, y);
  if (cx > 0 && cy > 0) m_host->resize(cx, cy);
  // The window button and Alt+F4 arrive as the close system command.
  m_host->SetOnCloseRequest([this] { SendMessage(platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0); });
  m_hParent = parent;
  // The handle is registered before WM_CREATE so handlers can already send messages and FromHWND
  // finds the window.
  m_hWnd = platform::CMessageLoop::Instance().RegisterWindow(this);
  Windows()[m_hWnd] = this;
  SendMessage(platform::WM_CREATE, 0, 0);
  if (style & WS_VISIBLE) ShowWindow(true);
  return m_hWnd;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
  if (!m_host) return;
  if (show) {
    m_host->show();
    if (takeFocus) {
      m_host->raise();
      m_host->activateWindow();
    }
  } else {
    m_host->hide();
  }
}

bool CWindowWnd::IsWindowVisible() const { return m_host && m_host->isVisible(); }

bool CWindowWnd::IsMinimized() const { return m_host && m_host->isMinimized(); }

bool CWindowWnd::IsMaximized() const { return m_host && m_host->isMaximized(); }

void CWindowWnd::ShowMinimized() {
  if (m_host) m_host->showMinimized();
}

UINT CWindowWnd::ShowModal() {
  // A window without a widget, or one already running modally, returns 0 at once.
  if (!m_host || m_modalLoop) return 0;
  HWND self = m_hWnd;
  m_host->setWindowModality(Qt::ApplicationModal);
  ShowWindow(true);
  QEventLoop loop;
  m_modalLoop = &loop;
  // exec returns the code that DestroyWindow passes to exit.
  int code = loop.exec();
  // The window may already be gone (self-deleting windows); only the code is left.
  if (FromHWND(self) == this) m_modalLoop = nullptr;
  return static_cast<UINT>(code);
}

void CWindowWnd::Close(UINT code) { PostMessage(platform::WM_CLOSE, code, 0); }

void CWindowWnd::CenterWindow() {
  if (!m_host) return;
  QRect area;
  CWindowWnd* owner = FromHWND(m_hParent);
  if (owner && owner->GetWidget() && owner->GetWidget()->isVisible()) {
    area = owner->GetWidget()->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  // Example: a 1920 by 1040 area at the origin and an 800 by 600 window give the position (560,
  // 220).
  if (area.isEmpty()) return;
  QSize s = m_host->size();
  m_host->move(area.left() + (area.width() - s.width()) / 2, area.top() + (area.height() - s.height()) / 2);
}

void CWindowWnd::MoveWindow(int x, int y) {
  if (m_host) m_host->move(x, y);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  if (m_host) m_host->resize(cx, cy);
}

void CWindowWnd::SetWindowTitle(const std::string& title) {
  if (m_host) m_host->setWindowTitle(QString::fromStdString(title));
}

QRect CWindowWnd::GetClientRect() const { return m_host ? m_host->rect() : QRect(); }

QPoint CWindowWnd::ClientToScreen(QPoint pt) const { return m_host ? m_host->mapToGlobal(pt) : pt; }

QSize CWindowWnd::GetScreenSize() const {
  QScreen* screen = m_host ? m_host->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

void CWindowWnd::ReportActivationAndHover(bool report) {
  if (!m_host) return;
  if (!report) {
    m_host->SetOnWindowEvent(nullptr);
    return;
  }
  m_host->SetOnWindowEvent([this](UINT msg, WPARAM wParam) {
    // Once DestroyWindow sets m_hWnd to 0, no further desktop events are forwarded.
    if (m_hWnd) SendMessage(msg, wParam, 0);
  });
}

LRESULT CWindowWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return platform::CMessageLoop::Instance().Send(m_hWnd, msg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return platform::CMessageLoop::Instance().Post(m_hWnd, msg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == platform::WM_CLOSE) {
    DestroyWindow(static_cast<UINT>(wParam));
    return 0;
  }
  return 0;
}

void CWindowWnd::DestroyWindow(UINT code) {
  // m_destroying makes the teardown run once, even if WM_DESTROY handling closes the window again.
  if (m_destroying || !m_hWnd) return;
  m_destroying = true;
  HWND hwnd = m_hWnd;
  if (m_host) m_host->hide();
  if (m_modalLoop) {
    m_modalLoop->exit(static_cast<int>(code));
    m_modalLoop = nullptr;
  }
  // WM_DESTROY goes straight to HandleMessage while the handle is still registered and m_hWnd is
  // still set.
  HandleMessage(platform::WM_DESTROY, 0, 0);
  platform::CMessageLoop::Instance().UnregisterWindow(hwnd);
  Windows().erase(hwnd);
  // Zeroed before OnFinalMessage so the destructor does not unregister the handle a second time.
  m_hWnd = 0;
  if (m_host) {
    // The widget outlives this object until the event loop deletes it.
    m_host->SetOnWindowEvent(nullptr);
    m_host->deleteLater();
  }
  OnFinalMessage(hwnd);  // may delete this
}

void CWindowWnd::OnFinalMessage(HWND) {}

}  // namespace ui
