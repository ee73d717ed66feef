/*
 * Keeps, per model name, a learned list that maps each key index to a position. The list is read
 * lazily from a JSON file in a folder and written back whenever Learn adds something. Load reads
 * once per folder; SetFolder with a new folder drops the cache, so the next Positions or Learn
 * reads the file again. Model names are built from bytes of the device's info block.
 */
#include "pages/core/KeyPositionMemory.h"

#include <algorithm>
#include <cstdio>

#include "config/JsonFile.h"
#include "config/JsonValue.h"

namespace pages {

namespace {

// The table holds at most 170 keys, so 170 itself is no position.
bool Known(int position) { return position >= 0 && position < kNoKeyPosition; }

}  // namespace

void CKeyPositionMemory::SetFolder(const std::string& folder) {
  // The same folder that is already loaded keeps its cache; the same folder not yet loaded still
  // resets.
  if (folder == m_folder && m_loaded) return;
  m_folder = folder;
  m_loaded = false;
  m_models.clear();
}

void CKeyPositionMemory::Load() {
  if (m_loaded) return;
  m_loaded = true;
  // With no folder, m_loaded stays set so nothing is retried, and Save writes nothing either.
  if (m_folder.empty()) return;
  const Json::Value models = JsonMember(ReadJsonFile(m_folder + kFileName), "Models");
  for (Json::ArrayIndex i = 0; i < JsonArraySize(models); ++i) {
    const std::string name = JsonString(JsonMember(models[i], "Model"));
    const Json::Value& list = JsonMember(models[i], "Positions");
    if (name.empty()) continue;
    std::vector<int> map(std::min<size_t>(JsonArraySize(list), kNoKeyPosition), kNoKeyPosition);
    // A hand-edited file may name one position twice: the first key keeps it.
    for (size_t j = 0; j < map.size(); ++j) {
      const int p = JsonInt(JsonElement(list, static_cast<Json::ArrayIndex>(j)), kNoKeyPosition);
      // A position already held by an earlier key is dropped, so [3, 3, 5] loads as [3, none, 5].
      if (Known(p) && std::find(map.begin(), map.end(), p) == map.end()) map[j] = p;
    }
    m_models[name] = map;
  }
}

void CKeyPositionMemory::Save() {
  if (m_folder.empty()) return;
  Json::Value doc(Json::objectValue);
  Json::Value& models = JsonObjectMember(doc, "Models");
  models = Json::Value(Json::arrayValue);
  for (const auto& [name, map] : m_models) {
    Json::Value entry(Json::objectValue);
    entry["Model"] = name;
    Json::Value& list = entry["Positions"];
    list = Json::Value(Json::arrayValue);
    for (int p : map) list.append(p);
    models.append(entry);
  }
  // Failure is only recorded in m_saveFailed; Learn still returns true.
  m_saveFailed = !WriteJsonFile(m_folder + kFileName, doc);
}

std::vector<int> CKeyPositionMemory::Positions(const std::string& model, size_t keyCount) {
  Load();
  std::vector<int> map(keyCount, kNoKeyPosition);
  auto it = m_models.find(model);
  if (it != m_models.end())
    for (size_t j = 0; j < keyCount && j < it->second.size(); ++j) map[j] = it->second[j];
  return map;
}

bool CKeyPositionMemory::Learn(const std::string& model, const std::vector<int>& found) {
  Load();
  // The added flag tells whether this call created the model's list, so it can be removed again
  // below.
  auto [it, added] = m_models.try_emplace(model);
  std::vector<int>& map = it->second;
  if (map.size() < found.size()) map.resize(found.size(), kNoKeyPosition);
  bool learnt = false;
  for (size_t j = 0; j < found.size(); ++j) {
    const int p = found[j];
    // Only empty slots are filled, and a position that another key already holds is skipped. For
    // example, stored [4, none] with found [4, 4] learns nothing.
    if (map[j] != kNoKeyPosition || !Known(p)) continue;
    if (std::find(map.begin(), map.end(), p) != map.end()) continue;
    map[j] = p;
    learnt = true;
  }
  if (!learnt) {
    // A model that learnt nothing is not kept, and the file is written only when something was
    // learnt.
    if (added) m_models.erase(it);
    return false;
  }
  Save();
  return true;
}

KeyPositionMap CKeyPositionMemory::Positions(const std::string& model) {
  const std::vector<int> list = Positions(model, kMousePageKeys);
  KeyPositionMap map;
  std::copy(list.begin(), list.end(), map.begin());
  return map;
}

bool CKeyPositionMemory::Learn(const std::string& model, const KeyPositionMap& found) {
  return Learn(model, std::vector<int>(found.begin(), found.end()));
}

std::string MouseModelName(const uint8_t* info) {
  char name[48];
  // info[5] = 6, info[9] = 0x34 and info[10] = 0x12 give "keys 6 sensor 0x1234".
  std::snprintf(name, sizeof name, "keys %u sensor 0x%04x", info[5], static_cast<unsigned>(info[9] | info[10] << 8));
  return name;
}

std::string KeyboardModelName(const uint8_t* info) {
  char name[48];
  // info[5] = 104, info[3] = 1 and info[2] = 5 give "keyboard keys 104 firmware 1.05".
  std::snprintf(name, sizeof name, "keyboard keys %u firmware %u.%02u", info[5], info[3], info[2]);
  return name;
}

}  // namespace pages
