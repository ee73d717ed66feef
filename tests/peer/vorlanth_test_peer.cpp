// A second process for the peer message tests: sends and receives registered
// messages from the command line, and can misbehave on purpose.
//
//   vorlanth_test_peer --dir DIR [options] COMMAND ARGS...
// Options:
//   --class NAME, --title TEXT   who this peer is while listening
//   --listen NAME                take messages of that name (repeatable)
//   --reply N                    answer to sent messages and copy-data
//   --count N                    listen: leave after N messages (default 1)
//   --timeout MS                 listen: give up after MS (exit 4); send: answer time-out
//   --callback TITLE NAME        on a sent message, first send NAME (0, 0) to TITLE, then answer
//   --exit-on-send               on a message, leave at once without answering
// Commands:
//   listen                       prints "ready", then one line per message:
//                                "message NAME W L" or "copydata SENDER KIND HEX"
//   broadcast NAME W L           prints "reached N"
//   post TITLE NAME W L          exit 0 when the peer took it
//   send TITLE NAME W L          prints "result N"; exit 5 without an answer
//   copydata TITLE KIND HEX      prints "result N"; exit 5 without an answer
//   raw TITLE HEX                writes the bytes on the peer's socket and leaves
//   raw-stay TITLE HEX           the same, then stays until the peer drops the connection
//   exit-mid-frame TITLE NAME    writes half of a valid posted message and dies
#include <QApplication>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/MessageLoop.h"
#include "platform/qt/PeerMessages.h"
#include "platform/qt/PeerMessagesFrame.h"

using namespace platform;

namespace {

struct Settings {
  std::string dir, className = "VorlanthTestPeer", title = "TestPeer";
  std::vector<std::string> listen;
  long long reply = 0;
  int count = 1;
  int timeoutMs = -1;
  std::string callbackTitle, callbackName;
  bool exitOnSend = false;
  std::vector<std::string> command;
};

std::string Hex(const void* data, std::size_t size) {
  std::string text;
  char digits[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<const unsigned char*>(data)[i]);
    text += digits;
  }
  return text;
}

std::vector<std::uint8_t> Bytes(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

void Line(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

class CPrinter : public IMessageHandler {
 public:
  CPrinter(const Settings& settings, CPeerMessages& peers) : m_settings(settings), m_peers(peers) {}
  std::map<UINT, std::string> names;

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      Line("copydata " + std::to_string(wParam) + " " + std::to_string(data->dwData) + " " +
           Hex(data->lpData, data->cbData));
      return Answer();
    }
    auto it = names.find(msg);
    if (it == names.end()) return 0;
    // Posted and sent messages look alike here; the sender sees the answer of a sent one.
    Line("message " + it->second + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    return Answer();
  }

 private:
  LRESULT Answer() {
    if (m_settings.exitOnSend) _exit(0);
    if (!m_settings.callbackTitle.empty()) {
      PeerHandle back = m_peers.FindPeer("", m_settings.callbackTitle);
      auto r = m_peers.Send(back, m_settings.callbackName, 0, 0);
      Line(r ? "callback answered " + std::to_string(*r) : "callback unanswered");
    }
    if (++m_seen >= m_settings.count) CMessageLoop::Instance().PostQuit(0);
    return static_cast<LRESULT>(m_settings.reply);
  }
  const Settings& m_settings;
  CPeerMessages& m_peers;
  int m_seen = 0;
};

std::string SocketOf(const std::string& dir, PeerHandle handle) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%016llx-", static_cast<unsigned long long>(handle));
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(prefix, 0) == 0) return it->path().string();
  return {};
}

QLocalSocket& RawSocket() {
  static QLocalSocket socket;  // stays open for raw-stay
  return socket;
}

bool WriteRaw(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  QLocalSocket& socket = RawSocket();
  socket.connectToServer(QString::fromStdString(path));
  if (!socket.waitForConnected(2000)) return false;
  socket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(2000)) return false;
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: vorlanth_test_peer --dir DIR [options] COMMAND ARGS...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--dir") s.dir = next();
    else if (a == "--class") s.className = next();
    else if (a == "--title") s.title = next();
    else if (a == "--listen") s.listen.push_back(next());
    else if (a == "--reply") s.reply = std::atoll(next().c_str());
    else if (a == "--count") s.count = std::atoi(next().c_str());
    else if (a == "--timeout") s.timeoutMs = std::atoi(next().c_str());
    else if (a == "--callback") { s.callbackTitle = next(); s.callbackName = next(); }
    else if (a == "--exit-on-send") s.exitOnSend = true;
    else s.command.push_back(a);
  }
  if (s.dir.empty() || s.command.empty()) return Usage();
  const std::vector<std::string>& c = s.command;
  auto arg = [&](std::size_t i) { return i < c.size() ? c[i] : std::string(); };
  auto num = [&](std::size_t i) { return std::strtoll(arg(i).c_str(), nullptr, 0); };

  CMessageLoop& loop = CMessageLoop::Instance();
  CPeerMessages peers(s.dir);

  // Every peer is an endpoint, so a message it sends names it and can be answered.
  CPrinter printer(s, peers);
  HWND window = loop.RegisterWindow(&printer);
  for (const std::string& name : s.listen) printer.names[peers.Listen(name)] = name;
  if (!peers.Open(window, s.className, s.title)) return 3;

  if (c[0] == "listen") {
    if (s.timeoutMs > 0) QTimer::singleShot(s.timeoutMs, [&] { loop.PostQuit(4); });
    Line("ready");
    int code = loop.Run();
    peers.Close();
    return code;
  }
  if (c[0] == "broadcast") {
    Line("reached " + std::to_string(peers.Broadcast(arg(1), num(2), num(3))));
    return 0;
  }
  PeerHandle to = peers.FindPeer("", arg(1));
  if (c[0] == "post") return peers.Post(to, arg(2), num(3), num(4)) ? 0 : 5;
  if (c[0] == "send" || c[0] == "copydata") {
    std::optional<LRESULT> r;
    if (c[0] == "send") {
      r = peers.Send(to, arg(2), num(3), num(4), s.timeoutMs);
    } else {
      std::vector<std::uint8_t> bytes = Bytes(arg(3));
      r = peers.SendCopyData(to, num(2), bytes.data(), bytes.size(), s.timeoutMs);
    }
    if (!r) {
      Line("no answer");
      return 5;
    }
    Line("result " + std::to_string(*r));
    return 0;
  }
  const std::string path = SocketOf(s.dir, to);
  if (path.empty()) return 5;
  if (c[0] == "raw" || c[0] == "raw-stay") {
    if (!WriteRaw(path, Bytes(arg(2)))) return 5;
    if (c[0] == "raw") return 0;
    // The other side dropping the stalled connection ends this peer.
    QObject::connect(&RawSocket(), &QLocalSocket::disconnected, [&] {
      Line("dropped");
      loop.PostQuit(0);
    });
    Line("stalled");
    return loop.Run();
  }
  if (c[0] == "exit-mid-frame") {
    PeerFrame frame;
    frame.name = arg(2);
    frame.data.assign(100, 0x5A);
    std::vector<std::uint8_t> bytes;
    EncodePeerFrame(frame, bytes);
    bytes.resize(bytes.size() / 2);
    if (!WriteRaw(path, bytes)) return 5;
    _exit(0);
  }
  return Usage();
}
