#include "platform/qt/SleepWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <optional>

#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/MessageLoop.h"

namespace platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
}  // namespace

struct CSleepWatcher::Impl {
  std::optional<QDBusConnection> bus;
  QDBusUnixFileDescriptor delayLock;  // closed when released
  bool asleep = false;
};

CSleepWatcher::CSleepWatcher(HWND window, QObject* parent) : QObject(parent), m_window(window), m(new Impl) {}

CSleepWatcher::~CSleepWatcher() { Stop(); }

bool CSleepWatcher::Start() { return Start(QDBusConnection::systemBus()); }

bool CSleepWatcher::Start(const QDBusConnection& bus) {
  Stop();
  if (!bus.isConnected()) {
    WriteDiagnostics("sleep watcher: no system bus, suspend and resume are not followed");
    return false;
  }
  QDBusConnection connection(bus);
  if (!connection.connect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                          SLOT(OnPrepareForSleep(bool))))
    return false;
  m->bus = connection;
  TakeDelayLock();
  return true;
}

void CSleepWatcher::Stop() {
  if (!m->bus) return;
  m->bus->disconnect(kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this,
                     SLOT(OnPrepareForSleep(bool)));
  ReleaseDelayLock();
  m->bus.reset();
}

bool CSleepWatcher::IsWatching() const { return m->bus.has_value(); }

bool CSleepWatcher::HoldsDelayLock() const { return m->delayLock.isValid(); }

void CSleepWatcher::OnPrepareForSleep(bool sleeping) {
  // logind repeats nothing, but a resume without a suspend (the watcher started
  // while going down) must not confuse the window either: report each change once.
  if (sleeping == m->asleep) return;
  m->asleep = sleeping;
  CMessageLoop::Instance().Send(m_window, WM_POWERBROADCAST, sleeping ? PBT_APMSUSPEND : PBT_APMRESUMEAUTOMATIC, 0);
  if (sleeping)
    ReleaseDelayLock();  // handled: the system may sleep now
  else
    TakeDelayLock();
}

// Asynchronous, so a slow or absent logind never blocks the UI thread.
void CSleepWatcher::TakeDelayLock() {
  if (!m->bus || m->delayLock.isValid()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep") << QStringLiteral("Vorlanth") << QStringLiteral("Pause device lighting")
       << QStringLiteral("delay");
  auto* watcher = new QDBusPendingCallWatcher(m->bus->asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
    w->deleteLater();
    // Keep it only while watching and awake; otherwise dropping it releases the lock.
    if (reply.isValid() && m->bus && !m->asleep) m->delayLock = reply.value();
  });
}

void CSleepWatcher::ReleaseDelayLock() { m->delayLock = QDBusUnixFileDescriptor(); }

}  // namespace platform
