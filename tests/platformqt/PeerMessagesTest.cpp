/*
 * Drives CPeerMessages against separate processes of the test peer program, and checks the frame
 * codec on its own. Each fixture test registers a recording window with the message loop and opens
 * the object under the test's own title in a fresh temporary folder, so peers find each other only
 * through that folder. A peer is started with its arguments and its standard output is collected
 * while the event loop runs. The test then compares that text and the peer's exit code with what
 * the window recorded. Nothing moves unless the event loop is spun, which every wait here does
 * through RunUntil.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/MessageLoop.h"
#include "platform/qt/PeerMessages.h"
#include "platform/qt/PeerMessagesFrame.h"

namespace {

using namespace platform;

// Runs the event loop until done() holds. The limit only keeps a broken build
// from hanging the suite; nothing is measured against it.
bool RunUntil(const std::function<bool()>& done, int limitMs = 20000) {
  bool expired = false;
  QTimer guard;
  guard.setSingleShot(true);
  // The guard's timeout is itself an event, so a WaitForMoreEvents call blocked with nothing else
  // pending still wakes once the limit passes.
  QObject::connect(&guard, &QTimer::timeout, [&] { expired = true; });
  guard.start(limitMs);
  while (!done() && !expired) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // done() is asked once more rather than trusting why the loop ended, so a condition that became
  // true just as the limit ran out still counts as success.
  return done();
}

// One handled call as the window saw it; kind and data are filled only for WM_COPYDATA.
struct Received {
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::uintptr_t kind = 0;
  std::vector<std::uint8_t> data;
};

class CRecorder : public IMessageHandler {
 public:
  std::vector<Received> seen;
  LRESULT answer = 0;
  std::function<void()> onMessage;
  // The WM_COPYDATA payload is copied out during the call, so later checks read the recorder's own
  // vector rather than the sender's buffer. onMessage runs after recording, so it already sees
  // this call in seen; answer is what the sender gets back.
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    Received r{msg, wParam, lParam, 0, {}};
    if (msg == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      r.kind = data->dwData;
      const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
      r.data.assign(bytes, bytes + data->cbData);
    }
    seen.push_back(r);
    if (onMessage) onMessage();
    return answer;
  }
};

// Writes each byte as two lowercase hex digits, high nibble first, the form the peer program's
// arguments and output use here: 0xA5 becomes "a5", so 2000 bytes become 4000 characters.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// A second process: the test peer program.
class CPeerProcess {
 public:
  // Output arrives through the readyRead signal, which only fires while the event loop runs, so
  // the waits below spin it. If the program has not started within 10 s, the pid stays 0.
  explicit CPeerProcess(QStringList args) {
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                     [this] { m_output += m_process.readAllStandardOutput().toStdString(); });
    m_process.start(VORLANTH_TEST_PEER, args);
    if (m_process.waitForStarted(10000)) m_pid = m_process.processId();
  }
  // Kills a peer that is still running, so a failing test leaves no process behind.
  ~CPeerProcess() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
  }
  bool WaitForOutput(const std::string& text) {
    return RunUntil([&] { return m_output.find(text) != std::string::npos; });
  }
  // Exit code, or -1 when it did not end or crashed.
  int WaitForExit() {
    RunUntil([&] { return m_process.state() == QProcess::NotRunning; });
    // A peer that never ended, crashed or was killed gives -1 even though QProcess still reports
    // some exit code.
    if (m_process.state() != QProcess::NotRunning || m_process.exitStatus() != QProcess::NormalExit) return -1;
    // Reads once more after the end, since output written just before exit may not have come
    // through the signal yet.
    m_output += m_process.readAllStandardOutput().toStdString();
    return m_process.exitCode();
  }
  const std::string& Output() const { return m_output; }
  qint64 Pid() const { return m_pid; }

 private:
  QProcess m_process;
  std::string m_output;
  qint64 m_pid = 0;
};

// Member order matters: m_dir is declared before m_self, so the temporary folder exists when Dir()
// runs in m_self's initializer. SetUp registers the recorder window before Open binds it under
// kSelf, and TearDown closes before unregistering.
class PeerMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_window = m_loop.RegisterWindow(&m_recorder);
    ASSERT_TRUE(m_self.Open(m_window, "MainWnd", kSelf));
  }
  void TearDown() override {
    m_self.Close();
    m_loop.UnregisterWindow(m_window);
  }
  // Every peer is given this test's folder first, so it finds this process and only this test's
  // other peers.
  QStringList Peer(QStringList args) const { return QStringList{"--dir", Dir()} + args; }
  QString Dir() const { return m_dir.path() + "/peers"; }
  std::string DirText() const { return Dir().toStdString(); }
  // Starts a listening peer and waits until it can be reached.
  std::unique_ptr<CPeerProcess> Listener(const QString& title, QStringList args) {
    // The peer prints "ready\n" once it listens; before that FindPeer could miss it, hence the
    // wait. Tests that read a listener's output therefore expect that line first.
    auto peer = std::make_unique<CPeerProcess>(Peer(QStringList{"--title", title} + args + QStringList{"listen"}));
    EXPECT_TRUE(peer->WaitForOutput("ready\n"));
    return peer;
  }

  static constexpr char kSelf[] = "Vorlanth  T350-NOX  3-modes Gaming Mouse";
  QTemporaryDir m_dir;
  CMessageLoop& m_loop = CMessageLoop::Instance();
  CRecorder m_recorder;
  HWND m_window = 0;
  CPeerMessages m_self{Dir().toStdString()};
};

// Encodes one frame, then checks that the decoder waits for the whole frame, leaves trailing bytes
// alone and gives back every field. It also checks that encoding refuses oversized fields and that
// decoding refuses damaged headers.
TEST(PeerMessagesFrame, RoundTripsAndRefusesWhatIsOutOfBounds) {
  PeerFrame frame;
  frame.kind = PeerFrame::CopyData;
  frame.sender = 0x123456789ULL;
  // All bits set in wParam and a negative lParam check that neither value is narrowed or loses its
  // sign on the way.
  frame.wParam = ~0ULL;
  frame.lParam = -2;
  frame.dwData = 10;
  frame.name = "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";
  frame.data = {1, 2, 3, 0, 255};
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(EncodePeerFrame(frame, bytes));
  // Every prefix is incomplete, the whole is one frame, extra bytes are left.
  PeerFrame out;
  std::size_t used = 0;
  // Each cut from 0 bytes up to one byte short must ask for more, never report garbage or a
  // complete frame.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    ASSERT_EQ(DecodePeerFrame(bytes.data(), cut, out, used), PeerDecode::NeedMore) << cut;
  // One extra byte after the frame must be left unread: used counts only the frame's own bytes.
  bytes.push_back(0xEE);
  ASSERT_EQ(DecodePeerFrame(bytes.data(), bytes.size(), out, used), PeerDecode::Complete);
  EXPECT_EQ(used, bytes.size() - 1);
  EXPECT_EQ(out.kind, frame.kind);
  EXPECT_EQ(out.sender, frame.sender);
  EXPECT_EQ(out.wParam, frame.wParam);
  EXPECT_EQ(out.lParam, frame.lParam);
  EXPECT_EQ(out.dwData, frame.dwData);
  EXPECT_EQ(out.name, frame.name);
  EXPECT_EQ(out.data, frame.data);

  PeerFrame big;
  // One byte over each bound is the smallest size that must fail.
  big.data.resize(kPeerMaxDataSize + 1);
  EXPECT_FALSE(EncodePeerFrame(big, bytes));
  big.data.clear();
  big.name.assign(kPeerMaxNameSize + 1, 'x');
  EXPECT_FALSE(EncodePeerFrame(big, bytes));

  PeerFrame good;
  good.name = "Game_Start";
  std::vector<std::uint8_t> valid;
  ASSERT_TRUE(EncodePeerFrame(good, valid));
  // Each case overwrites bytes of a valid frame at offset and hands the decoder only keep bytes.
  // The first cases keep 4 or 5 bytes, so a bad start or a bad kind byte at offset 4 is refused
  // from those alone. The size cases keep one whole header, so the bounds at offsets 40 and 44 are
  // checked before any payload is awaited.
  struct Case {
    const char* what;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
    std::size_t keep;  // bytes of the damaged frame the reader gets
  } cases[] = {
      // Garbage is known from its first bytes, without waiting for a length it made up.
      {"text", 0, {'G', 'E', 'T', ' '}, 4},
      {"magic", 0, {0x56, 0x50, 0x4D, 0x32}, 4},
      {"kind 0", 4, {0}, 5},
      {"kind 5", 4, {5}, 5},
      {"name above the bound", 40, {0x01, 0x01}, kPeerFrameHeaderSize},
      {"data above the bound", 44, {0x01, 0x00, 0x01, 0x00}, kPeerFrameHeaderSize},
      {"data size wrapping", 44, {0xFF, 0xFF, 0xFF, 0xFF}, kPeerFrameHeaderSize},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> damaged = valid;
    std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<std::ptrdiff_t>(c.offset));
    EXPECT_EQ(DecodePeerFrame(damaged.data(), c.keep, out, used), PeerDecode::Bad) << c.what;
  }
}

// For each way of sending, a fresh listening peer is found by title, receives one message, prints
// it and exits. Post carries no answer, so its true result is mapped to 0 to fit the same optional
// type; send and copy-data get the peer's --reply value 77.
TEST_F(PeerMessagesTest, EachShapeReachesAnotherProcessAndIsAnswered) {
  struct Case {
    const char* what;
    std::function<std::optional<LRESULT>(CPeerMessages&, PeerHandle)> call;
    std::string printed;
    std::optional<LRESULT> result;
  } cases[] = {
      {"post",
       [](CPeerMessages& p, PeerHandle to) {
         return p.Post(to, "Game_Start", 2, -7) ? std::optional<LRESULT>(0) : std::nullopt;
       },
       "message Game_Start 2 -7\n", 0},
      {"send",
       [](CPeerMessages& p, PeerHandle to) { return p.Send(to, "Game_Start", 1, 0x7FFFFFFFFFFF); },
       "message Game_Start 1 140737488355327\n", 77},
      {"copy-data",
       [](CPeerMessages& p, PeerHandle to) {
         // The peer's copy-data line echoes this process's handle as sender, then dwData, then the
         // bytes in hex; an empty payload leaves nothing after the last space.
         const std::uint8_t record[] = {2, 0, 0, 0, 3, 0, 0, 0};
         return p.SendCopyData(to, 5, record, sizeof record);
       },
       "copydata " + std::to_string(m_self.Handle()) + " 5 0200000003000000\n", 77},
      {"empty copy-data",
       [](CPeerMessages& p, PeerHandle to) { return p.SendCopyData(to, 1, nullptr, 0); },
       "copydata " + std::to_string(m_self.Handle()) + " 1 \n", 77},
  };
  // Each case gets its own peer because the listener exits after its first message. In the send
  // case, lParam 0x7FFFFFFFFFFF comes back in the output as 140737488355327, the same value in
  // decimal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto peer = Listener("WorkTool", {"--listen", "Game_Start", "--reply", "77"});
    const PeerHandle to = m_self.FindPeer("", "WorkTool");
    ASSERT_NE(to, 0u);
    EXPECT_EQ(c.call(m_self, to), c.result);
    EXPECT_EQ(peer->WaitForExit(), 0);
    EXPECT_EQ(peer->Output(), "ready\n" + c.printed);
  }
}

// The other direction: a short-lived peer addresses this window by kSelf, and the recorder answers
// 9, which send and copy-data print and post does not. Message numbers are compared with
// RegisterWindowMessage of the same name, so a name sent by another process arrives as this
// process's number.
TEST_F(PeerMessagesTest, EachShapeFromAnotherProcessReachesTheWindow) {
  // 2000 bytes of 0xA5, handed to the peer as 4000 hex characters.
  const std::string spectrum = Hex(std::vector<std::uint8_t>(2000, 0xA5));
  struct Case {
    const char* what;
    QStringList command;
    std::string printed;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::uintptr_t kind;
    std::size_t size;
  } cases[] = {
      {"post", {"post", kSelf, "Game_Death", "1", "-1"}, "", m_loop.RegisterWindowMessage("Game_Death"), 1, -1, 0, 0},
      {"send", {"send", kSelf, "Game_Death", "0", "3"}, "result 9\n", m_loop.RegisterWindowMessage("Game_Death"), 0, 3,
       0, 0},
      {"copy-data", {"copydata", kSelf, "1", QString::fromStdString(spectrum)}, "result 9\n", WM_COPYDATA, 0, 0, 1,
       2000},
  };
  // Without this Listen, messages named Game_Death would be dropped; copy-data needs no name.
  m_self.Listen("Game_Death");
  m_recorder.answer = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_recorder.seen.clear();
    CPeerProcess peer(Peer(QStringList{"--title", "Companion"} + c.command));
    EXPECT_EQ(peer.WaitForExit(), 0);
    EXPECT_EQ(peer.Output(), c.printed);
    // The peer may have exited before its frame is served here, so the loop is spun until the
    // window has it.
    ASSERT_TRUE(RunUntil([&] { return !m_recorder.seen.empty(); }));
    ASSERT_EQ(m_recorder.seen.size(), 1u);
    const Received& r = m_recorder.seen[0];
    EXPECT_EQ(r.msg, c.msg);
    if (c.msg == WM_COPYDATA) {
      // wParam names the sender, so the window can answer it.
      EXPECT_EQ(r.wParam >> 20, static_cast<WPARAM>(peer.Pid()));
      EXPECT_EQ(r.kind, c.kind);
      EXPECT_EQ(r.data, std::vector<std::uint8_t>(c.size, 0xA5));
    } else {
      EXPECT_EQ(r.wParam, c.wParam);
      EXPECT_EQ(r.lParam, c.lParam);
    }
  }
}

// Broadcast reports 4, counting every listening peer, the one that does not take the name
// included. Yet only the three takers print the message, and each of them exits after it.
TEST_F(PeerMessagesTest, BroadcastReachesEveryListeningPeerThatTakesTheName) {
  const std::string name = "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
  const QString qname = QString::fromStdString(name);
  std::vector<std::unique_ptr<CPeerProcess>> takers;
  for (const char* title : {"LightPeer1", "LightPeer2", "LightPeer3"})
    takers.push_back(Listener(title, {"--listen", qname}));
  // This one does not take the name: it must see only what it listens for.
  auto other = Listener("Other", {"--listen", "Game_End"});

  EXPECT_EQ(m_self.Broadcast(name, 1, 1), 4);
  for (auto& peer : takers) {
    EXPECT_EQ(peer->WaitForExit(), 0);
    EXPECT_EQ(peer->Output(), "ready\nmessage " + name + " 1 1\n");
  }
  // Other is still running because it ignored the broadcast; posting its own name ends it.
  EXPECT_TRUE(m_self.Post(m_self.FindPeer("", "Other"), "Game_End", 0, 0));
  EXPECT_EQ(other->WaitForExit(), 0);
  EXPECT_EQ(other->Output(), "ready\nmessage Game_End 0 0\n");
  // The sender's own window is not among the receivers.
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_recorder.seen.empty());
  // Peers that left are gone from the list.
  EXPECT_TRUE(m_self.Peers().empty());
  // With no peers left, Broadcast reaches nobody and returns 0.
  EXPECT_EQ(m_self.Broadcast(name, 1, 0), 0);
}

// Class is compared only when given, title always, both with exact case. A peer never finds
// itself, and MainWnd given as a title matches nothing.
TEST_F(PeerMessagesTest, ClassAndTitleFindTheRightPeer) {
  auto companion = Listener("Vorlanth  T350-NOX  3-modes Gaming MouseAUDIORECORD",
                            {"--class", "Vorlanth  T350-NOX  3-modes Gaming MouseAudioRecord", "--listen", "x"});
  auto tool = Listener("WorkTool", {"--class", "Anything", "--listen", "x"});
  struct Case {
    const char* className;
    const char* title;
    bool found;
  } cases[] = {
      {"Vorlanth  T350-NOX  3-modes Gaming MouseAudioRecord", "Vorlanth  T350-NOX  3-modes Gaming MouseAUDIORECORD",
       true},
      {"", "Vorlanth  T350-NOX  3-modes Gaming MouseAUDIORECORD", true},
      {"OtherClass", "Vorlanth  T350-NOX  3-modes Gaming MouseAUDIORECORD", false},
      {"", "WorkTool", true},
      {"", "worktool", false},
      {"", "MainWnd", false},
      {"", kSelf, false},  // not itself
  };
  for (const Case& c : cases) {
    const PeerHandle found = m_self.FindPeer(c.className, c.title);
    EXPECT_EQ(found != 0, c.found) << c.className << " / " << c.title;
  }
  // The two matches are different handles, and Peers lists exactly the two running peers, not this
  // process.
  EXPECT_NE(m_self.FindPeer("", "WorkTool"), m_self.FindPeer("", "Vorlanth  T350-NOX  3-modes Gaming MouseAUDIORECORD"));
  EXPECT_EQ(m_self.Peers().size(), 2u);
}

// Each bad sender is followed by a good one posting Game_Kill with lParam 5. Exactly one message
// must reach the window each time, so nothing from the bad peer got through and the service still
// takes connections.
TEST_F(PeerMessagesTest, GarbageOversizedAndCutFramesAreDroppedAndServiceGoesOn) {
  PeerFrame huge;
  huge.name = "Game_Kill";
  std::vector<std::uint8_t> header;
  ASSERT_TRUE(EncodePeerFrame(huge, header));
  header[44] = 0x01;  // data size 64 KiB + 1: refused before it is read
  header[46] = 0x01;
  std::vector<std::uint8_t> flood = header;
  flood.resize(header.size() + 50000, 0x41);  // the header alone gets it refused
  PeerFrame reply;
  // A Reply frame that no Send is waiting for must be dropped, not passed to the window.
  reply.kind = PeerFrame::Reply;
  reply.lParam = 1;
  std::vector<std::uint8_t> unasked;
  ASSERT_TRUE(EncodePeerFrame(reply, unasked));

  struct Case {
    const char* what;
    QStringList command;
  } cases[] = {
      {"text", {"raw", kSelf, QString::fromStdString(Hex({'h', 'e', 'l', 'l', 'o', '\n'}))}},
      {"oversized data", {"raw", kSelf, QString::fromStdString(Hex(flood))}},
      {"answer nobody asked for", {"raw", kSelf, QString::fromStdString(Hex(unasked))}},
      {"half a frame, then the peer dies", {"exit-mid-frame", kSelf, "Game_Kill"}},
  };
  const UINT kill = m_self.Listen("Game_Kill");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_recorder.seen.clear();
    CPeerProcess bad(Peer(QStringList{"--title", "Bad"} + c.command));
    EXPECT_EQ(bad.WaitForExit(), 0);
    CPeerProcess good(Peer({"--title", "Good", "post", kSelf, "Game_Kill", "2", "5"}));
    EXPECT_EQ(good.WaitForExit(), 0);
    ASSERT_TRUE(RunUntil([&] { return !m_recorder.seen.empty(); }));
    // One more pass lets a second, unexpected message show up before the count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_recorder.seen.size(), 1u);
    EXPECT_EQ(m_recorder.seen[0].msg, kill);
    EXPECT_EQ(m_recorder.seen[0].lParam, 5);
  }
}

TEST_F(PeerMessagesTest, StalledPeersHoldNoMoreThanTheirSlotsAndOnlyUntilTheFrameTimeOut) {
  // One connection at a time. While a peer that stopped mid-frame holds the
  // slot, others are turned away; the frame time-out frees the slot.
  m_self.Close();
  PeerFrame frame;
  frame.name = "Game_End";
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(EncodePeerFrame(frame, bytes));
  // Ten bytes of a frame: a partial header that leaves the connection waiting for more.
  bytes.resize(10);
  const QStringList stall{"--title", "Stalled", "raw-stay", kSelf, QString::fromStdString(Hex(bytes))};
  const QStringList send{"--title", "Sender", "send", kSelf, "Game_End", "0", "1"};
  struct Case {
    int frameTimeoutMs;
    bool dropped;
  } cases[] = {{600000, false}, {50, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameTimeoutMs);
    CPeerMessages::Options options;
    options.maxConnections = 1;
    options.frameTimeoutMs = c.frameTimeoutMs;
    CPeerMessages strict(DirText(), options);
    strict.Listen("Game_End");
    ASSERT_TRUE(strict.Open(m_window, "MainWnd", kSelf));
    m_recorder.seen.clear();
    CPeerProcess stalled(Peer(stall));
    // The stalled peer reports only after writing, so the slot is known to be taken before the
    // sender starts.
    ASSERT_TRUE(stalled.WaitForOutput("stalled\n"));
    if (c.dropped) {
      EXPECT_TRUE(stalled.WaitForOutput("dropped\n"));
      CPeerProcess sender(Peer(send));
      EXPECT_EQ(sender.WaitForExit(), 0);
      EXPECT_EQ(m_recorder.seen.size(), 1u);
    } else {
      // Sent, not posted, so the sender learns it was turned away.
      CPeerProcess sender(Peer(send));
      EXPECT_EQ(sender.WaitForExit(), 5);
      EXPECT_TRUE(m_recorder.seen.empty());
    }
  }
}

TEST_F(PeerMessagesTest, SendToAPeerThatIsGoneOrLeavesGivesNoAnswer) {
  // Handle 0, and a handle in the pid << 20 | n form that names no peer, both give no answer.
  EXPECT_FALSE(m_self.Send(0, "Game_Start", 0, 0).has_value());
  EXPECT_FALSE(m_self.Send(0x7FFFFULL << 20 | 1, "Game_Start", 0, 0).has_value());
  EXPECT_FALSE(m_self.Post(0x7FFFFULL << 20 | 1, "Game_Start", 0, 0));

  // The peer dies on receipt: the sender learns it from the closed connection.
  auto dying = Listener("Dying", {"--listen", "Game_Start", "--exit-on-send"});
  // The long time-out shows the failure comes from the closed connection, not from waiting out the
  // limit.
  EXPECT_FALSE(m_self.Send(m_self.FindPeer("", "Dying"), "Game_Start", 0, 0, 60000).has_value());
  EXPECT_EQ(dying->WaitForExit(), 0);

  // A killed peer leaves its socket file; it is not listed and is cleared away.
  auto killed = Listener("Killed", {"--listen", "Game_Start"});
  const PeerHandle handle = m_self.FindPeer("", "Killed");
  ASSERT_NE(handle, 0u);
  ::kill(static_cast<pid_t>(killed->Pid()), SIGKILL);
  EXPECT_EQ(killed->WaitForExit(), -1);
  // Counts entries in the peer folder: this process's socket plus any left behind.
  auto files = [&] {
    std::filesystem::directory_iterator it(DirText());
    return std::distance(begin(it), end(it));
  };
  EXPECT_EQ(files(), 2);  // ours and the dead one's
  EXPECT_EQ(m_self.FindPeer("", "Killed"), 0u);
  EXPECT_FALSE(m_self.Send(handle, "Game_Start", 0, 0).has_value());
  // By now, after the lookup and the failed Send, the dead peer's socket file is gone and only
  // ours remains.
  EXPECT_EQ(files(), 1);
}

// The peer, on receiving Ask, sends Ping back to this window before answering 5. The recorder's 31
// must reach the peer while this side's Send is still waiting, or each would wait on the other.
TEST_F(PeerMessagesTest, PeerMayCallBackBeforeAnsweringASentMessage) {
  // As with window messages: while this side waits for the answer, it still
  // serves what the peer sends it meanwhile.
  const UINT ping = m_self.Listen("Ping");
  m_recorder.answer = 31;
  auto peer = Listener("Echo", {"--listen", "Ask", "--reply", "5", "--callback", kSelf, "Ping"});
  EXPECT_EQ(m_self.Send(m_self.FindPeer("", "Echo"), "Ask", 0, 0), std::optional<LRESULT>(5));
  ASSERT_EQ(m_recorder.seen.size(), 1u);
  EXPECT_EQ(m_recorder.seen[0].msg, ping);
  EXPECT_EQ(peer->WaitForExit(), 0);
  EXPECT_EQ(peer->Output(), "ready\nmessage Ask 0 0\ncallback answered 31\n");
}

// Names match exactly, case included. A send with a name not listened for still gets an answer, 0,
// rather than none, and never reaches the window.
TEST_F(PeerMessagesTest, MessagesOfNamesNotListenedForAreDropped) {
  m_self.Listen("Game_Start");
  m_recorder.answer = 12;
  struct Case {
    const char* name;
    const char* printed;
  } cases[] = {{"Game_End", "result 0\n"}, {"game_start", "result 0\n"}, {"Game_Start", "result 12\n"}};
  for (const Case& c : cases) {
    CPeerProcess peer(Peer({"--title", "Sender", "send", kSelf, c.name, "0", "0"}));
    EXPECT_EQ(peer.WaitForExit(), 0) << c.name;
    EXPECT_EQ(peer.Output(), c.printed) << c.name;
  }
  ASSERT_EQ(m_recorder.seen.size(), 1u);
  EXPECT_EQ(m_recorder.seen[0].msg, m_loop.RegisterWindowMessage("Game_Start"));
}

// DefaultDirectory depends only on its argument. Open creates the folder with owner-only
// permissions, and a folder too long to fit in a Unix socket path makes Open fail.
TEST(PeerMessagesDirectory, IsPerProductAndOnlyForThisUser) {
  const std::string a = CPeerMessages::DefaultDirectory("Vorlanth  T350-NOX  3-modes Gaming Mouse");
  EXPECT_EQ(a, CPeerMessages::DefaultDirectory("Vorlanth  T350-NOX  3-modes Gaming Mouse"));
  EXPECT_NE(a, CPeerMessages::DefaultDirectory("Another product"));
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/peers";
  CPeerMessages peers(folder);
  ASSERT_TRUE(peers.Open(1, "MainWnd", "x"));
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // A folder the socket path cannot fit in is refused, not cut.
  CPeerMessages deep(folder + "/" + std::string(120, 'd'));
  EXPECT_FALSE(deep.Open(1, "MainWnd", "x"));
}

}  // namespace
