#pragma once
#include <map>
#include <string>

#include "sim/LabFirmware.h"

namespace sim {

enum class LabStateResult {
  Ok,         // read or written
  Missing,    // no file: the devices keep their factory state
  Malformed,  // unreadable, not a regular file or inconsistent: factory state, error text says why
  IoError,    // the file could not be written
};

using LabFirmwareStates = std::map<LabFirmwareKind, LabFirmwareState>;

// The lab devices' memory as one JSON document:
// {"Devices": {"mouse": {"CurrentProfile", "Battery", "Charging", "Asleep",
//  "Version", "Areas": {"Info": "<hex>", ...}}, "keyboard": {...}, ...}}
// "Version" (a flashed firmware version) is there only when it was changed.
// Areas are lower-case hex strings. Only structure is checked here; area sizes
// are checked by the firmware that takes them.
LabStateResult ReadLabStateFile(const std::string& path, LabFirmwareStates& states,
                                std::string& error);
// Written whole through a temporary file and a rename, into the file the path
// names (a link is followed); what is not a regular file is not replaced.
LabStateResult WriteLabStateFile(const std::string& path, const LabFirmwareStates& states,
                                 std::string& error);

}  // namespace sim
