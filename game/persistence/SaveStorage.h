#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/Record.h"
#include "game/persistence/Config.h"
#include "game/persistence/SaveGeneration.h"

namespace longhaul::services {

// Where the save lives, as the game's load and save see it: the five files and their manifest,
// changed together at each commit and read back at start. The desktop keeps them as files in
// the data folder (SaveFolder); the page hands them to the browser's storage in one call.
// A storage is a handle: its methods are const, and what it keeps is in the place it names.
class SaveStorage {
 public:
  virtual ~SaveStorage() = default;

  enum class FileState { Missing, Read, Unreadable };

  struct Entry {
    const Config::SaveSlot* slot = nullptr;
    std::string path;  // for the log and the player: the file's path or name
    FileState state = FileState::Missing;
    // Null for a missing or unreadable file, and for a file whose stream holds a null object.
    std::shared_ptr<model::Record> record;
    std::string reason;  // why the file is unreadable
    // The bytes came from an interrupted save that the next start completes, not from path.
    bool pending = false;
  };

  struct PendingWrite {
    const Config::SaveSlot* slot = nullptr;
    std::vector<std::uint8_t> bytes;
    // The file now in place could not be read: keep its bytes beside it as <name>.unreadable.
    bool keepOld = false;
  };
  struct SkippedSlot {
    const Config::SaveSlot* slot = nullptr;
    std::string reason;
  };

  // Finishes what an interrupted commit left. A line for the log when there was one, else
  // empty. Throws std::runtime_error when it cannot.
  virtual std::string Recover() const = 0;
  // One record's file as the game loads it. A file that no longer matches the manifest is
  // unreadable: something outside the game changed it.
  virtual Entry Read(const Config::SaveSlot& slot) const = 0;
  // One save: the files change together, with a manifest whose generation continues the one
  // stored; stampMs is when the game was left as these files hold it. A slot that cannot take
  // its file is left out and returned. Throws std::runtime_error when the set was not taken;
  // what is stored is then as it was.
  virtual std::vector<SkippedSlot> Commit(std::vector<PendingWrite> writes, double stampMs) const = 0;
  // Where slot's file is, for the log and the player.
  virtual std::string PathOf(const Config::SaveSlot& slot) const = 0;
  // What a damaged slot's bytes are kept as when the next commit replaces them, for the player;
  // empty when they are not kept (a folder in the file's place, which no commit moves).
  virtual std::string KeptName(const Config::SaveSlot& slot) const = 0;
  // Why slot's file cannot be replaced (a folder in its place), or empty.
  virtual std::string Blocked(const Config::SaveSlot&) const { return {}; }
  // Why the manifest there is cannot be used (damaged, or not this game's), or empty when it can
  // or when there is none. The files then load unchecked and the next commit writes it anew.
  virtual std::string ManifestDamage() const { return {}; }
};

}  // namespace longhaul::services
