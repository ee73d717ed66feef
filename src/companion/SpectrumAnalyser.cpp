#include "companion/SpectrumAnalyser.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace companion {

namespace {
constexpr std::size_t N = audio::kFftSize;
// FFTW's planner is not thread-safe; plans are made one at a time.
std::mutex g_planner;
}  // namespace

CSpectrumAnalyser::CSpectrumAnalyser() {
  for (std::size_t i = 0; i < N; ++i)
    m_window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / N));
  std::lock_guard lock(g_planner);
  m_in = fftwf_alloc_real(N);
  fftwf_complex* out = fftwf_alloc_complex(N / 2 + 1);
  m_out = out;
  if (m_in && out) m_plan = fftwf_plan_dft_r2c_1d(static_cast<int>(N), m_in, out, FFTW_ESTIMATE);
}

CSpectrumAnalyser::~CSpectrumAnalyser() {
  std::lock_guard lock(g_planner);
  if (m_plan) fftwf_destroy_plan(static_cast<fftwf_plan>(m_plan));
  fftwf_free(m_in);
  fftwf_free(m_out);
}

void CSpectrumAnalyser::Analyse(const float* samples, Frame& frame) {
  frame.fill(0);
  if (!m_plan || !samples) return;
  for (std::size_t i = 0; i < N; ++i) m_in[i] = samples[i] * m_window[i];
  fftwf_execute(static_cast<fftwf_plan>(m_plan));
  const auto* out = static_cast<const fftwf_complex*>(m_out);
  // A sine of amplitude A on a bin gives |X| = A x (sum of the window) / 2 = A x N / 4.
  const double scale = 4.0 / N;
  for (std::size_t bin = 1; bin <= audio::kSpectrumValues; ++bin) {
    const double amplitude = std::hypot(out[bin][0], out[bin][1]) * scale;
    if (amplitude <= 1e-5) continue;  // below -100 dBFS
    const double tenths = 10.0 * (20.0 * std::log10(amplitude) + 100.0);
    frame[bin - 1] = static_cast<std::int32_t>(std::lround(std::clamp(tenths, 0.0, 2000.0)));
  }
}

}  // namespace companion
