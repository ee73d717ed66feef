/*
 * Tests the window base class. Create builds the layout and sizes the host widget from it, and the
 * size follows dpi. Modal runs end with a close code, and notifications are routed to virtual
 * windows. Activation and hover messages are sent on request, and a broken layout is handled.
 * CTestWnd records every notification as "type:sender", closes with code 7 when ok_btn is clicked,
 * and counts OnFinalMessage. Each test creates its own popup window.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "ui/HostWidget.h"
#include "ui/WindowImplBase.h"

namespace {

constexpr char kDialog[] = R"(<Window size="240,120"><VerticalLayout name="root">
    <Button name="ok_btn" height="40"/><Button name="closebtn" height="40"/>
    <Button name="routed" virtualwnd="panel" height="40"/></VerticalLayout></Window>)";

class CTestWnd : public ui::WindowImplBase {
 public:
  std::vector<std::string> seen;
  int finals = 0;
  void Notify(ui::TNotifyUI& msg) override {
    seen.push_back(msg.sType + ":" + (msg.pSender ? msg.pSender->GetName() : ""));
    ui::WindowImplBase::Notify(msg);
  }
  void Press(const std::string& name) {
    // Presses and releases at the control's centre in layout units, with no mouse move first.
    QPoint pt = m_pm.FindControl(name)->GetPos().center();
    m_pm.OnMouseDown(pt, false, false);
    m_pm.OnMouseUp(pt);
  }

 protected:
  std::string GetWindowClassName() const override { return "TestWnd"; }
  std::string GetSkinFile() override { return kDialog; }
  void OnClick(ui::TNotifyUI& msg) override {
    // ok_btn closes with code 7. Other clicks go to the base class, where the test expects
    // closebtn to end with 0.
    if (msg.pSender->GetName() == "ok_btn") Close(7);
    else ui::WindowImplBase::OnClick(msg);
  }
  void OnFinalMessage(ui::HWND) override { ++finals; }
};

TEST(Window, CreateSendsWindowInitOnFirstLayoutAndSizesFromLayout) {
  CTestWnd wnd;
  ASSERT_NE(wnd.Create(0, "t", ui::WS_POPUP, 0), 0u);
  ASSERT_TRUE(wnd.IsLayoutBuilt());
  EXPECT_EQ(wnd.GetWidget()->size(), QSize(240, 120));
  wnd.GetPaintManager()->UpdateLayout();
  wnd.GetPaintManager()->UpdateLayout();
  // Two more layout passes still leave exactly one windowinit.
  EXPECT_EQ(std::count(wnd.seen.begin(), wnd.seen.end(), "windowinit:root"), 1);
  wnd.GetPaintManager()->SetDPI(144);
  // 144 dpi scales the 240x120 layout by 1.5, giving 360x180, and sends windowsize.
  EXPECT_EQ(wnd.GetWidget()->size(), QSize(360, 180));
  EXPECT_NE(std::find(wnd.seen.begin(), wnd.seen.end(), "windowsize:root"), wnd.seen.end());
}

TEST(Window, ModalRunReturnsTheCloseCode) {
  struct Case {
    const char* press;
    ui::UINT code;
  } cases[] = {{"ok_btn", 7}, {"closebtn", 0}};
  for (const Case& c : cases) {
    CTestWnd wnd;
    wnd.Create(0, "t", ui::WS_POPUP, 0);
    wnd.GetPaintManager()->UpdateLayout();
    std::string press = c.press;
    // The press is queued to run inside ShowModal's loop, because ShowModal returns only once the
    // window is closed.
    QTimer::singleShot(0, [&] { wnd.Press(press); });
    EXPECT_EQ(wnd.ShowModal(), c.code) << c.press;
    EXPECT_EQ(wnd.finals, 1);
    // Each run calls OnFinalMessage once and leaves the handle at 0.
    EXPECT_EQ(wnd.GetHWND(), 0u);
  }
}

TEST(Window, AltF4AndCloseMessageEndTheModalRun) {
  CTestWnd wnd;
  wnd.Create(0, "t", ui::WS_POPUP, 0);
  ui::HWND hwnd = wnd.GetHWND();
  // Closing the widget, as Alt+F4 does, ends the run with 0 and unregisters the handle.
  QTimer::singleShot(0, [&] { wnd.GetWidget()->close(); });
  EXPECT_EQ(wnd.ShowModal(), 0u);
  EXPECT_FALSE(platform::CMessageLoop::Instance().IsWindow(hwnd));

  CTestWnd other;
  other.Create(0, "t", ui::WS_POPUP, 0);
  // The wParam of WM_CLOSE, here 3, becomes ShowModal's result.
  QTimer::singleShot(0, [&] { platform::CMessageLoop::Instance().Post(other.GetHWND(), platform::WM_CLOSE, 3, 0); });
  EXPECT_EQ(other.ShowModal(), 3u);
}

TEST(Window, VirtualWindowGetsItsControlsNotifications) {
  struct Panel : ui::INotifyUI {
    std::vector<std::string> seen;
    void Notify(ui::TNotifyUI& msg) override {
      if (msg.sType != "setfocus" && msg.sType != "killfocus") seen.push_back(msg.sType + ":" + msg.pSender->GetName());
    }
  } panel;
  CTestWnd wnd;
  wnd.Create(0, "t", ui::WS_POPUP, 0);
  wnd.GetPaintManager()->UpdateLayout();
  ASSERT_TRUE(wnd.AddVirtualWnd("panel", &panel));
  // Adding a second receiver under the same name is refused.
  EXPECT_FALSE(wnd.AddVirtualWnd("panel", &panel));
  wnd.Press("routed");
  EXPECT_EQ(panel.seen, (std::vector<std::string>{"click:routed"}));
  // Without the receiver the window handles it itself.
  wnd.RemoveVirtualWnd("panel");
  wnd.Press("routed");
  // With the receiver removed, the second press adds nothing to panel.seen.
  EXPECT_EQ(panel.seen.size(), 1u);
}

TEST(Window, ReportsActivationAndHoverAsMessagesOnlyWhileAsked) {
  using Seen = std::vector<std::pair<ui::UINT, ui::WPARAM>>;
  struct CRecordingWnd : CTestWnd {
    Seen got;
    ui::LRESULT HandleCustomMessage(ui::UINT msg, ui::WPARAM w, ui::LPARAM, bool& handled) override {
      // handled stays false, so the base class still processes every message.
      handled = false;
      if (msg == platform::WM_ACTIVATE || msg == platform::WM_MOUSEHOVER || msg == platform::WM_MOUSELEAVE)
        got.push_back({msg, w});
      return 0;
    }
  } wnd;
  wnd.Create(0, "t", ui::WS_POPUP, 0);
  auto sendAll = [&] {
    for (QEvent::Type t : {QEvent::WindowActivate, QEvent::WindowDeactivate, QEvent::Enter, QEvent::Leave}) {
      QEvent e(t);
      QCoreApplication::sendEvent(wnd.GetWidget(), &e);
    }
  };
  sendAll();
  EXPECT_TRUE(wnd.got.empty());
  wnd.ReportActivationAndHover(true);
  sendAll();
  // Activate gives WM_ACTIVATE with 1 and Deactivate gives it with 0. Enter gives WM_MOUSEHOVER
  // and Leave gives WM_MOUSELEAVE.
  EXPECT_EQ(wnd.got, (Seen{{platform::WM_ACTIVATE, 1}, {platform::WM_ACTIVATE, 0}, {platform::WM_MOUSEHOVER, 0},
                           {platform::WM_MOUSELEAVE, 0}}));
  wnd.got.clear();
  wnd.ReportActivationAndHover(false);
  sendAll();
  EXPECT_TRUE(wnd.got.empty());
}

TEST(Window, BrokenLayoutLeavesNoTree) {
  struct Broken : ui::WindowImplBase {
    std::string GetWindowClassName() const override { return "Broken"; }
    // The unclosed element makes the build fail.
    std::string GetSkinFile() override { return "<VerticalLayout>"; }
  } wnd;
  wnd.Create(0, "b", ui::WS_POPUP, 0);
  EXPECT_FALSE(wnd.IsLayoutBuilt());
  EXPECT_FALSE(wnd.GetBuildError().empty());
}

}  // namespace
