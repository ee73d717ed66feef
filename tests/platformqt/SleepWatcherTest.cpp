/*
 * Checks that the sleep watcher turns logind's PrepareForSleep into WM_POWERBROADCAST messages for
 * a window registered with the message loop. A recorder window keeps the wParam of each power
 * message, and the fixture registers it before each test and unregisters it after. One test calls
 * the watcher's handler directly with a table of sleep and wake reports. Another starts a private
 * dbus-daemon with a fake logind whose Inhibit returns a pipe read end, then checks that the
 * watcher takes a sleep delay lock, gives it back on suspend, takes it again on wake, and goes
 * quiet after Stop. A third checks that an unreachable bus leaves the watcher idle.
 */
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/qt/MessageLoop.h"
#include "platform/qt/SleepWatcher.h"

namespace {

using namespace platform;

// Keeps only the wParam of WM_POWERBROADCAST messages, in arrival order, so a test can compare the
// whole sequence of power events; other messages are ignored and every message returns 0.
class CPowerRecorder : public IMessageHandler {
 public:
  std::vector<WPARAM> events;
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM) override {
    if (msg == WM_POWERBROADCAST) events.push_back(wParam);
    return 0;
  }
};

// logind's Inhibit: hands out the read end of a pipe; the write end shows when
// every copy of the read end was closed, that is when the lock was released.
class CFakeLogind : public QDBusVirtualObject {
 public:
  // Closes the write end of the newest pipe; earlier write ends were closed when a later Inhibit
  // replaced them.
  ~CFakeLogind() override {
    if (m_writeEnd >= 0) close(m_writeEnd);
  }
  // Counts Inhibit calls that got a pipe; what and mode hold the first and fourth arguments of the
  // latest such call.
  int inhibitCalls = 0;
  QString what, mode;
  // Every copy of the last lock's read end is closed.
  bool LockReleased() const {
    // A write end reports POLLERR once every read end is closed; the zero timeout keeps the check
    // from blocking. Before any Inhibit m_writeEnd is -1, which poll ignores, so the result is
    // false.
    pollfd p{m_writeEnd, POLLOUT, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLERR);
  }
  // Returns empty introspection data; handleMessage answers only Inhibit.
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // Any other member, or an Inhibit without exactly four arguments, is left unhandled, and the
    // counter and fields keep their old values.
    if (message.member() != QLatin1String("Inhibit") || message.arguments().size() != 4) return false;
    int ends[2];
    // If pipe fails, nothing is counted and the call is left unhandled.
    if (pipe(ends) != 0) return false;
    ++inhibitCalls;
    what = message.arguments()[0].toString();
    mode = message.arguments()[3].toString();
    // Only the newest lock is tracked: the previous write end is closed, so LockReleased always
    // refers to the last lock handed out.
    if (m_writeEnd >= 0) close(m_writeEnd);
    m_writeEnd = ends[1];
    // QDBusUnixFileDescriptor duplicates ends[0] for the reply, which is why the local read end
    // can be closed right after sending.
    QDBusConnection(connection).send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[0]))));
    close(ends[0]);  // the watcher's copy is now the only read end
    return true;
  }

 private:
  int m_writeEnd = -1;
};

class SleepWatcherTest : public ::testing::Test {
 protected:
  // Registers the recorder as a window so each watcher has a handle to deliver to; TearDown
  // unregisters it so no handle carries over between tests.
  void SetUp() override { m_window = CMessageLoop::Instance().RegisterWindow(&m_recorder); }
  void TearDown() override { CMessageLoop::Instance().UnregisterWindow(m_window); }
  CPowerRecorder m_recorder;
  HWND m_window = 0;
};

TEST_F(SleepWatcherTest, WithoutASystemBusItWatchesNothing) {
  // The system bus address is read once, on first use; point it nowhere.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/vorlanth-test/system_bus_socket", 1);
  // Start with no argument uses the system bus, which the variable above makes unreachable, so it
  // fails and the watcher stays idle.
  CSleepWatcher watcher(m_window);
  EXPECT_FALSE(watcher.Start());
  EXPECT_FALSE(watcher.IsWatching());
  // A named connection to a missing socket comes back disconnected; Start given it fails as well.
  QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                       QStringLiteral("vorlanth-no-bus"));
  EXPECT_FALSE(watcher.Start(none));
  // Stop on a watcher that never started must do nothing; processEvents flushes anything queued
  // before the check that no message arrived.
  watcher.Stop();
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_recorder.events.empty());
  // Removes the named connection so its name is not left registered for later tests.
  QDBusConnection::disconnectFromBus(QStringLiteral("vorlanth-no-bus"));
}

TEST_F(SleepWatcherTest, EachChangeBecomesOnePowerMessage) {
  // Each case lists the reports fed to OnPrepareForSleep and the messages expected. "wake without
  // sleep" expects none and "repeated" expects duplicates to collapse, so only a change of state
  // yields a message.
  struct Case {
    const char* what;
    std::vector<bool> reports;
    std::vector<WPARAM> events;
  } cases[] = {
      {"sleep and wake", {true, false}, {PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC}},
      {"two nights", {true, false, true, false},
       {PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC, PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC}},
      {"wake without sleep", {false}, {}},
      {"repeated", {true, true, false, false}, {PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC}},
  };
  for (const Case& c : cases) {
    m_recorder.events.clear();
    // A fresh watcher per case starts awake and with no bus; the check right after the loop
    // expects the messages without running the event loop.
    CSleepWatcher watcher(m_window);
    for (bool sleeping : c.reports) watcher.OnPrepareForSleep(sleeping);
    EXPECT_EQ(m_recorder.events, c.events) << c.what;
  }
}

// logind's signal on a private bus, as a real system bus would carry it.
TEST_F(SleepWatcherTest, FollowsPrepareForSleepOnTheBus) {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  // The bus test needs the dbus-daemon binary and is skipped without it.
  if (daemon.isEmpty()) GTEST_SKIP() << "no dbus-daemon";
  QProcess bus;
  // --print-address writes the bus address followed by a newline on stdout; --nofork keeps the
  // daemon as this QProcess so it can be killed at the end.
  bus.start(daemon, {"--session", "--nofork", "--print-address"});
  ASSERT_TRUE(bus.waitForStarted(10000));
  QByteArray address;
  while (!address.contains('\n') && bus.waitForReadyRead(10000)) address += bus.readAllStandardOutput();
  // Reading stops at the first newline or after 10 s without output; without a newline there is no
  // complete address to connect to.
  ASSERT_TRUE(address.contains('\n'));
  const QString url = QString::fromUtf8(address.trimmed());
  {
    // Two named connections share the private bus: one is watched, the other owns
    // org.freedesktop.login1 and serves the fake at the manager path.
    QDBusConnection watched = QDBusConnection::connectToBus(url, QStringLiteral("vorlanth-watched"));
    QDBusConnection logind = QDBusConnection::connectToBus(url, QStringLiteral("vorlanth-logind"));
    ASSERT_TRUE(watched.isConnected());
    ASSERT_TRUE(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    CFakeLogind fake;
    // The fake is unregistered before the block ends, because it is destroyed with the block.
    ASSERT_TRUE(logind.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &fake));
    CSleepWatcher watcher(m_window);
    ASSERT_TRUE(watcher.Start(watched));
    EXPECT_TRUE(watcher.IsWatching());
    // Spins the event loop until done holds or 20 s pass; the timer only sets a flag, so the
    // checks after each call are what report a timeout.
    auto runUntil = [](const std::function<bool()>& done) {
      bool expired = false;
      QTimer::singleShot(20000, [&] { expired = true; });
      while (!done() && !expired) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    // A delay lock for sleep, so the window handles the suspend before the system goes.
    runUntil([&] { return watcher.HoldsDelayLock(); });
    EXPECT_TRUE(watcher.HoldsDelayLock());
    EXPECT_EQ(fake.what, "sleep");
    EXPECT_EQ(fake.mode, "delay");
    // The watcher still holds the read end, so the write end shows no error yet.
    EXPECT_FALSE(fake.LockReleased());
    // Broadcasts PrepareForSleep with one boolean from the logind connection: true before suspend,
    // false after resume.
    auto emitSleep = [&](bool sleeping) {
      QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("PrepareForSleep"));
      signal << sleeping;
      ASSERT_TRUE(logind.send(signal));
    };
    // Spins the event loop until the recorder holds at least count messages or 20 s pass.
    auto waitFor = [&](std::size_t count) {
      bool expired = false;
      QTimer::singleShot(20000, [&] { expired = true; });
      while (m_recorder.events.size() < count && !expired)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    emitSleep(true);
    waitFor(1);
    // Handled: the lock is given back at once, or the system waits for its time-out.
    EXPECT_FALSE(watcher.HoldsDelayLock());
    EXPECT_TRUE(fake.LockReleased());
    emitSleep(false);
    waitFor(2);
    // Taking the lock again happens after the resume message, so the test waits for the second
    // Inhibit instead of checking at once.
    runUntil([&] { return fake.inhibitCalls == 2; });
    EXPECT_EQ(fake.inhibitCalls, 2);  // taken again for the next night
    EXPECT_EQ(m_recorder.events, (std::vector<WPARAM>{PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC}));
    // After Stop nothing more arrives; a message sent afterwards proves the bus delivered it.
    watcher.Stop();
    emitSleep(true);
    QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    // call blocks until the reply arrives; the processEvents after it dispatches what the watched
    // connection has received, including the signal if the watcher were still listening.
    watched.call(ping);
    QCoreApplication::processEvents();
    // Still only the suspend and resume from before Stop.
    EXPECT_EQ(m_recorder.events.size(), 2u);
    logind.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
  }
  // Connections are dropped only after the block, once the watcher and the fake are gone; then the
  // daemon is killed and reaped.
  QDBusConnection::disconnectFromBus(QStringLiteral("vorlanth-watched"));
  QDBusConnection::disconnectFromBus(QStringLiteral("vorlanth-logind"));
  bus.kill();
  bus.waitForFinished(5000);
}

}  // namespace
