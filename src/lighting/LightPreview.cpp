/*
 * Runs the preview's stepping thread and the locked access around it. Loop sleeps on the wake
 * condition while MayRun fails; otherwise, holding the light lock and then the custom-frame lock,
 * it runs every effect step due by now through the step table plus a per-LED pass at its own pace,
 * then reports a changed frame outside the locks. Wake, SetVisible and SetSettings set the pending
 * flag and notify, so the loop looks again at once. Reporting compares the generation and then the
 * contents against the last reported or shown frame, which TakeFrameToShow also updates.
 */
#include "lighting/LightPreview.h"

#include <algorithm>
#include <chrono>

#include "lighting/BaseLightSteps.h"
#include "platform/core/DiagnosticsSink.h"

namespace lighting {

namespace {

using Clock = std::chrono::steady_clock;

// Steps run at most this many times in one wake-up; a longer stall (a
// suspended machine) starts the effect's timing afresh instead.
constexpr int kMaxCatchUpSteps = 1000;

// Clamped to 0..1,000,000 ms so the narrowing to int cannot overflow.
int ElapsedMs(Clock::time_point from, Clock::time_point to) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
  return ms < 0 ? 0 : ms > 1'000'000 ? 1'000'000 : static_cast<int>(ms);
}

}  // namespace

// A null table falls back to the base table, so Step and IntervalMs always have a table to call.
CLightPreview::CLightPreview(std::unique_ptr<ILightStepTable> table)
    : m_table(table ? std::move(table) : std::make_unique<CBaseLightSteps>()) {}

CLightPreview::~CLightPreview() { Stop(); }

void CLightPreview::SetStepTable(std::unique_ptr<ILightStepTable> table) {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_table = table ? std::move(table) : std::make_unique<CBaseLightSteps>();
}

// Joins a finished thread before starting another, since assigning over a joinable std::thread
// terminates the program.
void CLightPreview::Start() {
  if (m_running) return;
  if (m_thread.joinable()) m_thread.join();
  m_stop = false;
  m_running = true;
  m_thread = std::thread([this] { Loop(); });
}

// Setting the stop flag and then waking lets a loop blocked in either wait see it; a preview never
// started skips the join.
void CLightPreview::Stop() {
  m_stop = true;
  Wake();
  if (m_thread.joinable()) m_thread.join();
  m_running = false;
}

// exchange makes only a hidden-to-shown change set the forced report, so the first look after
// showing reports even an unchanged frame.
void CLightPreview::SetVisible(bool visible) {
  if (visible && !m_visible.exchange(true)) m_forceReport = true;
  if (!visible) m_visible = false;
  Wake();
}

// The flag is set under the wake lock so a waiter cannot test the predicate, miss the flag and
// then sleep through the notify.
void CLightPreview::Wake() {
  {
    std::lock_guard<std::mutex> g(m_wakeLock);
    m_wakePending = true;
  }
  m_wake.notify_all();
}

bool CLightPreview::MayRun() const { return m_visible && (!m_runCondition || m_runCondition()); }

void CLightPreview::Loop() {
  platform::WriteDiagnostics("light preview started");
  const auto woken = [this] { return m_wakePending || m_stop.load(); };
  Clock::time_point lastStep{}, nextStep{}, lastPass{}, nextPass{};
  bool resume = true;
  while (!m_stop) {
    if (!MayRun()) {
      // Nothing to show: sleep until woken. A hidden preview is woken when it
      // shows again; a closed channel or a paused preview is looked at again
      // after the re-check time.
      std::unique_lock<std::mutex> lk(m_wakeLock);
      if (!m_visible)
        m_wake.wait(lk, woken);
      else
        m_wake.wait_for(lk, std::chrono::milliseconds(m_pacing.idleRecheckMs), woken);
      m_wakePending = false;
      // Time spent asleep is not caught up: the next run restarts every step and pass time at now.
      resume = true;
      continue;
    }
    const Clock::time_point now = Clock::now();
    if (resume) {
      lastStep = lastPass = nextStep = nextPass = now;
      resume = false;
    }
    bool perLed = false;
    {
      std::lock_guard<std::recursive_mutex> g(m_lightLock);
      std::lock_guard<std::recursive_mutex> c(m_customLock);
      const int effect = m_engine.Settings().selectItem;
      const int speed = m_engine.Settings().speed;
      perLed = m_engine.AnyPerLedActive();
      // Every step due by now, each at its own time.
      for (int ran = 0; nextStep <= now; ++ran) {
        if (ran == kMaxCatchUpSteps) {
          lastStep = nextStep = now;
          break;
        }
        // elapsedMs is the scheduled gap between steps, not wall time; the first step after a
        // resume is told 0.
        m_table->Step(m_engine, effect, ElapsedMs(lastStep, nextStep));
        lastStep = nextStep;
        const int waitMs = m_table->IntervalMs(m_engine, effect, speed);
        // Nothing moves until the settings change, which wakes us.
        nextStep = waitMs < 0 ? Clock::time_point::max() : nextStep + std::chrono::milliseconds(std::max(waitMs, 1));
      }
      if (perLed && now >= nextPass) {
        m_engine.StepPerLed(ElapsedMs(lastPass, now));
        lastPass = now;
        nextPass = now + std::chrono::milliseconds(std::max(m_pacing.perLedPassMs, 1));
      }
    }
    ReportIfChanged();

    Clock::time_point due = perLed ? std::min(nextStep, nextPass) : nextStep;
    std::unique_lock<std::mutex> lk(m_wakeLock);
    bool wokenEarly;
    if (due == Clock::time_point::max()) {
      m_wake.wait(lk, woken);
      wokenEarly = true;
    } else {
      // Never sleeps less than minWakeMs, so steps that fall due sooner bunch into the next
      // wake-up.
      due = std::max(due, now + std::chrono::milliseconds(std::max(m_pacing.minWakeMs, 0)));
      wokenEarly = m_wake.wait_until(lk, due, woken);
    }
    if (wokenEarly) {
      // New settings or a state change: look again now.
      m_wakePending = false;
      // Pulling nextStep to now lets an effect that was waiting for good step at once with its new
      // settings.
      nextStep = std::min(nextStep, Clock::now());
    }
  }
  platform::WriteDiagnostics("light preview ended");
}

void CLightPreview::StepEffect(int effect, int elapsedMs) {
  {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    std::lock_guard<std::recursive_mutex> c(m_customLock);
    m_table->Step(m_engine, effect, elapsedMs);
  }
  ReportIfChanged();
}

void CLightPreview::StepPerLed(int elapsedMs) {
  {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    m_engine.StepPerLed(elapsedMs);
  }
  ReportIfChanged();
}

// The generation check skips the copy when nothing was written; the content compare then drops
// writes that left the frame equal. A forced report passes both.
bool CLightPreview::TakeChangedFrame() {
  const bool force = m_forceReport.exchange(false);
  const std::uint64_t generation = m_engine.FrameGeneration();
  if (!force && generation == m_seenGeneration) return false;
  m_seenGeneration = generation;
  if (!force && m_engine.Frame() == m_lastFrame) return false;
  m_lastFrame = m_engine.Frame();
  return true;
}

void CLightPreview::ReportIfChanged() {
  // Hidden: nothing to draw on; showing again reports the frame.
  if (!m_visible) return;
  bool changed;
  {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    changed = TakeChangedFrame();
  }
  // Outside the lock: the handler may hand the frame to another thread that
  // takes it to draw.
  if (changed && m_frameReady) m_frameReady();
}

// Recording the handed-out frame as seen keeps ReportIfChanged quiet until the engine writes
// something different.
CLightPreview::ShownFrame CLightPreview::TakeFrameToShow() {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_lastFrame = m_engine.Frame();
  m_seenGeneration = m_engine.FrameGeneration();
  return ShownFrame{m_lastFrame, m_seenGeneration};
}

void CLightPreview::SetLedCount(std::size_t count) {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.SetLedCount(count);
}

void CLightPreview::SetLedValue(int index, std::uint32_t value) {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  m_engine.SetLedValue(index, value);
}

std::uint32_t CLightPreview::GetLedValue(int index) const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  return m_engine.GetLedValue(index);
}

std::vector<std::uint32_t> CLightPreview::Frame() const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  return m_engine.Frame();
}

LightInfo CLightPreview::Settings() const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  return m_engine.Settings();
}

void CLightPreview::SetSettings(const LightInfo& info) {
  {
    std::lock_guard<std::recursive_mutex> g(m_lightLock);
    m_engine.Settings() = info;
  }
  Wake();
}

std::vector<LightModeEntry> CLightPreview::PerLedRecords() const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  return m_engine.PerLedRecords();
}

// Takes both locks in the loop's order, light then custom, so the two threads cannot each hold one
// lock while waiting for the other.
std::vector<LedEffectStep> CLightPreview::CustomFrames() const {
  std::lock_guard<std::recursive_mutex> g(m_lightLock);
  std::lock_guard<std::recursive_mutex> c(m_customLock);
  return m_engine.CustomFrames();
}

}  // namespace lighting
