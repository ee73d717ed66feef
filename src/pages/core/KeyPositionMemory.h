#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pages/core/MouseKeyTable.h"

namespace pages {

// Where a device model's firmware keeps each page key in its key table. The
// page finds a key by its factory function, which is gone once the key has
// been reassigned (the device returns its current mapping); the positions
// found while the functions were there are kept here, per model, so a
// reassigned key stays reachable after a restart. Kept in "KeyPositions.json"
// in the kind's data folder; without a folder only for the life of the
// object. Mice and keyboards use it alike; only their key counts differ.
class CKeyPositionMemory {
 public:
  static constexpr char kFileName[] = "KeyPositions.json";

  // The folder ends in "/"; "" keeps the positions in memory only.
  void SetFolder(const std::string& folder);

  // The remembered positions of a model, keyCount long; kNoKeyPosition where
  // none is known.
  std::vector<int> Positions(const std::string& model, size_t keyCount);
  // Takes the found positions for keys the model has none for yet (a
  // position already remembered for another key is not taken again). True
  // when something was learnt; it is then saved.
  bool Learn(const std::string& model, const std::vector<int>& found);
  // The same for the mouse's fixed set of page keys.
  KeyPositionMap Positions(const std::string& model);
  bool Learn(const std::string& model, const KeyPositionMap& found);
  // Whether the last save could not write the file (the positions are kept
  // in memory all the same).
  bool LastSaveFailed() const { return m_saveFailed; }

 private:
  void Load();
  void Save();

  std::string m_folder;
  bool m_loaded = false;
  bool m_saveFailed = false;
  std::map<std::string, std::vector<int>> m_models;
};

// The model a key table layout belongs to, from the information block: for
// a mouse the number of keys and the sensor, for a keyboard the number of
// keys and the firmware version.
std::string MouseModelName(const uint8_t* infoBlock);
std::string KeyboardModelName(const uint8_t* infoBlock);

}  // namespace pages
