#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioCompanionProtocol.h"
#include "companion/SpectrumAnalyser.h"
#include "companion/ToneWav.h"
#include "companion/WavFileSource.h"
#include "companion/WavReader.h"
#include "lighting/MusicBandLevels.h"
#include "platform/core/EventFd.h"

namespace companion {
namespace {

using test::BinCentre;
using test::ToneSpan;
using test::WriteToneWav;

constexpr int kRate = 44100;
constexpr std::size_t kBlock = audio::kFftSize;

class ToneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("vorlanth-audio-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // Every block of the file through the analyser, as the companion sends them.
  std::vector<CSpectrumAnalyser::Frame> Frames(const std::string& path) {
    CWavFileSource source(path, false, false);
    std::string error;
    EXPECT_TRUE(source.Open(error)) << error;
    CSpectrumAnalyser analyser;
    EXPECT_TRUE(analyser.IsReady());
    std::vector<float> block(kBlock);
    std::vector<CSpectrumAnalyser::Frame> frames;
    platform::CEventFd stop;
    while (source.Read(block.data(), block.size(), stop) == ISoundSource::ReadResult::Block) {
      frames.emplace_back();
      analyser.Analyse(block.data(), frames.back());
    }
    return frames;
  }

  std::filesystem::path dir;
};

// A sine of half full scale on a bin reads 20 log10(0.5) = -6.02 dB there and,
// through the Hann window, -12.04 dB on each neighbour; nothing elsewhere.
TEST_F(ToneFiles, ToneOnABinPeaksThereWithItsLevelInTenthsOfADecibel) {
  WriteToneWav(Path("tone.wav"), kRate, {{BinCentre(23, kRate), 0.5, 4 * kBlock}});
  const auto frames = Frames(Path("tone.wav"));
  ASSERT_EQ(frames.size(), 4u);
  const CSpectrumAnalyser::Frame& f = frames[1];
  EXPECT_NEAR(f[22], 940, 1);  // bin 23
  EXPECT_NEAR(f[21], 880, 1);
  EXPECT_NEAR(f[23], 880, 1);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i >= 21 && i <= 23) continue;
    ASSERT_EQ(f[i], 0) << "value " << i;
  }
  // A full-scale tone reads the full-scale value.
  WriteToneWav(Path("loud.wav"), kRate, {{BinCentre(200, kRate), 1.0, kBlock}});
  EXPECT_NEAR(Frames(Path("loud.wav"))[0][199], audio::kSpectrumFullScale, 1);
}

// The main window's band levels from the companion's frames: silence, then a
// tone that starts and holds. The start lights the tone's band by a quarter of
// its change; a held tone changes nothing, so the level falls by four a frame.
TEST_F(ToneFiles, ToneStartLightsItsBandThenFades) {
  struct Case {
    int bin;
    std::vector<std::pair<int, int>> bands;  // band, level after the tone's first frame
  } cases[] = {
      {23, {{4, (880 + 940 + 880) / 4}}},   // values 21..23: band 4
      {3, {{0, (880 + 940 + 880) / 4}}},    // values 1..3: band 0 (value 0, bin 1, stays dark)
      {100, {{19, 880 / 4}, {20, 880 / 4}}},  // the peak on value 99, a fifth value no band reads
      {300, {}},                            // beyond the 125 values the bands read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bin " + std::to_string(c.bin));
    WriteToneWav(Path("start.wav"), kRate, {{0, 0, 2 * kBlock}, {BinCentre(c.bin, kRate), 0.5, 6 * kBlock}});
    const auto frames = Frames(Path("start.wav"));
    ASSERT_EQ(frames.size(), 8u);
    lighting::CMusicBandLevels bands;
    for (int i = 0; i < 3; ++i) bands.AddFrame(frames[static_cast<std::size_t>(i)].data(), sizeof frames[0]);
    std::array<int, lighting::CMusicBandLevels::kBands> expected{};
    for (auto [band, level] : c.bands) expected[static_cast<std::size_t>(band)] = level;
    for (std::size_t b = 0; b < expected.size(); ++b)
      EXPECT_NEAR(bands.BandLevels()[b], expected[b], 1) << "band " << b;
    // Held: 675 -> 168 -> 42 -> 10 -> 2 -> 0.
    int level = expected[static_cast<std::size_t>(c.bands.empty() ? 0 : c.bands[0].first)];
    for (std::size_t i = 3; i < frames.size(); ++i) {
      bands.AddFrame(frames[i].data(), sizeof frames[0]);
      level /= 4;
      if (!c.bands.empty()) {
        EXPECT_NEAR(bands.BandLevels()[static_cast<std::size_t>(c.bands[0].first)], level, 1);
      }
    }
  }
}

// A beat: the tone on and off every other block keeps its band lit at a level
// the frames hold up, where a held tone fades to nothing.
TEST_F(ToneFiles, BeatKeepsItsBandLitWhereAHeldToneFades) {
  std::vector<ToneSpan> beat;
  for (int i = 0; i < 12; ++i) beat.push_back({i % 2 ? 0.0 : BinCentre(23, kRate), 0.5, kBlock});
  WriteToneWav(Path("beat.wav"), kRate, beat);
  lighting::CMusicBandLevels bands;
  for (const auto& f : Frames(Path("beat.wav"))) bands.AddFrame(f.data(), sizeof f);
  // level = (level + 2700) / 4 settles at 2700 / 3.
  EXPECT_NEAR(bands.BandLevels()[4], 900, 2);
  EXPECT_EQ(bands.BandLevels()[3], 0);
  EXPECT_EQ(bands.BandLevels()[5], 0);
}

TEST_F(ToneFiles, WavFilesAreMixedToMonoOrRefusedWithAReason) {
  WriteToneWav(Path("stereo.wav"), 48000, {{1000, 0.25, 3000}}, 2);
  CWavReader stereo;
  std::string error;
  ASSERT_TRUE(stereo.Open(Path("stereo.wav"), error)) << error;
  EXPECT_EQ(stereo.SampleRate(), 48000);
  EXPECT_EQ(stereo.Channels(), 2);
  EXPECT_EQ(stereo.FrameCount(), 3000u);
  std::vector<float> mono(4000);
  EXPECT_EQ(stereo.Read(mono.data(), mono.size()), 3000u);
  float peak = 0;
  for (std::size_t i = 0; i < 3000; ++i) peak = std::max(peak, std::abs(mono[i]));
  EXPECT_NEAR(peak, 0.25, 0.01);
  EXPECT_EQ(stereo.Read(mono.data(), mono.size()), 0u);

  struct Bad {
    const char* name;
    std::string bytes;
  } bad[] = {
      {"empty.wav", ""},
      {"text.wav", "this is not a sound file at all"},
      {"nodata.wav", std::string("RIFF\x04\0\0\0WAVE", 12)},
      {"adpcm.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x02\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x04\0", 36)},
  };
  for (const Bad& b : bad) {
    std::ofstream(Path(b.name), std::ios::binary) << b.bytes;
    CWavReader reader;
    error.clear();
    EXPECT_FALSE(reader.Open(Path(b.name), error)) << b.name;
    EXPECT_FALSE(error.empty()) << b.name;
  }
  CWavReader missing;
  EXPECT_FALSE(missing.Open(Path("missing.wav"), error));
}

}  // namespace
}  // namespace companion
