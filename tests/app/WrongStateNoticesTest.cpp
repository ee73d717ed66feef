// What the main window shows when no device page can be worked with: the
// notices cover the page area completely (no hosted DPI box of the page under
// them shows through), a sleeping wireless mouse is named as asleep and its
// page comes back when it wakes, and an unusable data folder leaves the page
// showing what the mouse reported with a notice that names the folder.
#include <functional>
#include <vector>

#include "RealMousePageWindow.h"
#include "app/StatusNotice.h"
#include "pages/UserNotice.h"
#include "pages/core/MouseDpi.h"
#include "pages/core/MouseSettingsRecord.h"

namespace app::test {
namespace {

class WrongStateNotices : public RealMousePageWindow {
 protected:
  CDeviceListController& List() { return *wnd->DeviceList(); }
  // The notice over the page area, and the pages under it out of sight.
  void ExpectNoticeCovers(const char* text, const char* hint) {
    EXPECT_TRUE(Shown("No_device_Link"));
    EXPECT_EQ(Find("nodevice_text_label")->GetText(), Words(text));
    EXPECT_EQ(Find("nodevice_hint_label")->GetText(), Words(hint));
    EXPECT_FALSE(Shown("device_switch"));
    for (int stage = 0; stage < pages::CZenthariMouseDevice::kStageCount; ++stage)
      EXPECT_FALSE(DpiBoxOnScreen(stage)) << "DPI box " << stage << " shows through the notice";
  }
  void ExpectMousePageShown() {
    EXPECT_FALSE(Shown("No_device_Link"));
    EXPECT_TRUE(Shown("device_switch"));
    EXPECT_EQ(List().SelectedPage(), MousePage());
    EXPECT_TRUE(DpiBoxOnScreen(0));
  }
};

TEST_F(WrongStateNotices, TheWindowSaysWhatIsTrueAndHidesWhatItCannotShow) {
  struct Case {
    const char* name;
    std::function<void()> before;  // ahead of the window's start
    std::function<void()> check;
  };
  const Case cases[] = {
      {"no device: the notice alone, no page showing through",
       [] {},
       [&] {
         ASSERT_TRUE(wnd->GetWidget()->isVisible());
         ExpectNoticeCovers("main_no_device_text", "main_no_device_hint");
         // A device arriving takes the notice away and shows its page.
         lab.Plug(sim::LabDevice::Mouse);
         ASSERT_TRUE(RunUntil([&] { return List().SelectedPage() != nullptr; }));
         ExpectMousePageShown();
         lab.Unplug(sim::LabDevice::Mouse);
         ASSERT_TRUE(RunUntil([&] { return Shown("No_device_Link"); }));
         ExpectNoticeCovers("main_no_device_text", "main_no_device_hint");
       }},
      {"the receiver's mouse asleep: said so, and its page back when it wakes",
       [&] {
         lab.SetLinkAsleep(true);
         lab.Plug(sim::LabDevice::Receiver);
       },
       [&] {
         ASSERT_TRUE(RunUntil([&] { return List().AnyDeviceAsleep(); }));
         ExpectNoticeCovers("main_asleep_text", "main_asleep_hint");
         EXPECT_TRUE(MousePage()->CommandChannel().IsOpen());
         lab.SetLinkAsleep(false);
         ASSERT_TRUE(RunUntil([&] { return List().SelectedPage() == MousePage(); }));
         ExpectMousePageShown();
         EXPECT_FALSE(List().AnyDeviceAsleep());
         // Asleep again while shown: the page goes, the notice names the sleep again.
         lab.SetLinkAsleep(true);
         ASSERT_TRUE(RunUntil([&] { return Shown("No_device_Link"); }));
         ExpectNoticeCovers("main_asleep_text", "main_asleep_hint");
         // The receiver pulled: nothing is asleep, nothing is there.
         lab.Unplug(sim::LabDevice::Receiver);
         ASSERT_TRUE(RunUntil([&] { return !List().AnyDeviceAsleep(); }));
         ExpectNoticeCovers("main_no_device_text", "main_no_device_hint");
       }},
      {"the receiver's mouse asleep, then its cable plugged: no sleep claimed, its page over the cable",
       [&] {
         lab.SetLinkAsleep(true);
         lab.Plug(sim::LabDevice::Receiver);
       },
       [&] {
         ASSERT_TRUE(RunUntil([&] { return List().AnyDeviceAsleep(); }));
         lab.Plug(sim::LabDevice::Mouse);
         ASSERT_TRUE(RunUntil([&] { return List().SelectedPage() == MousePage(); }));
         EXPECT_FALSE(MousePage()->CommandChannel().IsReceiver());
         EXPECT_FALSE(List().AnyDeviceAsleep());
         ExpectMousePageShown();
       }},
      {"a data folder that cannot be made: the mouse's own stages and a notice naming the folder",
       [&] {
         MakeDataFolderUnusable();
         // Stage 1 of the mouse differs from the shipped default profile's.
         ASSERT_TRUE(lab.WriteArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Settings,
                                   pages::record::kStages + 2, {40, 0}));
         lab.Plug(sim::LabDevice::Mouse);
       },
       [&] {
         CStatusNotice& notice = wnd->StatusNotice();
         ASSERT_TRUE(RunUntil([&] { return notice.IsShown(); }));
         EXPECT_EQ(notice.ShownKey(), pages::kNoticeFolderUnwritable);
         const std::string folder = (root / "user" / "mouse").string() + "/";
         EXPECT_EQ(Find("status_notice_text")->GetText(), Words(pages::kNoticeFolderUnwritable) + "\n" + folder);
         ExpectMousePageShown();
         pages::CZenthariMouseDevice* page = MousePage();
         std::vector<uint8_t> area = lab.ReadArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Settings);
         area.resize(pages::kMouseSettingsRecordSize);
         pages::MouseSettingsRecord record{};
         std::copy(area.begin(), area.end(), record.begin());
         const uint16_t sensor = page->Sensor().id;
         for (int stage = 0; stage < pages::CZenthariMouseDevice::kStageCount; ++stage) {
           const DpiStage s = pages::StageFromRecord(record, static_cast<size_t>(stage));
           EXPECT_EQ(DpiBoxText(stage), std::to_string(page->DpiOfPosition(pages::StageSliderPosition(s, sensor))))
               << "stage " << stage;
         }
         EXPECT_EQ(page->DpiStages()[0].dpiX, 40);
         // Nothing can be saved, so the notice stays.
         EXPECT_FALSE(std::filesystem::is_directory(root / "user"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    Start();
    c.check();
    TearDown();
    for (sim::LabDevice d : {sim::LabDevice::Mouse, sim::LabDevice::Receiver})
      if (lab.IsPlugged(d)) lab.Unplug(d);
    lab.SetLinkAsleep(false);
    SetUp();
  }
}

}  // namespace
}  // namespace app::test
