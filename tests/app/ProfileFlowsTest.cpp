// The profile bar's flows, driven through the notification router with the
// message box and file dialogs replaced, on the selected page of the device
// list with the lab mouse plugged; and the combo's delayed switch through the
// real main window, down to the settings written to the lab mouse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DeviceListFixture.h"
#include "LabMainWindowFixture.h"
#include "app/MainWnd.h"
#include "app/NotifyRouter.h"
#include "app/ProfileFlows.h"
#include "app/RegisteredMessages.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/MouseProfiledata.h"
#include "device/hid/HidBackend.h"
#include "pages/DeviceProfileUI.h"
#include "pages/UserNotice.h"
#include "pages/ZenthariMouseDevice.h"
#include "ui/ComboUI.h"
#include "ui/custom/CustomControls.h"

namespace app::test {
namespace {

// The test window also builds the profile bar from its layout file.
class ProfileWindow : public TestMainWindow {
 public:
  // The root is kept so that CreateControl can find the profile bar's layout under it.
  ProfileWindow(sim::CLab& lab, const std::string& folder, std::string root)
      : TestMainWindow(lab, folder), m_root(std::move(root)) {}
  // Only "DeviceProfileUI" is built here, from DeviceProfile.xml under the root. Every other name
  // goes to the base window.
  ui::CControlUI* CreateControl(const std::string& name) override {
    if (name != "DeviceProfileUI") return TestMainWindow::CreateControl(name);
    ui::CDialogBuilder builder;
    return builder.Create(m_root + "/XML/CustomControlXML/DeviceProfile.xml", nullptr, &PaintManager());
  }

 private:
  std::string m_root;
};

// What the flows tell the user notice.
class RecordingNotice : public pages::IUserNotice {
 public:
  void ShowFailure(const std::string& key, const std::string& detail, bool) override {
    // The key is stored alone, or followed by a space and the detail when there is one.
    // WhatCouldNotBeDoneIsToldWithItsCause compares against this form.
    failures.push_back(key + (detail.empty() ? "" : " " + detail));
  }
  void ReportSuccess() override { ++successes; }
  std::vector<std::string> failures;
  int successes = 0;
};

class ProfileFlowsTest : public DeviceListTest {
 protected:
  // The control class is registered once for the suite, before any layout builds a profile bar.
  static void SetUpTestSuite() { pages::CDeviceProfileUI::RegisterControlClass(); }

  void SetUp() override {
    // Durable writes are turned off for the test and turned back on in TearDown.
    jsonfile_testing::SetDurableWrites(false);
    SetUpFolders();
    // The layout copied here is the one ProfileWindow::CreateControl opens under the root.
    std::filesystem::copy_file(std::filesystem::path(VORLANTH_SOURCE_DIR) / "XML/CustomControlXML/DeviceProfile.xml",
                               root / "XML/CustomControlXML/DeviceProfile.xml");
    std::ofstream(root / "XML/DeviceXml/mousedevice.xml") << kLabMousePageLayout;
    SetUserDataFolderOverride((root / "user").string());
    SetDefaultDataFolderOverride(VORLANTH_SOURCE_DIR "/DefaultData");

    // The window, the list and then the scanner are built in order. The list is given to the
    // window before it is initialised.
    window = std::make_unique<ProfileWindow>(lab, (root / "mouse").string() + "/", root.string());
    list = std::make_unique<CDeviceListController>(*window, QuickTiming());
    list->SetDataRoot(root.string());
    window->list = list.get();
    list->Initialise();
    scanner = std::make_unique<device::CDeviceScanner>(list->Entries(), *window, &lab);

    CProfileFlows::Hooks hooks;
    // Only a box with buttons == 1 gets the test's `answer`. Every other box is answered with 1.
    hooks.messageBox = [this](const std::string& key, int buttons) {
      messages.push_back(key);
      return buttons == 1 ? answer : 1;
    };
    // openPath and savePath start empty, and the tests treat an empty path as a cancelled dialog.
    hooks.openFile = [this](const std::string& filter) {
      filters.push_back(filter);
      return openPath;
    };
    hooks.saveFile = [this](const std::string& filter) {
      filters.push_back(filter);
      return savePath;
    };
    // The timer is never really started. Tests fire it by calling OnProfileSwitchTimer themselves.
    hooks.startSwitchTimer = [this] { ++timerStarts; };
    hooks.notice = &notice;
    hooks.onResetConfirmed = [this] { ++resetsConfirmed; };
    // The flows are built over the list and the hooks above, so SetUp must have made the list
    // first.
    flows = std::make_unique<CProfileFlows>(*list, hooks);
    flows->RegisterRoutes(router);
  }
  void TearDown() override {
    // The flows are destroyed before the base fixture tears down the list they were built over.
    // The folder overrides are cleared afterwards.
    flows.reset();
    DeviceListTest::TearDown();
    SetUserDataFolderOverride("");
    SetDefaultDataFolderOverride("");
    jsonfile_testing::SetDurableWrites(true);
  }

  // The returned folder ends with a slash, so file names can be appended to it directly.
  std::string KindFolder() const { return (root / "user" / "mouse").string() + "/"; }
  // The kind's index with these names, then the page plugged, selected and bound to it.
  void StartWith(const std::vector<std::string>& names, int select = 0) {
    Json::Value index;
    const Json::Value defaults = ReadJsonFile(VORLANTH_SOURCE_DIR "/DefaultData/mouse.Json");
    std::filesystem::create_directories(KindFolder());
    for (size_t i = 0; i < names.size(); ++i) {
      Json::Value e;
      e["profilename"] = names[i];
      e["profileUUID"] = "uuid_" + std::to_string(i);
      e["profileislink"] = 0;
      e["profilelinkmame"] = "";
      index["profilelist"].append(e);
      Json::Value file = defaults;
      file["profilename"] = names[i];
      file["profileUUID"] = e["profileUUID"];
      // A failed ASSERT returns only from this helper. The test goes on with whatever was written
      // so far.
      ASSERT_TRUE(WriteJsonFile(KindFolder() + "uuid_" + std::to_string(i) + ".Json", file));
    }
    // `select` is an index into `names`, so it must be below its size.
    index["profileselect"] = select;
    ASSERT_TRUE(WriteJsonFile(KindFolder() + "ProfileList.ini", index));
    Plug(sim::LabDevice::Mouse);
    ASSERT_NE(list->SelectedPage(), nullptr);
    page = list->SelectedPage();
    ASSERT_EQ(page->KindName(), "mouse");
    page->BindProfileList();
    bar = page->ProfileControl();
    ASSERT_NE(bar, nullptr);
  }
  // The click is routed without a message.
  RouteResult Click(const char* name) { return router.Route("click", name); }
  std::vector<std::string> ComboNames() {
    auto* combo = static_cast<ui::CComboUI*>(bar->FindSubControl("device_profile_combo"));
    std::vector<std::string> names;
    for (int i = 0; i < combo->GetCount(); ++i) names.push_back(combo->GetItemAt(i)->GetRawText());
    return names;
  }

  CNotifyRouter router;
  std::unique_ptr<CProfileFlows> flows;
  pages::CZenthariUSBDevice* page = nullptr;
  pages::CDeviceProfileUI* bar = nullptr;
  std::vector<std::string> messages, filters;
  // The default answer of 0 refuses any box that uses the answer.
  int answer = 0;
  std::string openPath, savePath;
  int timerStarts = 0;
  int resetsConfirmed = 0;
  RecordingNotice notice;
};

TEST_F(ProfileFlowsTest, EveryProfileControlHasItsRoute) {
  // No StartWith here, so no page is selected. Every name must still be served.
  for (const char* name : {"device_add_btn", "device_copy_btn", "device_sub_btn", "device_import_btn",
                           "device_export_btn", "device_reset_btn", "device_profile_edit_save_btn",
                           "profile_fun_spread_btn"})
    EXPECT_EQ(Click(name), RouteResult::Served) << name;
  EXPECT_EQ(router.Route("itemselect", "device_profile_combo"), RouteResult::Served);
  // Without a selected page nothing happens and nothing is asked.
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(filters.empty());
}

TEST_F(ProfileFlowsTest, AFullListRefusesAddCopyAndImportWithMessage32) {
  std::vector<std::string> names;
  // With 49 profiles the add succeeds and brings the count to 50. From then on add, copy and
  // import are each refused with message_text_32, and the count stays at 50.
  for (int i = 0; i < 49; ++i) names.push_back("P" + std::to_string(i));
  StartWith(names);
  Click("device_add_btn");  // the fiftieth
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(bar->GetProfileCount(), 50);

  // The import file is a real profile, so only the full list can be the reason for refusing it.
  Json::Value profile = ReadJsonFile(KindFolder() + "uuid_0.Json");
  openPath = (root / "Import.json").string();
  ASSERT_TRUE(WriteJsonFile(openPath, profile));
  for (const char* button : {"device_add_btn", "device_copy_btn", "device_import_btn"}) {
    messages.clear();
    Click(button);
    EXPECT_EQ(messages, (std::vector<std::string>{"message_text_32"})) << button;
    EXPECT_EQ(bar->GetProfileCount(), 50) << button;
    EXPECT_EQ(ComboNames().size(), 50u) << button;
  }
}

TEST_F(ProfileFlowsTest, RenameShowsTheMessageOfTheFirstRuleBroken) {
  StartWith({"Game", "Work"}, 1);
  struct Case {
    std::string typed;
    const char* message;  // null: no message
    const char* shownAs;  // the selected row afterwards
  } cases[] = {
      {"abcdefghijklmnopq", "message_text_34", "Work"},  // 17 ASCII letters
      {"my work", "message_text_35", "Work"},
      {"a|b", "message_text_35", "Work"},
      {"\t\t", "message_text_25", "Work"},
      {"GAME", "message_text_5", "Work"},
      {"", nullptr, "Work"},  // an empty box does nothing
      {"WORK", nullptr, "WORK"},  // its own name in other case
      {"abcdefghijklmnop", nullptr, "abcdefghijklmnop"},  // 16 letters
  };
  for (const Case& c : cases) {
    messages.clear();
    bar->SetNameText(c.typed);
    Click("device_profile_edit_save_btn");
    if (c.message)
      EXPECT_EQ(messages, (std::vector<std::string>{c.message})) << "[" << c.typed << "]";
    else
      EXPECT_TRUE(messages.empty()) << "[" << c.typed << "]";
    EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Game", c.shownAs})) << "[" << c.typed << "]";
  }
  // Only the last successful rename reaches the profile file.
  EXPECT_EQ(ReadJsonFile(KindFolder() + "uuid_1.Json")["profilename"].asString(), "abcdefghijklmnop");
}

TEST_F(ProfileFlowsTest, ResetAsksFirstAndOnConsentRestoresTheDefaultAndSwitchesThePage) {
  StartWith({"Game", "Work"}, 1);
  const std::string path = KindFolder() + "uuid_1.Json";
  Json::Value changed = ReadJsonFile(path);
  changed["Device"][0]["ReportStages"]["StageActive"] = 3;
  changed["Device"][0]["mine"] = "kept until reset";
  ASSERT_TRUE(WriteJsonFile(path, changed));
  // The stem is moved elsewhere so that the switch back to uuid_1 on consent can be seen.
  page->SetProfileStem("elsewhere");

  // An answer of 0 refuses the box: the file, the stem and the confirm hook are all left as they
  // were.
  answer = 0;
  Click("device_reset_btn");
  EXPECT_EQ(messages, (std::vector<std::string>{"message_text_22"}));
  EXPECT_EQ(ReadJsonFile(path), changed);
  EXPECT_EQ(page->ProfileStem(), "elsewhere");
  EXPECT_EQ(resetsConfirmed, 0);  // the music styles stay too

  answer = 1;
  Click("device_reset_btn");
  EXPECT_EQ(resetsConfirmed, 1);
  const Json::Value reset = ReadJsonFile(path);
  // After the reset, "Device" equals the defaults, so the added "mine" key is gone. The name and
  // the UUID are kept.
  EXPECT_EQ(reset["Device"], ReadJsonFile(VORLANTH_SOURCE_DIR "/DefaultData/mouse.Json")["Device"]);
  EXPECT_EQ(reset["profilename"].asString(), "Work");
  EXPECT_EQ(reset["profileUUID"].asString(), "uuid_1");
  EXPECT_EQ(page->ProfileStem(), "uuid_1");
}

TEST_F(ProfileFlowsTest, DefaultButtonAsksFirstAndOnConsentLoadsTheKindsDefaults) {
  StartWith({"Game", "Work"}, 1);
  const std::string path = KindFolder() + "uuid_1.Json";
  Json::Value changed = ReadJsonFile(path);
  changed["Device"][0]["ReportStages"]["StageActive"] = 3;
  ASSERT_TRUE(WriteJsonFile(path, changed));
  // The page is put on the profile that is about to be restored.
  page->SwitchToProfile("uuid_1");

  answer = 0;
  Click("default_btn");
  EXPECT_EQ(messages, (std::vector<std::string>{"message_text_22"}));
  // A refusal leaves the file byte for byte as it was.
  EXPECT_EQ(ReadJsonFile(path), changed);

  answer = 1;
  Click("default_btn");
  const Json::Value now = ReadJsonFile(path);
  EXPECT_EQ(now["Device"], ReadJsonFile(VORLANTH_SOURCE_DIR "/DefaultData/mouse.Json")["Device"]);
  EXPECT_EQ(now["profilename"].asString(), "Work");  // still the same profile
  EXPECT_EQ(page->ProfileStem(), "uuid_1");
}

TEST_F(ProfileFlowsTest, ImportAndExportGoThroughTheDialogs) {
  StartWith({"Game"});
  // Cancelled dialogs do nothing.
  Click("device_import_btn");
  Click("device_export_btn");
  // Both dialogs were opened once, each with the same filter, and the empty paths stood for
  // cancelling them.
  EXPECT_EQ(filters, (std::vector<std::string>{CProfileFlows::kFileFilter, CProfileFlows::kFileFilter}));
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Game"}));

  // Something that is not a profile is not added, and no message box asks about it.
  for (const char* text : {"{\"foo\": 1}", "[1, 2]", "not json", "{\"profilename\": \"x\"}"}) {
    openPath = (root / "Other.json").string();
    std::ofstream(openPath, std::ios::trunc) << text;
    Click("device_import_btn");
    // No message box appears. The notice is what tells the user, as the next test checks.
    EXPECT_TRUE(messages.empty()) << text;
    EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Game"})) << text;
  }

  // Export writes the selected profile's file; importing it back adds it under the file's name.
  savePath = (root / "Game.json").string();
  Click("device_export_btn");
  EXPECT_EQ(ReadJsonFile(savePath), ReadJsonFile(KindFolder() + "uuid_0.Json"));
  openPath = savePath;
  Click("device_import_btn");
  EXPECT_TRUE(messages.empty());
  // Importing a second "Game" adds it as "Game(1)".
  ASSERT_EQ(ComboNames(), (std::vector<std::string>{"Game", "Game(1)"}));
  // The imported profile is the second entry of the bar's model.
  const Json::Value imported = ReadJsonFile(bar->Model().GetProfilePath(1));
  EXPECT_EQ(imported["profilename"].asString(), "Game(1)");
  EXPECT_EQ(imported["Device"], ReadJsonFile(savePath)["Device"]);
}

// Files that cannot be written, and files that are not profiles, are told to
// the notice instead of passing in silence; the list and the page stay as
// they were.
TEST_F(ProfileFlowsTest, WhatCouldNotBeDoneIsToldWithItsCause) {
  // The user folder is replaced by a plain file, so nothing can be written beneath it.
  const auto unusable = [this] {
    std::filesystem::remove_all(root / "user");
    std::ofstream(root / "user") << "not a folder\n";
  };
  struct Case {
    const char* name;
    std::vector<std::string> profiles;
    std::function<void()> act;
    std::string told;  // empty: nothing
  };
  // The text expected from the notice: its key, a space, then the kind folder.
  const std::string filesFailed = std::string(pages::kNoticeProfileFilesFailed) + " " + KindFolder();
  const std::string exportPath = (root / "no-such-folder" / "Game.json").string();
  const Case cases[] = {
      {"import of a file that is not a profile", {"Game", "Work"},
       [&] {
         openPath = (root / "Other.json").string();
         std::ofstream(openPath, std::ios::trunc) << "{\"foo\": 1}";
         Click("device_import_btn");
       },
       pages::kNoticeImportNotProfile},
      {"export into a folder that is not there", {"Game", "Work"},
       [&] {
         savePath = exportPath;
         Click("device_export_btn");
       },
       std::string(pages::kNoticeExportFailed) + " " + exportPath},
      {"add", {"Game", "Work"}, [&] { unusable(); Click("device_add_btn"); }, filesFailed},
      {"copy", {"Game", "Work"}, [&] { unusable(); Click("device_copy_btn"); }, filesFailed},
      {"rename", {"Game", "Work"},
       [&] {
         unusable();
         bar->SetNameText("Other");
         Click("device_profile_edit_save_btn");
       },
       filesFailed},
      {"delete", {"Game", "Work"}, [&] { unusable(); Click("device_sub_btn"); }, filesFailed},
      {"reset", {"Game", "Work"},
       [&] {
         unusable();
         answer = 1;
         Click("device_reset_btn");
       },
       filesFailed},
      {"the last profile is kept quietly, as always", {"Game"}, [&] { Click("device_sub_btn"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts on its last profile.
    StartWith(c.profiles, static_cast<int>(c.profiles.size()) - 1);
    const std::vector<std::string> shown = ComboNames();
    const std::string stem = page->ProfileStem();
    c.act();
    // Each case tells the notice exactly one failure, or none when `told` is empty.
    EXPECT_EQ(notice.failures, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
    EXPECT_EQ(ComboNames(), shown);
    EXPECT_EQ(page->ProfileStem(), stem);
    // None of these failures is reported as a full list.
    EXPECT_TRUE(std::find(messages.begin(), messages.end(), "message_text_32") == messages.end());
    // Each case rebuilds the fixture from scratch. gtest still calls TearDown once more after the
    // last SetUp.
    lab.Unplug(sim::LabDevice::Mouse);
    TearDown();
    notice = {};
    messages.clear();
    SetUp();
  }
}

TEST_F(ProfileFlowsTest, DeletingMovesThePageToTheNewSelection) {
  StartWith({"Game", "Work", "Night"}, 2);
  ASSERT_EQ(page->ProfileStem(), "uuid_2");
  // Deleting the selected last profile moves the selection and the page to the one before it.
  Click("device_sub_btn");
  EXPECT_TRUE(messages.empty());  // no question asked
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Game", "Work"}));
  EXPECT_EQ(bar->GetCurrentUuid(), "uuid_1");
  // The page no longer works on the deleted profile, so nothing makes its file again.
  EXPECT_EQ(page->ProfileStem(), "uuid_1");
  // The deleted profile's file is removed and nothing writes it again.
  EXPECT_FALSE(std::filesystem::exists(KindFolder() + "uuid_2.Json"));

  Click("device_sub_btn");
  // The third delete leaves the single remaining profile in place.
  Click("device_sub_btn");  // the last one stays
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"Game"}));
  EXPECT_EQ(page->ProfileStem(), "uuid_0");
}

TEST_F(ProfileFlowsTest, SpreadButtonTogglesTheActions) {
  StartWith({"Game"});
  const bool shown = bar->IsProfileMenuShown();
  Click("profile_fun_spread_btn");
  EXPECT_EQ(bar->IsProfileMenuShown(), !shown);
  Click("profile_fun_spread_btn");
  EXPECT_EQ(bar->IsProfileMenuShown(), shown);
  // The name matches with its case only.
  Click("PROFILE_fun_spread_btn");
  EXPECT_EQ(bar->IsProfileMenuShown(), shown);
}

TEST_F(ProfileFlowsTest, AComboChoiceSwitchesTheSelectedPageWhenTheTimerFires) {
  StartWith({"Game", "Work"});
  auto* combo = static_cast<ui::CComboUI*>(bar->FindSubControl("device_profile_combo"));
  // SelectItem is called without the notification, which is then routed by hand below.
  combo->SelectItem(1);
  router.Route("itemselect", "device_profile_combo");
  // The choice only starts the timer. The page switches when the timer fires.
  EXPECT_EQ(timerStarts, 1);
  EXPECT_EQ(page->ProfileStem(), "uuid_0");  // nothing before the timer
  flows->OnProfileSwitchTimer();
  EXPECT_EQ(page->ProfileStem(), "uuid_1");
  EXPECT_EQ(bar->GetCurrentUuid(), "uuid_1");
  EXPECT_EQ(bar->GetNameText(), "Work");
  // The switch also writes the new selection into the index file.
  EXPECT_EQ(ReadJsonFile(KindFolder() + "ProfileList.ini")["profileselect"].asInt(), 1);
}

// ---------------------------------------------------------------- main window

// The real main window and mouse page over the lab: choosing a profile in the
// combo writes that profile's settings to the mouse once the timer fires.
using ProfileSwitchThroughTheMainWindow = LabMainWindowTest;

// A real window and message loop are used here: the profile switch waits for the real timer.
TEST_F(ProfileSwitchThroughTheMainWindow, TheChosenProfilesSettingsReachTheMouse) {
  // Two profiles that differ in the report rate.
  const std::string folder = MouseFolder();
  std::filesystem::create_directories(folder);
  const Json::Value defaults = ReadJsonFile(VORLANTH_SOURCE_DIR "/DefaultData/mouse.Json");
  const int rateA = defaults["Device"][0]["ReportStages"]["StageActive"].asInt();
  // rateB always differs from rateA. For example, 1 gives 2 and 3 gives 0.
  const int rateB = (rateA + 1) % 4;
  Json::Value index;
  for (int i = 0; i < 2; ++i) {
    Json::Value file = defaults;
    file["profilename"] = i == 0 ? "A" : "B";
    file["profileUUID"] = i == 0 ? "uuid_a" : "uuid_b";
    if (i == 1) file["Device"][0]["ReportStages"]["StageActive"] = rateB;
    ASSERT_TRUE(WriteJsonFile(folder + file["profileUUID"].asString() + ".Json", file));
    Json::Value e;
    e["profilename"] = file["profilename"];
    e["profileUUID"] = file["profileUUID"];
    e["profileislink"] = 0;
    e["profilelinkmame"] = "";
    index["profilelist"].append(e);
  }
  index["profileselect"] = 0;
  ASSERT_TRUE(WriteJsonFile(folder + "ProfileList.ini", index));

  // The mouse is plugged before the window starts.
  lab.Plug(sim::LabDevice::Mouse);
  Start();
  pages::CZenthariUSBDevice* page = BoundMousePage("uuid_a");
  ASSERT_NE(page, nullptr);
  auto* mouse = static_cast<pages::CZenthariMouseDevice*>(page->GetInterface(pages::CZenthariMouseDevice::kClassName));
  ASSERT_NE(mouse, nullptr);
  auto* combo = static_cast<ui::CComboUI*>(page->ProfileControl()->FindSubControl("device_profile_combo"));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 2);

  // The log is cleared so that only commands sent for the switch are checked below.
  lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  combo->SelectItem(1);  // as a click in the drop-down does: raises "itemselect"
  // RunUntil drives the loop until the timer's switch reaches the page.
  ASSERT_TRUE(RunUntil([&] { return page->ProfileStem() == "uuid_b"; }));
  EXPECT_EQ(mouse->MouseProfile().GetMouseSystemSettings().reportRate, rateB);
  EXPECT_EQ(ReadJsonFile(folder + "ProfileList.ini")["profileselect"].asInt(), 1);
  bool settingsWritten = false;
  for (const sim::LabCommandRecord& r : lab.CommandLog(sim::LabFirmwareKind::Mouse))
    settingsWritten |= r.command == static_cast<uint8_t>(device::CommandCode::WriteMemory) && r.status == 0;
  EXPECT_TRUE(settingsWritten);
}

}  // namespace
}  // namespace app::test
