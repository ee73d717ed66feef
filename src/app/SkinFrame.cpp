#include "app/SkinFrame.h"

#include <QEvent>
#include <QObject>
#include <QString>

#include "app/IniWriter.h"
#include "ui/ControlUI.h"
#include "ui/FileDialog.h"
#include "ui/HostWidget.h"
#include "ui/TabLayoutUI.h"

namespace app {

namespace {
bool NameIs(const ui::CControlUI* c, const char* name) {
  return c && QString::fromStdString(c->GetName()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Closes the chooser when it loses the focus, as a pop-up does.
class CDeactivateFilter : public QObject {
 public:
  explicit CDeactivateFilter(CSkinFrame* frame) : m_frame(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowDeactivate) m_frame->Close(0);
    return QObject::eventFilter(watched, event);
  }

 private:
  CSkinFrame* m_frame;
};
}  // namespace

CSkinFrame::CSkinFrame(std::string iniPath, CSkinObserver* observer)
    : m_iniPath(std::move(iniPath)), m_observer(observer) {
  m_chooser = [this] { return ui::ShowOpenFileDialog(GetHWND(), "(*.png) | *.png |(*.*)|*.*||", "*.png"); };
}

CSkinFrame* CSkinFrame::Open(ui::HWND mainWnd, ui::CControlUI* skinBtn, const std::string& iniPath) {
  auto* frame = new CSkinFrame(iniPath);
  frame->Create(0, "skinframe", ui::WS_POPUP | ui::WS_VISIBLE, ui::WS_EX_NOACTIVATE | ui::WS_EX_TOOLWINDOW | ui::WS_EX_TOPMOST);
  ui::CWindowWnd* main = ui::CWindowWnd::FromHWND(mainWnd);
  if (main && main->GetWidget() && skinBtn && skinBtn->GetManager()) {
    const double s = skinBtn->GetManager()->GetScale();
    QRect btn = skinBtn->GetPos();
    QPoint corner(static_cast<int>((btn.right() + 1) * s), static_cast<int>((btn.bottom() + 1) * s));
    QPoint screen = main->GetWidget()->mapToGlobal(corner);
    frame->MoveWindow(screen.x() - frame->GetWidget()->width(), screen.y());
  }
  return frame;
}

void CSkinFrame::InitWindow() {
  if (!GetWidget()) return;
  auto* filter = new CDeactivateFilter(this);
  filter->setParent(GetWidget());
  GetWidget()->installEventFilter(filter);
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
    Publish({0, 0, c->GetUserData()});
    WriteIniString(m_iniPath, "SKINIMAGE", "FLAGS", "1");
    WriteIniString(m_iniPath, "SKINIMAGE", "IMAGE", c->GetUserData());
  } else if (NameIs(c, "skin_color_btn")) {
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

}  // namespace app
