/*
 * Holds the fixed tables of key functions the editor offers, as constexpr arrays exposed through
 * spans. Most are rows of ordinal, three-byte function and name key; the keyboard table also
 * carries virtual-key and scan codes. KeyNameTable joins the name keys of several lists, in a
 * fixed order, into one vector built on first use. FindKeyByScanCode searches the keyboard table
 * by scan code and extended flag. Every table lives in static storage, so the returned spans and
 * string_views stay valid for the program's life.
 */
#include "config/KeyFunctionCatalogue.h"

#include <array>

namespace {

// Short helper so table rows stay on one line; F(0x10, 0x04, 0) packs to 0x100400 through
// PackKeyFunction.
constexpr KeyFunction F(uint8_t type, uint8_t p1, uint8_t p2) { return KeyFunction{type, p1, p2}; }

// Ordinals follow row order, but here middle comes before right, unlike kMouseFunctions; an
// ordinal only picks a row of its own list.
constexpr std::array<CatalogueEntry, 5> kMouseButtons{{
    {0, F(0x10, 0x01, 0), "mouse_key_left"},
    {1, F(0x10, 0x04, 0), "mouse_key_middle"},
    {2, F(0x10, 0x02, 0), "mouse_key_right"},
    {3, F(0x10, 0x10, 0), "mouse_key_forward"},
    {4, F(0x10, 0x08, 0), "mouse_key_back"},
}};

// The first five rows repeat the mouse buttons with the same functions. A function can therefore
// sit in more than one list under different ordinals: type 0x13, 3, 0 is ordinal 10 here and
// ordinal 2 in kResolutionSteps.
constexpr std::array<CatalogueEntry, 15> kMouseFunctions{{
    {0, F(0x10, 0x01, 0), "mouse_key_left"},
    {1, F(0x10, 0x02, 0), "mouse_key_right"},
    {2, F(0x10, 0x04, 0), "mouse_key_middle"},
    {3, F(0x10, 0x10, 0), "mouse_key_forward"},
    {4, F(0x10, 0x08, 0), "mouse_key_back"},
    {5, F(0x14, 0x50, 2), "mouse_key_fire_key"},
    {6, F(0x20, 0, 0), "mouse_key_shortcut_key"},
    {7, F(0x20, 0x80, 0), "win_key_text"},
    {8, F(0xA0, 0x02, 0), "mouse_key_smart_key"},
    {9, F(0xA0, 0x00, 0), "close_text"},
    {10, F(0x13, 3, 0), "mouse_key_DPI_loop"},
    {11, F(0x13, 1, 0), "mouse_key_DPI_add"},
    {12, F(0x13, 2, 0), "mouse_key_DPI_sub"},
    {13, F(0x16, 0, 0), "mouse_key_DPI_shift"},
    {14, F(0x23, 0, 0), "show_window"},
}};

// The same three resolution-step functions as ordinals 10 to 12 of kMouseFunctions, in another
// order.
constexpr std::array<CatalogueEntry, 3> kResolutionSteps{{
    {0, F(0x13, 1, 0), "mouse_key_DPI_add"},
    {1, F(0x13, 2, 0), "mouse_key_DPI_sub"},
    {2, F(0x13, 3, 0), "mouse_key_DPI_loop"},
}};

// Parameter 1 carries one bit per entry, 0x01, 0x02 or 0x04, with parameter 2 at 0.
constexpr std::array<CatalogueEntry, 3> kSystem{{
    {0, F(0x40, 0x01, 0), "system_power"},
    {1, F(0x40, 0x02, 0), "system_sleep"},
    {2, F(0x40, 0x04, 0), "system_wake_up"},
}};

// Splits a 16-bit usage into parameter 1 = low byte and parameter 2 = high byte: 0x0183 gives p1
// 0x83 and p2 0x01, packed 0x308301.
constexpr CatalogueEntry Media(uint16_t ordinal, uint16_t usage, std::string_view name) {
  return {ordinal, F(0x30, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)), name};
}

// The same usages come back in kKeyboard's Consumer rows, so one function carries a name here and
// another there.
constexpr std::array<CatalogueEntry, 18> kMedia{{
    Media(0, 0x0183, "media_text"),   Media(1, 0x00CD, "media_play"),    Media(2, 0x00B7, "media_stop"),
    Media(3, 0x00B6, "media_prev"),   Media(4, 0x00B5, "media_next"),    Media(5, 0x00EA, "media_vol_sub"),
    Media(6, 0x00E9, "media_vol_add"), Media(7, 0x00E2, "media_mute"),   Media(8, 0x0223, "web_text"),
    Media(9, 0x0227, "web_refresh"),  Media(10, 0x0226, "wed_stop"),     Media(11, 0x0224, "wed_back"),
    Media(12, 0x0225, "wed_forward"), Media(13, 0x022A, "wed_favorite"), Media(14, 0x0221, "web_search"),
    Media(15, 0x0194, "media_mypc"),  Media(16, 0x0192, "media_calc"),   Media(17, 0x018A, "media_mail"),
}};

// Every row has type 0x20, parameter 1 fixed at 0x10 and the usage in parameter 2. That is the
// layout Key uses, with a modifier bit added in parameter 1.
constexpr std::array<CatalogueEntry, 11> kCombinations{{
    {0, F(0x20, 0x10, 0x12), "custem_open"},
    {1, F(0x20, 0x10, 0x11), "custem_new"},
    {2, F(0x20, 0x10, 0x1D), "custem_undo"},
    {3, F(0x20, 0x10, 0x16), "custem_save"},
    {4, F(0x20, 0x10, 0x06), "custem_copy"},
    {5, F(0x20, 0x10, 0x1B), "custem_cut"},
    {6, F(0x20, 0x10, 0x19), "custem_paste"},
    {7, F(0x20, 0x10, 0x09), "custem_find"},
    {8, F(0x20, 0x10, 0x04), "custem_select_all"},
    {9, F(0x20, 0x10, 0x2D), "custem_narrow"},
    {10, F(0x20, 0x10, 0x2E), "custem_magnify"},
}};

// Ordinals start at 0x21 rather than 0, and parameter 2 counts 0 to 8; the name keys repeat those
// of kCombinations in another order.
constexpr std::array<CatalogueEntry, 9> kEditCommands{{
    {0x21, F(0x22, 0, 0), "custem_cut"},        {0x22, F(0x22, 0, 1), "custem_copy"},
    {0x23, F(0x22, 0, 2), "custem_paste"},      {0x24, F(0x22, 0, 3), "custem_undo"},
    {0x25, F(0x22, 0, 4), "custem_select_all"}, {0x26, F(0x22, 0, 5), "custem_find"},
    {0x27, F(0x22, 0, 6), "custem_new"},        {0x28, F(0x22, 0, 7), "custem_save"},
    {0x29, F(0x22, 0, 8), "custem_open"},
}};

// Four name keys with no functions attached; they open the name table at positions 0 to 3.
constexpr std::array<std::string_view, 4> kShootSlots{"gun_1_txt", "gun_2_txt", "gun_3_txt", "gun_4_txt"};

// Keys with a scan code; usage in parameter 2 unless a modifier.
constexpr KeyboardEntry Mod(std::string_view name, uint16_t vk, uint8_t bit, uint8_t scan, bool ext) {
  // The modifier's bit goes in parameter 1 and parameter 2 stays 0: bit 0x02 gives F(0x20, 0x02,
  // 0), packed 0x200200.
  return {name, vk, F(0x20, bit, 0), true, scan, ext};
}
constexpr KeyboardEntry Key(std::string_view name, uint16_t vk, uint8_t usage, uint8_t scan, bool ext = false) {
  // Usage in parameter 2 and parameter 1 zero: usage 0x04 gives F(0x20, 0, 0x04), packed 0x200004.
  return {name, vk, F(0x20, 0, usage), true, scan, ext};
}
constexpr KeyboardEntry NoScan(std::string_view name, uint16_t vk, KeyFunction f) {
  // hasScanCode is false and the scan code is 0, so FindKeyByScanCode never matches these rows.
  return {name, vk, f, false, 0, false};
}
constexpr KeyboardEntry Consumer(std::string_view name, uint16_t vk, uint16_t usage) {
  // Same byte split as Media: usage 0x0192 gives F(0x30, 0x92, 0x01).
  return NoScan(name, vk, F(0x30, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)));
}

// Row order matters twice: a row's index is what FindKeyByScanCode returns, and the names enter
// KeyNameTable in this order. Rows built by Mod and Key come first, NoScan and Consumer rows after
// them. Several scan codes occur twice and differ only in the extended flag, such as 0x1D for left
// and right Ctrl, or 0x1C for Enter and Num Enter.
constexpr std::array<KeyboardEntry, 142> kKeyboard{{
    Mod("keyboard_key_LCtrl", 0xA2, 0x01, 0x1D, false),
    Mod("keyboard_key_LShift", 0xA0, 0x02, 0x2A, false),
    Mod("keyboard_key_LAlt", 0xA4, 0x04, 0x38, false),
    Mod("keyboard_key_LWin", 0x5B, 0x08, 0x5B, true),
    Mod("keyboard_key_RCtrl", 0xA3, 0x10, 0x1D, true),
    Mod("keyboard_key_RShift", 0xA1, 0x20, 0x36, true),
    Mod("keyboard_key_RAlt", 0xA5, 0x40, 0x38, true),
    Mod("keyboard_key_RWin", 0x5C, 0x80, 0x5C, true),
    Key("keyboard_key_A", 'A', 0x04, 0x1E),
    Key("keyboard_key_B", 'B', 0x05, 0x30),
    Key("keyboard_key_C", 'C', 0x06, 0x2E),
    Key("keyboard_key_D", 'D', 0x07, 0x20),
    Key("keyboard_key_E", 'E', 0x08, 0x12),
    Key("keyboard_key_F", 'F', 0x09, 0x21),
    Key("keyboard_key_G", 'G', 0x0A, 0x22),
    Key("keyboard_key_H", 'H', 0x0B, 0x23),
    Key("keyboard_key_I", 'I', 0x0C, 0x17),
    Key("keyboard_key_J", 'J', 0x0D, 0x24),
    Key("keyboard_key_K", 'K', 0x0E, 0x25),
    Key("keyboard_key_L", 'L', 0x0F, 0x26),
    Key("keyboard_key_M", 'M', 0x10, 0x32),
    Key("keyboard_key_N", 'N', 0x11, 0x31),
    Key("keyboard_key_O", 'O', 0x12, 0x18),
    Key("keyboard_key_P", 'P', 0x13, 0x19),
    Key("keyboard_key_Q", 'Q', 0x14, 0x10),
    Key("keyboard_key_R", 'R', 0x15, 0x13),
    Key("keyboard_key_S", 'S', 0x16, 0x1F),
    Key("keyboard_key_T", 'T', 0x17, 0x14),
    Key("keyboard_key_U", 'U', 0x18, 0x16),
    Key("keyboard_key_V", 'V', 0x19, 0x2F),
    Key("keyboard_key_W", 'W', 0x1A, 0x11),
    Key("keyboard_key_X", 'X', 0x1B, 0x2D),
    Key("keyboard_key_Y", 'Y', 0x1C, 0x15),
    Key("keyboard_key_Z", 'Z', 0x1D, 0x2C),
    Key("keyboard_key_1", '1', 0x1E, 0x02),
    Key("keyboard_key_2", '2', 0x1F, 0x03),
    Key("keyboard_key_3", '3', 0x20, 0x04),
    Key("keyboard_key_4", '4', 0x21, 0x05),
    Key("keyboard_key_5", '5', 0x22, 0x06),
    Key("keyboard_key_6", '6', 0x23, 0x07),
    Key("keyboard_key_7", '7', 0x24, 0x08),
    Key("keyboard_key_8", '8', 0x25, 0x09),
    Key("keyboard_key_9", '9', 0x26, 0x0A),
    Key("keyboard_key_0", '0', 0x27, 0x0B),
    Key("keyboard_key_Enter", 0x0D, 0x28, 0x1C),
    Key("keyboard_key_Esc", 0x1B, 0x29, 0x01),
    Key("keyboard_key_BackSpace", 0x08, 0x2A, 0x0E),
    Key("keyboard_key_Tab", 0x09, 0x2B, 0x0F),
    Key("keyboard_key_Space", 0x20, 0x2C, 0x39),
    Key("keyboard_key_-", 0xBD, 0x2D, 0x0C),
    Key("keyboard_key_=", 0xBB, 0x2E, 0x0D),
    Key("keyboard_key_[", 0xDB, 0x2F, 0x1A),
    Key("keyboard_key_]", 0xDD, 0x30, 0x1B),
    Key("keyboard_key_xiegang", 0xDC, 0x31, 0x2B),
    Key("keyboard_key_;", 0xBA, 0x33, 0x27),
    Key("keyboard_key_'", 0xDE, 0x34, 0x28),
    Key("keyboard_key_`", 0xC0, 0x35, 0x29),
    Key("keyboard_key_<", 0xBC, 0x36, 0x33),
    Key("keyboard_key_.", 0xBE, 0x37, 0x34),
    Key("keyboard_key_/", 0xBF, 0x38, 0x35),
    Key("keyboard_key_Caplk", 0x14, 0x39, 0x3A),
    Key("keyboard_key_F1", 0x70, 0x3A, 0x3B),
    Key("keyboard_key_F2", 0x71, 0x3B, 0x3C),
    Key("keyboard_key_F3", 0x72, 0x3C, 0x3D),
    Key("keyboard_key_F4", 0x73, 0x3D, 0x3E),
    Key("keyboard_key_F5", 0x74, 0x3E, 0x3F),
    Key("keyboard_key_F6", 0x75, 0x3F, 0x40),
    Key("keyboard_key_F7", 0x76, 0x40, 0x41),
    Key("keyboard_key_F8", 0x77, 0x41, 0x42),
    Key("keyboard_key_F9", 0x78, 0x42, 0x43),
    Key("keyboard_key_F10", 0x79, 0x43, 0x44),
    Key("keyboard_key_F11", 0x7A, 0x44, 0x57),
    Key("keyboard_key_F12", 0x7B, 0x45, 0x58),
    Key("keyboard_key_Print Scr", 0x2C, 0x46, 0x37, true),
    Key("keyboard_key_Scroll Lock", 0x91, 0x47, 0x46),
    Key("keyboard_key_Pause", 0x13, 0x48, 0x45),
    Key("keyboard_key_Insert", 0x2D, 0x49, 0x52, true),
    Key("keyboard_key_Home", 0x24, 0x4A, 0x47, true),
    Key("keyboard_key_Page Up", 0x21, 0x4B, 0x49, true),
    Key("keyboard_key_Delete", 0x2E, 0x4C, 0x53, true),
    Key("keyboard_key_End", 0x23, 0x4D, 0x4F, true),
    Key("keyboard_key_Page Down", 0x22, 0x4E, 0x51, true),
    Key("keyboard_key_Right", 0x27, 0x4F, 0x4D, true),
    Key("keyboard_key_Left", 0x25, 0x50, 0x4B, true),
    Key("keyboard_key_Down", 0x28, 0x51, 0x50, true),
    Key("keyboard_key_Up", 0x26, 0x52, 0x48, true),
    Key("keyboard_key_Num Lock", 0x90, 0x53, 0x45, true),
    Key("keyboard_key_Num /", 0x6F, 0x54, 0x35, true),
    Key("keyboard_key_Num *", 0x6A, 0x55, 0x37),
    Key("keyboard_key_Num -", 0x6D, 0x56, 0x4A),
    Key("keyboard_key_Num +", 0x6B, 0x57, 0x4E),
    Key("keyboard_key_Num Enter", 0x101, 0x58, 0x1C, true),
    Key("keyboard_key_Num 1", 0x61, 0x59, 0x4F),
    Key("keyboard_key_Num 2", 0x62, 0x5A, 0x50),
    Key("keyboard_key_Num 3", 0x63, 0x5B, 0x51),
    Key("keyboard_key_Num 4", 0x64, 0x5C, 0x4B),
    Key("keyboard_key_Num 5", 0x65, 0x5D, 0x4C),
    Key("keyboard_key_Num 6", 0x66, 0x5E, 0x4D),
    Key("keyboard_key_Num 7", 0x67, 0x5F, 0x47),
    Key("keyboard_key_Num 8", 0x68, 0x60, 0x48),
    Key("keyboard_key_Num 9", 0x69, 0x61, 0x49),
    Key("keyboard_key_Num 0", 0x60, 0x62, 0x52),
    Key("keyboard_key_Decimal", 0x6E, 0x63, 0x53),
    Key("keyboard_key_App", 0x5D, 0x65, 0x5D, true),
    Key("keyboard_key_K45", 0xE2, 0x64, 0x56),
    Key("keyboard_key_K56", 0xC1, 0x87, 0x73),
    Key("keyboard_key_K14", 0xFF, 0x89, 0x7D),
    Key("keyboard_key_K107", 0xC2, 0x85, 0x7E),
    Key("keyboard_key_K131", 0xEB, 0x8B, 0x7B),
    Key("keyboard_key_K132", 0xFF, 0x8A, 0x79),
    Key("keyboard_key_K133", 0xFF, 0x88, 0x70),
    Key("keyboard_key_K150", 0xE9, 0x91, 0x71),
    Key("keyboard_key_K151", 0xFF, 0x90, 0x72),
    NoScan("keyboard_key_K42", 0xBF, F(0x20, 0, 0x32)),
    Consumer("keyboard_key_Launch App2", 0xB7, 0x0192),
    Consumer("keyboard_key_Browaer Home", 0xAC, 0x0223),
    Consumer("keyboard_key_Media Play Pause", 0xB3, 0x00CD),
    Consumer("keyboard_key_Browser Search", 0xAA, 0x0221),
    Consumer("keyboard_key_Launch Mail", 0xB4, 0x018A),
    Consumer("keyboard_key_Volume Up", 0xAF, 0x00E9),
    Consumer("keyboard_key_Volume Mute", 0xAD, 0x00E2),
    Consumer("keyboard_key_Media Stop", 0xB2, 0x00B7),
    Consumer("keyboard_key_Volume Down", 0xAE, 0x00EA),
    Consumer("keyboard_key_Browser Favorites", 0xAB, 0x022A),
    Consumer("keyboard_key_Browser ForWard", 0xA7, 0x0225),
    Consumer("keyboard_key_Browser Back", 0xA6, 0x0224),
    Consumer("keyboard_key_Media Prev Track", 0xB1, 0x00B6),
    Consumer("keyboard_key_Media Next Track", 0xB0, 0x00B5),
    Consumer("keyboard_key_Computer", 0xB6, 0x0194),
    Consumer("keyboard_key_Browser Refresh", 0xA8, 0x0227),
    Consumer("wed_stop", 0xA9, 0x0226),
    Consumer("keyboard_key_Launch Media Select", 0xB5, 0x0183),
    NoScan("keyboard_key_Power", 0x103, F(0x40, 0x01, 0)),
    NoScan("keyboard_key_Sleep", 0x104, F(0x40, 0x02, 0)),
    NoScan("keyboard_key_Wakeup", 0x105, F(0x40, 0x04, 0)),
    NoScan("keyboard_key_M1", 0, F(0xD0, 0xA2, 1)),
    NoScan("keyboard_key_M2", 0, F(0xD0, 0xA2, 2)),
    NoScan("keyboard_key_M3", 0, F(0xD0, 0xA2, 3)),
    NoScan("keyboard_key_M4", 0, F(0xD0, 0xA2, 4)),
    NoScan("keyboard_key_M5", 0, F(0xD0, 0xA2, 5)),
    NoScan("keyboard_key_FN", 0, F(0xA0, 0x01, 0)),
    NoScan("keyboard_key_GM", 0, F(0xA0, 0x1B, 0)),
}};

// Rows hold two numbers, a function type and parameter, a last byte and a name key. The button
// rows come in pairs whose last byte differs only in the 0x80 bit, 0x81 then 0x01. The forward and
// back rows share the first numbers 0x20B and 0x20C. The move rows share 0x0004 and 0x0005 in
// pairs.
constexpr std::array<MouseActionRow, 15> kMouseActions{{
    {0x201, 0x10, 0x01, 0x81, "mouse_key_left"},
    {0x202, 0x10, 0x01, 0x01, "mouse_key_left"},
    {0x204, 0x10, 0x02, 0x81, "mouse_key_right"},
    {0x205, 0x10, 0x02, 0x01, "mouse_key_right"},
    {0x207, 0x10, 0x04, 0x81, "mouse_key_middle"},
    {0x208, 0x10, 0x04, 0x01, "mouse_key_middle"},
    {0x20B, 0x10, 0x10, 0x81, "mouse_key_forward"},
    {0x20C, 0x10, 0x10, 0x01, "mouse_key_forward"},
    {0x20B, 0x10, 0x08, 0x81, "mouse_key_back"},
    {0x20C, 0x10, 0x08, 0x01, "mouse_key_back"},
    {0x0004, 0x15, 0x00, 0x84, "mouse_move_to_left_text"},
    {0x0004, 0x15, 0x00, 0x04, "mouse_move_to_right_text"},
    {0x0005, 0x15, 0x00, 0x85, "mouse_move_to_up_text"},
    {0x0005, 0x15, 0x00, 0x05, "mouse_move_to_down_text"},
    {0x20A, 0x12, 0x00, 0x00, "mouse_cursor_text"},
}};

// Eleven name keys mixing button, resolution-step and other names; "mouse_key_M8_key" appears in
// no other list in this file.
constexpr std::array<std::string_view, 11> kMouseKeyNames{
    "mouse_key_left",    "mouse_key_right",   "mouse_key_middle", "mouse_key_forward",
    "mouse_key_back",    "mouse_key_DPI_add", "mouse_key_DPI_sub", "mouse_key_DPI_loop",
    "keyboard_key_GM",   "mouse_key_M8_key",  "mouse_key_fire_key",
};

template <typename List>
void AppendNames(std::vector<std::string_view>& out, const List& list) {
  // Every list passed here has rows with a nameKey member; kShootSlots holds plain strings and is
  // inserted directly instead.
  for (const auto& e : list) out.push_back(e.nameKey);
}

std::vector<std::string_view> BuildNameTable() {
  std::vector<std::string_view> t;
  // 232 is the sum of the pieces appended below: 4 + 11 + 9 + 15 + 3 + 18 + 8 + 142 + 1 + 5 + 10 +
  // 6.
  t.reserve(232);
  // A name's position is the count of names before it, so changing the length or order of any
  // earlier piece moves every later name. kShootSlots take 0 to 3 and kCombinations 4 to 14.
  t.insert(t.end(), kShootSlots.begin(), kShootSlots.end());
  AppendNames(t, kCombinations);
  AppendNames(t, kEditCommands);
  AppendNames(t, kMouseFunctions);
  AppendNames(t, kSystem);
  AppendNames(t, kMedia);
  // Names with no catalogue list behind them. Several repeat names added earlier, so one name can
  // sit at more than one position.
  for (auto k : {"mouse_key_fire_key", "mouse_key_DPI_add", "mouse_key_DPI_sub", "mouse_key_DPI_loop",
                 "mouse_key_up_Swing", "mouse_key_down_Swing", "mouse_key_left_Swing", "mouse_key_right_Swing"})
    t.push_back(k);
  AppendNames(t, kKeyboard);
  t.push_back("keyboard_key_COLOR");
  AppendNames(t, kMouseButtons);
  // Press and release names of macro button events.
  for (auto k : {"mouse_key_left", "mouse_key_right", "mouse_key_middle", "mouse_key_forward", "mouse_key_back"}) {
    t.push_back(k);
    t.push_back(k);
  }
  for (auto k : {"mouse_move_to_left_text", "mouse_move_to_right_text", "mouse_move_to_up_text",
                 "mouse_move_to_down_text", "mouse_cursor_text", "mouse_text"})
    t.push_back(k);
  return t;
}

}  // namespace

// Each accessor returns a span over its static array; no copy is made.
std::span<const CatalogueEntry> MouseButtonList() { return kMouseButtons; }
std::span<const CatalogueEntry> MouseFunctionList() { return kMouseFunctions; }
std::span<const CatalogueEntry> ResolutionStepList() { return kResolutionSteps; }
std::span<const CatalogueEntry> SystemList() { return kSystem; }
std::span<const CatalogueEntry> MediaList() { return kMedia; }
std::span<const CatalogueEntry> CombinationKeyList() { return kCombinations; }
std::span<const CatalogueEntry> EditCommandList() { return kEditCommands; }
std::span<const std::string_view> ShootSlotNames() { return kShootSlots; }
std::span<const KeyboardEntry> KeyboardList() { return kKeyboard; }
std::span<const MouseActionRow> MouseActionTable() { return kMouseActions; }
std::span<const std::string_view> MouseKeyNames() { return kMouseKeyNames; }

const std::vector<std::string_view>& KeyNameTable() {
  // Built on the first call only; function-local static initialisation runs once even with
  // concurrent callers, and later calls return the same vector.
  static const std::vector<std::string_view> table = BuildNameTable();
  return table;
}

int FindKeyByScanCode(uint8_t scanCode, bool extended) {
  // Only the first kScanCodeEntryCount rows are searched, and the first match in row order wins.
  // The result indexes kKeyboard, or is -1 when nothing matches.
  for (int i = 0; i < kScanCodeEntryCount; ++i) {
    const KeyboardEntry& e = kKeyboard[i];
    // Scan code and extended flag must both match: scan 0x1D matches the left Ctrl row without the
    // flag and the right Ctrl row with it.
    if (e.hasScanCode && e.scanCode == scanCode && e.extended == extended) return i;
  }
  return -1;
}

