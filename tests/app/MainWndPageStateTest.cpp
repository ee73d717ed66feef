// What the main window passes on to its pages: its activation and the
// pointer over it, and a language change.
#include <QEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabMainWindowFixture.h"
#include "pages/ZenthariUSBDevice.h"
#include "ui/HostWidget.h"
#include "ui/ListUI.h"
#include "ui/ResourceManager.h"

namespace app::test {
namespace {

using MainWndPageState = LabMainWindowTest;

TEST_F(MainWndPageState, ActivationAndHoverReachTheMouseKeyboardAndPadPages) {
  for (sim::LabDevice d : {sim::LabDevice::Mouse, sim::LabDevice::Keyboard, sim::LabDevice::MousePad,
                           sim::LabDevice::Headset})
    ASSERT_TRUE(lab.Plug(d));
  Start();
  CDeviceListController* list = wnd->DeviceList();
  // Pages appear only once each device has been seen, so the test waits for every kind to have at
  // least one.
  ASSERT_TRUE(RunUntil([&] {
    return !list->MousePages().empty() && !list->KeyboardPages().empty() && !list->MousePadPages().empty() &&
           !list->HeadsetPages().empty();
  }));
  std::vector<pages::CZenthariUSBDevice*> told{list->MousePages().front(), list->KeyboardPages().front(),
                                               list->MousePadPages().front()};
  pages::CZenthariUSBDevice* headset = list->HeadsetPages().front();
  // Collects the mouse, keyboard and pad pages' states in that order, for comparison with on and
  // off.
  auto states = [&] {
    std::vector<int> s;
    for (auto* p : told) s.push_back(p->ActiveState());
    return s;
  };
  const std::vector<int> on{1, 1, 1}, off{0, 0, 0};

  // The window's messages, in order, and the state every page has after each.
  struct Step {
    platform::UINT msg;
    platform::WPARAM wParam;
    const std::vector<int>& expected;
    const char* what;
  } steps[] = {
      {WM_ACTIVATE, 1, on, "activated"},
      {WM_MOUSELEAVE, 0, on, "pointer leaves an active window"},
      {WM_ACTIVATE, 0, off, "deactivated"},
      {WM_MOUSEHOVER, 0, on, "pointer over an inactive window"},
      {WM_MOUSELEAVE, 0, off, "pointer leaves it"},
      {WM_ACTIVATE, 2, on, "activated by a click"},
  };
  for (const Step& s : steps) {
    wnd->SendMessage(s.msg, s.wParam, 0);
    EXPECT_EQ(states(), s.expected) << s.what;
  }
  // The headset page is never told, so it stays at 0 through every step.
  EXPECT_EQ(headset->ActiveState(), 0);

  // The desktop's events on the host widget arrive as the same messages.
  wnd->SendMessage(WM_ACTIVATE, 0, 0);
  ASSERT_NE(wnd->GetWidget(), nullptr);
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(wnd->GetWidget(), &enter);
  EXPECT_EQ(states(), on);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(wnd->GetWidget(), &leave);
  EXPECT_EQ(states(), off);
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(wnd->GetWidget(), &activate);
  EXPECT_EQ(states(), on);
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(wnd->GetWidget(), &deactivate);
  EXPECT_EQ(states(), off);
}

TEST_F(MainWndPageState, ALanguageChangeLetsTheMousePageSetItsTextsAgain) {
  ui::CResourceManager* resources = ui::CResourceManager::GetInstance();
  ASSERT_TRUE(resources->LoadLanguage("lang/lan_cn.xml"));
  lab.Plug(sim::LabDevice::Mouse);
  Start();
  pages::CZenthariUSBDevice* page = BoundMousePage();
  ASSERT_NE(page, nullptr);
  auto* keys = static_cast<ui::CListUI*>(page->FindSubControl("device_setkeyinfo_list"));
  ASSERT_NE(keys, nullptr);
  // Gives an empty string while the list or its first row has no items yet, so the wait can poll
  // it.
  auto firstKeyName = [&] {
    auto* row = keys->GetCount() > 0 ? static_cast<ui::CContainerUI*>(keys->GetItemAt(0)->GetInterface("Container"))
                                     : nullptr;
    return row && row->GetCount() > 0 ? row->GetItemAt(0)->GetText() : std::string();
  };
  ASSERT_TRUE(RunUntil([&] { return !firstKeyName().empty(); }));
  const std::string chinese = firstKeyName();

  // The words change under the page; only the message makes it look again.
  ASSERT_TRUE(resources->LoadLanguage("lang/lan_en.xml"));
  // Loading a language alone changes no shown text; only kLanguageChangedMessage makes the page
  // set its texts again.
  EXPECT_EQ(firstKeyName(), chinese);
  wnd->SendMessage(kLanguageChangedMessage, 0, 0);
  const std::string english = firstKeyName();
  resources->LoadLanguage("");
  EXPECT_FALSE(english.empty());
  EXPECT_NE(english, chinese);
}

}  // namespace
}  // namespace app::test
