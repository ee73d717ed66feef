#pragma once
#include <cstdint>

#include "audio/ConfLibAbi.h"

namespace audio {

// The five entry points the program calls, so the binding runs the same
// against a loaded library and against a stand-in in tests.
class IConfLibEntryPoints {
 public:
  virtual ~IConfLibEntryPoints() = default;
  virtual int ConfLibInit() = 0;
  virtual int CreateDeviceList() = 0;
  virtual int GetDeviceCount(int32_t direction, int32_t* count) = 0;
  virtual int GetDeviceById(int32_t direction, int32_t index, ConfLibDevice* device) = 0;
  virtual int PropertyControl(ConfLibDevice device, const char16_t* name, void** value, void** extra,
                              int32_t set) = 0;
};

}  // namespace audio
