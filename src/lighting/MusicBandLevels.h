#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace lighting {

// Turns the audio companion's spectrum frames into 25 band levels for the
// keyboard's music lighting. A band follows how much its part of the spectrum
// changed since the previous frame, so a steady sound fades and a beat lights
// up. Fixed arrays, no allocation: frames arrive continuously while music plays.
class CMusicBandLevels {
 public:
  static constexpr std::size_t kFrameValues = 500;
  static constexpr std::size_t kBands = 25;
  static constexpr std::size_t kFrameBytes = kFrameValues * sizeof(std::int32_t);
  // Every third frame goes to the keyboard, which may write to the device.
  static constexpr int kFramesPerHandOver = 3;

  using Frame = std::array<std::int32_t, kFrameValues>;
  using Levels = std::array<std::int32_t, kBands>;

  // Takes a frame of `bytes` bytes (more than kFrameBytes are cut; a short
  // frame overwrites only its own values). True when the levels are due for
  // the keyboard now; the frame counter then starts again.
  bool AddFrame(const void* data, std::size_t bytes);

  const Levels& BandLevels() const { return m_levels; }
  // The levels followed by zeros, the form the keyboard page takes.
  const Frame& HandOver();
  int FrameCounter() const { return m_counter; }

 private:
  Frame m_current{}, m_previous{}, m_handOver{};
  Levels m_levels{};
  int m_counter = 0;
};

}  // namespace lighting
