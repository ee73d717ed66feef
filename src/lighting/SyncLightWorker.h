#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "lighting/SyncLightState.h"
#include "platform/core/EventFd.h"

namespace lighting {

// A device page as the synchronised lighting worker sees it. Called on the
// worker's thread: an implementation reads its flags as atomics and writes
// its LED frame under its own light lock.
class ISyncLightPage {
 public:
  virtual ~ISyncLightPage() = default;
  // Device kind (1 keyboard, 2/6 mouse, 3 mouse pad, 7 headset): the order
  // in which pages get a frame.
  virtual int SyncLightKind() const = 0;
  virtual bool SyncChannelOpen() const = 0;
  // The page's synchronised-lighting flag (its channel's light pause word).
  virtual bool FollowsSync() const = 0;
  // Every LED of the page gets this value; the page draws it.
  virtual void ShowSyncColour(std::uint32_t led) = 0;
};

// Pacing of the worker. A step runs every (threshold of the speed level) x
// tickMs: the thresholds 28, 23, 18, 13, 7 counted in system ticks of about
// 16 ms. Tests shorten both.
struct SyncLightPacing {
  int tickMs = 16;
  // While no page follows, look again this often (a channel may open
  // without anyone telling the worker).
  int idleRecheckMs = 1000;
};

// The synchronised lighting worker: animates the common effect once for all
// synchronised pages and writes the same colour into every LED of each. It
// sleeps until its next step is due, until woken (Synchronise, a page's flag
// cleared) or until stopped; it never polls. It sends nothing to devices.
class CSyncLightWorker {
 public:
  explicit CSyncLightWorker(CSyncLightState& state);
  ~CSyncLightWorker();  // stops its own thread
  CSyncLightWorker(const CSyncLightWorker&) = delete;
  CSyncLightWorker& operator=(const CSyncLightWorker&) = delete;

  void SetPacing(const SyncLightPacing& pacing) { m_pacing = pacing; }
  // Ms between steps at a speed level.
  int StepIntervalMs(int speed) const;

  // The pages that may follow (any thread); pages must outlive the worker's run.
  void SetPages(std::vector<ISyncLightPage*> pages);
  // Something changed: look again at once.
  void Wake();

  // Runs on the caller's thread until stop is signalled (the main window's
  // worker thread hands its stop event in).
  void Run(const platform::CEventFd& stop);

  // Or on a thread of its own. Stop signals and waits up to limitMs; true
  // when the thread ended (it is joined), false when left detached.
  bool Start();
  bool Stop(int limitMs = 1000);
  bool Running() const { return m_running.load(); }

  // Steps run so far (for tests and measurements).
  std::uint64_t StepCount() const { return m_steps.load(); }
  CSyncLightAnimator& Animator() { return m_animator; }

 private:
  std::vector<ISyncLightPage*> Pages();
  // Waits until the deadline (ms, -1: none), a wake or the stop; true on stop.
  bool Wait(const platform::CEventFd& stop, int timeoutMs);

  CSyncLightState& m_state;
  SyncLightPacing m_pacing;
  CSyncLightAnimator m_animator;
  std::mutex m_pagesLock;
  std::vector<ISyncLightPage*> m_pages;
  platform::CEventFd m_wake;
  std::atomic<std::uint64_t> m_steps{0};
  std::atomic<bool> m_running{false};

  std::shared_ptr<platform::CEventFd> m_ownStop;
  std::thread m_thread;
  std::future<void> m_done;
};

}  // namespace lighting
