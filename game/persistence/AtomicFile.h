#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  // Copies the current bytes of source to target the same way. False when source is missing.
  static bool Copy(const std::string& source, const std::string& target);
  // Deletes the temporary files a crashed write of one of these names left in folder.
  static void RemoveLeftovers(const std::string& folder, const std::vector<std::string>& targetNames);

  struct ReadResult {
    enum class Status { Missing, Read, Failed };
    Status status = Status::Missing;
    std::vector<std::uint8_t> bytes;
    std::string error;
  };
  // Reads a whole file of at most maxBytes.
  static ReadResult Read(const std::string& path, std::size_t maxBytes);
};

}  // namespace longhaul::services
