/*
 * Loads and saves the lab devices' firmware memory as a JSON document whose Devices object is
 * keyed by device name. Each device's areas are hex strings, alongside shortcut members for
 * current profile, battery, charging, sleep and version that override the matching bytes on load.
 * Reading checks everything against factory area sizes and fills the output only when the whole
 * document parses. Writing emits every area and derives the shortcuts from the same bytes, so a
 * saved file reads back to the same state.
 */
#include "sim/LabStateFile.h"

#include <json/json.h>

#include "platform/core/JsonText.h"
#include "platform/core/StoredFile.h"

namespace sim {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Lowercase, two digits per byte; FromHex reads it back.
std::string ToHex(const std::vector<uint8_t>& bytes) {
  std::string s;
  s.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    s.push_back(kHex[b >> 4]);
    s.push_back(kHex[b & 0xF]);
  }
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts either case; an odd length or any non-hex character fails. On failure the bytes may be
// partly filled, and the caller discards them.
bool FromHex(const std::string& s, std::vector<uint8_t>& bytes) {
  if (s.size() % 2 != 0) return false;
  bytes.resize(s.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

// A missing key is not an error: it returns true with present false. Only integers 0..255 pass; a
// string like "7" fails with a message naming the key.
bool ByteMember(const Json::Value& obj, const char* key, bool& present, uint8_t& value,
                std::string& error, const std::string& where) {
  present = false;
  if (!obj.isMember(key)) return true;
  const Json::Value& v = obj[key];
  // isInt() before asInt(): jsoncpp throws on a number beyond its range (1e19).
  if (!v.isInt() || v.asInt() < 0 || v.asInt() > 255) {
    error = where + ": \"" + key + "\" must be a number from 0 to 255";
    return false;
  }
  present = true;
  value = static_cast<uint8_t>(v.asInt());
  return true;
}

bool ParseDevice(const Json::Value& dev, const std::string& name, LabFirmwareKind kind,
                 LabFirmwareState& state, std::string& error) {
  if (!dev.isObject()) {
    error = "device \"" + name + "\" is not an object";
    return false;
  }
  // A document may leave areas out; the firmware keeps its factory memory there.
  const LabFirmwareState factory = CLabFirmware::FactoryState(kind, LabDefaultMouseSensor);
  state = LabFirmwareState();
  // Returns the area already taken from Areas, or inserts a factory copy, so a shortcut such as
  // Battery without an Areas entry still yields a full-size area. Settings and Status exist for
  // every kind, so at() finds them.
  auto areaFor = [&](LabArea area) -> std::vector<uint8_t>& {
    auto it = state.areas.find(area);
    if (it == state.areas.end()) it = state.areas.emplace(area, factory.areas.at(area)).first;
    return it->second;
  };
  if (dev.isMember("Areas")) {
    const Json::Value& areas = dev["Areas"];
    if (!areas.isObject()) {
      error = "device \"" + name + "\": \"Areas\" is not an object";
      return false;
    }
    for (const std::string& areaName : areas.getMemberNames()) {
      LabArea area;
      if (!LabAreaFromName(areaName, area)) {
        error = "device \"" + name + "\": unknown area \"" + areaName + "\"";
        return false;
      }
      std::vector<uint8_t> bytes;
      if (!areas[areaName].isString() || !FromHex(areas[areaName].asString(), bytes)) {
        error = "device \"" + name + "\": area \"" + areaName + "\" is not a hex string";
        return false;
      }
      // An area this kind does not have, such as KeyTable on a pad, gets its own message, separate
      // from a size mismatch.
      auto expected = factory.areas.find(area);
      if (expected == factory.areas.end()) {
        error = "device \"" + name + "\" has no area \"" + areaName + "\"";
        return false;
      }
      if (expected->second.size() != bytes.size()) {
        error = "device \"" + name + "\": area \"" + areaName + "\" has " +
                std::to_string(bytes.size()) + " bytes, expected " +
                std::to_string(expected->second.size());
        return false;
      }
      state.areas[area] = std::move(bytes);
    }
  }
  // Shortcuts are applied after Areas, so "Battery": 50 wins over byte 0 of a Status hex string.
  bool present = false;
  uint8_t value = 0;
  const std::string where = "device \"" + name + "\"";
  if (!ByteMember(dev, "CurrentProfile", present, value, error, where)) return false;
  if (present) areaFor(LabArea::Settings)[0] = value;
  if (!ByteMember(dev, "Battery", present, value, error, where)) return false;
  if (present) areaFor(LabArea::Status)[0] = value;
  if (dev.isMember("Charging")) {
    if (!dev["Charging"].isBool()) {
      error = where + ": \"Charging\" must be true or false";
      return false;
    }
    areaFor(LabArea::Status)[1] = dev["Charging"].asBool() ? 1 : 0;
  }
  if (dev.isMember("Asleep")) {
    if (!dev["Asleep"].isBool()) {
      error = where + ": \"Asleep\" must be true or false";
      return false;
    }
    // Read for any kind; CLabFirmware::SetState keeps it only for a mouse.
    state.asleep = dev["Asleep"].asBool();
  }
  if (dev.isMember("Version")) {
    const Json::Value& v = dev["Version"];
    // 0 is excluded because it stands for the factory version, which the writer never stores.
    if (!v.isInt64() || v.asInt64() < 1 || v.asInt64() > 0xFFFF) {
      error = where + ": \"Version\" must be a number from 1 to 65535";
      return false;
    }
    state.version = static_cast<uint16_t>(v.asInt64());
  }
  return true;
}

}  // namespace

// Outputs are cleared first; a missing file is its own result with no error text. Devices are
// parsed into a local map that is moved out only on success, so any error leaves states empty.
LabStateResult ReadLabStateFile(const std::string& path, LabFirmwareStates& states,
                                std::string& error) {
  states.clear();
  error.clear();
  std::string text;
  const platform::FileReadStatus read = platform::ReadStoredFile(path, text);
  if (read == platform::FileReadStatus::Missing) return LabStateResult::Missing;
  if (read != platform::FileReadStatus::Ok) {
    error = path + ": " + platform::FileReadStatusText(read);
    return LabStateResult::Malformed;
  }
  Json::Value root;
  std::string why;
  if (!platform::ParseJsonText(text, root, &why)) {
    error = path + ": not a JSON document: " + why;
    return LabStateResult::Malformed;
  }
  if (!root.isObject() || !root["Devices"].isObject()) {
    error = path + ": expected an object with a \"Devices\" object";
    return LabStateResult::Malformed;
  }
  const Json::Value& devices = root["Devices"];
  LabFirmwareStates parsed;
  for (const std::string& name : devices.getMemberNames()) {
    LabFirmwareKind kind;
    if (!LabFirmwareFromName(name, kind)) {
      error = path + ": unknown device \"" + name + "\"";
      return LabStateResult::Malformed;
    }
    if (!ParseDevice(devices[name], name, kind, parsed[kind], error)) {
      // The device's message is prefixed with the path.
      error = path + ": " + error;
      return LabStateResult::Malformed;
    }
  }
  states = std::move(parsed);
  return LabStateResult::Ok;
}

// CurrentProfile is written only when Settings is non-empty, Battery and Charging only when Status
// holds at least 2 bytes; every area is written in full.
LabStateResult WriteLabStateFile(const std::string& path, const LabFirmwareStates& states,
                                 std::string& error) {
  error.clear();
  Json::Value root(Json::objectValue);
  Json::Value devices(Json::objectValue);
  for (const auto& [kind, state] : states) {
    Json::Value dev(Json::objectValue);
    auto settings = state.areas.find(LabArea::Settings);
    if (settings != state.areas.end() && !settings->second.empty())
      dev["CurrentProfile"] = settings->second[0];
    auto status = state.areas.find(LabArea::Status);
    if (status != state.areas.end() && status->second.size() >= 2) {
      dev["Battery"] = status->second[0];
      dev["Charging"] = status->second[1] != 0;
    }
    // Asleep only for the mouse and Version only when nonzero, matching what the reader and
    // SetState accept.
    if (kind == LabFirmwareKind::Mouse) dev["Asleep"] = state.asleep;
    if (state.version != 0) dev["Version"] = state.version;
    Json::Value areas(Json::objectValue);
    for (const auto& [area, bytes] : state.areas) areas[LabAreaName(area)] = ToHex(bytes);
    dev["Areas"] = areas;
    devices[LabFirmwareName(kind)] = dev;
  }
  root["Devices"] = devices;
  // The file named on the command line is written, also through a link; a
  // FIFO or device node there is left alone.
  switch (platform::WriteNamedFile(path, platform::StyledJsonText(root))) {
    case platform::NamedFileWrite::Written: break;
    // Both failures return IoError, each with its own message.
    case platform::NamedFileWrite::NotAFile:
      error = path + ": not a regular file; the state is not saved";
      return LabStateResult::IoError;
    case platform::NamedFileWrite::WriteFailed:
      error = path + ": cannot be written";
      return LabStateResult::IoError;
  }
  return LabStateResult::Ok;
}

}  // namespace sim
