/*
 * Keeps a list of page key positions for each keyboard model name, loaded lazily from the data
 * folder's JSON file and written back whenever Learn adds something. SetFolder resets the cache,
 * Positions and Learn call Load first, and Save writes the whole map each time. Within one model,
 * Load and Learn let each position belong to at most one key.
 */
#include "pages/core/KeyboardPositionMemory.h"

#include <algorithm>
#include <cstdio>

#include "config/JsonFile.h"
#include "config/JsonValue.h"

namespace pages {

namespace {
bool Known(int p) { return p >= 0 && p < kKeyboardNoPosition; }
}  // namespace

void CKeyboardPositionMemory::SetFolder(const std::string& folder) {
  // Choosing the same folder again after a load keeps the cache; any other change drops it so the
  // next access reads the file again.
  if (folder == m_folder && m_loaded) return;
  m_folder = folder;
  m_loaded = false;
  m_models.clear();
}

void CKeyboardPositionMemory::Load() {
  if (m_loaded) return;
  m_loaded = true;
  // The object is marked loaded before the folder check, so an empty folder never tries to read
  // again.
  if (m_folder.empty()) return;
  const Json::Value models = JsonMember(ReadJsonFile(m_folder + kFileName), "Models");
  for (Json::ArrayIndex i = 0; i < JsonArraySize(models); ++i) {
    const std::string name = JsonString(JsonMember(models[i], "Model"));
    const Json::Value& list = JsonMember(models[i], "Positions");
    if (name.empty()) continue;
    // A list longer than 170 entries is cut to 170.
    KeyboardPositions map(std::min<size_t>(JsonArraySize(list), kKeyboardPageKeys), kKeyboardNoPosition);
    // A hand-edited file may name one position twice: the first key keeps it.
    for (size_t j = 0; j < map.size(); ++j) {
      // Entries that are missing or not integers read as kKeyboardNoPosition.
      const int p = JsonInt(JsonElement(list, static_cast<Json::ArrayIndex>(j)), kKeyboardNoPosition);
      if (Known(p) && std::find(map.begin(), map.end(), p) == map.end()) map[j] = p;
    }
    m_models[name] = map;
  }
}

void CKeyboardPositionMemory::Save() {
  if (m_folder.empty()) return;
  Json::Value doc(Json::objectValue);
  Json::Value models(Json::arrayValue);
  for (const auto& [name, map] : m_models) {
    Json::Value entry(Json::objectValue);
    entry["Model"] = name;
    Json::Value list(Json::arrayValue);
    for (int p : map) list.append(p);
    entry["Positions"] = list;
    models.append(entry);
  }
  doc["Models"] = models;
  // Only the outcome of the latest save is kept.
  m_saveFailed = !WriteJsonFile(m_folder + kFileName, doc);
}

KeyboardPositions CKeyboardPositionMemory::Positions(const std::string& model, size_t keyCount) {
  Load();
  KeyboardPositions map(keyCount, kKeyboardNoPosition);
  auto it = m_models.find(model);
  if (it != m_models.end())
    for (size_t j = 0; j < keyCount && j < it->second.size(); ++j) map[j] = it->second[j];
  return map;
}

bool CKeyboardPositionMemory::Learn(const std::string& model, const KeyboardPositions& found) {
  Load();
  // A new model is added tentatively and erased again if nothing is learnt, so empty entries never
  // reach the file.
  auto [it, added] = m_models.try_emplace(model, KeyboardPositions{});
  KeyboardPositions& map = it->second;
  if (map.size() < found.size()) map.resize(found.size(), kKeyboardNoPosition);
  bool learnt = false;
  for (size_t j = 0; j < found.size(); ++j) {
    const int p = found[j];
    // A position a key already has is never overwritten.
    if (map[j] != kKeyboardNoPosition || !Known(p)) continue;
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

std::string KeyboardModelName(const uint8_t* info) {
  char name[48];
  // Bytes 5, 3 and 2 of the block fill in the key count and the firmware numbers, so info must
  // hold at least 6 bytes; e.g. 104, 1 and 7 give "keyboard keys 104 firmware 1.07".
  std::snprintf(name, sizeof name, "keyboard keys %u firmware %u.%02u", info[5], info[3], info[2]);
  return name;
}

}  // namespace pages
