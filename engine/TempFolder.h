#pragma once

#include <string>
#include <string_view>

namespace longhaul::engine {

// A fresh folder under the system's temporary folder ("<prefix>-XXXXXX"), removed with
// everything in it when it goes: a run of the simulator, a benchmark or a test that must read
// nothing of an earlier one or of the player's game, and leave nothing behind. Throws
// std::runtime_error when no folder can be made.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "longhaul");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace longhaul::engine
