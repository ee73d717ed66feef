/*
 * Emulates a Win32-style message loop on top of Qt: windows are integer ids mapped to handler
 * objects, and work from other threads reaches the UI thread as queued invocations on a QObject
 * that lives there. A worker's Send queues a PendingSend, schedules DrainSends and blocks on a
 * condition variable until the UI thread stores the result; UnregisterWindow completes any Sends
 * still waiting for that window. The window map, name map, send queue, wake counter and timer map
 * share one mutex, and handlers are always called with it released. ServiceSendsUntil lets a UI
 * thread that is itself waiting keep draining Sends, with Wake nudging it to recheck its
 * condition.
 */
#include "platform/qt/MessageLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace platform {

namespace {
// One cross-thread Send; shared between the waiting worker and the draining UI thread, with result
// and done written under the mutex.
struct PendingSend {
  HWND hwnd = 0;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
};
}  // namespace

struct CMessageLoop::Impl {
  // Lives on the UI thread, so every queued invocation and every timer parented to it runs there.
  QObject context;
  QThread* uiThread = nullptr;

  mutable std::mutex mutex;
  std::condition_variable sendDone;     // a worker waits here for its Send
  std::condition_variable uiWake;       // ServiceSendsUntil waits here
  std::map<HWND, IMessageHandler*> windows;
  // Ids start at 1 and only grow, so 0 is never a window and an unregistered id is not handed out
  // again.
  HWND nextWindow = 1;
  std::map<std::string, UINT> names;
  std::deque<std::shared_ptr<PendingSend>> sends;
  // Bumped by every cross-thread Send and every Wake; ServiceSendsUntil compares it with a
  // snapshot so a notification between its drain and its wait is not lost.
  unsigned long wakes = 0;
  std::map<std::pair<HWND, std::uintptr_t>, QTimer*> timers;

  // The innermost running Run; a nested Run saves the outer one and restores it afterwards.
  QEventLoop* loop = nullptr;
  // Records a PostQuit that arrived while no Run was active, so the next Run returns its code at
  // once.
  bool quitPending = false;
  int quitCode = 0;

  // The lock is released before the caller invokes the handler, so a handler can call back into
  // the loop without deadlocking on the non-recursive mutex.
  IMessageHandler* HandlerOf(HWND hwnd) {
    std::lock_guard lock(mutex);
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second;
  }

  // Takes one item at a time and runs its handler unlocked; because ServiceSendsUntil may already
  // have emptied the queue, a queued DrainSends often finds nothing and returns at once.
  void DrainSends() {
    for (;;) {
      std::shared_ptr<PendingSend> item;
      {
        std::lock_guard lock(mutex);
        if (sends.empty()) return;
        item = sends.front();
        sends.pop_front();
      }
      LRESULT r = 0;
      if (IMessageHandler* h = HandlerOf(item->hwnd)) r = h->HandleMessage(item->msg, item->wParam, item->lParam);
      {
        std::lock_guard lock(mutex);
        item->result = r;
        item->done = true;
      }
      // Several workers may wait on the same condition variable, each checking only its own item,
      // so all are woken.
      sendDone.notify_all();
    }
  }
};

CMessageLoop& CMessageLoop::Instance() {
  static CMessageLoop loop;
  return loop;
}

CMessageLoop::CMessageLoop() : m(std::make_unique<Impl>()) {
  // Uses the application's thread when a QCoreApplication exists, otherwise the thread that first
  // calls Instance().
  m->uiThread = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread();
  m->context.moveToThread(m->uiThread);
}

CMessageLoop::~CMessageLoop() = default;

bool CMessageLoop::IsUiThread() const { return QThread::currentThread() == m->uiThread; }

HWND CMessageLoop::RegisterWindow(IMessageHandler* handler) {
  std::lock_guard lock(m->mutex);
  HWND id = m->nextWindow++;
  m->windows[id] = handler;
  return id;
}

void CMessageLoop::UnregisterWindow(HWND hwnd) {
  std::vector<QTimer*> dead;
  {
    std::lock_guard lock(m->mutex);
    m->windows.erase(hwnd);
    for (auto it = m->timers.begin(); it != m->timers.end();) {
      if (it->first.first == hwnd) {
        dead.push_back(it->second);
        it = m->timers.erase(it);
      } else {
        ++it;
      }
    }
    // A worker must not wait for a window that is gone.
    for (auto it = m->sends.begin(); it != m->sends.end();) {
      if ((*it)->hwnd == hwnd) {
        (*it)->done = true;
        it = m->sends.erase(it);
      } else {
        ++it;
      }
    }
  }
  m->sendDone.notify_all();
  // Timers are deleted through the event loop of the thread they belong to rather than directly
  // here.
  for (QTimer* t : dead) t->deleteLater();
}

bool CMessageLoop::IsWindow(HWND hwnd) const {
  std::lock_guard lock(m->mutex);
  return m->windows.count(hwnd) != 0;
}

LRESULT CMessageLoop::Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // On the UI thread the handler is called directly: queueing and waiting would block the very
  // thread that drains the queue.
  if (IsUiThread()) {
    IMessageHandler* h = m->HandlerOf(hwnd);
    return h ? h->HandleMessage(msg, wParam, lParam) : 0;
  }
  auto item = std::make_shared<PendingSend>();
  *item = PendingSend{hwnd, msg, wParam, lParam, 0, false};
  {
    std::lock_guard lock(m->mutex);
    // An unknown window yields 0 without queueing anything.
    if (!m->windows.count(hwnd)) return 0;
    m->sends.push_back(item);
    ++m->wakes;
  }
  m->uiWake.notify_all();
  // If the UI thread is inside ServiceSendsUntil it drains the item there; this queued call covers
  // the normal event loop.
  QMetaObject::invokeMethod(&m->context, [impl = m.get()] { impl->DrainSends(); }, Qt::QueuedConnection);
  std::unique_lock lock(m->mutex);
  // Ends when DrainSends or UnregisterWindow marks the item done.
  m->sendDone.wait(lock, [&] { return item->done; });
  return item->result;
}

bool CMessageLoop::Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window is checked now and the handler looked up again at delivery, so a window
  // unregistered meanwhile just drops the message.
  if (!IsWindow(hwnd)) return false;
  QMetaObject::invokeMethod(
      &m->context,
      [impl = m.get(), hwnd, msg, wParam, lParam] {
        if (IMessageHandler* h = impl->HandlerOf(hwnd)) h->HandleMessage(msg, wParam, lParam);
      },
      Qt::QueuedConnection);
  return true;
}

bool CMessageLoop::PostCall(std::function<void()> call, unsigned delayMs) {
  // Without an application object there is no event loop to run the call.
  if (!QCoreApplication::instance() || !call) return false;
  if (delayMs == 0) {
    QMetaObject::invokeMethod(&m->context, std::move(call), Qt::QueuedConnection);
    return true;
  }
  if (IsUiThread()) {
    QTimer::singleShot(static_cast<int>(delayMs), &m->context, std::move(call));
    return true;
  }
  // The timer must start on the thread that runs it.
  QMetaObject::invokeMethod(
      &m->context,
      [context = &m->context, call = std::move(call), delayMs] {
        QTimer::singleShot(static_cast<int>(delayMs), context, call);
      },
      Qt::QueuedConnection);
  return true;
}

UINT CMessageLoop::RegisterWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  std::lock_guard lock(m->mutex);
  auto it = m->names.find(name);
  if (it != m->names.end()) return it->second;
  // New names get consecutive numbers: the first gets kFirstRegisteredMessage, the second one
  // more, and so on; an empty name gets 0.
  UINT id = kFirstRegisteredMessage + static_cast<UINT>(m->names.size());
  m->names.emplace(name, id);
  return id;
}

bool CMessageLoop::SetTimer(HWND hwnd, std::uintptr_t id, unsigned intervalMs) {
  if (!IsWindow(hwnd)) return false;
  if (!IsUiThread()) {
    bool ok = false;
    QMetaObject::invokeMethod(
        &m->context, [&] { ok = SetTimer(hwnd, id, intervalMs); }, Qt::BlockingQueuedConnection);
    return ok;
  }
  // operator[] inserts a null entry for a new pair; an existing timer is reused and restarted with
  // the new interval.
  QTimer*& timer = m->timers[{hwnd, id}];
  if (!timer) {
    timer = new QTimer(&m->context);
    QObject::connect(timer, &QTimer::timeout, &m->context, [impl = m.get(), hwnd, id] {
      if (IMessageHandler* h = impl->HandlerOf(hwnd)) h->HandleMessage(WM_TIMER, id, 0);
    });
  }
  // A QTimer repeats by default, so WM_TIMER keeps arriving every intervalMs until KillTimer.
  timer->start(static_cast<int>(intervalMs));
  return true;
}

bool CMessageLoop::KillTimer(HWND hwnd, std::uintptr_t id) {
  if (!IsUiThread()) {
    bool ok = false;
    QMetaObject::invokeMethod(&m->context, [&] { ok = KillTimer(hwnd, id); }, Qt::BlockingQueuedConnection);
    return ok;
  }
  QTimer* timer = nullptr;
  {
    std::lock_guard lock(m->mutex);
    auto it = m->timers.find({hwnd, id});
    if (it == m->timers.end()) return false;
    timer = it->second;
    m->timers.erase(it);
  }
  timer->stop();
  timer->deleteLater();
  return true;
}

int CMessageLoop::Run() {
  // A PostQuit that arrived before Run is consumed here without entering an event loop.
  if (m->quitPending) {
    m->quitPending = false;
    return m->quitCode;
  }
  QEventLoop loop;
  QEventLoop* outer = m->loop;
  m->loop = &loop;
  int code = loop.exec();
  m->loop = outer;
  return code;
}

void CMessageLoop::PostQuit(int code) {
  QMetaObject::invokeMethod(
      &m->context,
      [impl = m.get(), code] {
        // Runs on the UI thread and ends only the innermost Run.
        if (impl->loop) {
          impl->loop->exit(code);
        } else {
          impl->quitPending = true;
          impl->quitCode = code;
        }
      },
      Qt::QueuedConnection);
}

bool CMessageLoop::ServiceSendsUntil(const std::function<bool()>& done, int timeoutMs) {
  // The deadline is fixed once; each pass snapshots the wake counter, drains, tests done() and
  // then waits for a new Send or Wake.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    unsigned long seen;
    {
      std::lock_guard lock(m->mutex);
      seen = m->wakes;
    }
    m->DrainSends();
    if (done()) return true;
    std::unique_lock lock(m->mutex);
    // On timeout it drains once more and returns whatever done() then reports.
    if (!m->uiWake.wait_until(lock, deadline, [&] { return m->wakes != seen || !m->sends.empty(); })) {
      lock.unlock();
      m->DrainSends();
      return done();
    }
  }
}

void CMessageLoop::Wake() {
  {
    std::lock_guard lock(m->mutex);
    ++m->wakes;
  }
  m->uiWake.notify_all();
}

}  // namespace platform
