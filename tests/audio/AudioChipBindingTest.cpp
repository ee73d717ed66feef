// The binding against entry points held in the test: which devices it picks,
// how it reads the feature words, what the defaults pass writes, and the
// bytes of the value and extra buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioChipBinding.h"
#include "audio/FakeConfLib.h"

namespace audio::test {
namespace {

// Builds a device from handle, type and state, with the third field of `ConfLibDevice` fixed at 0.
ConfLibDevice Dev(int32_t handle, int32_t type, int32_t state) { return {handle, type, 0, state}; }

struct SelectionCase {
  const char* what;
  std::vector<ConfLibDevice> playback;
  std::vector<ConfLibDevice> recording;
  // The handle 0 expected for "none" relies on no test device ever using handle 0.
  int32_t playbackHandle;  // 0: none chosen
  int32_t recordingHandle;
};

class DeviceSelection : public ::testing::TestWithParam<SelectionCase> {};

// Playback takes the first usable device of type 1, then 12, then 7, then 4, whatever the list
// order. A state-0 type-1 device is skipped. Recording takes the first type-2 device in any state:
// in the last row, handle 6 (state 0) wins over handle 7.
TEST_P(DeviceSelection, TakesTypesOneTwelveSevenFourInThatOrder) {
  const SelectionCase& c = GetParam();
  FakeConfLib lib;
  lib.playback = c.playback;
  lib.recording = c.recording;
  CAudioChipBinding binding(lib);
  binding.SelectAudioDevices();
  EXPECT_EQ(binding.Playback().device.handle, c.playbackHandle) << c.what;
  EXPECT_EQ(binding.Recording().device.handle, c.recordingHandle) << c.what;
}

// Traced row: in {4, 7, 12}, type 12 outranks both others, so handle 3 is chosen. No recording
// devices are listed, so recording stays 0.
INSTANTIATE_TEST_SUITE_P(
    Binding, DeviceSelection,
    ::testing::Values(
        SelectionCase{"type 1 listed after type 7", {Dev(1, 7, 1), Dev(2, 1, 1)}, {Dev(5, 2, 1)}, 2, 5},
        SelectionCase{"12 before 7 and 4", {Dev(1, 4, 1), Dev(2, 7, 1), Dev(3, 12, 1)}, {}, 3, 0},
        SelectionCase{"a type 1 not usable is passed over", {Dev(1, 1, 0), Dev(2, 4, 1)}, {}, 2, 0},
        SelectionCase{"7 before 4", {Dev(1, 4, 1), Dev(2, 7, 1)}, {}, 2, 0},
        SelectionCase{"no known type: nothing", {Dev(1, 3, 1), Dev(2, 2, 1)}, {}, 0, 0},
        SelectionCase{"recording: first type 2 in any state", {}, {Dev(5, 3, 1), Dev(6, 2, 0), Dev(7, 2, 1)}, 0,
                      6}));

// The feature text is split on commas, with empty fields skipped. At least seven fields are
// needed, and fields 0, 4 and 6 become A, B and C. In ",,131072,,2,3,4,5,6,7,,", the fields are
// 131072,2,3,4,5,6,7, giving 131072, 5 and 7. Too few fields leaves zeros and sends the failure
// text.
TEST(FeatureWords, FieldsZeroFourAndSixOfAtLeastSeven) {
  struct Case {
    std::u16string text;
    uint32_t a, b, c;
    bool told;
  };
  const Case cases[] = {
      {u"1,2,3,4,5,6,7", 1, 5, 7, false},
      {u"1,,2,3,4,5,6", 0, 0, 0, true},  // six fields: runs of commas are one separator
      {u",,131072,,2,3,4,5,6,7,,", 131072, 5, 7, false},
      {u"", 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    FeatureConfLib lib;
    // Both devices get the same text, so a failure is reported once for each device, which is why
    // two copies are expected.
    lib.ListHeadset(c.text, c.text);
    CAudioChipBinding binding(lib);
    std::vector<std::string> told;
    binding.SetMessageSink([&](const std::string& t) { told.push_back(t); });
    binding.SelectAudioDevices();
    EXPECT_EQ(binding.Recording().featureA, c.a);
    EXPECT_EQ(binding.Recording().featureB, c.b);
    EXPECT_EQ(binding.Recording().featureC, c.c);
    EXPECT_EQ(binding.Playback().featureA, c.a);
    if (c.told)
      EXPECT_EQ(told, std::vector<std::string>(2, CAudioChipBinding::kFeatureFailedText));
    else
      EXPECT_TRUE(told.empty());
  }
}

// `Features` stays unknown until selection has read the words. With only the recording word's low
// bit set, only the microphone is reported.
TEST(FeatureWords, EditorFeaturesFollowTheBits) {
  FeatureConfLib lib;
  lib.ListHeadset(u"1,0,0,0,0,0,0", u"0,0,0,0,0,0,0");  // microphone only
  CAudioChipBinding binding(lib);
  EXPECT_FALSE(binding.Features().known);
  binding.SelectAudioDevices();
  const AudioFeatures f = binding.Features();
  EXPECT_TRUE(f.known);
  EXPECT_TRUE(f.microphone);
  EXPECT_FALSE(f.monitor);
  EXPECT_FALSE(f.equaliser);
  EXPECT_FALSE(f.surround);
  EXPECT_FALSE(f.voiceChanger);
}

// The defaults pass reads every property in its table and writes a default only where the read
// fails. Here the fake fails the three unanswered names. That makes 21 answered plus 3 unanswered
// reads, giving 24, plus 3 writes.
TEST(DefaultsPass, WritesADefaultOnlyWhereTheReadFails) {
  FeatureConfLib lib;
  lib.ListHeadset();
  for (const char* name :
       {"VirtualSurroundEffectControl", "Enable_ENC_LFX", "VolumeControl", "EQ_Slider1", "EQ_Slider2", "EQ_Slider4",
        "EQ_Slider5", "EQ_Slider6", "EQ_Slider7", "EQ_Slider8", "EQ_Slider9", "EQ_Slider10", "Enable_RFX_GFX",
        "RFX_ENVIRONMENT", "RFX_ROOMSIZE", "MuteControl", "VolumeScalarControl", "AAMuteControl",
        "AAVolumeScalarControl", "Enable_MAGICVOICE", "MagicVoice_Selection"})
    lib.answers[name] = u"1";
  // Unanswered: Enable_EQ_GFX, EQ_Slider3, AAVolumeControl.
  CAudioChipBinding binding(lib);
  binding.SelectAudioDevices();
  // Clearing the calls drops the feature reads made during selection, so only the defaults pass is
  // counted.
  lib.calls.clear();
  binding.InitAudioDefaults();

  const std::vector<SeenCall> writes = lib.Writes();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].name, "Enable_EQ_GFX");
  // The equaliser defaults go to playback handle 11. `AAVolumeControl` goes to recording handle 21
  // as a float, with an extra of 0.
  EXPECT_EQ(writes[0].deviceHandle, 11);
  EXPECT_EQ(writes[0].valueInt, 0);
  EXPECT_FALSE(writes[0].hasExtra);
  EXPECT_EQ(writes[1].name, "EQ_Slider3");
  EXPECT_EQ(writes[1].deviceHandle, 11);
  EXPECT_EQ(writes[2].name, "AAVolumeControl");
  EXPECT_EQ(writes[2].deviceHandle, 21);
  EXPECT_EQ(writes[2].valueFloat, 0.0f);
  EXPECT_TRUE(writes[2].hasExtra);
  EXPECT_EQ(writes[2].extraInt, 0);
  // Every property was read once, in the table's order, before any write of its own.
  EXPECT_EQ(lib.calls.size(), 24u + 3u);
  // The first and last reads fix both ends of the table order.
  EXPECT_EQ(lib.calls.front().name, "VirtualSurroundEffectControl");
  EXPECT_EQ(lib.calls.back().name, "MagicVoice_Selection");
}

TEST(PropertyBuffers, FloatVolumeWriteAndSurroundRecord) {
  FeatureConfLib lib;
  lib.ListHeadset();
  CAudioChipBinding binding(lib);
  binding.SelectAudioDevices();
  lib.calls.clear();

  // A `ChannelAll` float write is a single set call. Its value bytes read back as 0.37f, and its
  // extra holds -1.
  ASSERT_TRUE(binding.WriteFloat(AudioDirection::Recording, "VolumeScalarControl", 0.37f, PropertyExtra::ChannelAll));
  ASSERT_EQ(lib.calls.size(), 1u);
  EXPECT_EQ(lib.calls[0].set, 1);
  EXPECT_EQ(lib.calls[0].deviceHandle, 21);
  EXPECT_FLOAT_EQ(lib.calls[0].valueFloat, 0.37f);
  EXPECT_TRUE(lib.calls[0].hasExtra);
  EXPECT_EQ(lib.calls[0].extraInt, -1);

  // A fresh chip: the surround is unset, so the defaults pass writes it.
  lib.calls.clear();
  // The fake has no answer for the surround, so its read fails and a write follows. Both calls
  // carry an extra pointing to the three-integer record {4, -1, 0}.
  binding.InitAudioDefaults();
  ASSERT_GE(lib.calls.size(), 2u);
  for (int i : {0, 1}) {
    EXPECT_EQ(lib.calls[i].name, "VirtualSurroundEffectControl");
    EXPECT_EQ(lib.calls[i].deviceHandle, 11);
    EXPECT_EQ(lib.calls[i].extraRecord, (std::vector<int32_t>{4, -1, 0}));
  }
  EXPECT_EQ(lib.calls[0].set, 0);
  EXPECT_EQ(lib.calls[1].set, 1);
  EXPECT_EQ(lib.calls[1].valueInt, 0);
}

TEST(PropertyReads, TextToNumbersWithoutTheLocale) {
  // `TextToNumber` skips leading spaces and stops at the first non-number character, so " -12.5dB"
  // gives -12.5. Text with no number gives 0. `TextToInteger` stops at the point, so "0.75" gives
  // 0, and it accepts a leading '+'.
  EXPECT_DOUBLE_EQ(CAudioChipBinding::TextToNumber(u"0.75"), 0.75);
  EXPECT_DOUBLE_EQ(CAudioChipBinding::TextToNumber(u" -12.5dB"), -12.5);
  EXPECT_DOUBLE_EQ(CAudioChipBinding::TextToNumber(u"abc"), 0.0);
  EXPECT_EQ(CAudioChipBinding::TextToInteger(u"0.75"), 0);
  EXPECT_EQ(CAudioChipBinding::TextToInteger(u"+3"), 3);
  EXPECT_EQ(CAudioChipBinding::TextToInteger(u"-1"), -1);
}

TEST(StartAudio, MissingLibraryCallsNothingAndSaysNothing) {
  // The path constructor loads the library itself. A missing file gives `NoLibrary` and a load
  // error, sends no message, makes every read and write fail, and leaves the features unknown.
  CAudioChipBinding binding("/nonexistent/SDK/libvorlanth-labchip.so");
  std::vector<std::string> told;
  binding.SetMessageSink([&](const std::string& t) { told.push_back(t); });
  EXPECT_EQ(binding.StartAudio(), CAudioChipBinding::StartResult::NoLibrary);
  EXPECT_FALSE(binding.IsLoaded());
  EXPECT_FALSE(binding.LoadError().empty());
  EXPECT_TRUE(told.empty());
  EXPECT_FALSE(binding.ReadText(AudioDirection::Recording, "MuteControl"));
  EXPECT_FALSE(binding.WriteInteger(AudioDirection::Recording, "MuteControl", 1));
  EXPECT_FALSE(binding.Features().known);
}

// A non-zero init result is reported once, but start still returns `Started` and selection still
// runs, as handle 11 shows.
TEST(StartAudio, FailedInitialisationIsToldAndTheSequenceGoesOn) {
  FeatureConfLib lib;
  lib.ListHeadset();
  lib.initResult = 7;
  CAudioChipBinding binding(lib);
  std::vector<std::string> told;
  binding.SetMessageSink([&](const std::string& t) { told.push_back(t); });
  EXPECT_EQ(binding.StartAudio(), CAudioChipBinding::StartResult::Started);
  EXPECT_EQ(told, std::vector<std::string>{CAudioChipBinding::kInitFailedText});
  EXPECT_EQ(binding.Playback().device.handle, 11);
}

// With no playback devices, start stops after the first count: no property calls are made and the
// listed recording device is never selected.
TEST(StartAudio, NoPlaybackDeviceStopsBeforeSelection) {
  FeatureConfLib lib;
  lib.recording = {{21, 2, 0, 1}};
  CAudioChipBinding binding(lib);
  EXPECT_EQ(binding.StartAudio(), CAudioChipBinding::StartResult::NoDevices);
  EXPECT_TRUE(lib.calls.empty());
  EXPECT_EQ(binding.Recording().device.handle, 0);
  EXPECT_EQ(lib.entryCalls, (std::vector<std::string>{"ConfLibInit", "CreateDeviceList", "GetDeviceCount"}));
}

}  // namespace
}  // namespace audio::test
