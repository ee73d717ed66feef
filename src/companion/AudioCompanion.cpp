/*
 * Runs the audio companion endpoint. Start opens the peer sockets, registers this object with the
 * message loop and starts a capture thread; Stop ends that thread and closes everything again.
 * HandleMessage runs on the message-loop thread and turns the main window's commands into flags
 * (target, streaming, release, reset) kept under m_mutex, then wakes the capture thread through
 * m_wake. Capture waits while no frames are wanted, opens the sound source when they are, turns
 * each block of samples into a spectrum frame and sends it to the target. Colour steps arrive as
 * commands or as copy data and are held in atomics, and the colour block is sent through a posted
 * call.
 */
#include "companion/AudioCompanion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/AudioCompanionProtocol.h"
#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/PeerMessages.h"

namespace companion {

using platform::CMessageLoop;

namespace {
// Silent frames sent after the sound stops, so the main window's levels fall
// to rest; then nothing is sent until there is sound again.
constexpr int kSilentFramesSent = 4;

// True only when every value is 0, which is what Analyse leaves for bins at or below its -100 dBFS
// floor.
bool IsSilent(const CSpectrumAnalyser::Frame& frame) {
  return std::all_of(frame.begin(), frame.end(), [](std::int32_t v) { return v == 0; });
}
}  // namespace

// Only takes ownership of the source; Start does the peer work, and Capture opens the source
// later.
CAudioCompanion::CAudioCompanion(Options options, std::unique_ptr<ISoundSource> source)
    : m_options(std::move(options)), m_source(std::move(source)) {
  // Until the main window says otherwise: white at full steps.
  for (auto& c : m_colour) c.store(255);
}

// Stop also works after a failed Start, and after main has already called it: the thread is then
// joined or detached, and m_window is already 0.
CAudioCompanion::~CAudioCompanion() { Stop(); }

bool CAudioCompanion::Start(std::string& error) {
  // A folder given with --peers wins; otherwise the per-user default is used, which comes back
  // empty when there is none.
  const std::string folder = m_options.peerFolder.empty()
                                 ? platform::CPeerMessages::DefaultDirectory(m_options.productTitle)
                                 : m_options.peerFolder;
  if (folder.empty()) {
    error = "no per-user runtime folder for the peer sockets ($XDG_RUNTIME_DIR)";
    return false;
  }
  m_peers = std::make_unique<platform::CPeerMessages>(folder);
  // Registered before Open, which is given this handle. The early returns below leave it
  // registered, and Stop unregisters it.
  m_window = CMessageLoop::Instance().RegisterWindow(this);
  // The message number is kept so HandleMessage can recognise commands.
  m_commandMessage = m_peers->Listen(audio::kAudioCompanionMessageName);
  const std::string title = m_options.productTitle;
  // A peer already known under the companion's class and title means a second instance, so this
  // one gives up before it listens.
  if (m_peers->FindPeer(title + audio::kCompanionClassSuffix, title + audio::kCompanionTitleSuffix)) {
    error = "another vorlanth-audio is running";
    return false;
  }
  if (!m_peers->Open(m_window, title + audio::kCompanionClassSuffix, title + audio::kCompanionTitleSuffix)) {
    error = "cannot listen in " + folder;
    return false;
  }
  // The future lets Stop wait with a timeout; std::thread::join cannot time out.
  std::promise<void> done;
  m_threadDone = done.get_future();
  m_thread = std::thread([this, done = std::move(done)]() mutable {
    Capture();
    done.set_value();
  });
  // A main window that started first does not know about us: we go to it.
  if (const std::uint64_t main = m_peers->FindPeer(audio::kMainWindowClass, title)) {
    Want(main, true);
    SendColourBlockLater();
  }
  return true;
}

// m_stopping is set under the mutex, so a capture thread between its check and its wait cannot
// miss the notification. m_stop separately ends a source's own wait (file pacing or the retry
// delay).
bool CAudioCompanion::Stop(int timeoutMs) {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_stop.Signal();
  bool ended = true;
  if (m_thread.joinable()) {
    // A read from the sound server cannot be interrupted; it ends with its block.
    ended = m_threadDone.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
    if (ended) m_thread.join();
    else m_thread.detach();
  }
  if (m_peers) m_peers->Close();
  if (m_window) CMessageLoop::Instance().UnregisterWindow(m_window);
  m_window = 0;
  return ended;
}

// Streaming needs a target, so Want(0, true) leaves streaming off. Turning streaming off also sets
// m_release, so Capture closes the source on its next pass.
void CAudioCompanion::Want(std::uint64_t target, bool streaming) {
  {
    std::lock_guard lock(m_mutex);
    m_target = target;
    m_streaming = streaming && target != 0;
    if (!m_streaming) m_release = true;
  }
  m_wake.notify_all();
}

// Returns 1 for a message it handled and 0 for anything else, including malformed colour data and
// unknown commands.
platform::LRESULT CAudioCompanion::HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (msg == platform::WM_COPYDATA) {
    const auto* cds = reinterpret_cast<const platform::COPYDATASTRUCT*>(lParam);
    // The colour data must hold at least three 32-bit values (12 bytes), and extra bytes are
    // ignored. Each value is a step that SetComponent clamps to 0..9.
    if (!cds || cds->dwData != audio::kCopyMusicColour || cds->cbData < 12 || !cds->lpData) return 0;
    std::int32_t rgb[3];
    std::memcpy(rgb, cds->lpData, sizeof rgb);
    for (int k = 0; k < 3; ++k) SetComponent(k, rgb[k]);
    SendColourBlockLater();
    return 1;
  }
  // msg == 0 keeps an unset m_commandMessage (the value before Start) from matching a zero
  // message.
  if (msg != m_commandMessage || msg == 0) return 0;
  std::unique_lock lock(m_mutex);
  switch (wParam) {
    case audio::kCommandHello:
      // Hello only records the sender's handle from lParam; frames wait for Start.
      m_target = static_cast<std::uint64_t>(lParam);
      break;
    case audio::kCommandStart:
      // Start without an earlier Hello (target 0) leaves streaming off.
      m_streaming = m_target != 0;
      break;
    case audio::kCommandStop:
      m_streaming = false;
      break;
    case audio::kCommandReset:
      // Reset only clears silentRun in Capture, so the next frames are sent even if they are
      // silent. The lock is dropped before the colour block is posted.
      m_reset = true;
      lock.unlock();
      SendColourBlockLater();
      break;
    case audio::kCommandForget:
      m_target = 0;
      m_streaming = false;
      break;
    case audio::kCommandRelease:
      // Release closes the source once while streaming stays on; Capture reopens it on the same
      // pass after its wait.
      m_release = true;
      break;
    case audio::kCommandRed:
    case audio::kCommandGreen:
    case audio::kCommandBlue:
      if (lock.owns_lock()) lock.unlock();
      // The index is the command's offset from kCommandRed; lParam is a step that SetComponent
      // clamps.
      SetComponent(static_cast<int>(wParam - audio::kCommandRed), static_cast<int>(lParam));
      SendColourBlockLater();
      break;
    default:
      return 0;
  }
  // Every handled command wakes Capture, which then reads the flags again.
  if (lock.owns_lock()) lock.unlock();
  m_wake.notify_all();
  return 1;
}

// Maps a step of 0..9 to 0..255 with integer division: step 5 gives 1275 / 9 = 141, and step 9
// gives 255. -3 clamps to 0 and 12 to 9. component must be 0..2.
void CAudioCompanion::SetComponent(int component, int step) {
  m_colour[static_cast<std::size_t>(component)].store(std::clamp(step, 0, 9) * 255 / 9);
}

void CAudioCompanion::SendColourBlockLater() {
  // Not from inside the main window's own call to us.
  CMessageLoop::Instance().PostCall([this] { SendColourBlock(); });
}

// Only the target is read under the mutex; the colours and m_sending are separate atomics. The
// block holds R, G and B in 0..255, then 1 while frames are going out, the sample rate (0 without
// a source) and the FFT size. Nothing is sent before a target exists or before Start created
// m_peers.
void CAudioCompanion::SendColourBlock() {
  std::uint64_t target;
  {
    std::lock_guard lock(m_mutex);
    target = m_target;
  }
  if (!target || !m_peers) return;
  const std::int32_t block[audio::kColourBlockValues] = {
      m_colour[0].load(), m_colour[1].load(), m_colour[2].load(), m_sending.load() ? 1 : 0,
      m_source ? m_source->SampleRate() : 0, static_cast<std::int32_t>(audio::kFftSize)};
  m_peers->SendCopyData(target, audio::kCopyColourBlock, block, sizeof block);
}

// The capture thread's loop. On each pass it works under the mutex: it closes the source if
// released or no longer streaming, waits for streaming or stop, copies the target and applies a
// reset. Outside the lock it then opens the source if needed, reads one block of kFftSize samples,
// analyses it and sends it. The copied target means a Forget during the pass does not redirect
// this frame.
void CAudioCompanion::Capture() {
  std::vector<float> samples(audio::kFftSize);
  CSpectrumAnalyser analyser;
  CSpectrumAnalyser::Frame frame{};
  // Counts consecutive silent frames. Frames 1 to 4 of a silent run are still sent, and from the
  // 5th on they are skipped until a non-silent frame or a Reset sets the count back to 0.
  int silentRun = 0;
  for (;;) {
    std::uint64_t target;
    {
      std::unique_lock lock(m_mutex);
      if (m_release || !m_streaming) {
        m_release = false;
        // With m_sending false, the next frame that is sent posts a colour block again (see the
        // exchange below).
        m_sending.store(false);
        if (m_source->IsOpen()) {
          m_source->Close();
          platform::WriteDiagnostics("vorlanth-audio: capture closed");
        }
      }
      // Nothing to do until a main window wants frames: no capture, no wake-ups.
      m_wake.wait(lock, [this] { return m_stopping || m_streaming; });
      if (m_stopping) break;
      target = m_target;
      if (m_reset) {
        m_reset = false;
        silentRun = 0;
      }
    }
    // The source is opened outside the mutex, so commands are still handled while it opens.
    if (!m_source->IsOpen()) {
      std::string error;
      if (!m_source->Open(error)) {
        std::fprintf(stderr, "vorlanth-audio: %s\n", error.c_str());
        if (!m_options.quitAtEnd) {
          // For a live source a failed open is retried after retryMs; a true result from
          // m_stop.Wait means Stop signalled, and the thread ends.
          if (m_stop.Wait(m_options.retryMs)) break;
          continue;
        }
        // For a file source a failed open ends the program with code 2. The quit is posted to the
        // message loop rather than made from this thread.
        m_exitCode.store(2);
        CMessageLoop::Instance().PostCall([] { CMessageLoop::Instance().PostQuit(2); });
        break;
      }
      platform::WriteDiagnostics("vorlanth-audio: capture open");
    }
    // Read fills the whole block. Stopped means m_stop was signalled, and the block is dropped.
    const ISoundSource::ReadResult read = m_source->Read(samples.data(), samples.size(), m_stop);
    if (read == ISoundSource::ReadResult::Stopped) break;
    if (read == ISoundSource::ReadResult::End || read == ISoundSource::ReadResult::Failed) {
      m_source->Close();
      if (read == ISoundSource::ReadResult::Failed) std::fprintf(stderr, "vorlanth-audio: the capture stream failed\n");
      if (m_options.quitAtEnd) {
        // With quitAtEnd the code is 0 when the file ended and 3 when reading failed. Otherwise
        // the source stays closed and is reopened after retryMs.
        const int code = read == ISoundSource::ReadResult::End ? 0 : 3;
        m_exitCode.store(code);
        CMessageLoop::Instance().PostCall([code] { CMessageLoop::Instance().PostQuit(code); });
        break;
      }
      if (m_stop.Wait(m_options.retryMs)) break;
      continue;
    }
    analyser.Analyse(samples.data(), frame);
    silentRun = IsSilent(frame) ? silentRun + 1 : 0;
    if (silentRun > kSilentFramesSent) continue;
    // exchange returns the old value, so the colour block, which carries the sending flag, is
    // posted only on the first frame after a stop or release.
    if (!m_sending.exchange(true)) SendColourBlockLater();
    if (m_peers->SendCopyData(target, audio::kCopySpectrumFrame, frame.data(), sizeof frame)) {
      ++m_framesSent;
    } else {
      // A busy window only misses this frame; a window that is gone is forgotten,
      // and nothing is held until the next one asks.
      const auto alive = m_peers->Peers();
      if (std::find(alive.begin(), alive.end(), target) != alive.end()) continue;
      platform::WriteDiagnostics("vorlanth-audio: the main window is gone");
      std::lock_guard lock(m_mutex);
      // Cleared only if no Hello changed the target in the meantime, so a newer main window stays
      // the target.
      if (m_target == target) {
        m_target = 0;
        m_streaming = false;
      }
    }
  }
  // Closes the source on every way out of the loop.
  if (m_source->IsOpen()) m_source->Close();
}

}  // namespace companion
