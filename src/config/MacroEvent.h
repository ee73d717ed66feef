#pragma once
#include <json/json.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One step of a macro or a recoil pattern. On disk it is the object
// {"Action": "down"|"up", "Button": n, "Delay": "ms", "Type": n}.
struct MacroEvent {
  bool down = false;  // "Action"
  int button = 0;     // key usage, modifier bit, button mask or move distance
  int type = 0;       // 9 modifier, 10 key, 1 button, 4 horizontal, 5 vertical move
  int delay = 0;      // ms to wait after the event, 0..65535

  friend bool operator==(const MacroEvent&, const MacroEvent&) = default;
};

// Event kinds of "Type".
namespace MacroEventType {
inline constexpr int kMouseButton = 1;
inline constexpr int kHorizontalMove = 4;
inline constexpr int kVerticalMove = 5;
inline constexpr int kModifierKey = 9;
inline constexpr int kKey = 10;
}  // namespace MacroEventType

inline constexpr int kMaxEventDelay = 65535;

// Files come from elsewhere too: "Button" and "Type" read integers or decimal
// text, anything else as 0; "Delay" reads decimal text or an integer, and a
// delay outside 0..65535 reads as 65535. "Action" is "down" in any case, any
// other value is "up".
MacroEvent MacroEventFromJson(const Json::Value& v);

// Macro files keep the delay as decimal text, shoot files as an integer.
enum class DelayForm { Text, Integer };
Json::Value MacroEventToJson(const MacroEvent& e, DelayForm form = DelayForm::Text);

// The events of an "Events" array; elements that are not objects are skipped.
std::vector<MacroEvent> MacroEventsFromJson(const Json::Value& events);

// The 4-byte form the device plays: delay low and high byte, "Type" with bit 7
// set for a press, and the low byte of "Button".
using MacroDeviceEvent = std::array<uint8_t, 4>;
MacroDeviceEvent ToDeviceEvent(const MacroEvent& e);
