/*
 * Passes window messages between processes of the same user: each open endpoint is a local socket
 * in one directory, named from its handle and hashes of class and title, so peers are found simply
 * by listing the directory. A sender opens one connection per message and writes one frame; for
 * Send and CopyData it then waits for a Reply frame. A CServerThread per open endpoint accepts
 * connections, decodes one frame from each, hands it to the window through CMessageLoop Post or
 * Send, and writes the result back. ServerState is shared by the endpoint and its thread and holds
 * the window, handle, options and the names whose messages are accepted; names passed to Listen
 * before Open are carried over when Open runs.
 */
#include "platform/qt/PeerMessages.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <sys/types.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/AppPaths.h"
#include "platform/qt/MessageLoop.h"
#include "platform/qt/PeerMessagesFrame.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// sockaddr_un holds 108 bytes with the terminating zero.
constexpr std::size_t kMaxSocketPath = 107;
// A class or title appears in a file name as 12 hex characters of its hash; a handle as 16 hex
// digits.
constexpr int kHashChars = 12;
constexpr int kHandleChars = 16;

// Fixed-length lowercase hex prefix of the SHA-1, so file names can be split by position; an empty
// text hashes like any other.
std::string ShortHash(const std::string& text) {
  return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1)
      .toHex()
      .left(kHashChars)
      .toStdString();
}

std::string HandleText(PeerHandle handle) {
  char text[kHandleChars + 1];
  // Zero-padded lowercase hex, which is exactly what ParseEntry accepts.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(handle));
  return text;
}

// An endpoint's socket file: "<handle>-<class hash>-<title hash>".
struct Entry {
  PeerHandle handle = 0;
  std::string classHash, titleHash;
  fs::path path;
};

bool ParseEntry(const fs::path& path, Entry& entry) {
  const std::string name = path.filename().string();
  // Expected length is 16 + 12 + 12 + 2 dashes = 42, with the dashes at positions 16 and 29.
  if (name.size() != kHandleChars + 2 + 2 * kHashChars || name[kHandleChars] != '-' ||
      name[kHandleChars + 1 + kHashChars] != '-')
    return false;
  const std::string handleText = name.substr(0, kHandleChars);
  // Only lowercase hex is accepted, and 16 such digits always fit in 64 bits, so stoull cannot
  // throw here.
  if (handleText.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
  entry.handle = std::stoull(handleText, nullptr, 16);
  entry.classHash = name.substr(kHandleChars + 1, kHashChars);
  entry.titleHash = name.substr(kHandleChars + 2 + kHashChars);
  entry.path = path;
  // Handle 0 means no peer, so such a file is ignored.
  return entry.handle != 0;
}

bool ProcessAlive(PeerHandle handle) {
  // The top bits of a handle are the pid (Open shifts it left by 20). Signal 0 only tests
  // existence, and EPERM still means the process exists.
  const pid_t pid = static_cast<pid_t>(handle >> 20);
  return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// Live endpoints of the folder; files left by processes that are gone are removed.
std::vector<Entry> ListEntries(const std::string& directory) {
  std::vector<Entry> entries;
  std::error_code ec;
  // Any directory error, such as a missing folder, simply ends the scan with what was found.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    Entry entry;
    if (!ParseEntry(it->path(), entry)) continue;
    if (!ProcessAlive(entry.handle)) {
      std::error_code ignored;
      // Listing doubles as cleanup, so PathOf, Peers and FindPeer all prune stale socket files.
      fs::remove(entry.path, ignored);
      continue;
    }
    entries.push_back(entry);
  }
  // Sorted by handle, so callers that take the first match get the lowest handle.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.handle < b.handle; });
  return entries;
}

// Milliseconds left until the deadline, never negative.
int Remaining(Clock::time_point deadline) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return ms > 0 ? static_cast<int>(ms) : 0;
}

// One connection, one frame out and, when asked, one frame back; bounded by the deadline.
std::optional<PeerFrame> Exchange(const std::string& path, const std::vector<std::uint8_t>& bytes, bool wantReply,
                                  int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 1));
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(path));
  // Each wait gets at least 1 ms so a connection is still attempted when the deadline has just
  // passed.
  if (!socket.waitForConnected(std::max(Remaining(deadline), 1))) return std::nullopt;
  socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  while (socket.bytesToWrite() > 0) {
    if (Remaining(deadline) == 0 || !socket.waitForBytesWritten(Remaining(deadline))) return std::nullopt;
  }
  // A Post waits for no answer; an empty frame with a value signals that the bytes were written.
  if (!wantReply) {
    socket.disconnectFromServer();
    return PeerFrame{};
  }
  std::vector<std::uint8_t> buffer;
  for (;;) {
    PeerFrame reply;
    std::size_t used = 0;
    // The first pass runs on an empty buffer, which decodes as NeedMore and leads to the first
    // read.
    switch (DecodePeerFrame(buffer.data(), buffer.size(), reply, used)) {
      case PeerDecode::Complete:
        // Anything other than a Reply counts as failure.
        if (reply.kind != PeerFrame::Reply) return std::nullopt;
        return reply;
      case PeerDecode::Bad:
        return std::nullopt;
      case PeerDecode::NeedMore:
        break;
    }
    // Blocks only when nothing is buffered; a closed connection with no data left ends the
    // exchange.
    if (socket.bytesAvailable() == 0) {
      if (socket.state() != QLocalSocket::ConnectedState) return std::nullopt;
      if (Remaining(deadline) == 0 || !socket.waitForReadyRead(Remaining(deadline))) return std::nullopt;
    }
    // Reads are capped so the buffer never grows past kPeerMaxFrameSize.
    QByteArray chunk = socket.read(static_cast<qint64>(kPeerMaxFrameSize - buffer.size()));
    buffer.insert(buffer.end(), chunk.begin(), chunk.end());
  }
}

// Per-process counter that becomes the low 20 bits of each new endpoint's handle.
std::atomic<std::uint32_t> g_nextEndpoint{1};

}  // namespace

// What the listening thread shares with the endpoint; kept alive by both.
struct ServerState {
  // Window that receives every delivered frame.
  HWND window = 0;
  PeerHandle handle = 0;
  CPeerMessages::Options options;
  std::mutex mutex;
  // Post and Send frames are delivered only when their name is here; CopyData is not filtered.
  // Guarded because Listen runs on the caller's thread while the server thread reads it.
  std::set<std::string> names;

  bool Takes(const std::string& name) {
    std::lock_guard lock(mutex);
    return names.count(name) != 0;
  }
};

namespace {

// Listens on the endpoint's socket; every object of the server lives and dies in run().
class CServerThread : public QThread {
 public:
  CServerThread(std::shared_ptr<ServerState> state, std::string path)
      : m_state(std::move(state)), m_path(std::move(path)) {}
  // Set exactly once by run(): true once the server listens, false if it cannot; Open blocks on
  // it.
  std::promise<bool> listening;

 protected:
  void run() override {
    QLocalServer server;
    // Restricts the socket file to the current user.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QString::fromStdString(m_path);
    // Path includes this process's pid and counter, so a file already there is stale.
    QLocalServer::removeServer(path);  // our own name: whatever is there is left over
    if (!server.listen(path)) {
      WriteDiagnostics("peer messages: cannot listen on " + m_path + ": " + server.errorString().toStdString());
      listening.set_value(false);
      return;
    }
    listening.set_value(true);
    // Partial frame per live connection; a socket missing from the map has been dropped or already
    // answered.
    std::map<QLocalSocket*, std::vector<std::uint8_t>> buffers;

    QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
      while (QLocalSocket* socket = server.nextPendingConnection()) {
        // Connections beyond maxConnections are aborted immediately.
        if (static_cast<int>(buffers.size()) >= m_state->options.maxConnections) {
          socket->abort();
          socket->deleteLater();
          continue;
        }
        buffers[socket];
        // Returns early when the socket is already gone, so the disconnect and the timeout can
        // both fire without deleting it twice.
        auto drop = [&buffers, socket] {
          if (!buffers.erase(socket)) return;
          socket->abort();
          socket->deleteLater();
        };
        QObject::connect(socket, &QLocalSocket::disconnected, socket, drop);
        // A peer that stalls mid-frame must not hold a connection for ever.
        QTimer::singleShot(m_state->options.frameTimeoutMs, socket, drop);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, &buffers, socket, drop] {
          auto it = buffers.find(socket);
          if (it == buffers.end()) {
            // Data arriving after the connection was finished or dropped is discarded.
            socket->readAll();
            return;
          }
          std::vector<std::uint8_t>& buffer = it->second;
          QByteArray chunk = socket->read(static_cast<qint64>(kPeerMaxFrameSize - buffer.size()));
          buffer.insert(buffer.end(), chunk.begin(), chunk.end());
          PeerFrame frame;
          std::size_t used = 0;
          switch (DecodePeerFrame(buffer.data(), buffer.size(), frame, used)) {
            case PeerDecode::NeedMore:
              return;
            case PeerDecode::Bad:
              WriteDiagnostics("peer messages: dropped a peer that sent an unreadable frame");
              drop();
              return;
            case PeerDecode::Complete:
              break;
          }
          // Erased before Deliver, so a later disconnect or timeout finds nothing and does not
          // abort the socket.
          buffers.erase(it);  // one message per connection
          // Deliver can block in CMessageLoop::Send until the UI thread runs the handler;
          // meanwhile this thread handles no other connection.
          Deliver(frame, socket);
          socket->disconnectFromServer();
          socket->deleteLater();
        });
      }
    });
    exec();
  }

 private:
  void Deliver(const PeerFrame& frame, QLocalSocket* socket) {
    CMessageLoop& loop = CMessageLoop::Instance();
    LRESULT result = 0;
    switch (frame.kind) {
      case PeerFrame::Post:
        // An unlistened name is ignored silently, and a Post never gets a reply.
        if (m_state->Takes(frame.name))
          loop.Post(m_state->window, loop.RegisterWindowMessage(frame.name), frame.wParam, frame.lParam);
        return;
      case PeerFrame::Send:
        if (m_state->Takes(frame.name))
          result = loop.Send(m_state->window, loop.RegisterWindowMessage(frame.name), frame.wParam, frame.lParam);
        break;
      case PeerFrame::CopyData: {
        // The structure points into frame.data, which lives only until this Send returns; the
        // handler must copy what it keeps.
        COPYDATASTRUCT data;
        data.dwData = static_cast<std::uintptr_t>(frame.dwData);
        data.cbData = static_cast<std::uint32_t>(frame.data.size());
        data.lpData = frame.data.empty() ? nullptr : frame.data.data();
        result = loop.Send(m_state->window, WM_COPYDATA, static_cast<WPARAM>(frame.sender),
                           reinterpret_cast<LPARAM>(&data));
        break;
      }
      // Reply frames are unexpected here and get no answer.
      case PeerFrame::Reply:
        return;
    }
    PeerFrame reply;
    reply.kind = PeerFrame::Reply;
    reply.sender = m_state->handle;
    // The handler's result travels back in lParam.
    reply.lParam = result;
    std::vector<std::uint8_t> bytes;
    EncodePeerFrame(reply, bytes);
    socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket->flush();
  }

  std::shared_ptr<ServerState> m_state;
  std::string m_path;
};

}  // namespace

struct CPeerMessages::Impl {
  std::string directory;
  Options options;
  std::shared_ptr<ServerState> state;
  // Non-null exactly while the endpoint is open.
  CServerThread* thread = nullptr;
  std::string socketPath;

  // Rescans the directory on every call; a handle of 0 or one not found gives an empty path.
  std::string PathOf(PeerHandle to) const {
    if (to == 0) return {};
    for (const Entry& entry : ListEntries(directory))
      if (entry.handle == to) return entry.path.string();
    return {};
  }

  std::optional<PeerFrame> Request(PeerHandle to, const PeerFrame& frame, int timeoutMs) {
    const std::string path = PathOf(to);
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !EncodePeerFrame(frame, bytes)) return std::nullopt;
    // A negative timeout selects options.sendTimeoutMs.
    if (timeoutMs < 0) timeoutMs = options.sendTimeoutMs;
    CMessageLoop& loop = CMessageLoop::Instance();
    // Off the UI thread there is nothing to keep serving, so the exchange blocks here.
    if (!loop.IsUiThread()) return Exchange(path, bytes, true, timeoutMs);
    // The UI thread keeps serving messages sent to it meanwhile (the peer may
    // call back before it answers), so the exchange runs beside it.
    struct Shared {
      std::mutex mutex;
      bool done = false;
      std::optional<PeerFrame> reply;
    };
    // Heap-shared so the worker can still write its result if the UI wait stops first.
    auto shared = std::make_shared<Shared>();
    std::thread worker([shared, path, bytes = std::move(bytes), timeoutMs] {
      std::optional<PeerFrame> reply = Exchange(path, bytes, true, timeoutMs);
      {
        std::lock_guard lock(shared->mutex);
        shared->reply = std::move(reply);
        shared->done = true;
      }
      // Wakes ServiceSendsUntil so it rechecks done at once instead of waiting for its deadline.
      CMessageLoop::Instance().Wake();
    });
    loop.ServiceSendsUntil(
        [&] {
          std::lock_guard lock(shared->mutex);
          return shared->done;
        },
        timeoutMs + 1000);
    // The worker's Exchange is bounded by timeoutMs, so this join returns soon.
    worker.join();  // its own waits end at the same deadline
    std::lock_guard lock(shared->mutex);
    return shared->reply;
  }
};

std::string CPeerMessages::DefaultDirectory(const std::string& productTitle) {
  const std::string base = UserRuntimeDir();
  // Without a runtime directory the result is empty and Open later refuses.
  if (base.empty()) return {};
  return base + "vorlanth-peers-" + ShortHash(productTitle);
}

CPeerMessages::CPeerMessages(std::string directory) : CPeerMessages(std::move(directory), Options{}) {}

CPeerMessages::CPeerMessages(std::string directory, Options options) : m(std::make_unique<Impl>()) {
  m->directory = std::move(directory);
  m->options = options;
}

CPeerMessages::~CPeerMessages() { Close(); }

bool CPeerMessages::Open(HWND window, const std::string& className, const std::string& title) {
  // Refuses a second Open and an empty directory.
  if (m->thread || m->directory.empty()) return false;
  std::error_code ec;
  fs::create_directories(m->directory, ec);
  // Only this user may reach the folder: peers trust what arrives there.
  if (chmod(m->directory.c_str(), 0700) != 0) return false;
  // Example: pid 4321 and counter 3 give (4321 << 20) | 3 = 0x10E100003, written as
  // 000000010e100003. The counter wraps after 2^20 endpoints.
  const PeerHandle handle =
      (static_cast<PeerHandle>(getpid()) << 20) | (g_nextEndpoint.fetch_add(1) & 0xFFFFF);
  const std::string path =
      m->directory + "/" + HandleText(handle) + "-" + ShortHash(className) + "-" + ShortHash(title);
  // Longer paths do not fit in a Unix socket address.
  if (path.size() > kMaxSocketPath) {
    WriteDiagnostics("peer messages: socket path too long: " + path);
    return false;
  }
  auto state = std::make_shared<ServerState>();
  state->window = window;
  state->handle = handle;
  state->options = m->options;
  // After this copy, Listen adds to the new shared state, which the server thread reads.
  if (m->state) {  // names listened for before Open
    std::lock_guard lock(m->state->mutex);
    state->names = m->state->names;
  }
  auto* thread = new CServerThread(state, path);
  std::future<bool> listening = thread->listening.get_future();
  thread->start();
  // Blocks until run() has either started listening or given up.
  if (!listening.get()) {
    thread->wait();
    delete thread;
    return false;
  }
  m->state = state;
  m->thread = thread;
  m->socketPath = path;
  return true;
}

void CPeerMessages::Close() {
  if (!m->thread) return;
  CServerThread* thread = m->thread;
  m->thread = nullptr;
  // Remove the name first so nobody new finds us.
  QLocalServer::removeServer(QString::fromStdString(m->socketPath));
  // Ends the server thread's exec(); a Deliver still in progress finishes first.
  thread->quit();
  CMessageLoop& loop = CMessageLoop::Instance();
  bool finished;
  if (loop.IsUiThread()) {
    // The server thread may be blocked in a Send to this very UI thread, so Sends are serviced
    // while waiting; the finished signal runs on the ending thread and wakes the wait.
    QObject::connect(thread, &QThread::finished, thread, [] { CMessageLoop::Instance().Wake(); },
                     Qt::DirectConnection);
    finished = loop.ServiceSendsUntil([thread] { return thread->isFinished(); }, 2000);
  } else {
    finished = thread->wait(2000);
  }
  if (finished) {
    // The thread has finished, so this wait returns at once; the object is then deleted.
    thread->wait();
    delete thread;
  } else {
    // A handler of ours is still busy with a peer's message; let the thread end on its own.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  }
  m->socketPath.clear();
}

bool CPeerMessages::IsOpen() const { return m->thread != nullptr; }

// Frames sent while closed carry sender 0.
PeerHandle CPeerMessages::Handle() const { return m->thread ? m->state->handle : 0; }

UINT CPeerMessages::Listen(const std::string& name) {
  // Before Open, a state holding only names is created so they can be copied later.
  if (!m->state) m->state = std::make_shared<ServerState>();
  {
    std::lock_guard lock(m->state->mutex);
    m->state->names.insert(name);
  }
  // Returns this process's message number for the name, the one incoming messages will carry.
  return CMessageLoop::Instance().RegisterWindowMessage(name);
}

// Counts peers whose socket accepted the frame, not peers that listen for the name.
int CPeerMessages::Broadcast(const std::string& name, WPARAM wParam, LPARAM lParam) {
  int taken = 0;
  for (PeerHandle peer : Peers())
    if (Post(peer, name, wParam, lParam)) ++taken;
  return taken;
}

bool CPeerMessages::Post(PeerHandle to, const std::string& name, WPARAM wParam, LPARAM lParam) {
  PeerFrame frame;
  frame.kind = PeerFrame::Post;
  frame.sender = Handle();
  frame.wParam = wParam;
  frame.lParam = lParam;
  frame.name = name;
  const std::string path = m->PathOf(to);
  std::vector<std::uint8_t> bytes;
  if (path.empty() || name.empty() || !EncodePeerFrame(frame, bytes)) return false;
  // True once the frame is written; delivery to the peer's window is not confirmed.
  return Exchange(path, bytes, false, m->options.postTimeoutMs).has_value();
}

std::optional<LRESULT> CPeerMessages::Send(PeerHandle to, const std::string& name, WPARAM wParam, LPARAM lParam,
                                           int timeoutMs) {
  if (name.empty()) return std::nullopt;
  PeerFrame frame;
  frame.kind = PeerFrame::Send;
  frame.sender = Handle();
  frame.wParam = wParam;
  frame.lParam = lParam;
  frame.name = name;
  std::optional<PeerFrame> reply = m->Request(to, frame, timeoutMs);
  if (!reply) return std::nullopt;
  return static_cast<LRESULT>(reply->lParam);
}

std::optional<LRESULT> CPeerMessages::SendCopyData(PeerHandle to, std::uintptr_t dwData, const void* data,
                                                   std::size_t size, int timeoutMs) {
  // Larger payloads are refused, and so is a null pointer with a nonzero size.
  if (size > kPeerMaxDataSize || (size && !data)) return std::nullopt;
  PeerFrame frame;
  frame.kind = PeerFrame::CopyData;
  frame.sender = Handle();
  // The receiving side passes frame.sender as WM_COPYDATA's wParam.
  frame.wParam = Handle();
  frame.dwData = dwData;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (size) frame.data.assign(bytes, bytes + size);
  std::optional<PeerFrame> reply = m->Request(to, frame, timeoutMs);
  if (!reply) return std::nullopt;
  return static_cast<LRESULT>(reply->lParam);
}

std::vector<PeerHandle> CPeerMessages::Peers() const {
  std::vector<PeerHandle> peers;
  const PeerHandle self = Handle();
  // Only other endpoints are listed, never this one.
  for (const Entry& entry : ListEntries(m->directory))
    if (entry.handle != self) peers.push_back(entry.handle);
  return peers;
}

PeerHandle CPeerMessages::FindPeer(const std::string& className, const std::string& title) const {
  // An empty className matches any class; the title is always compared, an empty one included.
  const std::string classHash = className.empty() ? std::string() : ShortHash(className);
  const std::string titleHash = ShortHash(title);
  const PeerHandle self = Handle();
  for (const Entry& entry : ListEntries(m->directory)) {
    // The first match in handle order is returned.
    if (entry.handle == self || entry.titleHash != titleHash) continue;
    if (!classHash.empty() && entry.classHash != classHash) continue;
    return entry.handle;
  }
  return 0;
}

}  // namespace platform
