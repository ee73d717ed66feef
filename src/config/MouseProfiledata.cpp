/*
 * Reads and writes the mouse-specific groups of a profile document: the resolution stages under
 * "DPIStages" and the settings under "SystemStages" and "ReportStages". Getters read GetDocument()
 * and refresh the cached copies in stages_, activeStage_ and settings_. Setters update those
 * caches and write into WritableDocument(), creating missing groups through JsonObjectMember.
 */
#include "config/MouseProfiledata.h"

#include "config/JsonValue.h"

namespace {
// The integer is narrowed by a plain cast, so out-of-range values wrap: 70000 becomes 4464 (70000
// − 65536).
std::uint16_t Word(const Json::Value& group, const char* key) {
  return static_cast<std::uint16_t>(JsonInt(JsonMember(group, key)));
}
// The same narrowing to 8 bits: 300 becomes 44.
std::uint8_t Byte(const Json::Value& group, const char* key) {
  return static_cast<std::uint8_t>(JsonInt(JsonMember(group, key)));
}
}  // namespace

std::vector<DpiStage> CMouseProfiledata::GetDpiStages() {
  const Json::Value& dpi = JsonMember(GetDocument(), "DPIStages");
  // The list is what the document holds, so a profile with fewer stages never
  // inherits stages of the profile loaded before it.
  stages_.clear();
  if (dpi.isObject()) {
    // The active index is read only when "DPIStages" is an object; otherwise activeStage_ keeps
    // its previous value.
    activeStage_ = JsonInt(JsonMember(dpi, "StageActive"));
    const Json::Value& list = JsonMember(dpi, "StageDPIs");
    // Reading stops at kMaxDpiStages, so a stored list of nine entries yields seven stages.
    for (Json::ArrayIndex i = 0; i < JsonArraySize(list) && stages_.size() < kMaxDpiStages; ++i) {
      const Json::Value& e = list[i];
      DpiStage s;
      s.enabled = Byte(e, "StageActive");
      s.xySplit = Byte(e, "StageXY");
      s.dpiX = Word(e, "StageDPIX");
      s.dpiY = Word(e, "StageDPIY");
      s.red = Byte(e, "StageColorR");
      s.green = Byte(e, "StageColorG");
      s.blue = Byte(e, "StageColorB");
      stages_.push_back(s);
    }
  }
  return stages_;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStage>& stages) {
  stages_ = stages;
  Json::Value& list = JsonObjectMember(JsonObjectMember(WritableDocument(), "DPIStages"), "StageDPIs");
  // Element i is fetched or created with JsonArrayElement, and an element that is not an object is
  // replaced by an empty one before the seven keys are set. Elements at positions from
  // stages.size() onward are not touched.
  for (Json::ArrayIndex i = 0; i < stages.size(); ++i) {
    Json::Value& e = JsonArrayElement(list, i);
    if (!e.isObject()) e = Json::Value(Json::objectValue);
    const DpiStage& s = stages[i];
    e["StageActive"] = s.enabled;
    e["StageXY"] = s.xySplit;
    e["StageDPIX"] = s.dpiX;
    e["StageDPIY"] = s.dpiY;
    e["StageColorR"] = s.red;
    e["StageColorG"] = s.green;
    e["StageColorB"] = s.blue;
  }
}

void CMouseProfiledata::SetActiveStage(int index) {
  activeStage_ = index;
  // The cache and the document are updated together, and the index is stored without a range
  // check.
  JsonObjectMember(JsonObjectMember(WritableDocument(), "DPIStages"), "StageActive") = index;
}

MouseSystemSettings CMouseProfiledata::GetMouseSystemSettings() {
  MouseSystemSettings s;
  const Json::Value& sys = JsonMember(GetDocument(), "SystemStages");
  // Without a "SystemStages" object every field keeps its default, and "ReportStages" is not read
  // even when present.
  if (sys.isObject()) {
    s.doubleClickTime = Word(sys, "DoubleClickTime");
    s.mouseSpeed = Word(sys, "MouseSpeed");
    s.pointerPrecision = Word(sys, "PointerPrecision");
    s.scrollPage = Word(sys, "ScorllPage");
    s.wheelScrollLines = Word(sys, "WheelScorlllinse");
    s.logoLedMode = Word(sys, "Logoledmode");
    const Json::Value& rep = JsonMember(GetDocument(), "ReportStages");
    if (rep.isObject()) {
      s.reportRate = Word(rep, "StageActive");
      s.silentAltitude = Word(rep, "SilentAltitude");
      s.linearCalibration = Word(rep, "Linear_Calibration");
      s.ripple = Word(rep, "Ripple");
      s.bleSleep1 = Word(rep, "ble_sleep1");
      s.bleSleep2 = Word(rep, "ble_sleep2");
      s.deviceSleep1 = Word(rep, "device_sleep1");
      s.deviceSleep2 = Word(rep, "device_sleep2");
      s.keyDebounceTime = Word(rep, "key_debounce_time");
    }
  }
  // The cached copy is refreshed on every call, with defaults when the groups are missing.
  settings_ = s;
  return s;
}

void CMouseProfiledata::SetMouseSystemSettings(const MouseSystemSettings& s) {
  settings_ = s;
  Json::Value& sys = JsonObjectMember(WritableDocument(), "SystemStages");
  JsonObjectMember(sys, "DoubleClickTime") = s.doubleClickTime;
  sys["MouseSpeed"] = s.mouseSpeed;
  sys["PointerPrecision"] = s.pointerPrecision;
  sys["ScorllPage"] = s.scrollPage;
  sys["WheelScorlllinse"] = s.wheelScrollLines;
  sys["Logoledmode"] = s.logoLedMode;
  Json::Value& rep = JsonObjectMember(WritableDocument(), "ReportStages");
  // The report rate goes to "ReportStages"/"StageActive": the same key name the DPI group uses for
  // its active stage, but in a different object.
  JsonObjectMember(rep, "StageActive") = s.reportRate;
  rep["SilentAltitude"] = s.silentAltitude;
  rep["Linear_Calibration"] = s.linearCalibration;
  rep["Ripple"] = s.ripple;
  rep["ble_sleep1"] = s.bleSleep1;
  rep["ble_sleep2"] = s.bleSleep2;
  rep["device_sleep1"] = s.deviceSleep1;
  rep["device_sleep2"] = s.deviceSleep2;
  rep["key_debounce_time"] = s.keyDebounceTime;
}
