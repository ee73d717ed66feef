// Frame reports to draw requests: one pending at a time, paced after the
// previous draw, and a request that was never served does not block forever.
#include <gtest/gtest.h>

#include "lighting/FramePacer.h"

namespace lighting {
namespace {

TEST(FramePacer, CoalescesAndPacesRequests) {
  using Clock = CFramePacer::Clock;
  const Clock::time_point t0{};
  const auto at = [&](int ms) { return t0 + std::chrono::milliseconds(ms); };
  enum Kind { Ready, Drawn };
  struct Event {
    Kind kind;
    int atMs;
    int minMs;     // Ready: the interval asked for
    int expected;  // Ready: the delay, -1 for "pending already"
  };
  const Event events[] = {
      {Ready, 1000, 16, 0},   // never drawn: at once
      {Ready, 1001, 16, -1},  // pending
      {Ready, 1010, 16, -1},
      {Drawn, 1012, 0, 0},
      {Ready, 1017, 16, 11},  // 16 ms after the draw
      {Ready, 1020, 16, -1},
      {Drawn, 1028, 0, 0},
      {Ready, 1100, 16, 0},   // long after the draw: at once
      {Drawn, 1100, 0, 0},
      {Ready, 1110, 50, 40},  // the receiver's pace
      {Ready, 2200, 50, 0},   // the request above was never served: asked again
      {Drawn, 2210, 0, 0},
      {Ready, 2210, 16, 16},
  };
  CFramePacer pacer;
  for (const Event& e : events) {
    if (e.kind == Drawn) {
      pacer.Drawn(at(e.atMs));
      EXPECT_FALSE(pacer.Pending()) << e.atMs;
      continue;
    }
    EXPECT_EQ(pacer.FrameReady(e.minMs, at(e.atMs)), e.expected) << "at " << e.atMs;
    EXPECT_TRUE(pacer.Pending()) << e.atMs;
  }
}

}  // namespace
}  // namespace lighting
