#pragma once
#include <chrono>
#include <mutex>

namespace lighting {

// Turns "frame ready" reports into draw requests: at most one pending, and
// none due sooner than the minimum interval after the previous draw (16 ms:
// 60 frames a second). Reports come from the preview thread, draws happen on
// the UI thread; both may call at once.
class CFramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // A request that was never served (its timer went with a closed window)
  // stops holding back new ones after this long.
  static constexpr int kStaleRequestMs = 1000;

  // A new frame: the delay in ms for a new draw request, or -1 when one is
  // pending already (that draw will show this frame too).
  int FrameReady(int minIntervalMs, Clock::time_point now = Clock::now());
  // A draw starts: the pending request is served; a frame reported from now
  // on needs a new one.
  void Drawn(Clock::time_point now = Clock::now());
  bool Pending() const;

 private:
  mutable std::mutex m_lock;
  bool m_pending = false;
  Clock::time_point m_requestedAt{};
  Clock::time_point m_lastDraw{};
  bool m_drawn = false;
};

}  // namespace lighting
