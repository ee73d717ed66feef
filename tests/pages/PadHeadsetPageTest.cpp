// The mouse pad and headset pages built from their shipped layouts and
// driven against the lab: the LEDs the layouts give them, the headset's tabs,
// the light record a read and a profile switch move, and the headset's light
// output reports for each new frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/LabDoubles.h"
#include "device/ChannelConnector.h"
#include "device/DeviceScanner.h"
#include "device/SupportedDevices.h"
#include "editors/LightControlUI.h"
#include "editors/MagicControlUI.h"
#include "editors/Voice6533ControlUI.h"
#include "pages/core/LightSettingsFlows.h"
#include "pages/ZenthariHS6533Device.h"
#include "pages/ZenthariMousePadDevice.h"
#include "sim/Lab.h"
#include "ui/DialogBuilder.h"
#include "ui/PaintManagerUI.h"
#include "ui/ComboUI.h"
#include "ui/SliderUI.h"
#include "ui/TabLayoutUI.h"
#include "ui/custom/DeviceKeyButtonUI.h"
#include "ui/custom/SelectPanelUI.h"

namespace pages::test {
namespace {

constexpr int kPadRow = 8;
constexpr int kHeadsetRow = 10;

// The window's callback for the element names the page layouts use: the
// editors are built from their own layouts as the window builds them (the
// profile bar is left out).
class PageControls : public ui::IDialogBuilderCallback {
 public:
  ui::CPaintManagerUI* manager = nullptr;
  ui::CControlUI* CreateControl(const std::string& name) override {
    if (name == "SelectPanel") return new ui::CSelectPanelUI();
    if (name == "DeviceKeyButton") return new ui::CDeviceKeyButtonUI();
    if (name == "LightControl") return new editors::CLightControlUI();
    if (name == "Voice6533Control") return new editors::CVoice6533ControlUI();
    if (name == "MagicControl") return new editors::CMagicControlUI();
    const std::pair<const char*, const char*> composites[] = {
        {"LightSetControlUI", "LightControl.xml"},
        {"Voice6533SetControlUI", "Voice6533Control.xml"},
        {"MagicSetControlUI", "MagicControl.xml"}};
    for (const auto& [element, file] : composites)
      if (name == element) {
        ui::CDialogBuilder builder;
        return builder.Create(std::string(VORLANTH_SOURCE_DIR "/XML/CustomControlXML/") + file, this, manager);
      }
    return nullptr;
  }
};

template <typename Page>
class PadHeadsetPageTest : public ::testing::Test {
 protected:
  sim::CLab lab;
  std::vector<device::SupportedDeviceEntry> list = device::MakeDeviceList();
  Page* page = nullptr;
  ui::CPaintManagerUI manager;
  PageControls controls;

  void TearDown() override {
    if (page) page->StopPageThreads();
  }

  // The page from its layout file, set up as the device list does, with its
  // command channel on the lab when `plug` names a device.
  void Build(const char* layout, const char* kindName, int row, int leds, sim::LabDevice device, bool plug) {
    ui::CPaintManagerUI::SetResourcePath(VORLANTH_SOURCE_DIR "/skin/");
    device::SetDefaultHidBackend(&lab);
    manager.Init();
    controls.manager = &manager;
    ui::CDialogBuilder builder;
    ui::CControlUI* root =
        builder.Create(std::string(VORLANTH_SOURCE_DIR "/XML/DeviceXml/") + layout, &controls, &manager);
    device::SetDefaultHidBackend(nullptr);
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    manager.AttachDialog(root);
    page = static_cast<Page*>(root->GetInterface(Page::kClassName));
    ASSERT_NE(page, nullptr);
    if (plug) {
      ASSERT_TRUE(lab.Plug(device));
      labtest::NullScanListener listener;
      device::CDeviceScanner scanner(list, listener, &lab);
      scanner.RunPass();
    }
    page->SetKeyCount(0);
    page->SetLedCount(leds);
    page->SetKindName(kindName);
    page->SetDeviceEntry(list[static_cast<size_t>(row)]);
    page->SetLightFileStem("yorbe_light");
    page->InitControls();
    if (!plug) return;
    device::ChannelTiming t;
    t.sleepBeforeWriteMs = t.sleepBeforeReadMs = t.endConfigDelayMs = 0;
    page->CommandChannel().SetTiming(t);
    labtest::NullConnectorHost host;
    ASSERT_TRUE(device::CChannelConnector().Connect(page->CommandChannel(), list[static_cast<size_t>(row)], host));
  }
  std::vector<std::string> LedNames() const {
    std::vector<std::string> names;
    for (auto* c : page->LedControls()) names.push_back(c ? c->GetName() : "-");
    return names;
  }
  static std::vector<std::string> Expected(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("light_" + std::to_string(i));
    return names;
  }
};

using PadPageTest = PadHeadsetPageTest<CZenthariMousePadDevice>;
using HeadsetPageTest = PadHeadsetPageTest<CZenthariHS6533Device>;

// ---------------------------------------------------------------- pad

TEST_F(PadPageTest, TheLayoutGivesEveryLedAndTheProfileSwitchWritesThePadsProfile) {
  lab.SetCurrentProfile(sim::LabFirmwareKind::MousePad, 2);
  Build("mousepaddevice.xml", "MousePad", kPadRow, 15, sim::LabDevice::MousePad, true);
  EXPECT_EQ(page->GetClass(), "ZenthariMousePadDevice");
  EXPECT_EQ(LedNames(), Expected(15));
  ASSERT_NE(page->FindSubControl("mousepad_device_key_light"), nullptr);
  ASSERT_NE(page->LightView(), nullptr);

  page->ReadDeviceAll();
  EXPECT_EQ(page->Core().CurrentProfile(), 2);
  // The shipped profile's breathing, on screen and in the record.
  EXPECT_EQ(page->LightSettings().selectItem, 2);
  EXPECT_EQ(page->Core().LightRecord()[padrecord::kEffect], 2);
  // The profile's mode list drives no LED of its own.
  for (const LightModeEntry& r : page->PerLedRecords()) EXPECT_EQ(r.present, 0);

  // A commit of the lighting editor reaches profile 2 of the pad and the preview.
  LightInfo light = page->LightSettings();
  light.selectItem = 7;
  light.red = 9;
  ASSERT_EQ(page->CommitLightSettings(light), 1);
  EXPECT_EQ(page->LightSettings().selectItem, 7);
  const std::vector<uint8_t> settings = lab.ReadArea(sim::LabFirmwareKind::MousePad, sim::LabArea::Settings);
  EXPECT_EQ(settings[2 * 64 + 1], 7);
  EXPECT_EQ(settings[2 * 64 + 6], 9);
  // The profile bar's switch sends the loaded profile's light to the same record.
  ASSERT_EQ(page->SendProfileToDevice(), 1);
  EXPECT_EQ(page->WriteSettings(0, 0), 1);
  // "Load defaults" writes keys and settings: the pad has no keys to fail.
  EXPECT_EQ(page->WriteKeysFromPage(0), 1);
  EXPECT_EQ(lab.ReadArea(sim::LabFirmwareKind::MousePad, sim::LabArea::Settings)[2 * 64 + 1], 7);
  EXPECT_EQ(lab.ReadArea(sim::LabFirmwareKind::MousePad, sim::LabArea::Settings)[1], 0) << "profile 0 untouched";
}

TEST_F(PadPageTest, WithoutTheDeviceNothingIsSent) {
  Build("mousepaddevice.xml", "MousePad", kPadRow, 15, sim::LabDevice::MousePad, false);
  EXPECT_EQ(page->SendProfileToDevice(), 0);
  EXPECT_EQ(page->WriteSettings(0, 0), 0);
  EXPECT_EQ(page->WriteKeysFromPage(0), 0);
  page->ReadDeviceSettings();
  EXPECT_EQ(page->Core().CurrentProfile(), 0);
}

// The lighting editor on the pad: the pad's effect list and levels, and an
// edit through the page's light device reaching the pad, the profile and the
// preview. The headset page gets the same, with its own kind.
TEST_F(PadPageTest, TheLightingEditorDrivesThePad) {
  Build("mousepaddevice.xml", "MousePad", kPadRow, 15, sim::LabDevice::MousePad, true);
  page->ReadDeviceAll();
  auto* editor = static_cast<editors::CLightControlUI*>(
      page->FindSubControl("LightControlItem")->GetInterface(editors::CLightControlUI::kClassName));
  ASSERT_NE(editor, nullptr);
  auto* combo = ui::As<ui::CComboUI>(editor->FindSubControl("light_combo_modeSelect"), "Combo");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), static_cast<int>(page->Core().LightEffectNames().size()));
  EXPECT_GT(combo->GetCount(), 8);
  EXPECT_EQ(ui::As<ui::CSliderUI>(editor->FindSubControl("deng_speed_slider"), "Slider")->GetMaxValue(), 4);
  EXPECT_EQ(editor->GetLightMode(), page->LightSettings().selectItem) << "the profile's effect is shown";
  // The pad opens on its only tab, so no tab change brings the saved colours.
  EXPECT_EQ(editor->GetColourOption(0), 0xFFFF0000u) << "the shipped saved colours are shown";

  auto* device = static_cast<ILightSettingsDevice*>(page->GetInterface(ILightSettingsDevice::kName));
  ASSERT_EQ(device, static_cast<ILightSettingsDevice*>(&page->Core()));
  EXPECT_EQ(device->LightDeviceKind(), 3);
  device->SetFollowsSync(true);
  const LightApplyResult r = CommitLightEdit(*device, EditBrightness(device->CurrentLightSettings(), 1));
  EXPECT_TRUE(r.Ok());
  EXPECT_FALSE(device->FollowsSync()) << "an edit leaves synchronised lighting";
  EXPECT_EQ(page->LightSettings().light, 1) << "the preview shows it";
  EXPECT_EQ(lab.ReadArea(sim::LabFirmwareKind::MousePad, sim::LabArea::Settings)[2], 1);
  CBasicProfiledata stored;
  stored.LoadDocument(page->GetProfileFilePath());
  EXPECT_EQ(stored.GetLightInfo().light, 1);
}

// ---------------------------------------------------------------- headset

TEST_F(HeadsetPageTest, TheLayoutGivesItsLedsAndTabsAndItIsNoMousePad) {
  Build("hs6533device.xml", "HD", kHeadsetRow, 13, sim::LabDevice::Headset, false);
  EXPECT_EQ(page->GetClass(), "ZenthariHS6533Device");
  EXPECT_EQ(LedNames(), Expected(13));
  EXPECT_EQ(page->GetInterface("ZenthariMousePadDevice"), nullptr);
  EXPECT_EQ(page->GetInterface("ZenthariUSBDevice"), static_cast<CZenthariUSBDevice*>(page));
  EXPECT_NE(page->VoiceEditor(), nullptr);
  EXPECT_NE(page->MagicEditor(), nullptr);
  auto* device = static_cast<ILightSettingsDevice*>(page->GetInterface(ILightSettingsDevice::kName));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->LightDeviceKind(), 7);
  ASSERT_NE(page->LightView(), nullptr);
  auto* tabs = ui::As<ui::CTabLayoutUI>(page->FindSubControl("device_function_switch"), "TabLayout");
  ASSERT_NE(tabs, nullptr);
  const std::pair<int, int> choices[] = {{6, 1}, {7, 2}, {1, 0}, {3, 0} /* not the headset's: kept */};
  for (const auto& [type, panel] : choices) {
    page->SetFunctionTab(type);
    EXPECT_EQ(tabs->GetCurSel(), panel) << type;
    EXPECT_EQ(page->GetFunctionTab(), type);
  }
}

TEST_F(HeadsetPageTest, EachNewFrameGoesToTheHeadsetAsTwelveReports) {
  Build("hs6533device.xml", "HD", kHeadsetRow, 13, sim::LabDevice::Headset, true);
  page->ReadDeviceAll();
  page->StopLightPreview();  // the test draws its own frames
  EXPECT_EQ(page->HeadsetAudio()->Settings().micInValue, 80);  // the profile's, without a library

  auto sendAndWait = [&](bool expectReports) {
    const uint64_t handled = lab.HandledReports();
    lab.ClearHeadsetLightReports();
    page->RenderLightFrame();
    if (expectReports) {
      EXPECT_TRUE(lab.WaitForHandledReports(handled + 12, 5000));
    }
    return lab.HeadsetLightReports();
  };
  for (int i = 0; i < 13; ++i) page->SetLedValue(i, lighting::PackLed(lighting::Rgb{255, 128, 0}, 255));
  std::vector<std::vector<uint8_t>> reports = sendAndWait(true);
  ASSERT_EQ(reports.size(), 12u);
  EXPECT_EQ(page->LastFrameReportsSent(), 12);
  EXPECT_EQ(reports[0], (std::vector<uint8_t>{0xFF, 0x22, 0xAA, 0, 247, 247, 247, 247, 247, 247, 247, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(reports[4][4], 127);
  // The LED buttons show the frame too.
  ASSERT_NE(page->LedControls()[5], nullptr);
  EXPECT_EQ(page->LedControls()[5]->GetLightColor(), lighting::ScaledColour(page->GetLedValue(5)));

  // The same frame again: nothing new to send.
  const uint64_t before = lab.HandledReports();
  page->RenderLightFrame();
  EXPECT_EQ(page->LastFrameReportsSent(), 12);
  // One LED changed: the whole frame goes again.
  page->SetLedValue(12, lighting::PackLed(lighting::Rgb{0, 0, 255}, 128));
  reports = sendAndWait(true);
  ASSERT_EQ(reports.size(), 12u);
  EXPECT_GE(lab.HandledReports(), before + 12);
  EXPECT_EQ(reports[9][9], 127);  // blue of LED 12: 255 x 128 / 256
}

// The audio editors on the lab chip: an action reaches the chip and is kept
// in the profile, and the editor shows what was kept.
TEST_F(HeadsetPageTest, AnAudioActionReachesTheLabChipAndTheProfile) {
  ::setenv("VORLANTH_AUDIO_LIBRARY", VORLANTH_LABCHIP, 1);
  Build("hs6533device.xml", "HD", kHeadsetRow, 13, sim::LabDevice::Headset, true);
  ::unsetenv("VORLANTH_AUDIO_LIBRARY");
  ASSERT_TRUE(page->AudioStarted());
  page->ReadDeviceAll();
  page->StopLightPreview();
  audio::CHeadsetAudio* a = page->HeadsetAudio();
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->OnMicLevel(37));
  a->OnEqPreset(5);
  const std::optional<double> level =
      page->AudioBinding().ReadNumber(audio::AudioDirection::Recording, "VolumeScalarControl",
                                      audio::PropertyExtra::ChannelAll);
  ASSERT_TRUE(level.has_value());
  EXPECT_NEAR(*level, 0.37, 0.01);
  CHs6533Profiledata stored;
  stored.LoadDocument(page->GetProfileFilePath());
  EXPECT_EQ(stored.GetHeadsetSettings().micInValue, 37);
  EXPECT_EQ(stored.GetHeadsetSettings().eqType, 5);
  auto* voice = static_cast<editors::CVoice6533ControlUI*>(
      page->VoiceEditor()->GetInterface(editors::CVoice6533ControlUI::kClassName));
  ASSERT_NE(voice, nullptr);
  page->RefreshPage();
  EXPECT_EQ(voice->GetMicLevel(), 37);
}

TEST_F(HeadsetPageTest, WithoutTheLibraryTheEditorsKeepTheStoredValues) {
  ::setenv("VORLANTH_AUDIO_LIBRARY", "/nonexistent/libvorlanth-labchip.so", 1);
  Build("hs6533device.xml", "HD", kHeadsetRow, 13, sim::LabDevice::Headset, true);
  ::unsetenv("VORLANTH_AUDIO_LIBRARY");
  EXPECT_FALSE(page->AudioStarted());
  page->ReadDeviceAll();
  page->StopLightPreview();
  auto* voice = static_cast<editors::CVoice6533ControlUI*>(
      page->VoiceEditor()->GetInterface(editors::CVoice6533ControlUI::kClassName));
  ASSERT_NE(voice, nullptr);
  CHs6533Profiledata stored;
  stored.LoadDocument(page->GetProfileFilePath());
  EXPECT_EQ(voice->GetMicLevel(), stored.GetHeadsetSettings().micInValue);
  EXPECT_TRUE(page->VoiceEditor()->IsEnabled());
  // A level the headset could not take is not kept.
  EXPECT_FALSE(page->HeadsetAudio()->OnMicLevel(12));
  EXPECT_EQ(page->HeadsetAudio()->Settings().micInValue, stored.GetHeadsetSettings().micInValue);
}

}  // namespace
}  // namespace pages::test
