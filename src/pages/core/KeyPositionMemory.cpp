#include "pages/core/KeyPositionMemory.h"

#include <algorithm>
#include <cstdio>

#include "config/JsonFile.h"
#include "config/JsonValue.h"

namespace pages {

namespace {

KeyPositionMap Unknown() {
  KeyPositionMap map;
  map.fill(kNoKeyPosition);
  return map;
}

// The table holds at most 170 keys, so 170 itself is no position.
bool Known(int position) { return position >= 0 && position < kNoKeyPosition; }

}  // namespace

void CKeyPositionMemory::SetFolder(const std::string& folder) {
  if (folder == m_folder && m_loaded) return;
  m_folder = folder;
  m_loaded = false;
  m_models.clear();
}

void CKeyPositionMemory::Load() {
  if (m_loaded) return;
  m_loaded = true;
  if (m_folder.empty()) return;
  const Json::Value models = JsonMember(ReadJsonFile(m_folder + kFileName), "Models");
  for (Json::ArrayIndex i = 0; i < JsonArraySize(models); ++i) {
    const std::string name = JsonString(JsonMember(models[i], "Model"));
    const Json::Value& list = JsonMember(models[i], "Positions");
    if (name.empty()) continue;
    KeyPositionMap map = Unknown();
    // A hand-edited file may name one position twice: the first key keeps it.
    for (size_t j = 0; j < map.size(); ++j) {
      const int p = JsonInt(JsonElement(list, static_cast<Json::ArrayIndex>(j)), kNoKeyPosition);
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
  m_saveFailed = !WriteJsonFile(m_folder + kFileName, doc);
}

KeyPositionMap CKeyPositionMemory::Positions(const std::string& model) {
  Load();
  auto it = m_models.find(model);
  return it == m_models.end() ? Unknown() : it->second;
}

bool CKeyPositionMemory::Learn(const std::string& model, const KeyPositionMap& found) {
  Load();
  auto [it, added] = m_models.try_emplace(model, Unknown());
  KeyPositionMap& map = it->second;
  bool learnt = false;
  for (size_t j = 0; j < map.size(); ++j) {
    const int p = found[j];
    if (map[j] != kNoKeyPosition || !Known(p)) continue;
    if (std::find(map.begin(), map.end(), p) != map.end()) continue;
    map[j] = p;
    learnt = true;
  }
  if (!learnt) {
    if (added) m_models.erase(it);
    return false;
  }
  Save();
  return true;
}

std::string MouseModelName(const uint8_t* info) {
  char name[48];
  std::snprintf(name, sizeof name, "keys %u sensor 0x%04x", info[5], static_cast<unsigned>(info[9] | info[10] << 8));
  return name;
}

}  // namespace pages
