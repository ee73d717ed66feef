/*
 * Parses a RIFF/WAVE header chunk by chunk, then reads sample frames, converting each channel to
 * float and averaging the channels to mono. Open leaves the stream at the first data byte and
 * records the frame count; Read and Rewind move only within the data chunk.
 */
#include "companion/WavReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace companion {

namespace {
// Little-endian. p[3] is widened to unsigned before the 24-bit shift, so a top byte above 127 does
// not shift into the sign of an int.
std::uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// 8-bit samples are unsigned around 128; the wider ones are signed and divided by 2^(bits-1), so
// 16-bit 0x8000 gives -32768 / 32768 = -1. Any bit depth other than 8, 16 or 24 is read as 32-bit.
float Sample(const unsigned char* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
  }
  switch (bits) {
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // The three bytes go to the top of a 32-bit value, and the shift right by 8 carries the
      // sign: bytes 00 00 80 give -8388608, that is -1.0.
      std::int32_t v = static_cast<std::int32_t>(p[0] << 8 | p[1] << 16 | static_cast<std::uint32_t>(p[2]) << 24) >> 8;
      return v / 8388608.0f;
    }
    default: return static_cast<std::int32_t>(U32(p)) / 2147483648.0f;
  }
}
}  // namespace

bool CWavReader::Open(const std::string& path, std::string& error) {
  m_file = std::ifstream(path, std::ios::binary);
  if (!m_file) {
    error = "cannot open " + path;
    return false;
  }
  unsigned char head[12];
  if (!m_file.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    error = path + " is not a WAVE file";
    return false;
  }
  bool haveFormat = false;
  for (;;) {
    unsigned char chunk[8];
    // Running out of chunks before a data chunk means there are no samples.
    if (!m_file.read(reinterpret_cast<char*>(chunk), 8)) {
      error = path + " has no sample data";
      return false;
    }
    const std::uint32_t size = U32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // A fmt chunk under 16 or over 1024 bytes ends the scan with the "not a readable" error.
      if (size < 16 || size > 1024) break;
      std::vector<unsigned char> fmt(size);
      if (!m_file.read(reinterpret_cast<char*>(fmt.data()), size)) break;
      std::uint16_t tag = U16(&fmt[0]);
      // For WAVE_FORMAT_EXTENSIBLE the real tag is the first two bytes of the sub-format at offset
      // 24.
      if (tag == 0xFFFE && size >= 40) tag = U16(&fmt[24]);  // extensible: the sub-format's tag
      m_channels = U16(&fmt[2]);
      m_rate = static_cast<int>(U32(&fmt[4]));
      m_bits = U16(&fmt[14]);
      m_float = tag == 3;
      const bool pcm = tag == 1 && (m_bits == 8 || m_bits == 16 || m_bits == 24 || m_bits == 32);
      if ((!pcm && !(m_float && m_bits == 32)) || m_channels < 1 || m_channels > 32 || m_rate < 1000 ||
          m_rate > 384000) {
        error = path + ": only PCM 8/16/24/32-bit or 32-bit float samples are read";
        return false;
      }
      haveFormat = true;
      // Chunks are padded to an even size, so the pad byte after an odd-sized chunk is skipped.
      if (size % 2) m_file.ignore(1);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A data chunk before fmt is refused, because the frame size is not yet known.
      if (!haveFormat) break;
      m_dataStart = m_file.tellg();
      // 176400 bytes of 16-bit stereo give 176400 / (2 * 2) = 44100 frames; a partial trailing
      // frame is not counted.
      m_frames = size / (static_cast<std::size_t>(m_channels) * (m_bits / 8));
      m_position = 0;
      return true;
    } else {
      m_file.ignore(size + (size % 2));
    }
  }
  error = path + " is not a readable WAVE file";
  return false;
}

std::size_t CWavReader::Read(float* out, std::size_t frames) {
  // Capped by the frames left, so reads never run past the data chunk into later chunks.
  const std::size_t n = std::min(frames, m_frames - m_position);
  if (n == 0) return 0;
  const std::size_t width = static_cast<std::size_t>(m_bits / 8), frameBytes = width * static_cast<std::size_t>(m_channels);
  std::vector<unsigned char> bytes(n * frameBytes);
  m_file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // gcount is the number of bytes actually read; a trailing partial frame is not converted.
  const std::size_t got = static_cast<std::size_t>(m_file.gcount()) / frameBytes;
  for (std::size_t f = 0; f < got; ++f) {
    float sum = 0;
    for (int c = 0; c < m_channels; ++c) sum += Sample(&bytes[f * frameBytes + static_cast<std::size_t>(c) * width], m_bits, m_float);
    out[f] = sum / static_cast<float>(m_channels);
  }
  m_position += got;
  // The frame count shrinks to what was read, so later calls return 0 and FrameCount shows the
  // real length.
  if (got < n) m_frames = m_position;  // a file shorter than its header says
  return got;
}

void CWavReader::Rewind() {
  // Reading to the end set failbit, and seekg does nothing on a failed stream, so the state is
  // cleared first.
  m_file.clear();
  m_file.seekg(m_dataStart);
  m_position = 0;
}

}  // namespace companion
