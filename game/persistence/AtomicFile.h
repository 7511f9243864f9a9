#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

  // A file whose bytes are written but not yet flushed to the disk. A save writes all its files
  // first and flushes them after, so the disk takes them in one go rather than one at a time.
  // Dropping it unflushed closes it and leaves the file as the page cache holds it.
  class Unflushed {
   public:
    Unflushed(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    Unflushed(Unflushed&& other) noexcept : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}
    Unflushed& operator=(Unflushed&&) = delete;
    Unflushed(const Unflushed&) = delete;
    Unflushed& operator=(const Unflushed&) = delete;
    ~Unflushed();
    const std::string& path() const { return path_; }
    // Flushes and closes the file. Throws std::runtime_error.
    void Flush();

   private:
    std::string path_;
    int fd_;
  };
  // A new temporary file beside path holding bytes, not yet flushed.
  static Unflushed CreateTemporary(const std::string& path, std::span<const std::uint8_t> bytes);
  // path itself, created or emptied and then holding bytes, not yet flushed. Only for a file
  // whose reader can tell a torn one from a whole one.
  static Unflushed WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes);

  // A file the game only appends to (its log), opened without following a link: a link in its
  // place is replaced by a new file of the game's own, as a rename would replace it. Returns the
  // descriptor. Throws std::runtime_error.
  static int OpenForAppend(const std::string& path);
  // Whether anything at all is at path, a link that leads nowhere too: a new file's name must
  // not be one.
  static bool Taken(const std::string& path) { return KindAt(path) != Kind::Missing || IsLink(path); }
  static bool IsLink(const std::string& path);

  // The second half: temporary takes the place of path. The folder is not synced here.
  static void Rename(const std::string& temporary, const std::string& path);
  static void SyncFolder(const std::string& folder);
  static void Remove(const std::string& path);

  // Called with a short name of each step that changes the disk, once it is done: tests stop a
  // save there, as a crash would. Null (the default) calls nothing.
  using StepHook = void (*)(std::string_view step);
  static void SetStepHook(StepHook hook);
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
