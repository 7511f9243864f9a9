#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BoundedFile.h"

namespace longhaul::services {

// File access for save files. A write goes to a temporary file in the same folder, reaches the
// disk, and only then replaces the old file, so a crash or a full disk leaves either the old
// save or the new one, never a torn one. Failures throw std::runtime_error with the reason.
class AtomicFile {
 public:
  AtomicFile() = delete;

  // Temporary files are named <target><kTempMarker><pid>.<n>.
  static constexpr std::string_view kTempMarker = ".tmp.";

  static void Write(const std::string& path, std::span<const std::uint8_t> bytes);
  // The first half of Write: the bytes are on the disk in a new temporary file beside path,
  // whose path is returned. Nothing has replaced path yet.
  static std::string WriteTemporary(const std::string& path, std::span<const std::uint8_t> bytes);
  // The second half: temporary takes the place of path. The folder is not synced here.
  static void Rename(const std::string& temporary, const std::string& path);
  static void SyncFolder(const std::string& folder);
  static void Remove(const std::string& path);
  // Deletes the temporary files a crashed write of one of these names left in folder.
  static void RemoveLeftovers(const std::string& folder, const std::vector<std::string>& targetNames);

  enum class Kind { Missing, Regular, Folder, Other };
  // What is at path, without opening it and without following a last symbolic link.
  static Kind KindAt(const std::string& path);

  // Save files are read as everything else from outside the game is: a regular file only,
  // within a bound, opened so that it cannot wait.
  using ReadResult = engine::BoundedFile::ReadResult;
  static ReadResult Read(const std::string& path, std::size_t maxBytes) { return engine::BoundedFile::Read(path, maxBytes); }
};

}  // namespace longhaul::services
