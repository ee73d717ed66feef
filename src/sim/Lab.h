#pragma once
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/hid/HidBackend.h"
#include "platform/core/EventFd.h"
#include "sim/LabFault.h"
#include "sim/LabFirmware.h"
#include "sim/LabStateFile.h"

namespace sim {

// The devices the lab can plug. The mouse and its receiver share one firmware.
enum class LabDevice { Mouse, Receiver, Keyboard, MousePad, Headset };
inline constexpr size_t LabDeviceCount = 5;

const char* LabDeviceName(LabDevice device);  // "mouse", "receiver", "keyboard", "pad", "headset"
LabFirmwareKind LabDeviceFirmware(LabDevice device);

// The virtual device lab: firmware models behind the HID backend interface.
// Opening a node hands out one end of a SOCK_SEQPACKET socket pair (one message
// = one report); the lab keeps the other end, and one worker thread answers
// every request the way the device would. Input reports (replies,
// notifications) go to every opener of the node, as with hidraw.
//
// All public operations are thread-safe.
class CLab : public device::HidBackend {
 public:
  CLab();
  ~CLab() override;
  CLab(const CLab&) = delete;
  CLab& operator=(const CLab&) = delete;

  // Plugging; each signals the hot-plug descriptor. Unplugging closes the
  // lab's ends, so readers see end of file.
  bool Plug(LabDevice device);
  bool Unplug(LabDevice device);
  bool IsPlugged(LabDevice device) const;

  // "lab:mouse-cable/1" and so on; the command interface is 1 (3 on the
  // headset), the notification interface 0.
  static std::string NodeName(LabDevice device, int interfaceNumber);
  static std::string CommandNode(LabDevice device);
  static std::string NotificationNode(LabDevice device);  // empty for the headset

  // The mouse's wireless link. Asleep, the receiver answers every command in
  // the mouse's place with code 0xAA.
  void SetLinkAsleep(bool asleep);
  bool LinkAsleep() const;

  // A 16-bit code on the consumer control collection of interface 0. Codes
  // 0x10xx and 0x11xx also switch the firmware's current profile (and the
  // DPI stage). False when the device is not plugged, has no such interface
  // or is the receiver of a sleeping mouse.
  bool Notify(LabDevice device, uint16_t code);
  bool SwitchProfile(LabDevice device, uint8_t profile);
  bool SwitchProfileAndStage(LabDevice device, uint8_t profile, uint8_t stage);

  void InjectFault(LabDevice device, const LabFault& fault);
  void ClearFaults(LabDevice device);
  // Sends the replies held back by LateReply faults with a negative delay
  // (and whatever queued behind them), in order.
  void ReleaseHeldReplies();
  size_t PendingFaults(LabDevice device) const;

  // Firmware memory, as copies.
  LabFirmwareState FirmwareState(LabFirmwareKind kind) const;
  bool SetFirmwareState(LabFirmwareKind kind, const LabFirmwareState& state);
  void ResetToFactory(LabFirmwareKind kind);
  std::vector<uint8_t> ReadArea(LabFirmwareKind kind, LabArea area) const;
  bool WriteArea(LabFirmwareKind kind, LabArea area, size_t offset,
                 const std::vector<uint8_t>& bytes);
  uint8_t CurrentProfile(LabFirmwareKind kind) const;
  void SetCurrentProfile(LabFirmwareKind kind, uint8_t profile);
  void SetBattery(LabFirmwareKind kind, uint8_t level, bool charging);
  void SetMouseSensor(uint16_t sensorId);
  // The firmware version a device reports as its USB version number. The
  // receiver has its own; every other device reports its firmware's, which a
  // flash changes (0 goes back to the factory version). A new version is seen
  // by whoever opens or queries the device next, as after a re-plug.
  uint16_t FirmwareVersion(LabDevice device) const;
  void SetFirmwareVersion(LabFirmwareKind kind, uint16_t version);
  std::vector<LabCommandRecord> CommandLog(LabFirmwareKind kind) const;
  void ClearCommandLog(LabFirmwareKind kind);
  size_t StreamedFrames(LabFirmwareKind kind) const;
  // The 17-byte light reports the headset received, in order.
  std::vector<std::vector<uint8_t>> HeadsetLightReports() const;
  void ClearHeadsetLightReports();

  // Reports the lab has taken from hosts so far; tests wait on it instead of
  // sleeping.
  uint64_t HandledReports() const;
  bool WaitForHandledReports(uint64_t count, int timeoutMs) const;

  // The firmwares' state as a JSON file. A missing file changes nothing (a
  // fresh lab stays in factory state); a malformed one resets every
  // firmware's memory to factory state and says why.
  LabStateResult LoadState(const std::string& path, std::string* error = nullptr);
  LabStateResult SaveState(const std::string& path, std::string* error = nullptr) const;
  // Saves to this file after every EndConfig a firmware answers, so a run that
  // is killed keeps what it wrote. Empty: off.
  void SetAutoSave(const std::string& path);
  // How the last of those saves went (Ok when none was due yet); the file
  // holds the devices' memory only while this says Ok.
  LabStateResult LastAutoSave(std::string* error = nullptr) const;

  // device::HidBackend
  bool ListNodes(std::vector<device::HidNodeInfo>& nodes) override;
  bool QueryNode(const std::string& node, device::HidNodeInfo& info) override;
  bool NodePresent(const std::string& node) override;
  int OpenNode(const std::string& node, bool readAccess, bool writeAccess) override;
  int HotplugFd() override;
  void AcknowledgeHotplug() override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Connection {
    uint64_t id = 0;
    int fd = -1;
    bool listen = true;  // false once the host cannot write (read-only open, failed write)
  };
  struct Node {
    device::HidNodeInfo info;
    bool commands = false;
    bool notifications = false;
    std::vector<Connection> connections;
  };
  struct Device {
    LabDevice id{};
    bool plugged = false;
    std::vector<Node> nodes;
    std::deque<LabFault> faults;
    bool failWritePending = false;
  };
  struct Outgoing {
    Clock::time_point due;
    LabDevice device{};
    size_t node = 0;
    std::vector<uint8_t> report;
  };
  struct Incoming {
    LabDevice device{};
    size_t node = 0;
    std::vector<uint8_t> report;
  };

  void Run();
  void WakeWorker();
  Device& DeviceOf(LabDevice device) { return m_devices[static_cast<size_t>(device)]; }
  const Device& DeviceOf(LabDevice device) const { return m_devices[static_cast<size_t>(device)]; }
  CLabFirmware& FirmwareOf(LabFirmwareKind kind) { return m_firmwares[static_cast<size_t>(kind)]; }
  const CLabFirmware& FirmwareOf(LabFirmwareKind kind) const {
    return m_firmwares[static_cast<size_t>(kind)];
  }
  bool FindNode(const std::string& name, Device*& device, size_t& node);
  bool UnplugLocked(LabDevice device);
  uint16_t VersionLocked(const Device& device) const;
  void HandleReport(const Incoming& in, Clock::time_point now);
  void Deliver(LabDevice device, size_t node, std::vector<uint8_t> report, Clock::time_point due,
               Clock::time_point now);
  void SendToNode(Node& node, const std::vector<uint8_t>& report);
  void SendDue(Clock::time_point now);
  bool NotifyLocked(LabDevice device, uint16_t code);
  static void CloseConnection(Connection& c);

  mutable std::mutex m_lock;
  mutable std::condition_variable m_handledChanged;
  std::array<Device, LabDeviceCount> m_devices;
  std::array<CLabFirmware, 4> m_firmwares;
  std::deque<Outgoing> m_outgoing;
  std::vector<std::vector<uint8_t>> m_headsetLight;
  uint64_t m_nextConnectionId = 1;
  uint64_t m_handled = 0;
  std::string m_autoSavePath;
  LabStateResult m_autoSaveResult = LabStateResult::Ok;
  std::string m_autoSaveError;
  bool m_stop = false;
  platform::CEventFd m_control;
  platform::CEventFd m_hotplug;
  std::thread m_worker;
};

}  // namespace sim
