// The mouse page over the lab: what a read shows, what the mouse's own
// notifications change, and a profile switch.
#include "app/MousePageFixture.h"

#include "config/ProfileList.h"
#include "pages/core/MouseDpi.h"
#include "ui/CheckBoxUI.h"
#include "ui/ComboUI.h"
#include "ui/ListUI.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"

namespace app::test {
namespace {

// Asks the page, not the option control, whether the named option is selected.
bool Selected(pages::CZenthariMouseDevice* page, const std::string& name) { return page->IsOptionSelected(name); }

TEST_F(MousePageTest, ReadingTheMouseFillsStagesOptionsCombosAndTheKeyList) {
  Start();
  const MouseSystemSettings& s = page->SystemSettings();
  // Rates above 3 expect option 0: reportRate 5 expects polling_rate_option_0, and reportRate 2
  // expects option 2.
  EXPECT_TRUE(Selected(page, "polling_rate_option_" + std::to_string(s.reportRate > 3 ? 0 : s.reportRate)));
  const int current = page->Core().CurrentStage();
  const std::vector<DpiStage>& stages = page->DpiStages();
  ASSERT_FALSE(stages.empty());
  // At most seven stages are checked, one for each DPI row in the layout.
  for (int i = 0; i < static_cast<int>(stages.size()) && i < 7; ++i) {
    const std::string n = std::to_string(i);
    const DpiStage& st = stages[static_cast<size_t>(i)];
    auto* slider = Control<ui::CSliderUI>("DPI_slider_" + n, "Slider");
    ASSERT_NE(slider, nullptr);
    // The 0x3104 sensor's slider ends 10 below the block's range.
    EXPECT_EQ(slider->GetMaxValue(), pages::DpiSliderMax(page->Sensor()));
    // The slider shows dpiX clamped to its maximum, and the edit shows the DPI of that slider
    // position rather than dpiX itself.
    EXPECT_EQ(slider->GetValue(), std::min<int>(st.dpiX, slider->GetMaxValue())) << "stage " << i;
    EXPECT_EQ(page->FindSubControl("DPI_edit_" + n)->GetText(), std::to_string(page->DpiOfPosition(slider->GetValue())));
    EXPECT_EQ(Selected(page, "DPI_select_check_" + n), i == current);
    // The current stage's enable box is hidden: it cannot be switched off.
    EXPECT_EQ(page->FindSubControl("DPI_enable_check_" + n)->IsVisible(), i != current);
    EXPECT_EQ(page->FindSubControl("DPI_color_option_" + n)->GetBkColor(),
              0xFF000000u | (st.red << 16) | (st.green << 8) | st.blue);
  }
  auto* sleep = Control<ui::CComboUI>("ble_sleep2_combo", "Combo");
  ASSERT_GE(sleep->GetCurSel(), 0);
  // The selection is matched by user data, so a bleSleep2 of 5 must select the item whose user
  // data is "5".
  EXPECT_EQ(sleep->GetItemAt(sleep->GetCurSel())->GetUserData(), std::to_string(s.bleSleep2));
  EXPECT_EQ(Control<ui::CComboUI>("Anti_Shake_combo_timeSelect", "Combo")->GetCurSel(), s.keyDebounceTime);
  // One key list row per key that has a function, named by the key.
  auto* list = Control<ui::CListUI>("device_setkeyinfo_list", "List");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 11);
  EXPECT_FALSE(page->KeyControls()[0]->GetText().empty());
}

TEST_F(MousePageTest, ValuesOutsideTheOptionsShowTheFirstOption) {
  Start();
  MouseSystemSettings s = page->SystemSettings();
  // Both values lie outside their option groups.
  s.reportRate = 7;
  s.ripple = 3;
  page->Core().CommitSystemSettings(s);
  page->RefreshPage();
  EXPECT_TRUE(Selected(page, "polling_rate_option_0"));
  EXPECT_FALSE(Selected(page, "polling_rate_option_4"));
  EXPECT_TRUE(Selected(page, "Ripple_option_0"));
}

TEST_F(MousePageTest, AStageSwitchOnTheMouseRefreshesThePageOnTheUiThread) {
  Start();
  ASSERT_TRUE(page->OpenNotificationListenerFor(entries[5]));
  const int before = page->Core().CurrentStage();
  // The target always differs from the current stage: 2, or 3 when 2 is already current.
  const int target = before == 2 ? 3 : 2;
  ASSERT_TRUE(lab.SwitchProfileAndStage(sim::LabDevice::Mouse, 0, static_cast<uint8_t>(target)));
  // The listener thread sees the code; the controls change only once the UI
  // thread runs the refresh it posted.
  ASSERT_TRUE(RunUntil([&] { return Selected(page, "DPI_select_check_" + std::to_string(target)); }));
  EXPECT_EQ(page->Core().CurrentStage(), target);
  EXPECT_FALSE(Selected(page, "DPI_select_check_" + std::to_string(before)));
}

TEST_F(MousePageTest, SwitchingProfilesLoadsTheOtherFileShowsItAndWritesItsSettings) {
  Start();
  CProfileListModel profiles;
  profiles.SetDeviceKind(2);
  profiles.SetProfileFolders(page->DataFolder(), page->DefaultProfilePath());
  ASSERT_TRUE(profiles.LoadProfileList());
  ASSERT_EQ(profiles.AddProfile(), ProfileAddResult::Done);
  const std::string uuid = profiles.GetProfileUuid(1);
  // The new profile reports at 125 Hz (option 0).
  CMouseProfiledata other;
  other.SetProfilePath(page->DataFolder() + uuid + ".Json");
  other.LoadDocument(page->DataFolder() + uuid + ".Json");
  MouseSystemSettings s = other.GetMouseSystemSettings();
  s.reportRate = 0;
  other.SetMouseSystemSettings(s);
  // Saved before the switch, so the switch has to load this file and send its settings.
  ASSERT_TRUE(other.SaveDocument());

  page->SwitchToProfile(uuid);
  EXPECT_EQ(page->GetProfileFilePath(), page->DataFolder() + uuid + ".Json");
  EXPECT_TRUE(Selected(page, "polling_rate_option_0"));
  EXPECT_GE(SettingsWrites(), 1u);
  // After the switch, byte 11 of the mouse's settings record must read 0.
  EXPECT_EQ(DeviceRecord()[11], 0);
}

TEST_F(MousePageTest, WithoutAnOpenChannelNothingIsSentAndNothingBreaks) {
  Start();
  // Only the channel is marked closed; the lab's mouse stays plugged.
  page->CommandChannel().SetOpen(false);
  EXPECT_EQ(page->WriteSettings(0, 0), 0);
  EXPECT_EQ(page->SendProfileToDevice(), 0);
  page->ReadDeviceSettings();
  page->ReadBattery();
  // The log was cleared at the end of Start, so any entry here would come from these calls.
  EXPECT_TRUE(log.commands.empty());
}

}  // namespace
}  // namespace app::test
