/*
 * Maps the headset's settings and equaliser gains between typed values and the profile document.
 * Reads go through JsonMember and JsonInt; writes go through JsonObjectMember and
 * JsonArrayElement, so a stored value of the wrong shape is replaced rather than indexed. Band
 * gains are stored as group[index] = [{"value": g0} … {"value": g9}] under "EQHzValueInfo" for
 * presets and "CustomEQHzValueInfo" for custom slots. Each getter and setter also keeps the last
 * values in settings_ or bands_.
 */
#include "config/Hs6533Profiledata.h"

#include "config/JsonValue.h"

namespace {
// The preset number as an index of "EQHzValueInfo"; -1 for the custom preset.
int PresetIndex(int preset) {
  // Examples: 13 gives -1; 5 gives 5; 0, -3 and 14 all give 1. Presets use array positions 1 to
  // 12, so element 0 of the group is never read or written here.
  if (preset == CHs6533Profiledata::kCustomPreset) return -1;
  return preset >= 1 && preset <= 12 ? preset : 1;
}
}  // namespace

HeadsetSystemSettings CHs6533Profiledata::GetHeadsetSettings() {
  HeadsetSystemSettings s;
  const Json::Value& g = JsonMember(GetDocument(), "SystemSetStages");
  // A missing or non-object group leaves every field at the struct's defaults, and those defaults
  // are still cached.
  if (g.isObject()) {
    s.magicEnable = JsonInt(JsonMember(g, "MagicEnable"));
    s.magicType = JsonInt(JsonMember(g, "MagicType"));
    s.eqType = JsonInt(JsonMember(g, "EqType"));
    // Reading and writing must use identical key strings, odd spellings included, or a value
    // written here would not be read back.
    s.customEqSelectIndex = JsonInt(JsonMember(g, "CustomEqSeletIndex"));
    s.micInSelect = JsonInt(JsonMember(g, "MicInSelect"));
    s.micInValue = JsonInt(JsonMember(g, "MicInValue"));
    s.micMonitorSelect = JsonInt(JsonMember(g, "MicMoniterSelect"));
    s.micMonitorValue = JsonInt(JsonMember(g, "MicMoniterValue"));
  }
  settings_ = s;
  return s;
}

void CHs6533Profiledata::SetHeadsetSettings(const HeadsetSystemSettings& s) {
  settings_ = s;
  Json::Value& g = JsonObjectMember(WritableDocument(), "SystemSetStages");
  // Going through JsonObjectMember for the first member turns g into an object when the stored
  // group was null or another type; the plain g[...] writes after it rely on that.
  JsonObjectMember(g, "MagicEnable") = s.magicEnable;
  g["MagicType"] = s.magicType;
  g["EqType"] = s.eqType;
  g["CustomEqSeletIndex"] = s.customEqSelectIndex;
  g["MicInSelect"] = s.micInSelect;
  g["MicInValue"] = s.micInValue;
  g["MicMoniterSelect"] = s.micMonitorSelect;
  g["MicMoniterValue"] = s.micMonitorValue;
}

std::vector<int> CHs6533Profiledata::ReadBands(const char* group, int index) {
  std::vector<int> gains(kBandCount, 0);
  const Json::Value& preset = JsonElement(JsonMember(GetDocument(), group), static_cast<Json::ArrayIndex>(index));
  // A missing or malformed preset is written back as ten zeros, so a read can change the document.
  if (!preset.isArray()) {
    WriteBands(group, index, gains);
  } else {
    // Missing band elements and non-numeric values read as 0.
    for (int b = 0; b < kBandCount; ++b)
      gains[static_cast<std::size_t>(b)] =
          JsonInt(JsonMember(JsonElement(preset, static_cast<Json::ArrayIndex>(b)), "value"));
  }
  bands_ = gains;
  return gains;
}

void CHs6533Profiledata::WriteBands(const char* group, int index, const std::vector<int>& gains) {
  // Makes the document an object and the group an array, growing the group to hold index; writing
  // index 3 into an empty group leaves elements 0 to 2 null.
  Json::Value& preset = JsonArrayElement(JsonObjectMember(WritableDocument(), group), static_cast<Json::ArrayIndex>(index));
  // A non-array preset, such as an object or a number, is replaced whole.
  if (!preset.isArray()) preset = Json::Value(Json::arrayValue);
  for (int b = 0; b < kBandCount; ++b) {
    // Gains beyond ten are ignored and a short list is padded with 0: {4, -2} stores 4, -2 and
    // eight zeros.
    const int gain = static_cast<std::size_t>(b) < gains.size() ? gains[static_cast<std::size_t>(b)] : 0;
    // Each band element becomes an object when it is not one; other members an object element
    // already has are kept.
    JsonObjectMember(preset[static_cast<Json::ArrayIndex>(b)], "value") = gain;
  }
}

std::vector<int> CHs6533Profiledata::GetEqBands(int preset) {
  const int index = PresetIndex(preset);
  // The custom preset has no fixed bands; custom slots are read through GetCustomEqBands.
  if (index < 0) return {};
  return ReadBands("EQHzValueInfo", index);
}

void CHs6533Profiledata::SetEqBands(int preset, const std::vector<int>& gains) {
  const int index = PresetIndex(preset);
  if (index < 0) return;
  // bands_ takes the list as given, not the padded or trimmed ten values that are stored.
  bands_ = gains;
  WriteBands("EQHzValueInfo", index, gains);
}

std::vector<int> CHs6533Profiledata::GetCustomEqBands(int index) {
  if (index < 0 || index >= kMaxCustomPresets) return {};
  return ReadBands("CustomEQHzValueInfo", index);
}

void CHs6533Profiledata::SetCustomEqBands(int index, const std::vector<int>& gains) {
  if (index < 0 || index >= kMaxCustomPresets) return;
  bands_ = gains;
  WriteBands("CustomEQHzValueInfo", index, gains);
}

std::vector<std::string> CHs6533Profiledata::GetCustomEqNames() {
  const Json::Value& list = JsonMember(GetDocument(), "CustomEQNameInfo");
  std::vector<std::string> names;
  // An entry that is not an object or lacks a text "Name" reads as empty text, so the result has
  // one name per array element.
  for (Json::ArrayIndex i = 0; i < JsonArraySize(list); ++i) names.push_back(JsonString(JsonMember(list[i], "Name")));
  return names;
}

void CHs6533Profiledata::SetCustomEqNames(const std::vector<std::string>& names) {
  Json::Value list(Json::arrayValue);
  for (const auto& n : names) {
    Json::Value e(Json::objectValue);
    e["Name"] = n;
    list.append(e);
  }
  // Replaces the whole list, so any other members of the old entries are lost.
  WritableDocument()["CustomEQNameInfo"] = list;
}
