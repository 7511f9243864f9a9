#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// What a player, a broken disk or a prank can put where the game expects a small file: each
// can stall a reader that opens it plainly, or fill its memory.
namespace longhaul::testing {

struct HostileFile {
  const char* name;
  void (*make)(const std::string& path);
};

inline std::vector<HostileFile> HostileFiles() {
  return {
      {"a sparse file of 1 GB",
       [](const std::string& path) {
         if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
         std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
       }},
      {"a named pipe nothing writes to", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
      {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
  };
}

}  // namespace longhaul::testing
