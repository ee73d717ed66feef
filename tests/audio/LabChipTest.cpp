// The lab chip as the program loads it: from a file, through dlopen, with
// its failures switched by its test hooks.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioChipBinding.h"
#include "audio/ConfLibLoader.h"

namespace audio::test {
namespace {

// Each test calls Start once, and the fault string passed to it decides which of the library's
// calls fail. The binding, the two hook pointers, the start result and the collected messages then
// stay for the test body to check.
class LabChip : public ::testing::Test {
 protected:
  // The order matters. The library must be loaded before its hooks can be looked up. The faults
  // must be configured and the message sink set before StartAudio, so failures during start happen
  // and their messages land in told.
  void Start(const char* faults) {
    ASSERT_TRUE(binding.LoadAudioLibrary()) << binding.LoadError();
    configure = reinterpret_cast<void (*)(const char*)>(binding.Loader()->Symbol("LabChipConfigure"));
    callLog = reinterpret_cast<int (*)(char*, int)>(binding.Loader()->Symbol("LabChipCallLog"));
    ASSERT_NE(configure, nullptr);
    ASSERT_NE(callLog, nullptr);
    configure(faults);
    binding.SetMessageSink([this](const std::string& t) { told += t + "\n"; });
    result = binding.StartAudio();
  }
  // Two calls: the first, with no buffer, returns the log's length. The string gets one extra byte
  // for the terminator the second call writes, and pop_back drops it again. A 10-character log
  // gives an 11-byte buffer and a 10-character result.
  std::string Log() {
    std::string text(static_cast<size_t>(callLog(nullptr, 0)) + 1, '\0');
    callLog(text.data(), static_cast<int>(text.size()));
    text.pop_back();
    return text;
  }

  // Loads the chip library from the path given at build time.
  CAudioChipBinding binding{VORLANTH_LABCHIP};
  void (*configure)(const char*) = nullptr;
  int (*callLog)(char*, int) = nullptr;
  CAudioChipBinding::StartResult result{};
  // Every message from the sink, each ended by a newline, so several messages can be compared as
  // one string.
  std::string told;
};

// An empty fault string switches no failures on. The log shows the binding wrote the surround and
// EQ properties it found missing, and left alone the volume the chip already answered.
TEST_F(LabChip, StartsPicksTypeOneAndFillsInWhatAFreshChipLacks) {
  Start("");
  EXPECT_EQ(result, CAudioChipBinding::StartResult::Started);
  EXPECT_TRUE(told.empty()) << told;
  EXPECT_EQ(binding.Playback().device.type, 1);
  EXPECT_EQ(binding.Recording().device.type, 2);
  const AudioFeatures f = binding.Features();
  EXPECT_TRUE(f.known && f.microphone && f.monitor && f.equaliser && f.voiceChanger);
  const std::string log = Log();
  EXPECT_NE(log.find("write VirtualSurroundEffectControl 0 surround"), std::string::npos) << log;
  EXPECT_NE(log.find("write EQ_Slider10 0"), std::string::npos) << log;
  EXPECT_EQ(log.find("write VolumeScalarControl"), std::string::npos) << "answered, so left alone";
  // The volume the chip already holds reads back only with the ChannelAll extra.
  EXPECT_EQ(binding.ReadNumber(AudioDirection::Recording, "VolumeScalarControl", PropertyExtra::ChannelAll), 0.8);
  // The chip checks the extra a volume comes with.
  EXPECT_FALSE(binding.ReadText(AudioDirection::Recording, "VolumeScalarControl"));
}

// Faults are comma-separated. Start still succeeds: one init message and the feature message twice
// reach the sink, featureA stays 0, and only the switched MuteControl write is refused.
TEST_F(LabChip, SwitchedFailuresReachTheProgram) {
  Start("init,features:short,write:MuteControl");
  EXPECT_EQ(result, CAudioChipBinding::StartResult::Started);
  EXPECT_EQ(told, std::string(CAudioChipBinding::kInitFailedText) + "\n" + CAudioChipBinding::kFeatureFailedText +
                      "\n" + CAudioChipBinding::kFeatureFailedText + "\n");
  EXPECT_EQ(binding.Recording().featureA, 0u);
  EXPECT_FALSE(binding.WriteInteger(AudioDirection::Recording, "MuteControl", 1));
  EXPECT_TRUE(binding.WriteFloat(AudioDirection::Recording, "VolumeScalarControl", 0.25f, PropertyExtra::ChannelAll));
  EXPECT_EQ(binding.ReadNumber(AudioDirection::Recording, "VolumeScalarControl", PropertyExtra::ChannelAll), 0.25);
}

// An empty playback list ends start with NoDevices: the recording record keeps type 0, and the
// features stay unknown.
TEST_F(LabChip, NoPlaybackDeviceLeavesTheRecordsEmpty) {
  Start("playback=");
  EXPECT_EQ(result, CAudioChipBinding::StartResult::NoDevices);
  EXPECT_EQ(binding.Recording().device.type, 0);
  EXPECT_FALSE(binding.Features().known);
}

}  // namespace
}  // namespace audio::test
