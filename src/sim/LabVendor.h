#pragma once
#include <cstdint>

namespace sim {

// The maker's USB vendor ID, shared by every lab device except the headset,
// whose audio chip comes with its own.
inline constexpr uint16_t VendorId = 0x3367;

inline constexpr uint16_t MouseCableProductId = 0x226E;
inline constexpr uint16_t MouseReceiverProductId = 0x226F;
inline constexpr uint16_t KeyboardProductId = 0x0000;
inline constexpr uint16_t MousePadProductId = 0x1004;
inline constexpr uint16_t HeadsetVendorId = 0x0C76;
inline constexpr uint16_t HeadsetProductId = 0x1630;

}  // namespace sim
