#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/AtomicFile.h"

namespace longhaul::services {

// The note that makes the files of one save change together. A save writes every new file under
// a temporary name and this journal naming them, flushes them all (the journal last) and the
// folder, and only then renames them into place; the journal goes once all are renamed. Whoever
// finds a complete journal finishes the renames (they may be repeated safely), and a journal that
// is not complete means the renames never began, so it is dropped with its temporaries.
class SaveJournal {
 public:
  SaveJournal() = delete;

  struct Entry {
    std::string target;     // a file name in the data folder, never a path
    std::string temporary;  // the new file beside it, <target>.tmp.<pid>.<n>
    std::size_t size = 0;
    std::uint32_t checksum = 0;
    // The file now in place could not be read at load: its bytes go to <target>.unreadable
    // rather than being lost when the new file takes its place.
    bool keepOld = false;
  };

  static std::uint32_t Checksum(std::span<const std::uint8_t> bytes);

  // Writes the journal under its own name, in place; the caller flushes it. Throws
  // std::runtime_error.
  static AtomicFile::Unflushed Write(const std::string& folder, const std::vector<Entry>& entries);
  // The entries of a complete journal in folder whose targets are all among allowedTargets and
  // whose temporaries, where they still exist, hold the bytes it names; nullopt when there is no
  // journal or it is incomplete or names anything else (reason says why).
  static std::optional<std::vector<Entry>> ReadComplete(const std::string& folder,
                                                        const std::vector<std::string>& allowedTargets,
                                                        std::size_t maxFileBytes, std::string* reason = nullptr);
  // Renames the temporaries that still exist into place, in order. Returns the targets that could
  // not be replaced, each with the reason; the others are in place when it returns.
  static std::vector<std::pair<std::string, std::string>> Apply(const std::string& folder,
                                                                const std::vector<Entry>& entries,
                                                                std::string_view keptSuffix);
  static void Remove(const std::string& folder);

  static std::string PathIn(const std::string& folder);
  static constexpr std::string_view kFileName = "userData.journal";
};

}  // namespace longhaul::services
