#pragma once
// The real main window over the lab, as LabMainWindowFixture.h makes it, but
// with the shipped mouse page (DPI rows with their hosted edit boxes, the
// performance panel, the profile bar), and helpers to read what it shows.

#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <string>

#include "LabMainWindowFixture.h"
#include "pages/ZenthariMouseDevice.h"
#include "ui/EditUI.h"
#include "ui/HostWidget.h"
#include "ui/OptionUI.h"
#include "ui/ResourceManager.h"

namespace app::test {

class RealMousePageWindow : public LabMainWindowTest {
 protected:
  void SetUp() override {
    LabMainWindowTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(VORLANTH_SOURCE_DIR) / "XML/DeviceXml/mousedevice.xml",
                               root / "XML/DeviceXml/mousedevice.xml",
                               std::filesystem::copy_options::overwrite_existing);
    ui::CResourceManager::GetInstance()->LoadLanguage("lang/lan_en.xml");
  }

  ui::CControlUI* Find(const std::string& name) { return wnd->GetPaintManager()->FindControl(name); }
  bool Shown(const std::string& name) {
    ui::CControlUI* c = Find(name);
    return c && c->IsVisible();
  }
  // The hosted line edit of a DPI box as the desktop shows it: a widget left
  // visible draws over every control of the window, notices included.
  bool DpiBoxOnScreen(int stage) {
    auto* edit = static_cast<ui::CEditUI*>(Find("DPI_edit_" + std::to_string(stage))->GetInterface("Edit"));
    QLineEdit* widget = edit ? edit->GetLineEdit() : nullptr;
    return widget && widget->isVisibleTo(wnd->GetWidget());
  }
  std::string DpiBoxText(int stage) { return Find("DPI_edit_" + std::to_string(stage))->GetText(); }
  pages::CZenthariMouseDevice* MousePage() {
    const auto& mice = wnd->DeviceList()->MousePages();
    return mice.empty() ? nullptr
                        : static_cast<pages::CZenthariMouseDevice*>(
                              mice.front()->GetInterface(pages::CZenthariMouseDevice::kClassName));
  }
  // A click on an option of the page: selected, and the window told so.
  void Choose(const std::string& name) {
    auto* option = static_cast<ui::COptionUI*>(Find(name)->GetInterface("Option"));
    ASSERT_NE(option, nullptr) << name;
    option->Selected(false, false);
    option->Selected(true);
  }
  // The words of a language key in the language loaded.
  static std::string Words(const std::string& key) { return ui::CResourceManager::GetInstance()->GetText(key); }
  // The user data folder becomes a plain file: nothing can be made or written
  // under it, whoever runs the tests.
  void MakeDataFolderUnusable() {
    std::filesystem::remove_all(root / "user");
    std::ofstream(root / "user") << "not a folder\n";
  }
};

}  // namespace app::test
