#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/SaveGeneration.h"

namespace longhaul::services {

// What one commit of the save wrote: each file's length and SHA-256, with the save's generation.
// It is written in the same commit as the files, so a file that no longer matches it was
// changed from outside the game (a disk fault, an editor, a sync tool), not by a save. Folders
// from before it existed have none and load as they always did.
struct SaveManifest {
  static constexpr std::string_view kFileName = "userData.manifest";

  struct File {
    std::string name;
    std::size_t size = 0;
    std::string sha256;  // lower-case hexadecimal
  };
  SaveVersion version;
  std::vector<File> files;

  const File* Find(std::string_view name) const;
  // Adds or replaces the entry for name.
  void Put(std::string_view name, std::span<const std::uint8_t> bytes);
  // Empty when bytes are what the manifest names for that file, else why not. A file the
  // manifest does not name is not checked.
  std::string Mismatch(std::string_view name, std::span<const std::uint8_t> bytes) const;

  std::string Encode() const;
  // Nullopt, with the reason, for anything but a whole manifest of this game: a damaged one
  // checks nothing rather than condemning good files.
  static std::optional<SaveManifest> Decode(std::span<const std::uint8_t> bytes, std::string* reason = nullptr);
};

}  // namespace longhaul::services
