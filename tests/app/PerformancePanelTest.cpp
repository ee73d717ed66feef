// The performance settings through the router, on the mouse page over the
// lab: what is stored, saved and written for each control, and what is not.
#include <optional>

#include "app/MousePageFixture.h"
#include "app/NotifyRouter.h"
#include "app/PerformanceRoutes.h"
#include "pages/MousePerformancePanel.h"
#include "pages/core/MouseDpi.h"
#include "ui/CheckBoxUI.h"
#include "ui/ComboUI.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"
#include "ui/TabLayoutUI.h"

namespace app::test {
namespace {

// Fixture over the mouse page and the lab. Bind builds the panel and registers its routes, and the
// helpers below change a control the way a user would and then route the notification the window
// would send. Each test calls StartPanel first.
class PerformancePanelTest : public MousePageTest {
 protected:
  // The panel reads `page` through a lambda on every call, so setting `page` to nullptr later
  // leaves the panel with no page. The picker lambda stores the colour it was given in `offered`
  // and returns `pickerAnswer`.
  void Bind() {
    panel = std::make_unique<pages::CMousePerformancePanel>([this] { return page; },
                                                            [this](uint32_t initial) {
                                                              offered = initial;
                                                              return pickerAnswer;
                                                            });
    RegisterPerformanceRoutes(router, *panel);
  }
  // The tests note that the default sensor of 0 gives the lab's 0x3104 sensor. Start must come
  // before Bind so the page exists when the routes are registered.
  void StartPanel(uint16_t sensor = 0) {
    Start(sensor);
    Bind();
  }
  // As the window routes it: the control of that name is the sender.
  RouteResult Route(const std::string& type, const std::string& name) {
    // The sender is looked up in the paint manager by name. A missing control is reported by the
    // EXPECT, but the message is still routed with a null sender.
    ui::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = pm.FindControl(name);
    EXPECT_NE(msg.pSender, nullptr) << name;
    return router.Route(type, name, &msg);
  }
  // A click on an option: it becomes selected, its group's other member
  // reports too, as the controls do.
  void Choose(const std::string& name) {
    // ASSERT_NE only returns from this helper, so the calling test carries on after a missing
    // option.
    auto* option = Control<ui::COptionUI>(name, "Option");
    ASSERT_NE(option, nullptr) << name;
    const std::string group = option->GetGroup();
    std::string left;
    // Only a grouped option looks for the sibling it replaces. That sibling is routed first, so
    // the handlers see the old choice leave and then the new one arrive, in that order.
    if (!group.empty())
      for (const std::string& sibling : SiblingsOf(name))
        if (sibling != name && Control<ui::COptionUI>(sibling, "Option")->IsSelected()) left = sibling;
    option->Selected(true, false);
    if (!left.empty()) Route("selectchanged", left);
    Route("selectchanged", name);
  }
  std::vector<std::string> SiblingsOf(const std::string& name) {
    // The prefix keeps everything up to and including the last '_'. For example,
    // "polling_rate_option_2" gives "polling_rate_option_". A name with no '_' gives npos + 1,
    // which is 0, so the prefix is empty.
    const std::string prefix = name.substr(0, name.rfind('_') + 1);
    std::vector<std::string> names;
    // Up to seven candidates, suffixes 0 to 6. Those the page does not contain are removed below.
    for (int i = 0; i < 7; ++i) names.push_back(prefix + std::to_string(i));
    names.erase(std::remove_if(names.begin(), names.end(),
                               [this](const std::string& n) { return page->FindSubControl(n) == nullptr; }),
                names.end());
    return names;
  }
  // The check state is set first, so the handler reads the new state when the notification
  // arrives.
  void Tick(const std::string& name, bool on) {
    Control<ui::CCheckBoxUI>(name, "CheckBox")->SetCheck(on, false);
    Route("selectchanged", name);
  }
  // "valuechanged" is the notification for a finished slide. The drag notification
  // "movevaluechanged" is routed by hand in the tests that need it.
  void Slide(const std::string& name, int value) {
    Control<ui::CSliderUI>(name, "Slider")->SetValue(value);
    Route("valuechanged", name);
  }

  CNotifyRouter router;
  std::unique_ptr<pages::CMousePerformancePanel> panel;
  // An empty pickerAnswer stands for Cancel. `offered` stays empty until the picker is opened.
  std::optional<uint32_t> pickerAnswer;
  std::optional<uint32_t> offered;
};

TEST_F(PerformancePanelTest, ReportRateOptionStoresSavesAndWritesOnce) {
  StartPanel();
  // Option 0 is chosen first so that option 2 has a selected sibling to leave behind. The log is
  // cleared after it, so only the second choice is counted.
  Choose("polling_rate_option_0");
  lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  Choose("polling_rate_option_2");
  EXPECT_EQ(Stored().GetMouseSystemSettings().reportRate, 2);
  EXPECT_EQ(SettingsWrites(), 1u);  // the option left behind writes nothing
  // Byte 11 of the device record holds the report rate index.
  EXPECT_EQ(DeviceRecord()[11], 2);
}

TEST_F(PerformancePanelTest, SensorOptionsAndCombosWriteTheirWords) {
  StartPanel();
  // Each case holds an action, a reader for the stored word, the expected value and the byte of
  // the device record that must carry it.
  struct Case {
    std::function<void()> act;
    std::function<int(const MouseSystemSettings&)> word;
    int expected;
    size_t recordByte;
  };
  // The item is selected without a notification, and then "itemselect" is routed as the window
  // would send it.
  auto pick = [this](const char* combo, int index) {
    return [this, combo, index] {
      Control<ui::CComboUI>(combo, "Combo")->SelectItem(index, false, false);
      Route("itemselect", combo);
    };
  };
  // The sleep combos map their item index to user data: item 3 of ble_sleep1 gives 10 and item 4
  // of device_sleep2 gives 30. The other combos store the index itself, so 4 and 2.
  const Case cases[] = {
      {[this] { Choose("Silent_Altitude_option_1"); }, [](const auto& s) { return s.silentAltitude; }, 1, 82},
      {[this] { Choose("Linear_Calibration_option_1"); }, [](const auto& s) { return s.linearCalibration; }, 1, 83},
      {[this] { Choose("Ripple_option_1"); }, [](const auto& s) { return s.ripple; }, 1, 84},
      // Sleep combos store the item's user data, the others its position.
      {pick("ble_sleep1_combo", 3), [](const auto& s) { return s.bleSleep1; }, 10, 77},
      {pick("device_sleep2_combo", 4), [](const auto& s) { return s.deviceSleep2; }, 30, 80},
      {pick("Anti_Shake_combo_timeSelect", 4), [](const auto& s) { return s.keyDebounceTime; }, 4, 81},
      {pick("logo_led_mode_combo", 2), [](const auto& s) { return s.logoLedMode; }, 2, 86},
  };
  for (const Case& c : cases) {
    // Both logs are cleared before each case, so the single write counted belongs to that case
    // alone.
    log.commands.clear();
    lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
    c.act();
    EXPECT_EQ(c.word(Stored().GetMouseSystemSettings()), c.expected) << "byte " << c.recordByte;
    EXPECT_EQ(SettingsWrites(), 1u) << "byte " << c.recordByte;
    EXPECT_EQ(DeviceRecord()[c.recordByte], c.expected) << "byte " << c.recordByte;
  }
}

TEST_F(PerformancePanelTest, PointerValuesAreSavedButNeverSent) {
  StartPanel();
  Slide("pointer_speed_slider", 17);
  Slide("double_click_slider", 640);
  // Ticking "scrolls page" sets scrollPage to 1, which the slide below must undo.
  Tick("pointer_precision_check", true);
  Tick("scrolls_page_check", true);
  EXPECT_EQ(Stored().GetMouseSystemSettings().scrollPage, 1);
  // Moving the scroll speed unticks "one page at a time".
  Slide("scroll_speed_slider", 7);
  const MouseSystemSettings s = Stored().GetMouseSystemSettings();
  EXPECT_EQ(s.mouseSpeed, 17);
  EXPECT_EQ(s.doubleClickTime, 640);
  EXPECT_EQ(s.pointerPrecision, 1);
  EXPECT_EQ(s.wheelScrollLines, 7);
  EXPECT_EQ(s.scrollPage, 0);
  EXPECT_FALSE(Control<ui::CCheckBoxUI>("scrolls_page_check", "CheckBox")->GetCheck());
  // No command was recorded for any of these five controls.
  EXPECT_TRUE(log.commands.empty());
}

TEST_F(PerformancePanelTest, DpiSliderStoresThePositionAsTheSensorKeepsIt) {
  struct Case {
    uint16_t sensor;
    bool stored;
  } cases[] = {{0x3104, true}, {0x7B36, true}, {0x3325, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sensor);
    // A fresh fixture is made for each sensor. `page` is cleared in between so nothing points at
    // the torn-down page.
    TearDown();
    page = nullptr;
    SetUp();
    StartPanel(c.sensor);
    const DpiStage before = Stored().GetDpiStages().at(1);
    Slide("DPI_slider_1", 40);
    const DpiStage after = Stored().GetDpiStages().at(1);
    EXPECT_EQ(SettingsWrites(), 1u);
    // The edit always shows the page's DPI for position 40, whether or not the sensor keeps the
    // position.
    EXPECT_EQ(page->FindSubControl("DPI_edit_1")->GetText(), std::to_string(page->DpiOfPosition(40)));
    if (!c.stored) {
      EXPECT_EQ(after.dpiX, before.dpiX);  // resolution bytes stay for other sensors
      EXPECT_EQ(after.dpiY, before.dpiY);
    } else if (c.sensor == 0x7B36) {
      // 40 | 40 << 8 = 40 + 10240 = 10280.
      EXPECT_EQ(after.dpiX, 40 | 40 << 8);  // the low byte in both bytes
    } else {
      EXPECT_EQ(after.dpiX, 40);
    }
    // dpiY stays the same for all three sensors.
    EXPECT_EQ(after.dpiY, before.dpiY);
    // Bytes 13 + 9 + 2 and 3: stage 1's X index in the device record.
    const std::vector<uint8_t> record = DeviceRecord();
    // The low byte comes first: record[24] + 256 × record[25].
    EXPECT_EQ(record[24] | record[25] << 8, after.dpiX);
  }
}

TEST_F(PerformancePanelTest, DraggingShowsTheStageWithoutStoringIt) {
  StartPanel();
  const std::string before = StoredText();
  Control<ui::CSliderUI>("DPI_slider_0", "Slider")->SetValue(30);
  // A drag only refreshes the edit. Nothing is stored and no command is sent.
  Route("movevaluechanged", "DPI_slider_0");
  EXPECT_EQ(page->FindSubControl("DPI_edit_0")->GetText(), std::to_string(page->DpiOfPosition(30)));
  EXPECT_EQ(StoredText(), before);
  EXPECT_TRUE(log.commands.empty());
}

TEST_F(PerformancePanelTest, TypedDpiIsConvertedByTheSensor) {
  StartPanel();  // the lab's 0x3104 sensor
  struct Case {
    const char* typed;
    int position;
  } cases[] = {{"1600", 26}, {"", 0}, {"abc", 0}, {"3000", 54}, {"99999999999999", -1}};
  for (const Case& c : cases) {
    page->FindSubControl("DPI_edit_2")->SetText(c.typed);
    Route("killfocus", "DPI_edit_2");
    const int expected = c.position >= 0 ? c.position : page->PositionOfDpi(0x7FFFFFFF);
    EXPECT_EQ(Stored().GetDpiStages().at(2).dpiX, expected) << c.typed;
    // The slider shows the stored position, capped at the sensor's slider maximum.
    EXPECT_EQ(Control<ui::CSliderUI>("DPI_slider_2", "Slider")->GetValue(),
              std::min(expected, pages::DpiSliderMax(page->Sensor())))
        << c.typed;
  }
}

TEST_F(PerformancePanelTest, TheLastEnabledStageCannotBeSwitchedOff) {
  StartPanel();
  const int stages = static_cast<int>(page->DpiStages().size());
  // The test needs stage 0, stage 1 and a distinct last stage.
  ASSERT_GE(stages, 3);
  for (int i = 0; i < stages; ++i) Tick("DPI_enable_check_" + std::to_string(i), true);
  // Every stage but the last is unticked, which leaves the last stage as the only one enabled.
  for (int i = 0; i + 1 < stages; ++i) Tick("DPI_enable_check_" + std::to_string(i), false);
  const std::string last = "DPI_enable_check_" + std::to_string(stages - 1);
  // The last box is disabled so it cannot be unticked, and its stage stays enabled.
  EXPECT_FALSE(page->FindSubControl(last)->IsEnabled());
  EXPECT_EQ(Stored().GetDpiStages().at(static_cast<size_t>(stages - 1)).enabled, 1);
  EXPECT_EQ(Stored().GetDpiStages().at(0).enabled, 0);
  // A disabled stage's layout is disabled with it.
  EXPECT_FALSE(page->FindSubControl("DPI_layout_0")->IsEnabled());
  // Enabling another stage makes the last one's box usable again.
  Tick("DPI_enable_check_1", true);
  EXPECT_TRUE(page->FindSubControl(last)->IsEnabled());
  EXPECT_TRUE(page->FindSubControl("DPI_layout_1")->IsEnabled());
}

TEST_F(PerformancePanelTest, SelectingAStageMakesItCurrentAndWritesIt) {
  StartPanel();
  // Stage 4 is the target unless it is already current, in which case stage 5 is chosen. Either
  // way the choice is a change.
  const int target = page->Core().CurrentStage() == 4 ? 5 : 4;
  Choose("DPI_select_check_" + std::to_string(target));
  CMouseProfiledata stored = Stored();
  stored.GetDpiStages();  // reads the active stage with the list
  EXPECT_EQ(stored.GetActiveStage(), target);
  EXPECT_EQ(page->Core().CurrentStage(), target);
  // Byte 12 of the device record holds the current stage.
  EXPECT_EQ(DeviceRecord()[12], target);
  EXPECT_EQ(SettingsWrites(), 1u);
  // The current stage's enable box is hidden.
  EXPECT_FALSE(page->FindSubControl("DPI_enable_check_" + std::to_string(target))->IsVisible());
}

TEST_F(PerformancePanelTest, SelectingAStageWritesTheStoredStagesNotWhatTheSlidersShow) {
  StartPanel();  // the lab's 0x3104 sensor
  // A typed value past the sensor's range lands on the slider's end, as stored.
  page->FindSubControl("DPI_edit_2")->SetText("99999999999999");
  Route("killfocus", "DPI_edit_2");
  const uint16_t typed = Stored().GetDpiStages().at(2).dpiX;
  ASSERT_EQ(typed, Control<ui::CSliderUI>("DPI_slider_2", "Slider")->GetValue());
  // A slider moved without a notification is not a choice.
  const uint16_t stage4 = Stored().GetDpiStages().at(4).dpiX;
  // The value 3 must differ from the stored value, or the check below could not tell the two
  // apart.
  ASSERT_NE(stage4, 3);
  Control<ui::CSliderUI>("DPI_slider_4", "Slider")->SetValue(3);
  lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  // Stage 1 is chosen unless it is current, otherwise stage 0, so the selection always changes.
  Choose("DPI_select_check_" + std::to_string(page->Core().CurrentStage() == 1 ? 0 : 1));
  EXPECT_EQ(SettingsWrites(), 1u);
  EXPECT_EQ(Stored().GetDpiStages().at(2).dpiX, typed);
  EXPECT_EQ(Stored().GetDpiStages().at(4).dpiX, stage4);
  EXPECT_EQ(Control<ui::CSliderUI>("DPI_slider_4", "Slider")->GetValue(), stage4) << "the page shows the stored stage";
}

TEST_F(PerformancePanelTest, ColourPickerOkStoresTheStageColourAndCancelChangesNothing) {
  StartPanel();
  const uint32_t shown = page->StageColour(3);
  const std::string before = StoredText();
  // Cancel goes first: the picker is still offered the stage's shown colour, but nothing is stored
  // or sent.
  pickerAnswer.reset();  // Cancel
  Route("click", "DPI_color_option_3");
  EXPECT_EQ(offered, shown);
  EXPECT_EQ(StoredText(), before);
  EXPECT_TRUE(log.commands.empty());

  // 0x12AB7F splits into red 0x12, green 0xAB and blue 0x7F. The control's background takes the
  // same value with 0xFF in the top byte.
  pickerAnswer = 0x12AB7F;
  Route("click", "DPI_color_option_3");
  const DpiStage s = Stored().GetDpiStages().at(3);
  EXPECT_EQ(s.red, 0x12);
  EXPECT_EQ(s.green, 0xAB);
  EXPECT_EQ(s.blue, 0x7F);
  EXPECT_EQ(SettingsWrites(), 1u);
  EXPECT_EQ(page->FindSubControl("DPI_color_option_3")->GetBkColor(), 0xFF12AB7Fu);
  // Stage 3's colour bytes in the device record: 13 + 3 x 9 + 6.
  const std::vector<uint8_t> record = DeviceRecord();
  // 13 + 27 + 6 = 46 for red, then 47 for green and 48 for blue.
  EXPECT_EQ(record[46], 0x12);
  EXPECT_EQ(record[47], 0xAB);
  EXPECT_EQ(record[48], 0x7F);
}

TEST_F(PerformancePanelTest, TheDisplayOnlyDpiPairClampsAndTouchesNoProfile) {
  StartPanel();
  const std::string before = StoredText();
  // 9000 is above this pair's top of 6500, so both the edit and the slider are clamped to 6500.
  page->FindSubControl("yorbe_DPI_edit_2")->SetText("9000");
  Route("killfocus", "yorbe_DPI_edit_2");
  EXPECT_EQ(page->FindSubControl("yorbe_DPI_edit_2")->GetText(), "6500");
  EXPECT_EQ(Control<ui::CSliderUI>("yorbe_DPI_slider_2", "Slider")->GetValue(), 6500);
  Control<ui::CSliderUI>("yorbe_DPI_slider_2", "Slider")->SetValue(800);
  Route("movevaluechanged", "yorbe_DPI_slider_2");
  EXPECT_EQ(page->FindSubControl("yorbe_DPI_edit_2")->GetText(), "800");
  EXPECT_EQ(StoredText(), before);
  EXPECT_TRUE(log.commands.empty());
}

TEST_F(PerformancePanelTest, SettingsTabsFollowTheirOptions) {
  StartPanel();
  Choose("mouse_device_seting_option_2");
  auto* tabs = Control<ui::CTabLayoutUI>("mouse_device_seting_layout", "TabLayout");
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->GetCurSel(), 2);
  // Index 9 lies past the last tab, so the first option is selected and option 2 is cleared.
  page->SelectSettingsTab(9);  // beyond the tabs: the first
  EXPECT_TRUE(page->IsOptionSelected("mouse_device_seting_option_0"));
  EXPECT_FALSE(page->IsOptionSelected("mouse_device_seting_option_2"));
}

TEST_F(PerformancePanelTest, WithoutASelectedPageHandlersDoNothing) {
  StartPanel();
  pages::CZenthariMouseDevice* kept = page;
  // The lambda from Bind now returns nullptr.
  page = nullptr;  // the panel now finds no selected page
  const std::string before = StoredTextOf(kept);
  for (const auto& [type, name] : std::vector<std::pair<std::string, std::string>>{
           {"selectchanged", "polling_rate_option_1"},
           {"valuechanged", "DPI_slider_0"},
           {"click", "DPI_color_option_0"},
           {"itemselect", "ble_sleep1_combo"},
           {"killfocus", "DPI_edit_0"}})
    EXPECT_EQ(Route(type, name), RouteResult::Served) << name;
  EXPECT_EQ(StoredTextOf(kept), before);
  EXPECT_TRUE(log.commands.empty());
  // The page is restored so the fixture's teardown sees it again.
  page = kept;
}

}  // namespace
}  // namespace app::test
