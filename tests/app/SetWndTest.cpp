// The settings window and the firmware hand-off through the main window and
// the lab: the rows it lists, its files, the language, its close rules and
// placement, and the lab's stand-in updater flashing a device end to end.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/FirmwareUpdateLauncher.h"
#include "app/LabControlEndpoint.h"
#include "app/LabMainWindowFixture.h"
#include "app/LanguageManager.h"
#include "app/ProductInfo.h"
#include "app/SetWnd.h"
#include "app/UpdateInfoListItemUI.h"
#include "config/DataFolders.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"
#include "device/FirmwareList.h"
#include "platform/qt/PeerMessages.h"
#include "platform/qt/ProgramStarter.h"
#include "platform/qt/SettingsStore.h"
#include "ui/CheckBoxUI.h"
#include "ui/ComboUI.h"
#include "ui/ResourceManager.h"

namespace app::test {
namespace {

using sim::LabDevice;

// Each test starts from the English texts and with no stored update date, so the first settings
// opening in a test writes a fresh one; TearDown closes any settings window still open before the
// main window goes.
class SetWndTest : public LabMainWindowTest {
 protected:
  void SetUp() override {
    LabMainWindowTest::SetUp();
    ui::CResourceManager::GetInstance()->LoadLanguage("lang/lan_en.xml");
    // FirstOpeningWritesTheDateOnceAndKeepsIt relies on this removal: with the file gone, the
    // first opening must create it.
    std::filesystem::remove(CSetWnd::UpdateTimePath());
  }
  void TearDown() override {
    // The settings window is closed first, while the main window it belongs to still exists.
    CloseSettings();
    LabMainWindowTest::TearDown();
  }
  // The settings window as the tray opens it, once its list is filled.
  CSetWnd* OpenSettings(bool belowButton = false) {
    // Returns null when a settings window is already open, as
    // OneAtATimeFromTheTrayTheMessageAndTheButton checks.
    CSetWnd* set = wnd->PrepareSettingsWindow(belowButton);
    // The rows fill in after the window appears; if they are not all in within RunUntil's 5 s
    // default, the caller gets null.
    if (!set || !RunUntil([&] { return set->ListComplete(); })) return nullptr;
    return set;
  }
  void CloseSettings() {
    if (CSetWnd* set = CSetWnd::OpenWindow()) {
      // A row still marked updating makes the window refuse every close, so every row is set up to
      // date before Close.
      for (CUpdateInfoListItemUI* item : set->Items()) item->SetStatus(kUpToDate);  // nothing holds it open
      set->Close(0);
      // Close is not waited on by itself; this loop runs events until the window reports itself
      // gone.
      RunUntil([] { return !CSetWnd::IsOpen(); });
    }
  }
  // "NAME OLDREV STATUS-WORDS;" per row.
  static std::string Rows(CSetWnd* set) {
    // For a mouse at 0x0126 this builds "MS V0126 Up to date;AP V0101 Up to date;", rows in list
    // order.
    std::string text;
    for (CUpdateInfoListItemUI* item : set->Items())
      text += item->DeviceName() + " " + item->OldRev() + " " + item->FindSubControl("update_status_text")->GetText() + ";";
    return text;
  }
  // Waits until exactly count pages have an open command channel, so a lower count also waits for
  // unplugged devices' pages to close.
  bool DevicesRead(size_t count) {
    return RunUntil([&] {
      size_t open = 0;
      for (pages::CZenthariUSBDevice* page : wnd->DeviceList()->AllPages())
        if (page->CommandChannel().IsOpen()) ++open;
      return open == count;
    });
  }
};

// Each case plugs a set of lab devices and expects one row per device, in mouse then keyboard
// order, followed by the program's own "AP" row.
TEST_F(SetWndTest, ListsEachConnectedDeviceAndTheProgram) {
  struct Case {
    std::vector<LabDevice> plugged;
    uint16_t mouseVersion;  // 0: the lab's own
    const char* rows;
  } cases[] = {
      {{}, 0, "AP V0101 Up to date;"},
      {{LabDevice::Mouse}, 0x0126, "MS V0126 Up to date;AP V0101 Up to date;"},
      {{LabDevice::Mouse, LabDevice::Keyboard}, 0, "MS V0105 Up to date;KB V0110 Up to date;AP V0101 Up to date;"},
  };
  for (const Case& c : cases) {
    // Both are unplugged each time, plugged or not, so every case starts from no devices.
    for (LabDevice d : {LabDevice::Mouse, LabDevice::Keyboard}) lab.Unplug(d);
    // The window must see them go first, or a page still open from the last
    // case counts as read.
    if (wnd) ASSERT_TRUE(DevicesRead(0)) << c.rows;
    // The version is set before plugging so the mouse reports it when first read; 0x0126 shows as
    // "V0126".
    lab.SetFirmwareVersion(sim::LabFirmwareKind::Mouse, c.mouseVersion);
    for (LabDevice d : c.plugged) lab.Plug(d);
    // The main window starts only in the first case; later cases reuse it, which is why the wait
    // above is needed.
    if (!wnd) Start();
    ASSERT_TRUE(DevicesRead(c.plugged.size())) << c.rows;
    CSetWnd* set = OpenSettings();
    ASSERT_NE(set, nullptr) << c.rows;
    EXPECT_EQ(Rows(set), c.rows);
    // With every row up to date the window as a whole is up to date too.
    EXPECT_EQ(set->WindowStatus(), kSetWndUpToDate) << c.rows;
    // The rows are the ones vorlanthctl versions prints.
    size_t i = 0;
    // FirmwareRows and the window's items are walked side by side, so their order must match row
    // for row.
    for (const device::FirmwareRow& row : wnd->FirmwareRows()) {
      ASSERT_LT(i, set->Items().size());
      EXPECT_EQ(set->Items()[i]->OldRev(), row.versionText);
      EXPECT_FALSE(set->Items()[i++]->TickBox()->IsEnabled()) << "up to date rows cannot be ticked";
    }
    // The count check makes the two lists the same length, so the program's "AP" row is among
    // FirmwareRows as well.
    EXPECT_EQ(i, set->Items().size());
    CloseSettings();
  }
}

// However the settings window is asked for while it is open, the same window stays and no second
// one appears.
TEST_F(SetWndTest, OneAtATimeFromTheTrayTheMessageAndTheButton) {
  Start();
  CSetWnd* set = OpenSettings();
  ASSERT_NE(set, nullptr);
  // A second request, even with the other placement, gives null.
  EXPECT_EQ(wnd->PrepareSettingsWindow(true), nullptr);
  // The tray's item and 0x0C15 find it open and do nothing.
  std::string item = "setwnd_menu";
  // The menu item's name goes by address in the message's LPARAM.
  wnd->SendMessage(platform::WM_MENUCLICK, 0, reinterpret_cast<platform::LPARAM>(&item));
  wnd->SendMessage(platform::kOpenSettingsMessage, 0, 0);
  // Both requests left the first window in place.
  EXPECT_EQ(CSetWnd::OpenWindow(), set);
  CloseSettings();
  EXPECT_FALSE(CSetWnd::IsOpen());
}

// At 96 the width is 630 and the corner is at x 1100 - 630 - 30 = 440, y 50 + 60 = 110; at 144 the
// width is 945, x 1100 - 945 - 45 = 110, y 50 + 90 = 140.
TEST_F(SetWndTest, PlacedBelowTheSettingsButtonOrCentred) {
  Start();
  SetWndOpening o;
  o.ownerRect = QRect(100, 50, 1000, 640);
  for (int scale : {96, 144}) {
    o.place = SetWndOpening::Place::BelowSettingsButton;
    // Window and owner get the same scale, so only the scaled sizes differ between the two rounds.
    o.scale = o.ownerScale = scale;
    CSetWnd* set = CSetWnd::Prepare(o);
    ASSERT_NE(set, nullptr);
    const QPoint at = set->ClientToScreen(QPoint(0, 0));
    const int width = set->GetClientRect().width();
    EXPECT_EQ(width, 630 * scale / 96);
    // 1100 is the owner's left plus its width, so the window's right edge sits 30 scaled units
    // inside the owner's right side.
    EXPECT_EQ(at.x(), 1100 - width - 30 * scale / 96) << scale;
    EXPECT_EQ(at.y(), 50 + 60 * scale / 96) << scale;
    CloseSettings();
  }
  o.place = SetWndOpening::Place::ScreenCentre;
  o.scale = 100;  // not a step: shown at 96
  CSetWnd* set = CSetWnd::Prepare(o);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->Scale(), 96);
  const QSize screen = set->GetScreenSize();
  const QPoint at = set->ClientToScreen(QPoint(0, 0));
  // At 96 the centred window uses its unscaled 630 by 500 size; TearDown closes it.
  EXPECT_EQ(at.x(), (screen.width() - 630) / 2);
  EXPECT_EQ(at.y(), (screen.height() - 500) / 2);
}

// The first opening stores today's date and shows it, both as the date and inside the status line.
TEST_F(SetWndTest, FirstOpeningWritesTheDateOnceAndKeepsIt) {
  Start();
  const std::string path = CSetWnd::UpdateTimePath();
  CSetWnd* set = OpenSettings();
  ASSERT_NE(set, nullptr);
  const std::string today = CSetWnd::TodayText();
  EXPECT_EQ(set->DateText(), today);
  // The file holds the date as {"updatelasttime": {"value": date}}.
  EXPECT_EQ(JsonString(JsonMember(JsonMember(ReadJsonFile(path), "updatelasttime"), "value")), today);
  EXPECT_NE(set->GetPaintManager()->FindControl("Update_Status_text")->GetText().find(today), std::string::npos);
  CloseSettings();

  // A stored date stays: later openings neither rewrite nor change it.
  Json::Value doc;
  doc["updatelasttime"]["value"] = "2020-1-2";
  // An extra member makes the comparison below cover the whole file, not just the date.
  doc["other"] = 7;
  ASSERT_TRUE(WriteJsonFile(path, doc));
  // The text is kept as read, so any rewrite, even with equal values, would show.
  const std::string before = ReadJsonText(path);
  set = OpenSettings();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->DateText(), "2020-1-2");
  CloseSettings();
  // Byte-for-byte equality after opening and closing shows the file was not written.
  EXPECT_EQ(ReadJsonText(path), before);

  // An unreadable file is replaced by today's date.
  std::ofstream(path, std::ios::trunc) << "{ not json";
  // The broken file is the only input here; the window must still open and fill its list.
  set = OpenSettings();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->DateText(), today);
}

// Choosing a language in the settings combo applies it at once to the main window, the settings
// rows and the stored setting.
TEST_F(SetWndTest, ChoosingALanguageChangesTheMainWindowAtOnce) {
  // The store and the language manager live in the test's folder and are handed to the window
  // before Start.
  platform::CSettingsStore store((root / "settings.json").string());
  CLanguageManager languages(VORLANTH_SOURCE_DIR "/DefaultData/Language.config", &store, nullptr);
  // Index 0 is English here, the combo's first entry.
  languages.ApplyLanguage(0);
  options.languages = &languages;
  Start();
  CSetWnd* set = OpenSettings();
  ASSERT_NE(set, nullptr);
  auto* combo = ui::As<ui::CComboUI>(set->GetPaintManager()->FindControl("Language_combox_info"), "Combo");
  ASSERT_NE(combo, nullptr);
  // The language config lists two languages, so indexes 0 and 1.
  ASSERT_EQ(combo->GetCount(), 2);
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(combo->GetText(), "English");
  // SelectItem goes the same way as a choice made in the open drop-down, so the window reacts to
  // it.
  combo->SelectItem(1);  // as a choice in the drop-down
  EXPECT_EQ(languages.GetCurrent(), 1);
  EXPECT_EQ(set->Language(), 1);
  // The main window's and this window's texts are the new language's.
  EXPECT_EQ(wnd->GetPaintManager()->FindControl("setbtn")->GetToolTip(), "设置");
  // The store keeps the language's id, 2052, not its index 1.
  EXPECT_EQ(store.GetInt(CLanguageManager::kSettingName), 2052);
  EXPECT_EQ(set->Items().back()->FindSubControl("update_status_text")->GetText(), "已是最新");
  CloseSettings();
  // English is put back after the window has closed.
  languages.ApplyLanguage(0);
}

// While a row is updating, every kind of close is refused; the updater's reports move that row
// and, once done, let it close.
TEST_F(SetWndTest, CloseIsRefusedWhileARowUpdatesAndReportsMoveIt) {
  lab.Plug(LabDevice::Mouse);
  Start();
  ASSERT_TRUE(DevicesRead(1));
  SetWndOpening o;
  // The opening is built by hand: the main window's rows, with row 0 (the mouse) updating at 20
  // percent.
  o.rows = wnd->FirmwareRows();
  o.updatingKindRow = 0;
  o.updatingProgress = 20;
  // The data root keeps the window's date file inside the test folder.
  o.dataRoot = options.dataRoot;
  CSetWnd* set = CSetWnd::Prepare(o);
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(RunUntil([&] { return set->ListComplete(); }));
  CUpdateInfoListItemUI* mouse = set->Items().front();
  EXPECT_EQ(set->UpdatingItem(), mouse);
  EXPECT_EQ(mouse->Status(), kUpdating);
  // The progress shows as "20%", with the updating marker visible.
  EXPECT_EQ(mouse->FindSubControl("update_progress_value")->GetText(), "20%");
  EXPECT_TRUE(mouse->FindSubControl("update_status_ing")->IsVisible());
  EXPECT_EQ(set->WindowStatus(), kSetWndUpdating);

  // Neither the close button, the later button nor the desktop's close gets it closed.
  for (const char* button : {"closebtn", "laterbtn"}) {
    ui::CControlUI* c = set->GetPaintManager()->FindControl(button);
    // Each button gets a click notice as the layout would send it.
    set->GetPaintManager()->SendNotify(c, ui::notify::kClick);
  }
  set->SendMessage(platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0);
  // The condition is never true, so this only runs events for 100 ms, enough for closes posted by
  // the clicks and SC_CLOSE.
  app::test::RunUntil([] { return false; }, 100);  // let every posted close arrive
  ASSERT_EQ(CSetWnd::OpenWindow(), set);
  // Refusing the closes must not leave the window's worker stuck.
  EXPECT_TRUE(set->WorkerStoppedInTime());

  // The updater's reports, forwarded by the main window: progress, then done with the new version.
  wnd->SendMessage(UpdateStatusMessage(), 4, 60);
  ASSERT_TRUE(RunUntil([&] { return mouse->Progress() == 60; }));
  // Called directly: (1, 0x0126) ends the update, shows "V0126" and clears the updating row.
  set->OnUpdateStatus(1, 0x0126);
  EXPECT_EQ(mouse->Status(), kUpToDate);
  EXPECT_EQ(mouse->OldRev(), "V0126");
  EXPECT_EQ(set->UpdatingItem(), nullptr);
  EXPECT_EQ(set->WindowStatus(), kSetWndUpToDate);
  set->Close(0);
  EXPECT_TRUE(RunUntil([] { return !CSetWnd::IsOpen(); }));
}

// Statuses 4 and 6 show progress, 1, 2 and 8 leave the tick enabled, 0 and 7 are grey, and only 5
// shows the ok mark.
TEST(UpdateInfoItemLook, StatusTable) {
  struct Case {
    int status;
    const char* key;
    bool progress, tickEnabled, grey;
  } cases[] = {{0, "LessUpdateText", false, false, true},  {1, "NeedUpdateText", false, true, false},
               {2, "NeedUpdateText", false, true, false},  {3, "DownloadWaitText", false, false, false},
               {4, "DownloadIngText", true, false, false}, {5, "DownloadOkText", false, false, false},
               {6, "UpdateIngText", true, false, false},   {7, "UpdateOkText", false, false, true},
               {8, "UpdateFailText", false, true, false}};
  for (const Case& c : cases) {
    const UpdateItemLook look = LookOfUpdateStatus(c.status);
    EXPECT_STREQ(look.textKey, c.key) << c.status;
    EXPECT_EQ(look.progressShown, c.progress) << c.status;
    EXPECT_EQ(look.tickEnabled, c.tickEnabled) << c.status;
    EXPECT_EQ(look.grey, c.grey) << c.status;
    EXPECT_EQ(look.okShown, c.status == 5) << c.status;
  }
}

// ---------------------------------------------------------------- 0x0D04

class UpdateHandOffTest : public SetWndTest {
 protected:
  // Each hand-off test has the mouse plugged and an updater folder under the test root, given to
  // the window before Start.
  void SetUp() override {
    SetWndTest::SetUp();
    // The trailing slash matters: the updater's path is built by appending the file name to this
    // string.
    updaterFolder = (root / "Update").string() + "/";
    options.updaterFolder = updaterFolder;
    lab.Plug(LabDevice::Mouse);
  }
  // The hooks record instead of asking, starting or ending anything.
  void Record(int answer) {
    // The hooks belong to the main window's launcher, so Record must run after Start.
    CFirmwareUpdateLauncher::Hooks& h = wnd->UpdateLauncher().GetHooks();
    h.messageBox = [this, answer](const std::string& title, const std::string& text, bool isKey, int) {
      // Each box is kept as "title|text", with "|key" when the texts are language keys, and
      // answered with the given value.
      boxes.push_back(title + "|" + text + (isKey ? "|key" : ""));
      return answer;
    };
    // Each start is kept as "file|first argument|folder" and reported as a success without running
    // anything.
    h.start = [this](const std::string& file, const std::vector<std::string>& args, const std::string& dir, std::string*) {
      started.push_back(file + "|" + (args.empty() ? "" : args[0]) + "|" + dir);
      return true;
    };
    h.endProgram = [this] { ended = true; };
    h.showProgress = [this] { progressShown = true; };
  }
  // The first mouse page's command channel, whose hands-off flag the launcher sets and clears.
  device::CDeviceCommandChannel& MouseChannel() { return wnd->DeviceList()->MousePages().front()->CommandChannel(); }
  void PutUpdater() {
    std::filesystem::create_directories(updaterFolder);
    const std::string file = updaterFolder + kFirmwareUpdaterFile;
    // A small shell script marked executable is enough for the launcher to find an updater file.
    std::ofstream(file) << "#!/bin/sh\n";
    chmod(file.c_str(), 0755);
  }

  std::string updaterFolder;
  std::vector<std::string> boxes, started;
  bool ended = false, progressShown = false;
};

// 0x126 and 0x200 count as current: the device is given back with no question and nothing started.
TEST_F(UpdateHandOffTest, CurrentFirmwareOnlyGivesTheDeviceBack) {
  Start();
  ASSERT_TRUE(DevicesRead(1));
  Record(1);
  for (int version : {0x126, 0x200}) {
    // Hands-off is set before each message so the test sees that message clear it.
    MouseChannel().SetHandsOff(true);
    wnd->SendMessage(platform::kUpdateLauncherMessage, 0, version);
    EXPECT_FALSE(MouseChannel().HandsOff()) << version;
    EXPECT_TRUE(wnd->DeviceList()->IsNoDeviceNoticeEnabled()) << version;
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(started.empty());
}

// 0x125 is already old enough for the question.
TEST_F(UpdateHandOffTest, OldFirmwareAsksAndDecliningEndsTheProgram) {
  Start();
  ASSERT_TRUE(DevicesRead(1));
  Record(0);
  wnd->SendMessage(platform::kUpdateLauncherMessage, 0, 0x125);
  ASSERT_EQ(boxes.size(), 1u);
  // The question goes by language keys, title and text.
  EXPECT_EQ(boxes[0], "UpdateTiShi|UpdateTiShiText|key");
  // Declining ends the program instead of leaving it on old firmware, and the device is not held.
  EXPECT_TRUE(ended);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(MouseChannel().HandsOff());
}

// With no updater file the user is told where it was looked for, and the device stays in the
// program's hands.
TEST_F(UpdateHandOffTest, AMissingUpdaterIsToldAndTheDeviceStays) {
  Start();
  ASSERT_TRUE(DevicesRead(1));
  Record(1);
  wnd->SendMessage(platform::kUpdateLauncherMessage, 0, 0x105);
  // The first box is the question, answered yes; the second is the notice.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find("No firmware updater is installed at"), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[1].find(updaterFolder + kFirmwareUpdaterFile), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[1].find("device maker"), std::string::npos) << boxes[1];
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(ended);
  EXPECT_FALSE(MouseChannel().HandsOff());
  EXPECT_TRUE(wnd->DeviceList()->IsNoDeviceNoticeEnabled());
  // The no-device link stays hidden, since the device was never taken away.
  EXPECT_FALSE(wnd->GetPaintManager()->FindControl("No_device_Link")->IsVisible());
}

TEST_F(UpdateHandOffTest, ConfirmedTheUpdaterStartsAndTheProgramKeepsOffTheDevice) {
  Start();
  ASSERT_TRUE(DevicesRead(1));
  PutUpdater();
  Record(1);
  wnd->SendMessage(platform::kUpdateLauncherMessage, 0, 0x105);
  ASSERT_EQ(started.size(), 1u);
  // The updater runs from its own folder with "On the upgrade" as its first argument.
  EXPECT_EQ(started[0], updaterFolder + kFirmwareUpdaterFile + "|On the upgrade|" + updaterFolder);
  EXPECT_TRUE(MouseChannel().HandsOff());
  EXPECT_TRUE(progressShown);
  // Row 0, the mouse, is the row being updated; the settings window uses it to mark that row.
  EXPECT_EQ(wnd->UpdateLauncher().UpdatingKindRow(), 0);
  // While the program keeps off the device, the no-device link shows.
  EXPECT_TRUE(wnd->GetPaintManager()->FindControl("No_device_Link")->IsVisible());
  // A failure report gives the device back.
  wnd->SendMessage(UpdateStatusMessage(), 2, 0);
  EXPECT_FALSE(MouseChannel().HandsOff());
  // After the failure the updating row is -2.
  EXPECT_EQ(wnd->UpdateLauncher().UpdatingKindRow(), -2);
  EXPECT_TRUE(wnd->DeviceList()->IsNoDeviceNoticeEnabled());
}

// The whole flow with the lab's stand-in updater as a process of its own: its
// check sends the mouse's old version, then the question, the hands-off, the
// progress in the settings window, the device back with its new firmware.
TEST_F(UpdateHandOffTest, TheLabUpdaterFlashesTheMouseEndToEnd) {
  // A short private runtime folder: socket paths have a small limit.
  char runtime[] = "/tmp/vrt-XXXXXX";
  // mkdtemp fills in the X's in place, so runtime then names the created folder.
  ASSERT_NE(mkdtemp(runtime), nullptr);
  // Set before Start and before the process is started, so both inherit the same runtime folder.
  setenv("XDG_RUNTIME_DIR", runtime, 1);
  // The launcher looks for the updater in this folder, the one holding the lab's updater program.
  options.updaterFolder = std::filesystem::path(VORLANTH_LAB_UPDATER).parent_path().string() + "/";
  Start();
  ASSERT_TRUE(DevicesRead(1));
  const std::string peerFolder = platform::CPeerMessages::DefaultDirectory(kProductTitle);
  platform::CPeerMessages peers(peerFolder);
  // The test's own peer endpoint is bound to the main window, so messages sent by those names
  // reach that window.
  ASSERT_TRUE(peers.Open(wnd->GetHWND(), "MainWnd", kProductTitle));
  peers.Listen(kUpdateStatusName);
  peers.Listen(kFirmwareCheckName);
  // The lab is reachable from the other process through this endpoint in the same peer folder.
  CLabControlEndpoint labControl(lab, peerFolder);
  ASSERT_TRUE(labControl.Open(kProductTitle));

  CFirmwareUpdateLauncher::Hooks& h = wnd->UpdateLauncher().GetHooks();
  // Every question is answered yes.
  h.messageBox = [this](const std::string& title, const std::string& text, bool, int) {
    boxes.push_back(title + "|" + text);
    return 1;
  };
  // The window this opens is modal; the test opens the same window without a run of its own.
  h.showProgress = [this] { progressShown = true; };
  // The stand-in's check tells the program the mouse's version from a process of its own (0x0D04).
  std::string why;
  // The updater's check runs as its own process in the test root; a failure to start is reported
  // through why.
  ASSERT_TRUE(platform::StartDetachedProgram(VORLANTH_LAB_UPDATER, {"--check"}, root.string(), &why)) << why;
  ASSERT_TRUE(RunUntil([&] { return progressShown; }, 10000));
  // Exactly one question, the old-firmware one, came before the progress was shown.
  EXPECT_EQ(boxes, std::vector<std::string>{"UpdateTiShi|UpdateTiShiText"});
  // The window the progress hook would show is opened here instead, while the update runs.
  CSetWnd* set = wnd->PrepareSettingsWindow(false);
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(RunUntil([&] { return set->ListComplete(); }));
  CUpdateInfoListItemUI* mouse = set->Items().front();
  EXPECT_EQ(mouse->DeviceName(), "MS");
  EXPECT_EQ(mouse->OldRev(), "V0105");

  bool sawProgress = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Progress is remembered once seen, since a fast update can move on before a later poll.
        sawProgress = sawProgress || (mouse->Status() == kUpdating && mouse->Progress() > 0);
        // The loop ends on success or failure, so a failed update shows in the next check instead
        // of waiting 30 s.
        return mouse->Status() == kUpToDate || mouse->Status() == kUpdateFailed;
      },
      30000));
  ASSERT_EQ(mouse->Status(), kUpToDate);
  EXPECT_TRUE(sawProgress);
  EXPECT_EQ(mouse->OldRev(), "V0126");
  EXPECT_EQ(set->WindowStatus(), kSetWndUpToDate);
  // The mouse is back, read again, and reports its new firmware.
  ASSERT_TRUE(RunUntil([&] {
    device::CDeviceCommandChannel& channel = MouseChannel();
    // The mouse is reopened, no longer hands-off, and the version read back from it is the new
    // one.
    return channel.IsOpen() && !channel.HandsOff() && device::ChannelFirmwareVersion(channel) == 0x126;
  }, 10000));
  // The lab's own mouse holds the new firmware, not only the program's view of it.
  EXPECT_EQ(lab.FirmwareVersion(LabDevice::Mouse), 0x126);
  EXPECT_EQ(wnd->FirmwareRows().front().versionText, "V0126");
  CloseSettings();
  labControl.Close();
  peers.Close();
  // The environment and the temporary folder are cleared for the tests that follow.
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(runtime);
}

}  // namespace
}  // namespace app::test
