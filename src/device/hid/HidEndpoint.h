#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "device/hid/HidBackend.h"
#include "device/hid/HidReportDescriptor.h"
#include "platform/core/EventFd.h"

namespace device {

struct HidAttributes {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;
};

// The open collection's capabilities. Report byte lengths include the report
// ID byte (which is 0 for a collection without report IDs), as callers size
// their buffers from them.
struct HidCaps {
  uint16_t usage = 0;
  uint16_t usagePage = 0;
  uint16_t inputReportByteLength = 0;
  uint16_t outputReportByteLength = 0;
  uint16_t featureReportByteLength = 0;
};

// One button capability or one value usage of a report type, with the result
// of the last unpack.
struct HidDataElement {
  bool isButtonData = false;
  uint16_t usagePage = 0;
  int status = 0;  // 0 = success of the last unpack
  uint8_t reportId = 0;
  bool isDataSet = false;
  // Buttons.
  uint16_t usageMin = 0;
  uint16_t usageMax = 0;
  std::vector<uint16_t> usageList;  // max usage list length entries, zero-terminated when shorter
  // Values.
  uint16_t usage = 0;
  uint32_t rawValue = 0;
  int32_t scaledValue = 0;
};

// Observes every report written and every report read on an endpoint (the
// command-line --trace file).
class HidReportTracer {
 public:
  virtual ~HidReportTracer() = default;
  virtual void OnReportWritten(const uint8_t* data, size_t length) = 0;
  virtual void OnReportRead(const uint8_t* data, size_t length) = 0;
};

// One HID interface (a node and one of its top-level collections): its path,
// its capabilities and report I/O with a time-out and an abort. Also the
// enumeration list of all interface paths present.
//
// Reads wait with poll() on the node and on an eventfd, so a read with no
// time-out returns failure at once when another thread closes or reopens the
// endpoint. Reading yields only the input reports whose report IDs belong to
// the open collection. Reports always start with the report ID byte: for a
// collection without report IDs the node gives the data alone and a 0 is put
// in front, and writes keep the 0 first as hidraw expects.
//
// Interface paths of any length are accepted: they are not copied into a
// fixed buffer, and cutting one would name another node.
class HidEndpoint {
 public:
  explicit HidEndpoint(HidBackend* backend = nullptr);  // nullptr = DefaultHidBackend()
  ~HidEndpoint();
  HidEndpoint(const HidEndpoint&) = delete;
  HidEndpoint& operator=(const HidEndpoint&) = delete;

  // Enumeration: one path per (node, top-level collection), in node order.
  bool EnumerateInterfaces();
  const std::string* NextPath();  // nullptr when exhausted
  void ClearPaths();
  size_t PathCount() const { return m_paths.size(); }

  bool OpenPath(const std::string& path, bool readAccess, bool writeAccess, bool overlapped,
                bool exclusive);
  bool Reopen();
  void Close();
  bool IsOpen() const;
  // Presence check of any interface path without opening it for I/O: the
  // node is there and still shows the path's vendor, product and interface
  // (hidraw numbers are reused by the next device plugged in).
  bool PathPresent(const std::string& path);

  // Time-outs in ms; -1 waits without limit. Return true on success.
  bool ReadReport(uint8_t* buffer, size_t length, size_t* transferred, int timeoutMs);
  bool WriteReport(const uint8_t* buffer, size_t length, size_t* transferred, int timeoutMs);
  // Drops every input report already queued on the node.
  bool FlushQueue();
  // True while a ReadReport or WriteReport call is under way on another thread.
  bool ReadInProgress() const { return m_readInProgress.load(); }
  bool WriteInProgress() const { return m_writeInProgress.load(); }

  // Unpacks one input report into InputElements(): button usages inside each
  // element's range, value usages raw and scaled.
  bool UnpackInputReport(const uint8_t* report, size_t length);
  const std::vector<HidDataElement>& Elements(HidReportType type) const;

  const std::string& Path() const { return m_path; }
  const HidAttributes& Attributes() const { return m_attributes; }
  const HidCaps& Caps() const { return m_caps; }
  int InterfaceNumber() const { return m_interfaceNumber; }
  int CollectionNumber() const { return m_collectionNumber; }

  void SetReportTracer(HidReportTracer* tracer) { m_tracer = tracer; }
  HidBackend& Backend() { return *m_backend; }

 private:
  enum class WaitResult { Ready, TimedOut, Stopped, Gone };
  bool FillDeviceInfo(const HidNodeInfo& info);
  void FreeDeviceInfo();
  // Wakes and waits out every read or write in progress, then releases the
  // descriptor; new operations fail until the next open.
  void CloseDevice();
  bool BeginIo(std::atomic<bool>& inProgress, int& fd);
  void EndIo(std::atomic<bool>& inProgress);
  // Waits for `events` on fd or for the stop event; deadlineMs < 0 = none,
  // else a steady-clock time point in ms.
  WaitResult WaitForIo(int fd, short events, int64_t deadlineMs);

  HidBackend* m_backend;

  std::vector<std::string> m_paths;
  size_t m_cursor = 0;

  bool m_readAccess = false;
  bool m_writeAccess = false;
  bool m_overlapped = false;
  bool m_exclusive = false;

  std::string m_path;
  HidAttributes m_attributes;
  HidCaps m_caps;
  HidCollectionCaps m_collection;    // the open top-level collection
  std::vector<uint8_t> m_reportIds;  // input report IDs of the open collection
  bool m_usesReportIds = false;
  std::vector<HidDataElement> m_elements[3];
  std::vector<uint8_t> m_reportBuffer[3];
  int m_interfaceNumber = 0;
  int m_collectionNumber = 0;

  // Open, reopen and close run one at a time.
  std::mutex m_openLock;
  // The descriptor and the in-flight operations, so Close can wake and wait
  // for a blocked reader before the descriptor number is released.
  mutable std::mutex m_stateLock;
  std::condition_variable m_idle;
  int m_fd = -1;
  bool m_fdIsSocket = false;
  int m_activeOps = 0;
  bool m_closing = false;
  platform::CEventFd m_stop;
  std::atomic<bool> m_readInProgress{false};
  std::atomic<bool> m_writeInProgress{false};

  HidReportTracer* m_tracer = nullptr;
};

}  // namespace device
