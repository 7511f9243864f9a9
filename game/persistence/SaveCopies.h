#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/persistence/SaveGeneration.h"

namespace longhaul::services {

// A store that keeps the save twice (the page: IndexedDB, and a synchronous copy that survives a
// tab closed mid-write) picks the copy to start from here. A damaged copy never wins over an
// intact one, whatever it says of itself; between intact ones the later game wins.
class SaveCopies {
 public:
  SaveCopies() = delete;

  using Files = std::map<std::string, std::vector<std::uint8_t>>;
  struct Copy {
    std::string source;      // "IndexedDB", "the local copy", for the log
    bool wellFormed = true;  // false: the store held something of another shape than a save
    SaveVersion version;
    Files files;             // by file name, as the save folder names them
  };

  // Empty when all five files are there, decode and match the copy's manifest (if it has one),
  // else why not.
  static std::string Damage(const Copy& copy);

  struct Choice {
    int index = -1;  // the copy to start from; -1: none, a new game
    // One line for each copy passed over or found damaged, for the log and the player.
    std::vector<std::string> notes;
    bool damagedPassedOver = false;  // an intact copy won over a damaged one
  };
  static Choice Choose(const std::vector<Copy>& copies);
};

}  // namespace longhaul::services
