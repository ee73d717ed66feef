#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// A key as a PC keyboard under Windows reports it: virtual-key code, set-1
// scan code and the extended (E0) flag.
struct PcKey {
  std::uint16_t virtualKey;
  std::uint8_t scanCode;
  bool extended;
};

struct LinuxKeyRow {
  int linuxKey;  // evdev code (linux/input-event-codes.h)
  PcKey pc;
};

// The one table from Linux key codes to PC keys: every key of the key
// function catalogue a PC keyboard can produce, with the codes the catalogue
// knows it by (where the catalogue gives a key its own code, such as the
// keypad's Enter, that code). Keys outside it are not reported.
std::span<const LinuxKeyRow> LinuxKeyTable();
std::optional<PcKey> PcKeyOfLinuxKey(int linuxKey);

// X servers (and Wayland compositors) number keys as evdev code + 8.
inline constexpr int kXKeycodeOffset = 8;

// Virtual-key codes the capture looks at itself.
inline constexpr std::uint16_t kVkMenu = 0x12, kVkCapital = 0x14, kVkNumLock = 0x90, kVkScroll = 0x91,
                               kVkF10 = 0x79, kVkLShift = 0xA0, kVkRShift = 0xA1, kVkLControl = 0xA2,
                               kVkRControl = 0xA3, kVkLMenu = 0xA4, kVkRMenu = 0xA5;

}  // namespace platform
