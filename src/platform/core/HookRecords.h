#pragma once
#include <cstdint>

// What the input capture hands the window with each message, laid out as the
// hook records the editors were written against.
namespace platform {

// A key event (KBDLLHOOKSTRUCT): the Windows virtual-key code, the set-1 scan
// code, flags, a time stamp in milliseconds and nothing extra.
struct KeyboardHookRecord {
  std::uint32_t vkCode = 0;
  std::uint32_t scanCode = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uintptr_t extraInfo = 0;
};
inline constexpr std::uint32_t kKeyFlagExtended = 0x01;
inline constexpr std::uint32_t kKeyFlagAltDown = 0x20;
inline constexpr std::uint32_t kKeyFlagUp = 0x80;

// A mouse button event as six 32-bit words: the pointer on the screen, then
// window, hit test and extra words the program does not use, and the mouse
// data, whose high half is the X button (1 back, 2 forward) of an X button.
struct MouseHookRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t window = 0;
  std::uint32_t hitTest = 0;
  std::uint32_t extraInfo = 0;
  std::uint32_t mouseData = 0;
};
static_assert(sizeof(MouseHookRecord) == 24);

}  // namespace platform
