#pragma once

#include <memory>
#include <string_view>

namespace longhaul::services {

// Saving, loading and the two operations that replace the whole game state. Reset and prestige
// write no file themselves: the scene reload that follows them saves through GameDataLoader.
class DataController {
 public:
  DataController() = delete;

  // Writes the five records in save order. Does nothing before the store holds records, so an
  // early save cannot overwrite stored files with defaults. A file that cannot be written ends
  // the save there with one log line; the files on disk stay as they were and the next save
  // tries again. Returns false when the save stopped early.
  static bool Save();
  // Reads the five records into the store. A missing file gives the default record silently,
  // an unreadable one the default record and a log line; loading never fails.
  static void Load();
  static void ResetGame();
  static void PrestigeGame();

 private:
  template <class T>
  static void WriteModelToFile(const T& targetModel, std::string_view saveFileName);
  template <class T>
  static std::shared_ptr<T> LoadBaseModel(std::string_view saveFileName,
                                          std::shared_ptr<T> (*defaultInitializer)()) noexcept;
};

}  // namespace longhaul::services
