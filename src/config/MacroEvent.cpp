/*
 * Converts macro events between their JSON objects and the 4-byte form the device plays, accepting
 * numbers stored as text. Reading goes element by element through MacroEventFromJson, skipping
 * non-objects. Writing picks the delay's form from the kind of file.
 */
#include "config/MacroEvent.h"

#include <cctype>
#include <climits>

#include "config/JsonValue.h"

namespace {

// Leading decimal number of a text ("300", " 42", "-5"); saturates instead of
// overflowing. Text without digits reads as 0.
long long ParseDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Once the value reaches LLONG_MAX / 100, further digits are ignored rather than shifted in,
    // so value * 10 + digit can never overflow.
    if (value < LLONG_MAX / 100) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

long long LenientNumber(const Json::Value& v) {
  if (v.isString()) return ParseDecimal(v.asString());
  // Values that are not strings go to JsonInt, with 0 as the fallback.
  return JsonInt(v, 0);
}

// Clamping keeps a huge "Button" or "Type" from wrapping when it is narrowed to int.
int ClampToInt(long long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v); }

bool IsDown(const Json::Value& action) {
  std::string text = JsonString(action);
  // Only exactly four characters can match, so "DOWN" and "Down" count as presses but " down" does
  // not.
  if (text.size() != 4) return false;
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text == "down";
}

}  // namespace

MacroEvent MacroEventFromJson(const Json::Value& v) {
  MacroEvent e;
  e.down = IsDown(JsonMember(v, "Action"));
  e.button = ClampToInt(LenientNumber(JsonMember(v, "Button")));
  e.type = ClampToInt(LenientNumber(JsonMember(v, "Type")));
  const long long delay = LenientNumber(JsonMember(v, "Delay"));
  e.delay = delay < 0 || delay > kMaxEventDelay ? kMaxEventDelay : static_cast<int>(delay);
  return e;
}

Json::Value MacroEventToJson(const MacroEvent& e, DelayForm form) {
  Json::Value v(Json::objectValue);
  // The action is always written in lower case, whatever case it was read in.
  v["Action"] = e.down ? "down" : "up";
  v["Button"] = e.button;
  if (form == DelayForm::Text)
    v["Delay"] = std::to_string(e.delay);
  else
    v["Delay"] = e.delay;
  v["Type"] = e.type;
  return v;
}

std::vector<MacroEvent> MacroEventsFromJson(const Json::Value& events) {
  std::vector<MacroEvent> out;
  const Json::ArrayIndex n = JsonArraySize(events);
  out.reserve(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    const Json::Value& element = events[i];
    if (element.isObject()) out.push_back(MacroEventFromJson(element));
  }
  return out;
}

MacroDeviceEvent ToDeviceEvent(const MacroEvent& e) {
  // The delay is clamped here too, so an event built in memory with a negative or oversized delay
  // still fits two bytes; for example, 300 gives 0x2C then 0x01.
  const auto delay = static_cast<uint16_t>(e.delay < 0 ? 0 : e.delay > kMaxEventDelay ? kMaxEventDelay : e.delay);
  // Type keeps its low 7 bits, so type 10 pressed gives 0x8A; Button keeps only its low byte.
  return MacroDeviceEvent{static_cast<uint8_t>(delay & 0xFF), static_cast<uint8_t>(delay >> 8),
                          static_cast<uint8_t>((e.type & 0x7F) | (e.down ? 0x80 : 0)),
                          static_cast<uint8_t>(e.button & 0xFF)};
}
