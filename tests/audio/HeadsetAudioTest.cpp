// The headset's audio actions on a profile in a private folder, with the
// library's entry points held in the test: what reaches the library, what is
// kept in the profile file and what the editors are told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioChipBinding.h"
#include "audio/FakeConfLib.h"
#include "audio/HeadsetAudio.h"
#include "config/TempDataFolder.h"
#include "config/Hs6533Profiledata.h"

namespace audio::test {
namespace {

// View double that logs toggles and levels as text in `seen` and keeps the last value of
// everything else. `selection` starts at -2 because -1 is a value the code does send, meaning
// "none selected". The -1 and -99 starts likewise show fields no call has touched.
class RecordingView : public IHeadsetAudioView {
 public:
  std::vector<std::string> seen;
  std::vector<std::string> names;
  int selection = -2;
  int preset = -1;
  bool customMode = false;
  std::vector<int> bands = std::vector<int>(10, -99);
  AudioFeatures features;
  void SetMagicEnabled(bool on) override { seen.push_back("magic " + std::to_string(on)); }
  void SetMagicEffect(int e) override { seen.push_back("effect " + std::to_string(e)); }
  void SetMicOn(bool on) override { seen.push_back("mic " + std::to_string(on)); }
  void SetMonitorOn(bool on) override { seen.push_back("monitor " + std::to_string(on)); }
  void SetMicLevel(int v) override { seen.push_back("mic level " + std::to_string(v)); }
  void SetMonitorLevel(int v) override { seen.push_back("monitor level " + std::to_string(v)); }
  void SetEqPreset(int p) override { preset = p; }
  void SetCustomMode(bool on) override { customMode = on; }
  void SetBand(int i, int v) override { bands[static_cast<size_t>(i)] = v; }
  void SetCustomNames(const std::vector<std::string>& n) override { names = n; }
  void SelectCustom(int i) override { selection = i; }
  void ShowFeatures(const AudioFeatures& f) override { features = f; }
};

class HeadsetAudio : public ::testing::Test {
 protected:
  // Devices are listed and selected before `Reload`, so `CHeadsetAudio` sees the features read
  // from the headset.
  void SetUp() override {
    lib.ListHeadset();
    // The state-read test decodes these answers: mute 0 gives a microphone select of 1, 0.64 gives
    // 64, `AAMuteControl` 1 gives a monitor select of 0, 0.25 gives 25, and effect answer 2 gives
    // a profile type of 3.
    lib.answers = {{"MuteControl", u"0"}, {"VolumeScalarControl", u"0.64"}, {"GetAAMaxVol", u"0"},
                   {"AAMuteControl", u"1"}, {"AAVolumeScalarControl", u"0.25"}, {"Enable_MAGICVOICE", u"1"},
                   {"MagicVoice_Selection", u"2"}};
    binding = std::make_unique<CAudioChipBinding>(lib);
    binding->SelectAudioDevices();
    Reload();
  }
  // The profile as a fresh page would load it from the file.
  void Reload() {
    // Each reload builds a new profile from the source-tree defaults and the file in the temporary
    // folder, as a freshly opened page would.
    profile = std::make_unique<CHs6533Profiledata>();
    profile->SetDefaultDataPath(VORLANTH_SOURCE_DIR "/DefaultData/HD.Json");
    profile->SetProfilePath(ProfilePath());
    profile->LoadDocument(ProfilePath());
    // `CHeadsetAudio` keeps the profile by reference and the binding by pointer, so both must
    // outlive `audio`.
    audio = std::make_unique<CHeadsetAudio>(*profile, binding.get());
    audio->SetView(&view);
    audio->LoadAudioProfile();
  }
  std::string ProfilePath() const { return folder / "headset.Json"; }
  // Reads a separate copy from disk, so tests see what was actually written rather than the
  // in-memory state.
  HeadsetSystemSettings Stored() {
    CHs6533Profiledata p;
    p.SetProfilePath(ProfilePath());
    p.LoadDocument(ProfilePath());
    return p.GetHeadsetSettings();
  }
  std::vector<std::string> StoredNames() {
    CHs6533Profiledata p;
    p.LoadDocument(ProfilePath());
    return p.GetCustomEqNames();
  }
  std::vector<int> StoredCustomBands(int i) {
    CHs6533Profiledata p;
    p.LoadDocument(ProfilePath());
    return p.GetCustomEqBands(i);
  }
  // Selects custom mode and sets all ten bands to `base` + band.
  void ShapeBands(int base) {
    // Band i gets base + i. For example, base 10 gives 10 through 19.
    for (int i = 0; i < 10; ++i) audio->OnEqBand(i, base + i);
  }

  // `folder` and `lib` are declared before the members that use them, so they are built first and
  // destroyed last.
  TempDataFolder folder;
  FeatureConfLib lib;
  std::unique_ptr<CAudioChipBinding> binding;
  std::unique_ptr<CHs6533Profiledata> profile;
  std::unique_ptr<CHeadsetAudio> audio;
  RecordingView view;
};

// Preset 11 sends 11 writes: `Enable_EQ_GFX`=1, then `EQ_Slider1` to `EQ_Slider10` with the
// preset's values. All of them go to playback handle 11. The view shows the preset non-custom, and
// only the type is kept in the profile.
TEST_F(HeadsetAudio, PresetElevenSendsItsTenBandsAndSavesTheType) {
  lib.calls.clear();
  audio->OnEqPreset(11);
  const std::vector<SeenCall> w = lib.Writes();
  ASSERT_EQ(w.size(), 11u);
  EXPECT_EQ(w[0].name, "Enable_EQ_GFX");
  EXPECT_EQ(w[0].valueInt, 1);
  const int expected[10] = {18, 14, 8, 2, -3, -6, -1, 2, 5, 6};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(w[static_cast<size_t>(i) + 1].name, "EQ_Slider" + std::to_string(i + 1));
    EXPECT_EQ(w[static_cast<size_t>(i) + 1].valueInt, expected[i]);
    EXPECT_EQ(w[static_cast<size_t>(i) + 1].deviceHandle, 11) << "equaliser goes to playback";
    EXPECT_EQ(view.bands[static_cast<size_t>(i)], expected[i]);
  }
  EXPECT_EQ(view.preset, 11);
  EXPECT_FALSE(view.customMode);
  EXPECT_EQ(Stored().eqType, 11);
}

// Band index 2 is written as `EQ_Slider3` alone. The view switches to preset 13 in custom mode
// with no custom preset selected, while the stored type stays 4.
TEST_F(HeadsetAudio, MovingABandSwitchesToCustomAndWritesOnlyThatBand) {
  audio->OnEqPreset(4);
  lib.calls.clear();
  audio->OnEqBand(2, 9);
  const std::vector<SeenCall> w = lib.Writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].name, "EQ_Slider3");
  EXPECT_EQ(w[0].valueInt, 9);
  EXPECT_EQ(view.preset, 13);
  EXPECT_EQ(view.selection, -1);
  EXPECT_TRUE(view.customMode);
  EXPECT_EQ(Stored().eqType, 4) << "a band alone is not kept";
}

// Level 37 becomes the float 0.37 with an extra of -1 for every channel, and 37 is kept. The
// monitor level uses the `AA` property with an extra of 0.
TEST_F(HeadsetAudio, MicrophoneLevelIsAFloatOnEveryChannelAndKept) {
  lib.calls.clear();
  EXPECT_TRUE(audio->OnMicLevel(37));
  ASSERT_EQ(lib.calls.size(), 1u);
  EXPECT_EQ(lib.calls[0].name, "VolumeScalarControl");
  EXPECT_FLOAT_EQ(lib.calls[0].valueFloat, 0.37f);
  EXPECT_EQ(lib.calls[0].extraInt, -1);
  EXPECT_EQ(Stored().micInValue, 37);

  lib.calls.clear();
  EXPECT_TRUE(audio->OnMonitorLevel(80));
  EXPECT_EQ(lib.calls[0].name, "AAVolumeScalarControl");
  EXPECT_EQ(lib.calls[0].extraInt, 0);
  EXPECT_EQ(Stored().micMonitorValue, 80);
}

// `failingWrites` makes the fake refuse both writes. The actions then report false and the stored
// values stay as they were, yet the view still shows the requested level.
TEST_F(HeadsetAudio, RefusedMicrophoneWritesKeepTheProfile) {
  const HeadsetSystemSettings before = Stored();
  lib.failingWrites = {"MuteControl", "VolumeScalarControl"};
  EXPECT_FALSE(audio->OnMicToggle());
  EXPECT_FALSE(audio->OnMicLevel(12));
  EXPECT_EQ(Stored().micInSelect, before.micInSelect);
  EXPECT_EQ(Stored().micInValue, before.micInValue);
  EXPECT_EQ(view.seen.back(), "mic level 12") << "the control shows what the user chose";
}

// Turning the voice changer on writes `Enable_MAGICVOICE`=1 and then `Enable_MICECHO`=0. Turning
// it off writes only `Enable_MAGICVOICE`=0. Effect 3 is sent to the library as 2 and stored as 3,
// and the stored enable stays 0 from the earlier off.
TEST_F(HeadsetAudio, VoiceChangerOnAlsoTurnsTheEchoOff) {
  lib.calls.clear();
  audio->OnMagicEnable(true);
  std::vector<SeenCall> w = lib.Writes();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].name, "Enable_MAGICVOICE");
  EXPECT_EQ(w[0].valueInt, 1);
  EXPECT_EQ(w[1].name, "Enable_MICECHO");
  EXPECT_EQ(w[1].valueInt, 0);
  lib.calls.clear();
  audio->OnMagicEnable(false);
  w = lib.Writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].valueInt, 0);
  lib.calls.clear();
  audio->OnMagicEffect(3);
  ASSERT_EQ(lib.Writes().size(), 1u);
  EXPECT_EQ(lib.Writes()[0].name, "MagicVoice_Selection");
  EXPECT_EQ(lib.Writes()[0].valueInt, 2);
  EXPECT_EQ(Stored().magicType, 3);
  EXPECT_EQ(Stored().magicEnable, 0);
}

// `ReadAudioState` replaces the in-memory settings with the library's answers, while the file
// keeps the profile's 80.
TEST_F(HeadsetAudio, StateReadReplacesTheLoadedValues) {
  audio->ReadAudioState();
  const HeadsetSystemSettings& s = audio->Settings();
  EXPECT_EQ(s.micInSelect, 1);
  EXPECT_EQ(s.micInValue, 64);
  EXPECT_EQ(s.micMonitorSelect, 0);
  EXPECT_EQ(s.micMonitorValue, 25);
  EXPECT_EQ(s.magicEnable, 1);
  EXPECT_EQ(s.magicType, 3);
  EXPECT_EQ(Stored().micInValue, 80) << "the profile is not written by a read";
}

// Reselecting with a playback word that lacks the voice changer bit, and removing `GetAAMaxVol`,
// leaves the monitor at the profile's 0/50. The changer stays at 0/1 despite the answer 5, while
// the microphone is still read as 64.
TEST_F(HeadsetAudio, StateReadKeepsWhatTheLibraryCannotSay) {
  // Profile defaults: monitor off at 50, voice changer off, effect 1.
  lib.ListHeadset(u"3,0,0,0,0,0,0");  // no voice changer bit
  binding->SelectAudioDevices();
  lib.answers.erase("GetAAMaxVol");
  lib.answers["MagicVoice_Selection"] = u"5";
  audio->ReadAudioState();
  const HeadsetSystemSettings& s = audio->Settings();
  EXPECT_EQ(s.micMonitorSelect, 0);
  EXPECT_EQ(s.micMonitorValue, 50);
  EXPECT_EQ(s.magicEnable, 0);
  EXPECT_EQ(s.magicType, 1);
  EXPECT_EQ(s.micInValue, 64);
}

// With no library, the settings come from the profile, every action reports false, the file bytes
// are unchanged and the features stay unknown.
TEST_F(HeadsetAudio, WithoutALibraryNothingChanges) {
  CAudioChipBinding missing("/nonexistent/libvorlanth-labchip.so");
  EXPECT_EQ(missing.StartAudio(), CAudioChipBinding::StartResult::NoLibrary);
  CHeadsetAudio alone(*profile, &missing);
  alone.LoadAudioProfile();
  alone.ReadAudioState();
  const std::string before = TempDataFolder::ReadText(ProfilePath());
  EXPECT_EQ(alone.Settings().micInValue, 80);
  EXPECT_FALSE(alone.OnMicLevel(10));
  EXPECT_FALSE(alone.OnMicToggle());
  EXPECT_FALSE(alone.OnMonitorLevel(10));
  EXPECT_EQ(TempDataFolder::ReadText(ProfilePath()), before);
  EXPECT_FALSE(alone.Features().known);
}

// Names must not match an existing one in any letter case, must not be blank, and must not contain
// '/' or a plain space. They may be at most 16 units long, where each of the nine CJK characters
// here counts 2, giving 18. The saved names are stored in order and the last one saved is
// selected. A rename acts on the selected preset and applies the same duplicate check.
TEST_F(HeadsetAudio, CustomPresetNamesFollowTheProfileNameRules) {
  using R = CHeadsetAudio::CustomResult;
  audio->OnEqPreset(13);
  struct Case {
    const char* name;
    R result;
  };
  const Case cases[] = {
      {"live", R::Saved},
      {"Live", R::Duplicate},
      {"\xc2\xa0\xc2\xa0", R::Blank},  // no-break spaces only (a plain space is forbidden)
      {"a/b", R::ForbiddenCharacter},
      {"two words", R::ForbiddenCharacter},
      {"seventeen-chars-x", R::TooLong},
      {"sixteen-chars-xx", R::Saved},
      {"\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad",
       R::TooLong},  // nine CJK characters are 18 units
  };
  // Each case's name is printed on failure, so the offending rule is visible.
  for (const Case& c : cases) EXPECT_EQ(audio->OnCustomSave(c.name), c.result) << c.name;
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"live", "sixteen-chars-xx"}));
  EXPECT_EQ(view.names, StoredNames());
  EXPECT_EQ(view.selection, 1);

  EXPECT_EQ(audio->OnCustomRename("LIVE"), R::Duplicate);
  EXPECT_EQ(audio->OnCustomRename("Sixteen"), R::Saved) << "renames the selected preset";
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"live", "Sixteen"}));
}

// Twenty saves succeed and the 21st is refused. The selection is index 19, the last preset saved.
TEST_F(HeadsetAudio, TwentyCustomPresetsAtMost) {
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(audio->OnCustomSave("p" + std::to_string(i)), CHeadsetAudio::CustomResult::Saved) << i;
  EXPECT_EQ(audio->OnCustomSave("one-more"), CHeadsetAudio::CustomResult::Refused);
  EXPECT_EQ(StoredNames().size(), 20u);
  EXPECT_EQ(Stored().customEqSelectIndex, 19);
}

// An empty name with no preset selected is refused. Once a preset exists, an empty name overwrites
// the selected one with the current bands: band 0 is now 12, and bands 1 to 9 keep the 1 to 9 set
// by `ShapeBands(0)`.
TEST_F(HeadsetAudio, EmptyNameOverwritesTheSelectedPresetOrIsRefused) {
  EXPECT_EQ(audio->OnCustomSave(""), CHeadsetAudio::CustomResult::Refused);
  ShapeBands(0);
  ASSERT_EQ(audio->OnCustomSave("first"), CHeadsetAudio::CustomResult::Saved);
  audio->OnEqBand(0, 12);
  EXPECT_EQ(audio->OnCustomSave(""), CHeadsetAudio::CustomResult::Saved);
  EXPECT_EQ(StoredCustomBands(0), (std::vector<int>{12, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// The three presets hold bands 0–9, 10–19 and 20–29. Deleting index 1 moves p2's bands down with
// its name into slot 1. The selection falls to 0, and the view shows p0's bands.
TEST_F(HeadsetAudio, DeletingAMiddlePresetKeepsEachPresetsBandsWithItsName) {
  for (int p = 0; p < 3; ++p) {
    ShapeBands(p * 10);
    ASSERT_EQ(audio->OnCustomSave("p" + std::to_string(p)), CHeadsetAudio::CustomResult::Saved);
  }
  audio->OnCustomSelect(1);
  ASSERT_TRUE(audio->OnCustomDelete());
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"p0", "p2"}));
  EXPECT_EQ(StoredCustomBands(1), (std::vector<int>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
  EXPECT_EQ(view.selection, 0);
  EXPECT_EQ(view.bands, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Stored().customEqSelectIndex, 0);
}

// Deleting the last preset writes nothing to the headset. It clears the names, stores and shows
// preset 1 non-custom, and a further delete finds nothing and reports false.
TEST_F(HeadsetAudio, DeletingTheOnlyPresetGoesBackToPresetOne) {
  ShapeBands(3);
  ASSERT_EQ(audio->OnCustomSave("only"), CHeadsetAudio::CustomResult::Saved);
  lib.calls.clear();
  ASSERT_TRUE(audio->OnCustomDelete());
  EXPECT_TRUE(lib.Writes().empty()) << "a delete leaves the headset's equaliser alone";
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_EQ(Stored().eqType, 1);
  EXPECT_EQ(view.preset, 1);
  EXPECT_FALSE(view.customMode);
  EXPECT_FALSE(audio->OnCustomDelete()) << "nothing left to delete";
}

// After a reload and `ShowAudioSettings`, the view is rebuilt from the file: the saved name
// selected, custom preset 13, and the bands 5 to 14.
TEST_F(HeadsetAudio, AProfileSwitchBringsItsOwnPresetsAndSelection) {
  ShapeBands(5);
  ASSERT_EQ(audio->OnCustomSave("kept"), CHeadsetAudio::CustomResult::Saved);
  Reload();
  audio->ShowAudioSettings();
  EXPECT_EQ(view.names, std::vector<std::string>{"kept"});
  EXPECT_EQ(view.selection, 0);
  EXPECT_EQ(view.preset, 13);
  EXPECT_TRUE(view.customMode);
  EXPECT_EQ(view.bands, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
}

}  // namespace
}  // namespace audio::test
