/*
 * Turns a CWindowWnd into a window whose content is built from a skin layout and driven by its
 * paint manager. On WM_CREATE it builds the control tree, attaches it, and registers itself as
 * notifier and message filter. Later messages pass the paint manager's filter first, then the
 * system commands, then HandleCustomMessage, and finally CWindowWnd. Clicks on the standard
 * caption buttons become system commands. Notifications tagged with a virtual window name go to
 * the receiver added under that name.
 */
#include "ui/WindowImplBase.h"

#include "ui/ControlUI.h"
#include "ui/DialogBuilder.h"
#include "ui/HostWidget.h"

namespace ui {

using namespace platform;

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() {
  // Unhooked before the root is deleted so the paint manager keeps no pointer to this object
  // afterwards.
  m_pm.RemoveNotifier(this);
  m_pm.RemoveMessageFilter(this);
  m_pm.DetachAndDeleteRoot();
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  if (!msg.sVirtualWnd.empty()) {
    auto it = m_virtualWnds.find(msg.sVirtualWnd);
    // A name with no receiver, or with a null one, falls through to the default click handling
    // below.
    if (it != m_virtualWnds.end() && it->second) {
      it->second->Notify(msg);
      return;
    }
  }
  if (msg.sType == notify::kClick) OnClick(msg);
}

CControlUI* WindowImplBase::CreateControl(const std::string&) { return nullptr; }

LRESULT WindowImplBase::MessageHandler(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

bool WindowImplBase::AddVirtualWnd(const std::string& name, INotifyUI* receiver) {
  // Empty names, null receivers and names already taken are refused; the map only holds the
  // pointer and never deletes the receiver.
  if (name.empty() || !receiver || m_virtualWnds.count(name)) return false;
  m_virtualWnds[name] = receiver;
  return true;
}

bool WindowImplBase::RemoveVirtualWnd(const std::string& name) { return m_virtualWnds.erase(name) != 0; }

void WindowImplBase::OnClick(TNotifyUI& msg) {
  const std::string& name = msg.pSender ? msg.pSender->GetName() : std::string();
  if (name == "closebtn") Close(0);
  else if (name == "minbtn") SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else if (name == "maxbtn") SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  else if (name == "restorebtn") SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

LRESULT WindowImplBase::OnCreate() {
  m_pm.Init(GetWidget(), m_hWnd);
  QSize created = GetWidget()->size();
  CDialogBuilder builder;
  CControlUI* root = builder.Create(GetSkinFile(), this, &m_pm);
  if (!root) {
    m_buildError = builder.GetLastErrorMessage();
    // Returning -1 leaves the window without a root, so IsLayoutBuilt reports false and
    // GetBuildError holds the builder's message.
    return -1;
  }
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  m_pm.AddMessageFilter(this);
  // A layout without a size keeps the size the window was created with.
  if (m_pm.GetInitSize().isEmpty() && !created.isEmpty()) m_pm.SetInitSize(created.width(), created.height());
  m_pm.ApplySizeToHost();
  // InitWindow runs last, once the controls exist and the host has its size.
  InitWindow();
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(WPARAM command, bool& handled) {
  handled = true;
  QWidget* w = GetWidget();
  // The low four bits of a system command are masked off, as Win32 does, before matching.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      Close(0);
      break;
    case SC_MINIMIZE:
      if (w) w->showMinimized();
      break;
    case SC_MAXIMIZE:
      if (w) w->showMaximized();
      break;
    case SC_RESTORE:
      if (w) w->showNormal();
      break;
    default:
      handled = false;
  }
  return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  LRESULT r = m_pm.MessageFilter(msg, wParam, lParam, handled);
  if (handled) return r;
  switch (msg) {
    case WM_CREATE:
      return OnCreate();
    case WM_SYSCOMMAND:
      r = OnSysCommand(wParam, handled);
      if (handled) return r;
      break;
    case WM_DESTROY:
      // Timers are removed before the derived handler sees WM_DESTROY, and the base class is not
      // called for this message.
      m_pm.RemoveAllTimers();
      r = HandleCustomMessage(msg, wParam, lParam, handled);
      return r;
    default:
      break;
  }
  r = HandleCustomMessage(msg, wParam, lParam, handled);
  if (handled) return r;
  return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

}  // namespace ui
