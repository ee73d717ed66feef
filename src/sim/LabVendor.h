#pragma once
#include <cstdint>

#include "device/SupportedDevices.h"

namespace sim {

// The maker's USB vendor ID, shared by every lab device except the headset,
// whose audio chip comes with its own. The catalogue owns the value.
inline constexpr uint16_t VendorId = device::VendorId;

inline constexpr uint16_t MouseCableProductId = 0x226E;
inline constexpr uint16_t MouseReceiverProductId = 0x226F;
inline constexpr uint16_t KeyboardProductId = 0x0000;
inline constexpr uint16_t MousePadProductId = 0x1004;
inline constexpr uint16_t HeadsetVendorId = device::HeadsetVendorId;
inline constexpr uint16_t HeadsetProductId = 0x1630;

}  // namespace sim
