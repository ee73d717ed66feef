#pragma once
#include <cstdio>
#include <mutex>
#include <string>

#include "device/hid/HidEndpoint.h"

namespace device {

// The --trace file: one line per report moved on a command interface,
// "> " and the request bytes for a write, "< " and the reply bytes for a read,
// as lower-case hex. Nothing else goes into it.
class CTraceFile : public HidReportTracer {
 public:
  ~CTraceFile() override;
  bool Open(const std::string& path);  // appends
  // Closes the file; false when any line could not be written (a full disk,
  // /dev/full) or the close failed. Errno's text of the first failure in why.
  bool Close(std::string& why);
  void OnReportWritten(const uint8_t* data, size_t length) override;
  void OnReportRead(const uint8_t* data, size_t length) override;

 private:
  void WriteLine(char direction, const uint8_t* data, size_t length);
  std::mutex m_lock;
  std::FILE* m_file = nullptr;
  int m_error = 0;  // errno of the first failed write
};

}  // namespace device
