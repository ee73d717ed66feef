#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/LabFrame.h"

namespace sim {

enum class LabFirmwareKind { Mouse, Keyboard, MousePad, Headset };

// The memory areas of a firmware; each command family addresses its own area
// from offset 0.
enum class LabArea {
  Info,           // 0x03 / 0x04, the 34-byte information block
  KeyTable,       // 0x07 / 0x09
  KeyTableThird,  // 0x1B, the keyboard's second key layer
  Settings,       // 0x05 / 0x06; byte 0 is the current profile index
  Macro,          // 0x15
  Shoot,          // 0x17
  Light,          // 0x0A / 0x0B, per-profile per-key colours
  Stream,         // 0x12, the last streamed light frame
  Status,         // 0x1A; byte 0 battery level, byte 1 charging
};

inline constexpr size_t LabInfoBlockSize = 34;
inline constexpr size_t LabMouseProfileStride = 128;
inline constexpr uint16_t LabDefaultMouseSensor = 0x3104;

const char* LabAreaName(LabArea area);
bool LabAreaFromName(const std::string& name, LabArea& area);
const char* LabFirmwareName(LabFirmwareKind kind);
bool LabFirmwareFromName(const std::string& name, LabFirmwareKind& kind);

// Writes a sensor identifier with its DPI step, slider range and DPI base into
// an information block.
void LabWriteSensor(std::vector<uint8_t>& info, uint16_t sensorId);

// Everything a firmware keeps across a power cycle.
struct LabFirmwareState {
  std::map<LabArea, std::vector<uint8_t>> areas;
  bool asleep = false;  // the wireless link (mouse only)
  // The firmware version the device reports as its USB version number; 0:
  // the one it left the factory with. Flashing changes it, a reset does not.
  uint16_t version = 0;
};

// One request the firmware saw, for tests and tools that check what a host sent.
struct LabCommandRecord {
  uint8_t command = 0;
  uint8_t length = 0;
  uint16_t offset = 0;
  uint8_t status = 0;  // the status it answered with
};

// A device's firmware: memory areas and the command handler. Pure logic, no
// I/O; the lab feeds it frames and delivers the replies.
class CLabFirmware {
 public:
  explicit CLabFirmware(LabFirmwareKind kind, uint16_t sensorId = LabDefaultMouseSensor);

  LabFirmwareKind Kind() const { return m_kind; }

  // Factory contents of every area.
  static LabFirmwareState FactoryState(LabFirmwareKind kind, uint16_t sensorId);
  // Factory memory for the sensor fitted. The sensor and the wireless link
  // are the device's hardware and condition, not memory: a reset keeps them.
  void ResetToFactory();
  // Fits another sensor (mouse only) and writes its identifier with its DPI
  // step, range and base into the information block.
  void SetSensor(uint16_t sensorId);
  // The identifier the information block reports now.
  uint16_t Sensor() const;

  const LabFirmwareState& State() const { return m_state; }
  // Replaces the state; areas of the wrong size are refused as a whole.
  bool SetState(const LabFirmwareState& state);

  bool Supports(uint8_t command) const;
  // Answers one request. A nonzero forced status refuses the request the way
  // the firmware would: nothing is changed and no data is returned.
  LabFrame Execute(const LabFrame& request, uint8_t forcedStatus = 0);

  uint8_t CurrentProfile() const;
  void SetCurrentProfile(uint8_t profile);
  // The current DPI stage stored in a mouse profile's settings record.
  void SetCurrentDpiStage(uint8_t profile, uint8_t stage);
  void SetBattery(uint8_t level, bool charging);
  uint8_t BatteryLevel() const;
  bool Asleep() const { return m_state.asleep; }
  void SetAsleep(bool asleep) { m_state.asleep = asleep; }

  std::vector<uint8_t> ReadArea(LabArea area) const;
  bool WriteArea(LabArea area, size_t offset, const std::vector<uint8_t>& bytes);

  const std::vector<LabCommandRecord>& Log() const { return m_log; }
  void ClearLog() { m_log.clear(); }
  size_t StreamedFrames() const { return m_streamedFrames; }

 private:
  bool AreaOf(uint8_t command, LabArea& area, bool& write) const;

  LabFirmwareKind m_kind;
  uint16_t m_sensor;
  LabFirmwareState m_state;
  std::vector<LabCommandRecord> m_log;
  size_t m_streamedFrames = 0;
};

}  // namespace sim
