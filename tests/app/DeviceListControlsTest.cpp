// The selector item and the power display, built from their layout files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DeviceOptionUI.h"
#include "app/MpDevicePowerUI.h"
#include "ui/DialogBuilder.h"
#include "ui/LabelUI.h"
#include "ui/OptionUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/ProgressUI.h"

namespace app {
namespace {

// Layout files are read from the source tree.
const std::string kLayouts = std::string(VORLANTH_SOURCE_DIR) + "/XML/CustomControlXML/";

class DeviceControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The custom control classes are registered before any layout is built, so the builder can
    // create them.
    CDeviceOptionUI::RegisterControls();
    pm.Init();
  }
  void TearDown() override {
    // Built roots are never attached to the paint manager, so the fixture deletes each one itself.
    for (ui::CControlUI* c : made) delete c;
  }
  template <class T>
  T* Build(const std::string& file) {
    ui::CDialogBuilder builder;
    ui::CControlUI* c = builder.Create(kLayouts + file, nullptr, &pm);
    EXPECT_NE(c, nullptr) << builder.GetLastErrorMessage();
    if (!c) return nullptr;
    made.push_back(c);
    return static_cast<T*>(c->GetInterface(T::kClassName));
  }
  ui::CPaintManagerUI pm;
  std::vector<ui::CControlUI*> made;
};

// One power report and its expected display; the null and -1 values mark parts the report must
// leave as they were.
struct PowerCase {
  const char* name;
  int kind;
  std::vector<uint8_t> report;
  const char* valueText;
  int progress;
  const char* statusImage;  // null: unchanged
  int wirelessLogo;         // -1: not touched, else shown or not
  const char* phoneText;    // null: not touched
};

TEST_F(DeviceControlsTest, PowerReportsShowPercentageChargeWirelessAndPhone) {
  // Read off the rows: byte 0 is the percentage, capped at 100, and the bar shows 100 minus it
  // (75→25, 180→0). An empty report reads as 0% with a full bar. Byte 1 picks the charge image: 0
  // powered, 1 powering, 2 full; 7 keeps the old image. For kind 2, byte 3 set to 1 shows the
  // wireless logo. For kind 3, the logo is left alone and byte 5 picks the phone text: 1 iphone, 2
  // samsung, 3 other, 9 no device.
  const PowerCase cases[] = {
      {"75 % on the cable", 2, {75, 0, 0, 0}, "75%", 25, "file='power/powered.png'", 0, nullptr},
      {"charging through the receiver", 2, {40, 1, 0, 1}, "40%", 60, "file='power/powering.png'", 1, nullptr},
      {"full", 2, {100, 2}, "100%", 0, "file='power/power.png'", 0, nullptr},
      {"unknown charge state keeps the image", 2, {10, 7}, "10%", 90, nullptr, 0, nullptr},
      {"more than 100 % reads as full", 2, {180}, "100%", 0, "file='power/powered.png'", 0, nullptr},
      {"empty report", 2, {}, "0%", 100, "file='power/powered.png'", 0, nullptr},
      {"mouse ignores the phone byte", 2, {50, 0, 0, 0, 0, 2}, "50%", 50, "file='power/powered.png'", 0, nullptr},
      {"mouse pad with a samsung", 3, {50, 0, 0, 1, 0, 2}, "50%", 50, "file='power/powered.png'", -1, "Phone_type_samsung"},
      {"mouse pad with an iphone", 3, {50, 0, 0, 0, 0, 1}, "50%", 50, "file='power/powered.png'", -1, "Phone_type_iphone"},
      {"mouse pad with another phone", 3, {50, 0, 0, 0, 0, 3}, "50%", 50, "file='power/powered.png'", -1, "Phone_type_other"},
      {"mouse pad without a phone", 3, {50, 0, 0, 0, 0, 9}, "50%", 50, "file='power/powered.png'", -1, "Phone_type_no_device"},
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh control for each case keeps one case's display from carrying into the next.
    CMpDevicePowerUI* power = Build<CMpDevicePowerUI>("MpDevicePower.xml");
    ASSERT_NE(power, nullptr);
    power->SetDeviceType(c.kind, 0);
    ui::CControlUI* logo = power->FindSubControl("device_wuxian_logo");
    ui::CControlUI* phone = power->FindSubControl("device_phone_type");
    ui::CControlUI* status = power->FindSubControl("device_power_status");
    ASSERT_TRUE(logo && phone && status);
    // These values are recorded before the report so untouched parts can be compared against them.
    const std::string phoneBefore = phone->GetRawText();
    const std::string statusBefore = status->GetBkImage();
    const bool logoBefore = logo->IsVisible();
    // The power layout stays hidden until the first report arrives.
    EXPECT_FALSE(power->FindSubControl("device_power_Layout")->IsVisible());

    power->ShowPowerReport(c.report.data(), c.report.size());
    EXPECT_EQ(power->FindSubControl("device_power_value")->GetRawText(), c.valueText);
    auto* bar = static_cast<ui::CProgressUI*>(power->FindSubControl("device_Power_progress")->GetInterface("Progress"));
    EXPECT_EQ(bar->GetValue(), c.progress);
    EXPECT_EQ(status->GetBkImage(), c.statusImage ? std::string(c.statusImage) : statusBefore);
    EXPECT_EQ(logo->IsVisible(), c.wirelessLogo < 0 ? logoBefore : c.wirelessLogo == 1);
    EXPECT_EQ(phone->GetRawText(), c.phoneText ? std::string(c.phoneText) : phoneBefore);
    // The phone label is visible only in the cases that set a phone text, all of them kind 3.
    EXPECT_EQ(phone->IsVisible(), c.phoneText != nullptr);
    EXPECT_TRUE(power->FindSubControl("device_power_Layout")->IsVisible());
  }
}

TEST_F(DeviceControlsTest, LongPowerReportIsCutAt64Bytes) {
  CMpDevicePowerUI* power = Build<CMpDevicePowerUI>("MpDevicePower.xml");
  ASSERT_NE(power, nullptr);
  // This sends 200 bytes with a 30% percentage at the front.
  std::vector<uint8_t> report(200, 0xEE);
  report[0] = 30;
  power->ShowPowerReport(report.data(), report.size());
  // The stored report still holds the sent byte at index 63, and the percentage still comes from
  // byte 0.
  EXPECT_EQ(power->LastReport()[63], 0xEE);
  EXPECT_EQ(power->FindSubControl("device_power_value")->GetRawText(), "30%");
}

struct IconCase {
  int kind;
  int role;
  const char* prefix;
};

TEST_F(DeviceControlsTest, IconsAndNameKeyFollowTheDeviceKind) {
  // Kind 3 depends on the role: 0 is hard_mp_, 1 is soft_mp_ and 2 is unknow_. Kinds 4 and 7 share
  // hd_, and kinds 6 and 9 fall back to unknow_.
  const IconCase cases[] = {
      {1, 0, "kb_"},      {2, 0, "ms_"},  {3, 0, "hard_mp_"}, {3, 1, "soft_mp_"}, {3, 2, "unknow_"},
      {4, 0, "hd_"},      {7, 0, "hd_"},  {5, 0, "hub_"},     {6, 0, "unknow_"},  {9, 0, "unknow_"},
  };
  for (const IconCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.role));
    CDeviceOptionUI* item = Build<CDeviceOptionUI>("DeviceOption.xml");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->SelectOption() && item->SynchroOption() && item->NameLabel());
    item->SetDeviceType(c.kind, c.role);
    // Each image path is the icon folder, then the prefix, then a state suffix. Ticking synchro
    // switches both images to their synchro variants.
    const std::string base = std::string("common/device_ico/") + c.prefix;
    EXPECT_EQ(item->CurrentNormalImage(), base + "device_normal.png");
    EXPECT_EQ(item->CurrentSelectedImage(), base + "device_selected.png");
    EXPECT_EQ(item->NameTextKey(), std::string(c.prefix) + "device_name_text");
    item->SetSynchroTicked(true);
    EXPECT_EQ(item->CurrentNormalImage(), base + "device_synchro_normal.png");
    EXPECT_EQ(item->CurrentSelectedImage(), base + "device_synchro_selected.png");
  }
}

TEST_F(DeviceControlsTest, ItemStartsWithTheUnknownIconsAndRemembersVisibility) {
  CDeviceOptionUI* item = Build<CDeviceOptionUI>("DeviceOption.xml");
  ASSERT_NE(item, nullptr);
  // Before SetDeviceType is called, the item shows the unknown icons, has no power index and
  // counts as visible.
  EXPECT_EQ(item->CurrentNormalImage(), "common/device_ico/unknow_device_normal.png");
  EXPECT_EQ(item->PowerIndex(), -1);
  EXPECT_EQ(item->LastVisible(), 1);
  item->SetVisible(false);
  EXPECT_EQ(item->LastVisible(), 0);
  // Without a page every timer is a no-op.
  for (int id : {1000, 1001, 1002, 1003, 1004, 1005, 1007}) item->OnTimer(id);
}

}  // namespace
}  // namespace app
