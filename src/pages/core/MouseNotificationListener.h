#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "device/DeviceCommandChannel.h"

namespace pages {

// The mouse's two notification listeners: one thread reads the cable's
// notification interface, one the receiver's, both without a time-out. Each
// report's 16-bit code (bytes 1 and 2, low first) goes to the handler on the
// listener's thread. Closing an endpoint releases its blocked read, so a
// listener stops at once; one whose device went away ends by itself.
class CMouseNotificationListener {
 public:
  using Handler = std::function<void(uint16_t code, bool fromCable)>;

  // backend nullptr = the default HID backend.
  explicit CMouseNotificationListener(Handler handler, device::HidBackend* backend = nullptr);
  ~CMouseNotificationListener();
  CMouseNotificationListener(const CMouseNotificationListener&) = delete;
  CMouseNotificationListener& operator=(const CMouseNotificationListener&) = delete;

  // (Re)opens the endpoint on the path and starts its thread; false when the
  // path does not open.
  bool OpenCable(const std::string& path);
  bool OpenReceiver(const std::string& path);
  void CloseCable();
  void CloseReceiver();
  bool CableOpen() const { return m_cable.running.load(); }
  bool ReceiverOpen() const { return m_receiver.running.load(); }

  // The endpoints live in this channel; only they and its locks are used.
  device::CDeviceCommandChannel& Channel() { return m_channel; }

 private:
  struct Listener {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> running{false};
  };
  bool Open(Listener& l, device::HidEndpoint& ep, std::recursive_mutex& lock,
            const std::string& path, bool cable);
  void Close(Listener& l, device::HidEndpoint& ep, std::recursive_mutex& lock);
  void Run(Listener& l, device::HidEndpoint& ep, bool cable, size_t length);

  Handler m_handler;
  device::CDeviceCommandChannel m_channel;
  Listener m_cable;
  Listener m_receiver;
};

}  // namespace pages
