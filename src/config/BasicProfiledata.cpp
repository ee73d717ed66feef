/*
 * Keeps one device's profile as the element at deviceIndex_ of a "Device" array in JSON files. The
 * load methods read that element into document_ or defaultDocument_, and repair the file from the
 * default data file when the element is not an object. The Get methods turn groups of document_
 * into structs and cache them in members, and the Set methods write structs back into document_.
 * Store and Stage put the element back into its file without touching other devices' elements.
 * Custom effects come from the light index and a .light file beside it.
 */
#include "config/BasicProfiledata.h"

#include "config/DataFolders.h"
#include "config/FileChangeSet.h"
#include "config/JsonFile.h"
#include "config/JsonValue.h"

namespace {

// Keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
std::uint8_t Byte(const Json::Value& group, const char* key) {
  return static_cast<std::uint8_t>(JsonInt(JsonMember(group, key)));
}
std::uint8_t Flag(const Json::Value& group, const char* key) {
  return JsonBool(JsonMember(group, key)) ? 1 : 0;
}

// Keeps the trailing slash, so "a/b/index.json" gives "a/b/". A name without a slash gives an
// empty folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// An empty path is ignored, and the previous path stays.
void CBasicProfiledata::SetProfilePath(const std::string& path) {
  if (!path.empty()) profilePath_ = path;
}

void CBasicProfiledata::SetDefaultDataPath(const std::string& path) {
  if (!path.empty()) defaultDataPath_ = path;
}

// An index out of range is ignored, and the current index stays.
void CBasicProfiledata::SetDeviceIndex(int index) {
  if (index >= 0 && index <= kMaxDeviceIndex) deviceIndex_ = index;
}

// If this device's element is not an object, it is replaced by the same element of the default
// data file, or by null when that one is unusable. A root that is not an object is set aside and
// replaced by an empty object, and the repaired file is written back. The element is returned and
// also kept in target.
Json::Value CBasicProfiledata::LoadInto(Json::Value& target, const std::string& path) {
  const auto idx = static_cast<Json::ArrayIndex>(deviceIndex_);
  Json::Value root = ReadJsonFile(path);
  target = JsonElement(JsonMember(root, "Device"), idx);
  if (!target.isObject()) {
    // Missing or damaged: take the default document and make the file whole.
    target = JsonElement(JsonMember(ReadJsonFile(defaultDataPath_), "Device"), idx);
    if (!target.isObject()) target = Json::Value();
    if (!root.isObject()) {
      SetAsideUnreadableFile(path);
      root = Json::Value(Json::objectValue);
    }
    // Only this device's slot is replaced; the other devices' elements of a readable root are
    // kept.
    JsonArrayElement(JsonObjectMember(root, "Device"), idx) = target;
    WriteJsonFile(path, root);
  }
  return target;
}

Json::Value CBasicProfiledata::LoadDocument(const std::string& path) { return LoadInto(document_, path); }

Json::Value CBasicProfiledata::LoadDefaultDocument(const std::string& path) {
  return LoadInto(defaultDocument_, path);
}

Json::Value CBasicProfiledata::LoadLightIndex(const std::string& path) {
  lightIndex_ = ReadJsonFile(path);
  return lightIndex_;
}

// Returns false while no profile path has been set.
bool CBasicProfiledata::SaveDocument() { return StoreDocument(Json::Value(document_), profilePath_); }

// Reads the file again on each store, so other devices' elements in it survive. A root that is not
// an object is set aside and replaced before this device's slot is written.
bool CBasicProfiledata::StoreDocument(const Json::Value& document, const std::string& path) {
  if (path.empty()) return false;
  Json::Value root = ReadJsonFile(path);
  if (!root.isObject()) {
    SetAsideUnreadableFile(path);
    root = Json::Value(Json::objectValue);
  }
  JsonArrayElement(JsonObjectMember(root, "Device"), static_cast<Json::ArrayIndex>(deviceIndex_)) = document;
  return WriteWholeFile(root, path);
}

// Like StoreDocument, but the write is queued in changes. Only the text before the first NUL byte
// is parsed. damaged is true when the file had content that did not parse as an object; a missing
// or empty file is not damaged.
void CBasicProfiledata::StageDocument(const Json::Value& document, const std::string& path,
                                      CFileChangeSet& changes) const {
  if (path.empty()) return;
  std::string bytes;
  platform::ReadStoredFile(path, bytes);
  Json::Value root = ParseJsonText(bytes.substr(0, bytes.find('\0')));
  const bool damaged = !root.isObject() && !bytes.empty();
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  JsonArrayElement(JsonObjectMember(root, "Device"), static_cast<Json::ArrayIndex>(deviceIndex_)) = document;
  changes.WriteJson(path, root, damaged);
}

bool CBasicProfiledata::StoreDefaultDocument(const std::string& path) {
  return StoreDocument(Json::Value(defaultDocument_), path);
}

bool CBasicProfiledata::WriteWholeFile(const Json::Value& value, const std::string& path) {
  return WriteJsonFile(path, value);
}

// Before any load, or after a bad one, document_ becomes an empty object, so the Set methods can
// add groups to it.
Json::Value& CBasicProfiledata::WritableDocument() {
  if (!document_.isObject()) document_ = Json::Value(Json::objectValue);
  return document_;
}

// Without a LightInfo object the struct keeps its defaults. lightInfo_ is what GetCustomEffect
// reads.
LightInfo CBasicProfiledata::GetLightInfo() {
  const Json::Value& g = JsonMember(document_, "LightInfo");
  LightInfo r;
  if (g.isObject()) {
    r.selectItem = Byte(g, "SelectItem");
    r.light = Byte(g, "Light");
    r.speed = Byte(g, "Speed");
    r.fx = Byte(g, "Fx");
    r.multiColor = Flag(g, "MultiColor");
    r.red = Byte(g, "Red");
    r.green = Byte(g, "Green");
    r.blue = Byte(g, "Blue");
    r.zzccLedMode = Byte(g, "ZZCCLedMode");
    r.customGroup = Byte(g, "CustomGroup");
    r.oldLedMode = Byte(g, "OldLedmode");
  }
  lightInfo_ = r;
  return r;
}

// The whole group is replaced, so keys other than these are dropped. MultiColor is stored as 1 or
// 0.
void CBasicProfiledata::SetLightInfo(const LightInfo& r) {
  lightInfo_ = r;
  Json::Value g(Json::objectValue);
  g["SelectItem"] = r.selectItem;
  g["Light"] = r.light;
  g["Speed"] = r.speed;
  g["Fx"] = r.fx;
  g["MultiColor"] = r.multiColor ? 1 : 0;
  g["Red"] = r.red;
  g["Green"] = r.green;
  g["Blue"] = r.blue;
  g["ZZCCLedMode"] = r.zzccLedMode;
  g["CustomGroup"] = r.customGroup;
  g["OldLedmode"] = r.oldLedMode;
  WritableDocument()["LightInfo"] = g;
}

// Without an AudioLightInfo object the default struct is returned and cached.
AudioLightInfo CBasicProfiledata::GetAudioLightInfo() {
  const Json::Value& g = JsonMember(document_, "AudioLightInfo");
  AudioLightInfo r;
  if (g.isObject()) {
    r.audioMode = Byte(g, "AudioMode");
    r.bkRed = Byte(g, "BkColorR");
    r.bkGreen = Byte(g, "BkColorG");
    r.bkBlue = Byte(g, "BkColorB");
    r.fgRed = Byte(g, "FgColorR");
    r.fgGreen = Byte(g, "FgColorG");
    r.fgBlue = Byte(g, "FgColorB");
    r.sevenColorFlags = Flag(g, "7ColorFlags");
    r.colorTypeFlags = 1;  // the stored value is not read back
  }
  audioLightInfo_ = r;
  return r;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightInfo& r) {
  audioLightInfo_ = r;
  Json::Value g(Json::objectValue);
  g["AudioMode"] = r.audioMode;
  g["BkColorR"] = r.bkRed;
  g["BkColorG"] = r.bkGreen;
  g["BkColorB"] = r.bkBlue;
  g["FgColorR"] = r.fgRed;
  g["FgColorG"] = r.fgGreen;
  g["FgColorB"] = r.fgBlue;
  g["7ColorFlags"] = r.sevenColorFlags;
  g["ColorTypeFlags"] = r.colorTypeFlags;
  WritableDocument()["AudioLightInfo"] = g;
}

// One entry per array element. Null elements stay default-constructed, and every other element
// gets present = 1.
std::vector<LightModeEntry> CBasicProfiledata::GetLightList() {
  const Json::Value& list = JsonMember(document_, "LightList");
  std::vector<LightModeEntry> result(JsonArraySize(list));
  for (Json::ArrayIndex i = 0; i < result.size(); ++i) {
    const Json::Value& e = list[i];
    if (e.isNull()) continue;
    LightModeEntry& r = result[i];
    r.regMode = Byte(e, "LEDREGMode");
    r.brightness = Byte(e, "LEDBrightness");
    r.speed = Byte(e, "LEDSpeed");
    r.direction = Flag(e, "LEDDirection");
    r.multiColor = Flag(e, "LEDMultiColor");
    r.red = Byte(e, "red");
    r.green = Byte(e, "green");
    r.blue = Byte(e, "blue");
    r.present = 1;
  }
  lightList_ = result;
  return result;
}

std::vector<LedEffectStep> CBasicProfiledata::GetCustomEffect() {
  std::vector<LedEffectStep> steps;
  // A custom effect applies only when SelectItem is past the built-in modes: with
  // builtInModeCount_ 10, SelectItem 12 picks entry 2 of this device's list in the light index. It
  // uses the values cached by GetLightInfo and LoadLightIndex.
  if (!lightIndex_.isNull() && lightInfo_.selectItem >= builtInModeCount_) {
    const auto k = static_cast<Json::ArrayIndex>(lightInfo_.selectItem - builtInModeCount_);
    const Json::Value& entries =
        JsonElement(JsonMember(lightIndex_, "LightInfo"), static_cast<Json::ArrayIndex>(deviceIndex_));
    const std::string guid = JsonString(JsonMember(JsonElement(entries, k), "Guid"));
    // The Guid names a file beside the light index file; a name that would
    // leave that folder is not followed.
    if (IsSafeFileStem(guid)) {
      const Json::Value effect = ReadJsonFile(FolderOf(lightIndexPath_) + guid + ".light");
      const Json::Value& list = JsonMember(effect, "LEDEffectList");
      steps.resize(JsonArraySize(list));
      for (Json::ArrayIndex i = 0; i < steps.size(); ++i) {
        const Json::Value& e = list[i];
        LedEffectStep& s = steps[i];
        s.regMode = Byte(e, "LEDREGMode");
        s.brightness = Byte(e, "LEDBrightness");
        s.speed = Byte(e, "LEDSpeed");
        s.direction = Byte(e, "LEDDirection");
        s.multiColor = Byte(e, "LEDMultiColor");
        s.red = Byte(e, "red");
        s.green = Byte(e, "green");
        s.blue = Byte(e, "blue");
        s.time = JsonInt(JsonMember(e, "Time"));
        s.cycle = JsonInt(JsonMember(e, "Cyle"));
      }
    }
  }
  // effectSteps_ is replaced even when no custom effect applies, and then becomes empty.
  effectSteps_ = steps;
  return steps;
}

std::vector<std::string> CBasicProfiledata::GetCustomEffectNames() const {
  const Json::Value& entries =
      JsonElement(JsonMember(lightIndex_, "LightInfo"), static_cast<Json::ArrayIndex>(deviceIndex_));
  std::vector<std::string> names;
  for (Json::ArrayIndex i = 0; i < JsonArraySize(entries); ++i)
    names.push_back(JsonString(JsonMember(entries[i], "LightName")));
  return names;
}

// Assignment packs type in bits 16..23, param1 in 8..15 and param2 in 0..7, so 0x020304 gives 2,
// 3, 4. DefaultAssignment is unpacked the same way, and both indexes are the array position.
std::vector<KeyAssignmentPair> CBasicProfiledata::ReadKeyList(const Json::Value& document) {
  const Json::Value& list = JsonMember(document, "KeyList");
  std::vector<KeyAssignmentPair> result(JsonArraySize(list));
  for (Json::ArrayIndex i = 0; i < result.size(); ++i) {
    const auto a = static_cast<std::uint32_t>(JsonInt(JsonMember(list[i], "Assignment")));
    const auto d = static_cast<std::uint32_t>(JsonInt(JsonMember(list[i], "DefaultAssignment")));
    KeyAssignmentPair& p = result[i];
    p.keyIndex = p.defaultKeyIndex = static_cast<std::uint16_t>(i);
    p.type = static_cast<std::uint8_t>(a >> 16);
    p.param1 = static_cast<std::uint8_t>(a >> 8);
    p.param2 = static_cast<std::uint8_t>(a);
    p.defaultType = static_cast<std::uint8_t>(d >> 16);
    p.defaultParam1 = static_cast<std::uint8_t>(d >> 8);
    p.defaultParam2 = static_cast<std::uint8_t>(d);
  }
  return result;
}

// Only Assignment is rewritten. DefaultAssignment stays, and any entries past list.size() are left
// as they are.
void CBasicProfiledata::WriteKeyList(Json::Value& document, const std::vector<KeyAssignmentPair>& list) {
  Json::Value& keys = JsonObjectMember(document, "KeyList");
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    JsonObjectMember(JsonArrayElement(keys, i), "Assignment") =
        PackAssignment(list[i].type, list[i].param1, list[i].param2);
  }
}

std::vector<KeyAssignmentPair> CBasicProfiledata::GetKeyList() {
  keyList_ = ReadKeyList(document_);
  return keyList_;
}

std::vector<KeyAssignmentPair> CBasicProfiledata::GetDefaultKeyList() {
  defaultKeyList_ = ReadKeyList(defaultDocument_);
  return defaultKeyList_;
}

void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignmentPair>& list) {
  keyList_ = list;
  WriteKeyList(WritableDocument(), list);
}

// Works like SetKeyList, but on defaultDocument_, which WritableDocument does not cover.
void CBasicProfiledata::SetDefaultKeyList(const std::vector<KeyAssignmentPair>& list) {
  defaultKeyList_ = list;
  if (!defaultDocument_.isObject()) defaultDocument_ = Json::Value(Json::objectValue);
  WriteKeyList(defaultDocument_, list);
}
