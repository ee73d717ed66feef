#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "pages/core/MouseKeyTable.h"

namespace pages {

// Where a mouse model's firmware keeps each page key in its key table. The
// page finds a key by its factory triple, which is gone once the key has been
// reassigned (the mouse returns its current mapping); the positions found
// while the triples were there are kept here, per model, so a reassigned key
// stays reachable after a restart. Kept in "KeyPositions.json" in the mouse's
// data folder; without a folder only for the life of the object.
class CKeyPositionMemory {
 public:
  static constexpr char kFileName[] = "KeyPositions.json";

  // The folder ends in "/"; "" keeps the positions in memory only.
  void SetFolder(const std::string& folder);

  // The remembered positions of a model; kNoKeyPosition where none is known.
  KeyPositionMap Positions(const std::string& model);
  // Takes the positions found by factory triple for keys the model has none
  // for yet (a position already remembered for another key is not taken
  // again). True when something was learnt; it is then saved.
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
  std::map<std::string, KeyPositionMap> m_models;
};

// The model a key table layout belongs to, from the information block: the
// number of keys and the sensor.
std::string MouseModelName(const uint8_t* infoBlock);

}  // namespace pages
