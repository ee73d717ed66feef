/*
 * Captures the sound server's default-output monitor through PulseAudio's simple API as 44100 Hz
 * 32-bit float mono. Open creates the stream, Read blocks on it and Close frees it.
 */
#include "companion/PulseMonitorSource.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include "audio/AudioCompanionProtocol.h"
#include "platform/core/EventFd.h"

namespace companion {

bool CPulseMonitorSource::Open(std::string& error) {
  // Open on a stream that is already open does nothing and succeeds.
  if (m_stream) return true;
  pa_sample_spec sampleFormat{};
  sampleFormat.format = PA_SAMPLE_FLOAT32LE;
  sampleFormat.rate = kSampleRate;
  sampleFormat.channels = 1;
  // One FFT block per fragment: the server wakes us about 43 times a second.
  pa_buffer_attr attr{};
  // A maxlength of -1 leaves the server its default; fragsize is kFftSize floats in bytes.
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(audio::kFftSize * sizeof(float));
  int code = 0;
  m_stream = pa_simple_new(nullptr, "vorlanth-audio", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "music lighting", &sampleFormat,
                           nullptr, &attr, &code);
  if (!m_stream) {
    error = std::string("cannot capture the default output's monitor: ") + pa_strerror(code);
    return false;
  }
  return true;
}

void CPulseMonitorSource::Close() {
  if (m_stream) pa_simple_free(m_stream);
  m_stream = nullptr;
}

ISoundSource::ReadResult CPulseMonitorSource::Read(float* mono, std::size_t frames, const platform::CEventFd& stop) {
  if (!m_stream) return ReadResult::Failed;
  int code = 0;
  if (pa_simple_read(m_stream, mono, frames * sizeof(float), &code) < 0) return ReadResult::Failed;
  // A read that completes after Stop signalled is reported as Stopped, so that block is dropped.
  // The signal does not cut pa_simple_read short.
  return stop.IsSignalled() ? ReadResult::Stopped : ReadResult::Block;
}

}  // namespace companion
