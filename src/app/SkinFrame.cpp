/*
 * Implements the pop-up background chooser and two helpers the main window uses for a chosen
 * background. A click in the frame either switches its tab page, publishes a choice to the skin
 * observer, or closes the frame. A listed image and the reset also record the choice in the ini
 * file. The frame lives until it closes itself, on losing activation or through the close button,
 * and deletes itself in OnFinalMessage.
 */
#include "app/SkinFrame.h"

#include "app/IniWriter.h"
#include "ui/ControlUI.h"
#include "ui/FileDialog.h"
#include "ui/NameNoCase.h"
#include "ui/RenderEngine.h"
#include "ui/TabLayoutUI.h"

namespace app {

namespace {
bool NameIs(const ui::CControlUI* c, const char* name) {
  return c && ui::EqualsNoCase(c->GetName(), name);
}
}  // namespace

CSkinFrame::CSkinFrame(std::string iniPath, CSkinObserver* observer)
    : m_iniPath(std::move(iniPath)), m_observer(observer) {
  // The lambda reads GetHWND each time it runs, so it gets the window created by Create rather
  // than the handle before it.
  m_chooser = [this] { return ui::ShowOpenFileDialog(GetHWND(), "(*.png) | *.png |(*.*)|*.*||", "*.png"); };
}

CSkinFrame* CSkinFrame::Open(ui::HWND mainWnd, ui::CControlUI* skinBtn, const std::string& iniPath) {
  auto* frame = new CSkinFrame(iniPath);
  frame->Create(0, "skinframe", ui::WS_POPUP | ui::WS_VISIBLE, ui::WS_EX_NOACTIVATE | ui::WS_EX_TOOLWINDOW | ui::WS_EX_TOPMOST);
  ui::CWindowWnd* main = ui::CWindowWnd::FromHWND(mainWnd);
  if (main && main->GetWidget() && skinBtn && skinBtn->GetManager()) {
    const double s = skinBtn->GetManager()->GetScale();
    QRect btn = skinBtn->GetPos();
    // QRect's right() and bottom() are the last pixel inside, so adding 1 gives the outer corner,
    // which is then scaled. For example, right 99 at scale 1.5 gives x 150.
    QPoint corner(static_cast<int>((btn.right() + 1) * s), static_cast<int>((btn.bottom() + 1) * s));
    QPoint screen = main->ClientToScreen(corner);
    // Moving left by the frame's width puts its top-right corner at that point. Without the main
    // window or the button, the frame stays where Create put it.
    frame->MoveWindow(screen.x() - frame->GetClientRect().width(), screen.y());
  }
  return frame;
}

void CSkinFrame::InitWindow() { ReportActivationAndHover(true); }

ui::LRESULT CSkinFrame::HandleCustomMessage(ui::UINT msg, ui::WPARAM wParam, ui::LPARAM, bool& handled) {
  handled = false;
  // Closes when it loses the focus, as a pop-up does.
  if (msg == platform::WM_ACTIVATE && wParam == 0) Close(0);
  return 0;
}

void CSkinFrame::Publish(const SkinChangedParam& param) {
  if (m_observer) m_observer->Broadcast(param);
}

void CSkinFrame::Notify(ui::TNotifyUI& msg) {
  if (msg.sType != ui::notify::kClick || !msg.pSender) return;
  ui::CControlUI* c = msg.pSender;
  auto selectPage = [this](int page) {
    ui::CControlUI* tab = m_pm.FindControl("skin_tab");
    if (auto* t = tab ? static_cast<ui::CTabLayoutUI*>(tab->GetInterface("TabLayout")) : nullptr) t->SelectItem(page);
  };
  if (NameIs(c, "skin_image_btn")) {
    // The button's user data holds the image reference. The observer is told first, then the ini
    // records it with FLAGS 1.
    Publish({0, 0, c->GetUserData()});
    WriteIniString(m_iniPath, "SKINIMAGE", "FLAGS", "1");
    WriteIniString(m_iniPath, "SKINIMAGE", "IMAGE", c->GetUserData());
  } else if (NameIs(c, "skin_color_btn")) {
    // A colour swatch publishes its own background colour and writes nothing to the ini.
    Publish({1, c->GetBkColor(), ""});
  } else if (NameIs(c, "skin_color")) {
    selectPage(1);
  } else if (NameIs(c, "skin_image")) {
    selectPage(0);
  } else if (NameIs(c, "skin_reset")) {
    Publish({0, 0, kResetImage});
    WriteIniString(m_iniPath, "SKINIMAGE", "FLAGS", "0");
    WriteIniString(m_iniPath, "SKINIMAGE", "IMAGE", kResetImage);
  } else if (NameIs(c, "skin_Custom")) {
    std::string path = m_chooser ? m_chooser() : std::string();
    if (!path.empty()) Publish({0, 0, path});
  } else if (NameIs(c, "closebtn")) {
    Close(0);
  }
}

// The frame is deleted once its window is gone, so the pointer Open returned must not be used
// after it closes.
void CSkinFrame::OnFinalMessage(ui::HWND) { delete this; }

int ApplySkinToRoot(ui::CPaintManagerUI& pm, const SkinChangedParam& param) {
  ui::CControlUI* root = pm.FindControl("root");
  if (!root) return 0;
  if (param.colorFlag == 1) {
    root->SetBkColor(param.bkcolor);
    root->SetBkImage("");
  } else {
    root->SetBkColor(0);
    root->SetBkImage(param.bkimage);
  }
  return 1;
}

bool SkinChoiceFromText(const std::string& text, SkinChangedParam& param) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    param = {0, 0, text};
    return true;
  }
  // For example, "#FF0000" leaves six hex digits and becomes a colour. "#12345" or "#" alone fail
  // and leave param untouched, while "bg.png" was taken as an image above.
  const std::string digits = text.substr(1);
  if ((digits.size() != 6 && digits.size() != 8) || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  param = {1, ui::render::ParseColor(text), ""};
  return true;
}

}  // namespace app
