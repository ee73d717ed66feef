// The lighting editor built from its real layout: which groups each device
// kind and effect shows and enables, how a record is shown and read back,
// the saved colours from the colour picker's file, and music lighting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/ColourOptionFile.h"
#include "editors/LightControlUI.h"
#include "ui/ButtonUI.h"
#include "ui/ColorPaletteUI.h"
#include "ui/ComboUI.h"
#include "ui/DialogBuilder.h"
#include "ui/OptionUI.h"
#include "ui/PaintManagerUI.h"
#include "ui/ResourceManager.h"
#include "ui/SliderUI.h"
#include "ui/TabLayoutUI.h"

namespace editors::test {
namespace {

class LightEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class must be registered before the builder reads the XML, so that the builder can
    // create the editor's node. The combo is filled before layout so the effect rows exist when
    // the tests select them.
    CLightControlUI::RegisterControlClass();
    pm.Init();
    // The layout is the real file from the source tree, so a control renamed in the XML makes
    // these tests fail rather than pass silently.
    ui::CControlUI* root = builder.Create(VORLANTH_SOURCE_DIR "/XML/CustomControlXML/LightControl.xml", nullptr, &pm);
    // An assertion in SetUp ends this test only; the builder's last message tells which part of
    // the layout failed.
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    pm.AttachDialog(root);
    // The static_cast is valid only because asking for the class name's interface returns the
    // editor object itself.
    editor = static_cast<CLightControlUI*>(root->GetInterface(CLightControlUI::kClassName));
    ASSERT_NE(editor, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 32; ++i) names.push_back("light_effect_" + std::to_string(i));
    // All 32 rows get flag 1, so every effect 0 to 31 used below is in the list; effect 40, used
    // later, is not.
    editor->FillModeCombo(names, std::vector<int>(32, 1), 4, 3);
    // Allowing the synchronise button here means the `same` column of the cases below depends only
    // on kind and effect.
    editor->SetSameModeAllowed(1);
    pm.UpdateLayout();
  }
  // These helpers use the lookup result unchecked, so every name passed to them must exist in the
  // layout.
  ui::CControlUI* C(const char* name) { return pm.FindControl(name); }
  bool On(const char* name) { return C(name)->IsEnabled(); }
  bool Shown(const char* name) { return C(name)->IsVisible(); }
  template <typename T>
  T* As(const char* name, const char* iface) { return static_cast<T*>(C(name)->GetInterface(iface)); }

  ui::CPaintManagerUI pm;
  // The builder is kept as a field so SetUp can still read its last error message after Create.
  ui::CDialogBuilder builder;
  // This points into the tree that `pm` holds, so it is valid only while the fixture lives.
  CLightControlUI* editor = nullptr;
};

TEST_F(LightEditor, EachKindAndEffectShowsAndEnablesItsGroups) {
  struct Case {
    int kind, effect;
    const char* enabled;  // effect list, multicolour, colour edits, palette, brightness, speed, direction
    // In order: the synchronise button shown, the speed group shown, the sub-mode combo shown, the
    // custom layout shown and the music combo shown.
    bool same, speedShown, subMode, custom, music;
    // This is the expected page of the colour tab layout; -1 skips the check, and only the
    // keyboard rows give a page.
    int page;
  };
  // The rows run in order on one editor, so each row also checks that moving from the previous
  // kind and effect leaves nothing of it behind.
  const Case cases[] = {
      // mouse
      {2, 0, "1011100", true, true, false, false, false, -1},
      {2, 1, "1011110", true, true, false, false, false, -1},
      {2, 2, "1000110", false, true, false, false, false, -1},
      {2, 3, "1000110", true, true, false, false, false, -1},
      {2, 6, "1111110", true, true, false, false, false, -1},
      {2, 7, "1011110", true, true, false, false, false, -1},
      {2, 8, "1000110", false, true, false, false, false, -1},
      {2, 10, "1000000", true, true, false, false, false, -1},
      {2, 11, "1000000", false, true, false, false, false, -1},
      // keyboard
      {1, 1, "1111111", false, true, false, false, false, 0},
      {1, 4, "1000110", true, true, false, false, false, 0},
      {1, 6, "1111100", true, true, false, false, false, 0},
      {1, 17, "1000110", false, false, true, false, false, 0},
      {1, 18, "1000101", false, true, false, false, false, 0},
      {1, 20, "1011100", false, false, false, true, false, 0},
      {1, 28, "1000000", true, true, false, false, false, 0},
      {1, 29, "1111101", false, false, false, false, true, 1},
      {1, 0, "1000000", false, true, false, false, false, 0},
      {1, 31, "1000000", false, true, false, false, false, 0},
      // mouse pad and headset share a table
      {3, 0, "1111111", false, true, false, false, false, -1},
      {3, 1, "1000110", true, true, false, false, false, -1},
      {7, 2, "1111110", true, true, false, false, false, -1},
      {7, 3, "1011100", true, true, false, false, false, -1},
      {3, 8, "1000000", true, true, false, false, false, -1},
      {7, 5, "1000000", false, true, false, false, false, -1},
  };
  // These are in the same order as the characters of `enabled`. For example, "1011100" enables the
  // effect list, colour edits, palette and brightness, and disables multicolour, speed and
  // direction.
  const char* groups[] = {"lighteffect_layout", "deng_7color_check", "deng_color_layout", "colorpallet_layout",
                          "deng_light_layout",  "deng_speed_layout", "deng_fx_layout"};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " effect " + std::to_string(c.effect));
    editor->SetLightKind(c.kind);
    editor->SetLightMode(c.effect);
    // Character g of the row's string decides whether group g is expected to be enabled.
    for (int g = 0; g < 7; ++g) EXPECT_EQ(On(groups[g]), c.enabled[g] == '1') << groups[g];
    EXPECT_EQ(Shown("deng_same_mode"), c.same);
    EXPECT_EQ(Shown("deng_speed_layout"), c.speedShown);
    EXPECT_EQ(Shown("light_combo_ZZCCmodeSelectLayout"), c.subMode);
    EXPECT_EQ(Shown("lightcustom_layout"), c.custom);
    EXPECT_EQ(Shown("light_combo_AudiomodeSelectLayout"), c.music);
    // The tab check is made for keyboard rows only, the ones whose page is not -1.
    if (c.page >= 0) EXPECT_EQ(As<ui::CTabLayoutUI>("light_color_tablayout", "TabLayout")->GetCurSel(), c.page);
    // A disabled group takes no input anywhere inside it.
    if (c.enabled[2] == '0') EXPECT_FALSE(On("deng_edit_G"));
    // The child is expected to be enabled only when both the colour-edit and the palette groups
    // are enabled.
    if (c.enabled[2] == '1' && c.enabled[3] == '1') EXPECT_TRUE(On("deng_edit_G"));
  }
}

TEST_F(LightEditor, TheSynchroniseButtonNeedsASecondDeviceAndAKindWithATable) {
  editor->SetLightKind(2);
  editor->SetLightMode(1);
  EXPECT_TRUE(Shown("deng_same_mode"));
  // A value of zero hides the button even for a kind and effect that show it.
  editor->SetSameModeAllowed(0);
  EXPECT_FALSE(Shown("deng_same_mode"));
  // 0x101 has low byte 0x01, so the button shows again.
  editor->SetSameModeAllowed(0x101);  // only the low byte counts
  EXPECT_TRUE(Shown("deng_same_mode"));
  // A receiver's kind has no table: nothing changes, whatever the effect.
  editor->SetLightKind(6);
  editor->SetLightMode(11);
  EXPECT_TRUE(Shown("deng_same_mode"));
  EXPECT_TRUE(On("deng_speed_layout"));
}

TEST_F(LightEditor, KeyboardDirectionTextsFollowTheEffect) {
  auto& rm = *ui::CResourceManager::GetInstance();
  editor->SetLightKind(1);
  editor->SetLightMode(3);
  // Effect 3 gives the rotation pair of texts, effect 1 the horizontal pair, and effect 18 the
  // inside/outside pair. The texts are compared with the loaded resources, not with literal
  // strings.
  EXPECT_EQ(C("deng_FXL_check")->GetText(), rm.GetText("light_set_clockwise_text"));
  EXPECT_EQ(C("deng_FXR_check")->GetText(), rm.GetText("light_set_anticlockwise_text"));
  editor->SetLightMode(1);
  EXPECT_EQ(C("deng_FXL_check")->GetText(), rm.GetText("light_set_right_to_left_text"));
  editor->SetLightMode(18);
  EXPECT_EQ(C("deng_FXR_check")->GetText(), rm.GetText("light_set_inside_to_outside_text"));
}

TEST_F(LightEditor, ARecordIsShownInEveryControlAndReadBack) {
  editor->SetLightKind(2);
  LightInfo l;
  l.selectItem = 6;
  l.light = 3;
  l.speed = 2;
  l.fx = 1;
  l.multiColor = 1;
  l.red = 200;
  l.green = 100;
  l.blue = 7;
  // The kind is already the mouse, so selectItem 6 picks the mouse's effect 6 and then applies its
  // groups.
  editor->SetLightInfo(l);
  EXPECT_EQ(editor->GetLightMode(), 6);
  EXPECT_EQ(editor->GetBrightness(), 3);
  EXPECT_EQ(editor->GetSpeed(), 2);
  // The brightness is also written as text into the value label, not only into the slider.
  EXPECT_EQ(C("deng_light_value")->GetText(), "3");
  EXPECT_EQ(editor->GetColourText(0), "200");
  EXPECT_EQ(editor->GetColourText(1), "100");
  EXPECT_EQ(editor->GetColourText(2), "7");
  // The palette keeps hue, saturation and value: a channel may move a little.
  const uint32_t palette = editor->GetPaletteColour();
  // The colour is ARGB: bits 16 to 23 hold red, 8 to 15 green and 0 to 7 blue.
  EXPECT_NEAR(static_cast<int>(palette >> 16 & 0xFF), 200, 4);
  EXPECT_NEAR(static_cast<int>(palette >> 8 & 0xFF), 100, 4);
  EXPECT_NEAR(static_cast<int>(palette & 0xFF), 7, 4);
  // The colour button holds the exact colour, with no rounding: FF alpha, C8 = 200, 64 = 100, 07 =
  // 7.
  EXPECT_EQ(C("deng_colordp_btn")->GetBkColor(), 0xFFC86407u);
  EXPECT_TRUE(editor->GetMultiColour());
  // fx = 1 selects the left direction option and clears the right one.
  EXPECT_TRUE(As<ui::COptionUI>("deng_FXL_check", "Option")->IsSelected());
  EXPECT_FALSE(As<ui::COptionUI>("deng_FXR_check", "Option")->IsSelected());
  // The mouse's speed slider stops at 3.
  editor->SetSpeed(4);
  // A request of 4 comes back as 3.
  EXPECT_EQ(editor->GetSpeed(), 3);
  // An effect the list lacks selects nothing and applies the last row.
  editor->SetLightMode(40);
  EXPECT_EQ(editor->GetLightMode(), -1);
  // Effect 6, shown before, had brightness enabled ("1111110"). The group now being disabled shows
  // that a different row was applied.
  EXPECT_FALSE(On("deng_light_layout"));
}

TEST(LightEditorWithoutLayout, MissingControlsGiveTheirDefaults) {
  // The editor is built on its own, with no paint manager or layout, so each getter finds none of
  // its controls.
  CLightControlUI editor;
  EXPECT_EQ(editor.GetLightMode(), -1);
  EXPECT_EQ(editor.GetCustomLightMode(), -1);
  EXPECT_EQ(editor.GetSubMode(), -1);
  EXPECT_EQ(editor.GetBrightness(), 0);
  EXPECT_EQ(editor.GetColourText(1), "");
  // When no palette is found, the result is opaque black, not zero.
  EXPECT_EQ(editor.GetPaletteColour(), 0xFF000000u);
  EXPECT_EQ(editor.GetColourOption(0), 0u);
  EXPECT_EQ(editor.GetAudioPaletteColour(), 0xFF000000u);
  AudioLightInfo a;
  a.audioMode = 2;
  // Setting fails without the controls, instead of storing the values.
  EXPECT_FALSE(editor.SetAudioLightInfo(a));
  AudioLightInfo out;
  EXPECT_FALSE(editor.GetAudioLightInfo(true, out));
  std::string text;
  EXPECT_FALSE(editor.GetAudioEditText(0, text));
  editor.SetLightInfo(LightInfo{});  // nothing to show, nothing breaks
}

TEST_F(LightEditor, SavedColoursComeFromThePickersFileCollectedFirst) {
  // The folder name holds the process id, so parallel test processes do not share the file.
  const auto dir = std::filesystem::temp_directory_path() / ("light_editor_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / ColourOptionFile::kFileName).string();
  std::string presets, collected;
  for (int i = 0; i < 20; ++i) {
    char p[64], c[96];
    // Preset i has blue equal to i. For example, i = 4 gives "FF000004".
    std::snprintf(p, sizeof p, "%s{\"color\": \"FF0000%02X\"}", i ? "," : "", i);
    // Collected colour i has red equal to i; only entries 3 and 9 have UserData "1".
    std::snprintf(c, sizeof c, "%s{\"color\": \"FF%02X0000\", \"UserData\": \"%s\"}", i ? "," : "", i,
                  i == 3 || i == 9 ? "1" : "0");
    presets += p;
    collected += c;
  }
  std::ofstream(path) << "{\"coloroptioninfo\": {\"palletDialogcoloroption\": [" << presets
                      << "], \"palletDialogcoloroption_selectitem\": 4, \"palletDialogcollectcoloroption\": ["
                      << collected << "], \"palletDialogcollectcoloroption_selectitem\": 0}}";
  // The second path is the default copy used when the user's file cannot be read.
  ColourOptionFile file(path, VORLANTH_SOURCE_DIR "/DefaultData/color_option_info.config");
  ASSERT_TRUE(file.Load());
  editor->LoadSavedColours(file);
  // The marked collected colours come first, in file order (3, then 9). The presets follow from
  // option 2, so option 6 is preset 4, 0xFF000004.
  EXPECT_EQ(editor->GetColourOption(0), 0xFF030000u);
  EXPECT_EQ(editor->GetColourOption(1), 0xFF090000u);
  EXPECT_EQ(editor->GetColourOption(2), 0xFF000000u);  // preset 0
  EXPECT_EQ(editor->GetColourOption(6), 0xFF000004u);
  std::filesystem::remove_all(dir);
}

TEST_F(LightEditor, MusicLightingShowsTheActiveColourAndReadsBackItsType) {
  AudioLightInfo a;
  a.audioMode = 1;
  a.bkRed = 1;
  a.bkGreen = 2;
  a.bkBlue = 3;
  a.fgRed = 200;
  a.fgGreen = 150;
  a.fgBlue = 100;
  a.sevenColorFlags = 1;
  // Flag 1 makes the foreground the active colour, as the foreground option and the edit text of
  // 200 (fgRed) show below.
  a.colorTypeFlags = 1;
  ASSERT_TRUE(editor->SetAudioLightInfo(a));
  std::string text;
  ASSERT_TRUE(editor->GetAudioEditText(0, text));
  EXPECT_EQ(text, "200");
  // The colour button shows the active foreground: C8 = 200, 96 = 150, 64 = 100.
  EXPECT_EQ(C("deng_audiocolordp_btn")->GetBkColor(), 0xFFC89664u);
  EXPECT_TRUE(As<ui::COptionUI>("audio_FgColor_check", "Option")->IsSelected());
  EXPECT_TRUE(As<ui::COptionUI>("deng_7audiocolor_check", "Option")->IsSelected());
  EXPECT_TRUE(On("light_audiocolor_layout"));
  // Choosing the background while the foreground was edited switches to it.
  As<ui::COptionUI>("audio_BkColor_check", "Option")->Selected(true, false);
  As<ui::COptionUI>("audio_FgColor_check", "Option")->Selected(false, false);
  AudioLightInfo back;
  // With `false`, the shown colour is not stored. Only the type changes to background (0), and the
  // foreground keeps its 200.
  ASSERT_TRUE(editor->GetAudioLightInfo(false, back));
  EXPECT_EQ(back.colorTypeFlags, 0);
  EXPECT_EQ(back.fgRed, 200);
  // Reading the colour stores the shown one into the active (background) colour.
  C("deng_audiocolordp_btn")->SetBkColor(0xFF0A0B0C);
  // With `true`, the button's colour 0A0B0C goes into the background, now active, and the
  // foreground is left unchanged.
  ASSERT_TRUE(editor->GetAudioLightInfo(true, back));
  EXPECT_EQ(back.bkRed, 0x0A);
  EXPECT_EQ(back.bkBlue, 0x0C);
  EXPECT_EQ(back.fgRed, 200);
  // Style 3 has no colours to edit.
  a.audioMode = 3;
  ASSERT_TRUE(editor->SetAudioLightInfo(a));
  EXPECT_FALSE(On("light_audiocolor_layout"));
  EXPECT_FALSE(On("audiocolorpallet_layout"));
  // This passes if the read fails or gives empty text.
  EXPECT_FALSE(editor->GetAudioEditText(5, text) && !text.empty());
}

}  // namespace
}  // namespace editors::test
