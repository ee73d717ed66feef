// The profile bar over a temporary data folder: built from the shipped bar
// layout inside a page with its function tabs, as the main window builds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/JsonFile.h"
#include "pages/DeviceProfileUI.h"
#include "pages/ZenthariUSBDevice.h"
#include "ui/ComboUI.h"
#include "ui/DialogBuilder.h"
#include "ui/OptionUI.h"
#include "ui/PaintManagerUI.h"

namespace pages::test {
namespace {

// The nine function tabs in page order. Build hides indexes 5 to 7, and the tests index by this
// order, so SelectFunctionTab(3) should check "system_Op_tab".
const char* const kTabs[] = {"deng_Op_tab",   "key_Op_tab",        "macro_Op_tab", "system_Op_tab",
                             "cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab",
                             "otherset_Op_tab"};

// Builds the composite bar from its layout file, as the main window does.
class BarCallback : public ui::IDialogBuilderCallback {
 public:
  explicit BarCallback(ui::CPaintManagerUI* pm) : m_pm(pm) {}
  // Only the "DeviceProfileUI" element becomes the composite bar, built from its own layout with
  // the same paint manager; every other name gets null from this callback.
  ui::CControlUI* CreateControl(const std::string& name) override {
    if (name != "DeviceProfileUI") return nullptr;
    ui::CDialogBuilder builder;
    return builder.Create(VORLANTH_SOURCE_DIR "/XML/CustomControlXML/DeviceProfile.xml", nullptr, m_pm);
  }

 private:
  // Not owned: Build creates the callback on its stack with the fixture's manager, which outlives
  // it.
  ui::CPaintManagerUI* m_pm;
};

class Notifications : public ui::INotifyUI {
 public:
  void Notify(ui::TNotifyUI& msg) override {
    // Kept as "type name", for example "itemselect device_profile_combo", the form ItemSelects
    // counts; messages without a sender are dropped.
    if (msg.pSender) seen.push_back(msg.sType + " " + msg.pSender->GetName());
  }
  std::vector<std::string> seen;
};

class DeviceProfileBar : public ::testing::Test {
 protected:
  // Registered once for the whole suite, before any test builds a page.
  static void SetUpTestSuite() { CDeviceProfileUI::RegisterControlClass(); }

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id plus test name keeps concurrent runs and tests apart, and the remove_all below
    // clears leftovers from an earlier run with the same name.
    folder = std::filesystem::temp_directory_path() /
             ("profilebar_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    pm.Init();
    // The notifier is attached before Build, so events raised while the bar loads are recorded
    // too.
    pm.AddNotifier(&notes);
  }
  void TearDown() override {
    // The root goes before the folder, so the next Build starts from a fresh tree.
    pm.DetachAndDeleteRoot();
    std::filesystem::remove_all(folder);
  }

  // The page: a tab row (the last three tabs hidden, as a mouse page has them)
  // and the bar below it.
  CDeviceProfileUI* Build(int kind) {
    std::string tabs;
    // Tabs 5 to 7 get visible="false", e.g. i = 6 gives <Option name="magic_Op_tab" group="tabs"
    // visible="false"/>.
    for (int i = 0; i < 9; ++i)
      tabs += std::string("<Option name=\"") + kTabs[i] + "\" group=\"tabs\"" + (i >= 5 && i <= 7 ? " visible=\"false\"" : "") +
              "/>";
    BarCallback callback(&pm);
    ui::CDialogBuilder builder;
    ui::CControlUI* root = builder.Create("<ZenthariUSBDevice><VerticalLayout><HorizontalLayout height=\"40\">" + tabs +
                                              "</HorizontalLayout><DeviceProfileUI name=\"DeviceProfileItem\"/>"
                                              "</VerticalLayout></ZenthariUSBDevice>",
                                          &callback, &pm);
    // EXPECT rather than ASSERT because Build returns a value; the null it returns makes the
    // caller's ASSERT_NE end the test.
    EXPECT_NE(root, nullptr) << builder.GetLastErrorMessage();
    if (!root) return nullptr;
    pm.AttachDialog(root);
    // The root is the ZenthariUSBDevice element, reached through GetInterface; its ProfileControl
    // yields the bar the tests drive.
    page = static_cast<CZenthariUSBDevice*>(root->GetInterface("ZenthariUSBDevice"));
    CDeviceProfileUI* bar = page->ProfileControl();
    EXPECT_NE(bar, nullptr);
    if (!bar) return nullptr;
    bar->SetDeviceKind(kind);
    // The folder is passed with a trailing '/', and the shipped mouse defaults as second argument;
    // the no-index test shows a new Profile1 file then gets a Device array.
    bar->SetProfileFolders(folder.string() + "/", DefaultFile());
    return bar;
  }

  static std::string DefaultFile() { return VORLANTH_SOURCE_DIR "/DefaultData/mouse.Json"; }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  // The index is JSON despite its .ini name, and it is read afresh on each call, so tests see
  // exactly what the bar last wrote.
  Json::Value Index() const { return ReadJsonFile(Path("ProfileList.ini")); }
  std::vector<std::string> IndexNames() const {
    std::vector<std::string> names;
    const Json::Value index = Index();
    for (const Json::Value& e : index["profilelist"]) names.push_back(e["profilename"].asString());
    return names;
  }
  // Row i gets uuid "uuid_i", so the third name pairs with "uuid_2" in GetCurrentUuid checks;
  // select becomes profileselect.
  void WriteIndex(const std::vector<std::string>& names, int select) {
    Json::Value index;
    for (size_t i = 0; i < names.size(); ++i) {
      Json::Value e;
      e["profilename"] = names[i];
      e["profileUUID"] = "uuid_" + std::to_string(i);
      e["profileislink"] = 0;
      e["profilelinkmame"] = "";
      index["profilelist"].append(e);
    }
    index["profileselect"] = select;
    // An ASSERT in a void helper returns only from the helper; the test itself carries on.
    ASSERT_TRUE(WriteJsonFile(Path("ProfileList.ini"), index));
  }

  ui::CComboUI* Combo() { return static_cast<ui::CComboUI*>(pm.FindControl("device_profile_combo")); }
  std::vector<std::string> ComboNames() {
    std::vector<std::string> names;
    for (int i = 0; i < Combo()->GetCount(); ++i) names.push_back(Combo()->GetItemAt(i)->GetRawText());
    return names;
  }
  std::string NameBox() { return pm.FindControl("device_profile_name_edit")->GetText(); }
  int ItemSelects() {
    int n = 0;
    // The bool comparison adds 0 or 1 per recorded message.
    for (const std::string& s : notes.seen) n += s == "itemselect device_profile_combo";
    return n;
  }

  std::filesystem::path folder;
  ui::CPaintManagerUI pm;
  Notifications notes;
  CZenthariUSBDevice* page = nullptr;
};

TEST_F(DeviceProfileBar, LoadsTheIndexIntoTheComboAndKeepsTheSelectionInTheFile) {
  WriteIndex({"Work", "game", "Night Mode"}, 2);
  CDeviceProfileUI* bar = Build(2);
  ASSERT_NE(bar, nullptr);
  // Rows, user data, tooltip and height come from the index; the selection comes from
  // profileselect, here 2.
  bar->LoadProfileList();
  ASSERT_EQ(ComboNames(), (std::vector<std::string>{"Work", "game", "Night Mode"}));
  for (int i = 0; i < 3; ++i) {
    ui::CControlUI* item = Combo()->GetItemAt(i);
    EXPECT_EQ(item->GetUserData(), item->GetRawText());
    EXPECT_EQ(item->GetToolTip(), item->GetRawText());
    EXPECT_EQ(item->GetFixedHeight(), CDeviceProfileUI::kItemHeight);
  }
  EXPECT_EQ(Combo()->GetCurSel(), 2);
  EXPECT_EQ(bar->GetSelectedIndex(), 2);
  EXPECT_EQ(NameBox(), "Night Mode");
  EXPECT_EQ(bar->GetCurrentUuid(), "uuid_2");
  EXPECT_EQ(ItemSelects(), 0);  // loading is no user's choice

  // Selecting raises the combo's event only when asked to; both are stored.
  bar->SelectProfile(0, true);
  EXPECT_EQ(ItemSelects(), 1);
  EXPECT_EQ(NameBox(), "Work");
  EXPECT_EQ(bar->GetCurrentUuid(), "uuid_0");
  // The file is re-read, so the selection is written at once, not on exit.
  EXPECT_EQ(Index()["profileselect"].asInt(), 0);
  // Without the event the notification count stays at 1, yet the choice is still stored.
  bar->SelectProfile(1, false);
  EXPECT_EQ(ItemSelects(), 1);
  EXPECT_EQ(Index()["profileselect"].asInt(), 1);
  EXPECT_EQ(bar->GetCurrentUuid(), "uuid_1");

  // Out of range changes nothing.
  bar->SelectProfile(3, false);
  EXPECT_EQ(Combo()->GetCurSel(), 1);
  EXPECT_EQ(Index()["profileselect"].asInt(), 1);
}

TEST_F(DeviceProfileBar, WithoutAnIndexStartsWithProfile1AndItsFile) {
  CDeviceProfileUI* bar = Build(2);
  ASSERT_NE(bar, nullptr);
  // With no ProfileList.ini, loading creates a single Profile1 with a generated uuid and its
  // <uuid>.Json file.
  bar->LoadProfileList();
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Profile1"}));
  EXPECT_EQ(NameBox(), "Profile1");
  ASSERT_FALSE(bar->GetCurrentUuid().empty());
  const Json::Value file = ReadJsonFile(Path(bar->GetCurrentUuid() + ".Json"));
  EXPECT_EQ(file["profilename"].asString(), "Profile1");
  EXPECT_TRUE(file["Device"].isArray());
}

TEST_F(DeviceProfileBar, HidesTheFunctionTabsTheKindDoesNotUse) {
  // Kinds 2 and 6 show the same tabs, kind 3 only two, and kind 7 the three that Build hid.
  struct Case {
    int kind;
    std::vector<std::string> visible;
  } cases[] = {
      {1, {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "otherset_Op_tab"}},
      {2, {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "cursor_Op_tab", "otherset_Op_tab"}},
      {6, {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "cursor_Op_tab", "otherset_Op_tab"}},
      {3, {"deng_Op_tab", "otherset_Op_tab"}},
      {7, {"deng_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab", "otherset_Op_tab"}},
  };
  for (const Case& c : cases) {
    // Each case rebuilds the page, so FindControl sees only the new tabs.
    pm.DetachAndDeleteRoot();
    CDeviceProfileUI* bar = Build(c.kind);
    ASSERT_NE(bar, nullptr);
    bar->LoadProfileList();
    std::vector<std::string> visible;
    for (const char* tab : kTabs)
      if (pm.FindControl(tab)->IsVisible()) visible.push_back(tab);
    EXPECT_EQ(visible, c.visible) << "kind " << c.kind;
  }
}

TEST_F(DeviceProfileBar, SelectFunctionTabChecksOneTabWithoutEvents) {
  CDeviceProfileUI* bar = Build(2);
  ASSERT_NE(bar, nullptr);
  // The order 3, 0, 8 checks that each selection clears the previous one, the last tab included.
  for (int tab : {3, 0, 8}) {
    bar->SelectFunctionTab(tab);
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(static_cast<ui::COptionUI*>(pm.FindControl(kTabs[i]))->IsSelected(), i == tab) << tab << " " << i;
  }
  // rfind with position 0 is a prefix test: no "selectchanged" message may appear at all.
  for (const std::string& s : notes.seen) EXPECT_EQ(s.rfind("selectchanged", 0), std::string::npos) << s;
}

TEST_F(DeviceProfileBar, EveryOperationKeepsComboAndIndexInStep) {
  WriteIndex({"Game"}, 0);
  CDeviceProfileUI* bar = Build(2);
  ASSERT_NE(bar, nullptr);
  bar->LoadProfileList();
  // After each step the combo rows must equal the index names, and the bar's count the combo's,
  // with the step label printed on failure.
  auto inStep = [&](const char* step) {
    EXPECT_EQ(ComboNames(), IndexNames()) << step;
    EXPECT_EQ(bar->GetProfileCount(), Combo()->GetCount()) << step;
  };

  // Add and copy return 0 on success; new rows are appended after the existing ones.
  EXPECT_EQ(bar->AddProfile(), 0);
  EXPECT_EQ(bar->AddProfile(), 0);
  EXPECT_EQ(bar->CopyProfile(), 0);
  EXPECT_EQ(bar->CopyProfile(), 0);
  inStep("add, copy");
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Game", "Profile1", "profile2", "Game copy", "Game copy copy"}));
  // The combo keeps the profile the page shows.
  EXPECT_EQ(Combo()->GetCurSel(), 0);
  EXPECT_EQ(bar->GetCurrentUuid(), "uuid_0");

  // Import takes the file's name; a file that is no profile is refused.
  Json::Value imported = ReadJsonFile(DefaultFile());
  imported["profilename"] = "whatever";
  imported["profileUUID"] = "x";
  ASSERT_TRUE(WriteJsonFile(Path("Game.json"), imported));
  ASSERT_TRUE(WriteJsonFile(Path("Other.json"), Json::Value(Json::objectValue)));
  // "Game" clashes with the existing row, so the import appears as "Game(1)", not as the
  // "whatever" stored inside the file.
  EXPECT_EQ(bar->ImportProfile(Path("Game.json")), 0);
  EXPECT_EQ(bar->ImportProfile(Path("Other.json")), static_cast<int>(ProfileAddResult::NotAProfile));
  inStep("import");
  EXPECT_EQ(ComboNames().back(), "Game(1)");

  // Rename: the selected row, its user data and tooltip, the name box, both files.
  bar->SelectProfile(3, false);
  // Rename returns 1 on success, unlike the adds.
  EXPECT_EQ(bar->RenameProfile("Aim"), 1);
  inStep("rename");
  ui::CControlUI* row = Combo()->GetItemAt(3);
  EXPECT_EQ(row->GetRawText(), "Aim");
  EXPECT_EQ(row->GetUserData(), "Aim");
  EXPECT_EQ(row->GetToolTip(), "Aim");
  EXPECT_EQ(NameBox(), "Aim");
  EXPECT_EQ(ReadJsonFile(Path(bar->GetCurrentUuid() + ".Json"))["profilename"].asString(), "Aim");
  // A name differing from "Profile1" only in case is refused with 0, and the row keeps "Aim".
  EXPECT_EQ(bar->RenameProfile("PROFILE1"), 0);
  EXPECT_EQ(row->GetRawText(), "Aim");

  // Delete: the row goes, the one before it is selected, its file is removed.
  const std::string gone = bar->GetCurrentUuid();
  bar->DeleteProfile();
  inStep("delete");
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Game", "Profile1", "profile2", "Game copy copy", "Game(1)"}));
  // Deleting row 3 selects row 2, "profile2", and profileselect follows it.
  EXPECT_EQ(Combo()->GetCurSel(), 2);
  EXPECT_EQ(NameBox(), "profile2");
  EXPECT_EQ(Index()["profileselect"].asInt(), 2);
  EXPECT_NE(bar->GetCurrentUuid(), gone);
  EXPECT_FALSE(std::filesystem::exists(Path(gone + ".Json")));

  // The first of several: the new first is selected.
  bar->SelectProfile(0, false);
  // Deleting row 0 moves the old row 1, "Profile1", to the top and selects it.
  bar->DeleteProfile();
  inStep("delete first");
  EXPECT_EQ(Combo()->GetCurSel(), 0);
  EXPECT_EQ(NameBox(), "Profile1");
}

TEST_F(DeviceProfileBar, TheLastProfileStays) {
  WriteIndex({"Only"}, 0);
  CDeviceProfileUI* bar = Build(2);
  ASSERT_NE(bar, nullptr);
  bar->LoadProfileList();
  // With one profile left, the delete changes neither the combo nor the file nor the current uuid.
  bar->DeleteProfile();
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Only"}));
  EXPECT_EQ(IndexNames(), (std::vector<std::string>{"Only"}));
  EXPECT_EQ(bar->GetCurrentUuid(), "uuid_0");
}

TEST_F(DeviceProfileBar, AnIndexChangedFromOutsideIsShownAfterTheNextOperation) {
  WriteIndex({"A", "B"}, 1);
  CDeviceProfileUI* bar = Build(2);
  ASSERT_NE(bar, nullptr);
  bar->LoadProfileList();
  // Written behind the bar's back after loading.
  WriteIndex({"A", "Z", "B"}, 1);  // another program of the user's rewrote it
  // The add works from the rewritten index: Z appears, and the new Profile1 goes after B.
  EXPECT_EQ(bar->AddProfile(), 0);
  EXPECT_EQ(ComboNames(), IndexNames());
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"A", "Z", "B", "Profile1"}));
}

TEST_F(DeviceProfileBar, TheSpreadButtonShowsAndHidesTheActions) {
  CDeviceProfileUI* bar = Build(2);
  ASSERT_NE(bar, nullptr);
  // The action menu is shown straight after building.
  EXPECT_TRUE(bar->IsProfileMenuShown());
  bar->ShowProfileMenu(false);
  EXPECT_FALSE(bar->IsProfileMenuShown());
  // The add button is one of the actions the menu hides with it.
  EXPECT_FALSE(pm.FindControl("device_add_btn")->IsVisible());
  bar->ShowProfileMenu(true);
  EXPECT_TRUE(bar->IsProfileMenuShown());
  EXPECT_TRUE(pm.FindControl("device_add_btn")->IsVisible());
}

}  // namespace
}  // namespace pages::test
