#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Record.h"
#include "game/core/StorageService.h"

namespace longhaul::services {

// Where the save files live. The files sit in the persistent data folder itself with names that
// start with "userData"; the "userData" folder is made too but stays empty. Players' folders
// already look like that, so the odd layout stays.
class Config {
 public:
  Config() = delete;

  static constexpr std::string_view kFilePrefix = "userData";
  static constexpr std::string_view kUnreadableSuffix = ".unreadable";

  // The running engine's persistent data folder + "/userData". Read on every use: the console
  // and tests run several sessions with different folders in one process. Throws
  // std::runtime_error when the host has set no folder.
  static std::string GAME_FILE_PATH();
  // The same prefix for a data folder given directly (the save tool).
  static std::string GameFilePathFor(std::string_view dataFolder);

  // One record's save file: the store's slot, whose file name is the one players' folders hold.
  using SaveSlot = StorageService::Slot;
  // The five slots in save and load order.
  static const std::vector<SaveSlot>& Slots() { return StorageService::Slots(); }
  static const SaveSlot* FindSlot(std::string_view recordName) { return StorageService::FindSlot(recordName); }
};

}  // namespace longhaul::services
