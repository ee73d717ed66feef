/*
 * Translates Linux evdev key codes into the PC key triple of virtual-key code, set-1 scan code and
 * extended flag. The table is built at compile time from rows made by K. It is handed out whole as
 * a span, and single keys are found in it by a linear search.
 */
#include "platform/core/LinuxKeyTable.h"

#include <linux/input-event-codes.h>

#include <array>

namespace platform {

namespace {

// Builds one row. The extended flag defaults to false, so only the E0 keys pass true. Being
// constexpr, it lets std::to_array fill and size the whole table at compile time, with no start-up
// work. A row can share its scan code with another and differ only in the flag, as Pause and Num
// Lock do; a row can also share its virtual-key code and differ only in the scan code, as several
// keys of the international group do.
constexpr LinuxKeyRow K(int linuxKey, std::uint16_t vk, std::uint8_t scan, bool extended = false) {
  return {linuxKey, {vk, scan, extended}};
}

// Extended flags and codes follow the catalogue: right Shift, the Windows
// keys and Num Lock carry E0 there, Pause does not, and the keypad's Enter
// has its own code 0x101 so it is not taken for Enter.
constexpr auto kTable = std::to_array<LinuxKeyRow>({
    K(KEY_LEFTCTRL, 0xA2, 0x1D), K(KEY_LEFTSHIFT, 0xA0, 0x2A), K(KEY_LEFTALT, 0xA4, 0x38),
    K(KEY_LEFTMETA, 0x5B, 0x5B, true), K(KEY_RIGHTCTRL, 0xA3, 0x1D, true), K(KEY_RIGHTSHIFT, 0xA1, 0x36, true),
    K(KEY_RIGHTALT, 0xA5, 0x38, true), K(KEY_RIGHTMETA, 0x5C, 0x5C, true),

    K(KEY_A, 'A', 0x1E), K(KEY_B, 'B', 0x30), K(KEY_C, 'C', 0x2E), K(KEY_D, 'D', 0x20), K(KEY_E, 'E', 0x12),
    K(KEY_F, 'F', 0x21), K(KEY_G, 'G', 0x22), K(KEY_H, 'H', 0x23), K(KEY_I, 'I', 0x17), K(KEY_J, 'J', 0x24),
    K(KEY_K, 'K', 0x25), K(KEY_L, 'L', 0x26), K(KEY_M, 'M', 0x32), K(KEY_N, 'N', 0x31), K(KEY_O, 'O', 0x18),
    K(KEY_P, 'P', 0x19), K(KEY_Q, 'Q', 0x10), K(KEY_R, 'R', 0x13), K(KEY_S, 'S', 0x1F), K(KEY_T, 'T', 0x14),
    K(KEY_U, 'U', 0x16), K(KEY_V, 'V', 0x2F), K(KEY_W, 'W', 0x11), K(KEY_X, 'X', 0x2D), K(KEY_Y, 'Y', 0x15),
    K(KEY_Z, 'Z', 0x2C),
    K(KEY_1, '1', 0x02), K(KEY_2, '2', 0x03), K(KEY_3, '3', 0x04), K(KEY_4, '4', 0x05), K(KEY_5, '5', 0x06),
    K(KEY_6, '6', 0x07), K(KEY_7, '7', 0x08), K(KEY_8, '8', 0x09), K(KEY_9, '9', 0x0A), K(KEY_0, '0', 0x0B),

    K(KEY_ENTER, 0x0D, 0x1C), K(KEY_ESC, 0x1B, 0x01), K(KEY_BACKSPACE, 0x08, 0x0E), K(KEY_TAB, 0x09, 0x0F),
    K(KEY_SPACE, 0x20, 0x39), K(KEY_MINUS, 0xBD, 0x0C), K(KEY_EQUAL, 0xBB, 0x0D), K(KEY_LEFTBRACE, 0xDB, 0x1A),
    K(KEY_RIGHTBRACE, 0xDD, 0x1B), K(KEY_BACKSLASH, 0xDC, 0x2B), K(KEY_SEMICOLON, 0xBA, 0x27),
    K(KEY_APOSTROPHE, 0xDE, 0x28), K(KEY_GRAVE, 0xC0, 0x29), K(KEY_COMMA, 0xBC, 0x33), K(KEY_DOT, 0xBE, 0x34),
    K(KEY_SLASH, 0xBF, 0x35), K(KEY_CAPSLOCK, 0x14, 0x3A),

    K(KEY_F1, 0x70, 0x3B), K(KEY_F2, 0x71, 0x3C), K(KEY_F3, 0x72, 0x3D), K(KEY_F4, 0x73, 0x3E),
    K(KEY_F5, 0x74, 0x3F), K(KEY_F6, 0x75, 0x40), K(KEY_F7, 0x76, 0x41), K(KEY_F8, 0x77, 0x42),
    K(KEY_F9, 0x78, 0x43), K(KEY_F10, 0x79, 0x44), K(KEY_F11, 0x7A, 0x57), K(KEY_F12, 0x7B, 0x58),

    K(KEY_SYSRQ, 0x2C, 0x37, true), K(KEY_SCROLLLOCK, 0x91, 0x46), K(KEY_PAUSE, 0x13, 0x45),
    K(KEY_INSERT, 0x2D, 0x52, true), K(KEY_HOME, 0x24, 0x47, true), K(KEY_PAGEUP, 0x21, 0x49, true),
    K(KEY_DELETE, 0x2E, 0x53, true), K(KEY_END, 0x23, 0x4F, true), K(KEY_PAGEDOWN, 0x22, 0x51, true),
    K(KEY_RIGHT, 0x27, 0x4D, true), K(KEY_LEFT, 0x25, 0x4B, true), K(KEY_DOWN, 0x28, 0x50, true),
    K(KEY_UP, 0x26, 0x48, true),

    K(KEY_NUMLOCK, 0x90, 0x45, true), K(KEY_KPSLASH, 0x6F, 0x35, true), K(KEY_KPASTERISK, 0x6A, 0x37),
    K(KEY_KPMINUS, 0x6D, 0x4A), K(KEY_KPPLUS, 0x6B, 0x4E), K(KEY_KPENTER, 0x101, 0x1C, true),
    K(KEY_KP1, 0x61, 0x4F), K(KEY_KP2, 0x62, 0x50), K(KEY_KP3, 0x63, 0x51), K(KEY_KP4, 0x64, 0x4B),
    K(KEY_KP5, 0x65, 0x4C), K(KEY_KP6, 0x66, 0x4D), K(KEY_KP7, 0x67, 0x47), K(KEY_KP8, 0x68, 0x48),
    K(KEY_KP9, 0x69, 0x49), K(KEY_KP0, 0x60, 0x52), K(KEY_KPDOT, 0x6E, 0x53), K(KEY_COMPOSE, 0x5D, 0x5D, true),

    // The keys of international layouts.
    K(KEY_102ND, 0xE2, 0x56), K(KEY_RO, 0xC1, 0x73), K(KEY_YEN, 0xFF, 0x7D), K(KEY_KPCOMMA, 0xC2, 0x7E),
    K(KEY_MUHENKAN, 0xEB, 0x7B), K(KEY_HENKAN, 0xFF, 0x79), K(KEY_KATAKANAHIRAGANA, 0xFF, 0x70),
    K(KEY_HANJA, 0xE9, 0x71), K(KEY_HANGEUL, 0xFF, 0x72),

    // Media and launch keys; some come under two names, by the keyboard's
    // interface (USB consumer page or PS/2).
    K(KEY_CALC, 0xB7, 0x21, true), K(KEY_HOMEPAGE, 0xAC, 0x32, true), K(KEY_PLAYPAUSE, 0xB3, 0x22, true),
    K(KEY_SEARCH, 0xAA, 0x65, true), K(KEY_MAIL, 0xB4, 0x6C, true), K(KEY_VOLUMEUP, 0xAF, 0x30, true),
    K(KEY_MUTE, 0xAD, 0x20, true), K(KEY_STOPCD, 0xB2, 0x24, true), K(KEY_VOLUMEDOWN, 0xAE, 0x2E, true),
    K(KEY_BOOKMARKS, 0xAB, 0x66, true), K(KEY_FORWARD, 0xA7, 0x69, true), K(KEY_BACK, 0xA6, 0x6A, true),
    K(KEY_PREVIOUSSONG, 0xB1, 0x10, true), K(KEY_NEXTSONG, 0xB0, 0x19, true), K(KEY_COMPUTER, 0xB6, 0x6B, true),
    K(KEY_FILE, 0xB6, 0x6B, true), K(KEY_REFRESH, 0xA8, 0x67, true), K(KEY_STOP, 0xA9, 0x68, true),
    K(KEY_MEDIA, 0xB5, 0x6D, true), K(KEY_CONFIG, 0xB5, 0x6D, true),
    K(KEY_POWER, 0x103, 0x5E, true), K(KEY_SLEEP, 0x104, 0x5F, true), K(KEY_WAKEUP, 0x105, 0x63, true),
});

}  // namespace

// The span views the static table directly, so it stays valid for the whole program and shows the
// rows in the order they are listed.
std::span<const LinuxKeyRow> LinuxKeyTable() { return kTable; }

std::optional<PcKey> PcKeyOfLinuxKey(int linuxKey) {
  // This is a linear scan, and the first row with the code wins. Different Linux keys can give the
  // same PC key, such as KEY_COMPUTER and KEY_FILE, or KEY_MEDIA and KEY_CONFIG. The result
  // therefore does not always tell which Linux key was pressed.
  for (const LinuxKeyRow& row : kTable)
    if (row.linuxKey == linuxKey) return row.pc;
  // A code with no row gives no value. The caller can then leave the key out instead of reporting
  // a made-up PC key.
  return std::nullopt;
}

}  // namespace platform
