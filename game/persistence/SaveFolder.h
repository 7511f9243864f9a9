#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/persistence/Config.h"
#include "game/persistence/SaveManifest.h"
#include "game/persistence/SaveStorage.h"

namespace longhaul::services {

// A refused save tool request: the message names the record, field or key at fault.
struct SaveFolderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The save files of one data folder, read and written with the game's own codec. The game's
// load and save go through here, and so does the save tool, so both see the same files alike.
class SaveFolder final : public SaveStorage {
 public:
  // Larger than any save file this game can write by orders of magnitude, small enough that a
  // stray huge file is not pulled into memory.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  using FileState = SaveStorage::FileState;
  using Entry = SaveStorage::Entry;
  using PendingWrite = SaveStorage::PendingWrite;
  using SkippedSlot = SaveStorage::SkippedSlot;

  explicit SaveFolder(std::string dataFolder);
  const std::string& dataFolder() const { return dataFolder_; }

  std::string PathOf(const Config::SaveSlot& slot) const override;
  // The file as the game would load it: where an interrupted save left a complete journal, the
  // new file it names.
  Entry Read(const Config::SaveSlot& slot) const override;
  // The manifest as the game would load it (the one an interrupted save's journal names, where
  // there is one); nullopt for a folder from before manifests, or a damaged one (reason says).
  std::optional<SaveManifest> Manifest(std::string* reason = nullptr) const;

  // Writes the files of one save so that they change together: each new file reaches the disk
  // under a temporary name, then a journal naming them, then they take the places of the old
  // ones. A crash leaves the old set, or a complete journal from which Recover makes the new set.
  // A slot whose place a folder takes cannot be replaced; it is left out and returned, and the
  // other slots are written. Throws std::runtime_error, naming the file, when the set could not
  // be written; the files on disk are then as they were.
  // The manifest goes in the same journal: its generation is one more than the stored one's, its
  // stamp stampMs (the stored one's when negative).
  std::vector<SkippedSlot> WriteTogether(std::vector<PendingWrite> writes, double stampMs = -1) const;
  std::vector<SkippedSlot> Commit(std::vector<PendingWrite> writes, double stampMs) const override {
    return WriteTogether(std::move(writes), stampMs);
  }
  std::string KeptName(const Config::SaveSlot& slot) const override;
  // One file, replaced atomically. Throws std::runtime_error.
  void Write(const Config::SaveSlot& slot, const model::Record& record) const;
  // Finishes a save that a complete journal describes, drops an incomplete one, and removes the
  // temporaries a crashed save left. Returns a line for the log when a save was finished or
  // dropped, else empty. Throws std::runtime_error when the journal cannot be applied.
  std::string Recover() const override;
  std::string Blocked(const Config::SaveSlot& slot) const override;
  std::string ManifestDamage() const override;
  // The five records as the game would load them: a missing, unreadable or empty file gives
  // the default record.
  std::vector<std::shared_ptr<model::Record>> RecordsAsLoaded() const;
  // Writes the five records (one per slot, in slot order) together, as a save writes them.
  // Throws SaveFolderError naming the file that could not be written; nothing changes then.
  void WriteAll(const std::vector<std::shared_ptr<model::Record>>& records) const;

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
  std::vector<std::string> SlotFileNames() const;
  std::string dataFolder_;
};

}  // namespace longhaul::services
