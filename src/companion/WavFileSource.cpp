/*
 * Serves a WAV file through the sound-source interface. Open opens the reader and starts the
 * clock; Read fills one block, going back to the start of the data when looping, and with pacing
 * waits until the block's playing time has passed.
 */
#include "companion/WavFileSource.h"

#include <algorithm>

#include "platform/core/EventFd.h"

namespace companion {

bool CWavFileSource::Open(std::string& error) {
  if (!m_reader.Open(m_path, error)) return false;
  m_open = true;
  m_start = std::chrono::steady_clock::now();
  m_handedOut = 0;
  return true;
}

ISoundSource::ReadResult CWavFileSource::Read(float* mono, std::size_t frames, const platform::CEventFd& stop) {
  if (!m_open) return ReadResult::Failed;
  std::size_t got = m_reader.Read(mono, frames);
  // Looping needs a file with frames. If the reread yields nothing, got stays short and End is
  // returned.
  if (got < frames && m_loop && m_reader.FrameCount() > 0) {
    m_reader.Rewind();
    while (got < frames) {
      const std::size_t more = m_reader.Read(mono + got, frames - got);
      if (more == 0) break;
      got += more;
    }
  }
  if (got < frames) return ReadResult::End;  // a last partial block is not a full frame
  m_handedOut += frames;
  if (m_paced) {
    // Like a capture stream: the block is there once it has been played.
    const auto due = m_start + std::chrono::microseconds(static_cast<long long>(m_handedOut) * 1000000 /
                                                          std::max(1, m_reader.SampleRate()));
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    // A stop signal ends the wait early and drops the block.
    if (wait.count() > 0 && stop.Wait(static_cast<int>(wait.count()))) return ReadResult::Stopped;
  }
  return stop.IsSignalled() ? ReadResult::Stopped : ReadResult::Block;
}

}  // namespace companion
