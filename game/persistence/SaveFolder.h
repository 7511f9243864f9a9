#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/persistence/Config.h"

namespace longhaul::services {

// A refused save tool request: the message names the record, field or key at fault.
struct SaveFolderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The save files of one data folder, read and written with the game's own codec. The game's
// load and save go through here, and so does the save tool, so both see the same files alike.
class SaveFolder {
 public:
  // Larger than any save file this game can write by orders of magnitude, small enough that a
  // stray huge file is not pulled into memory.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  enum class FileState { Missing, Read, Unreadable };

  struct Entry {
    const Config::SaveSlot* slot = nullptr;
    std::string path;
    FileState state = FileState::Missing;
    // Null for a missing or unreadable file, and for a file whose stream holds a null object.
    std::shared_ptr<model::Record> record;
    std::string reason;  // why the file is unreadable
  };

  explicit SaveFolder(std::string dataFolder);
  const std::string& dataFolder() const { return dataFolder_; }

  std::string PathOf(const Config::SaveSlot& slot) const;
  Entry Read(const Config::SaveSlot& slot) const;
  // Creates the folders when needed and replaces the file atomically. Throws std::runtime_error.
  void Write(const Config::SaveSlot& slot, const model::Record& record) const;
  // Keeps the current bytes of the slot's file beside it as <name>.unreadable.
  void KeepUnreadableCopy(const Config::SaveSlot& slot) const;
  void RemoveLeftoverTemporaries() const;

  // Record name -> field -> value for the five records (the defaults the game would use for a
  // missing or unreadable file), plus "files": record name -> file, status and reason.
  nlohmann::ordered_json Dump() const;
  // Checks the whole dump first, then writes all five files; nothing is written when the dump is
  // refused. Throws SaveFolderError naming the key at fault.
  void Import(const nlohmann::json& dump) const;
  // "ModelMoney._money" and a value as JSON text (bare text is taken as a string, so NaN and
  // timestamps need no quotes). Throws SaveFolderError.
  void Set(std::string_view recordDotField, const std::string& value) const;

  static std::string_view StateName(FileState state);

 private:
  std::string dataFolder_;
};

}  // namespace longhaul::services
