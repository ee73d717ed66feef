#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "lighting/MusicBandLevels.h"

namespace lighting {
namespace {

using Frame = CMusicBandLevels::Frame;

Frame Filled(std::int32_t v) {
  Frame f;
  f.fill(v);
  return f;
}

TEST(MusicBandLevels, LevelIsAQuarterOfOldLevelPlusFourChangesAndCarriesOver) {
  CMusicBandLevels bands;
  Frame f{};
  // Band 2 reads values 10..13; value 14 belongs to no band.
  f[10] = 100, f[11] = -200, f[12] = 300, f[13] = 400, f[14] = 100000;
  bands.AddFrame(f.data(), sizeof f);
  EXPECT_EQ(bands.BandLevels()[2], (100 + 200 + 300 + 400) / 4);
  EXPECT_EQ(bands.BandLevels()[1], 0);
  EXPECT_EQ(bands.BandLevels()[3], 0);
  // Back to zero: the changes count again, on top of the carried level.
  const Frame zero{};
  bands.AddFrame(zero.data(), sizeof zero);
  EXPECT_EQ(bands.BandLevels()[2], (250 + 1000) / 4);
  // Two equal frames in a row: no change, the level falls by four a frame.
  bands.AddFrame(zero.data(), sizeof zero);
  EXPECT_EQ(bands.BandLevels()[2], 312 / 4);
  bands.AddFrame(zero.data(), sizeof zero);
  EXPECT_EQ(bands.BandLevels()[2], 78 / 4);
}

TEST(MusicBandLevels, OnlyTheFirst125ValuesCountAndLongPayloadsAreCut) {
  CMusicBandLevels bands;
  const Frame loud = Filled(1000);
  bands.AddFrame(loud.data(), sizeof loud);
  const std::int32_t start = bands.BandLevels()[0];
  EXPECT_EQ(start, 1000);  // four changes of 1000, a quarter of them
  // A full-size frame whose last 375 values change: only the decay shows.
  Frame tail = loud;
  for (std::size_t i = 125; i < tail.size(); ++i) tail[i] = -5000;
  bands.AddFrame(tail.data(), sizeof tail);
  for (std::int32_t level : bands.BandLevels()) EXPECT_EQ(level, start / 4);
  // More than 2,000 bytes: the rest is not read.
  std::vector<std::int32_t> longer(600, 1000);
  longer[500] = 77;
  bands.AddFrame(longer.data(), longer.size() * sizeof(std::int32_t));
  for (std::int32_t level : bands.BandLevels()) EXPECT_EQ(level, start / 16);
  // A short payload overwrites only its own values; the rest stays from before.
  const std::array<std::int32_t, 2> head = {0, 0};
  bands.AddFrame(head.data(), sizeof head);
  EXPECT_EQ(bands.BandLevels()[0], (start / 64) + (1000 + 1000) / 4);
  EXPECT_EQ(bands.BandLevels()[1], start / 64);
}

TEST(MusicBandLevels, EveryThirdFrameIsHandedOverAsLevelsThenZeros) {
  CMusicBandLevels bands;
  std::vector<bool> due;
  for (int i = 1; i <= 7; ++i) {
    const Frame f = Filled(i * 100);
    due.push_back(bands.AddFrame(f.data(), sizeof f));
  }
  EXPECT_EQ(due, (std::vector<bool>{false, false, true, false, false, true, false}));
  EXPECT_EQ(bands.FrameCounter(), 1);
  const Frame& handOver = bands.HandOver();
  for (std::size_t b = 0; b < CMusicBandLevels::kBands; ++b) EXPECT_EQ(handOver[b], bands.BandLevels()[b]);
  for (std::size_t i = CMusicBandLevels::kBands; i < handOver.size(); ++i) ASSERT_EQ(handOver[i], 0);
}

TEST(MusicBandLevels, ExtremeValuesDoNotOverflow) {
  CMusicBandLevels bands;
  const Frame high = Filled(INT32_MAX), low = Filled(INT32_MIN);
  for (int i = 0; i < 6; ++i) bands.AddFrame((i % 2 ? low : high).data(), sizeof high);
  for (std::int32_t level : bands.BandLevels()) EXPECT_GT(level, 0);
}

}  // namespace
}  // namespace lighting
