#pragma once
#include "companion/SoundSource.h"

struct pa_simple;

namespace companion {

// What the computer plays: the monitor of the sound server's default output,
// through PulseAudio's simple API (PipeWire serves it too), as 32-bit float mono.
class CPulseMonitorSource : public ISoundSource {
 public:
  static constexpr int kSampleRate = 44100;
  ~CPulseMonitorSource() override { Close(); }
  bool Open(std::string& error) override;
  void Close() override;
  bool IsOpen() const override { return m_stream != nullptr; }
  int SampleRate() const override { return kSampleRate; }
  // Blocks until the server hands the samples over; nothing arrives while
  // the output is suspended, which costs nothing.
  ReadResult Read(float* mono, std::size_t frames, const platform::CEventFd& stop) override;

 private:
  pa_simple* m_stream = nullptr;
};

}  // namespace companion
