// vorlanth-audio: the audio companion of vorlanth. It captures what the
// computer plays (the monitor of the default output) and sends vorlanth a
// spectrum frame per block for the keyboard's music lighting.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "companion/AudioCompanion.h"
#include "companion/PulseMonitorSource.h"
#include "companion/WavFileSource.h"
#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/MessageLoop.h"

namespace {

const char kUsage[] =
    "usage: vorlanth-audio [--input FILE.wav [--fast] [--loop]] [--peers DIR]\n"
    "  Captures what the computer plays from the default output's monitor (PulseAudio or\n"
    "  PipeWire) and sends vorlanth the spectrum for the keyboard's music lighting.\n"
    "  --input FILE.wav  read the file instead, in real time\n"
    "  --fast            with --input: as fast as vorlanth takes the frames\n"
    "  --loop            with --input: start the file again at its end\n"
    "  --peers DIR       the peer socket folder (default: the per-user one)\n";

const char kProductTitle[] = "Vorlanth  T350-NOX  3-modes Gaming Mouse";

int g_signalFd = -1;
void OnSignal(int) {
  const std::uint64_t one = 1;
  if (g_signalFd >= 0) (void)!write(g_signalFd, &one, sizeof one);
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string input, peers;
  bool fast = false, loop = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--input" || a == "--peers") && i + 1 < argc) {
      (a == "--input" ? input : peers) = argv[++i];
    } else if (a == "--fast") {
      fast = true;
    } else if (a == "--loop") {
      loop = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "vorlanth-audio: unknown option %s\n%s", a.c_str(), kUsage);
      return 1;
    }
  }
  if ((fast || loop) && input.empty()) {
    std::fprintf(stderr, "vorlanth-audio: --fast and --loop go with --input\n");
    return 1;
  }
  platform::ConfigureDiagnosticsFromEnvironment();
  QCoreApplication app(argc, argv);
  platform::CMessageLoop& messages = platform::CMessageLoop::Instance();

  // Ctrl+C and a session's end leave through the message loop.
  g_signalFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  QSocketNotifier signalNotifier(g_signalFd, QSocketNotifier::Read);
  QObject::connect(&signalNotifier, &QSocketNotifier::activated, [&messages] { messages.PostQuit(0); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);

  std::unique_ptr<companion::ISoundSource> source;
  if (!input.empty()) {
    // Tell a bad file at once rather than when vorlanth first asks.
    companion::CWavReader probe;
    std::string error;
    if (!probe.Open(input, error)) {
      std::fprintf(stderr, "vorlanth-audio: %s\n", error.c_str());
      return 2;
    }
    source = std::make_unique<companion::CWavFileSource>(input, !fast, loop);
  } else {
    source = std::make_unique<companion::CPulseMonitorSource>();
  }
  companion::CAudioCompanion::Options options;
  options.productTitle = kProductTitle;
  options.peerFolder = peers;
  // A file ends the program; the sound server is waited for.
  options.quitAtEnd = !input.empty();
  companion::CAudioCompanion companionWindow(options, std::move(source));
  std::string error;
  if (!companionWindow.Start(error)) {
    std::fprintf(stderr, "vorlanth-audio: %s\n", error.c_str());
    return 2;
  }
  const int code = messages.Run();
  const bool ended = companionWindow.Stop();
  std::fprintf(stderr, "vorlanth-audio: %lld frames sent\n", companionWindow.FramesSent());
  std::fflush(stderr);
  // A capture read that never returns (a suspended output) must not hold the exit.
  if (!ended) std::_Exit(code);
  return code;
}
