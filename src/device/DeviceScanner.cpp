/*
 * Runs a worker thread that scans HID interfaces, claims matching device-list entries, frees them
 * when their interface disappears and reports each change to a listener. Worker state lives in a
 * Shared block held by both the scanner and the thread, so that state outlives a scanner whose
 * worker was left behind. A pass enumerates only while some entry is free, then probes every
 * claimed path. Between passes the worker sleeps in poll on its stop signal and, when the backend
 * has one, its hot-plug descriptor.
 */
#include "device/DeviceScanner.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

#include "device/hid/HidPath.h"
#include "platform/core/DiagnosticsSink.h"
#include "platform/core/EventFd.h"

namespace device {

// Everything the worker uses, shared with it so a worker left behind by Stop never
// touches a destroyed scanner. The device list and the listener are reached only
// through ListDo and Report, which refuse once the worker is abandoned; no lock is
// held across a backend or listener call, so Stop never waits on one.
struct CDeviceScanner::Shared {
  // Declared first, so a kept listener goes last, after the endpoint.
  std::shared_ptr<IDeviceScanListener> listenerOwner;
  // Points at the caller's listener, or with the shared-pointer constructor at the object
  // listenerOwner keeps alive.
  IDeviceScanListener* listener;
  std::vector<SupportedDeviceEntry>* list;
  HidEndpoint endpoint;
  bool firstPassDone = false;  // the passing thread's own
  // Atomic because the setters run on the owner's thread while the worker reads these before each
  // wait.
  std::atomic<int> intervalMs{kDefaultIntervalMs};
  std::atomic<int> monitoredIntervalMs{kDefaultMonitoredIntervalMs};
  platform::CEventFd stop;
  std::mutex mutex;
  std::condition_variable endedCv;
  // Start sets this false and the worker sets it true on exit, both under mutex; Stop waits on
  // endedCv until it is true.
  bool ended = true;
  // Set only by a Stop that timed out; from then on ListDo, Report and Start all refuse.
  bool abandoned = false;

  Shared(std::vector<SupportedDeviceEntry>& l, IDeviceScanListener* listen,
         std::shared_ptr<IDeviceScanListener> owner, HidBackend* backend)
      : listenerOwner(std::move(owner)), listener(listen), list(&l), endpoint(backend) {}

  template <class F>
  bool ListDo(F f) {
    std::lock_guard lock(mutex);
    if (abandoned) return false;
    f(*list);
    return true;
  }
  template <class F>
  bool Report(F f) {
    {
      std::lock_guard lock(mutex);
      if (abandoned) return false;
    }
    f(*listener);
    return true;
  }

  void RunPass();
  void Enumerate();
  void CheckPresence();
  void Run();
};

void CDeviceScanner::Shared::RunPass() {
  bool anyFree = false;
  if (!ListDo([&](auto& entries) {
        anyFree = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.IsFree(); });
      }))
    return;
  // Enumeration is skipped when every entry is claimed, since nothing found there could be taken.
  if (anyFree) Enumerate();
  if (!firstPassDone) {
    firstPassDone = true;
    // Reported after the first enumeration, so arrivals found on that pass come before
    // OnFirstScanDone.
    if (!Report([](IDeviceScanListener& l) { l.OnFirstScanDone(); })) return;
  }
  CheckPresence();
}

void CDeviceScanner::Shared::Enumerate() {
  if (!endpoint.EnumerateInterfaces()) return;
  while (const std::string* p = endpoint.NextPath()) {
    const std::string path = *p;
    const HidPathNumbers numbers = ParseHidPath(path);
    // A path already claimed may be ours under another entry.
    bool wanted = false;
    if (!ListDo([&](auto& entries) { wanted = PreMatch(entries, numbers) && !PathClaimed(entries, path); })) break;
    if (!wanted) continue;
    if (!endpoint.OpenPath(path, true, false, true, false)) continue;
    InterfaceCandidate c;
    c.vendorId = endpoint.Attributes().vendorId;
    c.productId = endpoint.Attributes().productId;
    c.interfaceNumber = numbers.interfaceNumber;
    c.collectionNumber = numbers.collectionNumber;
    c.usagePage = endpoint.Caps().usagePage;
    c.usage = endpoint.Caps().usage;
    // Closed before the listener opens the interface for commands.
    endpoint.Close();
    int index = -1;
    // The list may have changed while the lock was free, so the claim matches all six values and
    // checks the path again; -1 means nothing was claimed and nothing is reported.
    if (!ListDo([&](auto& entries) { index = FullMatchAndClaim(entries, c, path); })) break;
    if (index >= 0 && !Report([index](IDeviceScanListener& l) { l.OnDeviceArrived(index); })) break;
  }
  endpoint.ClearPaths();
}

void CDeviceScanner::Shared::CheckPresence() {
  // Paths are copied out under the lock so the presence probes below run without holding it.
  std::vector<std::pair<size_t, std::string>> claimed;
  if (!ListDo([&](auto& entries) {
        for (size_t i = 0; i < entries.size(); ++i)
          if (entries[i].connected) claimed.emplace_back(i, entries[i].path);
      }))
    return;
  for (const auto& [index, path] : claimed) {
    if (endpoint.PathPresent(path)) continue;
    bool lost = false;
    if (!ListDo([&, i = index, &gone = path](auto& entries) {
          SupportedDeviceEntry& e = entries[i];
          // Checked again because the entry may have been freed or claimed at another path since
          // the snapshot; only an entry still holding the vanished path is freed and reported
          // lost.
          lost = e.connected && e.path == gone;
          if (!lost) return;
          e.connected = 0;
          e.path.clear();
        }))
      return;
    if (lost && !Report([i = static_cast<int>(index)](IDeviceScanListener& l) { l.OnDeviceLost(i); })) return;
  }
}

void CDeviceScanner::Shared::Run() {
  if (platform::DiagnosticsEnabled()) platform::WriteDiagnostics("device scan started");
  HidBackend& backend = endpoint.Backend();
  bool useHotplug = backend.HotplugFd() >= 0;
  while (!stop.IsSignalled()) {
    RunPass();
    // Sleep until the next pass is due; a hot-plug signal brings it forward.
    pollfd fds[2] = {{stop.Fd(), POLLIN, 0}, {useHotplug ? backend.HotplugFd() : -1, POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    // With a monitor the slow safety interval applies (5000 ms by default); without one, the pass
    // interval (100 ms by default).
    const int interval = count == 2 ? monitoredIntervalMs.load() : intervalMs.load();
    int r;
    // A zero or negative interval is raised to 1 ms, so poll neither returns at once with 0 nor
    // blocks forever with -1; EINTR restarts the wait.
    while ((r = poll(fds, count, std::max(interval, 1))) < 0 && errno == EINTR) {
    }
    if (r > 0 && (fds[0].revents & POLLIN)) break;
    if (r > 0 && count == 2) {
      if (fds[1].revents & POLLIN)
        backend.AcknowledgeHotplug();
      else if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
        useHotplug = false;  // a broken monitor would wake us at once forever
    }
  }
  bool left;
  {
    std::lock_guard lock(mutex);
    // Setting ended and reading abandoned under the lock Stop also holds means either Stop sees
    // the worker ended or the worker sees it was abandoned.
    ended = true;
    left = abandoned;
  }
  // Left behind, nobody waits any more and the program may be ending.
  if (left) return;
  if (platform::DiagnosticsEnabled()) platform::WriteDiagnostics("device scan stopped");
  endedCv.notify_all();
}

CDeviceScanner::CDeviceScanner(std::vector<SupportedDeviceEntry>& deviceList, IDeviceScanListener& listener,
                               HidBackend* backend)
    : m_shared(std::make_shared<Shared>(deviceList, &listener, nullptr, backend)) {}

CDeviceScanner::CDeviceScanner(std::vector<SupportedDeviceEntry>& deviceList,
                               std::shared_ptr<IDeviceScanListener> listener, HidBackend* backend)
    : m_shared(std::make_shared<Shared>(deviceList, listener.get(), listener, backend)) {}

CDeviceScanner::~CDeviceScanner() { Stop(); }

void CDeviceScanner::RunPass() { m_shared->RunPass(); }

void CDeviceScanner::SetInterval(int ms) { m_shared->intervalMs = ms; }

void CDeviceScanner::SetMonitoredInterval(int ms) { m_shared->monitoredIntervalMs = ms; }

HidEndpoint& CDeviceScanner::Endpoint() { return m_shared->endpoint; }

bool CDeviceScanner::Start() {
  if (m_worker.joinable()) return false;
  {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->abandoned) return false;
    m_shared->ended = false;
  }
  m_shared->stop.Reset();
  // The lambda holds its own reference to Shared, keeping it alive if the scanner goes after a
  // detach.
  m_worker = std::thread([shared = m_shared] { shared->Run(); });
  return true;
}

bool CDeviceScanner::Stop(int timeoutMs) {
  if (!m_worker.joinable()) return true;
  Shared& s = *m_shared;
  s.stop.Signal();
  bool ended;
  {
    std::unique_lock lock(s.mutex);
    auto done = [&] { return s.ended; };
    if (timeoutMs < 0) {
      s.endedCv.wait(lock, done);
      ended = true;
    } else {
      ended = s.endedCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
    }
    if (!ended) s.abandoned = true;
  }
  if (!ended) {
    if (platform::DiagnosticsEnabled()) platform::WriteDiagnostics("device scan left behind");
    m_worker.detach();
    return false;
  }
  m_worker.join();
  s.stop.Reset();
  return true;
}

}  // namespace device
