#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace longhaul::engine {

// Reads a file that came from outside the game's control: one the player dropped or opened,
// the settings file, a save or restore point file that may have been edited or swapped. Only a
// regular file is read, and at most a bound that the caller chooses for the kind of file, so a
// pipe, a device, a folder or a huge file can neither stall the game nor fill its memory.
class BoundedFile {
 public:
  BoundedFile() = delete;

  struct ReadResult {
    enum class Status { Missing, Read, Failed };
    Status status = Status::Missing;
    std::vector<std::uint8_t> bytes;
    // Why it failed, as a clause that follows the file's name: "it is a pipe, not a regular file".
    std::string error;
  };
  // The whole file. The open never waits (a pipe that takes a file's place between the check
  // and the open is refused as well), and the read stops at maxBytes however the file grows.
  static ReadResult Read(const std::string& path, std::size_t maxBytes);
  // The same, as text.
  struct TextResult {
    ReadResult::Status status = ReadResult::Status::Missing;
    std::string text;
    std::string error;
  };
  static TextResult ReadText(const std::string& path, std::size_t maxBytes);
};

}  // namespace longhaul::engine
