/*
 * Covers two helpers. A menu written as XML becomes a QMenu whose triggered actions send their
 * element names to the owner window as a custom message. A pipe-separated file dialog filter
 * string is converted to Qt's filter syntax, and a default extension is added to file names. The
 * owner is registered with the message loop to get a handle. It is unregistered after the menu is
 * deleted.
 */
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include "platform/qt/MessageLoop.h"
#include "ui/FileDialog.h"
#include "ui/MenuWnd.h"

namespace {

struct Owner : platform::IMessageHandler {
  std::vector<std::string> items;
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM l) override {
    // For this message, l points to the chosen item's name, which is copied into items.
    if (msg == platform::WM_USER + 121) items.push_back(*reinterpret_cast<const std::string*>(l));
    return 0;
  }
};

TEST(Menu, ChosenItemReachesTheOwnerByName) {
  Owner owner;
  platform::HWND hwnd = platform::CMessageLoop::Instance().RegisterWindow(&owner);
  std::string error;
  QMenu* menu = ui::CMenuWnd::CreateMenu(hwnd, R"(<Menu>
      <MenuElement name="about_menu" text="About"/><MenuElement line="true"/>
      <MenuElement name="more" text="More"><MenuElement name="deep_item" text="Deep"/></MenuElement>
      <MenuElement name="off_item" text="Off" enabled="false"/><MenuElement name="exit_menu" text="Exit"/></Menu>)",
                                         &error);
  ASSERT_NE(menu, nullptr) << error;
  // Actions are looked up by object name, which equals the element's name attribute.
  auto find = [&](const char* name) { return menu->findChild<QAction*>(name); };
  ASSERT_NE(find("deep_item"), nullptr);
  EXPECT_FALSE(find("off_item")->isEnabled());
  find("exit_menu")->trigger();
  find("deep_item")->trigger();
  // The nested item reports its own name, and the names arrive in the order the actions were
  // triggered.
  EXPECT_EQ(owner.items, (std::vector<std::string>{"exit_menu", "deep_item"}));
  delete menu;
  platform::CMessageLoop::Instance().UnregisterWindow(hwnd);

  // An unclosed element, and a name that is neither valid XML nor a file that can be loaded, both
  // give null.
  EXPECT_EQ(ui::CMenuWnd::CreateMenu(hwnd, "<Menu><MenuElement></Menu>", &error), nullptr);
  EXPECT_EQ(ui::CMenuWnd::CreateMenu(hwnd, "no_such_menu.xml", &error), nullptr);
}

TEST(FileDialog, FiltersAndDefaultExtension) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"(*.png) | *.png |(*.*)|*.*||", "(*.png) (*.png);;(*.*) (*.*)"},
      {"Profiles|*.json||", "Profiles (*.json)"},
      {"Images|*.png;*.jpg||", "Images (*.png *.jpg)"},
      {"", ""},
      {"lonely", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::ToQtFilter(c.in), c.out) << c.in;
  // The extension is added only when the name has none, and an empty path stays empty.
  EXPECT_EQ(ui::WithDefaultExtension("/tmp/a", "json"), "/tmp/a.json");
  EXPECT_EQ(ui::WithDefaultExtension("/tmp/a.mac", "json"), "/tmp/a.mac");
  EXPECT_EQ(ui::WithDefaultExtension("", "json"), "");
}

}  // namespace
