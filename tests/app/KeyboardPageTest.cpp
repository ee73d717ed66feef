// The keyboard page in the real main window over the lab keyboard: its
// drawn keys and lights, and the keyboard rows of the performance panel
// through the router (store, save, and write what the keyboard keeps).
#include "app/LabMainWindowFixture.h"
#include "config/KeyboardProfiledata.h"
#include "lighting/LightEngine.h"
#include "pages/ZenthariKeyboardDevice.h"
#include "ui/CheckBoxUI.h"
#include "ui/LabelUI.h"
#include "ui/OptionUI.h"
#include "ui/ResourceManager.h"
#include "ui/SliderUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"

namespace app::test {
namespace {

constexpr uint8_t kWriteMemory = 0x06;

class KeyboardPageTest : public LabMainWindowTest {
 protected:
  // The keyboard page once it has read the keyboard.
  pages::CZenthariKeyboardDevice* ReadKeyboard() {
    lab.Plug(sim::LabDevice::Keyboard);
    Start();
    pages::CZenthariKeyboardDevice* page = nullptr;
    const bool read = RunUntil([&] {
      const auto& pages = wnd->DeviceList()->KeyboardPages();
      page = pages.empty() ? nullptr
                           : static_cast<pages::CZenthariKeyboardDevice*>(
                                 pages.front()->GetInterface(pages::CZenthariKeyboardDevice::kClassName));
      return page && page->Core().KeyTableRead() && page->Core().Profile().GetDocument().isObject();
    });
    return read ? page : nullptr;
  }
  // As the window routes it: the page's control of that name is the sender.
  void Route(const std::string& type, const std::string& name) {
    ui::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = page->FindSubControl(name);
    ASSERT_NE(msg.pSender, nullptr) << name;
    wnd->Router().Route(type, name, &msg);
  }
  void Choose(const std::string& name) {
    auto* option = static_cast<ui::COptionUI*>(page->FindSubControl(name)->GetInterface("Option"));
    option->Selected(true, false);
    Route("selectchanged", name);
  }
  size_t SettingsWrites() const {
    size_t n = 0;
    for (const sim::LabCommandRecord& r : lab.CommandLog(sim::LabFirmwareKind::Keyboard))
      n += r.command == kWriteMemory ? 1 : 0;
    return n;
  }
  KeyboardSystemSettings Stored() const {
    CKeyboardProfiledata stored;
    stored.LoadDocument(page->GetProfileFilePath());
    return stored.GetKeyboardSystemSettings();
  }
  uint8_t DeviceByte(size_t at) const {
    return lab.ReadArea(sim::LabFirmwareKind::Keyboard, sim::LabArea::Settings)[at];
  }

  pages::CZenthariKeyboardDevice* page = nullptr;
};

TEST_F(KeyboardPageTest, EveryDrawnKeyHasItsLightAndItsNameAndTheLightsShowThePreview) {
  page = ReadKeyboard();
  ASSERT_NE(page, nullptr);
  int keys = 0, lights = 0;
  for (int i = 0; i < page->KeyCount(); ++i) {
    ui::CDeviceKeyButtonUI* key = page->KeyControls()[static_cast<size_t>(i)];
    ui::CDeviceKeyButtonUI* light = page->LedControls()[static_cast<size_t>(i)];
    EXPECT_EQ(key != nullptr, light != nullptr) << i;
    if (!key) continue;
    ++keys;
    ++lights;
    EXPECT_EQ(key->GetFloatPos(), light->GetFloatPos()) << i;
    EXPECT_FALSE(key->GetText().empty()) << i;
    EXPECT_FALSE(key->GetToolTip().empty()) << i;
  }
  EXPECT_EQ(keys, 104);
  EXPECT_EQ(lights, 104);
  // Key 8 is A (usage 0x04); caps without a short label show the key's name.
  EXPECT_EQ(page->KeyControls()[8]->GetText(), ui::CResourceManager::GetInstance()->GetText("keyboard_key_A"));
  // The lab's profile 0 shows the wave: the drawn lights follow the frame.
  ASSERT_TRUE(RunUntil([&] { return page->LedControls()[8]->IsLit(); }));
  EXPECT_EQ(page->LightSettings().selectItem, 3);
}

TEST_F(KeyboardPageTest, KeyboardRowsStoreSaveAndWriteWhatTheKeyboardKeeps) {
  page = ReadKeyboard();
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* control;
    size_t deviceByte;
    uint16_t KeyboardSystemSettings::*word;
  } cases[] = {
      {"polling_rate_option_1", 22, &KeyboardSystemSettings::pollingRate},
      {"winlockflag_option", 21, &KeyboardSystemSettings::winFlag},
      {"wflag_option", 19, &KeyboardSystemSettings::wFlag},
      {"6flag_option", 20, &KeyboardSystemSettings::key6Flag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    lab.ClearCommandLog(sim::LabFirmwareKind::Keyboard);
    Choose(c.control);
    EXPECT_EQ(Stored().*c.word, 1);
    EXPECT_EQ(DeviceByte(c.deviceByte), 1);
    EXPECT_EQ(SettingsWrites(), 1u);
  }
  // Unticking takes the flag back.
  auto* lock = static_cast<ui::CCheckBoxUI*>(page->FindSubControl("winlockflag_option")->GetInterface("CheckBox"));
  lock->SetCheck(false, false);
  Route("selectchanged", "winlockflag_option");
  EXPECT_EQ(Stored().winFlag, 0);
  EXPECT_EQ(DeviceByte(21), 0);
}

TEST_F(KeyboardPageTest, RepeatValuesStayOnTheHostAndResetToTheShippedOnes) {
  page = ReadKeyboard();
  ASSERT_NE(page, nullptr);
  lab.ClearCommandLog(sim::LabFirmwareKind::Keyboard);
  Choose("repeat_delay_check_3");
  auto* slider = static_cast<ui::CSliderUI*>(page->FindSubControl("repeat_rate_slider")->GetInterface("Slider"));
  slider->SetValue(7);
  Route("valuechanged", "repeat_rate_slider");
  EXPECT_EQ(Stored().repeatDelay, 3);
  EXPECT_EQ(Stored().repeat, 7);
  EXPECT_EQ(SettingsWrites(), 0u);
  // Offscreen there is no X server to take them: the page says they are kept.
  EXPECT_EQ(page->FindSubControl("repeat_applied_hint")->GetText(),
            ui::CResourceManager::GetInstance()->GetText("kb_page_repeat_kept"));

  Route("click", "reset_repeat_btn");
  EXPECT_EQ(Stored().repeat, 20);
  EXPECT_EQ(Stored().repeatDelay, 1);
  EXPECT_EQ(slider->GetValue(), 20);
  EXPECT_EQ(SettingsWrites(), 0u);
}

TEST_F(KeyboardPageTest, MusicLevelsStartARippleOnlyForTheMusicEffectAndStyle) {
  page = ReadKeyboard();
  ASSERT_NE(page, nullptr);
  pages::CKeyboardAudioFeed::ResetRunningTotal();
  std::vector<int32_t> loud(25, 2000);  // each feed adds 25
  LightInfo light = page->LightSettings();
  light.selectItem = 29;
  page->SetLightSettings(light);
  AudioLightInfo audio = page->AudioLight();
  audio.audioMode = 1;
  page->SetAudioLight(audio);
  for (int i = 0; i < 4; ++i) page->FeedAudioLevels(loud.data(), 25);
  EXPECT_EQ(pages::CKeyboardAudioFeed::RunningTotal(), 0);

  audio.audioMode = 2;
  page->SetAudioLight(audio);
  page->FeedAudioLevels(loud.data(), 25);
  page->FeedAudioLevels(loud.data(), 25);
  EXPECT_EQ(pages::CKeyboardAudioFeed::RunningTotal(), 50);
  page->FeedAudioLevels(loud.data(), 25);  // 75 > 70: a ripple, the count starts again
  EXPECT_EQ(pages::CKeyboardAudioFeed::RunningTotal(), 0);
  // Quiet input adds nothing; very loud input adds less than a level of 2000.
  std::vector<int32_t> quiet(25, 0), louder(25, 5000);
  page->FeedAudioLevels(quiet.data(), 25);
  EXPECT_EQ(pages::CKeyboardAudioFeed::RunningTotal(), 0);
  page->FeedAudioLevels(louder.data(), 500);
  EXPECT_EQ(pages::CKeyboardAudioFeed::RunningTotal(), 5);
}

TEST_F(KeyboardPageTest, DrawnFramesGoToTheKeyboardOnlyForTheMusicAndStreamedEffects) {
  page = ReadKeyboard();
  ASSERT_NE(page, nullptr);
  page->StopLightPreview();
  for (int effect : {3, 20, 29, 30}) {
    SCOPED_TRACE(effect);
    LightInfo light = page->LightSettings();
    light.selectItem = static_cast<uint8_t>(effect);
    page->SetLightSettings(light);
    page->SetLedValue(8, lighting::PackLed({200, 0, 0}, static_cast<int>(effect)));  // a new frame each time
    const size_t before = lab.StreamedFrames(sim::LabFirmwareKind::Keyboard);
    page->RenderLightFrame();
    EXPECT_EQ(lab.StreamedFrames(sim::LabFirmwareKind::Keyboard), before + (effect >= 29 ? 1 : 0));
  }
  // The frame as drawn: key A (position 8) at its brightness.
  const std::vector<uint8_t> stream = lab.ReadArea(sim::LabFirmwareKind::Keyboard, sim::LabArea::Stream);
  EXPECT_EQ(stream[24], 200 * 30 / 256);
}

}  // namespace
}  // namespace app::test
