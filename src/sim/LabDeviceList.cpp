/*
 * Turns a comma-separated lab device list such as "receiver:asleep, keyboard:fail=3A@2" into
 * entries, then builds a lab from them. ParseLabDeviceList matches each name against LabDeviceName
 * and reads the colon-separated options after it. It fails on an empty entry, an unknown name or
 * option, or a device listed twice. CreateLab parses first, loads the optional state file, and
 * only then plugs each device and injects its faults.
 */
#include "sim/LabDeviceList.h"

#include <cctype>

namespace sim {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Takes one to four hex digits after an optional 0x prefix, so "0x1F" gives 31. A bare "0x" keeps
// its 'x' and fails. A zero value returns false, so "0" is rejected as if malformed.
bool ParseHex16(std::string_view s, uint16_t& value) {
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
  if (s.empty() || s.size() > 4) return false;
  unsigned v = 0;
  for (char c : s) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                              : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  value = static_cast<uint16_t>(v);
  return v != 0;
}

// "CC" or "CC@N": a command code in hex and how many of its requests pass.
bool ParseFault(std::string_view s, LabFault& fault) {
  std::string_view skip;
  if (const size_t at = s.find('@'); at != std::string_view::npos) {
    skip = s.substr(at + 1);
    s = s.substr(0, at);
  }
  uint16_t code = 0;
  // Codes from 0x100 to 0xFFFF pass ParseHex16 but are refused here.
  if (!ParseHex16(s, code) || code > 0xFF) return false;
  int passed = 0;
  // The pass count after '@' is one to four decimal digits, so at most 9999. "3A@" with nothing
  // after it leaves the count at 0.
  if (!skip.empty()) {
    if (skip.size() > 4) return false;
    for (char c : skip) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      passed = passed * 10 + (c - '0');
    }
  }
  fault = LabFault{};
  fault.kind = LabFaultKind::Status;
  fault.status = 0xFF;
  fault.command = code;
  fault.skip = passed;
  fault.count = -1;
  return true;
}

constexpr const char* kKnown = "mouse, receiver, keyboard, pad, headset";

}  // namespace

bool ParseLabDeviceList(std::string_view text, std::vector<LabDeviceEntry>& entries,
                        std::string& error) {
  entries.clear();
  error.clear();
  // Blank or whitespace-only text falls back to LabDefaultDeviceList.
  if (Trim(text).empty()) text = LabDefaultDeviceList;
  std::vector<LabDeviceEntry> out;
  while (true) {
    // With no comma left, substr takes the rest of the text as the last item.
    const size_t comma = text.find(',');
    const std::string_view item = Trim(text.substr(0, comma));
    // Doubled or trailing commas, as in "mouse,,pad" or "mouse,", produce an empty item and stop
    // the parse.
    if (item.empty()) {
      error = "empty entry in the lab device list";
      return false;
    }
    std::string_view name = item;
    std::string_view options;
    if (const size_t colon = item.find(':'); colon != std::string_view::npos) {
      name = Trim(item.substr(0, colon));
      options = item.substr(colon + 1);
    }
    LabDeviceEntry entry;
    const std::string lname = Lower(name);
    bool found = false;
    for (size_t i = 0; i < LabDeviceCount; ++i) {
      if (lname == LabDeviceName(static_cast<LabDevice>(i))) {
        entry.device = static_cast<LabDevice>(i);
        found = true;
      }
    }
    if (!found) {
      error = "unknown lab device \"" + std::string(name) + "\" (known: " + kKnown + ")";
      return false;
    }
    const bool isMouse = entry.device == LabDevice::Mouse || entry.device == LabDevice::Receiver;
    while (!options.empty()) {
      const size_t colon = options.find(':');
      // Options are lowercased, so "FAIL=3a" and "fail=3A" parse alike.
      const std::string option = Lower(Trim(options.substr(0, colon)));
      options = colon == std::string_view::npos ? std::string_view() : options.substr(colon + 1);
      // "asleep" is accepted only on the receiver and "sensor=" only on the mouse or receiver;
      // anywhere else they fall through to the unknown-option error.
      if (option == "asleep" && entry.device == LabDevice::Receiver) {
        entry.asleep = true;
      } else if (isMouse && option.rfind("sensor=", 0) == 0 &&
                 ParseHex16(option.substr(7), entry.sensorId)) {
      } else if (LabFault f;
                 option.rfind("fail=", 0) == 0 && ParseFault(std::string_view(option).substr(5), f)) {
        entry.faults.push_back(f);
      } else {
        error = "unknown option \"" + option + "\" for lab device \"" + lname + "\"";
        return false;
      }
    }
    // Duplicates are checked after the options, so a bad option on a repeated device is reported
    // first.
    for (const LabDeviceEntry& s : out) {
      if (s.device == entry.device) {
        error = "lab device \"" + lname + "\" is listed twice";
        return false;
      }
    }
    out.push_back(entry);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // The caller's list is filled only on success; every failure leaves it cleared.
  entries = std::move(out);
  return true;
}

std::unique_ptr<CLab> CreateLab(std::string_view text, std::string& error) {
  // No state path is passed, so the state result and its error are dropped.
  LabStateResult unused;
  std::string unusedError;
  return CreateLab(text, std::string(), error, unused, unusedError);
}

std::unique_ptr<CLab> CreateLab(std::string_view text, const std::string& statePath,
                                std::string& error, LabStateResult& stateResult,
                                std::string& stateError) {
  // Missing stays the result when no state path is given.
  stateResult = LabStateResult::Missing;
  stateError.clear();
  std::vector<LabDeviceEntry> entries;
  if (!ParseLabDeviceList(text, entries, error)) return nullptr;
  auto lab = std::make_unique<CLab>();
  if (!statePath.empty()) {
    stateResult = lab->LoadState(statePath, &stateError);
    // A file that could not be used is the user's to mend: saving factory
    // memory over it would lose what it held.
    if (stateResult == LabStateResult::Ok || stateResult == LabStateResult::Missing)
      lab->SetAutoSave(statePath);
  }
  for (const LabDeviceEntry& s : entries) {
    // Sleep and sensor are lab-wide calls that take no device, so either the mouse entry or the
    // receiver entry can set the shared mouse firmware's sensor.
    if (s.asleep) lab->SetLinkAsleep(true);
    if (s.sensorId != 0) lab->SetMouseSensor(s.sensorId);
    lab->Plug(s.device);
    for (const LabFault& f : s.faults) lab->InjectFault(s.device, f);
  }
  return lab;
}

}  // namespace sim
