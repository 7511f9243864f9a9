/*
 * Makes a uniquely named folder with mkdtemp and deletes it with its contents on destruction,
 * where filesystem failures go into an error code instead of being thrown.
 */
#include "engine/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace longhaul::engine {

TempFolder::TempFolder(std::string_view prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder under " + std::filesystem::temp_directory_path().string());
  // mkdtemp writes the chosen name over the X's in pattern, so the path is taken only after the
  // call.
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Tests make files read-only to simulate write failures; they are made removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  // The iterator visits only what is inside the folder, not the folder itself.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

}  // namespace longhaul::engine
