/*
 * A modal message box: Prepare creates the window and fills title, text, scale and buttons, and
 * ShowMessageBox centres and runs it, mapping the confirm button to 1 and every other way of
 * closing to 0. Notify turns button clicks into close codes. The box deletes itself in
 * OnFinalMessage once its window is gone, so no caller may use the pointer after it closes.
 */
#include "app/MsgWnd.h"

#include "platform/core/DiagnosticsSink.h"
#include "ui/ControlUI.h"
#include "ui/NameNoCase.h"

namespace app {

namespace {
// Null-tolerant, case-insensitive name match for the sender of a notification.
bool NameIs(const ui::CControlUI* c, const char* name) {
  return c && ui::EqualsNoCase(c->GetName(), name);
}
}  // namespace

CMsgWnd* CMsgWnd::Prepare(ui::HWND owner, const std::string& title, const std::string& text, int scale,
                          bool textIsKey, int buttons) {
  auto* box = new CMsgWnd();
  box->Create(owner, "msgwnd", ui::WS_POPUP | ui::WS_CLIPCHILDREN, ui::WS_EX_TOOLWINDOW);
  ui::CPaintManagerUI& pm = box->m_pm;
  // An empty title or text keeps the layout's own.
  if (!title.empty())
    if (ui::CControlUI* t = pm.FindControl("MessageTitle")) t->SetText(title);
  if (!text.empty()) {
    if (ui::CControlUI* t = pm.FindControl("MessageText")) {
      t->SetResourceText(textIsKey);
      t->SetText(text);
    }
  }
  // An invalid scale is logged and replaced by 96; a scale equal to the box's current one changes
  // nothing.
  if (scale != box->m_scale) {
    if (!ui::CPaintManagerUI::IsValidDPI(scale)) {
      platform::WriteDiagnostics("MSG_WND DPI SET ERROR");
      scale = 96;
    }
    box->m_scale = scale;
    // Only the box: the owner keeps its own scale whatever a caller passes.
    pm.SetDPI(scale);
  }
  ui::CControlUI* confirm = pm.FindControl("confirm_btn");
  ui::CControlUI* cancel = pm.FindControl("cancel_btn");
  // Other button values leave the layout's visibility as it is.
  if (buttons == kNotice) {
    if (cancel) cancel->SetVisible(false);
    if (confirm) confirm->SetVisible(true);
  } else if (buttons == kQuestion) {
    if (cancel) cancel->SetVisible(true);
    if (confirm) confirm->SetVisible(true);
  }
  return box;
}

void CMsgWnd::InitWindow() { m_closeBtn = m_pm.FindControl("closebtn"); }

void CMsgWnd::Notify(ui::TNotifyUI& msg) {
  if (msg.sType != ui::notify::kClick) return;
  if (NameIs(msg.pSender, "closebtn") || NameIs(msg.pSender, "cancel_btn")) Close(0);
  else if (NameIs(msg.pSender, "confirm_btn")) Close(1);
}

ui::LRESULT CMsgWnd::HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM, bool& handled) {
  handled = false;
  if (msg == platform::WM_DPICHANGED) {
    // The new DPI is the low 16 bits of wParam; m_scale follows only when the paint manager
    // accepts it.
    int dpi = static_cast<int>(wParam & 0xFFFF);
    if (m_pm.SetDPI(dpi)) m_scale = dpi;
    handled = true;
  }
  return 0;
}

void CMsgWnd::OnFinalMessage(ui::HWND) { delete this; }

int ShowMessageBox(ui::HWND owner, const std::string& title, const std::string& text, int scale, bool textIsKey,
                   int buttons) {
  CMsgWnd* box = CMsgWnd::Prepare(owner, title, text, scale, textIsKey, buttons);
  // Close(0) lets the window go and the box delete itself, so the box is not touched afterwards.
  if (!box->IsLayoutBuilt()) {
    // Without its layout the box cannot ask anything: treat it as "no".
    box->Close(0);
    return 0;
  }
  box->CenterWindow();
  return box->ShowModal() == 1 ? 1 : 0;
}

}  // namespace app
