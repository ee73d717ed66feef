#pragma once
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace companion {

// Reads a RIFF/WAVE file of PCM (8, 16, 24 or 32 bits) or 32-bit float
// samples, mixed down to mono in -1..1.
class CWavReader {
 public:
  // False with a reason when the file is missing or not a format above.
  bool Open(const std::string& path, std::string& error);
  int SampleRate() const { return m_rate; }
  int Channels() const { return m_channels; }
  std::size_t FrameCount() const { return m_frames; }
  // Up to `frames` mono samples; fewer at the end of the data, 0 after it.
  std::size_t Read(float* out, std::size_t frames);
  // Back to the first sample.
  void Rewind();

 private:
  std::ifstream m_file;
  int m_rate = 0, m_channels = 0, m_bits = 0;
  bool m_float = false;
  std::streamoff m_dataStart = 0;
  std::size_t m_frames = 0, m_position = 0;
};

}  // namespace companion
