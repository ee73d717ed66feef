/*
 * Tests for the message box and the about window. Each case prepares a box and arms ClickLater
 * before calling ShowModal. ClickLater's zero-delay timer fires only once the modal run is going,
 * presses a named control, and the test then checks what ShowModal returned. The about-window test
 * works the same way: its timer inspects the open window, tries a second open, and closes it
 * through the widget.
 */
#include <QTimer>

#include <gtest/gtest.h>

#include "app/AboutWnd.h"
#include "app/MsgWnd.h"
#include "ui/ControlUI.h"
#include "ui/HostWidget.h"
#include "ui/ResourceManager.h"

namespace {

using app::CMsgWnd;

// Clicks a control of the topmost open message box once the modal run is going.
void ClickLater(CMsgWnd* box, const std::string& name) {
  // The handle is taken now so the timers can later check that it still maps to this same box.
  ui::HWND hwnd = box->GetHWND();
  QTimer::singleShot(0, [box, hwnd, name] {
    // If the handle no longer maps to this box, the lambda does nothing, so a box closed before
    // the timer fires is left alone.
    if (ui::CWindowWnd::FromHWND(hwnd) != box) return;
    ui::CPaintManagerUI* pm = box->GetPaintManager();
    pm->UpdateLayout();
    // The control's centre is multiplied by the paint manager's scale so the simulated press lands
    // on the control at the box's DPI.
    QPoint pt = pm->FindControl(name)->GetPos().center() * pm->GetScale();
    // A press followed by a release at the same point is what the paint manager treats as a click.
    pm->OnMouseDown(pt, false, false);
    pm->OnMouseUp(pt);
  });
  // Should the click miss, end the run instead of hanging the test.
  QTimer::singleShot(5000, [box, hwnd] {
    // Ending with 99 is not 1, so the button-mode test reads it as 0, and a confirm case whose
    // click missed still fails.
    if (ui::CWindowWnd::FromHWND(hwnd) == box) box->Close(99);
  });
}

// kNotice hides cancel and kQuestion shows it. The unlisted mode 7 keeps the layout's own buttons,
// where cancel is visible. Only confirm_btn is expected to yield 1.
TEST(MessageBox, ButtonModesAndResults) {
  struct Case {
    int buttons;
    bool cancelShown;
    const char* press;
    int result;
  } cases[] = {
      {CMsgWnd::kNotice, false, "confirm_btn", 1},  {CMsgWnd::kNotice, false, "closebtn", 0},
      {CMsgWnd::kQuestion, true, "confirm_btn", 1}, {CMsgWnd::kQuestion, true, "cancel_btn", 0},
      {CMsgWnd::kQuestion, true, "closebtn", 0},    {7, true, "cancel_btn", 0},  // the layout's own buttons
  };
  for (const Case& c : cases) {
    CMsgWnd* box = CMsgWnd::Prepare(0, "", "message_text_22", 96, true, c.buttons);
    // ASSERT stops the loop and prints the box's build error when the layout failed to load.
    ASSERT_TRUE(box->IsLayoutBuilt()) << box->GetBuildError();
    ui::CPaintManagerUI* pm = box->GetPaintManager();
    EXPECT_EQ(pm->FindControl("cancel_btn")->IsVisible(), c.cancelShown) << c.buttons;
    EXPECT_TRUE(pm->FindControl("confirm_btn")->IsVisible());
    pm->UpdateLayout();
    ClickLater(box, c.press);
    EXPECT_EQ(static_cast<int>(box->ShowModal()) == 1 ? 1 : 0, c.result) << c.buttons << " " << c.press;
  }
}

// 144 and 48 are kept, while 100, 0 and 193 each come out as 96. The separately built owner stays
// at 96, which shows that only the box's own paint manager takes the asked DPI.
TEST(MessageBox, ScaleOutsideTheStepsBecomes96AndOnlyTheBoxScales) {
  struct Case {
    int asked;
    int shown;
  } cases[] = {{144, 144}, {100, 96}, {0, 96}, {48, 48}, {193, 96}, {96, 96}};
  ui::CPaintManagerUI owner;
  for (const Case& c : cases) {
    CMsgWnd* box = CMsgWnd::Prepare(0, "", "x", c.asked, false, CMsgWnd::kNotice);
    EXPECT_EQ(box->GetScale(), c.shown) << c.asked;
    EXPECT_EQ(box->GetPaintManager()->GetDPI(), c.shown) << c.asked;
    EXPECT_EQ(owner.GetDPI(), 96) << c.asked;
    ClickLater(box, "confirm_btn");
    box->ShowModal();
  }
}

// With isKey true the text is looked up in the loaded language. With isKey false the same key is
// shown verbatim. The title key "UpdateTiShi" is always looked up, and an empty title shows
// "Notice".
TEST(MessageBox, TextIsKeyOrPlainAndEmptyKeepsTheLayoutText) {
  auto* rm = ui::CResourceManager::GetInstance();
  rm->LoadLanguage("lang/lan_en.xml");
  struct Case {
    const char* text;
    bool isKey;
    const char* title;
    const char* shownText;
    const char* shownTitle;
  } cases[] = {
      {"message_text_32", true, "", "No more profiles can be added (50 at most).", "Notice"},
      {"message_text_32", false, "", "message_text_32", "Notice"},
      {"Plain 5 words", false, "UpdateTiShi", "Plain 5 words", "Update"},
      {"", true, "", "", "Notice"},
  };
  for (const Case& c : cases) {
    CMsgWnd* box = CMsgWnd::Prepare(0, c.title, c.text, 96, c.isKey, CMsgWnd::kNotice);
    ui::CPaintManagerUI* pm = box->GetPaintManager();
    EXPECT_EQ(pm->FindControl("MessageText")->GetText(), c.shownText) << c.text;
    EXPECT_EQ(pm->FindControl("MessageTitle")->GetText(), c.shownTitle) << c.text;
    ClickLater(box, "closebtn");
    // The close button ends the run with 0 in every case.
    EXPECT_EQ(box->ShowModal(), 0u);
  }
}

TEST(AboutWindow, OneAtATimeShowsVersionAndClosesOnAltF4) {
  ui::CResourceManager::GetInstance()->LoadLanguage("lang/lan_en.xml");
  // Starts true so the test fails if the timer never ran.
  bool secondOpened = true;
  std::string version;
  QTimer::singleShot(0, [&] {
    ui::HWND hwnd = app::CAboutWnd::OpenHandle();
    auto* wnd = static_cast<app::CAboutWnd*>(ui::CWindowWnd::FromHWND(hwnd));
    ASSERT_NE(wnd, nullptr);
    version = wnd->GetPaintManager()->FindControl("software_ver_label")->GetText();
    secondOpened = app::CAboutWnd::Open(0);
    // Closing through the widget goes the same way as a window-manager close such as Alt+F4, not
    // through the box's own close button.
    wnd->GetWidget()->close();  // the window manager's close, as Alt+F4
  });
  EXPECT_TRUE(app::CAboutWnd::Open(0));
  EXPECT_FALSE(secondOpened);
  EXPECT_EQ(version, "Version 0.1.0");
  EXPECT_FALSE(app::CAboutWnd::IsOpen());
}

}  // namespace
