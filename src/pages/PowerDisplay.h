#pragma once
#include <cstddef>
#include <cstdint>

namespace pages {

// Where a page shows its device's battery: the power control of the device
// list implements it, so pages need not know the application's controls.
class IPowerDisplay {
 public:
  virtual ~IPowerDisplay() = default;
  // Byte 0 percentage, 1 charge state, 3 wireless flag, 5 phone type;
  // shorter reports read as zero-padded.
  virtual void ShowPowerReport(const uint8_t* data, size_t length) = 0;
};

}  // namespace pages
