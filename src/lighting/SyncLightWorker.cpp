/*
 * Runs the synchronised lighting loop. Each pass copies the page list under its lock and reads the
 * settings; while some page has an open channel and follows sync, and the effect is 0..4, it steps
 * the animator when due and gives the value to each following page. Between passes it blocks in
 * poll on the stop and wake descriptors, with the time to the next step or the idle recheck as the
 * timeout. SetPages sorts pages by device kind and wakes the loop. Start runs the loop on a thread
 * of its own with a promise, so Stop can wait a bounded time and then join or detach.
 */
#include "lighting/SyncLightWorker.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/core/DiagnosticsSink.h"

namespace lighting {

namespace {

std::uint64_t NowMs() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Frames go to the mouse pages, then the mouse pads, the headsets and the
// keyboards.
int PushRank(int kind) {
  // Kinds outside these four go last; the stable sort keeps equal ranks in their given order.
  switch (LightTableKind(kind)) {
    case kLightKindMouse: return 0;
    case kLightKindMousePad: return 1;
    case kLightKindHeadset: return 2;
    case kLightKindKeyboard: return 3;
    default: return 4;
  }
}

}  // namespace

CSyncLightWorker::CSyncLightWorker(CSyncLightState& state) : m_state(state) {}

CSyncLightWorker::~CSyncLightWorker() { Stop(); }

// tickMs counts as at least 1, so a zero pacing never gives 0 ms steps; a threshold of 28 ticks at
// 16 ms gives 448 ms.
int CSyncLightWorker::StepIntervalMs(int speed) const { return StepIntervalTicks(speed) * std::max(m_pacing.tickMs, 1); }

void CSyncLightWorker::SetPages(std::vector<ISyncLightPage*> pages) {
  // Null pages are dropped before sorting, so the loop calls each entry without checking it.
  pages.erase(std::remove(pages.begin(), pages.end(), nullptr), pages.end());
  std::stable_sort(pages.begin(), pages.end(), [](ISyncLightPage* a, ISyncLightPage* b) {
    return PushRank(a->SyncLightKind()) < PushRank(b->SyncLightKind());
  });
  {
    std::lock_guard<std::mutex> g(m_pagesLock);
    m_pages = std::move(pages);
  }
  Wake();
}

std::vector<ISyncLightPage*> CSyncLightWorker::Pages() {
  std::lock_guard<std::mutex> g(m_pagesLock);
  return m_pages;
}

void CSyncLightWorker::Wake() { m_wake.Signal(); }

bool CSyncLightWorker::Wait(const platform::CEventFd& stop, int timeoutMs) {
  pollfd fds[2] = {{stop.Fd(), POLLIN, 0}, {m_wake.Fd(), POLLIN, 0}};
  ::poll(fds, 2, timeoutMs);
  // The wake event is reset after every wait, fired or not, so one Wake gives one extra pass; only
  // the stop decides the result.
  m_wake.Reset();
  return stop.IsSignalled();
}

void CSyncLightWorker::Run(const platform::CEventFd& stop) {
  platform::WriteDiagnostics("synchronised lighting starts");
  m_running = true;
  bool scheduled = false;
  std::uint64_t due = 0;
  while (!stop.IsSignalled()) {
    // The pass works on a copy, so SetPages on another thread cannot change the list mid-pass.
    const std::vector<ISyncLightPage*> pages = Pages();
    const bool active = std::any_of(pages.begin(), pages.end(),
                                    [](ISyncLightPage* p) { return p->SyncChannelOpen() && p->FollowsSync(); });
    const SyncLightSettings s = m_state.Get();
    // With nothing to show, the schedule is dropped so the next active pass starts a fresh
    // interval; the loop looks again after idleRecheckMs, on a wake or on the stop.
    if (!active || s.effect < 0 || s.effect >= kCommonEffectCount) {
      scheduled = false;
      if (Wait(stop, m_pacing.idleRecheckMs)) break;
      continue;
    }
    const std::uint64_t now = NowMs();
    if (!scheduled) {
      // The first step of a synchronisation comes one interval after it.
      due = now + static_cast<std::uint64_t>(StepIntervalMs(s.speed));
      scheduled = true;
    }
    // A wake before the due time only recomputes the wait. The next due time counts from now
    // rather than from the old due time, so a late step pushes back the later ones instead of
    // catching up.
    if (now >= due) {
      const std::uint32_t led = m_animator.Step(s, now);
      for (ISyncLightPage* p : pages)
        if (p->FollowsSync()) p->ShowSyncColour(led);
      m_steps.fetch_add(1);
      due = now + static_cast<std::uint64_t>(StepIntervalMs(s.speed));
    }
    const std::uint64_t after = NowMs();
    // A step that overran its interval waits 0 ms, so poll returns at once.
    if (Wait(stop, due > after ? static_cast<int>(due - after) : 0)) break;
  }
  m_running = false;
  platform::WriteDiagnostics("synchronised lighting stops");
}

bool CSyncLightWorker::Start() {
  // A second Start is refused while a thread or its future is still held.
  if (m_thread.joinable() || m_done.valid()) return false;
  m_ownStop = std::make_shared<platform::CEventFd>();
  std::promise<void> done;
  m_done = done.get_future();
  // The thread holds its own shared copy of the stop event, so a detached thread keeps a live
  // event even after a later Start replaces m_ownStop.
  m_thread = std::thread([this, stop = m_ownStop, done = std::move(done)]() mutable {
    Run(*stop);
    done.set_value();
  });
  return true;
}

bool CSyncLightWorker::Stop(int limitMs) {
  // Never started, or already stopped: nothing to wait for.
  if (!m_done.valid()) return true;
  m_ownStop->Signal();
  const bool ended = m_done.wait_for(std::chrono::milliseconds(limitMs)) == std::future_status::ready;
  if (ended)
    m_thread.join();
  else
    m_thread.detach();
  // Clearing the future lets Start run again, whether the thread was joined or detached.
  m_done = {};
  return ended;
}

}  // namespace lighting
