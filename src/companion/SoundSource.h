#pragma once
#include <cstddef>
#include <string>

namespace platform {
class CEventFd;
}

namespace companion {

// Where the companion's samples come from: the sound server's monitor of
// the default output, or a WAV file.
class ISoundSource {
 public:
  virtual ~ISoundSource() = default;
  virtual bool Open(std::string& error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int SampleRate() const = 0;
  enum class ReadResult { Block, End, Stopped, Failed };
  // Fills `frames` mono samples; blocks until they are there. `stop` ends a
  // wait the source controls (a file's pacing).
  virtual ReadResult Read(float* mono, std::size_t frames, const platform::CEventFd& stop) = 0;
};

}  // namespace companion
