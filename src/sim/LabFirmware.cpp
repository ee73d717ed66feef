/*
 * Builds each lab device's factory memory and answers command frames against it. FactoryState lays
 * out the areas each kind has; the constructor, ResetToFactory and SetState all start from that
 * layout, so state loaded from elsewhere is checked against factory area sizes. Execute checks a
 * request in a fixed order, maps its command to one area, copies bytes in or out, seals the reply
 * and appends a log record. The accessors at the end read or set single bytes of the same areas
 * for scripts and tools.
 */
#include "sim/LabFirmware.h"

#include <algorithm>
#include <cstring>

namespace sim {


namespace {

struct AreaName {
  LabArea area;
  const char* name;
};
// Used both ways by LabAreaName and LabAreaFromName; these strings are the area keys of the state
// file, so renaming one makes older files fail to load with an unknown-area error.
constexpr AreaName kAreaNames[] = {
    {LabArea::Info, "Info"},       {LabArea::KeyTable, "KeyTable"},
    {LabArea::KeyTableThird, "KeyTableThird"}, {LabArea::Settings, "Settings"},
    {LabArea::Macro, "Macro"},     {LabArea::Shoot, "Shoot"},
    {LabArea::Light, "Light"},     {LabArea::Stream, "Stream"},
    {LabArea::Status, "Status"},
};

struct FirmwareName {
  LabFirmwareKind kind;
  const char* name;
};
// These names are the keys of the state file's Devices object, read by LabFirmwareFromName and
// written by LabFirmwareName.
constexpr FirmwareName kFirmwareNames[] = {
    {LabFirmwareKind::Mouse, "mouse"},
    {LabFirmwareKind::Keyboard, "keyboard"},
    {LabFirmwareKind::MousePad, "pad"},
    {LabFirmwareKind::Headset, "headset"},
};

// Every kind gets a status area of this size, including the pad and headset, whose battery byte
// stays 0.
constexpr size_t kStatusSize = 8;
constexpr size_t kMacroSize = 4096;  // information block byte 6 = 32 units of 128
// 4096 / 128 = 32 units, which fits the single info byte it is stored in.
constexpr uint8_t kMacroUnits = kMacroSize / 128;
constexpr size_t kKeyboardKeys = 104;
constexpr size_t kKeyboardProfiles = 5;
// Bytes per keyboard lighting record in the settings area; 5 records use 125 of its 512 bytes.
constexpr size_t kKeyboardProfileStride = 25;
constexpr size_t kPadProfiles = 5;
// Pad and headset records: 5 records of 64 bytes use 320 of the 1024-byte settings area.
constexpr size_t kPadProfileStride = 64;
// Only 8 of the 16 record slots in the mouse settings area are filled; the others stay zero.
constexpr size_t kMouseProfiles = 8;

// Little-endian store; the caller must ensure at + 1 is inside the vector.
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t value) {
  v[at] = static_cast<uint8_t>(value & 0xFF);
  v[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Where the mouse keeps its 11 keys; not the page's key order, so a host that
// assumes it does is caught.
constexpr uint8_t kMouseKeyTriples[11][3] = {
    {0x10, 0x01, 0x00},  // left
    {0x10, 0x02, 0x00},  // right
    {0x10, 0x04, 0x00},  // middle
    {0x10, 0x08, 0x00},  // back
    {0x10, 0x10, 0x00},  // forward
    {0x13, 0x03, 0x00},  // DPI cycle
    {0x13, 0x01, 0x00},  // DPI up
    {0x13, 0x02, 0x00},  // DPI down
    {0x14, 0x78, 0x02},  // fire
    {0x16, 0x90, 0x01},  // M8
    {0xA0, 0x1B, 0x00},  // GM
};

// Mouse and keyboard get 32 macro units, pad and headset pass 0 keys and 0 units. Bytes 9..15 stay
// zero here; LabWriteSensor fills them for the mouse only.
std::vector<uint8_t> InfoBlock(uint8_t keys, uint8_t macroUnits) {
  std::vector<uint8_t> info(LabInfoBlockSize, 0);
  info[0] = 0xAA;
  info[1] = 0x55;
  info[2] = 0x05;  // firmware version 1.05
  info[3] = 0x01;
  info[5] = keys;
  info[6] = macroUnits;
  info[7] = 9;
  return info;
}

// Fills eight 128-byte profile records. Each holds seven 9-byte DPI stage entries at bytes 13..75;
// a stage is enabled only when its index is nonzero, so the last two start off. The index is
// stored little-endian in bytes 2..3 and repeated in 4..5, e.g. 88 gives 58 00 58 00, followed by
// an RGB colour in bytes 6..8.
void MouseSettings(std::vector<uint8_t>& s) {
  static constexpr uint16_t kStageIndex[7] = {1, 10, 26, 56, 88, 0, 0};
  static constexpr uint8_t kStageColour[7][3] = {{255, 0, 0},   {0, 255, 0}, {0, 0, 255},
                                                 {255, 255, 0}, {0, 255, 255}, {0, 0, 0},
                                                 {0, 0, 0}};
  for (size_t p = 0; p < kMouseProfiles; ++p) {
    uint8_t* r = s.data() + p * LabMouseProfileStride;
    r[0] = static_cast<uint8_t>(p);
    r[1] = static_cast<uint8_t>(p % 12);  // light effect
    r[2] = 4;                             // brightness
    r[3] = 2;                             // 4 - speed level
    r[5] = 1;                             // colourful
    r[6] = 255;
    r[11] = 1;  // report rate option
    r[12] = 1;  // current DPI stage
    for (size_t i = 0; i < 7; ++i) {
      uint8_t* st = r + 13 + 9 * i;
      st[0] = kStageIndex[i] != 0 ? 1 : 0;
      st[2] = static_cast<uint8_t>(kStageIndex[i] & 0xFF);
      st[3] = static_cast<uint8_t>(kStageIndex[i] >> 8);
      st[4] = st[2];
      st[5] = st[3];
      std::memcpy(st + 6, kStageColour[i], 3);
    }
    r[77] = 10;  // wireless sleep times
    r[78] = 30;
    r[79] = 5;  // device sleep times
    r[80] = 20;
    r[81] = 4;  // key debounce
    r[82] = 1;  // lift-off
  }
  // Byte 0 of the area is also byte 0 of profile 0's record, which the loop set to 0 already; it
  // serves as the current profile index.
  s[0] = 0;  // current profile
}

// Shared lighting records for keyboard, pad and headset: profile p gets p in bytes 0 and 1 and
// fixed values in bytes 2..8. The caller must size s to at least profiles * stride.
void LightRecords(std::vector<uint8_t>& s, size_t profiles, size_t stride) {
  for (size_t p = 0; p < profiles; ++p) {
    uint8_t* r = s.data() + p * stride;
    r[0] = static_cast<uint8_t>(p);
    r[1] = static_cast<uint8_t>(p);
    r[2] = 4;
    r[3] = 2;
    r[5] = 1;
    r[6] = 0;
    r[7] = 128;
    r[8] = 255;
  }
  s[0] = 0;
}

}  // namespace

// Linear lookup; an area with no table entry yields an empty name.
const char* LabAreaName(LabArea area) {
  for (const auto& a : kAreaNames)
    if (a.area == area) return a.name;
  return "";
}

bool LabAreaFromName(const std::string& name, LabArea& area) {
  for (const auto& a : kAreaNames)
    if (name == a.name) {
      area = a.area;
      return true;
    }
  return false;
}

const char* LabFirmwareName(LabFirmwareKind kind) {
  for (const auto& f : kFirmwareNames)
    if (f.kind == kind) return f.name;
  return "";
}

bool LabFirmwareFromName(const std::string& name, LabFirmwareKind& kind) {
  for (const auto& f : kFirmwareNames)
    if (name == f.name) {
      kind = f.kind;
      return true;
    }
  return false;
}

// Status is created for every kind; the switch adds only the areas that kind has, so a pad or
// headset ends up with Info, Settings and Status alone.
LabFirmwareState CLabFirmware::FactoryState(LabFirmwareKind kind, uint16_t sensorId) {
  LabFirmwareState st;
  auto& a = st.areas;
  a[LabArea::Status] = std::vector<uint8_t>(kStatusSize, 0);
  switch (kind) {
    case LabFirmwareKind::Mouse: {
      a[LabArea::Info] = InfoBlock(11, kMacroUnits);
      std::vector<uint8_t> keys(512, 0);
      // Keys are stored as 3-byte entries in kMouseKeyTriples order; the other 479 bytes of the
      // 512-byte table stay zero.
      for (size_t k = 0; k < 11; ++k) std::memcpy(keys.data() + 3 * k, kMouseKeyTriples[k], 3);
      a[LabArea::KeyTable] = keys;
      a[LabArea::Settings] = std::vector<uint8_t>(16 * LabMouseProfileStride, 0);
      MouseSettings(a[LabArea::Settings]);
      a[LabArea::Macro] = std::vector<uint8_t>(kMacroSize, 0);
      a[LabArea::Shoot] = std::vector<uint8_t>(4096, 0);
      a[LabArea::Status][0] = 85;
      break;
    }
    case LabFirmwareKind::Keyboard: {
      a[LabArea::Info] = InfoBlock(kKeyboardKeys, kMacroUnits);
      std::vector<uint8_t> keys(512, 0), fn(512, 0);
      // Modifiers first, then the keys in usage order from A.
      for (size_t k = 0; k < kKeyboardKeys; ++k) {
        // Every entry has type 0x20; k < 8 sets modifier bit k in byte 1, the rest put usage 0x04
        // + (k - 8) in byte 2, so entry 8 is 0x04 and entry 103 is 0x63. The 104 entries use 312
        // of 512 bytes.
        keys[3 * k] = 0x20;
        if (k < 8) {
          keys[3 * k + 1] = static_cast<uint8_t>(1u << k);
        } else {
          keys[3 * k + 2] = static_cast<uint8_t>(0x04 + (k - 8));
        }
      }
      // The Fn layer: F1..F12 (positions of usages 0x3A..0x45) as media keys.
      static constexpr uint16_t kFnMedia[12] = {0x0183, 0x00CD, 0x00B7, 0x00B6, 0x00B5, 0x00EA,
                                                0x00E9, 0x00E2, 0x0223, 0x0227, 0x0221, 0x0192};
      for (size_t i = 0; i < 12; ++i) {
        // The entry for usage 0x3A sits after 8 modifiers plus 0x3A - 0x04 = 54, so i = 0 lands on
        // entry 62 (bytes 186..188) and i = 11 on entry 73.
        const size_t pos = 8 + (0x3A - 0x04) + i;
        fn[3 * pos] = 0x30;
        fn[3 * pos + 1] = static_cast<uint8_t>(kFnMedia[i] & 0xFF);
        fn[3 * pos + 2] = static_cast<uint8_t>(kFnMedia[i] >> 8);
      }
      a[LabArea::KeyTable] = keys;
      a[LabArea::KeyTableThird] = fn;
      a[LabArea::Settings] = std::vector<uint8_t>(512, 0);
      LightRecords(a[LabArea::Settings], kKeyboardProfiles, kKeyboardProfileStride);
      // Each profile shows another effect of the keyboard's list: wave,
      // ripple, steady, breathing, per-key.
      for (size_t p = 0; p < kKeyboardProfiles; ++p) {
        static constexpr uint8_t kEffects[kKeyboardProfiles] = {3, 9, 1, 2, 20};
        // Overrides byte 1, which LightRecords had set to the profile number.
        a[LabArea::Settings][p * kKeyboardProfileStride + 1] = kEffects[p];
      }
      a[LabArea::Macro] = std::vector<uint8_t>(kMacroSize, 0);
      // One 512-byte light block per profile.
      a[LabArea::Light] = std::vector<uint8_t>(kKeyboardProfiles * 512, 0);
      a[LabArea::Stream] = std::vector<uint8_t>(512, 0);
      a[LabArea::Status][0] = 100;
      break;
    }
    case LabFirmwareKind::MousePad:
    case LabFirmwareKind::Headset:
      a[LabArea::Info] = InfoBlock(0, 0);
      a[LabArea::Settings] = std::vector<uint8_t>(1024, 0);
      LightRecords(a[LabArea::Settings], kPadProfiles, kPadProfileStride);
      break;
  }
  // Runs after the switch so the sensor fields replace the zeros InfoBlock left; a zero sensorId
  // falls back to the default sensor.
  if (kind == LabFirmwareKind::Mouse)
    LabWriteSensor(a[LabArea::Info], sensorId != 0 ? sensorId : LabDefaultMouseSensor);
  return st;
}

// m_sensor is declared before m_state, so it is initialised first and FactoryState receives the
// resolved sensor rather than 0.
CLabFirmware::CLabFirmware(LabFirmwareKind kind, uint16_t sensorId)
    : m_kind(kind),
      m_sensor(sensorId != 0 ? sensorId : LabDefaultMouseSensor),
      m_state(FactoryState(kind, m_sensor)) {}

// Rebuilds memory for the sensor last fitted and restores the sleep flag and version; the command
// log is kept, while the streamed-frame count restarts at 0.
void CLabFirmware::ResetToFactory() {
  const bool asleep = m_state.asleep;
  const uint16_t version = m_state.version;
  m_state = FactoryState(m_kind, m_sensor);
  m_state.asleep = asleep;
  m_state.version = version;
  m_streamedFrames = 0;
}

void CLabFirmware::SetSensor(uint16_t sensorId) {
  // A zero identifier or a non-mouse kind is ignored. m_sensor is updated as well, so later resets
  // and SetState rebuild the block with this sensor.
  if (m_kind != LabFirmwareKind::Mouse || sensorId == 0) return;
  m_sensor = sensorId;
  auto it = m_state.areas.find(LabArea::Info);
  if (it != m_state.areas.end()) LabWriteSensor(it->second, sensorId);
}

// Identifiers not listed take the default branch (step 100, range 110, base 100). Fields land
// little-endian at bytes 9..10 (id), 11 (step), 12..13 (range) and 14..15 (base); e.g. 0x3325
// gives 25 33 64 53 00 C8 00. A block shorter than 34 bytes is left untouched.
void LabWriteSensor(std::vector<uint8_t>& info, uint16_t sensorId) {
  uint8_t step = 50;
  uint16_t range = 0, base = 0;
  switch (sensorId) {
    case 0x3104:  // slider up to index 104 = 8000 DPI
      step = 50;
      range = 114;
      base = 200;
      break;
    case 0x3325:  // 48 x 100 + 200 = 5000 DPI, then steps of 200
      step = 100;
      range = 83;
      base = 200;
      break;
    case 0x7B36:
      step = 50;
      range = 159;
      base = 50;
      break;
    default:
      step = 100;
      range = 110;
      base = 100;
      break;
  }
  if (info.size() < LabInfoBlockSize) return;
  Put16(info, 9, sensorId);
  info[11] = step;
  Put16(info, 12, range);
  Put16(info, 14, base);
}

// Reads bytes 9..10 back little-endian; 0 when the Info area is missing or too short.
uint16_t CLabFirmware::Sensor() const {
  auto it = m_state.areas.find(LabArea::Info);
  if (it == m_state.areas.end() || it->second.size() < 11) return 0;
  return static_cast<uint16_t>(it->second[9] | (it->second[10] << 8));
}

// All or nothing: every supplied area must exist in the factory layout with the same size before
// anything changes. Areas the state leaves out get factory contents, asleep survives only on a
// mouse, and the version is taken as given. The log and streamed-frame count are untouched.
bool CLabFirmware::SetState(const LabFirmwareState& state) {
  const LabFirmwareState factory = FactoryState(m_kind, m_sensor);
  for (const auto& [area, bytes] : state.areas) {
    auto f = factory.areas.find(area);
    if (f == factory.areas.end() || f->second.size() != bytes.size()) return false;
  }
  LabFirmwareState next = factory;
  for (const auto& [area, bytes] : state.areas) next.areas[area] = bytes;
  next.asleep = m_kind == LabFirmwareKind::Mouse && state.asleep;
  next.version = state.version;
  m_state = std::move(next);
  return true;
}

// Config, info, memory and status commands work on every kind; the others are limited to the kinds
// that have the matching area, e.g. Shoot exists only on the mouse.
bool CLabFirmware::Supports(uint8_t command) const {
  switch (command) {
    case CmdBeginConfig:
    case CmdEndConfig:
    case CmdReadInfoBlock:
    case CmdWriteInfoBlock:
    case CmdReadMemory:
    case CmdWriteMemory:
    case CmdReadStatus:
      return true;
    case CmdReadKeyTable:
    case CmdWriteKeyTable:
    case CmdWriteMacroData:
    case CmdLinkCheck:
      return m_kind == LabFirmwareKind::Mouse || m_kind == LabFirmwareKind::Keyboard;
    case CmdWriteShootData:
      return m_kind == LabFirmwareKind::Mouse;
    case CmdReadBlock:
    case CmdWriteBlock:
    case CmdStreamLightFrame:
    case CmdReadKeyTableThird:
    case CmdTakeLightControl:
      return m_kind == LabFirmwareKind::Keyboard;
    default:
      return false;
  }
}

// Begin/end config, light control and the link check have no area and return false, which Execute
// treats as success with no data copied.
bool CLabFirmware::AreaOf(uint8_t command, LabArea& area, bool& write) const {
  write = false;
  switch (command) {
    case CmdReadInfoBlock: area = LabArea::Info; return true;
    case CmdWriteInfoBlock: area = LabArea::Info; write = true; return true;
    case CmdReadMemory: area = LabArea::Settings; return true;
    case CmdWriteMemory: area = LabArea::Settings; write = true; return true;
    case CmdReadKeyTable: area = LabArea::KeyTable; return true;
    case CmdWriteKeyTable: area = LabArea::KeyTable; write = true; return true;
    case CmdReadKeyTableThird: area = LabArea::KeyTableThird; return true;
    case CmdReadBlock: area = LabArea::Light; return true;
    case CmdWriteBlock: area = LabArea::Light; write = true; return true;
    case CmdStreamLightFrame: area = LabArea::Stream; write = true; return true;
    case CmdWriteMacroData: area = LabArea::Macro; write = true; return true;
    case CmdWriteShootData: area = LabArea::Shoot; write = true; return true;
    case CmdReadStatus: area = LabArea::Status; return true;
    default: return false;
  }
}

// The reply echoes command, length and offset. Checks run in order: a bad checksum gives 0xFE even
// when a fault forces a status, a forced status comes before the support check, and an unsupported
// command gives 0xFF.
LabFrame CLabFirmware::Execute(const LabFrame& request, uint8_t forcedStatus) {
  using namespace labframe;
  LabFrame reply{};
  reply[ReportId] = LabCommandReportId;
  const uint8_t command = request[Command];
  const uint8_t length = request[Length];
  const uint16_t offset = LabFrameOffset(request);
  reply[Command] = command;
  reply[Length] = length;
  reply[OffsetLow] = request[OffsetLow];
  reply[OffsetHigh] = request[OffsetHigh];

  uint8_t status = LabStatusOk;
  LabArea area{};
  bool write = false;
  if (!LabChecksumValid(request)) {
    status = LabStatusRejected;
  } else if (forcedStatus != 0) {
    status = forcedStatus;
  } else if (!Supports(command)) {
    status = LabStatusRefused;
  } else if (AreaOf(command, area, write)) {
    std::vector<uint8_t>& mem = m_state.areas[area];
    // Refused when the data would not fit one frame or would run past the area; the size_t cast
    // keeps offset + length from wrapping. E.g. length 20 at offset 500 in a 512-byte key table:
    // 520 > 512, refused, nothing copied.
    if (length > LabFrameDataSize || size_t(offset) + length > mem.size()) {
      status = LabStatusRefused;
    } else if (write) {
      std::copy_n(request.begin() + Data, length, mem.begin() + offset);
      // Only a write at offset 0 is counted, so a frame sent in several chunks counts once.
      if (command == CmdStreamLightFrame && offset == 0) ++m_streamedFrames;
    } else {
      std::copy_n(mem.begin() + offset, length, reply.begin() + Data);
    }
  } else if (command == CmdLinkCheck) {
    // The link check reports online in data byte 0; the other area-less commands just answer OK.
    reply[Data] = LabLinkOnline;
  }
  reply[Status] = status;
  // Sealed after the status is set, because the checksum covers bytes 3..63 including the status
  // byte.
  LabSealFrame(reply);
  // Every request is logged, refused and rejected ones included.
  m_log.push_back({command, length, offset, status});
  // A host that never clears the log must not grow it without bound.
  if (m_log.size() > 8192) m_log.erase(m_log.begin(), m_log.begin() + 4096);
  return reply;
}

// Byte 0 of Settings; 0 when that area is missing or empty.
uint8_t CLabFirmware::CurrentProfile() const {
  auto it = m_state.areas.find(LabArea::Settings);
  return it == m_state.areas.end() || it->second.empty() ? 0 : it->second[0];
}

void CLabFirmware::SetCurrentProfile(uint8_t profile) {
  auto it = m_state.areas.find(LabArea::Settings);
  if (it != m_state.areas.end() && !it->second.empty()) it->second[0] = profile;
}

// Writes byte 12 of the profile's 128-byte record; profile 16 or above lies past the 2048-byte
// area (16 * 128 + 12 = 2060) and is ignored.
void CLabFirmware::SetCurrentDpiStage(uint8_t profile, uint8_t stage) {
  if (m_kind != LabFirmwareKind::Mouse) return;
  auto& s = m_state.areas[LabArea::Settings];
  const size_t at = size_t(profile) * LabMouseProfileStride + 12;
  if (at < s.size()) s[at] = stage;
}

void CLabFirmware::SetBattery(uint8_t level, bool charging) {
  // operator[] creates the status area if it is missing; one shorter than 2 bytes is grown to 8
  // before writing.
  auto& s = m_state.areas[LabArea::Status];
  if (s.size() < 2) s.resize(kStatusSize, 0);
  s[0] = level;
  s[1] = charging ? 1 : 0;
}

uint8_t CLabFirmware::BatteryLevel() const {
  auto it = m_state.areas.find(LabArea::Status);
  return it == m_state.areas.end() || it->second.empty() ? 0 : it->second[0];
}

// Returns a copy; empty when this kind has no such area.
std::vector<uint8_t> CLabFirmware::ReadArea(LabArea area) const {
  auto it = m_state.areas.find(area);
  return it == m_state.areas.end() ? std::vector<uint8_t>{} : it->second;
}

// The bounds check subtracts instead of adding, so offset + size cannot overflow. E.g. 20 bytes at
// offset 500 in 512: 20 > 12, refused. Areas are never created or resized here.
bool CLabFirmware::WriteArea(LabArea area, size_t offset, const std::vector<uint8_t>& bytes) {
  auto it = m_state.areas.find(area);
  if (it == m_state.areas.end() || offset > it->second.size() ||
      bytes.size() > it->second.size() - offset)
    return false;
  std::copy(bytes.begin(), bytes.end(), it->second.begin() + offset);
  return true;
}

}  // namespace sim
