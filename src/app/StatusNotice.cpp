#include "app/StatusNotice.h"

#include "ui/ControlUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"

namespace app {

namespace {
constexpr std::uintptr_t kHideTimerId = 1;
}

CStatusNotice::CStatusNotice(ui::CPaintManagerUI& pm, int showMs) : m_pm(pm), m_showMs(showMs) {
  m_hwnd = platform::CMessageLoop::Instance().RegisterWindow(this);
}

CStatusNotice::~CStatusNotice() {
  platform::CMessageLoop::Instance().KillTimer(m_hwnd, kHideTimerId);
  platform::CMessageLoop::Instance().UnregisterWindow(m_hwnd);
}

void CStatusNotice::ShowFailure(const std::string& key, const std::string& detail, bool lasting) {
  if (key.empty()) return;
  const Notice notice{key, detail};
  Display(notice);
  if (lasting) {
    m_lasting = notice;
    platform::CMessageLoop::Instance().KillTimer(m_hwnd, kHideTimerId);
  } else {
    platform::CMessageLoop::Instance().SetTimer(m_hwnd, kHideTimerId, static_cast<unsigned>(m_showMs));
  }
}

void CStatusNotice::ReportSuccess() {
  m_lasting = {};
  if (!m_shown.key.empty()) Hide();
}

void CStatusNotice::ReloadText() {
  if (!m_shown.key.empty()) Display(m_shown);
}

bool CStatusNotice::IsShown() const {
  ui::CControlUI* bar = m_pm.FindControl(kNoticeName);
  return !m_shown.key.empty() && bar && bar->IsVisible();
}

void CStatusNotice::Display(const Notice& notice) {
  m_shown = notice;
  std::string text = ui::CResourceManager::GetInstance()->GetText(notice.key);
  // The detail (a folder, a file) on a line of its own, so it is seen whole.
  if (!notice.detail.empty()) text += "\n" + notice.detail;
  if (ui::CControlUI* label = m_pm.FindControl(kTextName)) {
    label->SetResourceText(false);
    label->SetText(text);
    // A long folder name may not fit: the whole text is one hover away.
    label->SetToolTip(text);
  }
  if (ui::CControlUI* bar = m_pm.FindControl(kNoticeName)) bar->SetVisible(true);
}

void CStatusNotice::Hide() {
  platform::CMessageLoop::Instance().KillTimer(m_hwnd, kHideTimerId);
  m_shown = {};
  if (ui::CControlUI* bar = m_pm.FindControl(kNoticeName)) bar->SetVisible(false);
}

platform::LRESULT CStatusNotice::HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM) {
  if (msg != platform::WM_TIMER || wParam != kHideTimerId) return 0;
  Hide();
  // A condition that still stands is shown again once the passing notice went.
  if (!m_lasting.key.empty()) Display(m_lasting);
  return 0;
}

}  // namespace app
