#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/Lab.h"

namespace sim {

// The devices a run of the program plugs into the lab, as given on the
// command line: "mouse,receiver:asleep,keyboard". Each name may carry options
// after ':' - "asleep" (receiver), "sensor=7b36" (mouse or receiver, hex),
// "fail=CC" or "fail=CC@N" (any device, repeatable): every request with the
// hex command code CC, after the first N, is refused with status 0xFF, so
// scripts can see how a command that fails half-way is reported.
struct LabDeviceEntry {
  LabDevice device = LabDevice::Mouse;
  bool asleep = false;
  uint16_t sensorId = 0;  // 0: the default sensor
  std::vector<LabFault> faults;
};

inline constexpr std::string_view LabDefaultDeviceList = "mouse,keyboard,pad,headset";

// An empty text means the default set. False with a message naming the
// offending entry for unknown names, options or repeated devices.
bool ParseLabDeviceList(std::string_view text, std::vector<LabDeviceEntry>& entries,
                        std::string& error);

// A lab with the listed devices plugged; nullptr and the message when the
// list is not valid.
std::unique_ptr<CLab> CreateLab(std::string_view text, std::string& error);

// The same, with the devices' memory loaded from a state file first (when the
// path is not empty) and saved back there after every configuration sequence.
// The list's options win over the file. A state file that cannot be used
// leaves factory state, is reported in stateResult/stateError and is never
// written; it does not stop the lab.
std::unique_ptr<CLab> CreateLab(std::string_view text, const std::string& statePath,
                                std::string& error, LabStateResult& stateResult,
                                std::string& stateError);

}  // namespace sim
