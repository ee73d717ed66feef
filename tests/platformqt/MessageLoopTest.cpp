#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/qt/MessageLoop.h"
#include "platform/qt/WorkerThread.h"

namespace {

using platform::CMessageLoop;

// Handles events as they arrive until done() or a generous safety limit.
bool SpinUntil(const std::function<bool()>& done, int limitMs = 5000) {
  bool expired = false;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [&] { expired = true; });
  limit.start(limitMs);
  while (!done() && !expired) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

// A worker thread's change is not a Qt event: wake the UI thread so it looks again.
void WakeUi() { QMetaObject::invokeMethod(qApp, [] {}, Qt::QueuedConnection); }

struct Handler : platform::IMessageHandler {
  struct Call {
    platform::UINT msg;
    platform::WPARAM w;
    platform::LPARAM l;
    bool onUiThread;
  };
  std::vector<Call> calls;
  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM w, platform::LPARAM l) override {
    calls.push_back({msg, w, l, QThread::currentThread() == qApp->thread()});
    return static_cast<platform::LRESULT>(w * 10);
  }
};

struct Registered {
  Handler handler;
  platform::HWND hwnd = CMessageLoop::Instance().RegisterWindow(&handler);
  ~Registered() { CMessageLoop::Instance().UnregisterWindow(hwnd); }
};

TEST(MessageLoop, SendFromWorkerRunsOnUiThreadAndReturnsResult) {
  Registered r;
  std::atomic<platform::LRESULT> result{-1};
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    result = CMessageLoop::Instance().Send(r.hwnd, 0x0C12, 4, 5);
    returned = true;
    WakeUi();
  });
  // The worker waits for the UI thread: nothing ran yet, nothing returned.
  ASSERT_TRUE(SpinUntil([&] { return returned.load(); }));
  worker.join();
  ASSERT_EQ(r.handler.calls.size(), 1u);
  EXPECT_TRUE(r.handler.calls[0].onUiThread);
  EXPECT_EQ(r.handler.calls[0].msg, 0x0C12u);
  EXPECT_EQ(result.load(), 40);
}

TEST(MessageLoop, PostQueuesInOrderAndDropsMessagesOfGoneWindows) {
  Registered r;
  auto& loop = CMessageLoop::Instance();
  EXPECT_TRUE(loop.Post(r.hwnd, 1, 1, 0));
  EXPECT_TRUE(loop.Post(r.hwnd, 2, 2, 0));
  EXPECT_TRUE(r.handler.calls.empty());  // queued, not run
  ASSERT_TRUE(SpinUntil([&] { return r.handler.calls.size() == 2; }));
  EXPECT_EQ(r.handler.calls[0].msg, 1u);
  EXPECT_EQ(r.handler.calls[1].msg, 2u);

  Handler gone;
  platform::HWND h = loop.RegisterWindow(&gone);
  loop.Post(h, 3, 0, 0);
  loop.UnregisterWindow(h);
  EXPECT_FALSE(loop.Post(h, 4, 0, 0));
  EXPECT_EQ(loop.Send(h, 5, 0, 0), 0);
  loop.Post(r.hwnd, 6, 0, 0);  // a marker behind the dropped one
  ASSERT_TRUE(SpinUntil([&] { return r.handler.calls.size() == 3; }));
  EXPECT_TRUE(gone.calls.empty());
}

TEST(MessageLoop, PostCallFromAWorkerRunsOnTheUiThreadInTurn) {
  Registered r;
  auto& loop = CMessageLoop::Instance();
  std::atomic<bool> queuedOnUi{false}, delayedOnUi{false}, delayedRan{false};
  std::atomic<size_t> messagesBefore{99};
  std::thread worker([&] {
    loop.Post(r.hwnd, 1, 0, 0);
    EXPECT_TRUE(loop.PostCall([&] {
      queuedOnUi = loop.IsUiThread();
      messagesBefore = r.handler.calls.size();
    }));
    // The worker has no event loop: the delayed call still runs, on the UI thread.
    EXPECT_TRUE(loop.PostCall([&] {
      delayedOnUi = loop.IsUiThread();
      delayedRan = true;
    }, 1));
  });
  worker.join();
  ASSERT_TRUE(SpinUntil([&] { return delayedRan.load(); }));
  EXPECT_TRUE(queuedOnUi);
  EXPECT_EQ(messagesBefore.load(), 1u);  // behind the message posted before it
  EXPECT_TRUE(delayedOnUi);
}

TEST(MessageLoop, RegisteredNamesGetStableNumbersInOrder) {
  auto& loop = CMessageLoop::Instance();
  platform::UINT a = loop.RegisterWindowMessage("test-name-a");
  platform::UINT b = loop.RegisterWindowMessage("test-name-b");
  EXPECT_GE(a, platform::kFirstRegisteredMessage);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(loop.RegisterWindowMessage("test-name-a"), a);
  // Names differing in one letter are different messages.
  EXPECT_NE(loop.RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBE19}"),
            loop.RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF19}"));
  EXPECT_EQ(loop.RegisterWindowMessage(""), 0u);
}

TEST(MessageLoop, WindowTimersDeliverTheirIdUntilKilled) {
  Registered r;
  auto& loop = CMessageLoop::Instance();
  ASSERT_TRUE(loop.SetTimer(r.hwnd, 42, 1));
  ASSERT_TRUE(SpinUntil([&] { return r.handler.calls.size() >= 2; }));
  for (const auto& c : r.handler.calls) {
    EXPECT_EQ(c.msg, platform::WM_TIMER);
    EXPECT_EQ(c.w, 42u);
  }
  EXPECT_TRUE(loop.KillTimer(r.hwnd, 42));
  EXPECT_FALSE(loop.KillTimer(r.hwnd, 42));
  EXPECT_FALSE(loop.SetTimer(0x7FFFFFFF, 1, 1));
}

TEST(MessageLoop, RunEndsWithTheQuitCode) {
  auto& loop = CMessageLoop::Instance();
  QTimer::singleShot(0, [&] { loop.PostQuit(5); });
  EXPECT_EQ(loop.Run(), 5);
}

TEST(WorkerThread, StopEndsAWorkerThatWaitsOnItsEvent) {
  platform::CWorkerThread worker("waiter");
  std::atomic<bool> started{false};
  ASSERT_TRUE(worker.Start([&](const platform::CEventFd& stop) {
    started = true;
    WakeUi();
    stop.Wait(-1);
  }));
  EXPECT_FALSE(worker.Start([](const platform::CEventFd&) {}));
  ASSERT_TRUE(SpinUntil([&] { return started.load(); }));
  EXPECT_TRUE(worker.IsRunning());
  EXPECT_TRUE(worker.Stop());
  EXPECT_FALSE(worker.IsRunning());
  // It can run again after a stop.
  EXPECT_TRUE(worker.Start([](const platform::CEventFd&) {}));
  EXPECT_TRUE(worker.Stop());
}

TEST(WorkerThread, StopOnUiThreadServesSendsOfTheStoppingWorker) {
  // The worker reports to a window while the UI thread is already waiting for it
  // to end: without serving the Send, both would wait for ever.
  Registered r;
  platform::CWorkerThread worker("reporter");
  std::atomic<bool> running{false};
  ASSERT_TRUE(worker.Start([&](const platform::CEventFd& stop) {
    running = true;
    WakeUi();
    stop.Wait(-1);
    CMessageLoop::Instance().Send(r.hwnd, 0x0C13, 1, 0);
  }));
  ASSERT_TRUE(SpinUntil([&] { return running.load(); }));
  EXPECT_TRUE(worker.Stop(5000));
  ASSERT_EQ(r.handler.calls.size(), 1u);
  EXPECT_TRUE(r.handler.calls[0].onUiThread);
}

TEST(WorkerThread, StubbornBodyIsLeftBehindAfterTheLimit) {
  platform::CWorkerThread worker("stubborn");
  auto release = std::make_shared<platform::CEventFd>();
  std::atomic<bool> running{false};
  ASSERT_TRUE(worker.Start([release, &running](const platform::CEventFd&) {
    running = true;
    WakeUi();
    release->Wait(-1);  // ignores its stop event
  }));
  ASSERT_TRUE(SpinUntil([&] { return running.load(); }));
  EXPECT_FALSE(worker.Stop(20));
  EXPECT_FALSE(worker.IsRunning());
  release->Signal();  // let the detached thread finish
}

}  // namespace
