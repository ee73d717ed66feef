#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "config/ProfileRecords.h"
#include "lighting/LightEngine.h"
#include "lighting/LightStepTable.h"

namespace lighting {

// Preview pacing. The defaults are what the user sees; tests shorten them.
struct PreviewPacing {
  // While the run condition fails on a shown window, look again after this
  // long (the connector opens channels without telling the preview).
  int idleRecheckMs = 1000;
  // How often the per-LED effects advance while any is active.
  int perLedPassMs = 16;
  // Shortest time between two wake-ups while animating. Steps that fall due
  // in between run together on the next wake-up, each with its own elapsed
  // time, so a 1 ms effect keeps its speed while the thread wakes at about
  // the frame rate.
  int minWakeMs = 16;
};

// The animated light preview of one device: the light engine, its light lock
// (LED frame, settings, per-LED state) and custom-frame lock (the custom
// frame list), taken in that order, and the thread that steps the current
// effect through a kind's step table.
//
// The thread runs while the run condition holds (a page: channel open, light
// pause word clear) and the preview is visible; otherwise it sleeps until
// woken. A steady effect is stepped once and then costs nothing until its
// settings change. After steps that changed the LED frame it reports "frame
// ready" once; nothing is reported while hidden, and the first look after
// showing again always reports, so the shown frame is the current one.
// No Qt: the pages, the command line and tests run it alike.
class CLightPreview {
 public:
  using FrameReady = std::function<void()>;
  using RunCondition = std::function<bool()>;

  // table nullptr = the base effect table.
  explicit CLightPreview(std::unique_ptr<ILightStepTable> table = nullptr);
  // Stops the thread.
  ~CLightPreview();
  CLightPreview(const CLightPreview&) = delete;
  CLightPreview& operator=(const CLightPreview&) = delete;

  // Set up before Start; the callbacks run on the preview thread (and on any
  // thread that calls StepEffect or StepPerLed).
  void SetStepTable(std::unique_ptr<ILightStepTable> table);
  ILightStepTable& StepTable() { return *m_table; }
  void SetPacing(const PreviewPacing& pacing) { m_pacing = pacing; }
  const PreviewPacing& Pacing() const { return m_pacing; }
  void SetFrameReady(FrameReady handler) { m_frameReady = std::move(handler); }
  // Without one the preview always may run.
  void SetRunCondition(RunCondition condition) { m_runCondition = std::move(condition); }

  void Start();
  // Waits for the thread to end.
  void Stop();
  bool Running() const { return m_running.load(); }
  // A hidden preview sleeps until shown.
  void SetVisible(bool visible);
  bool Visible() const { return m_visible.load(); }
  // Something the thread waits on changed (settings, run condition, a key
  // press): look again at once.
  void Wake();

  // One step of an effect and one per-LED pass, as the thread runs them:
  // they take the locks and report a changed frame.
  void StepEffect(int effect, int elapsedMs);
  void StepPerLed(int elapsedMs);

  // The engine for callers that hold LightLock (and CustomFrameLock for the
  // custom frames).
  CLightEngine& Engine() { return m_engine; }
  std::recursive_mutex& LightLock() const { return m_lightLock; }
  std::recursive_mutex& CustomFrameLock() const { return m_customLock; }

  // Under the locks.
  void SetLedCount(std::size_t count);
  void SetLedValue(int index, std::uint32_t value);
  std::uint32_t GetLedValue(int index) const;
  std::vector<std::uint32_t> Frame() const;
  LightInfo Settings() const;
  // New settings, and a wake-up so they show at once.
  void SetSettings(const LightInfo& info);
  std::vector<LightModeEntry> PerLedRecords() const;
  std::vector<LedEffectStep> CustomFrames() const;

  // The frame a renderer is about to show, with its generation; the preview
  // counts it as shown and reports only frames that differ from it.
  struct ShownFrame {
    std::vector<std::uint32_t> leds;
    std::uint64_t generation = 0;
  };
  ShownFrame TakeFrameToShow();

 private:
  void Loop();
  bool MayRun() const;
  // Light lock held: whether the frame differs from the last one reported or
  // shown (and counts it as reported).
  bool TakeChangedFrame();
  void ReportIfChanged();

  mutable std::recursive_mutex m_lightLock;
  mutable std::recursive_mutex m_customLock;
  CLightEngine m_engine;
  std::unique_ptr<ILightStepTable> m_table;
  std::vector<std::uint32_t> m_lastFrame;  // reported or shown
  std::uint64_t m_seenGeneration = ~0ull;

  PreviewPacing m_pacing;
  FrameReady m_frameReady;
  RunCondition m_runCondition;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_visible{true};
  // The next look reports the frame even when it looks the same: nothing
  // was reported while the preview was hidden.
  std::atomic<bool> m_forceReport{false};
  std::mutex m_wakeLock;
  std::condition_variable m_wake;
  bool m_wakePending = false;
};

}  // namespace lighting
