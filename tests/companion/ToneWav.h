#pragma once
// Writes test WAV files: sine tones and silence, 16-bit PCM.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace companion::test {

struct ToneSpan {
  double frequency;  // 0: silence
  double amplitude;  // 0..1 of full scale
  std::size_t samples;
};

inline void PutLe(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(v >> (8 * i)));
}

// Each span's sine in every channel; the phase runs on across spans.
inline void WriteToneWav(const std::string& path, int rate, const std::vector<ToneSpan>& spans, int channels = 1) {
  std::vector<std::int16_t> pcm;
  double phase = 0;
  for (const ToneSpan& s : spans)
    for (std::size_t i = 0; i < s.samples; ++i) {
      const double v = s.amplitude * std::sin(phase);
      phase += 2.0 * M_PI * s.frequency / rate;
      for (int c = 0; c < channels; ++c) pcm.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
    }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  PutLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<std::uint32_t>(channels), 2);
  PutLe(out, static_cast<std::uint32_t>(rate), 4);
  PutLe(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
  PutLe(out, static_cast<std::uint32_t>(channels * 2), 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, dataBytes, 4);
  out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(dataBytes));
}

// The frequency of FFT bin `bin` at the rate: whole cycles in every block.
inline double BinCentre(int bin, int rate) { return bin * static_cast<double>(rate) / 1024.0; }

}  // namespace companion::test
