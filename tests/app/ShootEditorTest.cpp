// The recoil pattern editor in the real main window over the lab mouse: a
// bullet typed and left, reset, export and import, and the patterns sent.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LabMainWindowFixture.h"
#include "app/ShootEditorFlows.h"
#include "config/EventImage.h"
#include "config/JsonFile.h"
#include "config/MacroEvent.h"
#include "editors/MacroControlUI.h"
#include "editors/ShootControlUI.h"
#include "ui/EditUI.h"
#include "ui/OptionUI.h"
#include "ui/ResourceManager.h"

namespace app::test {
namespace {

// The two editor control classes are registered once for the suite, before any window builds them
// from the layout.
class ShootEditorTest : public LabMainWindowTest {
 protected:
  static void SetUpTestSuite() {
    LabMainWindowTest::SetUpTestSuite();
    editors::CMacroControlUI::RegisterControlClass();
    editors::CShootControlUI::RegisterControlClass();
  }
  void SetUp() override {
    LabMainWindowTest::SetUp();
    // The shipped mouse layout is copied into the test root each time, overwriting any earlier
    // copy.
    std::filesystem::copy_file(std::filesystem::path(VORLANTH_SOURCE_DIR) / "XML/DeviceXml/mousedevice.xml",
                               root / "XML/DeviceXml/mousedevice.xml",
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Open() {
    lab.Plug(sim::LabDevice::Mouse);
    Start();
    page = BoundMousePage();
    ASSERT_NE(page, nullptr);
    // Tab 9 is the recoil pattern editor's tab on the mouse page.
    ASSERT_TRUE(wnd->OpenFunctionTab(9));
    shoot = wnd->ShootEditor().Editor();
    ASSERT_NE(shoot, nullptr);
    ASSERT_TRUE(shoot->ControlsFound());
  }
  ui::CControlUI* Control(const std::string& name) {
    ui::CControlUI* c = page->FindSubControl(name);
    // A missing control is reported but null is still returned, so the caller's use of it fails
    // next.
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Notify(const std::string& name, const char* type) { wnd->GetPaintManager()->SendNotify(Control(name), type); }
  void Type(const std::string& edit, const std::string& text) {
    static_cast<ui::CEditUI*>(Control(edit))->SetText(text);
    // The value is taken when focus leaves the box, so the file is written only after this notice.
    Notify(edit, ui::notify::kKillFocus);
  }
  // The user clicks an option: it is selected and says so.
  void Choose(const std::string& option) { static_cast<ui::COptionUI*>(Control(option))->Selected(true); }
  std::string Text(const std::string& name) { return Control(name)->GetText(); }
  // Weapon 1's pattern is in the mouse folder as "ShootData_1.Shoot".
  std::string ShootFile(int weapon) { return MouseFolder() + "ShootData_" + std::to_string(weapon) + ".Shoot"; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  pages::CZenthariUSBDevice* page = nullptr;
  editors::CShootControlUI* shoot = nullptr;
};

TEST_F(ShootEditorTest, ABulletTypedAndLeftIsWrittenAndResetBringsTheDefaultBack) {
  Open();
  // Opening the page writes a pattern file for each of weapons 0 to 3.
  for (int w = 0; w < 4; ++w) EXPECT_TRUE(std::filesystem::exists(ShootFile(w))) << w;  // from the defaults
  // The shipped bytes of weapon 1 are kept to compare with after reset.
  const std::string shipped = Read(ShootFile(1));

  Choose("shoot_gun_op_1");
  Choose("bullet_op_2");
  EXPECT_EQ(shoot->CurrentWeapon(), 1);
  // The index shows one-based: bullet option 2 reads "3".
  EXPECT_EQ(Text("bullet_select_index"), "3");
  Choose("bullet_x_check");  // to the left
  EXPECT_EQ(Control("bullet_x_check")->GetText(), ui::CResourceManager::GetInstance()->GetText("mouse_move_to_left_text"));
  static_cast<ui::COptionUI*>(Control("bullet_y_check"))->Selected(false);  // downwards
  Type("bullet_x_eidt", "3");
  Type("bullet_y_eidt", "7");
  Type("bullet_delay_eidt", "95");
  const Json::Value events = ReadJsonFile(ShootFile(1))["Events"];
  // Each bullet takes six events, so bullet 2 starts at event 2 * 6 = 12; x 3 lands in event 14, y
  // 7 and the delay 95 in event 15.
  const std::vector<MacroEvent> expected{{true, 1, 1, 10}, {false, 1, 1, 0}, {true, 3, 4, 5},
                                         {false, 7, 5, 95}, {true, 0, 4, 0}, {false, 0, 5, 0}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(MacroEventFromJson(events[12 + i]), expected[static_cast<size_t>(i)]) << i;
  EXPECT_TRUE(events[15]["Delay"].isInt());  // shoot files keep delays as numbers

  // Stepping off the ends stays on them.
  Choose("bullet_op_0");
  // At bullet 0, previous stays at 0.
  Notify("bullet_selected_prev", ui::notify::kClick);
  EXPECT_EQ(shoot->CurrentBullet(), 0);
  Choose("bullet_op_29");
  // At bullet 29, next stays there, shown as "30", the last of 30 bullets.
  Notify("bullet_selected_next", ui::notify::kClick);
  EXPECT_EQ(Text("bullet_select_index"), "30");

  Choose("bullet_op_2");
  EXPECT_EQ(Text("bullet_y_eidt"), "7");
  // Reset restores the current weapon, still 1, to its shipped file byte for byte, and the boxes
  // show the default again.
  Notify("shootdate_reset_btn", ui::notify::kClick);
  EXPECT_EQ(Read(ShootFile(1)), shipped);
  EXPECT_NE(Text("bullet_y_eidt"), "7");
}

TEST_F(ShootEditorTest, APatternGoesOutAndComesBackThroughItsFileAndTheMouseGetsTheImage) {
  Open();
  const std::string exported = (root / "pattern.shoot").string();
  // Both file dialogs answer with the same path, and every question is recorded and answered with
  // 1.
  CShootEditorFlows::Hooks hooks;
  hooks.saveFile = [&](const std::string&) { return exported; };
  hooks.openFile = [&](const std::string&) { return exported; };
  std::vector<std::string> asked;
  hooks.messageBox = [&](const std::string& key, int) {
    asked.push_back(key);
    return 1;
  };
  CShootEditorFlows flows(*wnd->DeviceList(), hooks);

  Choose("bullet_op_4");
  // No weapon was chosen, so this edits weapon 0, whose file is compared below.
  Type("bullet_x_eidt", "9");
  flows.OnExport();
  // The file is read after the export, so it holds the edited bullet.
  const std::string edited = Read(ShootFile(0));
  Notify("shootdate_reset_btn", ui::notify::kClick);
  // Reset has to change weapon 0's file, or the import below would prove nothing.
  ASSERT_NE(Read(ShootFile(0)), edited);
  Choose("shoot_gun_op_3");
  flows.OnImport();  // the exported pattern becomes weapon 3's
  EXPECT_EQ(Text("bullet_x_eidt"), "9");
  EXPECT_EQ(ReadJsonFile(ShootFile(3))["Events"], ReadJsonFile(exported)["Events"]);

  lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  // With the mouse there, sending returns 1 and asks nothing.
  EXPECT_EQ(flows.OnSend(), 1);
  EXPECT_TRUE(asked.empty());
  // The image is built again from the same folders, the way the mouse should have received it.
  const ShootImage image = BuildShootImage(MouseFolder(), VORLANTH_SOURCE_DIR "/DefaultData/");
  ASSERT_EQ(image.status, ShootImageStatus::Ready);
  const std::vector<uint8_t> area = lab.ReadArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Shoot);
  // The mouse's area may be longer than the image; only its start has to match.
  ASSERT_GE(area.size(), image.image.size());
  EXPECT_TRUE(std::equal(image.image.begin(), image.image.end(), area.begin()));

  // Without the mouse the user is told.
  lab.Unplug(sim::LabDevice::Mouse);
  // The page must see the mouse gone before sending is tried.
  ASSERT_TRUE(RunUntil([&] { return !page->CommandChannel().IsOpen(); }));
  EXPECT_NE(flows.OnSend(), 1);
}

}  // namespace
}  // namespace app::test
