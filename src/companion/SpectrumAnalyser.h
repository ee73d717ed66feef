#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "audio/AudioCompanionProtocol.h"

namespace companion {

// One spectrum frame from a block of kFftSize mono samples (-1..1): a Hann
// window, a real FFT (FFTW), and bins 1..500 as tenths of a decibel above
// -100 dBFS (a full-scale sine on a bin reads kSpectrumFullScale).
class CSpectrumAnalyser {
 public:
  using Frame = std::array<std::int32_t, audio::kSpectrumValues>;

  CSpectrumAnalyser();
  ~CSpectrumAnalyser();
  CSpectrumAnalyser(const CSpectrumAnalyser&) = delete;
  CSpectrumAnalyser& operator=(const CSpectrumAnalyser&) = delete;

  // False when FFTW could not plan (then every frame is silence).
  bool IsReady() const { return m_plan != nullptr; }
  void Analyse(const float* samples, Frame& frame);
  // The frame value of bin `bin` (1..500); -1 outside.
  static int ValueIndexOfBin(std::size_t bin) { return bin >= 1 && bin <= audio::kSpectrumValues ? static_cast<int>(bin - 1) : -1; }
  static double BinFrequency(std::size_t bin, int sampleRate) {
    return static_cast<double>(bin) * sampleRate / static_cast<double>(audio::kFftSize);
  }

 private:
  float* m_in = nullptr;
  void* m_out = nullptr;  // fftwf_complex[kFftSize / 2 + 1]
  void* m_plan = nullptr;
  std::array<float, audio::kFftSize> m_window{};
};

}  // namespace companion
