/*
 * Checks DescribeKeyFunction, which turns an unpacked key function into display text for either
 * the mouse or the keyboard page. Translate wraps each language key in brackets. An expected
 * string therefore shows which parts came from the lookup and which were returned as literal text.
 * Every DescribeCase runs through one parameterised test with the same two-entry macro list. A
 * disengaged optional means DescribeKeyFunction returned no text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/KeyFunctionText.h"

namespace {

// Brackets show which parts went through the language lookup.
std::string Translate(std::string_view key) { return "[" + std::string(key) + "]"; }

// what labels the case in failure output. packed goes through UnpackKeyFunction before it is
// described. text is nullopt where no text is expected.
struct DescribeCase {
  const char* what;
  uint32_t packed;
  KeyPageKind page;
  std::optional<std::string> text;
};

class DescribeKeyFunctionTest : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeKeyFunctionTest, NamesTheFunction) {
  const DescribeCase& c = GetParam();
  // Macro cases resolve to one of these names by position. The "beyond the list" case points past
  // the end and so expects no text.
  const std::vector<std::string> macros{"Fire", "Reload"};
  EXPECT_EQ(DescribeKeyFunction(UnpackKeyFunction(c.packed), macros, c.page, Translate), c.text) << c.what;
}

constexpr auto M = KeyPageKind::Mouse;
constexpr auto K = KeyPageKind::Keyboard;
// Used for unknown values, out-of-range slots, unknown steps and button combinations that have no
// single name.
const std::optional<std::string> kKeeps;  // the row keeps what it showed

// The same packed value can give different text on the keyboard and mouse pages, as the
// combination and M3 cases show. Some values fall back to a literal, untranslated text that
// carries no brackets.
INSTANTIATE_TEST_SUITE_P(
    ByType, DescribeKeyFunctionTest,
    ::testing::Values(
        DescribeCase{"off", 0x000000, M, "[close_text]"},
        DescribeCase{"single key", 0x200004, M, "[keyboard_key_A]"},
        DescribeCase{"key without type", 0x000004, M, "[keyboard_key_A]"},
        DescribeCase{"modifier alone", 0x200100, M, "[keyboard_key_LCtrl]"},
        DescribeCase{"ctrl+A joined", 0x200104, M, "[keyboard_key_LCtrl]+[keyboard_key_A]"},
        DescribeCase{"two modifiers", 0x200300, M, "[keyboard_key_LCtrl]+[keyboard_key_LShift]"},
        DescribeCase{"two modifiers and a key", 0x200506, M,
                     "[keyboard_key_LCtrl]+[keyboard_key_LAlt]+[keyboard_key_C]"},
        DescribeCase{"combination named on keyboard page", 0x201012, K, "[custem_open]"},
        DescribeCase{"combination joined on mouse page", 0x201012, M, "[keyboard_key_RCtrl]+[keyboard_key_O]"},
        DescribeCase{"unknown usage alone", 0x2000FE, M, kKeeps},
        DescribeCase{"mouse button", 0x100200, M, "[mouse_key_right]"},
        DescribeCase{"forward button", 0x101000, M, "[mouse_key_forward]"},
        DescribeCase{"two buttons at once", 0x100300, M, kKeeps},
        DescribeCase{"tilt right", 0x112385, M, "[mouse_key_right_Swing]"},
        DescribeCase{"tilt left", 0x112305, M, "[mouse_key_left_Swing]"},
        DescribeCase{"wheel down", 0x1211FD, M, "[mouse_key_down_Swing]"},
        DescribeCase{"wheel up", 0x121103, M, "[mouse_key_up_Swing]"},
        DescribeCase{"dpi cycle", 0x130300, M, "[mouse_key_DPI_loop]"},
        DescribeCase{"dpi unknown step", 0x130900, M, kKeeps},
        DescribeCase{"rapid fire", 0x147802, M, "[mouse_key_fire_key]"},
        DescribeCase{"dpi shift with device bytes", 0x169001, M, "[mouse_key_DPI_shift]"},
        DescribeCase{"edit paste", 0x220002, M, "[custem_paste]"},
        DescribeCase{"show window", 0x230000, M, "[show_window]"},
        DescribeCase{"media mute", 0x30E200, M, "[media_mute]"},
        DescribeCase{"media calc", 0x309201, M, "[media_calc]"},
        DescribeCase{"system sleep", 0x400200, M, "[system_sleep]"},
        DescribeCase{"macro by its own name", 0x700100, M, "Reload"},
        DescribeCase{"macro repeated", 0x710005, K, "Fire"},
        DescribeCase{"macro beyond the list", 0x700200, M, kKeeps},
        DescribeCase{"shoot slot", 0x720200, M, "[gun_3_txt]"},
        DescribeCase{"shoot slot out of range", 0x720400, M, kKeeps},
        DescribeCase{"shoot on keyboard page", 0x720000, K, "关闭"},
        DescribeCase{"smart key", 0xA00200, M, "[mouse_key_smart_key]"},
        DescribeCase{"special off", 0xA00000, M, "[close_text]"},
        DescribeCase{"GM through the keyboard list", 0xA01B00, M, "[keyboard_key_GM]"},
        DescribeCase{"Fn", 0xA00100, K, "[keyboard_key_FN]"},
        DescribeCase{"M3 on keyboard page", 0xD0A203, K, "[keyboard_key_M3]"},
        DescribeCase{"M3 on mouse page", 0xD0A203, M, "关闭"},
        DescribeCase{"device-only 0x15", 0x150102, M, kKeeps},
        DescribeCase{"combination page type", 0xB00000, K, kKeeps},
        DescribeCase{"device-only 0xC0", 0xC00000, M, kKeeps},
        DescribeCase{"unknown type", 0x990000, M, "关闭"}));

}  // namespace
