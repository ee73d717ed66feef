#include "device/TraceFile.h"

#include "device/HexText.h"

namespace device {

CTraceFile::~CTraceFile() {
  if (m_file) std::fclose(m_file);
}

bool CTraceFile::Open(const std::string& path) {
  m_file = std::fopen(path.c_str(), "a");
  return m_file != nullptr;
}

void CTraceFile::OnReportWritten(const uint8_t* data, size_t length) {
  WriteLine('>', data, length);
}

void CTraceFile::OnReportRead(const uint8_t* data, size_t length) { WriteLine('<', data, length); }

void CTraceFile::WriteLine(char direction, const uint8_t* data, size_t length) {
  if (!m_file) return;
  std::lock_guard<std::mutex> guard(m_lock);
  std::fprintf(m_file, "%c %s\n", direction, ToHex(data, length).c_str());
  std::fflush(m_file);
}

}  // namespace device
