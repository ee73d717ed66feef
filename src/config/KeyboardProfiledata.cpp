/*
 * Reads and writes the keyboard's part of the profile document: the "SystemStages" values, the
 * "CustomLightMode" group index and each group's per-LED colours. Every getter and setter also
 * stores its result in a member (settings_, colours_, group_). The getters read through
 * GetDocument, except GetCustomLightColours, which uses WritableDocument because it creates
 * missing group arrays and LED objects while reading.
 */
#include "config/KeyboardProfiledata.h"

#include "config/JsonValue.h"

namespace {
std::uint16_t Word(const Json::Value& group, const char* key) {
  return static_cast<std::uint16_t>(JsonInt(JsonMember(group, key)));
}
std::uint8_t Byte(const Json::Value& group, const char* key) {
  return static_cast<std::uint8_t>(JsonInt(JsonMember(group, key)));
}
// Red is in the low byte and alpha in the high byte; for example, 0x80FF0010 writes Red 0x10,
// Green 0, Blue 0xFF and Alpha 0x80. A value that is not an object is first replaced by an empty
// object.
void WriteLed(Json::Value& led, LedColour c) {
  if (!led.isObject()) led = Json::Value(Json::objectValue);
  led["Red"] = c & 0xFF;
  led["Green"] = (c >> 8) & 0xFF;
  led["Blue"] = (c >> 16) & 0xFF;
  led["Alpha"] = (c >> 24) & 0xFF;
}
}  // namespace

KeyboardSystemSettings CKeyboardProfiledata::GetKeyboardSystemSettings() {
  KeyboardSystemSettings s;
  // A missing or non-object "SystemStages" leaves every field at its default.
  const Json::Value& sys = JsonMember(GetDocument(), "SystemStages");
  if (sys.isObject()) {
    s.repeat = Word(sys, "Repeat");
    s.repeatDelay = Word(sys, "RepeatDelay");
    s.key6Flag = Word(sys, "Key6Flag");
    s.pollingRate = Word(sys, "PollingRate");
    s.wFlag = Word(sys, "WFlag");
    s.winFlag = Word(sys, "WinFlag");
  }
  settings_ = s;
  return s;
}

void CKeyboardProfiledata::SetKeyboardSystemSettings(const KeyboardSystemSettings& s) {
  settings_ = s;
  // The group is created when missing, so the later lines can assign into it directly.
  Json::Value& sys = JsonObjectMember(WritableDocument(), "SystemStages");
  JsonObjectMember(sys, "Repeat") = s.repeat;
  sys["RepeatDelay"] = s.repeatDelay;
  sys["Key6Flag"] = s.key6Flag;
  sys["PollingRate"] = s.pollingRate;
  sys["WFlag"] = s.wFlag;
  sys["WinFlag"] = s.winFlag;
}

std::vector<LedColour> CKeyboardProfiledata::GetCustomLightColours(int group, int count) {
  std::vector<LedColour> result;
  // An out-of-range group or a count of zero or less gives an empty list and clears the stored
  // colours, without touching the document.
  if (group < 0 || group >= kMaxCustomGroups || count <= 0) {
    colours_ = result;
    return result;
  }
  // For example, a count of 600 reads only the first 512 LEDs.
  if (count > kMaxLeds) count = kMaxLeds;
  result.assign(static_cast<std::size_t>(count), 0);
  Json::Value& info = JsonObjectMember(JsonObjectMember(WritableDocument(), "CustomLightMode"), "LightColorInfo");
  Json::Value& leds = JsonArrayElement(info, static_cast<Json::ArrayIndex>(group));
  // A group element that is not an array is replaced by an empty one, so whatever it held is lost.
  if (!leds.isArray()) leds = Json::Value(Json::arrayValue);
  for (int j = 0; j < count; ++j) {
    // Indexing a Json array past its end grows it, so LEDs the document lacks are created here and
    // written as zero colours.
    Json::Value& led = leds[static_cast<Json::ArrayIndex>(j)];
    if (!led.isObject()) {
      WriteLed(led, 0);
      continue;
    }
    result[static_cast<std::size_t>(j)] =
        MakeLedColour(Byte(led, "Red"), Byte(led, "Green"), Byte(led, "Blue"), Byte(led, "Alpha"));
  }
  colours_ = result;
  return result;
}

void CKeyboardProfiledata::SetCustomLightColours(const std::vector<LedColour>& colours, int group) {
  if (group < 0 || group >= kMaxCustomGroups) return;
  colours_ = colours;
  Json::Value& info = JsonObjectMember(JsonObjectMember(WritableDocument(), "CustomLightMode"), "LightColorInfo");
  Json::Value& leds = JsonArrayElement(info, static_cast<Json::ArrayIndex>(group));
  if (!leds.isArray()) leds = Json::Value(Json::arrayValue);
  // Colours beyond kMaxLeds are dropped, and stored LEDs after the last given colour keep their
  // values.
  const std::size_t n = colours.size() < static_cast<std::size_t>(kMaxLeds) ? colours.size() : kMaxLeds;
  for (std::size_t j = 0; j < n; ++j) WriteLed(leds[static_cast<Json::ArrayIndex>(j)], colours[j]);
}

int CKeyboardProfiledata::GetCustomLightGroup() {
  const int g = JsonInt(JsonMember(JsonMember(GetDocument(), "CustomLightMode"), "CustomLightModeGroupIndex"));
  // A stored index outside 0..63 reads as 0.
  group_ = g < 0 || g >= kMaxCustomGroups ? 0 : g;
  return group_;
}

void CKeyboardProfiledata::SetCustomLightGroup(int group) {
  // The group is stored as given, with no range check; the getter maps an out-of-range value to 0
  // when it next reads.
  group_ = group;
  JsonObjectMember(JsonObjectMember(WritableDocument(), "CustomLightMode"), "CustomLightModeGroupIndex") = group;
}
