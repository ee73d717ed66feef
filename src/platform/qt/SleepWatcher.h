#pragma once
#include <QObject>
#include <QString>

#include <memory>

#include "platform/core/MessageNumbers.h"

class QDBusConnection;

namespace platform {

// Follows logind's PrepareForSleep on the system bus and sends the window
// WM_POWERBROADCAST: PBT_APMSUSPEND before the system sleeps,
// PBT_APMRESUMEAUTOMATIC after it woke. While watching it holds a delay
// inhibitor, so the window has handled the suspend before the system goes
// down. Without a system bus (containers, build machines) it does nothing.
class CSleepWatcher : public QObject {
  Q_OBJECT
 public:
  explicit CSleepWatcher(HWND window, QObject* parent = nullptr);
  ~CSleepWatcher() override;

  // The system bus; false when there is none or logind's signal cannot be watched.
  bool Start();
  // The same on a given connection (a private bus in tests).
  bool Start(const QDBusConnection& bus);
  void Stop();
  bool IsWatching() const;
  // Whether logind granted the delay lock and it is held now.
  bool HoldsDelayLock() const;

 public slots:
  // logind: true before sleeping, false after waking.
  void OnPrepareForSleep(bool sleeping);

 private:
  void TakeDelayLock();
  void ReleaseDelayLock();

  HWND m_window;
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace platform
