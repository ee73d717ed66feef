/*
 * Runs the about window, of which at most one exists at a time. Open creates it on the heap,
 * records its handle in s_open and shows it modally. OnFinalMessage clears s_open and deletes the
 * object. The version text is resolved through a hidden label. The title buttons, the close
 * command and language changes are handled in the window's own handlers.
 */
#include "app/AboutWnd.h"

#include "platform/core/MessageNumbers.h"
#include "ui/ControlUI.h"

namespace app {

ui::HWND CAboutWnd::s_open = 0;

std::string WordsOfKey(ui::CPaintManagerUI& pm, const std::string& labelName, const std::string& key) {
  ui::CControlUI* label = pm.FindControl(labelName);
  // With no such label the result is empty; otherwise the label is left holding the key.
  if (!label) return {};
  label->SetText(key);
  return label->GetText();
}

bool CAboutWnd::Open(ui::HWND owner, int scale) {
  // s_open is set right after Create, so a second call made during ShowModal returns false.
  if (s_open) return false;
  auto* wnd = new CAboutWnd();
  wnd->Create(owner, "  ", ui::WS_POPUP | ui::WS_VISIBLE, ui::WS_EX_TOOLWINDOW, 0, 0, 800, 572);
  s_open = wnd->GetHWND();
  wnd->m_pm.SetDPI(scale);
  if (ui::CControlUI* ver = wnd->m_pm.FindControl("software_ver_label"))
    ver->SetText(WordsOfKey(wnd->m_pm, "text_test", "software_rev_text"));
  wnd->CenterWindow();
  wnd->ShowModal();  // the window deletes itself when it closes
  return true;
}

// Any control that is missing stays null; ShowMaximisedState checks for null before use.
void CAboutWnd::InitWindow() {
  m_closeBtn = m_pm.FindControl("closebtn");
  m_maxBtn = m_pm.FindControl("maxbtn");
  m_restoreBtn = m_pm.FindControl("restorebtn");
  m_minBtn = m_pm.FindControl("minbtn");
  m_menuBtn = m_pm.FindControl("menubtn");
}

void CAboutWnd::OnClick(ui::TNotifyUI& msg) {
  const std::string& name = msg.pSender->GetName();
  if (name == "closebtn") Close(0);
  else if (name == "minbtn") SendMessage(platform::WM_SYSCOMMAND, platform::SC_MINIMIZE, 0);
  else if (name == "maxbtn") SendMessage(platform::WM_SYSCOMMAND, platform::SC_MAXIMIZE, 0);
  else if (name == "restorebtn") SendMessage(platform::WM_SYSCOMMAND, platform::SC_RESTORE, 0);
  // "menubtn" and "homepage_btn" have no action.
}

ui::LRESULT CAboutWnd::OnSysCommand(ui::WPARAM command, bool& handled) {
  // The low four bits are masked off so that every variant of the close command matches.
  if ((command & 0xFFF0) == platform::SC_CLOSE) {
    // Alt+F4 closes this window only; the program goes on.
    Close(0);
    handled = true;
    return 0;
  }
  ui::LRESULT r = ui::WindowImplBase::OnSysCommand(command, handled);
  // Once the base class has acted, the max and restore buttons follow the window's new state.
  if (GetWidget()) ShowMaximisedState(IsMaximized());
  return r;
}

void CAboutWnd::ShowMaximisedState(bool maximised) {
  if (m_maxBtn) m_maxBtn->SetVisible(!maximised);
  if (m_restoreBtn) m_restoreBtn->SetVisible(maximised);
}

ui::LRESULT CAboutWnd::HandleCustomMessage(ui::UINT msg, ui::WPARAM, ui::LPARAM, bool& handled) {
  handled = false;
  if (msg == platform::kLanguageChangedMessage) {
    if (ui::CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    m_pm.NeedUpdate();
    handled = true;
  }
  return 0;
}

// delete this requires a heap object, as Open makes; nothing may touch the window afterwards.
void CAboutWnd::OnFinalMessage(ui::HWND) {
  s_open = 0;
  delete this;
}

}  // namespace app
