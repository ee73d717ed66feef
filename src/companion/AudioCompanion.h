#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "companion/SoundSource.h"
#include "companion/SpectrumAnalyser.h"
#include "platform/core/EventFd.h"
#include "platform/qt/MessageLoop.h"

namespace platform {
class CPeerMessages;
}

namespace companion {

// vorlanth-audio's window: listens on the peer sockets as the audio companion,
// follows the main window's commands and sends it a spectrum frame for every
// block of sound while it wants them. Capture runs on a thread of its own and
// only while a main window takes the frames; otherwise nothing is opened.
class CAudioCompanion : public platform::IMessageHandler {
 public:
  struct Options {
    std::string productTitle;
    std::string peerFolder;      // empty: the per-user peer folder
    bool quitAtEnd = true;       // a file source that ends ends the program
    int retryMs = 5000;          // after the sound server refused
  };

  CAudioCompanion(Options options, std::unique_ptr<ISoundSource> source);
  ~CAudioCompanion() override;

  // Opens the endpoint and looks for a running main window; false with a reason.
  bool Start(std::string& error);
  // Ends capture; true when the capture thread ended within the limit.
  bool Stop(int timeoutMs = 1000);

  platform::LRESULT HandleMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

  long long FramesSent() const { return m_framesSent.load(); }
  int ExitCode() const { return m_exitCode.load(); }

 private:
  void Capture();
  void Want(std::uint64_t target, bool streaming);
  void SendColourBlockLater();
  void SendColourBlock();
  void SetComponent(int component, int step);

  Options m_options;
  std::unique_ptr<ISoundSource> m_source;
  std::unique_ptr<platform::CPeerMessages> m_peers;
  platform::HWND m_window = 0;
  platform::UINT m_commandMessage = 0;
  std::thread m_thread;
  std::future<void> m_threadDone;
  platform::CEventFd m_stop;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::uint64_t m_target = 0;   // the main window's peer handle
  bool m_streaming = false;
  bool m_release = false;
  bool m_reset = false;
  bool m_stopping = false;

  std::array<std::atomic<int>, 3> m_colour{};  // 0..255
  std::atomic<bool> m_sending{false};
  std::atomic<long long> m_framesSent{0};
  std::atomic<int> m_exitCode{0};
};

}  // namespace companion
