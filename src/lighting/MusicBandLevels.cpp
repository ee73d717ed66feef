#include "lighting/MusicBandLevels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lighting {

bool CMusicBandLevels::AddFrame(const void* data, std::size_t bytes) {
  ++m_counter;
  if (data) std::memcpy(m_current.data(), data, std::min(bytes, kFrameBytes));
  std::array<std::int64_t, kFrameValues> change;
  for (std::size_t i = 0; i < kFrameValues; ++i)
    change[i] = std::llabs(static_cast<std::int64_t>(m_current[i]) - m_previous[i]);
  m_previous = m_current;
  // Four changes per band from the first 125 values; the level carries over and
  // so decays by a factor of four when nothing changes.
  for (std::size_t band = 0; band < kBands; ++band) {
    const std::int64_t sum = change[5 * band] + change[5 * band + 1] + change[5 * band + 2] + change[5 * band + 3];
    const std::int64_t level = (m_levels[band] + sum) / 4;
    m_levels[band] = static_cast<std::int32_t>(std::clamp<std::int64_t>(level, INT32_MIN, INT32_MAX));
  }
  if (m_counter <= kFramesPerHandOver - 1) return false;
  m_counter = 0;
  return true;
}

const CMusicBandLevels::Frame& CMusicBandLevels::HandOver() {
  m_handOver.fill(0);
  std::copy(m_levels.begin(), m_levels.end(), m_handOver.begin());
  return m_handOver;
}

}  // namespace lighting
