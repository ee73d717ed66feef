#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "device/DeviceCommandChannel.h"

namespace pages {

// The code every device kind sends on its notification interface when its
// settings changed on the device and the page should read them again.
inline constexpr uint16_t kReadAgainCode = 0x0401;

// How a page kind reads the code out of a notification report.
enum class NotificationDecoding {
  // The first usage of the report's first data element, unpacked through the
  // interface's report descriptor (the base page).
  FirstUsage,
  // A 16-bit code from report bytes 1 (low) and 2 (high) (the mouse).
  CodeBytes,
};

// A device's notification listeners, one per link: one thread reads the
// cable's notification interface, one the receiver's, both without a
// time-out. Each report's code goes to the handler on the listener's thread.
// Closing an endpoint releases its blocked read, so a listener stops at once;
// one whose device went away ends by itself. No Qt.
class CNotificationListener {
 public:
  using Handler = std::function<void(uint16_t code, bool fromCable)>;

  // backend nullptr = the default HID backend.
  CNotificationListener(Handler handler, NotificationDecoding decoding, device::HidBackend* backend = nullptr);
  ~CNotificationListener();
  CNotificationListener(const CNotificationListener&) = delete;
  CNotificationListener& operator=(const CNotificationListener&) = delete;

  // Set before the first open.
  void SetDecoding(NotificationDecoding decoding) { m_decoding = decoding; }
  NotificationDecoding Decoding() const { return m_decoding; }

  // Opens the endpoint on the path and starts its thread; a listener already
  // reading that path is kept, one on another path (or ended) is reopened.
  // False when the path does not open.
  bool OpenCable(const std::string& path);
  bool OpenReceiver(const std::string& path);
  void CloseCable();
  void CloseReceiver();
  void CloseAll();
  bool CableOpen() const { return m_cable.running.load(); }
  bool ReceiverOpen() const { return m_receiver.running.load(); }
  bool AnyOpen() const { return CableOpen() || ReceiverOpen(); }

  // The endpoints live in this channel; only they, its locks and its open
  // flag (set while either listener has its endpoint) are used.
  device::CDeviceCommandChannel& Channel() { return m_channel; }

 private:
  struct Listener {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
    std::string path;
  };
  bool Open(Listener& l, device::HidEndpoint& ep, std::recursive_mutex& lock,
            const std::string& path, bool cable);
  void Close(Listener& l, device::HidEndpoint& ep, std::recursive_mutex& lock);
  void Run(Listener& l, device::HidEndpoint& ep, std::recursive_mutex& lock, bool cable, size_t length);
  // The report's code; false when the report carries none.
  bool Decode(device::HidEndpoint& ep, const uint8_t* report, size_t length, uint16_t& code) const;

  Handler m_handler;
  NotificationDecoding m_decoding;
  device::CDeviceCommandChannel m_channel;
  Listener m_cable;
  Listener m_receiver;
};

}  // namespace pages
