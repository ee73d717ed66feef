// The voice and magic editors' notifications through the main window's
// router to the headset audio actions: the value comes from the control that
// sent it, an option a group unselected does nothing, and a refused preset
// name is told with its message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AudioRoutes.h"
#include "app/NotifyRouter.h"
#include "audio/AudioChipBinding.h"
#include "audio/FakeConfLib.h"
#include "audio/HeadsetAudio.h"
#include "config/Hs6533Profiledata.h"
#include "editors/HeadsetAudioEditorsView.h"
#include "editors/Voice6533ControlUI.h"
#include "ui/DialogBuilder.h"
#include "ui/EditUI.h"
#include "ui/OptionUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/SliderUI.h"

namespace app {
namespace {

class AudioRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The control class is registered before the layout is built, so the builder can create the
    // editor element named in the file.
    editors::CVoice6533ControlUI::RegisterControlClass();
    pm.Init();
    ui::CControlUI* root = builder.Create(VORLANTH_SOURCE_DIR "/XML/CustomControlXML/Voice6533Control.xml", nullptr, &pm);
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    pm.AttachDialog(root);
    // The root is expected to contain the editor; a null here would crash the next line.
    voice = static_cast<editors::CVoice6533ControlUI*>(root->GetInterface(editors::CVoice6533ControlUI::kClassName));
    voice->FindEditorControls();
    view = std::make_unique<editors::CHeadsetAudioEditorsView>(voice, nullptr);
    lib.ListHeadset();
    binding.SelectAudioDevices();
    headset.SetView(view.get());
    // The router gets a getter that yields the headset only while shown is true, and a callback
    // that records each message key in told.
    RegisterAudioRoutes(router, {[this] { return shown ? &headset : nullptr; },
                                 [this](const std::string& key) { told.push_back(key); }});
  }
  // A name that matches no control fails the test but is still routed, with a null sender.
  RouteResult Send(const char* type, const std::string& name) {
    ui::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = pm.FindControl(name);
    EXPECT_NE(msg.pSender, nullptr) << name;
    return router.Route(msg);
  }
  ui::CSliderUI* Slider(const std::string& name) { return static_cast<ui::CSliderUI*>(pm.FindControl(name)->GetInterface("Slider")); }
  ui::COptionUI* Option(const std::string& name) { return static_cast<ui::COptionUI*>(pm.FindControl(name)->GetInterface("Option")); }

  ui::CPaintManagerUI pm;
  ui::CDialogBuilder builder;
  editors::CVoice6533ControlUI* voice = nullptr;
  std::unique_ptr<editors::CHeadsetAudioEditorsView> view;
  audio::test::FeatureConfLib lib;
  audio::CAudioChipBinding binding{lib};
  CHs6533Profiledata profile;
  audio::CHeadsetAudio headset{profile, &binding};
  CNotifyRouter router;
  bool shown = true;
  std::vector<std::string> told;
};

TEST_F(AudioRoutes, SlidersAndPresetsReachTheLibrary) {
  // The value is set on the control first, because the route reads it from the sender. Here 42
  // reaches the library as 0.42.
  Slider("6533_MicIn_slider")->SetValue(42);
  EXPECT_EQ(Send("valuechanged", "6533_MicIn_slider"), RouteResult::Served);
  ASSERT_EQ(lib.Writes().size(), 1u);
  EXPECT_EQ(lib.Writes()[0].name, "VolumeScalarControl");
  EXPECT_FLOAT_EQ(lib.Writes()[0].valueFloat, 0.42f);

  lib.calls.clear();
  // Slider index 4 writes EQ_Slider5, so the control index and the library name differ by one.
  Slider("6533_eq_hz_slider_4")->SetValue(-9);
  Send("valuechanged", "6533_eq_hz_slider_4");
  ASSERT_EQ(lib.Writes().size(), 1u);
  EXPECT_EQ(lib.Writes()[0].name, "EQ_Slider5");
  EXPECT_EQ(lib.Writes()[0].valueInt, -9);

  // A preset option reports when it is unselected too; only the chosen one acts.
  lib.calls.clear();
  Option("6533_eq_option_3")->Selected(false, false);
  // The unselected option produces no write at all.
  Send("selectchanged", "6533_eq_option_3");
  EXPECT_TRUE(lib.Writes().empty());
  Option("6533_eq_option_7")->Selected(true, false);
  Send("selectchanged", "6533_eq_option_7");
  // Choosing preset 7 sends 11 writes and records 7 as the current EQ type.
  EXPECT_EQ(lib.Writes().size(), 11u);
  EXPECT_EQ(headset.Settings().eqType, 7);
}

TEST_F(AudioRoutes, MicrophoneBoxTogglesOnlyWhenItDisagrees) {
  // Loading with no stored values leaves the microphone muted, which the next assertion relies on.
  headset.LoadAudioProfile();  // empty profile: microphone muted
  ASSERT_TRUE(headset.MicMuted());
  Option("6533_MicIn_option")->Selected(true, false);
  Send("selectchanged", "6533_MicIn_option");
  EXPECT_FALSE(headset.MicMuted());
  ASSERT_EQ(lib.Writes().size(), 1u);
  // Unmuting writes 0.
  EXPECT_EQ(lib.Writes()[0].valueInt, 0);
  // The box still agrees with the unmuted state, so no second write follows.
  Send("selectchanged", "6533_MicIn_option");  // the same state again
  EXPECT_EQ(lib.Writes().size(), 1u);
}

TEST_F(AudioRoutes, PresetNamesAreToldWhenRefused) {
  Option("6533_eq_option_13")->Selected(true, false);
  Send("selectchanged", "6533_eq_option_13");
  static_cast<ui::CEditUI*>(pm.FindControl("custom_eq_name_edit"))->SetText("Live");
  Send("click", "hs_EQ_btn_save");
  // An accepted name reports no message, adds one custom preset and clears the name field.
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(voice->CustomCount(), 1);
  EXPECT_EQ(voice->GetNewName(), "") << "a saved name leaves the field";
  struct Case {
    const char* name;
    const char* key;
  };
  // Each refused name reports exactly one key. "live" differs from the saved "Live" only in case;
  // the others have a space or are too long.
  for (const Case& c : {Case{"live", "message_text_5"}, Case{"a b", "message_text_35"},
                        Case{"much-too-long-a-name", "message_text_34"}}) {
    told.clear();
    static_cast<ui::CEditUI*>(pm.FindControl("custom_eq_name_edit"))->SetText(c.name);
    Send("click", "hs_EQ_btn_save");
    EXPECT_EQ(told, std::vector<std::string>{c.key}) << c.name;
  }
  // None of the refused names added a preset.
  EXPECT_EQ(voice->CustomCount(), 1);
  Send("click", "hs_EQ_btn_delete");
  EXPECT_EQ(voice->CustomCount(), 0);
}

TEST_F(AudioRoutes, NothingHappensWhenTheShownPageIsNoHeadset) {
  // The getter now returns null, so every route finds no headset. lib.calls covers every library
  // call, not just writes.
  shown = false;
  Slider("6533_MicIn_slider")->SetValue(42);
  Send("valuechanged", "6533_MicIn_slider");
  Send("click", "hs_EQ_btn_delete");
  EXPECT_TRUE(lib.calls.empty());
}

}  // namespace
}  // namespace app
