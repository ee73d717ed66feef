#pragma once
#include <map>
#include <string>

#include "pages/core/KeyboardKeyTable.h"

namespace pages {

// Where a keyboard model keeps each page key in its key table, learnt while
// the keys still held their factory functions, so a reassigned key stays
// reachable after a restart. Kept in "KeyPositions.json" of the keyboard's
// data folder; without a folder only for the life of the object.
class CKeyboardPositionMemory {
 public:
  static constexpr char kFileName[] = "KeyPositions.json";

  // The folder ends in "/"; "" keeps the positions in memory only.
  void SetFolder(const std::string& folder);
  // The remembered positions of a model, keyCount long.
  KeyboardPositions Positions(const std::string& model, size_t keyCount);
  // Takes the found positions of keys the model has none for yet (a position
  // remembered for another key is not taken again); saves when it learnt.
  bool Learn(const std::string& model, const KeyboardPositions& found);
  bool LastSaveFailed() const { return m_saveFailed; }

 private:
  void Load();
  void Save();

  std::string m_folder;
  bool m_loaded = false;
  bool m_saveFailed = false;
  std::map<std::string, KeyboardPositions> m_models;
};

// The model a key table layout belongs to: the information block's key count
// and firmware version.
std::string KeyboardModelName(const uint8_t* infoBlock);

}  // namespace pages
