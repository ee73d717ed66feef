#pragma once
#include <chrono>
#include <string>

#include "companion/SoundSource.h"
#include "companion/WavReader.h"

namespace companion {

// A WAV file played as if it came from the sound server: each block is handed
// out when its time has come (or at once with `paced` false, for tests), and
// the file starts again at its end when `loop` is set.
class CWavFileSource : public ISoundSource {
 public:
  CWavFileSource(std::string path, bool paced, bool loop) : m_path(std::move(path)), m_paced(paced), m_loop(loop) {}
  bool Open(std::string& error) override;
  void Close() override { m_open = false; }
  bool IsOpen() const override { return m_open; }
  int SampleRate() const override { return m_reader.SampleRate(); }
  ReadResult Read(float* mono, std::size_t frames, const platform::CEventFd& stop) override;

 private:
  std::string m_path;
  bool m_paced, m_loop, m_open = false;
  CWavReader m_reader;
  std::chrono::steady_clock::time_point m_start;
  std::size_t m_handedOut = 0;
};

}  // namespace companion
