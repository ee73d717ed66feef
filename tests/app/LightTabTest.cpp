// The mouse page's Lighting tab through the router, on the lab's cable
// mouse: each control of the lighting editor stores, saves and writes the
// record, the preview takes the new settings at once, typed colours are
// clamped, and Synchronise and leaving it drive the page's sync flag.
#include <string>

#include "app/LightRoutes.h"
#include "app/MousePageFixture.h"
#include "app/NotifyRouter.h"
#include "editors/LightControlUI.h"
#include "lighting/SyncLightWorker.h"
#include "ui/ColorPaletteUI.h"
#include "ui/ComboUI.h"
#include "ui/OptionUI.h"
#include "ui/SliderUI.h"

namespace app::test {
namespace {

class LightTabTest : public MousePageTest {
 protected:
  // Runs the base suite setup first, then registers the lighting editor's control class once for
  // the whole suite, before any test builds the page that LightEditorOf then searches.
  static void SetUpTestSuite() {
    MousePageTest::SetUpTestSuite();
    editors::CLightControlUI::RegisterControlClass();
  }
  // Each test must call this before Route: it starts the page, finds its lighting editor, and
  // registers the lighting routes. The context's lambdas capture the fixture and read page when a
  // route runs, and the sync state and worker are the fixture's own members.
  void StartTab() {
    Start(0, true);
    editor = LightEditorOf(page);
    ASSERT_NE(editor, nullptr);
    LightRouteContext c;
    c.selectedPage = [this] { return page; };
    c.allPages = [this] { return std::vector<pages::CZenthariUSBDevice*>{page}; };
    c.syncState = &state;
    c.syncWorker = &worker;
    RegisterLightRoutes(router, std::move(c));
  }
  // Builds the notification a control would send, with the control found by name as its sender; a
  // missing name fails the expectation but is still routed, with a null sender.
  RouteResult Route(const std::string& type, const std::string& name) {
    ui::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = page->FindSubControl(name);
    EXPECT_NE(msg.pSender, nullptr) << name;
    return router.Route(type, name, &msg);
  }
  // Bytes 1..8 of the record the mouse has: effect, brightness, 4 - speed,
  // direction, colourful, red, green, blue.
  std::vector<uint8_t> LightBytes() const {
    // Byte 0 is skipped and bytes 1 to 8 are kept, so the record must be at least 9 bytes long.
    const std::vector<uint8_t> r = DeviceRecord();
    return std::vector<uint8_t>(r.begin() + 1, r.begin() + 9);
  }
  std::vector<uint8_t> BytesOf(const LightInfo& l) const {
    // Same byte order as LightBytes, with speed inverted the same way: a stored speed of 3 gives
    // byte 1, and speed 0 gives 4.
    return {l.selectItem, l.light, static_cast<uint8_t>(4 - l.speed), l.fx, l.multiColor, l.red, l.green, l.blue};
  }

  CNotifyRouter router;
  lighting::CSyncLightState state;
  lighting::CSyncLightWorker worker{state};
  editors::CLightControlUI* editor = nullptr;
};

// The cases run in order on one page, each expecting the settings the one before left.
TEST_F(LightTabTest, EachControlStoresSavesWritesAndThePreviewFollows) {
  StartTab();
  struct Case {
    const char* name;
    std::function<void()> act;
    std::function<void(LightInfo&)> expect;  // applied to the record before
  };
  const Case cases[] = {
      {"effect",
       [this] {
         Control<ui::CComboUI>("light_combo_modeSelect", "Combo")->SelectItem(6, false, false);
         Route("itemselect", "light_combo_modeSelect");
       },
       [](LightInfo& l) { l.selectItem = 6; }},
      {"brightness",
       [this] {
         Control<ui::CSliderUI>("deng_light_slider", "Slider")->SetValue(1);
         Route("valuechanged", "deng_light_slider");
       },
       [](LightInfo& l) { l.light = 1; }},
      {"speed",
       [this] {
         Control<ui::CSliderUI>("deng_speed_slider", "Slider")->SetValue(3);
         Route("valuechanged", "deng_speed_slider");
       },
       [](LightInfo& l) { l.speed = 3; }},
      {"multicolour",
       [this] {
         auto* check = Control<ui::COptionUI>("deng_7color_check", "Option");
         check->Selected(!check->IsSelected(), false);
         Route("selectchanged", "deng_7color_check");
       },
       [](LightInfo& l) { l.multiColor = l.multiColor ? 0 : 1; }},
      {"direction",
       [this] {
         Control<ui::COptionUI>("deng_FXR_check", "Option")->Selected(false, false);
         Control<ui::COptionUI>("deng_FXL_check", "Option")->Selected(true, false);
         Route("selectchanged", "deng_FXR_check");  // the one left reports too, and changes nothing
         Route("selectchanged", "deng_FXL_check");
       },
       [](LightInfo& l) { l.fx = 1; }},
      {"palette",
       [this] {
         // An ARGB colour of 0xFF00FF00 splits into red 0, green 0xFF and blue 0, and choosing it
         // switches multicolour off.
         Control<ui::CColorPaletteUI>("deng_Color_Pallet", "ColorPalette")->SetSelectColor(0xFF00FF00);
         Route("colorchanged", "deng_Color_Pallet");
       },
       [](LightInfo& l) {
         l.red = 0;
         l.green = 0xFF;
         l.blue = 0;
         l.multiColor = 0;
       }},
      {"saved colour",
       [this] {
         // The saved-colour button carries its colour as its background: 0xFF123456 becomes red
         // 0x12, green 0x34 and blue 0x56.
         Control<ui::CControlUI>("color_option_2", "Button")->SetBkColor(0xFF123456);
         Route("click", "color_option_2");
       },
       [](LightInfo& l) {
         l.red = 0x12;
         l.green = 0x34;
         l.blue = 0x56;
         l.multiColor = 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Expected values start from the live settings, so multicolour toggles whatever the
    // palette-free earlier cases left.
    LightInfo expected = page->Core().CurrentLightSettings();
    c.expect(expected);
    // The log is cleared so that SettingsWrites counts only what this case's action wrote.
    lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
    c.act();
    EXPECT_EQ(SettingsWrites(), 1u);
    EXPECT_EQ(LightBytes(), BytesOf(expected));
    const LightInfo stored = Stored().GetLightInfo();
    EXPECT_EQ(BytesOf(stored), BytesOf(expected));
    // The preview has the settings at once, and the editor shows them.
    EXPECT_EQ(BytesOf(page->LightSettings()), BytesOf(expected));
    EXPECT_EQ(editor->GetLightMode(), expected.selectItem);
    EXPECT_EQ(editor->GetBrightness(), expected.light);
    EXPECT_EQ(editor->GetMultiColour(), expected.multiColor != 0);
  }
}

TEST_F(LightTabTest, TypedColoursAreClampedShownAndMovePaletteAndMulticolour) {
  StartTab();
  struct Case {
    const char* edit;
    const char* typed;
    const char* shown;
    int component;
    int value;
  };
  // Out-of-range text is clamped and shown clamped (300 gives 255), empty text shows and stores 0,
  // and text that is not a number stays shown but stores 0.
  const Case cases[] = {{"deng_edit_G", "300", "255", 1, 255},
                        {"deng_edit_R", "", "0", 0, 0},
                        {"deng_edit_B", "abc", "abc", 2, 0},
                        {"deng_edit_R", "42", "42", 0, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
    auto* multi = Control<ui::COptionUI>("deng_7color_check", "Option");
    // Multicolour is switched on before each case so that every edit has to switch it off again.
    multi->Selected(true, false);
    lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
    page->FindSubControl(c.edit)->SetText(c.typed);
    Route("killfocus", c.edit);
    EXPECT_EQ(page->FindSubControl(c.edit)->GetText(), c.shown);
    EXPECT_EQ(SettingsWrites(), 1u);
    // Offsets follow LightBytes: red at 5, green at 6, blue at 7.
    EXPECT_EQ(LightBytes()[static_cast<size_t>(5 + c.component)], c.value);
    EXPECT_EQ(LightBytes()[4], 0) << "multicolour goes off";
    EXPECT_FALSE(multi->IsSelected());
    const LightInfo l = page->Core().CurrentLightSettings();
    // The preview button shows the current colour as opaque ARGB, for example red 0, green 255 and
    // blue 0 giving 0xFF00FF00.
    EXPECT_EQ(Control<ui::CControlUI>("deng_colordp_btn", "Button")->GetBkColor(),
              0xFF000000u | static_cast<uint32_t>(l.red) << 16 | static_cast<uint32_t>(l.green) << 8 | l.blue);
  }
}

TEST_F(LightTabTest, SynchroniseSetsTheFlagAndAnyEditLeavesIt) {
  StartTab();
  Control<ui::CComboUI>("light_combo_modeSelect", "Combo")->SelectItem(1, false, false);
  Route("itemselect", "light_combo_modeSelect");  // breathing: common effect 0
  lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  // Synchronise sets the page's sync flag, stores the breathing effect's common effect 0 in the
  // shared state, and writes once.
  Route("click", "deng_same_mode");
  EXPECT_TRUE(page->Core().FollowsSync());
  EXPECT_EQ(state.Get().effect, 0);
  EXPECT_EQ(SettingsWrites(), 1u);
  // A saved colour keeps the page in step; the brightness slider ends it.
  Route("click", "color_option_0");
  EXPECT_TRUE(page->Core().FollowsSync());
  Control<ui::CSliderUI>("deng_light_slider", "Slider")->SetValue(2);
  Route("valuechanged", "deng_light_slider");
  EXPECT_FALSE(page->Core().FollowsSync());
  // The reactive effect has no common effect: a click changes nothing.
  Control<ui::CComboUI>("light_combo_modeSelect", "Combo")->SelectItem(7, false, false);
  Route("itemselect", "light_combo_modeSelect");
  // Clearing the log makes the zero-write check cover only the click on Synchronise.
  lab.ClearCommandLog(sim::LabFirmwareKind::Mouse);
  Route("click", "deng_same_mode");
  EXPECT_FALSE(page->Core().FollowsSync());
  EXPECT_EQ(SettingsWrites(), 0u);
}

}  // namespace
}  // namespace app::test
