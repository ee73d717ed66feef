/*
 * Writes each report an endpoint moves as one line, a direction character and the hex bytes, and
 * flushes after each line so a failed write is caught then; the errno of the first write or close
 * failure is kept and returned as text by Close.
 */
#include "device/TraceFile.h"

#include <cerrno>
#include <cstring>

#include "device/HexText.h"

namespace device {

CTraceFile::~CTraceFile() {
  if (m_file) std::fclose(m_file);
}

bool CTraceFile::Open(const std::string& path) {
  m_file = std::fopen(path.c_str(), "a");
  m_error = 0;
  return m_file != nullptr;
}

bool CTraceFile::Close(std::string& why) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_file) {
    // A close failure is recorded only when no write failed before, so why always names the first
    // failure.
    if (std::fclose(m_file) != 0 && m_error == 0) m_error = errno ? errno : EIO;
    m_file = nullptr;
  }
  why = m_error ? std::strerror(m_error) : "";
  return m_error == 0;
}

void CTraceFile::OnReportWritten(const uint8_t* data, size_t length) {
  WriteLine('>', data, length);
}

void CTraceFile::OnReportRead(const uint8_t* data, size_t length) { WriteLine('<', data, length); }

void CTraceFile::WriteLine(char direction, const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_file) return;
  // errno is cleared so that a failure which leaves it unset records EIO instead of an older
  // error.
  errno = 0;
  if ((std::fprintf(m_file, "%c %s\n", direction, ToHex(data, length).c_str()) < 0 ||
       std::fflush(m_file) != 0) &&
      m_error == 0)
    m_error = errno ? errno : EIO;
}

}  // namespace device
