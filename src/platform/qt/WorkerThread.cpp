#include "platform/qt/WorkerThread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/MessageLoop.h"

namespace platform {

// Shared with the thread, so a detached body never touches a destroyed object.
struct CWorkerThread::State {
  CEventFd stop;
  std::mutex mutex;
  std::condition_variable endedCv;
  bool ended = true;
  // Left behind by Stop: nobody waits for it any more, and the program may
  // be ending, so the thread must not touch anything but this state.
  bool abandoned = false;
  std::thread thread;
};

CWorkerThread::CWorkerThread(std::string name) : m_name(std::move(name)) {}

CWorkerThread::~CWorkerThread() { Stop(); }

bool CWorkerThread::Start(Body body) {
  if (IsRunning()) return false;
  if (m_state && m_state->thread.joinable()) m_state->thread.join();
  m_state = std::make_shared<State>();
  m_state->ended = false;
  const bool uiThread = CMessageLoop::Instance().IsUiThread();
  m_state->thread = std::thread([state = m_state, body = std::move(body), name = m_name, uiThread] {
    WriteDiagnostics("thread start: " + name);
    body(state->stop);
    bool abandoned = false;
    {
      std::lock_guard lock(state->mutex);
      state->ended = true;
      abandoned = state->abandoned;
    }
    if (abandoned) return;
    WriteDiagnostics("thread end: " + name);
    state->endedCv.notify_all();
    if (uiThread) CMessageLoop::Instance().Wake();
  });
  return true;
}

bool CWorkerThread::IsRunning() const {
  if (!m_state) return false;
  std::lock_guard lock(m_state->mutex);
  return !m_state->ended;
}

bool CWorkerThread::Stop(int timeoutMs) {
  if (!m_state) return true;
  std::shared_ptr<State> state = m_state;
  state->stop.Signal();
  auto ended = [&] {
    std::lock_guard lock(state->mutex);
    return state->ended;
  };
  bool done;
  CMessageLoop& loop = CMessageLoop::Instance();
  if (loop.IsUiThread()) {
    done = loop.ServiceSendsUntil(ended, timeoutMs);
  } else {
    std::unique_lock lock(state->mutex);
    done = state->endedCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->ended; });
  }
  if (state->thread.joinable()) {
    if (done) {
      state->thread.join();
    } else {
      WriteDiagnostics("thread did not stop in time: " + m_name);
      std::lock_guard lock(state->mutex);
      // It may have ended just now; then it is joined like any other.
      if (state->ended) {
        state->thread.join();
      } else {
        state->abandoned = true;
        state->thread.detach();
      }
    }
  }
  m_state.reset();
  return done;
}

}  // namespace platform
