#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reading and writing save files byte for byte, for the tests of the save folder.
namespace longhaul::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a finished save leaves in the data folder: the five files, their manifest and the folder.
inline const std::vector<std::string> kFiveFilesAndFolder{
    "userData", "userData.manifest", "userDataGAME_FILE_SAVE_MONEY", "userDataOfflineSave", "userDataPrestigeSave",
    "userDataStuffSave", "userDataUpgradesSave"};

}  // namespace longhaul::testing
