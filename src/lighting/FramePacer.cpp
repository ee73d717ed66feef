/*
 * Paces draw requests under one mutex: FrameReady opens at most one pending request and times it,
 * and Drawn closes it and records the draw time.
 */
#include "lighting/FramePacer.h"

#include <algorithm>

namespace lighting {

int CFramePacer::FrameReady(int minIntervalMs, Clock::time_point now) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_pending && now - m_requestedAt < std::chrono::milliseconds(kStaleRequestMs)) return -1;
  m_pending = true;
  m_requestedAt = now;
  if (!m_drawn) return 0;
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastDraw).count();
  // This is the rest of the interval since the last draw: 16 with a draw 10 ms ago gives 6, and 20
  // ms ago gives 0.
  return static_cast<int>(std::clamp<long long>(minIntervalMs - since, 0, std::max(minIntervalMs, 0)));
}

void CFramePacer::Drawn(Clock::time_point now) {
  std::lock_guard<std::mutex> g(m_lock);
  m_pending = false;
  m_lastDraw = now;
  m_drawn = true;
}

bool CFramePacer::Pending() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_pending;
}

}  // namespace lighting
