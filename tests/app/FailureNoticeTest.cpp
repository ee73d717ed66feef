// A save or a device write that fails is told to the user in the main
// window's one-line notice, with the words of its cause, instead of passing
// in silence; the next success takes it away, and a passing notice goes by
// itself.
#include <functional>

#include "RealMousePageWindow.h"
#include "app/StatusNotice.h"
#include "config/MouseProfiledata.h"
#include "device/DeviceCommands.h"
#include "pages/UserNotice.h"
#include "sim/LabFault.h"
#include "ui/ComboUI.h"
#include "ui/SliderUI.h"

namespace app::test {
namespace {

// Fixture over the real mouse page window. Its helpers start with a read mouse, make the mouse
// refuse settings writes, drive panel controls through notifications, and read back the report
// rate from both the profile file and the device.
class FailureNotice : public RealMousePageWindow {
 protected:
  void StartWithMouse() {
    lab.Plug(sim::LabDevice::Mouse);
    Start();
    ASSERT_NE(BoundMousePage(), nullptr);
    // Every case starts from a successful read, so any notice comes only from what the case does
    // afterwards.
    ASSERT_TRUE(RunUntil([&] { return MousePage()->LastReadResult() == device::kResultOk; }));
  }
  CStatusNotice& Notice() { return wnd->StatusNotice(); }
  std::string NoticeText() { return Find("status_notice_text")->GetText(); }
  // A status fault on the WriteMemory command, injected with count -1.
  // GoesOnTheNextSuccessOrByItself lifts it with ClearFaults before expecting a success.
  void RefuseSettingsWrites() {
    sim::LabFault refuse;
    refuse.kind = sim::LabFaultKind::Status;
    refuse.command = static_cast<int>(device::CommandCode::WriteMemory);
    refuse.count = -1;
    lab.InjectFault(sim::LabDevice::Mouse, refuse);
  }
  // The click goes through the window's paint manager, the same path a user's click takes.
  void Click(const char* name) { wnd->GetPaintManager()->SendNotify(Find(name), ui::notify::kClick); }
  void SlidePointerSpeed(int value) {
    auto* slider = static_cast<ui::CSliderUI*>(Find("pointer_speed_slider")->GetInterface("Slider"));
    slider->SetValue(value);
    wnd->GetPaintManager()->SendNotify(slider, ui::notify::kValueChanged);
  }
  // The profile is loaded again from its file, so this is what reached the disk, not the page's
  // copy in memory.
  int StoredReportRate() {
    CMouseProfiledata stored;
    stored.LoadDocument(MousePage()->GetProfileFilePath());
    return stored.GetMouseSystemSettings().reportRate;
  }
  // Byte 11 of the lab mouse's settings area is where these tests read the report rate the device
  // holds.
  uint8_t DeviceReportRate() { return lab.ReadArea(sim::LabFirmwareKind::Mouse, sim::LabArea::Settings)[11]; }
};

TEST_F(FailureNotice, EachFailedSaveOrWriteShowsItsCause) {
  // The profile-files notice names this folder, ending in a slash, on a second line.
  const std::string kindFolder = (root / "user" / "mouse").string() + "/";
  struct Case {
    const char* name;
    std::function<void()> arrange;  // after the start, with the mouse read
    std::function<void()> act;
    const char* key;
    std::string detail;
    std::function<void()> alsoTrue;
  };
  // Each case arranges a failure after the start, acts through the UI, then checks the notice key
  // and its text: the key's words, plus a newline and the detail when one is given. A last check
  // confirms what did succeed.
  const Case cases[] = {
      {"a panel setting that cannot be saved: the mouse still took it",
       [&] { MakeDataFolderUnusable(); }, [&] { Choose("polling_rate_option_2"); }, pages::kNoticeSaveFailed, "",
       [&] { EXPECT_EQ(DeviceReportRate(), 2); }},
      {"a panel setting the mouse refuses: the profile still keeps it",
       [&] { RefuseSettingsWrites(); }, [&] { Choose("polling_rate_option_2"); }, pages::kNoticeWriteFailed, "",
       [&] { EXPECT_EQ(StoredReportRate(), 2); }},
      {"neither saved nor taken",
       [&] {
         MakeDataFolderUnusable();
         RefuseSettingsWrites();
       },
       [&] { Choose("polling_rate_option_2"); }, pages::kNoticeWriteAndSaveFailed, "", [] {}},
      {"a pointer value, kept only in the profile, that cannot be saved",
       [&] { MakeDataFolderUnusable(); }, [&] { SlidePointerSpeed(17); }, pages::kNoticeSaveFailed, "", [] {}},
      {"a new profile that cannot be written names the folder",
       [&] { MakeDataFolderUnusable(); }, [&] { Click("device_add_btn"); }, pages::kNoticeProfileFilesFailed,
       kindFolder, [] {}},
      {"a chosen profile the mouse refuses",
       [&] {
         Click("device_add_btn");
         ASSERT_FALSE(Notice().IsShown());
         RefuseSettingsWrites();
       },
       [&] {
         auto* combo = static_cast<ui::CComboUI*>(Find("device_profile_combo")->GetInterface("Combo"));
         ASSERT_EQ(combo->GetCount(), 2);
         combo->SelectItem(1);
         ASSERT_TRUE(RunUntil([&] { return Notice().IsShown(); }));
       },
       pages::kNoticeSwitchFailed, "", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.noticeShowMs = 60000;  // nothing goes by itself while this looks
    StartWithMouse();
    c.arrange();
    ASSERT_FALSE(Notice().IsShown());
    c.act();
    // The notice must already be up when the act returns, except in the combo case, which waits
    // for it itself.
    EXPECT_TRUE(Notice().IsShown());
    EXPECT_EQ(Notice().ShownKey(), c.key);
    EXPECT_EQ(NoticeText(), Words(c.key) + (c.detail.empty() ? "" : "\n" + c.detail));
    c.alsoTrue();
    // TearDown then SetUp rebuild the fixture, so the next case starts with no faults and a usable
    // data folder.
    TearDown();
    SetUp();
  }
}

TEST_F(FailureNotice, GoesOnTheNextSuccessOrByItself) {
  options.noticeShowMs = 60000;
  StartWithMouse();
  RefuseSettingsWrites();
  Choose("polling_rate_option_2");
  ASSERT_EQ(Notice().ShownKey(), pages::kNoticeWriteFailed);
  // With the faults cleared, the next setting write succeeds and takes the notice down, even with
  // the 60000 show time.
  lab.ClearFaults(sim::LabDevice::Mouse);
  Choose("polling_rate_option_3");
  EXPECT_FALSE(Notice().IsShown());
  EXPECT_FALSE(Shown("status_notice"));
  TearDown();
  SetUp();

  // A 20 show time lets the notice go by itself within the wait.
  options.noticeShowMs = 20;
  StartWithMouse();
  RefuseSettingsWrites();
  Choose("polling_rate_option_2");
  ASSERT_TRUE(Notice().IsShown());
  EXPECT_TRUE(RunUntil([&] { return !Shown("status_notice"); }));
}

}  // namespace
}  // namespace app::test
