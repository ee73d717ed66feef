// The voice and magic editors built from their real layouts, filled by the
// headset audio operations through their view, and their controls enabled
// or disabled by what the headset's audio path offers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/AudioChipBinding.h"
#include "audio/FakeConfLib.h"
#include "audio/HeadsetAudio.h"
#include "config/Hs6533Profiledata.h"
#include "editors/HeadsetAudioEditorsView.h"
#include "editors/MagicControlUI.h"
#include "editors/Voice6533ControlUI.h"
#include "ui/ComboUI.h"
#include "ui/DialogBuilder.h"
#include "ui/EditUI.h"
#include "ui/LabelUI.h"
#include "ui/OptionUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/SliderUI.h"

namespace editors::test {
namespace {

// Builds the voice and magic editors, each from its own layout on its own paint manager, then
// wraps both in the view that the headset audio code talks to. The steps run in a fixed order:
// classes registered, builders run, dialogs attached, editors found, controls cached, view made.
class AudioEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both classes are registered before the builders run, so the layouts' editor elements can be
    // created as these classes.
    CVoice6533ControlUI::RegisterControlClass();
    CMagicControlUI::RegisterControlClass();
    voicePm.Init();
    magicPm.Init();
    ui::CControlUI* v = voiceBuilder.Create(VORLANTH_SOURCE_DIR "/XML/CustomControlXML/Voice6533Control.xml", nullptr, &voicePm);
    ASSERT_NE(v, nullptr) << voiceBuilder.GetLastErrorMessage();
    voicePm.AttachDialog(v);
    ui::CControlUI* m = magicBuilder.Create(VORLANTH_SOURCE_DIR "/XML/CustomControlXML/MagicControl.xml", nullptr, &magicPm);
    ASSERT_NE(m, nullptr) << magicBuilder.GetLastErrorMessage();
    magicPm.AttachDialog(m);
    // The roots are asked for the editor interfaces by class name. Each is nullptr if the layout's
    // root is not that editor, which the assertions below catch.
    voice = static_cast<CVoice6533ControlUI*>(v->GetInterface(CVoice6533ControlUI::kClassName));
    magic = static_cast<CMagicControlUI*>(m->GetInterface(CMagicControlUI::kClassName));
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(magic, nullptr);
    voice->FindEditorControls();
    magic->FindEditorControls();
    // The view is declared after the paint managers and builders, so it is destroyed before they
    // are, along with the editors it points to.
    view = std::make_unique<CHeadsetAudioEditorsView>(voice, magic);
  }
  // Looks a control up by name in the voice layout. V returns nullptr when the name is absent, and
  // M does the same for the magic layout.
  ui::CControlUI* V(const std::string& name) { return voicePm.FindControl(name); }
  ui::CControlUI* M(const std::string& name) { return magicPm.FindControl(name); }
  // The control's Option interface is used without a null check, so this may only be called on
  // option controls.
  bool Selected(ui::CControlUI* c) { return static_cast<ui::COptionUI*>(c->GetInterface("Option"))->IsSelected(); }
  // Only looks in the voice layout, where the equaliser sliders live.
  int SliderValue(const std::string& name) { return static_cast<ui::CSliderUI*>(V(name)->GetInterface("Slider"))->GetValue(); }

  ui::CPaintManagerUI voicePm, magicPm;
  ui::CDialogBuilder voiceBuilder, magicBuilder;
  CVoice6533ControlUI* voice = nullptr;
  CMagicControlUI* magic = nullptr;
  std::unique_ptr<CHeadsetAudioEditorsView> view;
};

TEST_F(AudioEditors, EveryNamedControlIsInTheLayouts) {
  std::vector<std::string> names = {"6533_MicIn_option", "6533_MicMoniter_option", "6533_MicIn_slider",
                                    "6533_MicMoniter_slider", "custom_eq_option_layout", "custom_eq_name_combo",
                                    "custom_eq_name_edit", "hs_EQ_btn_save", "hs_EQ_btn_delete", "hs_EQ_btn_rename"};
  // The equaliser has thirteen preset options, numbered from 1, and ten band sliders, numbered
  // from 0.
  for (int i = 1; i <= 13; ++i) names.push_back("6533_eq_option_" + std::to_string(i));
  for (int i = 0; i < 10; ++i) names.push_back("6533_eq_hz_slider_" + std::to_string(i));
  for (const std::string& n : names) EXPECT_NE(V(n), nullptr) << n;
  for (const char* n : {"magic_enable_option", "magic_option_layout", "magic_option_1", "magic_option_4"})
    EXPECT_NE(M(n), nullptr) << n;
}

// Each case gives the features the view is shown and whether the mic, monitor, equaliser and
// voice-changer groups should then be enabled.
struct FeatureCase {
  const char* what;
  audio::AudioFeatures features;
  bool mic, monitor, eq, magic;  // enabled
};

TEST_F(AudioEditors, ControlsFollowTheFeatures) {
  audio::AudioFeatures unknown;
  const FeatureCase cases[] = {
      {"no library: the stored settings stay editable", unknown, true, true, true, true},
      {"lab chip: everything", audio::AudioFeatures::FromWords(0x20003, 0x3), true, true, true, true},
      {"USB mixer with side tone", audio::AudioFeatures::FromWords(0x3, 0), true, true, false, false},
      {"USB mixer without side tone", audio::AudioFeatures::FromWords(0x1, 0), true, false, false, false},
  };
  for (const FeatureCase& c : cases) {
    // Custom mode and the changer are switched on before every case, so that only the features
    // decide what is enabled.
    voice->SetCustomMode(true);
    magic->SetMagicEnabled(true);
    view->ShowFeatures(c.features);
    EXPECT_EQ(V("6533_MicIn_slider")->IsEnabled(), c.mic) << c.what;
    EXPECT_EQ(V("6533_MicIn_option")->IsEnabled(), c.mic) << c.what;
    // Each hint is shown exactly when its group is disabled.
    EXPECT_EQ(V("6533_mic_hint")->IsVisible(), !c.mic) << c.what;
    EXPECT_EQ(V("6533_MicMoniter_slider")->IsEnabled(), c.monitor) << c.what;
    EXPECT_EQ(V("6533_monitor_hint")->IsVisible(), !c.monitor) << c.what;
    EXPECT_EQ(V("6533_eq_option_11")->IsEnabled(), c.eq) << c.what;
    EXPECT_EQ(V("6533_eq_hz_slider_9")->IsEnabled(), c.eq) << c.what;
    EXPECT_EQ(V("hs_EQ_btn_save")->IsEnabled(), c.eq) << c.what;
    EXPECT_EQ(V("6533_eq_hint")->IsVisible(), !c.eq) << c.what;
    EXPECT_EQ(M("magic_enable_option")->IsEnabled(), c.magic) << c.what;
    EXPECT_EQ(M("magic_option_2")->IsEnabled(), c.magic) << c.what;
    EXPECT_EQ(M("magic_feature_hint")->IsVisible(), !c.magic) << c.what;
  }
  // The custom list only in custom mode, the effects only with the changer on.
  view->ShowFeatures(unknown);
  voice->SetCustomMode(false);
  magic->SetMagicEnabled(false);
  EXPECT_FALSE(V("custom_eq_name_combo")->IsEnabled());
  EXPECT_FALSE(V("hs_EQ_btn_delete")->IsEnabled());
  // The presets stay usable outside custom mode; only the custom list and its buttons follow that
  // mode.
  EXPECT_TRUE(V("6533_eq_option_1")->IsEnabled());
  EXPECT_FALSE(M("magic_option_1")->IsEnabled());
  EXPECT_TRUE(M("magic_enable_option")->IsEnabled());
}

TEST_F(AudioEditors, OperationsAnswerFromTheControls) {
  voice->SetEqPreset(4);
  EXPECT_EQ(voice->SelectedEqPreset(), 4);
  // Fourteen is past the thirteen presets, so the selection falls back to 0.
  voice->SetEqPreset(14);
  EXPECT_EQ(voice->SelectedEqPreset(), 0);
  voice->SetBand(2, -7);
  EXPECT_EQ(voice->GetBand(2), -7);
  // Setting a band also writes its value label as text.
  EXPECT_EQ(static_cast<ui::CLabelUI*>(V("6533_eq_hz_value_2"))->GetText(), "-7");
  // Band 10 lies past the ten bands 0 to 9 and reads as -1.
  EXPECT_EQ(voice->GetBand(10), -1);
  voice->SetMicLevel(37);
  EXPECT_EQ(voice->GetMicLevel(), 37);
  for (const char* n : {"a", "b", "c"}) voice->AddCustomName(n);
  voice->SetNewName("typed");
  // Choosing a stored custom entry clears the name typed for a new one.
  voice->SelectCustom(2);
  EXPECT_EQ(voice->CustomSelection(), 2);
  EXPECT_EQ(voice->GetNewName(), "");
  // Removing the selected entry "c" leaves "a" and "b", so "b" is still at index 1 and nothing is
  // selected.
  voice->RemoveCustom(2);
  EXPECT_EQ(voice->CustomSelection(), -1);
  EXPECT_EQ(voice->CustomCount(), 2);
  EXPECT_EQ(voice->CustomNameAt(1), "b");
  magic->SetMagicEffect(3);
  EXPECT_TRUE(Selected(M("magic_option_3")));
  // Effect 7 has no option, so option 3 is cleared and the current effect reads 0.
  magic->SetMagicEffect(7);
  EXPECT_FALSE(Selected(M("magic_option_3")));
  EXPECT_EQ(magic->CurrentEffect(), 0);
}

// The profile holds preset 13, custom entry 1 with bands 1 to 10, the changer on with effect 2,
// and mic level 64. The fake library's audio path offers neither the equaliser nor the changer.
TEST_F(AudioEditors, HeadsetAudioFillsTheEditorsFromItsProfile) {
  CHs6533Profiledata profile;
  HeadsetSystemSettings s;
  s.eqType = 13;
  s.customEqSelectIndex = 1;
  s.magicEnable = 1;
  s.magicType = 2;
  s.micInValue = 64;
  profile.SetHeadsetSettings(s);
  profile.SetCustomEqNames({"one", "two"});
  profile.SetCustomEqBands(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});

  audio::test::FeatureConfLib lib;
  lib.ListHeadset(u"3,0,0,0,0,0,0", u"0,0,0,0,0,0,0");  // no voice changer, no equaliser
  audio::CAudioChipBinding binding(lib);
  // The binding chooses its devices before the headset is built on it.
  binding.SelectAudioDevices();
  audio::CHeadsetAudio headset(profile, &binding);
  // The view must be set before loading and showing, because the values go to the editors through
  // it.
  headset.SetView(view.get());
  headset.LoadAudioProfile();
  headset.ShowAudioSettings();

  EXPECT_TRUE(Selected(V("6533_eq_option_13")));
  EXPECT_EQ(voice->CustomCount(), 2);
  EXPECT_EQ(voice->CustomSelection(), 1);
  // Slider 9 is the tenth band of custom entry 1, which holds 10.
  EXPECT_EQ(SliderValue("6533_eq_hz_slider_9"), 10);
  EXPECT_EQ(voice->GetMicLevel(), 64);
  EXPECT_TRUE(magic->IsMagicEnabled());
  EXPECT_TRUE(Selected(M("magic_option_2")));
  // What the chip lacks is shown disabled, with the stored values still in place.
  EXPECT_FALSE(V("6533_eq_option_13")->IsEnabled());
  EXPECT_FALSE(M("magic_option_2")->IsEnabled());
  EXPECT_TRUE(V("6533_MicIn_slider")->IsEnabled());
}

}  // namespace
}  // namespace editors::test
