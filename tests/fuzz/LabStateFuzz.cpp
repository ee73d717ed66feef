// The lab's state file as --lab-state hands it over: read, then offered to
// every firmware model the way the lab loads it.
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "sim/LabFirmware.h"
#include "sim/LabStateFile.h"

namespace {
CFuzzFolder g_folder;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = g_folder.Fresh();
  CFuzzFolder::Write(folder + "lab.json", data, size);
  sim::LabFirmwareStates states;
  std::string error;
  if (sim::ReadLabStateFile(folder + "lab.json", states, error) != sim::LabStateResult::Ok) return 0;
  for (const auto& [kind, state] : states) {
    sim::CLabFirmware firmware(kind);
    firmware.SetState(state);
  }
  sim::WriteLabStateFile(folder + "again.json", states, error);
  return 0;
}
