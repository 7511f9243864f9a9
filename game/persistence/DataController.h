#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/SaveFolder.h"

namespace longhaul::services {

// Saving, loading and the two operations that replace the whole game state. Reset and prestige
// write no file themselves: the scene reload that follows them saves through GameDataLoader.
class DataController {
 public:
  DataController() = delete;

  // Writes the five records in save order, as one set that changes together. Does nothing
  // before the store holds records, so an early save cannot overwrite stored files with
  // defaults. A save that cannot be written logs one line and leaves the files on disk as they
  // were; a slot whose place a folder takes logs its own line while the other four are written.
  // The next save tries again. Returns false unless all five were written.
  static bool Save();
  // Finishes a save that a crash interrupted after its journal was complete, then reads the
  // five records into the store. A missing file gives the default record silently, an
  // unreadable one the default record and a log line; loading never fails.
  static void Load();
  // The records (by record name, in slot order) whose files were unreadable at the last load
  // and so started from their defaults; a copy of the save would carry those defaults.
  static std::vector<std::string> FellBackAtLastLoad();
  // What fell back at the last load, for the player: the record, why, and what the damaged
  // bytes are kept as once the next save replaces them.
  struct FellBackRecord {
    std::string recordName;
    std::string reason;
    std::string keptAs;  // empty when there were no bytes to keep
    // The file a folder stands in place of: no save replaces it while the folder is there.
    std::string blockedName;
  };
  static std::vector<FellBackRecord> FellBackDetails();
  // Where the save lives from now on; null for the files of the running engine's data folder.
  static void UseStorage(std::shared_ptr<const SaveStorage> storage);
  static void ResetGame();
  static void PrestigeGame();

 private:
  template <class T>
  static void WriteModelToFile(const T& targetModel, std::string_view saveFileName,
                               std::vector<SaveStorage::PendingWrite>& save);
  template <class T>
  static std::shared_ptr<T> LoadBaseModel(std::string_view saveFileName,
                                          std::shared_ptr<T> (*defaultInitializer)()) noexcept;
};

}  // namespace longhaul::services
