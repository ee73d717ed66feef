// The ALSA provider's mapping from the chip's properties to a USB card's
// mixer, against a stand-in mixer.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "audio/AudioChipBinding.h"
#include "audio/AudioFeatures.h"
#include "audio/alsa/UsbMixerChip.h"

namespace audio::test {
namespace {

// One mixer path. present gates every volume call and hasSwitch gates the switch calls. on is the
// switch state; a switch that is off reads as muted.
struct FakePath {
  bool present = true;
  long min = 0, max = 0, value = 0;
  bool hasSwitch = true;
  bool on = true;
};

class FakeMixer : public IMixerAccess {
 public:
  // When card is false, Open fails, the card name is empty and every Has* call reports false.
  bool card = true;
  // Microphone: range 0..200 at 100, switch on. Monitor: range -30..0 at -30, switch off.
  std::map<MixerPath, FakePath> paths{{MixerPath::Microphone, {true, 0, 200, 100, true, true}},
                                      {MixerPath::Monitor, {true, -30, 0, -30, true, false}}};
  bool Open() override { return card; }
  std::string CardName() const override { return card ? "USB headset" : ""; }
  bool HasVolume(MixerPath p) const override { return card && paths.at(p).present; }
  bool VolumeRange(MixerPath p, long& min, long& max) const override {
    if (!HasVolume(p)) return false;
    min = paths.at(p).min;
    max = paths.at(p).max;
    return true;
  }
  // v is written even for an absent path; only the return value tells whether it counts. GetSwitch
  // does the same.
  bool GetVolume(MixerPath p, long& v) const override {
    v = paths.at(p).value;
    return HasVolume(p);
  }
  bool SetVolume(MixerPath p, long v) override {
    if (!HasVolume(p)) return false;
    paths[p].value = v;
    return true;
  }
  bool HasSwitch(MixerPath p) const override { return HasVolume(p) && paths.at(p).hasSwitch; }
  bool GetSwitch(MixerPath p, bool& on) const override {
    on = paths.at(p).on;
    return HasSwitch(p);
  }
  bool SetSwitch(MixerPath p, bool on) override {
    if (!HasSwitch(p)) return false;
    paths[p].on = on;
    return true;
  }
};

// The provider's entry points as the binding calls them.
class MixerEntryPoints : public IConfLibEntryPoints {
 public:
  // Forwards the binding's calls to a CUsbMixerChip over the given mixer. ConfLibInit refreshes
  // the chip from the mixer and always reports success.
  explicit MixerEntryPoints(IMixerAccess& mixer) : chip(mixer) {}
  int ConfLibInit() override {
    chip.Refresh();
    return 0;
  }
  int CreateDeviceList() override { return 0; }
  int GetDeviceCount(int32_t d, int32_t* count) override {
    *count = chip.DeviceCount(d);
    return 0;
  }
  // Returns 1 when the chip has no device at that index.
  int GetDeviceById(int32_t d, int32_t i, ConfLibDevice* device) override { return chip.Device(d, i, *device) ? 0 : 1; }
  int PropertyControl(ConfLibDevice device, const char16_t* name, void** value, void** extra, int32_t set) override {
    return chip.Property(device, name, value, extra, set);
  }
  CUsbMixerChip chip;
};

// Members are built in the order declared: mixer, then entries referring to it, then binding
// referring to entries. Reordering them would bind to objects not yet built.
class UsbMixer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(binding.StartAudio(), CAudioChipBinding::StartResult::Started); }
  // Returns an empty optional when the binding refuses the read.
  std::optional<double> Read(const char* name, PropertyExtra extra = PropertyExtra::None) {
    return binding.ReadNumber(AudioDirection::Recording, name, extra);
  }
  FakeMixer mixer;
  MixerEntryPoints entries{mixer};
  CAudioChipBinding binding{entries};
};

// Reading: microphone 150 in 0..200 gives 0.75. Monitor -6 in -30..0 gives (−6+30)/30 = 0.8.
// Writing: 0.37 of 200 gives 74, and 0.5 of the monitor range gives -15. 500 and 1.5 are held to
// each range's top, 200 and 0.
TEST_F(UsbMixer, VolumesMapBothWays) {
  constexpr auto all = PropertyExtra::ChannelAll;
  constexpr auto first = PropertyExtra::ChannelFirst;
  // Mixer to properties.
  mixer.paths[MixerPath::Microphone].value = 150;
  mixer.paths[MixerPath::Monitor].value = -6;
  EXPECT_EQ(Read("VolumeScalarControl", all), 0.75);
  EXPECT_EQ(Read("VolumeControl", all), 150);
  EXPECT_EQ(Read("GetMaxVol"), 200);
  EXPECT_EQ(Read("GetMinVol"), 0);
  // The AA properties with the ChannelFirst extra map to the Monitor path.
  EXPECT_EQ(Read("AAVolumeScalarControl", first), 0.8);
  EXPECT_EQ(Read("GetAAMinVol"), -30);
  // Properties to mixer.
  EXPECT_TRUE(binding.WriteFloat(AudioDirection::Recording, "VolumeScalarControl", 0.37f, all));
  EXPECT_EQ(mixer.paths[MixerPath::Microphone].value, 74);
  EXPECT_TRUE(binding.WriteFloat(AudioDirection::Recording, "AAVolumeScalarControl", 0.5f, first));
  EXPECT_EQ(mixer.paths[MixerPath::Monitor].value, -15);
  EXPECT_TRUE(binding.WriteFloat(AudioDirection::Recording, "VolumeControl", 500.0f, all));
  EXPECT_EQ(mixer.paths[MixerPath::Microphone].value, 200) << "held to the mixer's range";
  EXPECT_TRUE(binding.WriteFloat(AudioDirection::Recording, "AAVolumeScalarControl", 1.5f, first));
  EXPECT_EQ(mixer.paths[MixerPath::Monitor].value, 0);
}

// The microphone switch starts on, so it reads as not muted (0); the monitor switch starts off, so
// it reads as muted (1). Writing 1 turns the switch off. Without a switch, both the read and the
// write are refused.
TEST_F(UsbMixer, MuteIsTheSwitchTurnedOff) {
  EXPECT_EQ(Read("MuteControl"), 0);
  EXPECT_EQ(Read("AAMuteControl"), 1);
  EXPECT_TRUE(binding.WriteInteger(AudioDirection::Recording, "MuteControl", 1));
  EXPECT_FALSE(mixer.paths[MixerPath::Microphone].on);
  EXPECT_TRUE(binding.WriteInteger(AudioDirection::Recording, "AAMuteControl", 0));
  EXPECT_TRUE(mixer.paths[MixerPath::Monitor].on);
  mixer.paths[MixerPath::Microphone].hasSwitch = false;
  EXPECT_FALSE(Read("MuteControl"));
  EXPECT_FALSE(binding.WriteInteger(AudioDirection::Recording, "MuteControl", 0));
}

// A mixer gives only the microphone and monitor features. Equaliser, surround and voice changer
// are absent, and writes or reads of their properties fail.
TEST_F(UsbMixer, WhatAMixerCannotDoIsAbsentAndRefused) {
  const AudioFeatures f = binding.Features();
  EXPECT_TRUE(f.known);
  EXPECT_TRUE(f.microphone);
  EXPECT_TRUE(f.monitor);
  EXPECT_FALSE(f.equaliser);
  EXPECT_FALSE(f.surround);
  EXPECT_FALSE(f.voiceChanger);
  EXPECT_FALSE(binding.WriteInteger(AudioDirection::Playback, "EQ_Slider1", 4));
  EXPECT_FALSE(binding.WriteInteger(AudioDirection::Recording, "Enable_MAGICVOICE", 1));
  EXPECT_FALSE(binding.ReadText(AudioDirection::Playback, "VirtualSurroundEffectControl", PropertyExtra::SurroundRecord));
}

// A missing Monitor path clears only the monitor feature and its volume range. With no card at
// all, StartAudio reports NoDevices.
TEST(UsbMixerCard, WithoutMonitorOrCardTheFeaturesSaySo) {
  FakeMixer mixer;
  mixer.paths[MixerPath::Monitor].present = false;
  MixerEntryPoints entries(mixer);
  CAudioChipBinding binding(entries);
  ASSERT_EQ(binding.StartAudio(), CAudioChipBinding::StartResult::Started);
  EXPECT_FALSE(binding.Features().monitor);
  EXPECT_FALSE(binding.ReadText(AudioDirection::Recording, "GetAAMaxVol"));

  FakeMixer none;
  none.card = false;
  MixerEntryPoints noCard(none);
  CAudioChipBinding nothing(noCard);
  EXPECT_EQ(nothing.StartAudio(), CAudioChipBinding::StartResult::NoDevices);
}

#ifdef VORLANTH_ALSACONF
// The built provider on whatever this machine has: it loads, and whether or
// not a USB headset is plugged in it never claims what a mixer cannot do.
TEST(AlsaProvider, LoadsAndNeverClaimsTheChipsEffects) {
  // Loads the built ALSA provider from its build path. NoLibrary means it failed to load, and
  // LoadError says why.
  CAudioChipBinding binding(VORLANTH_ALSACONF);
  const CAudioChipBinding::StartResult r = binding.StartAudio();
  ASSERT_NE(r, CAudioChipBinding::StartResult::NoLibrary) << binding.LoadError();
  // With no USB card, the features stay unknown and there is nothing more to check.
  if (r == CAudioChipBinding::StartResult::NoDevices) {
    EXPECT_FALSE(binding.Features().known);
    return;
  }
  EXPECT_FALSE(binding.Features().equaliser);
  EXPECT_FALSE(binding.Features().voiceChanger);
  EXPECT_FALSE(binding.WriteInteger(AudioDirection::Playback, "EQ_Slider1", 0));
}
#endif

}  // namespace
}  // namespace audio::test
